#include "engine/sprite_lists.h"

#include "engine/effects.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/engine_record.h"
#include "engine/messages.h"
#include "engine/model_slots.h"
#include "platform/byte_image.h"

namespace {

void ZeroNode(SpriteNode* n) {
  std::memset(n, 0, sizeof *n);
  n->alpha = 1.0f;
}

SpriteNode* AllocateNode() {
  SpriteNode* n = static_cast<SpriteNode*>(std::malloc(sizeof(SpriteNode)));
  if (!n) {
    // Nothing can go on without sprites; say so plainly rather than crash on a null node.
    ShowErrorMessage("FATAL ERROR: Out Of Memory For Sprites");
    std::abort();
  }
  ZeroNode(n);
  return n;
}

void AppendToFreeList(SpriteNode* n) {
  // The tail is trusted only while it really ends the list; otherwise walk to the end.
  SpriteNode* tail = gEngine.freeSpritesTail;
  if (!gEngine.freeSprites || !tail || tail->next) {
    tail = nullptr;
    for (SpriteNode* p = gEngine.freeSprites; p; p = p->next) tail = p;
  }
  n->next = nullptr;
  if (tail) tail->next = n;
  else gEngine.freeSprites = n;
  gEngine.freeSpritesTail = n;
  ++gEngine.freeSpriteCount;
}

uint32_t TextureKey(const SpriteNode* n) { return n->model ? n->model->textureId : 0; }

constexpr uint32_t kPlaceBuckets = sizeof(gEngine.spritePlaces) / sizeof(gEngine.spritePlaces[0]);
uint32_t PlaceBucket(uint32_t textureId) { return (textureId >> 4) % kPlaceBuckets; }

void ForgetPlaces() { std::memset(gEngine.spritePlaces, 0, sizeof gEngine.spritePlaces); }

// A main-list node known to come before the place of texture id k, or null (start at the head).
SpriteNode* PlaceBefore(uint32_t k) {
  const uint32_t first = PlaceBucket(k);
  for (uint32_t i = 0; i < 4; ++i) {   // this bucket and the three below it
    const uint32_t b = (first + kPlaceBuckets - i) % kPlaceBuckets;
    const Engine::SpritePlace& p = gEngine.spritePlaces[b];
    if (p.node && p.serial != 0 && p.node->mainSerial == p.serial && TextureKey(p.node) < k) return p.node;
    if (b == 0) break;
  }
  return nullptr;
}

SpriteNode* AddSorted(SpriteNode** head, ModelRecord* model, uint32_t tag) {
  if (!ModelLoaded(model)) return nullptr;
  if (gEngine.freeSpriteCount == 0) GrowSpritePool();
  SpriteNode* n = gEngine.freeSprites;
  gEngine.freeSprites = n->next;
  --gEngine.freeSpriteCount;
  n->next = nullptr;
  n->tag = tag;
  n->model = model;
  const uint32_t k = model->textureId;
  const bool main = head == &gEngine.mainSprites;
  if (main) {
    n->mainSerial = ++gEngine.spriteSerial;
    if (n->mainSerial == 0) {   // the serial wrapped: no remembered place may match by chance
      ForgetPlaces();
      n->mainSerial = ++gEngine.spriteSerial;
    }
  }
  // A node goes before every node of the same texture id: the newest of equals comes first.
  if (!*head || TextureKey(*head) >= k) {
    n->next = *head;
    *head = n;
    return n;
  }
  SpriteNode* p = main ? PlaceBefore(k) : nullptr;
  if (!p) p = *head;
  while (p->next && TextureKey(p->next) < k) p = p->next;
  n->next = p->next;
  p->next = n;
  return n;
}

bool Unlink(SpriteNode** head, SpriteNode* node) {
  if (!node) return false;
  for (SpriteNode** link = head; *link; link = &(*link)->next) {
    if (*link == node) {
      *link = node->next;
      return true;
    }
  }
  return false;
}

// Lens flares share tag 255 with particles; a flare is the one without an effect of its own.
bool IsFlare(const SpriteNode* n) { return n->tag == 255 && !n->effect && !n->isEmitter; }

// A flare that goes must not stay in its emitter's hands: the node is handed out again.
void ForgetFlare(const SpriteNode* flare) {
  for (SpriteNode* head : {gEngine.mainSprites, gEngine.parkedSprites})
    for (SpriteNode* n = head; n; n = n->next)
      if (n->isEmitter)
        for (SpriteNode*& f : n->flares)
          if (f == flare) f = nullptr;
}

// Recycles a node that has left its list; an emitter takes its lens flares with it.
void Discard(SpriteNode* n) {
  SpriteNode* flares[8] = {};
  if (n->isEmitter) std::memcpy(flares, n->flares, sizeof flares);
  RecycleSprite(n);
  for (SpriteNode* f : flares)
    if (f && Unlink(&gEngine.mainSprites, f)) RecycleSprite(f);
}

void RemoveByTag(SpriteNode** head, uint32_t tag) {
  // Unlink every match first, then discard them: discarding an emitter removes its flares
  // from the list, which must not happen under the walk.
  SpriteNode* removed = nullptr;
  SpriteNode** tail = &removed;   // kept in list order, so the free list receives them in order
  SpriteNode** link = head;
  while (*link) {
    SpriteNode* n = *link;
    if (n->tag == tag) {
      *link = n->next;
      n->next = nullptr;
      *tail = n;
      tail = &n->next;
    } else {
      link = &n->next;
    }
  }
  while (removed) {
    SpriteNode* n = removed;
    removed = n->next;
    n->next = nullptr;
    Discard(n);
  }
}

void FreeList(SpriteNode** head) {
  while (*head) {
    SpriteNode** link = head;
    while ((*link)->next) link = &(*link)->next;
    std::free(*link);
    *link = nullptr;
  }
}

}  // namespace

