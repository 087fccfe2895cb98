/*
 * Fits ships out with weighted random picks from the item catalogue and works out what ships cost.
 * The two outfit routines draw their picks on gGenState, set to the ship's seed for the length of
 * the call and then put back, so the same seed repeats the same core picks. Core systems go in
 * first, then missiles, turret guns and extras, each chosen to fit the cargo space still free.
 * Shield, energy and drive charge are read from the fitted slots at the end. The price routines
 * add up hull, items and carried craft in 64 bits and clamp the result to 32.
 */
#include "flight/ships/ship_outfit.h"

#include <algorithm>
#include <cstdint>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_list.h"

namespace {

constexpr float kNoRadarRangeSq = 36.0f;
constexpr int kMaxRerolls = 32;
constexpr int kCoreAttempts = 64;
// Thrusters from this id on are not offered to a new career's ship.
constexpr uint32_t kFirstSpecialThrusterId = 2219;

// A negative sum counts as 0, and an item of weight 0 is never picked.
int64_t OutfitWeight(const ItemDef* item) {
  const int64_t w = int64_t{item->stockWeight[0]} + item->stockWeight[1] + item->stockWeight[2];
  return std::max<int64_t>(w, 0);
}

// A weighted pick on gGenState over the items the rule admits; null when their weights sum to 0.
template <typename Eligible>
ItemDef* PickItem(Eligible eligible) {
  // Both passes must admit the same items in the same order. With weights 3, 0 and 5 the sum is 8:
  // k of 0 to 2 takes the first, and k = 4 leaves 1 after it, passes the 0 and takes the third.
  int64_t sum = 0;
  for (ItemDef* item = gItemList; item; item = item->next)
    if (eligible(item)) sum += OutfitWeight(item);
  if (sum <= 0) return nullptr;
  int64_t k = RandomBelow(&gGenState, static_cast<uint32_t>(std::min<int64_t>(sum, UINT32_MAX)));
  for (ItemDef* item = gItemList; item; item = item->next) {
    if (!eligible(item)) continue;
    const int64_t w = OutfitWeight(item);
    if (w > k) return item;
    k -= w;
  }
  return nullptr;
}

auto OfTypeAndSize(uint32_t type, int32_t size) {
  return [=](const ItemDef* item) { return item->type == type && item->size == size; };
}

// The rule holds the ship's pointer, so it tests the space free at the moment of the pick.
auto OfTypeFitting(uint32_t type, const ShipRecord* ship) {
  return [=](const ItemDef* item) { return item->type == type && item->size <= ship->freeCargo; };
}

int32_t EmptyHullSpace(const ShipRecord* ship) {
  return ship->hull ? ship->hull->size - ship->hull->hullTonnage : 0;
}

void AddDefaultKit(ShipRecord* ship) {
  if (!ship->hull) return;
  for (const ItemStack* kit = ship->hull->defaultKit; kit; kit = kit->next)
    if (kit->item) AddItemUnit(ship, kit->item);
}

// Adds up to n units, stopping at the first that does not go in; whether all went in.
bool AddUnits(ShipRecord* ship, ItemDef* item, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (!AddItemUnit(ship, item)) return false;
  return true;
}

// What the fitted radar, shield, generator and hyperdrive say the ship starts with.
void ApplyRunningValues(ShipRecord* ship) {
  ship->scanRangeSq = ship->radarSlot && ship->radarSlot->item ? ship->radarSlot->item->radarRangeSq : kNoRadarRangeSq;
  if (ship->shieldSlot && ship->shieldSlot->item)
    ship->shield = ship->shieldMax = ship->shieldSlot->item->shieldStrength;
  if (ship->generatorSlot && ship->generatorSlot->item)
    ship->energy = ship->energyMax = ship->generatorSlot->item->capacity;
  if (ship->hyperdriveSlot && ship->hyperdriveSlot->item) {
    const int32_t charge = ship->hyperdriveSlot->item->chargeTime;
    // The bound is one above the charge time, so a charge time of 10 gives a starting wait of 0 to
    // 10.
    ship->hyperdriveCooldown = static_cast<int32_t>(RanmarBelow(charge >= 0 ? static_cast<uint32_t>(charge) + 1 : 0));
  }
}

// The extras in the order they are offered, with the slot that shows each is fitted.
struct Extra {
  uint32_t type;
  ItemStack* ShipRecord::*slot;   // null: no slot, never counts as fitted
};
// AddExtras names positions by number: the beam must stay at index 2 and the last entry at 7.
constexpr Extra kExtras[8] = {
    {kItemCountermeasure, &ShipRecord::countermeasureSlot},
    {kItemShield, &ShipRecord::shieldSlot},
    {kItemBeam, &ShipRecord::hooverSlot},
    {kItemArmour, &ShipRecord::armourSlot},
    {kItemRadar, &ShipRecord::radarSlot},
    {kItemRobot, nullptr},
    {kItemEscapePod, &ShipRecord::escapePodSlot},
    {kItemScanner, &ShipRecord::scannerSlot},
};

bool ExtraFitted(const ShipRecord* ship, uint32_t e) {
  return kExtras[e].slot && ship->*kExtras[e].slot;
}

void AddExtras(ShipRecord* ship) {
  for (uint32_t e = 0; e < 8; ++e) {
    const uint32_t roll = RandomBelow(&gGenState, 100);
    // A miner's beam is offered whatever the roll; the other extras have an even chance.
    const bool minerBeam = ship->role == kRoleMiner && e == 2;
    if (roll >= 50 && !minerBeam) continue;
    // A fitted entry hands its draw on to the next one.
    while (ExtraFitted(ship, e)) {
      if (e == 7) return;
      // This moves the outer loop on as well, so the entry that took over gets no roll of its own:
      // a shield already fitted passes its draw to the beam, and the next roll is for armour.
      ++e;
    }
    ItemDef* item = PickItem(OfTypeFitting(kExtras[e].type, ship));
    // Ends the extras altogether, so nothing later in the table is offered once a kind has no item
    // that fits.
    if (!item) return;
    if (kExtras[e].type == kItemArmour) {
      // The one free draw of the outfit besides the drive's charge: how much armour a ship
      // carries varies from one meeting to the next (and with it which later extras still fit).
      AddUnits(ship, item, RanmarBelow(ArmourDrawSpan(ship->hull)));
      continue;
    }
    if (!AddItemUnit(ship, item)) return;
  }
}

}  // namespace

