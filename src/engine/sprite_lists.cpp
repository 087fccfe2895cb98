#include "engine/sprite_lists.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/effects.h"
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

void RemoveSprite(SpriteNode* node) {
  if (!node) return;
  for (SpriteNode** link = &gEngine.mainSprites; *link; link = &(*link)->next) {
    if (*link == node) {
      *link = node->next;
      RecycleSprite(node);
      return;
    }
  }
}

void AttachEffect(SpriteNode* node, EffectDefinition* def) {
  if (!node || !def) return;
  node->isEmitter = 0xFFFFFFFFu;
  node->particlesLeft = def->particleCount;
  node->spawnCountdown = def->spawnInterval ? def->spawnInterval : 1;
  node->effect = def;
  if (def->lensFlare) {
    for (int k = 0; k < 8; ++k) node->flares[k] = AddSprite(&gEngine.models[k], 255);
    PlaceLensFlares(node);
  }
}

void PlaceLensFlares(SpriteNode* node) {
  static const float kAlong[8] = {1.4f, 0.4f, -0.2f, -0.4f, -0.5f, -0.7f, -1.2f, -1.6f};
  float sx = node->x, sy = node->y;
  bool shown = true;
  if (!node->model || node->model->kind != 3) {
    const float(&v)[3][4] = gEngine.view;
    const float w = v[2][0] * node->x + v[2][1] * node->y + v[2][2] * node->z + v[2][3];
    if (w == 0.0f) {
      shown = false;
    } else {
      sx = (v[0][0] * node->x + v[0][1] * node->y + v[0][2] * node->z + v[0][3]) * gEngine.projection[0] / w;
      sy = (v[1][0] * node->x + v[1][1] * node->y + v[1][2] * node->z + v[1][3]) * gEngine.projection[1] / w;
    }
  }
  if (shown && (sx < -1.0f || sx > 1.0f || sy < -1.0f || sy > 1.0f)) shown = false;
  for (int k = 0; k < 8; ++k) {
    SpriteNode* f = node->flares[k];
    if (!f) continue;
    if (!shown) {
      f->alpha = 0.0f;
      continue;
    }
    f->x = sx * kAlong[k];
    f->y = sy * kAlong[k];
    f->alpha = node->alpha * 0.2f;
  }
}
