// The 48-byte saved image of a ShotRecord, field by field in record order.
#include "flight/ships/shot_image.h"

#include <cstring>

#include "catalogues/item_defs.h"
#include "engine/sprite_lists.h"
#include "flight/ships/ship_list.h"
#include "platform/byte_image.h"

namespace {

// Counts from 0 at the head. A node that is not in the list gives the same answer as a null one.
uint32_t SpriteOrdinal(const SpriteNode* head, const SpriteNode* node) {
  if (!node) return kNoOrdinal;
  uint32_t i = 0;
  for (const SpriteNode* n = head; n; n = n->next, ++i)
    if (n == node) return i;
  return kNoOrdinal;
}

// ShipOrdinal reports a ship it cannot find as a negative number, which becomes kNoOrdinal in the
// image.
uint32_t ListShipOrdinal(const ShipRecord* ship) {
  const int32_t i = ShipOrdinal(gShipList, ship);
  return i < 0 ? kNoOrdinal : static_cast<uint32_t>(i);
}

}  // namespace

ShotImageRefs ShotImageRefsFor(const ShotRecord* shot, const SpriteNode* spriteList) {
  ShotImageRefs refs{kNoOrdinal, kNoOrdinal, kNoOrdinal, kNoOrdinal, 0, 0, 0};
  if (!shot) return refs;
  refs.sprite = SpriteOrdinal(spriteList, shot->sprite);
  refs.trail = SpriteOrdinal(spriteList, shot->trail);
  refs.target = ListShipOrdinal(shot->target);
  refs.firer = ListShipOrdinal(shot->firer);
  refs.weapon = shot->weapon ? shot->weapon->id : 0;
  // The loader rebuilds both links; an address must never reach a file, and the same shots
  // must give the same bytes.
  refs.self = refs.next = 0;
  return refs;
}

namespace {

// Writing and reading share this one walk, so the two layouts cannot drift apart. The At calls tie
// groups of fields to their fixed offsets: life at 16 is followed by speed and fastHitRangeSq,
// which brings target to 28. A new or moved field changes the format of saved games.
template <class Io, class Shot, class Refs>
void ShotFields(Io& io, Shot& shot, Refs& refs) {
  io(refs.sprite);
  io(refs.trail);
  io(shot.mayHitFirer);
  io(shot.laterMayHitFirer);
  io.At(kShotImageLife);
  io(shot.life);
  io(shot.speed);
  io(shot.fastHitRangeSq);
  io.At(kShotImageTarget);
  io(refs.target);
  io(refs.firer);
  io.At(kShotImageWeapon);
  io(refs.weapon);
  io.At(kShotImageSelf);
  io(refs.self);
  io(refs.next);
  io.At(kShotImageSize);
}

}  // namespace

bool WriteShotImage(ByteWriter& w, const ShotRecord& shot, const ShotImageRefs& refs) {
  ImageOut io{w};
  ShotFields(io, shot, refs);
  return io.Ok();
}

bool ReadShotImage(ByteReader& r, ShotRecord* shot, ShotImageRefs* refs) {
  ShotImageRefs local{};
  // The caller may pass null for the numbers; they then go to a local and are dropped.
  ShotImageRefs& f = refs ? *refs : local;
  f = ShotImageRefs{kNoOrdinal, kNoOrdinal, kNoOrdinal, kNoOrdinal, 0, 0, 0};
  std::memset(shot, 0, sizeof *shot);
  ByteReader in = r.Sub(kShotImageSize);
  if (!in.Ok()) return false;
  // The numbers are read into a separate copy, so a read that fails midway leaves the caller with
  // the defaults set above.
  ShotImageRefs read{};
  ImageIn io{in};
  ShotFields(io, *shot, read);
  if (!io.Ok()) {
    // Clears fields already filled before the failure, so no half-read shot is left behind.
    std::memset(shot, 0, sizeof *shot);
    return false;
  }
  f = read;
  return true;
}