// Size 100 gives a span of 21, so 0 to 20 units are drawn; no hull gives 1, which can draw only 0.
uint32_t ArmourDrawSpan(const HullDef* hull) {
  return static_cast<uint32_t>(std::max((hull ? hull->size : 0) / 5 + 1, 0));
}

void StripShip(ShipRecord* ship) {
  if (!ship) return;
  ClearShipItems(ship);
  ship->freeCargo = EmptyHullSpace(ship);
  ResetShipDamagePools(ship);
  ship->freeCargo = EmptyHullSpace(ship);
  AddDefaultKit(ship);
}

// Expects a ship without items: free space is taken from the bare hull and nothing is cleared
// first.
void OutfitShipForRole(ShipRecord* ship) {
  if (!ship || !ship->hull) return;
  const HullDef* hull = ship->hull;
  ResetShipDamagePools(ship);
  ship->freeCargo = EmptyHullSpace(ship);
  AddDefaultKit(ship);

  const uint32_t savedGen = gGenState;
  // Seeded once, before the loop, so each attempt goes on with new draws instead of repeating the
  // last.
  gGenState = ship->seed;
  const bool station = IsStationRole(ship->role);

  for (int attempt = 0;; ++attempt) {
    bool picked = true;
    // A slot filled by the default kit is kept. Each call reads its slot afresh, and one pick with
    // no candidate sets picked to false for the whole attempt.
    auto core = [&](ItemStack* slot, bool wanted, auto eligible) {
      if (slot || !wanted) return;
      ItemDef* item = PickItem(eligible);
      if (!item) {
        picked = false;
        return;
      }
      AddItemUnit(ship, item);
    };
    core(ship->hyperdriveSlot, !station, OfTypeAndSize(kItemHyperdrive, hull->defaultHyperdriveSize));
    core(ship->generatorSlot, true, OfTypeAndSize(kItemGenerator, hull->defaultGeneratorSize));
    core(ship->thrusterSlot, !station, OfTypeAndSize(kItemThruster, hull->defaultThrusterSize));
    core(ship->forwardWeaponSlot, !station, OfTypeFitting(kItemForwardWeapon, ship));
    if (!picked) {
      // The hull's sizes match no item: what did go in still starts charged and working.
      ApplyRunningValues(ship);
      gGenState = savedGen;
      return;
    }
    // A ship with half its hull size or more still free is stripped and drawn again: at size 100,
    // 49 free is accepted and 50 is not. The attempt limit ends this for hulls the catalogue
    // cannot fill.
    if (ship->freeCargo < hull->size / 2 || attempt >= kMaxRerolls) break;
    StripShip(ship);
  }

  const uint32_t launchers = std::min(hull->launcherCount, kShipLauncherSlots);
  if (launchers > 0 && !ship->launcherSlots[0]) {
    // A ship without a thruster is offered homing missiles alone, enough for all its launchers.
    // Others get missiles half the time: with 4 launchers, 1 to 4 units of one kind.
    if (!ship->thrusterSlot) {
      ItemDef* missile = PickItem([&](const ItemDef* item) {
        return item->type == kItemMissile && item->size <= ship->freeCargo && item->homing != 0.0f;
      });
      if (missile) AddUnits(ship, missile, launchers);
    } else if (RandomBelow(&gGenState, 100) < 50) {
      ItemDef* missile = PickItem(OfTypeFitting(kItemMissile, ship));
      if (missile) AddUnits(ship, missile, RandomBelow(&gGenState, launchers) + 1);
    }
  }

  const uint32_t turrets = std::min(hull->turretCount, kShipTurretSlots);
  if (turrets > 0 && !ship->turretSlots[0]) {
    ItemDef* gun = PickItem(OfTypeFitting(kItemTurretWeapon, ship));
    if (gun) {
      for (uint32_t k = 0; k < turrets; ++k) {
        // Stations try to arm each turret; other ships roll for each one, with 75 chances in 100.
        // All share the one gun picked above.
        if (!station && RandomBelow(&gGenState, 100) >= 75) continue;
        if (!AddItemUnit(ship, gun)) break;
      }
    }
  }

  AddExtras(ship);
  ApplyRunningValues(ship);
  gGenState = savedGen;
}

