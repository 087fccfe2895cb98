// The 1548-byte saved image of a ShipRecord, field by field at the record's published offsets.
#include <cstring>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/sprite_lists.h"
#include "flight/crew.h"
#include "flight/ship_list.h"
#include "flight/ship_sounds.h"
#include "platform/byte_image.h"

namespace {

// Counts from 0 at the head, so the second node gives 1. A null node and a node that is not in the
// list both give kNoOrdinal, and a caller cannot tell them apart.
template <typename T>
uint32_t NodeOrdinal(const T* head, const T* node) {
  if (!node) return kNoOrdinal;
  uint32_t i = 0;
  for (const T* n = head; n; n = n->next, ++i)
    if (n == node) return i;
  return kNoOrdinal;
}

// Turns the -1 of ShipOrdinal into kNoOrdinal; a ship outside gShipList is therefore saved just
// like a null pointer.
uint32_t ListShipOrdinal(const ShipRecord* ship) {
  const int32_t i = ShipOrdinal(gShipList, ship);
  return i < 0 ? kNoOrdinal : static_cast<uint32_t>(i);
}

// The array helpers go element by element, so an array is encoded exactly like single fields. The
// count must match the one used by the reader, or every later field shifts.
void WriteI32s(ByteWriter& w, const int32_t* v, size_t n) {
  for (size_t i = 0; i < n; ++i) w.I32(v[i]);
}
void ReadI32s(ByteReader& r, int32_t* v, size_t n) {
  for (size_t i = 0; i < n; ++i) v[i] = r.I32();
}
void WriteU32s(ByteWriter& w, const uint32_t* v, size_t n) {
  for (size_t i = 0; i < n; ++i) w.U32(v[i]);
}
void ReadU32s(ByteReader& r, uint32_t* v, size_t n) {
  for (size_t i = 0; i < n; ++i) v[i] = r.U32();
}
void WriteF32s(ByteWriter& w, const float* v, size_t n) {
  for (size_t i = 0; i < n; ++i) w.F32(v[i]);
}
void ReadF32s(ByteReader& r, float* v, size_t n) {
  for (size_t i = 0; i < n; ++i) v[i] = r.F32();
}

}  // namespace

// Replaces each pointer by a number that still means something after loading. Ordinals are list
// positions, so nothing may be added to or taken from the crew, item, ship or sprite lists between
// this call and the writing of the image.
ShipImageRefs ShipImageRefsFor(const ShipRecord* ship, const SpriteNode* spriteList,
                               uint32_t (*trafficIndex)(const TrafficRecord*)) {
  // A null ship gives all zeros. For the ordinals 0 is the first entry, not the mark for none.
  ShipImageRefs refs{};
  if (!ship) return refs;
  // A marker, not an ordinal: here the bits of kNoOrdinal mean that something is there and 0 means
  // nothing, the reverse of the slots below. The market word works the same way.
  refs.hangar = ship->hangar ? kNoOrdinal : 0;
  // The list words are ignored by the reader; their low bits are as good as any value.
  refs.missions = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ship->missions));
  refs.crew = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ship->crew));
  refs.items = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ship->items));
  // Captain and gunners are counted in this ship's own crew list, so the crew must be restored in
  // the same order before the numbers are resolved.
  refs.captain = NodeOrdinal(ship->crew, ship->captain);
  for (uint32_t k = 0; k < kShipTurretSlots; ++k) refs.gunners[k] = NodeOrdinal(ship->crew, ship->gunners[k]);
  // Equipment slots point into the ship's own item list: a slot holding the third stack gives 2,
  // an empty slot kNoOrdinal.
  auto stack = [&](const ItemStack* s) { return NodeOrdinal(ship->items, s); };
  refs.shieldSlot = stack(ship->shieldSlot);
  refs.forwardWeaponSlot = stack(ship->forwardWeaponSlot);
  for (uint32_t k = 0; k < kShipLauncherSlots; ++k) refs.launcherSlots[k] = stack(ship->launcherSlots[k]);
  for (uint32_t k = 0; k < kShipTurretSlots; ++k) refs.turretSlots[k] = stack(ship->turretSlots[k]);
  refs.armourSlot = stack(ship->armourSlot);
  refs.thrusterSlot = stack(ship->thrusterSlot);
  refs.hooverSlot = stack(ship->hooverSlot);
  refs.hyperdriveSlot = stack(ship->hyperdriveSlot);
  refs.generatorSlot = stack(ship->generatorSlot);
  refs.countermeasureSlot = stack(ship->countermeasureSlot);
  refs.scannerSlot = stack(ship->scannerSlot);
  refs.radarSlot = stack(ship->radarSlot);
  refs.escapePodSlot = stack(ship->escapePodSlot);
  refs.market = ship->market ? kNoOrdinal : 0;
  for (uint32_t k = 0; k < kShipPortSlots; ++k) refs.portOccupants[k] = ListShipOrdinal(ship->portOccupants[k]);
  refs.portStation = ListShipOrdinal(ship->portStation);
  refs.owner = ListShipOrdinal(ship->owner);
  for (uint32_t k = 0; k < kShipTargetSlots; ++k) refs.targets[k] = ListShipOrdinal(ship->targets[k]);
  // The array has one element more than there are target slots, and targetsEnd takes that last
  // place.
  refs.targets[kShipTargetSlots] = ListShipOrdinal(ship->targetsEnd);
  for (uint32_t k = 0; k < kShipTurretSlots; ++k) refs.turretTargets[k] = ListShipOrdinal(ship->turretTargets[k]);
  // Sprites are counted in the caller's list. With a null list every sprite number comes out as
  // kNoOrdinal.
  refs.body = NodeOrdinal(spriteList, ship->body);
  for (uint32_t k = 0; k < kShipSirenSlots; ++k) refs.sirenLights[k] = NodeOrdinal(spriteList, ship->sirenLights[k]);
  refs.shieldFlash = NodeOrdinal(spriteList, ship->shieldFlash);
  refs.thrustFlame = NodeOrdinal(spriteList, ship->thrustFlame);
  for (uint32_t k = 0; k < kShipTurretSlots; ++k)
    refs.turretSprites[k] = NodeOrdinal(spriteList, ship->turretSprites[k]);
  // The catalogue id is stored rather than a position, with 0 kept for a ship without a hull.
  refs.hull = ship->hull ? ship->hull->id : 0;
  // Needs both a traffic record and the lookup function; if either is missing the word is
  // kNoOrdinal.
  refs.traffic = ship->traffic && trafficIndex ? trafficIndex(ship->traffic) : kNoOrdinal;
  return refs;
}

