// Station stocking: what a trade station, a police station and a pirate base list, which of it
// comes out the same at every visit (the equipment from the station's seed) and which is drawn
// anew (from the contents seed and gRandState), the player's and the quest's entries, and a
// station that can offer no ship.
#include "galaxy/station_stock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <new>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "flight/ship_fixture.h"
#include "flight/ships/crew.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_list.h"
#include "galaxy/player_state.h"
#include "galaxy/station_economy.h"

namespace {

using Counts = std::map<uint32_t, uint32_t>;   // item id -> count

struct Stock {
  Counts equipment, commodities;
  std::vector<uint32_t> commodityOrder;
  std::vector<uint32_t> persons;
  std::vector<const HullDef*> ships;
};

class StationStockTest : public ShipTest {
 protected:
  // A live station of the role with a fresh market, its economy chosen as instantiation does.
  ShipRecord* Station(uint32_t role, uint32_t seed, uint32_t contentsSeed, HullDef* hull = nullptr) {
    ShipRecord* s = AppendNewShip();
    s->role = role;
    // A trade station proper: the first hull of the role is a cargo store that takes no ship in.
    s->hull = hull ? hull : role == kRoleTradeStation ? FindHullById(1004) : HullForRole(role);
    s->seed = seed;
    s->contentsSeed = contentsSeed;
    s->market = new StationMarket{};
    gGenState = seed;
    if (role == kRoleTradeStation) ChooseStationEconomy(s->market);
    if (role == kRolePirateBase) s->market->demandedTier = RandomBelow(&gGenState, 5) + 1;
    return s;
  }

  static void StockByRole(ShipRecord* s) {
    if (s->role == kRoleTradeStation) StockTradeStation(s);
    if (s->role == kRolePoliceStation) StockPoliceStation(s);
    if (s->role == kRolePirateBase) StockPirateBase(s);
  }

  static Stock Read(const ShipRecord* s) {
    Stock out;
    for (const ItemStack* g = s->market->goods; g; g = g->next) {
      EXPECT_EQ(out.equipment.count(g->item->id) + out.commodities.count(g->item->id), 0u)
          << "item " << g->item->id << " listed twice";
      if (g->item->type == kItemCommodity) {
        out.commodities[g->item->id] = g->count;
        out.commodityOrder.push_back(g->item->id);
      } else {
        out.equipment[g->item->id] = g->count;
      }
    }
    for (const CrewMember* p = s->market->crewForHire; p; p = p->next) {
      EXPECT_EQ(p->state, kCrewOffDuty);
      EXPECT_EQ(p->finePoints, 0);
      EXPECT_EQ(p->flags, 0);
      out.persons.push_back(p->seed);
    }
    for (const ShipRecord* ship = s->market->shipsForSale; ship; ship = ship->next) out.ships.push_back(ship->hull);
    return out;
  }

  // The station stocked at a visit: the same seed, this visit's contents seed and gRandState.
  Stock Visit(uint32_t role, uint32_t seed, uint32_t contentsSeed, uint32_t rand, HullDef* hull = nullptr) {
    ShipRecord* s = Station(role, seed, contentsSeed, hull);
    gRandState = rand;
    StockByRole(s);
    return Read(s);
  }

  // The player's ship, carrying one unit of each item.
  static ShipRecord* PlayerCarrying(std::initializer_list<ItemDef*> items) {
    ShipRecord* p = AppendNewShip();
    p->hull = HullForRole(kRoleTrader);
    p->freeCargo = 100000;
    for (ItemDef* item : items) EXPECT_NE(AddItemUnit(p, item), nullptr);
    gPlayerState.playerShip = p;
    return p;
  }

