// Item definitions: every trade good, weapon, missile, piece of equipment, mission cargo, pet
// and curiosity, built once at start-up in the list gItemList and read by everything else.
#pragma once
#include <cstddef>
#include <cstdint>

struct HullDef;
struct EffectDefinition;
struct ModelRecord;

enum ItemType : uint32_t {
  kItemCommodity = 1,
  kItemMissionCargo = 2,
  kItemArmour = 3,
  kItemForwardWeapon = 4,
  kItemTurretWeapon = 5,
  kItemMissile = 6,
  kItemHyperdrive = 7,
  kItemThruster = 8,
  kItemGenerator = 9,
  kItemShield = 10,
  kItemCountermeasure = 11,
  kItemBeam = 12,
  kItemScanner = 13,
  kItemRadar = 14,
  kItemEscapePod = 15,
  kItemRobot = 16,
  kItemPersonal = 17,
};

// ItemFlags
constexpr uint32_t kItemFixed = 0x01;       // built in: never a default size, never removed
constexpr uint32_t kItemMineable = 0x02;    // found in asteroids

// CountermeasureMode
constexpr uint32_t kCountermeasureFlares = 0;
constexpr uint32_t kCountermeasureEmp = 1;
constexpr uint32_t kCountermeasureReprogrammer = 2;

// BeamFlags: what absorbing an object yields.
constexpr uint32_t kBeamTakesPeople = 0x01;
constexpr uint32_t kBeamPeopleToMeat = 0x02;
constexpr uint32_t kBeamTakesCommodities = 0x04;
constexpr uint32_t kBeamRefines = 0x08;

// ScanFlags
constexpr uint32_t kScanWeapons = 0x01;
constexpr uint32_t kScanShieldAndCountermeasure = 0x02;
constexpr uint32_t kScanPilotName = 0x04;
constexpr uint32_t kScanCaptureReward = 0x08;
constexpr uint32_t kScanFine = 0x10;
constexpr uint32_t kScanStationEconomy = 0x20;
constexpr uint32_t kScanCommodities = 0x40;
constexpr uint32_t kScanTracking = 0x80;

// RobotKind
constexpr uint32_t kRobotMaintenance = 0x01;
constexpr uint32_t kRobotMedical = 0x02;

// In the catalogue's tables an effect is an index into gEffectDefinitions; this one means none.
constexpr int32_t kNoEffect = -1;

// One item definition. Each type uses its own named fields (those of other types stay 0), so
// no word is ever read as another type than it was written. Some other modules know a few
// fields by a second name, given in the comments.
struct ItemDef {
  uint32_t textLine;          // line of "[ITEM key]" in gTextBank; 0 when the key is missing
  int32_t stockWeight[3];     // trade station, police station, pirate base (alias stockPercent)
  uint32_t id;                // unique; the list is in ascending id order
  uint32_t type;              // ItemType
  uint32_t flags;             // ItemFlags
  int32_t size;               // tonnes per unit; for equipment also its size class
  int32_t price;              // catalogue price of one unit

  // Commodity.
  int32_t tier;               // 1..5
  uint32_t refinedIntoId;     // product id as built; 0 = none
  ItemDef* refinedInto;       // the product, set by LinkItemTable
  int32_t gradeCount;         // 0..6
  float basePrice;
  int32_t volatility;         // 0..6
  int32_t trend;              // price state, stepped in flight and saved
  float priceFactor;          // (alias factor)
  float smoothedFactor;       // (alias smoothed)

  // Weapons (4, 5, 6) and the energy of every type that spends it.
  int32_t energyCost;         // (alias energy, scanEnergy)
  int32_t lifetime;
  int32_t damage;
  int32_t stun;               // -1 set
  int32_t reload;             // types 4, 5
  int32_t hardening;          // type 6: 0..4
  float range;
  ModelRecord* flashModel;
  EffectDefinition* flashEffect;
  float flashFade;
  ModelRecord* shotModel;
  EffectDefinition* shotEffect;
  ModelRecord* trailModel;    // null = no trail
  EffectDefinition* trailEffect;
  float speed;                // (alias shotSpeed)
  float hitRangeSq;
  float homing;               // 0 = unguided
  int32_t explodes;           // -1 set
  uint32_t loopSound;
  uint32_t stopSound;
  uint32_t sound;             // gSoundSlots entry; thrusters, countermeasures, beams, scanners,
                              // radars use it too; 0 = none

