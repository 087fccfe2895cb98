/*
 * Keeps a ship's cargo as a list of stacks, one per item id, and keeps the equipment slots, the
 * ship values that come from them and freeCargo in step. Changes go unit by unit: AddItemUnit
 * raises the count, takes the space and calls FitItemStack, while TakeUnitOut calls UnfitItem,
 * gives the space back and then lowers the count. UnfitItem must see the count before it drops,
 * because armour keeps its slot until the last unit goes. TransferCargo combines both steps for
 * each unit.
 */
#include "flight/ships/item_stacks.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "catalogues/hull_defs.h"
#include "flight/ships/ship_record.h"
#include "platform/byte_image.h"

namespace {

// The squared scan range of a ship whose radar has been taken out, equal to a range of 6.
constexpr float kNoRadarScanRangeSq = 36.0f;

// Caps a hull's mount count, so the slot loops stay below kMaxTurrets or kMaxLaunchers.
uint32_t MountCount(uint32_t count, uint32_t most) { return std::min(count, most); }

// The link that points at the stack (the head or its predecessor's next); null when the stack
// is not in the list.
ItemStack** LinkTo(ItemStack** head, const ItemStack* stack) {
  for (ItemStack** at = head; *at; at = &(*at)->next)
    if (*at == stack) return at;
  return nullptr;
}

int32_t EmptyHullSpace(const HullDef* hull) { return hull ? hull->size - hull->hullTonnage : 0; }

// One unit leaves the stack: unfitted, its size given back, the count lowered or the stack
// unlinked and deleted with its last unit.
void TakeUnitOut(ShipRecord* ship, ItemStack** link) {
  ItemStack* stack = *link;
  UnfitItem(ship, stack);
  ship->freeCargo += stack->item->size;
  if (stack->count > 1) {
    stack->count -= 1;
    return;
  }
  *link = stack->next;
  delete stack;
}

}  // namespace

int32_t ArmourBonus(const ItemDef* armour, const ShipRecord* ship, uint32_t quadrant) {
  if (!armour || !ship->hull || quadrant > 3) return 0;
  // The product is taken in 64 bits and the fraction dropped: 15 points at a share of 25 give 3.
  // Fitting and unfitting both use this per unit, so two such units add 6, not 7, and taking them
  // out subtracts the same 6.
  return static_cast<int32_t>(static_cast<int64_t>(armour->armourPoints) * ship->hull->armourShare[quadrant] / 100);
}

ItemStack* AddItemUnit(ShipRecord* ship, ItemDef* item) {
  if (!ship || !item) return nullptr;
  if (ship->freeCargo < item->size) return nullptr;
  ItemStack** at = &ship->items;
  while (*at && (*at)->item->id != item->id) at = &(*at)->next;
  ItemStack* stack = *at;
  if (stack) {
    // A full stack refuses the unit; no second stack of the same item is started.
    if (stack->count >= kMaxStackCount) return nullptr;
    stack->count += 1;
  } else {
    stack = new (std::nothrow) ItemStack{1, 0, 0, item, nullptr};
    if (!stack) return nullptr;
    *at = stack;
  }
  ship->freeCargo -= item->size;
  // Runs for each unit, not just for a new stack, so every armour unit adds its bonus and every
  // turret weapon or missile can take a mount.
  FitItemStack(ship, stack);
  return stack;
}

void FitItemStack(ShipRecord* ship, ItemStack* stack) {
  if (!ship || !stack || !stack->item) return;
  const ItemDef* item = stack->item;
  const HullDef* hull = ship->hull;
  switch (item->type) {
    case kItemCommodity:
      // The count is already raised here, so 1 means a new stack: the grade is drawn once and
      // later units share it.
      if (stack->count == 1) stack->flags |= DrawCommodityGrade(item);
      break;
    case kItemArmour:
      ship->armourSlot = stack;
      // Maximum and current armour rise by the same amount, so damage already taken stays.
      for (uint32_t q = 0; q < 4; ++q) ship->armourMax[q] += ArmourBonus(item, ship, q);
      for (uint32_t q = 0; q < 4; ++q) ship->armour[q] += ArmourBonus(item, ship, q);
      break;
    case kItemForwardWeapon:
      ship->forwardWeaponSlot = stack;
      // A newly fitted weapon starts with its whole reload time to wait.
      ship->fireCooldown = item->reload;
      break;
    case kItemTurretWeapon: {
      // With every mount taken the unit is carried unmounted.
      const uint32_t mounts = hull ? MountCount(hull->turretCount, kMaxTurrets) : 0;
      // Each unit takes the first free mount, so a stack of three can have its pointer in three
      // slots.
      for (uint32_t i = 0; i < mounts; ++i) {
        if (!ship->turretSlots[i]) {
          ship->turretSlots[i] = stack;
          break;
        }
      }
      break;
    }
    case kItemMissile: {
      const uint32_t mounts = hull ? MountCount(hull->launcherCount, kMaxLaunchers) : 0;
      for (uint32_t i = 0; i < mounts; ++i) {
        if (!ship->launcherSlots[i]) {
          ship->launcherSlots[i] = stack;
          break;
        }
      }
      break;
    }
    case kItemHyperdrive:
      ship->hyperdriveSlot = stack;
      ship->hyperdriveCooldown = item->chargeTime;
      break;
    case kItemThruster:
      ship->thrusterSlot = stack;
      // Depends on the hull's mass, so without a hull there is no acceleration.
      ship->acceleration = hull ? ThrusterAcceleration(item, hull->mass) : 0.0f;
      break;
    case kItemGenerator:
      ship->generatorSlot = stack;
      // The store starts empty, and fitting a further unit empties it again; the shield below does
      // the same.
      ship->energy = 0;
      ship->energyMax = item->capacity;
      break;
    case kItemShield:
      ship->shieldSlot = stack;
      ship->shield = 0;
      ship->shieldTick = 0;
      ship->shieldMax = item->shieldStrength;
      break;
    case kItemCountermeasure:
      ship->countermeasureSlot = stack;
      if (item->countermeasureMode == kCountermeasureFlares) ship->flareCharges = item->charges;
      break;
    case kItemBeam:
      ship->hooverSlot = stack;
      break;
    case kItemScanner:
      ship->scannerSlot = stack;
      break;
    case kItemRadar:
      ship->radarSlot = stack;
      ship->scanRangeSq = item->radarRangeSq;
      break;
    case kItemEscapePod:
      ship->escapePodSlot = stack;
      break;
    default:
      break;
  }
}

