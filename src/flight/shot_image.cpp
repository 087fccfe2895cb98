// The 48-byte saved image of a ShotRecord, field by field in record order.
#include <cstring>

#include "catalogues/item_defs.h"
#include "engine/sprite_lists.h"
#include "flight/ship_list.h"
#include "flight/shots.h"
#include "platform/byte_image.h"

namespace {

uint32_t SpriteOrdinal(const SpriteNode* head, const SpriteNode* node) {
  // A null node and one that is not in the list both give kNoOrdinal, so a sprite outside the
  // given list is saved as none. Counting starts at 0: the third node gives 2.
  if (!node) return kNoOrdinal;
  uint32_t i = 0;
  for (const SpriteNode* n = head; n; n = n->next, ++i)
    if (n == node) return i;
  return kNoOrdinal;
}

uint32_t ListShipOrdinal(const ShipRecord* ship) {
  // ShipOrdinal's negative result becomes kNoOrdinal, so a ship that cannot be found is saved like
  // a null pointer.
  const int32_t i = ShipOrdinal(gShipList, ship);
  return i < 0 ? kNoOrdinal : static_cast<uint32_t>(i);
}

// The two link words are written as they stand; only their low bits fit, and the loader
// rebuilds both anyway.
uint32_t LinkWord(const ShotRecord* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

}  // namespace

ShotImageRefs ShotImageRefsFor(const ShotRecord* shot, const SpriteNode* spriteList) {
  ShotImageRefs refs{kNoOrdinal, kNoOrdinal, kNoOrdinal, kNoOrdinal, 0, 0, 0};
  if (!shot) return refs;
  refs.sprite = SpriteOrdinal(spriteList, shot->sprite);
  refs.trail = SpriteOrdinal(spriteList, shot->trail);
  refs.target = ListShipOrdinal(shot->target);
  refs.firer = ListShipOrdinal(shot->firer);
  // No weapon is 0 here, not kNoOrdinal as for the sprites and ships.
  refs.weapon = shot->weapon ? shot->weapon->id : 0;
  refs.self = LinkWord(shot->self);
  refs.next = LinkWord(shot->next);
  return refs;
}

bool WriteShotImage(const ShotRecord* shot, const ShotImageRefs& refs, ByteWriter& w) {
  if (!shot) return false;
  w.U32(refs.sprite);
  w.U32(refs.trail);
  w.I32(shot->mayHitFirer);
  w.I32(shot->laterMayHitFirer);
  // Four 4-byte fields come before this one, 4 * 4 = 16 = 0x10, the offset named here; a field
  // added or removed above must move the constants too.
  w.At(kShotImageLife);
  w.I32(shot->life);
  w.F32(shot->speed);
  w.F32(shot->fastHitRangeSq);
  w.At(kShotImageTarget);
  w.U32(refs.target);
  w.U32(refs.firer);
  w.At(kShotImageWeapon);
  w.U32(refs.weapon);
  w.At(kShotImageSelf);
  w.U32(refs.self);
  w.U32(refs.next);
  return w.At(kShotImageSize) && w.Ok();
}

bool ReadShotImage(ByteReader& r, ShotRecord* shot, ShotImageRefs* refs) {
  ShotImageRefs local{};
  ShotImageRefs& f = refs ? *refs : local;
  f = ShotImageRefs{kNoOrdinal, kNoOrdinal, kNoOrdinal, kNoOrdinal, 0, 0, 0};
  // The whole record is overwritten, self and next included, so it must not be linked into a list
  // yet.
  std::memset(shot, 0, sizeof *shot);
  ByteReader in = r.Sub(kShotImageSize);
  if (!in.Ok()) return false;
  // The numbers are gathered here and handed over only once the whole image has been read, so a
  // failure leaves the caller's refs at the none values set above.
  ShotImageRefs read{};
  read.sprite = in.U32();
  read.trail = in.U32();
  shot->mayHitFirer = in.I32();
  shot->laterMayHitFirer = in.I32();
  in.At(kShotImageLife);
  shot->life = in.I32();
  shot->speed = in.F32();
  shot->fastHitRangeSq = in.F32();
  in.At(kShotImageTarget);
  read.target = in.U32();
  read.firer = in.U32();
  in.At(kShotImageWeapon);
  read.weapon = in.U32();
  in.At(kShotImageSelf);
  read.self = in.U32();
  read.next = in.U32();
  if (!in.At(kShotImageSize) || !in.Ok()) {
    std::memset(shot, 0, sizeof *shot);
    return false;
  }
  f = read;
  return true;
}