// The order of the calls is the file format, and ReadShipImage must repeat it step for step. Plain
// values come from the ship, pointer words only from refs. The ship must not be null, as it is
// dereferenced at once.
bool WriteShipImage(const ShipRecord* ship, const ShipImageRefs& refs, ByteWriter& w) {
  const ShipRecord& s = *ship;
  w.Text(s.name, kShipNameBytes);
  w.U32(s.id);
  w.U32(s.tag);
  w.U32(s.controller);
  w.U32(s.inputMode);
  w.U32(s.flightMode);
  w.U32(s.role);
  w.U32(s.aiState);
  w.I32(s.aiTimer);
  w.U32(s.groupId);
  w.I32(s.missileAlert);
  w.I32(s.credits);
  w.I32(s.sectorX);
  w.I32(s.sectorY);
  w.I32(s.destSectorX);
  w.I32(s.destSectorY);
  w.I32(s.jumpSectorX);
  w.I32(s.jumpSectorY);
  // The offset constants tie the sequence to the layout: from the id at 0x100, seventeen 4-byte
  // fields lead to 0x144. A field added or dropped above would break that sum.
  w.At(kShipImageArmour);
  WriteI32s(w, s.armour, 4);
  WriteI32s(w, s.armourMax, 4);
  w.I32(s.shield);
  w.I32(s.shieldMax);
  w.I32(s.energy);
  w.I32(s.energyMax);
  w.I32(s.flareCharges);
  w.U32(s.shieldTick);
  w.F32(s.steerSin);
  w.F32(s.steerCos);
  w.U32(s.contentsSeed);
  w.U32(s.seed);
  w.I32(s.freeCargo);
  w.I32(s.freeBerths);
  w.I32(s.thrustInput);
  w.I32(s.thrustActive);
  w.I32(s.fireInput);
  w.I32(s.fireActive);
  WriteI32s(w, s.turretFireInput, kShipTurretSlots);
  WriteI32s(w, s.turretFireActive, kShipTurretSlots);
  w.I32(s.launchInput);
  w.I32(s.hooverInput);
  w.I32(s.hooverActive);
  w.I32(s.hooverPulse);
  w.I32(s.fireCooldown);
  WriteI32s(w, s.turretCooldown, kShipTurretSlots);
  w.I32(s.sirensOn);
  w.I32(s.selectedLauncher);
  w.I32(s.hyperdriveCooldown);
  w.I32(s.jumpCountdown);
  w.U32(s.anger);
  w.I32(s.eventTimer);
  w.I32(s.radarContact);
  w.F32(s.headingSin);
  w.F32(s.headingCos);
  w.F32(s.acceleration);
  // From here to the scanner range most words are pointers in the record, so they are taken from
  // refs.
  w.At(kShipImageHangar);
  w.U32(refs.hangar);
  w.U32(refs.missions);
  w.U32(refs.crew);
  w.U32(refs.captain);
  WriteU32s(w, refs.gunners, kShipTurretSlots);
  w.U32(refs.items);
  w.U32(refs.shieldSlot);
  w.U32(refs.forwardWeaponSlot);
  WriteU32s(w, refs.launcherSlots, kShipLauncherSlots);
  WriteU32s(w, refs.turretSlots, kShipTurretSlots);
  w.U32(refs.armourSlot);
  w.U32(refs.thrusterSlot);
  w.U32(refs.hooverSlot);
  w.U32(refs.hyperdriveSlot);
  w.U32(refs.generatorSlot);
  w.U32(refs.countermeasureSlot);
  w.U32(refs.scannerSlot);
  w.U32(refs.radarSlot);
  w.U32(refs.escapePodSlot);
  w.At(kShipImageMarket);
  w.U32(refs.market);
  WriteU32s(w, refs.portOccupants, kShipPortSlots);
  w.U32(refs.portStation);
  w.F32(s.approachX);
  w.F32(s.approachY);
  w.F32(s.portX);
  w.F32(s.portY);
  w.At(kShipImagePortAngle);
  w.U16(s.portAngle);
  // Fills the 16-bit angle up to a full word: 0x318 + 2 + 2 puts the owner at 0x31c and the
  // targets at 0x320.
  w.U16(0);
  w.U32(refs.owner);
  w.At(kShipImageTargets);
  // One more than the slots, for the targetsEnd number; without it the turret targets would land
  // four bytes early.
  WriteU32s(w, refs.targets, kShipTargetSlots + 1);
  WriteU32s(w, refs.turretTargets, kShipTurretSlots);
  WriteF32s(w, s.targetDirX, kShipTargetSlots);
  WriteF32s(w, s.targetDirY, kShipTargetSlots);
  WriteF32s(w, s.targetDist, kShipTargetSlots);
  w.At(kShipImageScanRangeSq);
  w.F32(s.scanRangeSq);
  w.I32(s.deathCountdown);
  w.U32(s.shotCounter);
  w.At(kShipImageSounds);
  // The sound block has to fill the 480 bytes from 0x3e0 to 0x5c0, where the body sprite follows.
  WriteShipSoundBlock(w, ship);
  w.At(kShipImageBody);
  w.U32(refs.body);
  WriteU32s(w, refs.sirenLights, kShipSirenSlots);
  w.U32(refs.shieldFlash);
  w.U32(refs.thrustFlame);
  WriteU32s(w, refs.turretSprites, kShipTurretSlots);
  w.At(kShipImageHull);
  w.U32(refs.hull);
  w.U32(refs.traffic);
  // Addresses mean nothing in a later run, so zeros hold the two places. Four words from 0x5fc
  // (1532) end at 1548.
  w.U32(0);   // self
  w.U32(0);   // next
  w.At(kShipImageSize);
  // No single write is tested above, so this result is the one sign of a failure.
  return w.Ok();
}