void GrowSpritePool() { AppendToFreeList(AllocateNode()); }

SpriteNode* LinkFreeSpriteAfter(SpriteNode* after) {
  if (gEngine.freeSpriteCount == 0 || !gEngine.freeSprites) GrowSpritePool();
  SpriteNode* n = gEngine.freeSprites;
  gEngine.freeSprites = n->next;
  if (!gEngine.freeSprites) gEngine.freeSpritesTail = nullptr;
  --gEngine.freeSpriteCount;
  n->mainSerial = ++gEngine.spriteSerial;
  if (n->mainSerial == 0) {
    ForgetPlaces();
    n->mainSerial = ++gEngine.spriteSerial;
  }
  SpriteNode** link = after ? &after->next : &gEngine.mainSprites;
  n->next = *link;
  *link = n;
  return n;
}

bool SpriteIsListed(const SpriteNode* node) {
  for (SpriteNode* head : {gEngine.mainSprites, gEngine.mapSprites, gEngine.freeSprites, gEngine.parkedSprites})
    for (const SpriteNode* n = head; n; n = n->next)
      if (n == node) return true;
  return false;
}

void RecycleSprite(SpriteNode* node) {
  if (!node) return;
  // A node still on a list (or recycled twice) would tie the lists into a loop.
  assert(!SpriteIsListed(node) && "recycling a sprite node that is still on a list");
  if (IsFlare(node)) ForgetFlare(node);
  ZeroNode(node);
  AppendToFreeList(node);
}

SpriteNode* AddSprite(ModelRecord* model, uint32_t tag) { return AddSorted(&gEngine.mainSprites, model, tag); }
SpriteNode* AddMapSprite(ModelRecord* model, uint32_t tag) { return AddSorted(&gEngine.mapSprites, model, tag); }

void NoteSpritePlace(SpriteNode* node) {
  if (!node->mainSerial || !node->model) return;
  Engine::SpritePlace& p = gEngine.spritePlaces[PlaceBucket(node->model->textureId)];
  p.node = node;
  p.serial = node->mainSerial;
}

