/*
 * Gives a ship private copies of the global effect slots it needs, chosen from its hull and fitted
 * equipment. BuildChannels makes them for both creation and restoring, and restarts loops only
 * when restoring. Release, pause and resume share one walk over the channels, which visits empty
 * ones too, so equipment that has since gone does not hide its sound. ShipSoundChannel gives the
 * same slots flat numbers in the order of the saved record, and reading a saved block empties them
 * through those numbers.
 */
#include "flight/ships/ship_sounds.h"

#include <algorithm>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "flight/ships/ship_record.h"
#include "platform/byte_image.h"

namespace {

// Release, then a copy of the global slot when it has a buffer: a failed copy, a missing
// effect or an index past the table leaves the channel null.
void MakeChannel(SoundSlot* channel, uint32_t index) {
  // Releasing first means a rebuild replaces the old copy instead of losing its buffer.
  ReleaseSoundSlot(channel);
  const SoundSlot* source = GlobalSoundSlot(index);
  if (source && source->buffer) DuplicateSoundSlot(source, channel);
}

struct ShipPosition {
  float x = 0.0f, y = 0.0f;
};

// A ship without a body is heard from the origin (0, 0).
ShipPosition PositionOf(const ShipRecord* ship) {
  return ship->body ? ShipPosition{ship->body->x, ship->body->y} : ShipPosition{};
}

void Loop(SoundSlot* channel, ShipPosition at) { PlaySoundLoopAt(channel, at.x, at.y); }

// Each copy must be made before its loop starts, because MakeChannel empties the channel first.
// Stop and shot sounds are copied but never restarted, as no state of the ship says they are
// running.
void BuildChannels(ShipRecord* ship, bool restart) {
  const HullDef* hull = ship->hull;
  const ShipPosition at = PositionOf(ship);

  MakeChannel(&ship->sparkSound, kSparkSoundSlot);
  // Sparks sound only for a generator that is fitted and damaged; an empty slot stays quiet.
  if (restart && ship->generatorSlot && (ship->generatorSlot->flags & kStackDamaged)) Loop(&ship->sparkSound, at);

  // Sound index 0 means the hull has no siren, so global slot 0 is not copied here.
  if (hull && hull->sirenSound != 0) {
    MakeChannel(&ship->sirenSound, hull->sirenSound);
    if (restart && ship->sirensOn) Loop(&ship->sirenSound, at);
  }
  if (ship->hooverSlot) {
    MakeChannel(&ship->hooverSound, ship->hooverSlot->item->sound);
    if (restart && ship->hooverActive) Loop(&ship->hooverSound, at);
  }
  if (ship->thrusterSlot) {
    MakeChannel(&ship->thrustSound, ship->thrusterSlot->item->sound);
    if (restart && ship->thrustActive) Loop(&ship->thrustSound, at);
  }
  if (ship->forwardWeaponSlot) {
    const ItemDef* gun = ship->forwardWeaponSlot->item;
    MakeChannel(&ship->fireLoopSound, gun->loopSound);
    MakeChannel(&ship->fireStopSound, gun->stopSound);
    // The two shot sounds are neighbours in the global table: a gun with sound 20 uses slots 20
    // and 21. If the first is the last slot, the second channel stays null.
    MakeChannel(&ship->shotSounds[0], gun->sound);
    MakeChannel(&ship->shotSounds[1], gun->sound + 1);
    if (restart && ship->fireActive) Loop(&ship->fireLoopSound, at);
  }
  // All eight mounts, whatever the hull counts: a slot past the hull's mounts is never filled.
  for (uint32_t i = 0; i < kMaxTurrets; ++i) {
    if (!ship->turretSlots[i]) continue;
    const ItemDef* gun = ship->turretSlots[i]->item;
    MakeChannel(&ship->turretLoopSounds[i], gun->loopSound);
    MakeChannel(&ship->turretStopSounds[i], gun->stopSound);
    MakeChannel(&ship->turretShotSounds[i][0], gun->sound);
    MakeChannel(&ship->turretShotSounds[i][1], gun->sound + 1);
    // Many turrets together sound no louder than one.
    if (restart && ship->turretFireActive[i])
      PlaySoundLoopAtScaled(&ship->turretLoopSounds[i], at.x, at.y, hull ? hull->turretCount : 1);
  }
}

// The order in which release, pause and resume walk the channels.
template <typename Fn>
void ForEachChannel(ShipRecord* ship, Fn fn) {
  // This order is not the numbering of ShipSoundChannel, which begins with the thruster.
  fn(&ship->sparkSound);
  fn(&ship->sirenSound);
  fn(&ship->hooverSound);
  fn(&ship->thrustSound);
  fn(&ship->fireLoopSound);
  fn(&ship->fireStopSound);
  fn(&ship->shotSounds[0]);
  fn(&ship->shotSounds[1]);
  for (uint32_t i = 0; i < kMaxTurrets; ++i) {
    fn(&ship->turretLoopSounds[i]);
    fn(&ship->turretStopSounds[i]);
    fn(&ship->turretShotSounds[i][0]);
    fn(&ship->turretShotSounds[i][1]);
  }
}

}  // namespace

