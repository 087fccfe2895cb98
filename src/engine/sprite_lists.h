// Sprite lists: every drawable instance is a SpriteNode on one of the engine's lists (main,
// map, free, parked); a group tag lets whole groups be removed or faded.
#pragma once
#include <cstdint>

#include "engine/model_files.h"

struct EffectDefinition;

struct SpriteNode {
  uint32_t tag;        // group tag; 0 = dead, recycled by the next update pass
  uint32_t reserved;
  float x, y, z;
  float vx, vy, vz;
  float ax, ay, az;
  uint16_t angleX, angleY, angleZ;
  uint16_t spinX, spinY, spinZ;
  float alpha;
  float fadeRate;
  uint32_t isEmitter;
  int32_t particlesLeft;
  float orbitCentre[3];
  float orbitRadius[3];
  float radiusGrowth[3];
  uint16_t orbitPhase[3];
  uint16_t padding;
  int32_t spawnCountdown;
  int32_t life;
  SpriteNode* flares[8];
  EffectDefinition* effect;
  ModelRecord* model;
  SpriteNode* next;
};

// Adds a node for the model to the main list; null when the model slot holds nothing.
SpriteNode* AddSprite(ModelRecord* model, uint32_t tag);
// The same for the map list (the hyper-map overlay), which keeps the order of adding.
SpriteNode* AddMapSprite(ModelRecord* model, uint32_t tag);
void GrowSpritePool();
void RecycleSprite(SpriteNode* node);
void RemoveSpritesByTag(uint32_t tag);
// Unlinks the node from the main list and recycles it; nothing when it is not there.
void RemoveSprite(SpriteNode* node);
// Makes a node of the main list an emitter of the definition.
void AttachEffect(SpriteNode* node, EffectDefinition* def);
// Puts an emitter's eight lens flares on the line from its screen point through the centre.
void PlaceLensFlares(SpriteNode* node);
// Returns every node of every list to the heap (shut-down).
void FreeAllSprites();
// Recycles every node of the main and map lists (a state's entry starts from empty lists).
void ClearSpriteLists();
