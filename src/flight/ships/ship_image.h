// The 1548-byte image of a ship in a saved game, little-endian.
#pragma once
#include <cstdint>

#include "flight/ships/ship_list.h"

class ByteReader;
class ByteWriter;
struct SpriteNode;
struct TrafficRecord;

// Every field at its place in the record's published layout. Pointer fields are written as the
// 32-bit numbers in ShipImageRefs (ship ordinals, crew and stack ordinals, sprite ordinals, hull
// id, traffic index; -1 or 0 as the save format says); the reader leaves every pointer null and
// hands the numbers back.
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

// The numbers a saved game stores for the ship's pointers: ship ordinals in gShipList, its own
// crew and stack ordinals, hull id, the hangar and market markers. Sprite ordinals count in the
// given sprite list (the flight scene); the traffic index comes from trafficIndex (null: -1).
ShipImageRefs ShipImageRefsFor(const ShipRecord* ship, const SpriteNode* spriteList,
                               uint32_t (*trafficIndex)(const TrafficRecord*));
bool WriteShipImage(ByteWriter& w, const ShipRecord& ship, const ShipImageRefs& refs);
// Fills every field but the pointers (left null) from the image; false when it is short.
bool ReadShipImage(ByteReader& r, ShipRecord* ship, ShipImageRefs* refs);