// Fits only drive, generator and thruster, and makes no exception for stations. Shield values are
// not set here.
void OutfitShipCoreSystems(ShipRecord* ship) {
  if (!ship || !ship->hull) return;
  const HullDef* hull = ship->hull;
  const uint32_t savedGen = gGenState;
  gGenState = ship->seed;
  ResetShipDamagePools(ship);
  ship->freeCargo = EmptyHullSpace(ship);
  AddDefaultKit(ship);

  auto finish = [&] {
    if (ship->generatorSlot && ship->generatorSlot->item)
      ship->energy = ship->energyMax = ship->generatorSlot->item->capacity;
    if (ship->hyperdriveSlot && ship->hyperdriveSlot->item) {
      const int32_t charge = ship->hyperdriveSlot->item->chargeTime;
      ship->hyperdriveCooldown = static_cast<int32_t>(RanmarBelow(charge >= 0 ? static_cast<uint32_t>(charge) + 1 : 0));
    }
    gGenState = savedGen;
  };
  auto fit = [&](ItemStack* slot, auto eligible) {
    if (slot) return true;
    ItemDef* item = PickItem(eligible);
    return item && AddItemUnit(ship, item);
  };
  for (int attempt = 0; attempt < kCoreAttempts; ++attempt) {
    if (!fit(ship->hyperdriveSlot, OfTypeAndSize(kItemHyperdrive, hull->defaultHyperdriveSize)) ||
        !fit(ship->generatorSlot, OfTypeAndSize(kItemGenerator, hull->defaultGeneratorSize)) ||
        !fit(ship->thrusterSlot, [&](const ItemDef* item) {
          return item->type == kItemThruster && item->size == hull->defaultThrusterSize &&
                 item->id < kFirstSpecialThrusterId;
        })) {
      finish();
      return;
    }
    if (ship->hyperdriveSlot && ship->generatorSlot && ship->thrusterSlot) {
      finish();
      return;
    }
    StripShip(ship);
  }
  gGenState = savedGen;
}

