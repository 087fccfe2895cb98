// Trading the ship in for one the station sells, and buying and selling the craft its hangar
// carries. The callbacks are declared with the other ship-screen buttons.
#include <cstdint>
#include <cstring>
#include <new>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/ships/crew.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_outfit.h"
#include "galaxy/accounts.h"
#include "galaxy/person_names.h"
#include "galaxy/traffic_record.h"
#include "screens/station/panels/info_panels.h"
#include "screens/station/services/parked_radar.h"
#include "screens/station/services/service_kit.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_windows.h"

namespace {

constexpr const char* kBuyShipSection = "[BUY SHIP]";
constexpr uint32_t kLineCannotAffordShip = 1;
constexpr uint32_t kLineTooFewBerths = 2;   // and the next
constexpr uint32_t kLineSellCargo = 4;      // and the next
constexpr uint32_t kLineSellArtefact = 6;   // and the next
constexpr uint32_t kLinePoliceShip = 8;
constexpr uint32_t kLineHangarTooSmall = 9;   // and the next
constexpr const char* kBuyFighterSection = "[BUY FIGHTER]";
constexpr uint32_t kLineNoDockingPort = 1;
constexpr uint32_t kLineHangarFull = 2;   // and the next
constexpr uint32_t kLineCannotAffordCraft = 4;

// Every ship service needs the shown ship's hull and the station's market.
constexpr DockedNeeds kShipyard{.hull = true, .market = true};

bool IsCargo(const ItemDef* item) { return item->type == kItemCommodity || item->type == kItemMissionCargo; }

bool CarriesCargo(const ShipRecord* ship) {
  for (const ItemStack* s = ship->items; s; s = s->next)
    if (s->item && IsCargo(s->item)) return true;
  return false;
}

bool CarriesItem(const ShipRecord* ship, const ItemDef* item) {
  if (!item) return false;
  for (const ItemStack* s = ship->items; s; s = s->next)
    if (s->item == item) return true;
  return false;
}

// The craft the old ship carries go over to the new one: it must have the room for each.
bool HangarTakesCraftOf(const HullDef* hull, const ShipRecord* ship) {
  int64_t carried = 0;
  for (const ShipRecord* craft = ship->hangar; craft; craft = craft->next) {
    ++carried;
    if (!craft->hull || craft->hull->size > hull->maxDockSize) return false;
  }
  return carried <= hull->hangarCapacity;
}

// Unlinks a record from a list through next; false when it is not in it.
bool Unlink(ShipRecord** head, const ShipRecord* ship) {
  for (ShipRecord** link = head; *link; link = &(*link)->next)
    if (*link == ship) {
      *link = ship->next;
      return true;
    }
  return false;
}

void AppendShip(ShipRecord** head, ShipRecord* ship) {
  ShipRecord** link = head;
  while (*link) link = &(*link)->next;
  ship->next = nullptr;
  *link = ship;
}

bool Lists(const StationMarket* market, const ItemDef* item) {
  for (const ItemStack* s = market->goods; s; s = s->next)
    if (s->item && s->item->id == item->id) return true;
  return false;
}

// A station sells what the sector's ships can sell back: equipment out of stock that the new
// ship does not carry goes off its list, and what the new ship carries comes on it, unstocked.
void ListShipEquipment(StationMarket* market, const ShipRecord* ship) {
  for (ItemStack** link = &market->goods; *link;) {
    ItemStack* s = *link;
    if (s->item && !IsCargo(s->item) && s->count == 0) {
      *link = s->next;
      delete s;
    } else {
      link = &s->next;
    }
  }
  for (const ItemStack* s = ship->items; s; s = s->next) {
    if (!s->item || IsCargo(s->item) || Lists(market, s->item)) continue;
    ItemStack* listed = new (std::nothrow) ItemStack{0, 0, s->item->price, s->item, market->goods};
    if (listed) market->goods = listed;
  }
}

void ListEquipmentInSector(ShipRecord* docked, const ShipRecord* ship) {
  bool dockedSeen = false;
  for (ShipRecord* s = gShipList; s; s = s->next) {
    if (!s->market) continue;
    dockedSeen |= s == docked;
    ListShipEquipment(s->market, ship);
  }
  if (!dockedSeen) ListShipEquipment(docked->market, ship);
}

// The callsign rule of the traffic: three letters, two digits and a name, from the seed.
void NameShipFromSeed(ShipRecord* ship) {
  std::memset(ship->name, 0, sizeof ship->name);
  TrafficRecord seeded{};
  seeded.seed = ship->seed;
  MakeTrafficCallsign(&seeded, ship->name);
  ship->name[kShipNameBytes - 1] = 0;
}

// Everyone off the old hull's posts; the new hull's posts are then taken in list order by
// those who stay on duty, as many as it has.
void StandDownCrew(ShipRecord* ship) {
  for (CrewMember* c = ship->crew; c; c = c->next) UnassignCrew(ship, c);
  ship->captain = nullptr;
  for (uint32_t i = 0; i < kShipTurretSlots; ++i) {
    ship->gunners[i] = nullptr;
    ship->turretFireInput[i] = 0;
  }
}
void PostCrewToNewHull(ShipRecord* ship, int32_t posts) {
  int32_t onDuty = 0;
  for (CrewMember* c = ship->crew; c; c = c->next) {
    if (c->state != kCrewOnDuty) continue;
    if (++onDuty > posts) c->state = kCrewOffDuty;
  }
  for (CrewMember* c = ship->crew; c; c = c->next)
    if (c->state == kCrewOnDuty) AssignCrewToPost(ship, c);
}

bool IsPoliceHull(const HullDef* hull) { return hull->spawnWeight[kRolePolice - kRoleTradeStation] != 0; }

}  // namespace

