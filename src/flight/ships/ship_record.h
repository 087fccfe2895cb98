// The live ship record and the station market it may hold: plain data, with the roles, modes
// and states its fields take. Modules that only read or fill ship fields include this; the
// procedures over the list of live ships are in flight/ships/ship_list.h.
#pragma once
#include <algorithm>
#include <cstdint>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"

struct ItemStack;
struct CrewMember;
struct MissionRecord;
struct SpriteNode;
struct HullDef;
struct TrafficRecord;
struct ShipRecord;

enum ControllerKind : uint32_t {
  kControllerNone = 0,
  kControllerComputer = 1,
  kControllerPlayer = 2,
  kControllerAutopilot = 3,
};

enum PlayerInputMode : uint32_t {
  kInputNone = 0,
  kInputFlight = 1,
  kInputRadio = 2,
  kInputHyperMap = 3,
};

enum FlightMode : uint32_t {
  kFlightDrifting = 0,
  kFlightFlying = 1,
  kFlightCoasting = 2,
  kFlightDying = 3,
  kFlightArrested = 4,
};

enum ShipRole : uint32_t {
  kRoleCargoPod = 0,
  kRoleLifePod = 1,
  kRoleFlare = 2,
  kRoleAsteroid = 3,
  kRoleTradeStation = 4,
  kRolePoliceStation = 5,
  kRolePirateBase = 6,
  kRolePolice = 7,
  kRoleTrader = 8,
  kRolePassengerTransport = 9,
  kRolePirate = 10,
  kRoleMiner = 11,
  kRoleBountyHunter = 12,
  kRoleCraft = 13,
};

inline bool IsStationRole(uint32_t role) { return role >= kRoleTradeStation && role <= kRolePirateBase; }

// Under the docking autopilot 10 and 11 read as "being taken in" and "being launched out".
enum AiState : uint32_t {
  kAiDecide = 1,
  kAiApproach = 2,
  kAiToApproachPoint = 3,
  kAiCollect = 4,
  kAiEvade = 5,
  kAiLaunchFighters = 6,
  kAiAttack = 7,
  kAiShoot = 8,
  kAiWander = 9,
  kAiIntercept = 10,
  kAiJumpOut = 11,
  kAiDockIn = 10,
  kAiLaunchOut = 11,
};

constexpr uint32_t kShipNameBytes = 256;
constexpr uint32_t kShipTargetSlots = 9;
constexpr uint32_t kShipTurretSlots = 8;
constexpr uint32_t kShipLauncherSlots = 12;
constexpr uint32_t kShipPortSlots = 4;
constexpr uint32_t kShipSirenSlots = 4;

// A station's market (roles 4 to 6): what it sells, offers and hires out.
struct StationMarket {
  uint32_t demandedTier;       // tier paid more for (pirate bases 1..5, police stations 0)
  uint32_t economyType;        // 1..5, also the tier produced; 0 at police and pirate bases
  ShipRecord* shipsForSale;    // linked through ShipRecord::next
  MissionRecord* missionOffers;
  ItemStack* goods;
  CrewMember* crewForHire;
};