  int32_t armourPoints;       // armour

  float power;                // hyperdrive (alias hyperdriveRating)
  int32_t chargeTime;

  float thrust;               // thruster
  ModelRecord* flameModel;
  EffectDefinition* flameEffect;

  int32_t capacity;           // generator
  int32_t lowEnergyLevel;
  int32_t halfEnergyLevel;
  int32_t threeQuarterEnergyLevel;

  int32_t shieldStrength;     // shield

  uint32_t countermeasureMode;  // CountermeasureMode
  int32_t charges;            // flare launcher: flares per load (alias flareCharges)
  float effectRadiusSq;       // EMP and reprogrammer: squared radius within which they act
  int32_t countermeasurePower;  // 0..4, against a missile's hardening

  int32_t pullSize;           // utility beam
  uint32_t beamFlags;         // BeamFlags
  float beamAlpha;
  int32_t pulseInterval;
  float beamFade;
  ModelRecord* beamModel;
  EffectDefinition* beamEffect;
  float beamSpeed;

  uint32_t scanFlags;         // scanner: ScanFlags (alias scanMask)

  float radarRange;           // radar
  float radarRangeSq;

  uint32_t podHullId;         // escape pod: hull id as built
  HullDef* podHull;           // set by LinkItemTable
  int32_t reliability;        // percent

  uint32_t robotKind;         // RobotKind

  ItemDef* nextCommodity;     // next commodity in list order (set by LinkItemTable)
  ItemDef* next;
};

// A node of a cargo, equipment, market or default-kit list.
struct ItemStack {
  uint16_t count;
  uint16_t flags;             // bit 0 damaged; bits 1..6 a commodity's grade
  int32_t price;              // market price, or the price paid
  ItemDef* item;
  ItemStack* next;
};

constexpr uint16_t kStackDamaged = 0x01;

constexpr uint32_t kItemCount = 284;

extern ItemDef* gItemList;
extern ItemDef* gFirstCommodity;
extern ItemDef* gQuestItem;
extern ItemDef* gMeatFishItem;
extern uint32_t gCommodityCount;
extern uint32_t gMineableCommodityCount;
extern uint32_t gMissionCargoCount;

// Allocates a zeroed record at the tail of gItemList; null when memory ran out.
ItemDef* NewItemDef();
void SetItemTextLine(ItemDef* item, const char* key);
// Builds all 284 records. False (after an error message) when memory ran out; the records made
// so far stay in the list for FreeItemDefs.
bool BuildItemTable();
// Frees every item; gItemList and the well-known pointers are null afterwards.
void FreeItemDefs();

// First record with the id; null when there is none.
ItemDef* FindItemById(uint32_t id);
// First record of the type; null when there is none.
ItemDef* FindFirstItemOfType(uint32_t type);

// The entry of the model table a model field points at; -1 for none.
int32_t ModelSlotOf(const ModelRecord* model);
// The model table entry of a slot; null for a negative slot or one past the table.
ModelRecord* ModelOfSlot(int32_t slot);

// The flag bit (1..6) a fresh commodity stack gets: one draw from gRandState among the first
// gradeCount grades; 0, and no draw, when the item has no grades.
uint16_t DrawCommodityGrade(const ItemDef* item);

// Jump range in hundredths of a parsec: trunc(power / mass x 100). 0 (cannot jump) without a
// drive, without mass or with a non-positive result.
int32_t HyperdriveRange(const ItemDef* drive, float mass);
// Updates the drive needs after a jump of the distance: chargeTime x distance / range.
// A range of 0 cannot jump: the full charge time, with no division.
int32_t HyperdriveChargeWait(const ItemDef* drive, float mass, int32_t distance);
// thrust / mass; 0 without a thruster or without mass.
float ThrusterAcceleration(const ItemDef* thruster, float mass);

// Whole units of the item that fit into the free space. An item of size 0 takes no room: as
// many as one stack can count, with no division.
int32_t ItemUnitsFitting(const ItemDef* item, int32_t freeSpace);
