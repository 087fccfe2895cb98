// The 1548-byte saved image of a ShipRecord, field by field at the record's published offsets.
#include "flight/ships/ship_image.h"

#include <cstring>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/sprite_lists.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sounds.h"
#include "platform/byte_image.h"

namespace {

// Counts from 0 at head and matches by address, so the third node gives 2. A null node and a node
// the list does not hold both give kNoOrdinal and look alike in the image.
template <typename T>
uint32_t NodeOrdinal(const T* head, const T* node) {
  if (!node) return kNoOrdinal;
  uint32_t i = 0;
  for (const T* n = head; n; n = n->next, ++i)
    if (n == node) return i;
  return kNoOrdinal;
}

uint32_t ListShipOrdinal(const ShipRecord* ship) {
  const int32_t i = ShipOrdinal(gShipList, ship);
  return i < 0 ? kNoOrdinal : static_cast<uint32_t>(i);
}

// One field list serves both directions: Io decides whether a field is written or filled, and Ship
// is const when writing. The order of the calls is the file format, so moving or resizing a field
// shifts what follows and breaks existing saves. Pointer members are not passed to io; the numbers
// in refs take their places.
template <class Io, class Ship, class Refs>
void ShipFields(Io& io, Ship& s, Refs& refs) {
  io.Text(s.name);
  io(s.id);
  io(s.tag);
  io(s.controller);
  io(s.inputMode);
  io(s.flightMode);
  io(s.role);
  io(s.aiState);
  io(s.aiTimer);
  io(s.groupId);
  io(s.missileAlert);
  io(s.credits);
  io(s.sectorX);
  io(s.sectorY);
  io(s.destSectorX);
  io(s.destSectorY);
  io(s.jumpSectorX);
  io(s.jumpSectorY);
  io.At(kShipImageArmour);
  io(s.armour);
  io(s.armourMax);
  io(s.shield);
  io(s.shieldMax);
  io(s.energy);
  io(s.energyMax);
  io(s.flareCharges);
  io(s.shieldTick);
  io(s.steerSin);
  io(s.steerCos);
  io(s.contentsSeed);
  io(s.seed);
  io(s.freeCargo);
  io(s.freeBerths);
  io(s.thrustInput);
  io(s.thrustActive);
  io(s.fireInput);
  io(s.fireActive);
  io(s.turretFireInput);
  io(s.turretFireActive);
  io(s.launchInput);
  io(s.hooverInput);
  io(s.hooverActive);
  io(s.hooverPulse);
  io(s.fireCooldown);
  io(s.turretCooldown);
  io(s.sirensOn);
  io(s.selectedLauncher);
  io(s.hyperdriveCooldown);
  io(s.jumpCountdown);
  io(s.anger);
  io(s.eventTimer);
  io(s.radarContact);
  io(s.headingSin);
  io(s.headingCos);
  io(s.acceleration);
  io.At(kShipImageHangar);
  io(refs.hangar);
  io(refs.missions);
  io(refs.crew);
  io(refs.captain);
  io(refs.gunners);
  io(refs.items);
  io(refs.shieldSlot);
  io(refs.forwardWeaponSlot);
  io(refs.launcherSlots);
  io(refs.turretSlots);
  io(refs.armourSlot);
  io(refs.thrusterSlot);
  io(refs.hooverSlot);
  io(refs.hyperdriveSlot);
  io(refs.generatorSlot);
  io(refs.countermeasureSlot);
  io(refs.scannerSlot);
  io(refs.radarSlot);
  io(refs.escapePodSlot);
  io.At(kShipImageMarket);
  io(refs.market);
  io(refs.portOccupants);
  io(refs.portStation);
  io(s.approachX);
  io(s.approachY);
  io(s.portX);
  io(s.portY);
  io.At(kShipImagePortAngle);
  io(s.portAngle);
  // The angle's two bytes at 0x318 and these two bring the owner word to 0x31c; its four bytes end
  // at 0x320, where the targets start.
  io.Pad(2);
  io(refs.owner);
  io.At(kShipImageTargets);
  io(refs.targets);
  io(refs.turretTargets);
  io(s.targetDirX);
  io(s.targetDirY);
  io(s.targetDist);
  io.At(kShipImageScanRangeSq);
  io(s.scanRangeSq);
  io(s.deathCountdown);
  io(s.shotCounter);
  // The block fills 0x3e0 up to 0x5c0, 480 bytes. The choice below has to be made at compile time,
  // because a plain if would need the reading branch to compile for a const ship too.
  io.At(kShipImageSounds);
  // The sound channels are a block of their own.
  if constexpr (Io::kReading)
    ReadShipSoundBlock(io.r, &s);
  else
    WriteShipSoundBlock(io.w, &s);
  io.At(kShipImageBody);
  io(refs.body);
  io(refs.sirenLights);
  io(refs.shieldFlash);
  io(refs.thrustFlame);
  io(refs.turretSprites);
  io.At(kShipImageHull);
  io(refs.hull);
  io(refs.traffic);
  // Hull at 0x5fc and traffic at 0x600 put these two words at 0x604 and 0x608, ending at 0x60c,
  // which is 1548.
  io.Pad(4);   // self
  io.Pad(4);   // next
  io.At(kShipImageSize);
}

}  // namespace

