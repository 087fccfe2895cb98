// Sprite lists: every drawable instance is a SpriteNode on one of the engine's lists (main,
// map, free, parked); a group tag lets whole groups be removed or faded. Nodes come from the
// heap one at a time and are recycled through the free list, never freed before shut-down.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/engine_record.h"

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
  uint32_t isEmitter;  // 0xFFFFFFFF for an effect emitter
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
  // In memory only (not in the stored image): which main-list life of the node this is,
  // so a place remembered in the list can be known to be still good.
  uint32_t mainSerial;
};


// Adds a node for the model to the main list at its place by texture id; null (and nothing
// added) when the model is null or its slot holds nothing.
SpriteNode* AddSprite(ModelRecord* model, uint32_t tag);
SpriteNode* AddMapSprite(ModelRecord* model, uint32_t tag);
void GrowSpritePool();
// A node from the free list (the pool grown when it is empty) linked into the main list right
// after `after`, or at its head when `after` is null: a saved scene comes back in its own order.
// The node is as recycled (zero, alpha 1); its next is what followed `after`.
SpriteNode* LinkFreeSpriteAfter(SpriteNode* after);
// For a node already unlinked: zeroed and appended to the free list.
void RecycleSprite(SpriteNode* node);
void RemoveSprite(SpriteNode* node);
// For a node the caller has already unlinked: recycled, and an emitter's flares removed.
void DiscardSprite(SpriteNode* node);
void RemoveMapSprite(SpriteNode* node);
void RemoveSpritesByTag(uint32_t tag);
void RemoveMapSpritesByTag(uint32_t tag);
void FadeSpritesByTag(uint32_t tag, float alpha, float fadeRate);
// Recycles every node of the list, the last node first.
void EmptySpriteList(SpriteNode** list);
// Returns every node of every list to the heap (shut-down).
void FreeAllSprites();
void SwapParkedSprites();
// Recycles every node of the main and map lists (a state's entry starts from empty lists).
void ClearSpriteLists();
// Places an emitter's eight lens-flare sprites on the line from its screen point through the
// screen centre, or hides them (alpha 0) when that point is off screen or in the camera plane.
void PlaceLensFlares(SpriteNode* emitter);
// The update pass tells the list where each live node stands, so the sorted insertion of
// the particles it spawns can start near their place rather than at the head.
void NoteSpritePlace(SpriteNode* node);
// Makes a node of the main list an emitter of the definition, with its eight lens flares
// when the definition has them.
void AttachEffect(SpriteNode* node, EffectDefinition* def);
// Debug check: whether the node is the head or a member of any list.
bool SpriteIsListed(const SpriteNode* node);