void BuyShip(UiSystem* ui) {
  if (!ui || !DockedFor(ui, kShipyard)) return;
  ShipRecord* player = ui->shownShip;
  ShipRecord* bought = ChosenShip(ui, kUiListShipsForSale);
  if (!bought || !bought->hull) return;
  HullDef* hull = bought->hull;
  const int32_t price = PriceAfterTradeIn(bought, player);
  if (player->credits < price) return Refuse(ui, kBuyShipSection, kLineCannotAffordShip);
  if (player->hull->berths - player->freeBerths > hull->berths)
    return Refuse(ui, kBuyShipSection, kLineTooFewBerths, kLineTooFewBerths + 1);
  if (CarriesCargo(player)) return Refuse(ui, kBuyShipSection, kLineSellCargo, kLineSellCargo + 1);
  if (CarriesItem(player, gQuestItem)) return Refuse(ui, kBuyShipSection, kLineSellArtefact, kLineSellArtefact + 1);
  if (!HangarTakesCraftOf(hull, player))
    return Refuse(ui, kBuyShipSection, kLineHangarTooSmall, kLineHangarTooSmall + 1);

  player->role = kRoleTrader;
  player->credits = AddCredits(player->credits, -int64_t{price});
  if (player->captain) player->captain->finePoints = 0;
  // The people aboard stay aboard: only the number of free berths changes.
  player->freeBerths += hull->berths - player->hull->berths;
  StandDownCrew(player);
  // The old equipment is part of the trade-in.
  ClearItemStacks(player);
  player->hull = hull;
  player->freeCargo = hull->size - hull->hullTonnage;
  player->seed = bought->seed;
  ResetShipDamagePools(player);
  // The new ship's equipment arrives as new.
  for (const ItemStack* s = bought->items; s; s = s->next)
    for (uint32_t n = 0; n < s->count; ++n) AddItemUnit(player, s->item);
  player->energy = player->energyMax;
  PostCrewToNewHull(player, hull->crewPosts);
  NameShipFromSeed(player);
  Unlink(&ui->dockedStation->market->shipsForSale, bought);
  FreeShipRecord(bought);
  ListEquipmentInSector(ui->dockedStation, player);
  RefreshParkedRadar();

  CloseCurrentWindow(ui);
  ReplaceCurrentWindow(ui, kShipPage);
  if (IsPoliceHull(hull)) {
    player->role = kRolePolice;
    ShowMessage(ui, kBuyShipSection, kLinePoliceShip, 0, 0);
  }
}

void BuyHangarCraft(UiSystem* ui) {
  if (!ui || !DockedFor(ui, kShipyard)) return;
  ShipRecord* player = ui->shownShip;
  if (player->hull->portCount == 0) return Refuse(ui, kBuyFighterSection, kLineNoDockingPort);
  ShipRecord* bought = ChosenShip(ui, kUiListCraftForSale);
  if (!bought || !bought->hull) return;
  if (static_cast<int64_t>(CountShips(player->hangar)) >= player->hull->hangarCapacity)
    return Refuse(ui, kBuyFighterSection, kLineHangarFull, kLineHangarFull + 1);
  const int32_t price = ComputeShipPrice(bought, nullptr);
  if (price > player->credits) return Refuse(ui, kBuyFighterSection, kLineCannotAffordCraft);
  // The craft comes without crew: the player posts people to it from the screens.
  if (!CreateHangarCraft(player, bought->hull, 0, 0)) return;
  player->credits = AddCredits(player->credits, -int64_t{price});
  Unlink(&ui->dockedStation->market->shipsForSale, bought);
  FreeShipRecord(bought);
  CloseServiceOverlay(ui);
}

void SellHangarCraft(UiSystem* ui) {
  // Craft are sold only to a station.
  if (!ui || !DockedFor(ui, kShipyard)) return;
  ShipRecord* player = ui->shownShip;
  ShipRecord* craft = ChosenShip(ui, kUiListHangar);
  if (!craft || !Unlink(&player->hangar, craft)) return;
  // Its crew leave the game with it.
  ClearCrew(craft);
  player->credits = AddCredits(player->credits, ComputeShipTradeInValue(craft));
  if (ui->selectedCraft == craft) ui->selectedCraft = nullptr;
  // On sale it belongs to nobody.
  craft->owner = nullptr;
  AppendShip(&ui->dockedStation->market->shipsForSale, craft);
  CloseServiceOverlay(ui);
}