void DiscardSprite(SpriteNode* node) {
  if (node) Discard(node);
}

void RemoveSprite(SpriteNode* node) {
  if (Unlink(&gEngine.mainSprites, node)) Discard(node);
}

void RemoveMapSprite(SpriteNode* node) {
  if (Unlink(&gEngine.mapSprites, node)) RecycleSprite(node);
}

void RemoveSpritesByTag(uint32_t tag) { RemoveByTag(&gEngine.mainSprites, tag); }
void RemoveMapSpritesByTag(uint32_t tag) { RemoveByTag(&gEngine.mapSprites, tag); }

void FadeSpritesByTag(uint32_t tag, float alpha, float fadeRate) {
  for (SpriteNode* n = gEngine.mainSprites; n; n = n->next) {
    if (n->tag != tag) continue;
    n->alpha = alpha;
    n->fadeRate = fadeRate;
  }
}

void EmptySpriteList(SpriteNode** list) {
  while (*list) {
    SpriteNode** link = list;
    while ((*link)->next) link = &(*link)->next;
    SpriteNode* last = *link;
    *link = nullptr;
    RecycleSprite(last);
  }
}

void FreeAllSprites() {
  ForgetPlaces();
  FreeList(&gEngine.mainSprites);
  FreeList(&gEngine.mapSprites);
  FreeList(&gEngine.freeSprites);
  FreeList(&gEngine.parkedSprites);
  gEngine.freeSpriteCount = 0;
}

void SwapParkedSprites() {
  ForgetPlaces();   // the places named the list that is parked now
  SpriteNode* t = gEngine.mainSprites;
  gEngine.mainSprites = gEngine.parkedSprites;
  gEngine.parkedSprites = t;
}

void ClearSpriteLists() {
  EmptySpriteList(&gEngine.mainSprites);
  EmptySpriteList(&gEngine.mapSprites);
}


void PlaceLensFlares(SpriteNode* e) {
  if (!e) return;
  float sx = e->x, sy = e->y;
  auto hide = [&] {
    for (SpriteNode* f : e->flares)
      if (f) f->alpha = 0.0f;
  };
  if (!e->model || e->model->kind != kModelScreen) {
    const float(&v)[3][4] = gEngine.view;
    const float w = v[2][0] * e->x + v[2][1] * e->y + v[2][2] * e->z + v[2][3];
    if (w == 0.0f) {
      hide();
      return;
    }
    sx = (v[0][0] * e->x + v[0][1] * e->y + v[0][2] * e->z + v[0][3]) * gEngine.projection[0] / w;
    sy = (v[1][0] * e->x + v[1][1] * e->y + v[1][2] * e->z + v[1][3]) * gEngine.projection[1] / w;
  }
  if (sx < -1.0f || sx > 1.0f || sy < -1.0f || sy > 1.0f) {
    hide();
    return;
  }
  static constexpr float kAlong[8] = {1.4f, 0.4f, -0.2f, -0.4f, -0.5f, -0.7f, -1.2f, -1.6f};
  for (int k = 0; k < 8; ++k) {
    SpriteNode* f = e->flares[k];
    if (!f) continue;
    f->x = sx * kAlong[k];
    f->y = sy * kAlong[k];
    f->alpha = e->alpha * 0.2f;
  }
}

void AttachEffect(SpriteNode* node, EffectDefinition* def) {
  if (!node || !def) return;
  node->isEmitter = 0xFFFFFFFFu;
  node->particlesLeft = def->particleCount;
  node->spawnCountdown = def->spawnInterval ? def->spawnInterval : 1;
  node->effect = def;
  if (def->lensFlare) {
    static_assert(sizeof(SpriteNode::flares) / sizeof(SpriteNode::flares[0]) == kFlareCount);
    for (uint32_t k = 0; k < kFlareCount; ++k) node->flares[k] = AddSprite(&gEngine.models[kFlareFirstSlot + k], 255);
    PlaceLensFlares(node);
  }
}
