/*
 * Fills the markets of trade stations, police stations and pirate bases. Equipment is drawn first,
 * from the station's seed; gGenState is then reloaded with contentsSeed for the later stock, while
 * hulls for sale are picked on gRandState. Each draw moves its generator on, so adding, dropping
 * or reordering one changes what follows it. Stock is added to whatever the market already holds,
 * and no prices are set here.
 */
#include "galaxy/station_stock.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_outfit.h"
#include "galaxy/player_state.h"
#include "galaxy/station_economy.h"

uint32_t gQuestStations[4];

void ClearQuestStations() {
  for (uint32_t& s : gQuestStations) s = 0;
}

namespace {

constexpr uint32_t kTradeColumn = 0, kPoliceColumn = 1, kPirateColumn = 2;

bool IsGoods(const ItemDef* item) { return item->type == kItemCommodity || item->type == kItemMissionCargo; }

// The player's equipment at count 0, so it can be sold here; the quest item where this is a
// quest station; the equipment drawn from the station's seed.
void StockEquipment(ShipRecord* station, uint32_t column) {
  StationMarket* market = station->market;
  if (const ShipRecord* player = gPlayerState.playerShip)
    for (const ItemStack* s = player->items; s; s = s->next)
      if (s->item && !IsGoods(s->item)) AddGoodsToMarket(market, s->item, 0);
  // An empty entry (0) names no station, not a station whose seed happens to be 0.
  for (uint32_t quest : gQuestStations)
    if (quest != 0 && quest == station->seed && gQuestItem) AddGoodsToMarket(market, gQuestItem, 1);
  // Loaded after the player's and quest stacks, which draw nothing, so they cannot alter the
  // seeded equipment.
  gGenState = station->seed;
  for (ItemDef* item = gItemList; item; item = item->next) {
    if (IsGoods(item)) continue;
    // The weight is a percentage: 30 admits draws 0 to 29, 0 or less admits none. The quantity, 1
    // to 6, is drawn only for admitted items, so changing one weight shifts the draws of later
    // items.
    if (static_cast<int64_t>(RandomBelow(&gGenState, 100)) < item->stockWeight[column])
      AddGoodsToMarket(market, item, static_cast<uint16_t>(RandomBelow(&gGenState, 6) + 1));
  }
}

void StockPersons(StationMarket* market) {
  gGenState = StepGenerator(StepGenerator(gGenState));
  // Gives 0 to 30 persons, in threes.
  const uint32_t n = RandomBelow(&gGenState, 11) * 3;
  CrewMember** tail = &market->crewForHire;
  while (*tail) tail = &(*tail)->next;
  for (uint32_t i = 0; i < n; ++i) {
    gGenState = StepGenerator(gGenState);
    auto* person = new (std::nothrow) CrewMember{gGenState, 0, kCrewOffDuty, 0, nullptr};
    // Out of memory, the persons already linked stay for hire.
    if (!person) return;
    *tail = person;
    tail = &person->next;
  }
}

// A hull for sale, weighted by the column among those the station takes in; drawn on gRandState.
HullDef* PickSaleHull(const ShipRecord* station, uint32_t column) {
  const int32_t maxSize = station->hull ? station->hull->maxDockSize : 0;
  int64_t sum = 0;
  for (HullDef* h = gHullList; h; h = h->next)
    if (h->size <= maxSize && h->saleWeight[column] > 0) sum += h->saleWeight[column];
  if (sum <= 0) return nullptr;
  // With weights 5 and 10, k runs from 1 to 15: up to 5 picks the first hull, and 7 leaves 2 after
  // it and so picks the second. The walk must skip the same hulls as the sum did, or the odds
  // would shift.
  int64_t k = int64_t{RandomBelow(&gRandState, static_cast<uint32_t>(std::min<int64_t>(sum, UINT32_MAX)))} + 1;
  for (HullDef* h = gHullList; h; h = h->next) {
    if (h->size > maxSize || h->saleWeight[column] <= 0) continue;
    k -= h->saleWeight[column];
    if (k <= 0) return h;
  }
  return nullptr;
}

void StockShips(ShipRecord* station, uint32_t column) {
  StationMarket* market = station->market;
  // Between 0 and 16 offers. The number comes from gGenState but the hulls from gRandState, so the
  // same contentsSeed can bring different hulls.
  const uint32_t n = RandomBelow(&gGenState, 17);
  ShipRecord** tail = &market->shipsForSale;
  while (*tail) tail = &(*tail)->next;
  for (uint32_t i = 0; i < n; ++i) {
    HullDef* hull = PickSaleHull(station, column);
    // When no hull fits, this offer is dropped without stepping gGenState.
    if (!hull) continue;
    // Zeroed memory: fields not set below, the role among them, start at 0.
    auto* ship = static_cast<ShipRecord*>(std::calloc(1, sizeof(ShipRecord)));
    if (!ship) return;
    ship->self = ship;
    gGenState = StepGenerator(gGenState);
    ship->seed = gGenState;
    ship->flightMode = kFlightFlying;
    ship->hull = hull;
    *tail = ship;
    tail = &ship->next;
    OutfitShipForRole(ship);
    ship->freeBerths = hull->berths;
  }
}

}  // namespace

void StockTradeStation(ShipRecord* station) {
  if (!station || !station->market) return;
  StationMarket* market = station->market;
  StockEquipment(station, kTradeColumn);
  gGenState = station->contentsSeed;
  // The market's tiers must be chosen before this loop compares them.
  for (ItemDef* c = gFirstCommodity; c; c = c->nextCommodity) {
    // A demanded commodity is scarce, a produced one plentiful.
    uint32_t extra = 1, scale = 2;
    if (c->tier == static_cast<int32_t>(market->demandedTier)) {
      extra = 0;
      scale = 1;
    } else if (c->tier == static_cast<int32_t>(market->economyType)) {
      extra = 2;
      scale = 3;
    }
    // The discarded steps are part of the sequence: a commodity's tier also decides where the
    // draws of the next one start.
    for (uint32_t i = 0; i < extra; ++i) gGenState = StepGenerator(gGenState);
    const uint32_t m = RandomBelow(&gGenState, 6) * scale;
    // A produced commodity with draws 4 and 20 gets 20 x (4 x 3) = 240 units. The most is 125
    // demanded, 250 ordinary and 375 produced; a draw of 0 still lists the commodity, with nothing
    // added.
    AddGoodsToMarket(market, c, static_cast<uint16_t>(RandomBelow(&gGenState, 26) * m));
  }
  StockPersons(market);
  StockShips(station, kTradeColumn);
}

void StockPoliceStation(ShipRecord* station) {
  if (!station || !station->market) return;
  StockEquipment(station, kPoliceColumn);
  // Reloading here keeps the number of equipment draws from affecting the ships.
  gGenState = station->contentsSeed;
  StockShips(station, kPoliceColumn);
}

void StockPirateBase(ShipRecord* station) {
  if (!station || !station->market) return;
  StationMarket* market = station->market;
  StockEquipment(station, kPirateColumn);
  // These draws run on from the equipment's, before contentsSeed is loaded, so a pirate base's
  // commodities follow the station's seed. About one in five is stocked, with 0 to 50 units.
  for (ItemDef* c = gFirstCommodity; c; c = c->nextCommodity)
    if (RandomBelow(&gGenState, 100) < 20)
      AddGoodsToMarket(market, c, static_cast<uint16_t>(RandomBelow(&gGenState, 51)));
  gGenState = station->contentsSeed;
  StockPersons(market);
  StockShips(station, kPirateColumn);
}
