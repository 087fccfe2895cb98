// Sprite lists: every drawable instance is a SpriteNode on one of the engine's lists (main,
// map, free, parked); a group tag lets whole groups be removed or faded.
#pragma once
#include <cstdint>

#include "engine/model_files.h"

struct SpriteNode {
  uint32_t tag;        // group tag; 0 = dead, recycled by the next update pass
  float x, y, z;
  float alpha;
  float fadeRate;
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
// Returns every node of every list to the heap (shut-down).
void FreeAllSprites();
// Recycles every node of the main and map lists (a state's entry starts from empty lists).
void ClearSpriteLists();
