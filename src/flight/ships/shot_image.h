// The 48-byte image a saved game keeps of each live shot, the fields in record order. The
// pointers are written as the numbers in ShotImageRefs; the reader leaves them null and hands
// the numbers back for the loader to resolve.
#pragma once
#include <cstdint>

#include "flight/ships/shots.h"

class ByteReader;
class ByteWriter;
struct SpriteNode;

constexpr uint32_t kShotImageSize = 48;
constexpr uint32_t kShotImageLife = 0x10;
constexpr uint32_t kShotImageTarget = 0x1c;
constexpr uint32_t kShotImageWeapon = 0x24;
constexpr uint32_t kShotImageSelf = 0x28;

struct ShotImageRefs {
  uint32_t sprite, trail;       // positions in the main sprite list, -1 for none
  uint32_t target, firer;       // positions in gShipList, -1 for none
  uint32_t weapon;              // ItemDef.id, 0 for none
  uint32_t self, next;          // 0: rebuilt on loading
};

// The numbers a saved game stores for the shot's pointers, sprite positions counted in the
// given sprite list (the flight scene).
ShotImageRefs ShotImageRefsFor(const ShotRecord* shot, const SpriteNode* spriteList);
bool WriteShotImage(ByteWriter& w, const ShotRecord& shot, const ShotImageRefs& refs);
// Fills every field but the pointers (left null) from the image; false, with the record zeroed
// and every number -1 (0 for the weapon), when fewer than 48 bytes remain.
bool ReadShotImage(ByteReader& r, ShotRecord* shot, ShotImageRefs* refs);
