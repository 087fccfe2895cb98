#include "galaxy/docking_service.h"

#include <algorithm>
#include <cstdint>

#include "engine/random.h"
#include "engine/sound.h"
#include "flight/ships/crew.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "galaxy/accounts.h"
#include "galaxy/missions.h"
#include "galaxy/player_state.h"
#include "galaxy/station_economy.h"

namespace {

int32_t gArmourRepairPaid;

// Without an armour item the plates are patched up at a credit a point, as far as the money
// goes and no further into debt. Returns the credits it took.
int32_t PatchArmour(ShipRecord* ship) {
  if (ship->armourSlot) return 0;
  int64_t restored = 0;
  for (uint32_t q = 0; q < 4; ++q) {
    if (ship->armour[q] >= ship->armourMax[q]) continue;
    restored += int64_t{ship->armourMax[q]} - ship->armour[q];
    ship->armour[q] = ship->armourMax[q];
  }
  if (restored <= 0) return 0;
  const int32_t before = ship->credits;
  ship->credits = std::max(AddCredits(ship->credits, -restored), 0);
  return before > ship->credits ? before - ship->credits : 0;
}

// Every commodity goes to the station's goods whole and leaves the hold unit by unit. A stack
// the market could not take (memory ran out) stays aboard.
void SellCargo(ShipRecord* ship, StationMarket* market) {
  if (!market) return;
  for (ItemStack* s = ship->items; s;) {
    ItemStack* next = s->next;
    if (s->item && s->item->type == kItemCommodity && AddGoodsToMarket(market, s->item, s->count))
      for (uint32_t n = s->count; n > 0; --n) RemoveItemUnit(ship, s);
    s = next;
  }
}

// Passengers and prisoners go ashore; the crew are tended, but not aboard a carried craft.
void LandPeople(ShipRecord* ship) {
  for (CrewMember* p = ship->crew; p;) {
    CrewMember* next = p->next;
    if (p->state == kCrewPassenger || p->state == kCrewPrisoner) RemoveCrewMember(ship, p);
    else if (ship->role != kRoleCraft) p->flags = static_cast<uint8_t>(p->flags & ~kCrewWounded);
    p = next;
  }
}

void RepairEverything(ShipRecord* ship) {
  for (ItemStack* s = ship->items; s; s = s->next) {
    if (!(s->flags & kStackDamaged)) continue;
    s->flags = static_cast<uint16_t>(s->flags & ~kStackDamaged);
    if (!s->item) continue;
    switch (s->item->type) {
      case kItemArmour:
        for (uint32_t q = 0; q < 4; ++q) ship->armour[q] = ship->armourMax[q];
        break;
      case kItemGenerator:
        StopSoundSlot(&ship->sparkSound);
        break;
      case kItemRadar:
        ship->scanRangeSq = s->item->radarRangeSq;
        break;
      default:
        break;
    }
  }
}

void DrawNewContentsSeed(ShipRecord* ship) {
  gRandState = StepGenerator(gRandState);
  ship->contentsSeed = gRandState;
}

}  // namespace

void RefreshStationOffers(ShipRecord* station) {
  if (!station || !station->market) return;
  StationMarket* market = station->market;
  ClearMissionOffers(market);
  switch (station->role) {
    case kRoleTradeStation: GenerateTradeStationMissions(station); break;
    case kRolePoliceStation: GeneratePoliceStationMissions(station); break;
    case kRolePirateBase: GeneratePirateBaseMissions(station); break;
    default: break;
  }
  PriceMarketGoods(market);
}

void ServiceDockedShip(ShipRecord* ship) {
  if (!ship) return;
  ShipRecord* station = ship->owner;
  const int32_t armourPaid = PatchArmour(ship);
  if (IsPlayer(ship)) {
    gArmourRepairPaid = armourPaid;
    RefreshStationOffers(station);
    RequestShipScreens(ship, station);
    return;
  }
  SellCargo(ship, station ? station->market : nullptr);
  LandPeople(ship);
  RepairEverything(ship);
  if (ship->role == kRoleTrader) {
    DrawNewContentsSeed(ship);
    LoadRandomCommodities(ship);
  } else if (ship->role == kRolePassengerTransport) {
    DrawNewContentsSeed(ship);
    BoardRandomPeople(ship, false);
  }
}

int32_t TakeArmourRepairPaid() {
  const int32_t paid = gArmourRepairPaid;
  gArmourRepairPaid = 0;
  return paid;
}