// The ordinals hold only for the lists as they stand at this call, so ships, crew, stacks and
// sprites must keep their order until the lists themselves are saved. A null ship gives all zeros,
// which is not the same as kNoOrdinal.
ShipImageRefs ShipImageRefsFor(const ShipRecord* ship, const SpriteNode* spriteList,
                               uint32_t (*trafficIndex)(const TrafficRecord*)) {
  ShipImageRefs refs{};
  if (!ship) return refs;
  refs.hangar = ship->hangar ? kNoOrdinal : 0;
  // The list words are ignored by the reader (the lists follow as counted blocks): written as
  // 0, so that no address reaches a file and the same ship gives the same bytes.
  refs.missions = refs.crew = refs.items = 0;
  refs.captain = NodeOrdinal(ship->crew, ship->captain);
  for (uint32_t k = 0; k < kShipTurretSlots; ++k) refs.gunners[k] = NodeOrdinal(ship->crew, ship->gunners[k]);
  // Slots point into the ship's own item list, so a stack's position there is enough to find it
  // again after loading.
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
  // The image has one word more than there are target slots; it carries targetsEnd.
  refs.targets[kShipTargetSlots] = ListShipOrdinal(ship->targetsEnd);
  for (uint32_t k = 0; k < kShipTurretSlots; ++k) refs.turretTargets[k] = ListShipOrdinal(ship->turretTargets[k]);
  refs.body = NodeOrdinal(spriteList, ship->body);
  for (uint32_t k = 0; k < kShipSirenSlots; ++k) refs.sirenLights[k] = NodeOrdinal(spriteList, ship->sirenLights[k]);
  refs.shieldFlash = NodeOrdinal(spriteList, ship->shieldFlash);
  refs.thrustFlame = NodeOrdinal(spriteList, ship->thrustFlame);
  for (uint32_t k = 0; k < kShipTurretSlots; ++k)
    refs.turretSprites[k] = NodeOrdinal(spriteList, ship->turretSprites[k]);
  refs.hull = ship->hull ? ship->hull->id : 0;
  refs.traffic = ship->traffic && trafficIndex ? trafficIndex(ship->traffic) : kNoOrdinal;
  return refs;
}

bool WriteShipImage(ByteWriter& w, const ShipRecord& ship, const ShipImageRefs& refs) {
  ImageOut io{w};
  ShipFields(io, ship, refs);
  return io.Ok();
}

// The ship must not be linked into a list yet, since its old contents, self and next included, are
// wiped. Without refs the numbers are read into a local and dropped, as the fields after them
// still have to be reached.
bool ReadShipImage(ByteReader& r, ShipRecord* ship, ShipImageRefs* refs) {
  ShipImageRefs local{};
  ShipImageRefs& f = refs ? *refs : local;
  f = ShipImageRefs{};
  ByteReader in = r.Sub(kShipImageSize);
  // Cleared before the length check, so a short image leaves a zeroed ship, not a half-old one. It
  // is also what makes the pointers null, as ShipFields does not set them.
  std::memset(ship, 0, sizeof *ship);
  if (!in.Ok()) return false;
  ImageIn io{in};
  ShipFields(io, *ship, f);
  return io.Ok();
}