SoundSlot* GlobalSoundSlot(uint32_t index) {
  return index < kSoundSlotCount ? &gSoundSlots[index] : nullptr;
}

void CreateShipSoundChannels(ShipRecord* ship) {
  if (ship) BuildChannels(ship, false);
}

void RestoreShipSoundChannels(ShipRecord* ship) {
  if (ship) BuildChannels(ship, true);
}

void ReleaseShipSoundChannels(ShipRecord* ship) {
  if (ship) ForEachChannel(ship, [](SoundSlot* c) { ReleaseSoundSlot(c); });
}

void PauseShipSoundChannels(ShipRecord* ship) {
  if (ship) ForEachChannel(ship, [](SoundSlot* c) { PauseSoundSlot(c); });
}

void ResumeShipSoundChannels(ShipRecord* ship) {
  if (ship) ForEachChannel(ship, [](SoundSlot* c) { ResumeSoundSlot(c); });
}

const SoundSlot* ShipSoundChannel(const ShipRecord* ship, uint32_t index) {
  if (!ship) return nullptr;
  // These eight take numbers 0 to 7, and their order must stay that of the saved record.
  const SoundSlot* singles[] = {&ship->thrustSound,   &ship->sirenSound,    &ship->hooverSound,
                          &ship->sparkSound,    &ship->fireLoopSound, &ship->fireStopSound,
                          &ship->shotSounds[0], &ship->shotSounds[1]};
  if (index < 8) return singles[index];
  index -= 8;
  if (index < 8) return &ship->turretLoopSounds[index];
  index -= 8;
  if (index < 8) return &ship->turretStopSounds[index];
  index -= 8;
  // Numbers 24 to 39 are shot pairs, two to a turret. Number 27 arrives here as 3, which is turret
  // 1, second shot.
  if (index < 16) return &ship->turretShotSounds[index / 2][index % 2];
  return nullptr;
}

SoundSlot* ShipSoundChannel(ShipRecord* ship, uint32_t index) {
  // Dropping const is sound here because the ship came in as non-const.
  return const_cast<SoundSlot*>(ShipSoundChannel(static_cast<const ShipRecord*>(ship), index));
}

void WriteShipSoundBlock(ByteWriter& w, const ShipRecord*) { w.Zeros(kShipSoundBlockSize); }

bool ReadShipSoundBlock(ByteReader& r, ShipRecord* ship) {
  // The block is taken from the reader before the ship is checked, so a null ship fails only after
  // that.
  ByteReader block = r.Sub(kShipSoundBlockSize);
  if (!block.Ok() || !ship) return false;
  // The slots are overwritten without being released, so the ship must not hold live buffers when
  // this runs.
  for (uint32_t i = 0; i < kShipSoundChannelCount; ++i) *ShipSoundChannel(ship, i) = SoundSlot{};
  return true;
}
