// Live ships: every ship, station, pod, flare and asteroid of the current sector, in the list
// gShipList, with carried craft in hangar lists and ships for sale in station markets. Also the
// ship's saved image (1548 bytes), the one sweep that clears every reference to a ship and the
// teardown that frees a ship with everything it owns. The records are in flight/ship_record.h;
// the modules the teardown calls into (crew, stacks, sounds, missions, markets, the player block)
// include that, not this.
#pragma once
#include <cstddef>
#include <cstdint>

#include "flight/ship_record.h"

class ByteReader;
class ByteWriter;

extern ShipRecord* gShipList;
extern uint32_t gNextShipId;
extern uint32_t gNextShipTag;
extern uint32_t gDockRequested;
// Installed by the ship screens: which ship they are to show and the station it lies in (null
// in space), told when flight asks for them.
extern void (*gShipScreenRequestHook)(ShipRecord* shown, ShipRecord* station);
// Installed by the modules above flight that hold ship pointers of their own (the ship screens):
// told of every ship about to be freed or written back, or null when every ship goes at once,
// so they can forget it.
extern void (*gShipReferenceHook)(const ShipRecord* ship);

// Asks for the ship screens after this update (gDockRequested) showing the ship, docked at the
// station or in space.
void RequestShipScreens(ShipRecord* shown, ShipRecord* station);

// A zeroed record with a fresh id, tag and self, not linked anywhere; null when memory ran out.
// Every creator of a ship record (the list, hangars, markets, pods) takes its record here.
ShipRecord* NewShipRecord();
// A new record (as NewShipRecord) linked at the tail of gShipList; null when memory ran out.
ShipRecord* AppendNewShip();
// Unlinks a member of gShipList, clears every reference to it and to what it carries (see
// ClearShipReferences), and frees it with everything it owns. Its sprites are the caller's
// (see DetachShipFromSpace). A record not in the list is left alone.
void DestroyShip(ShipRecord* ship);
// Frees every live ship with everything it owns, last first; shots and the player block forget
// them (PlayerState.playerShip becomes null). The ships' sprites are the caller's.
void DeleteAllShips();
// Every live ship gone (DeleteAllShips) and no dock request pending.
void ClearShipList();
// The four armour pools from the hull: max = base x share / 100, current = max.
void ResetShipDamagePools(ShipRecord* ship);
// Frees a record that is already unlinked from every list, with its hangar craft, missions,
// stacks, crew, channels and market. Nothing else is touched.
void FreeShipRecord(ShipRecord* ship);
// Frees every list of the market and the market itself, ships for sale included.
void FreeStationMarket(StationMarket* market);
// Clears every reference to the ship held anywhere in the sector: other ships' targets (kept
// compact, turrets dealt out again), turret targets, ports, owners, shots' firer and target,
// PlayerState.playerShip, the same inside every hangar list and market, and whatever the
// reference hook forgets. Used before a ship is freed or written back.
void ClearShipReferences(const ShipRecord* ship);
// Removes the target from the list, later entries moving up; true when it was there.
bool RemoveShipTarget(ShipRecord* ship, const ShipRecord* target);
// Deals the turret targets out again from the target list: turret k takes target k mod n.
void AssignTurretTargets(ShipRecord* ship);
// A fresh ship id: gNextShipId stepped, never 0.
uint32_t TakeNextShipId();
// Walk helpers (null-safe): the length of a list linked through next, the position of a ship in
// it (-1 when absent).
uint32_t CountShips(const ShipRecord* head);
int32_t ShipOrdinal(const ShipRecord* head, const ShipRecord* ship);

// The saved image: 1548 bytes, little-endian, every field at its place in the record's published
// layout. Pointer fields are written as the 32-bit numbers in ShipImageRefs (ship ordinals, crew
// and stack ordinals, sprite ordinals, hull id, traffic index; -1 or 0 as the save format says);
// the reader leaves every pointer null and hands the numbers back.
constexpr uint32_t kShipImageSize = 1548;
constexpr uint32_t kShipImageId = 0x100;
constexpr uint32_t kShipImageCredits = 0x128;
constexpr uint32_t kShipImageArmour = 0x144;
constexpr uint32_t kShipImageSeed = 0x188;
constexpr uint32_t kShipImageHangar = 0x240;
constexpr uint32_t kShipImageMarket = 0x2f0;
constexpr uint32_t kShipImagePortAngle = 0x318;
constexpr uint32_t kShipImageTargets = 0x320;
constexpr uint32_t kShipImageScanRangeSq = 0x3d4;
constexpr uint32_t kShipImageSounds = 0x3e0;
constexpr uint32_t kShipImageBody = 0x5c0;
constexpr uint32_t kShipImageHull = 0x5fc;
constexpr uint32_t kShipImageSelf = 0x604;

struct ShipImageRefs {
  uint32_t hangar;              // -1 with craft aboard, else 0
  uint32_t missions, crew, items;  // list words: any value, ignored on reading
  uint32_t captain;
  uint32_t gunners[kShipTurretSlots];
  uint32_t shieldSlot, forwardWeaponSlot;
  uint32_t launcherSlots[kShipLauncherSlots];
  uint32_t turretSlots[kShipTurretSlots];
  uint32_t armourSlot, thrusterSlot, hooverSlot, hyperdriveSlot, generatorSlot;
  uint32_t countermeasureSlot, scannerSlot, radarSlot, escapePodSlot;
  uint32_t market;              // -1 with a market, else 0
  uint32_t portOccupants[kShipPortSlots];
  uint32_t portStation;
  uint32_t owner;
  uint32_t targets[kShipTargetSlots + 1];
  uint32_t turretTargets[kShipTurretSlots];
  uint32_t body;
  uint32_t sirenLights[kShipSirenSlots];
  uint32_t shieldFlash, thrustFlame;
  uint32_t turretSprites[kShipTurretSlots];
  uint32_t hull;                // hull id, 0 for none
  uint32_t traffic;             // traffic index, -1 for none
};

constexpr uint32_t kNoOrdinal = 0xFFFFFFFFu;

// The numbers a saved game stores for the ship's pointers: ship ordinals in gShipList, its own
// crew and stack ordinals, hull id, the hangar and market markers. Sprite ordinals count in the
// given sprite list (the flight scene); the traffic index comes from trafficIndex (null: -1).
ShipImageRefs ShipImageRefsFor(const ShipRecord* ship, const SpriteNode* spriteList,
                               uint32_t (*trafficIndex)(const TrafficRecord*));
bool WriteShipImage(const ShipRecord* ship, const ShipImageRefs& refs, ByteWriter& out);
// Fills every field but the pointers (left null) from the image; false when it is short.
bool ReadShipImage(ByteReader& in, ShipRecord* ship, ShipImageRefs* refs);