void UnfitItem(ShipRecord* ship, ItemStack* stack) {
  if (!ship || !stack || !stack->item) return;
  const ItemDef* item = stack->item;
  const HullDef* hull = ship->hull;
  switch (item->type) {
    case kItemArmour:
      for (uint32_t q = 0; q < 4; ++q) {
        const int32_t b = ArmourBonus(item, ship, q);
        ship->armourMax[q] -= b;
        // The maximum loses the whole bonus, but damaged armour stops at 0: with 2 left and a
        // bonus of 5 it becomes 0, not -3.
        ship->armour[q] = std::max(ship->armour[q] - b, 0);
      }
      if (stack->count == 1) ship->armourSlot = nullptr;
      break;
    case kItemForwardWeapon:
      ship->forwardWeaponSlot = nullptr;
      ship->fireCooldown = 0;
      break;
    case kItemTurretWeapon: {
      const uint32_t mounts = hull ? MountCount(hull->turretCount, kMaxTurrets) : 0;
      // Searches from the last mount down and frees one, so a stack in mounts 0, 1 and 2 gives up
      // mount 2 first.
      for (uint32_t i = mounts; i-- > 0;) {
        if (ship->turretSlots[i] == stack) {
          ship->turretSlots[i] = nullptr;
          ship->turretCooldown[i] = 0;
          break;
        }
      }
      break;
    }
    case kItemMissile: {
      const uint32_t mounts = hull ? MountCount(hull->launcherCount, kMaxLaunchers) : 0;
      for (uint32_t i = mounts; i-- > 0;) {
        if (ship->launcherSlots[i] == stack) {
          ship->launcherSlots[i] = nullptr;
          break;
        }
      }
      break;
    }
    case kItemHyperdrive:
      ship->hyperdriveSlot = nullptr;
      ship->hyperdriveCooldown = 0;
      break;
    case kItemThruster:
      ship->thrusterSlot = nullptr;
      ship->acceleration = 0.0f;
      break;
    case kItemGenerator:
      ship->generatorSlot = nullptr;
      ship->energy = 0;
      ship->energyMax = 0;
      break;
    case kItemShield:
      ship->shieldSlot = nullptr;
      ship->shield = 0;
      ship->shieldMax = 0;
      ship->shieldTick = 0;
      break;
    case kItemCountermeasure:
      ship->countermeasureSlot = nullptr;
      ship->flareCharges = 0;
      break;
    case kItemBeam:
      ship->hooverSlot = nullptr;
      break;
    case kItemScanner:
      ship->scannerSlot = nullptr;
      break;
    case kItemRadar:
      ship->radarSlot = nullptr;
      ship->scanRangeSq = kNoRadarScanRangeSq;
      break;
    case kItemEscapePod:
      ship->escapePodSlot = nullptr;
      break;
    default:
      break;
  }
}

// Takes out a single unit. A stack that is not in this ship's list is left alone, and the pointer
// is dead once its last unit has gone.
void RemoveItemUnit(ShipRecord* ship, ItemStack* stack) {
  if (!ship || !stack) return;
  ItemStack** link = LinkTo(&ship->items, stack);
  if (link) TakeUnitOut(ship, link);
}

ItemStack* HeldStackOf(ShipRecord* ship, const ItemDef* item) {
  // Matches by id, as AddItemUnit does, not by the item's address.
  for (ItemStack* s = ship->items; s; s = s->next)
    if (s->item && s->item->id == item->id) return s;
  return nullptr;
}

void ClearItemStacks(ShipRecord* ship) {
  if (!ship) return;
  while (ship->items) {
    ItemStack** link = &ship->items;
    while ((*link)->next) link = &(*link)->next;
    ItemStack* last = *link;
    // Unfitting reads the count as the number of units still counted.
    while (last->count > 0) {
      UnfitItem(ship, last);
      last->count -= 1;
    }
    delete last;
    *link = nullptr;
  }
  // Worked out afresh from the hull, since the loop above gives back no space unit by unit.
  ship->freeCargo = EmptyHullSpace(ship->hull);
}

void TransferCargo(ShipRecord* dest, ShipRecord* src, ItemStack* stack) {
  if (!dest || !src || !stack || dest == src) return;
  ItemStack** link = LinkTo(&src->items, stack);
  if (!link) return;
  ItemDef* item = stack->item;
  // The count is copied once at the start, because TakeUnitOut lowers it and frees the stack with
  // the last unit.
  for (uint32_t n = stack->count; n > 0; --n) {
    // dest must accept the unit before src gives it up, so a refusal loses nothing. Units already
    // moved stay moved: five of size 2 offered to 7 free space leave two behind.
    if (!AddItemUnit(dest, item)) return;
    TakeUnitOut(src, link);   // the last unit deletes the stack, and the loop ends with it
  }
}