struct ShipRecord {
  char name[kShipNameBytes];   // always terminated
  uint32_t id;                 // from gNextShipId
  uint32_t tag;                // collision group from gNextShipTag
  uint32_t controller;         // ControllerKind
  uint32_t inputMode;          // PlayerInputMode
  uint32_t flightMode;         // FlightMode
  uint32_t role;               // ShipRole
  uint32_t aiState;            // AiState
  int32_t aiTimer;
  uint32_t groupId;            // 1 police, 2..13 pirate gangs, else a group of its own
  int32_t missileAlert;
  int32_t credits;
  int32_t sectorX, sectorY;
  int32_t destSectorX, destSectorY;   // -1 none
  int32_t jumpSectorX, jumpSectorY;
  int32_t armour[4];           // front, right, rear, left
  int32_t armourMax[4];
  int32_t shield, shieldMax;
  int32_t energy, energyMax;
  int32_t flareCharges;
  uint32_t shieldTick;
  float steerSin, steerCos;    // control block: wanted heading
  uint32_t contentsSeed;
  uint32_t seed;
  int32_t freeCargo;
  int32_t freeBerths;
  int32_t thrustInput;         // control block
  int32_t thrustActive;
  int32_t fireInput;           // control block
  int32_t fireActive;
  int32_t turretFireInput[kShipTurretSlots];   // control block: -1 fire
  int32_t turretFireActive[kShipTurretSlots];
  int32_t launchInput;         // control block
  int32_t hooverInput;         // control block
  int32_t hooverActive;
  int32_t hooverPulse;
  int32_t fireCooldown;
  int32_t turretCooldown[kShipTurretSlots];
  int32_t sirensOn;
  int32_t selectedLauncher;    // control block: 0 none, k = launcher slot k (1-based)
  int32_t hyperdriveCooldown;
  int32_t jumpCountdown;
  uint32_t anger;
  int32_t eventTimer;
  int32_t radarContact;
  float headingSin, headingCos;
  float acceleration;
  ShipRecord* hangar;
  MissionRecord* missions;
  CrewMember* crew;
  CrewMember* captain;
  CrewMember* gunners[kShipTurretSlots];
  ItemStack* items;
  ItemStack* shieldSlot;
  ItemStack* forwardWeaponSlot;
  ItemStack* launcherSlots[kShipLauncherSlots];
  ItemStack* turretSlots[kShipTurretSlots];
  ItemStack* armourSlot;
  ItemStack* thrusterSlot;
  ItemStack* hooverSlot;
  ItemStack* hyperdriveSlot;
  ItemStack* generatorSlot;
  ItemStack* countermeasureSlot;
  ItemStack* scannerSlot;
  ItemStack* radarSlot;
  ItemStack* escapePodSlot;
  StationMarket* market;
  ShipRecord* portOccupants[kShipPortSlots];
  ShipRecord* portStation;
  float approachX, approachY;
  float portX, portY;
  uint16_t portAngle;
  uint16_t reserved31a;
  ShipRecord* owner;
  ShipRecord* targets[kShipTargetSlots];
  ShipRecord* targetsEnd;      // always null: ends a full target list
  ShipRecord* turretTargets[kShipTurretSlots];
  float targetDirX[kShipTargetSlots];
  float targetDirY[kShipTargetSlots];
  float targetDist[kShipTargetSlots];
  float scanRangeSq;
  int32_t deathCountdown;
  uint32_t shotCounter;
  SoundSlot thrustSound;
  SoundSlot sirenSound;
  SoundSlot hooverSound;
  SoundSlot sparkSound;
  SoundSlot fireLoopSound;
  SoundSlot fireStopSound;
  SoundSlot shotSounds[2];
  SoundSlot turretLoopSounds[kShipTurretSlots];
  SoundSlot turretStopSounds[kShipTurretSlots];
  SoundSlot turretShotSounds[kShipTurretSlots][2];
  SpriteNode* body;
  SpriteNode* sirenLights[kShipSirenSlots];
  SpriteNode* shieldFlash;
  SpriteNode* thrustFlame;
  SpriteNode* turretSprites[kShipTurretSlots];
  HullDef* hull;
  TrafficRecord* traffic;
  ShipRecord* self;
  ShipRecord* next;
};

// ---- what every module reads off a ship -----------------------------------------------------

// The turrets and sirens the hull has, never more than the record holds; 0 without a hull.
inline uint32_t TurretCount(const ShipRecord* ship) {
  return ship->hull ? std::min(ship->hull->turretCount, kShipTurretSlots) : 0;
}
inline uint32_t SirenCount(const ShipRecord* ship) {
  return ship->hull ? std::min(ship->hull->sirenCount, kShipSirenSlots) : 0;
}
// The body sprite's position; 0 without one.
inline float BodyX(const ShipRecord* ship) { return ship->body ? ship->body->x : 0.0f; }
inline float BodyY(const ShipRecord* ship) { return ship->body ? ship->body->y : 0.0f; }
// An equipment slot that holds a stack whose damaged bit is clear.
inline bool Working(const ItemStack* slot) { return slot && (slot->flags & kStackDamaged) == 0; }
// A ship that can move under its own power: a working thruster, and energy for it now or a
// working generator to make it.
inline bool CanFly(const ShipRecord* ship) {
  return Working(ship->thrusterSlot) && (ship->energy > 0 || Working(ship->generatorSlot));
}

// The control block's requests off: thrust, gun, missile, beam and every turret. The wanted
// heading and the selected launcher stay.
inline void ClearShipInputs(ShipRecord* ship) {
  ship->thrustInput = ship->hooverInput = ship->fireInput = ship->launchInput = 0;
  for (int32_t& fire : ship->turretFireInput) fire = 0;
}
// Every target and every turret target gone.
inline void ClearShipTargets(ShipRecord* ship) {
  for (ShipRecord*& t : ship->targets) t = nullptr;
  for (ShipRecord*& t : ship->turretTargets) t = nullptr;
}
