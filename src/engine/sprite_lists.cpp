#include "engine/sprite_lists.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/render_core.h"

namespace {
void ZeroNode(SpriteNode* n) {
  std::memset(n, 0, sizeof *n);
  n->alpha = 1.0f;
}

void FreeList(SpriteNode*& head) {
  while (head) {
    SpriteNode* next = head->next;
    std::free(head);
    head = next;
  }
}
}  // namespace

void GrowSpritePool() {
  SpriteNode* n = static_cast<SpriteNode*>(std::malloc(sizeof(SpriteNode)));
  if (!n) std::abort();   // out of memory for a few bytes: nothing sensible is left to do
  ZeroNode(n);
  SpriteNode** link = &gEngine.freeSprites;
  while (*link) link = &(*link)->next;
  *link = n;
  ++gEngine.freeSpriteCount;
}

void RecycleSprite(SpriteNode* node) {
  if (!node) return;
  ZeroNode(node);
  SpriteNode** link = &gEngine.freeSprites;
  while (*link) link = &(*link)->next;
  *link = node;
  ++gEngine.freeSpriteCount;
}

SpriteNode* AddSprite(ModelRecord* model, uint32_t tag) {
  if (!model || !model->loaded) return nullptr;
  if (gEngine.freeSpriteCount == 0) GrowSpritePool();
  SpriteNode* n = gEngine.freeSprites;
  gEngine.freeSprites = n->next;
  --gEngine.freeSpriteCount;
  n->next = nullptr;
  n->tag = tag;
  n->model = model;
  // Sorted by texture id: insert after the last node whose id is not greater.
  SpriteNode** link = &gEngine.mainSprites;
  while (*link && (*link)->model && (*link)->model->textureId <= model->textureId) link = &(*link)->next;
  n->next = *link;
  *link = n;
  return n;
}

SpriteNode* AddMapSprite(ModelRecord* model, uint32_t tag) {
  if (!model || !model->loaded) return nullptr;
  if (gEngine.freeSpriteCount == 0) GrowSpritePool();
  SpriteNode* n = gEngine.freeSprites;
  gEngine.freeSprites = n->next;
  --gEngine.freeSpriteCount;
  n->next = nullptr;
  n->tag = tag;
  n->model = model;
  SpriteNode** link = &gEngine.mapSprites;
  while (*link) link = &(*link)->next;
  *link = n;
  return n;
}

void RemoveSpritesByTag(uint32_t tag) {
  SpriteNode** link = &gEngine.mainSprites;
  while (*link) {
    SpriteNode* n = *link;
    if (n->tag == tag) {
      *link = n->next;
      RecycleSprite(n);
    } else {
      link = &n->next;
    }
  }
}

void ClearSpriteLists() {
  for (SpriteNode** list : {&gEngine.mainSprites, &gEngine.mapSprites}) {
    while (*list) {
      SpriteNode* n = *list;
      *list = n->next;
      RecycleSprite(n);
    }
  }
}

void FreeAllSprites() {
  FreeList(gEngine.mainSprites);
  FreeList(gEngine.mapSprites);
  FreeList(gEngine.freeSprites);
  FreeList(gEngine.parkedSprites);
  gEngine.freeSpriteCount = 0;
}
