// Hull definitions: every ship, station, pod, flare and asteroid, in the list gHullList, with its
// mounts, armour, death behaviour, models, weights and default kit.
#pragma once
#include <cstdint>

struct ItemDef;
struct ItemStack;
struct ModelRecord;

constexpr uint32_t kMaxSirens = 4;
constexpr uint32_t kMaxLaunchers = 12;
constexpr uint32_t kMaxTurrets = 8;
constexpr uint32_t kMaxPorts = 4;
constexpr uint32_t kHullRoleCount = 9;   // ShipRole 4..12, index = role - 4

constexpr uint32_t kHullCount = 133;

// Positions are in the ship's own frame: y along the nose, x to its right. Every slot is
// written; the counts say how many are live, from the first.
struct HullSirens {
  float x[kMaxSirens];
  float y[kMaxSirens];
  uint16_t angle[kMaxSirens];
};
struct HullLaunchers {
  float x[kMaxLaunchers];
  float y[kMaxLaunchers];
  uint16_t angle[kMaxLaunchers];   // a missile leaves with the heading minus this
};
struct HullPorts {
  float x[kMaxPorts];
  float y[kMaxPorts];
  uint16_t angle[kMaxPorts];       // the port faces the heading minus this
};
struct HullTurrets {
  float x[kMaxTurrets];
  float y[kMaxTurrets];
};

// Some other modules know a few fields by a second name, given in the comments.
struct HullDef {
  uint32_t id;
  uint32_t textLine;               // line of "[HULL key]" in gTextBank; 0 when missing
  int32_t saleWeight[3];           // trade station, police station, pirate base
  int32_t spawnWeight[kHullRoleCount];
  int32_t hangarWeight[kHullRoleCount];
  int32_t size;
  float mass;
  int32_t hullTonnage;             // (alias tonnage)
  int32_t defaultThrusterSize;     // derived (alias thrusterSize)
  int32_t defaultHyperdriveSize;   // derived
  int32_t defaultGeneratorSize;    // derived
  float turnRate;                  // derived
  int32_t banks;                   // -1: the body tilts into turns
  int32_t crewPosts;
  int32_t berths;
  float radius;
  float radiusSq;
  int32_t price;
  uint32_t sirenCount;
  int32_t forwardMount;
  uint32_t launcherCount;
  uint32_t turretCount;
  uint32_t portCount;
  int32_t maxDockSize;             // (alias maxDockingSize)
  int32_t hangarCapacity;
  HullSirens sirens;
  float forwardX, forwardY;
  HullLaunchers launchers;
  HullPorts ports;
  HullTurrets turrets;
  float flameX, flameY;
  float beamOffset;
  int32_t baseArmour;
  uint32_t angerThreshold;         // derived
  int32_t armourShare[4];          // percent front, right, rear, left
  int32_t dropsCargo;
  int32_t crewBailsOut;
  int32_t releasesHangar;
  float debrisSpeed;               // derived
  ItemStack* defaultKit;
  ModelRecord* bodyModel;
  ModelRecord* shieldModel;
  ModelRecord* sirenModel[kMaxSirens];
  ModelRecord* turretModel;
  ModelRecord* debrisModel;        // derived, as are the four after it
  ModelRecord* explosionModel;
  ModelRecord* radarBlipModel;
  ModelRecord* jumpGlowModel;
  ModelRecord* jumpFlashModel;
  uint32_t explosionSound;         // derived: first of two gSoundSlots entries
  uint32_t sirenSound;
  HullDef* next;
};

extern HullDef* gHullList;
extern HullDef* gCargoPodHull;
extern HullDef* gLifePodHull;
extern HullDef* gFlareHull;
extern HullDef* gAsteroidHulls100[4];
extern HullDef* gAsteroidHulls50[4];
extern HullDef* gAsteroidHulls25[4];
extern HullDef* gAsteroidHulls10[4];

// Allocates a zeroed record at the tail of gHullList; null when memory ran out.
HullDef* NewHullDef();

// Mount setters: they store what they are given. Counts above the arrays are refused (false,
// nothing stored).
struct MountPoint {
  float x, y;
  uint16_t angle;
};
bool SetHullSirens(HullDef* hull, uint32_t count, const MountPoint (&at)[kMaxSirens],
                   ModelRecord* const (&models)[kMaxSirens]);
bool SetHullTurrets(HullDef* hull, uint32_t count, const MountPoint (&at)[kMaxTurrets],
                    ModelRecord* model);
void SetHullForwardMount(HullDef* hull, int32_t flag, float x, float y);
bool SetHullLaunchers(HullDef* hull, uint32_t count, const MountPoint (&at)[kMaxLaunchers]);
bool SetHullDockingPorts(HullDef* hull, uint32_t count, const MountPoint (&at)[kMaxPorts]);

// Base armour of a bare hull of that size: 6 a tonne (but 100 at size 10), rounded to 20.
constexpr int32_t BaseArmourForSize(int32_t size) {
  const int32_t a = size == 10 ? 100 : 6 * size;
  return ((a + 9) / 20) * 20;
}
// Sets the base armour from the size (set first) and stores the four shares. Shares that do
// not sum to 100 and are not all 0 are refused (false, nothing stored).
bool SetHullArmour(HullDef* hull, int32_t front, int32_t right, int32_t rear, int32_t left);
// Appends one stack of the item to the kit; null, and nothing added, for an unknown id or when
// memory ran out.
ItemStack* AddHullDefaultItem(HullDef* hull, uint32_t itemId);
// Fills the derived fields from size, mass, radius and the item catalogue.
void DeriveHullDefaults(HullDef* hull);
// Runs DeriveHullDefaults on every hull (after the item sizes change).
void DeriveAllHullDefaults();

// Builds all 133 hulls; needs gItemList. False (after an error message) when memory ran out or
// a figure broke the hull limits; what was made stays in the list for FreeHullDefs.
bool BuildHullTable();
// Frees every hull and its default kit; gHullList is null afterwards.
void FreeHullDefs();
// Set when a default-kit stack could not be allocated; BuildHullTable clears and reads it.
extern bool gKitAllocationFailed;
HullDef* FindHullById(uint32_t id);