// The id array must hold ten entries. An id listed twice is a candidate twice and so twice as
// likely. The choice is a RANMAR draw and the counts come from gRandState, so no draw here is made
// on gGenState.
void AddRandomItemFromList(ShipRecord* ship, const uint32_t itemIds[10]) {
  if (!ship || !itemIds) return;
  ItemDef* candidates[10];
  uint32_t n = 0;
  for (int i = 0; i < 10; ++i) {
    ItemDef* item = FindItemById(itemIds[i]);
    if (!item) continue;
    ItemStack* slot = nullptr;
    bool single = true;
    switch (item->type) {
      case kItemForwardWeapon: slot = ship->forwardWeaponSlot; break;
      case kItemHyperdrive: slot = ship->hyperdriveSlot; break;
      case kItemThruster: slot = ship->thrusterSlot; break;
      case kItemGenerator: slot = ship->generatorSlot; break;
      case kItemShield: slot = ship->shieldSlot; break;
      case kItemCountermeasure: slot = ship->countermeasureSlot; break;
      case kItemBeam: slot = ship->hooverSlot; break;
      case kItemScanner: slot = ship->scannerSlot; break;
      case kItemRadar: slot = ship->radarSlot; break;
      case kItemEscapePod: slot = ship->escapePodSlot; break;
      default: single = false; break;
    }
    if (single && slot) continue;
    candidates[n++] = item;
  }
  if (n == 0) return;
  ItemDef* item = candidates[RanmarBelow(n)];
  const HullDef* hull = ship->hull;
  uint32_t count = 1;
  auto emptyOf = [](ItemStack* const* slots, uint32_t used) {
    uint32_t c = 0;
    for (uint32_t k = 0; k < used; ++k)
      if (!slots[k]) ++c;
    return c;
  };
  if (item->type == kItemMissile || item->type == kItemTurretWeapon) {
    const uint32_t c = item->type == kItemMissile
                           ? emptyOf(ship->launcherSlots, hull ? std::min(hull->launcherCount, kShipLauncherSlots) : 0)
                           : emptyOf(ship->turretSlots, hull ? std::min(hull->turretCount, kShipTurretSlots) : 0);
    // With 3 empty slots the count is 1 to 3; with none it is 0 and nothing is added.
    count = c > 0 ? RandomBelow(&gRandState, c) + 1 : 0;
  } else if (item->type == kItemCommodity) {
    count = ship->freeCargo > 0 ? RandomBelow(&gRandState, static_cast<uint32_t>(ship->freeCargo)) + 1 : 1;
  }
  AddUnits(ship, item, count);
}

namespace {

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

bool Valued(const ItemStack* s) {
  return s->item && s->item->type != kItemCommodity && s->item->type != kItemMissionCargo;
}

int64_t HullPrice(const ShipRecord* ship) { return ship->hull ? ship->hull->price : 0; }

int64_t CraftSalePrice(const ShipRecord* craft) {
  int64_t p = HullPrice(craft);
  for (const ItemStack* s = craft->items; s; s = s->next) {
    if (!Valued(s)) continue;
    p += int64_t{s->item->price} * s->count;
    // The quarter comes off once per stack, not per unit: two at 1000, damaged, count 2000 - 250 =
    // 1750.
    if (s->flags & kStackDamaged) p -= s->item->price / 4;
  }
  return p;
}

int64_t TradeInOf(const ShipRecord* ship) {
  int64_t v = HullPrice(ship) / 2;
  for (const ItemStack* s = ship->items; s; s = s->next) {
    if (!Valued(s)) continue;
    // Halved before multiplying, so odd prices round down per unit: three at 101 give 50 x 3 =
    // 150, less 25 if the stack is damaged.
    v += int64_t{s->item->price / 2} * s->count;
    if (s->flags & kStackDamaged) v -= s->item->price / 4;
  }
  return v;
}

int64_t SalePriceOf(const ShipRecord* ship) {
  int64_t p = HullPrice(ship);
  // The ship's own damaged stacks count in full here; a carried craft's lose a quarter.
  for (const ItemStack* s = ship->items; s; s = s->next)
    if (Valued(s)) p += int64_t{s->item->price} * s->count;
  // Only craft directly in the hangar with the craft role are priced; their own hangars are not
  // looked into.
  for (const ShipRecord* craft = ship->hangar; craft; craft = craft->next)
    if (craft->role == kRoleCraft) p += CraftSalePrice(craft);
  return p;
}

}  // namespace

// Negative when the trade-in is worth more than the ship. Craft carried by the traded ship count
// here, unlike in PriceAfterTradeIn.
int32_t ComputeShipPrice(const ShipRecord* ship, const ShipRecord* tradeIn) {
  if (!ship) return 0;
  return Clamp32(SalePriceOf(ship) - (tradeIn ? ComputeShipTradeInValue(tradeIn) : 0));
}

int32_t PriceAfterTradeIn(const ShipRecord* forSale, const ShipRecord* tradedIn) {
  if (!forSale) return 0;
  return Clamp32(SalePriceOf(forSale) - (tradedIn ? Clamp32(TradeInOf(tradedIn)) : 0));
}

int32_t ComputeShipTradeInValue(const ShipRecord* ship) {
  if (!ship) return 0;
  int64_t v = TradeInOf(ship);
  for (const ShipRecord* craft = ship->hangar; craft; craft = craft->next)
    if (craft->role == kRoleCraft) v += TradeInOf(craft);
  return Clamp32(v);
}