  // The first small equipment item a trade station stocks with the percentage.
  static ItemDef* Equipment(int32_t tradePercent) {
    for (ItemDef* i = gItemList; i; i = i->next)
      if (i->type > kItemMissionCargo && i->stockWeight[0] == tradePercent && i->size <= 10) return i;
    ADD_FAILURE() << "no equipment stocked at " << tradePercent << "%";
    return gItemList;
  }
};

TEST_F(StationStockTest, ATradeStationsEquipmentIsTheSameAtEveryVisitAndTheRestIsDrawnAnew) {
  const Stock first = Visit(kRoleTradeStation, 90001, 111, 5);
  const Stock again = Visit(kRoleTradeStation, 90001, 222, 6);
  const Stock replay = Visit(kRoleTradeStation, 90001, 111, 5);
  EXPECT_FALSE(first.equipment.empty());
  EXPECT_EQ(first.equipment, again.equipment);
  EXPECT_NE(first.commodities, again.commodities);
  EXPECT_NE(first.persons, again.persons);
  // The same visit comes out the same whole.
  EXPECT_EQ(first.commodities, replay.commodities);
  EXPECT_EQ(first.persons, replay.persons);
  EXPECT_EQ(first.ships, replay.ships);
  // Another station lists other equipment.
  EXPECT_NE(Visit(kRoleTradeStation, 90002, 111, 5).equipment, first.equipment);
  for (const auto& [id, count] : first.equipment) {
    EXPECT_GE(count, 1u);
    EXPECT_LE(count, 6u);
  }
}

TEST_F(StationStockTest, ATradeStationsCommoditiesAreScarceWhenDemandedAndPlentifulWhenMade) {
  uint32_t most[3] = {};   // demanded, made, other
  for (uint32_t visit = 0; visit < 60; ++visit) {
    ShipRecord* s = Station(kRoleTradeStation, 4000 + 1111 * visit, 77 * visit + 3);
    StockTradeStation(s);
    const Stock stock = Read(s);
    // Every commodity once, in chain order, even at count 0.
    std::vector<uint32_t> chain;
    for (const ItemDef* c = gFirstCommodity; c; c = c->nextCommodity) chain.push_back(c->id);
    ASSERT_EQ(stock.commodityOrder, chain);
    for (const ItemDef* c = gFirstCommodity; c; c = c->nextCommodity) {
      const uint32_t n = stock.commodities.at(c->id);
      const uint32_t kind = c->tier == static_cast<int32_t>(s->market->demandedTier) ? 0
                            : c->tier == static_cast<int32_t>(s->market->economyType) ? 1 : 2;
      const uint32_t step = kind == 0 ? 1 : kind == 1 ? 3 : 2;
      EXPECT_EQ(n % step, 0u) << c->id;
      most[kind] = std::max(most[kind], n);
    }
  }
  EXPECT_LE(most[0], 125u);
  EXPECT_LE(most[1], 375u);
  EXPECT_LE(most[2], 250u);
  EXPECT_GT(most[1], 250u);
  EXPECT_GT(most[2], 125u);
}

TEST_F(StationStockTest, ATradeStationDrawsItsCommoditiesAndPersonsInTheirOrder) {
  ShipRecord* s = Station(kRoleTradeStation, 31337, 0xC0FFEEu);
  gRandState = 1;
  StockTradeStation(s);
  const Stock stock = Read(s);
  // The draws replayed on their own: per commodity 0, 2 or 1 steps first, a multiplier, a count;
  // then two steps, the number of persons and their seeds.
  uint32_t g = 0xC0FFEEu;
  for (const ItemDef* c = gFirstCommodity; c; c = c->nextCommodity) {
    uint32_t extra = 1, scale = 2;
    if (c->tier == static_cast<int32_t>(s->market->demandedTier)) extra = 0, scale = 1;
    else if (c->tier == static_cast<int32_t>(s->market->economyType)) extra = 2, scale = 3;
    while (extra--) g = StepGenerator(g);
    const uint32_t m = RandomBelow(&g, 6) * scale;
    EXPECT_EQ(stock.commodities.at(c->id), RandomBelow(&g, 26) * m) << c->id;
  }
  g = StepGenerator(StepGenerator(g));
  const uint32_t n = RandomBelow(&g, 11) * 3;
  ASSERT_EQ(stock.persons.size(), n);
  for (uint32_t seed : stock.persons) EXPECT_EQ(seed, g = StepGenerator(g));
}

TEST_F(StationStockTest, ShipsForSaleFitTheDockAreOutfittedAndDrawnAnew) {
  for (uint32_t role : {kRoleTradeStation, kRolePoliceStation, kRolePirateBase}) {
    SCOPED_TRACE(role);
    const uint32_t column = role - kRoleTradeStation;
    size_t most = 0;
    std::vector<std::vector<const HullDef*>> seen;
    for (uint32_t visit = 0; visit < 12; ++visit) {
      ShipRecord* s = Station(role, 5151, 1000 + visit);
      gRandState = 17 * visit + 1;
      StockByRole(s);
      std::vector<const HullDef*> hulls;
      for (const ShipRecord* ship = s->market->shipsForSale; ship; ship = ship->next) {
        EXPECT_EQ(ship->self, ship);
        EXPECT_EQ(ship->flightMode, kFlightFlying);
        EXPECT_EQ(ship->role, 0u);
        EXPECT_LE(ship->hull->size, s->hull->maxDockSize);
        EXPECT_GT(ship->hull->saleWeight[column], 0);
        EXPECT_EQ(ship->freeBerths, ship->hull->berths);
        EXPECT_NE(ship->items, nullptr);   // outfitted
        hulls.push_back(ship->hull);
      }
      EXPECT_LE(hulls.size(), 16u);
      most = std::max(most, hulls.size());
      seen.push_back(hulls);
    }
    EXPECT_GT(most, 0u);
    EXPECT_NE(seen[0], seen[1]);
  }
}

TEST_F(StationStockTest, APoliceStationListsNoCommoditiesNorPersonsButThePlayersEquipment) {
  ItemDef* notStocked = Equipment(0);
  PlayerCarrying({notStocked, FindItemById(4000)});
  for (uint32_t visit = 0; visit < 5; ++visit) {
    const Stock stock = Visit(kRolePoliceStation, 8080, 10 + visit, visit);
    EXPECT_TRUE(stock.commodities.empty());
    EXPECT_TRUE(stock.persons.empty());
    ASSERT_EQ(stock.equipment.count(notStocked->id), 1u);
    EXPECT_EQ(stock.equipment.at(notStocked->id), 0u);
  }
  EXPECT_EQ(Visit(kRolePoliceStation, 8080, 1, 1).equipment, Visit(kRolePoliceStation, 8080, 2, 2).equipment);
}

TEST_F(StationStockTest, APirateBasesCommoditiesFollowItsSeedButItsPersonsDoNot) {
  const Stock first = Visit(kRolePirateBase, 6606, 1, 1);
  const Stock again = Visit(kRolePirateBase, 6606, 2, 2);
  EXPECT_EQ(first.equipment, again.equipment);
  EXPECT_EQ(first.commodities, again.commodities);
  EXPECT_NE(first.persons, again.persons);
  uint32_t listed = 0;
  for (uint32_t seed = 1; seed < 40; ++seed) {
    const Stock stock = Visit(kRolePirateBase, seed * 7919, seed, seed);
    for (const auto& [id, count] : stock.commodities) EXPECT_LE(count, 50u);
    listed += static_cast<uint32_t>(stock.commodities.size());
  }
  // About one commodity in five is listed.
  EXPECT_GT(listed, 39u * gCommodityCount / 10);
  EXPECT_LT(listed, 39u * gCommodityCount * 3 / 10);
}

TEST_F(StationStockTest, AnItemCarriedAndStockedIsListedOnceWithTheStockedCount) {
  const Stock alone = Visit(kRoleTradeStation, 1234, 5, 5);
  ASSERT_FALSE(alone.equipment.empty());
  ItemDef* always = FindItemById(alone.equipment.rbegin()->first);
  const uint32_t stocked = alone.equipment.rbegin()->second;
  ItemDef* never = Equipment(0);
  PlayerCarrying({always, never, FindItemById(4000)});
  const Stock stock = Visit(kRoleTradeStation, 1234, 5, 5);
  EXPECT_EQ(stock.equipment.at(always->id), stocked);   // Read fails on an item listed twice
  EXPECT_EQ(stock.equipment.at(never->id), 0u);
  EXPECT_EQ(ShipTest::Ships().size(), 3u);   // the player and the two stations
}

TEST_F(StationStockTest, AQuestStationListsTheQuestItemOncePerEntry) {
  ASSERT_NE(gQuestItem, nullptr);
  struct Case {
    uint32_t stationSeed;
    uint32_t entries[4];
    uint32_t units;   // 0: not listed
  };
  const Case cases[] = {
      {777, {0, 0, 0, 0}, 0},
      {777, {5, 777, 9, 0}, 1},
      {777, {777, 3, 777, 0}, 2},
      {777, {777, 777, 777, 777}, 4},
      {0, {0, 0, 0, 0}, 0},   // an empty entry names no station
  };
  for (const Case& c : cases) {
    std::copy(std::begin(c.entries), std::end(c.entries), gQuestStations);
    for (uint32_t role : {kRoleTradeStation, kRolePoliceStation, kRolePirateBase}) {
      const Stock stock = Visit(role, c.stationSeed, 1, 1);
      const auto at = stock.equipment.find(gQuestItem->id);
      EXPECT_EQ(at == stock.equipment.end() ? 0u : at->second, c.units) << "role " << role << " seed " << c.stationSeed;
    }
  }
  ClearQuestStations();
}

TEST_F(StationStockTest, AStationThatCanOfferNoShipStocksEverythingElse) {
  HullDef smallDock = *HullForRole(kRoleTradeStation);
  smallDock.maxDockSize = 0;   // no hull is that small
  const Stock normal = Visit(kRoleTradeStation, 2468, 9, 9);
  const uint32_t randBefore = 9;
  ShipRecord* s = Station(kRoleTradeStation, 2468, 9, &smallDock);
  gRandState = randBefore;
  StockTradeStation(s);
  const Stock noShips = Read(s);
  EXPECT_TRUE(noShips.ships.empty());
  EXPECT_EQ(gRandState, randBefore);   // no hull to draw, no draw
  EXPECT_EQ(noShips.equipment, normal.equipment);
  EXPECT_EQ(noShips.commodities, normal.commodities);
  EXPECT_EQ(noShips.persons, normal.persons);

  // A catalogue whose sale weights are all 0 lists no ship anywhere, and no sale weight is read
  // as a negative one.
  for (HullDef* h = gHullList; h; h = h->next)
    for (int32_t& w : h->saleWeight) w = w > 0 ? 0 : -5;
  for (uint32_t role : {kRoleTradeStation, kRolePoliceStation, kRolePirateBase}) {
    const Stock stock = Visit(role, 2468, 9, 9);
    EXPECT_TRUE(stock.ships.empty()) << role;
    EXPECT_FALSE(stock.equipment.empty()) << role;
  }
}

TEST_F(StationStockTest, NothingHappensWithoutAMarket) {
  ShipRecord* s = AppendNewShip();
  s->role = kRoleTradeStation;
  s->hull = HullForRole(kRoleTradeStation);
  const uint32_t gen = gGenState, rand = gRandState;
  StockTradeStation(s);
  StockPoliceStation(s);
  StockPirateBase(s);
  StockTradeStation(nullptr);
  EXPECT_EQ(s->market, nullptr);
  EXPECT_EQ(gGenState, gen);
  EXPECT_EQ(gRandState, rand);
}

}  // namespace
