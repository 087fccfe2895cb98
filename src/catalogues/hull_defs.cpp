/*
 * Keeps the hull definitions in one singly linked list, appended at the tail and owned here until
 * FreeHullDefs releases them. A record starts zeroed, is filled by setters that check their counts
 * or shares before they store anything, and is finished by DeriveHullDefaults. That last step
 * reads the hull's size, mass and radius and walks gItemList, so both must be in place before it
 * runs. A kit stack points at an item it does not own.
 */
#include "catalogues/hull_defs.h"

#include <cstdlib>

#include "catalogues/catalogue_memory.h"
#include "catalogues/item_defs.h"

HullDef* gHullList;
HullDef* gCargoPodHull;
HullDef* gLifePodHull;
HullDef* gFlareHull;
HullDef* gAsteroidHulls100[4];
HullDef* gAsteroidHulls50[4];
HullDef* gAsteroidHulls25[4];
HullDef* gAsteroidHulls10[4];
bool gKitAllocationFailed;

HullDef* NewHullDef() {
  auto* hull = static_cast<HullDef*>(AllocateCatalogueRecord(sizeof(HullDef)));
  if (!hull) return nullptr;
  // Points at the link to be written rather than at a record, so an empty list needs no case of
  // its own.
  HullDef** link = &gHullList;
  while (*link) link = &(*link)->next;
  *link = hull;
  return hull;
}

bool SetHullSirens(HullDef* hull, uint32_t count, const MountPoint (&at)[kMaxSirens],
                   ModelRecord* const (&models)[kMaxSirens]) {
  if (count > kMaxSirens) return false;
  hull->sirenCount = count;
  for (uint32_t i = 0; i < kMaxSirens; ++i) {
    hull->sirens.x[i] = at[i].x;
    hull->sirens.y[i] = at[i].y;
    hull->sirens.angle[i] = at[i].angle;
    hull->sirenModel[i] = models[i];
  }
  return true;
}

bool SetHullTurrets(HullDef* hull, uint32_t count, const MountPoint (&at)[kMaxTurrets],
                    ModelRecord* model) {
  if (count > kMaxTurrets) return false;
  hull->turretCount = count;
  for (uint32_t i = 0; i < kMaxTurrets; ++i) {
    hull->turrets.x[i] = at[i].x;
    hull->turrets.y[i] = at[i].y;
  }
  hull->turretModel = model;
  return true;
}

void SetHullForwardMount(HullDef* hull, int32_t flag, float x, float y) {
  hull->forwardMount = flag;
  hull->forwardX = x;
  hull->forwardY = y;
}

bool SetHullLaunchers(HullDef* hull, uint32_t count, const MountPoint (&at)[kMaxLaunchers]) {
  if (count > kMaxLaunchers) return false;
  hull->launcherCount = count;
  for (uint32_t i = 0; i < kMaxLaunchers; ++i) {
    hull->launchers.x[i] = at[i].x;
    hull->launchers.y[i] = at[i].y;
    hull->launchers.angle[i] = at[i].angle;
  }
  return true;
}

bool SetHullDockingPorts(HullDef* hull, uint32_t count, const MountPoint (&at)[kMaxPorts]) {
  if (count > kMaxPorts) return false;
  hull->portCount = count;
  for (uint32_t i = 0; i < kMaxPorts; ++i) {
    hull->ports.x[i] = at[i].x;
    hull->ports.y[i] = at[i].y;
    hull->ports.angle[i] = at[i].angle;
  }
  return true;
}

bool SetHullArmour(HullDef* hull, int32_t front, int32_t right, int32_t rear, int32_t left) {
  const bool allZero = front == 0 && right == 0 && rear == 0 && left == 0;
  if (!allZero && front + right + rear + left != 100) return false;
  // A sum of 100 is not enough: 150, -50, 0, 0 adds up too, and is turned away here with nothing
  // stored.
  if (front < 0 || right < 0 || rear < 0 || left < 0) return false;
  hull->baseArmour = BaseArmourForSize(hull->size);
  hull->armourShare[0] = front;
  hull->armourShare[1] = right;
  hull->armourShare[2] = rear;
  hull->armourShare[3] = left;
  return true;
}

ItemStack* AddHullDefaultItem(HullDef* hull, uint32_t itemId) {
  // Looked up before anything is allocated, so an unknown id returns null without setting
  // gKitAllocationFailed; that flag tells the two null results apart.
  ItemDef* item = FindItemById(itemId);
  if (!item) return nullptr;
  auto* stack = static_cast<ItemStack*>(AllocateCatalogueRecord(sizeof(ItemStack)));
  if (!stack) {
    gKitAllocationFailed = true;
    return nullptr;
  }
  stack->count = 1;
  stack->item = item;
  ItemStack** link = &hull->defaultKit;
  while (*link) link = &(*link)->next;
  *link = stack;
  return stack;
}