// Mirrors WriteShipImage. Pointer words go to refs, and the caller turns them back into pointers
// once the lists they count in exist.
bool ReadShipImage(ByteReader& r, ShipRecord* ship, ShipImageRefs* refs) {
  ShipImageRefs local{};
  // With null refs the words still have to be read to keep the later fields in place, so they go
  // to a local.
  ShipImageRefs& f = refs ? *refs : local;
  f = ShipImageRefs{};
  ByteReader in = r.Sub(kShipImageSize);
  // Clears before the length test, so a short image leaves a zeroed record and not old data.
  // Pointers are wiped without being freed: do not pass a record that still owns anything.
  std::memset(ship, 0, sizeof *ship);
  if (!in.Ok()) return false;
  ShipRecord& s = *ship;
  in.Text(s.name, kShipNameBytes);
  // The saved id and tag replace those the record had; gNextShipId and gNextShipTag are not moved
  // here.
  s.id = in.U32();
  s.tag = in.U32();
  s.controller = in.U32();
  s.inputMode = in.U32();
  s.flightMode = in.U32();
  s.role = in.U32();
  s.aiState = in.U32();
  s.aiTimer = in.I32();
  s.groupId = in.U32();
  s.missileAlert = in.I32();
  s.credits = in.I32();
  s.sectorX = in.I32();
  s.sectorY = in.I32();
  s.destSectorX = in.I32();
  s.destSectorY = in.I32();
  s.jumpSectorX = in.I32();
  s.jumpSectorY = in.I32();
  in.At(kShipImageArmour);
  ReadI32s(in, s.armour, 4);
  ReadI32s(in, s.armourMax, 4);
  s.shield = in.I32();
  s.shieldMax = in.I32();
  s.energy = in.I32();
  s.energyMax = in.I32();
  s.flareCharges = in.I32();
  s.shieldTick = in.U32();
  s.steerSin = in.F32();
  s.steerCos = in.F32();
  s.contentsSeed = in.U32();
  s.seed = in.U32();
  s.freeCargo = in.I32();
  s.freeBerths = in.I32();
  s.thrustInput = in.I32();
  s.thrustActive = in.I32();
  s.fireInput = in.I32();
  s.fireActive = in.I32();
  ReadI32s(in, s.turretFireInput, kShipTurretSlots);
  ReadI32s(in, s.turretFireActive, kShipTurretSlots);
  s.launchInput = in.I32();
  s.hooverInput = in.I32();
  s.hooverActive = in.I32();
  s.hooverPulse = in.I32();
  s.fireCooldown = in.I32();
  ReadI32s(in, s.turretCooldown, kShipTurretSlots);
  s.sirensOn = in.I32();
  s.selectedLauncher = in.I32();
  s.hyperdriveCooldown = in.I32();
  s.jumpCountdown = in.I32();
  s.anger = in.U32();
  s.eventTimer = in.I32();
  s.radarContact = in.I32();
  s.headingSin = in.F32();
  s.headingCos = in.F32();
  s.acceleration = in.F32();
  in.At(kShipImageHangar);
  f.hangar = in.U32();
  f.missions = in.U32();
  f.crew = in.U32();
  f.captain = in.U32();
  ReadU32s(in, f.gunners, kShipTurretSlots);
  f.items = in.U32();
  f.shieldSlot = in.U32();
  f.forwardWeaponSlot = in.U32();
  ReadU32s(in, f.launcherSlots, kShipLauncherSlots);
  ReadU32s(in, f.turretSlots, kShipTurretSlots);
  f.armourSlot = in.U32();
  f.thrusterSlot = in.U32();
  f.hooverSlot = in.U32();
  f.hyperdriveSlot = in.U32();
  f.generatorSlot = in.U32();
  f.countermeasureSlot = in.U32();
  f.scannerSlot = in.U32();
  f.radarSlot = in.U32();
  f.escapePodSlot = in.U32();
  in.At(kShipImageMarket);
  f.market = in.U32();
  ReadU32s(in, f.portOccupants, kShipPortSlots);
  f.portStation = in.U32();
  s.approachX = in.F32();
  s.approachY = in.F32();
  s.portX = in.F32();
  s.portY = in.F32();
  in.At(kShipImagePortAngle);
  s.portAngle = in.U16();
  in.U16();   // reserved, kept 0
  f.owner = in.U32();
  in.At(kShipImageTargets);
  ReadU32s(in, f.targets, kShipTargetSlots + 1);
  ReadU32s(in, f.turretTargets, kShipTurretSlots);
  // Directions and distances are plain values and return at once, while the targets they belong to
  // stay null until refs are resolved.
  ReadF32s(in, s.targetDirX, kShipTargetSlots);
  ReadF32s(in, s.targetDirY, kShipTargetSlots);
  ReadF32s(in, s.targetDist, kShipTargetSlots);
  in.At(kShipImageScanRangeSq);
  s.scanRangeSq = in.F32();
  s.deathCountdown = in.I32();
  s.shotCounter = in.U32();
  in.At(kShipImageSounds);
  ReadShipSoundBlock(in, ship);
  in.At(kShipImageBody);
  f.body = in.U32();
  ReadU32s(in, f.sirenLights, kShipSirenSlots);
  f.shieldFlash = in.U32();
  f.thrustFlame = in.U32();
  ReadU32s(in, f.turretSprites, kShipTurretSlots);
  in.At(kShipImageHull);
  f.hull = in.U32();
  f.traffic = in.U32();
  // Both words are read only to pass over them. self and next stay null from the memset, so the
  // caller has to set them.
  in.U32();   // self
  in.U32();   // next
  in.At(kShipImageSize);
  // On false the ship may be partly filled, so use it only after true.
  return in.Ok();
}