namespace {

// The size of the first non-fixed item of the type whose scaled size lies nearest the hull
// size, ties keeping the earlier; 0 when none comes within the hull size.
int32_t NearestItemSize(uint32_t type, int32_t factor, int32_t hullSize) {
  int32_t field = 0;
  // One above the hull size, so a distance equal to it still counts. Hull size 40 with factor 5
  // accepts item size 8 at distance 0; for hull size 3, item size 4 is 17 away and does not
  // qualify.
  int64_t best = static_cast<int64_t>(hullSize) + 1;
  for (const ItemDef* item = gItemList; item; item = item->next) {
    if (item->type != type || (item->flags & kItemFixed)) continue;
    // Widened before multiplying, so a large size cannot overflow 32 bits.
    int64_t d = static_cast<int64_t>(factor) * item->size - hullSize;
    if (d < 0) d = -d;
    // Strictly nearer: at hull size 25 and factor 5, sizes 4 and 6 both miss by 5 and the earlier
    // one stays.
    if (d < best) {
      best = d;
      field = item->size;
    }
  }
  return field;
}

struct RadiusClass {
  int32_t debris, explosion, radarBlip, jumpGlow, jumpFlash;
  uint32_t explosionSound;
  float debrisSpeed;
};
constexpr RadiusClass kRadiusClasses[4] = {
    {249, 250, 281, 257, 258, 68, 0.005f},
    {251, 252, 282, 259, 260, 70, 0.01f},
    {253, 254, 283, 261, 262, 72, 0.02f},
    {255, 256, 284, 263, 264, 74, 0.04f},
};

// A limit belongs to the class above it: 0.2f gives 1, 1.0f gives 3. The result is 0 to 3 for
// every input, which keeps the index into kRadiusClasses in range.
int RadiusClassOf(float r) {
  if (r < 0.2f) return 0;
  if (r < 0.5f) return 1;
  if (r < 1.0f) return 2;
  return 3;
}

}  // namespace

void DeriveHullDefaults(HullDef* hull) {
  const int32_t s = hull->size;
  // A negative size would wrap to a huge unsigned threshold, so it becomes 0.
  hull->angerThreshold = s > 0 ? static_cast<uint32_t>(s) : 0u;
  // A massless hull cannot turn (rather than turning infinitely fast).
  const double m = hull->mass;
  // Mass 100 gives (0.0001 + 0.0125) * 20000 + 75 = 327.
  hull->turnRate = m > 0.0 ? static_cast<float>(((1.0 / m) / m + 1.25 / m) * 20000.0 + 75.0) : 0.0f;
  hull->defaultHyperdriveSize = NearestItemSize(kItemHyperdrive, 5, s);
  hull->defaultGeneratorSize = NearestItemSize(kItemGenerator, 10, s);
  hull->defaultThrusterSize = NearestItemSize(kItemThruster, 10, s);
  const RadiusClass& k = kRadiusClasses[RadiusClassOf(hull->radius)];
  hull->debrisModel = ModelOfSlot(k.debris);
  hull->explosionModel = ModelOfSlot(k.explosion);
  hull->radarBlipModel = ModelOfSlot(k.radarBlip);
  hull->jumpGlowModel = ModelOfSlot(k.jumpGlow);
  hull->jumpFlashModel = ModelOfSlot(k.jumpFlash);
  hull->explosionSound = k.explosionSound;
  hull->debrisSpeed = k.debrisSpeed;
}

void DeriveAllHullDefaults() {
  for (HullDef* hull = gHullList; hull; hull = hull->next) DeriveHullDefaults(hull);
}

void FreeHullDefs() {
  while (gHullList) {
    HullDef** link = &gHullList;
    while ((*link)->next) link = &(*link)->next;
    // The tail goes first, kit before hull, and its link is then cleared, so the list stays whole
    // after each round.
    HullDef* hull = *link;
    while (hull->defaultKit) {
      ItemStack** kit = &hull->defaultKit;
      while ((*kit)->next) kit = &(*kit)->next;
      std::free(*kit);
      *kit = nullptr;
    }
    std::free(hull);
    *link = nullptr;
  }
  gCargoPodHull = gLifePodHull = gFlareHull = nullptr;
  for (int i = 0; i < 4; ++i)
    gAsteroidHulls100[i] = gAsteroidHulls50[i] = gAsteroidHulls25[i] = gAsteroidHulls10[i] =
        nullptr;
}

HullDef* FindHullById(uint32_t id) {
  for (HullDef* d = gHullList; d; d = d->next)
    if (d->id == id) return d;
  return nullptr;
}
