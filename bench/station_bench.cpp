// A trade station's economy at a visit: its stocking when it becomes a live ship in the player's
// sector, and the docking service of the player there, which makes its board of missions anew
// and prices its goods before the ship screens open.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_outfit.h"
#include "galaxy/docking_service.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/missions.h"
#include "galaxy/player_state.h"
#include "galaxy/station_economy.h"
#include "galaxy/station_stock.h"
#include "galaxy/traffic.h"
#include "support/bench_world.h"

namespace {

constexpr uint32_t kStationHull = 1004;    // a trade station proper
constexpr uint32_t kPlayerHull = 3047;     // a fighter with a full outfit

ShipRecord* gStation;
ShipRecord* gPlayer;

// A trade station of the standard galaxy with its economy chosen and the player's outfitted
// ship docked in it: its board draws on the whole traffic table, as at a real docking.
bool SetUpStation() {
  if (gStation) return true;
  if (!LoadBenchFlightWorld(false)) return false;
  ClearPlayerState(&gPlayerState);
  gPlayerState.gameMode = 1;
  gPlayerState.gameId = 1234;
  GenerateGalaxy();
  TrafficRecord* home = nullptr;
  for (TrafficRecord& rec : gTraffic)
    if (rec.kind == kRoleTradeStation && rec.hull && rec.hull->id == kStationHull) {
      home = &rec;
      break;
    }
  if (!home) return false;
  gRandState = 20260;
  gStation = AppendNewShip();
  gStation->role = kRoleTradeStation;
  gStation->hull = home->hull;
  gStation->seed = home->seed;
  gStation->sectorX = home->sectorX;
  gStation->sectorY = home->sectorY;
  gStation->traffic = home;
  gStation->market = new (std::nothrow) StationMarket{};
  gPlayer = AppendNewShip();
  gPlayer->hull = FindHullById(kPlayerHull);
  gPlayer->seed = 4711;
  gPlayer->role = kRoleTrader;
  if (!gStation->hull || !gStation->market || !gPlayer->hull) return false;
  OutfitShipForRole(gPlayer);
  gPlayer->role = 0;
  gPlayerState.playerShip = gPlayer;
  gGenState = gStation->seed;
  ChooseStationEconomy(gStation->market);
  gStation->contentsSeed = gRandState = StepGenerator(gRandState);
  StockTradeStation(gStation);
  MoveShipToHangar(gPlayer, gStation);
  gPlayer->owner = gStation;
  return true;
}

void EmptyMarket(StationMarket* market) {
  while (ShipRecord* ship = market->shipsForSale) {
    market->shipsForSale = ship->next;
    FreeShipRecord(ship);
  }
  ClearMarketGoods(market);
  ClearMarketCrew(market);
}

void StockingATradeStation(benchmark::State& state) {
  if (!SetUpStation()) {
    state.SkipWithError("the English texts were not found (build the game folder first)");
    return;
  }
  uint64_t ships = 0, visits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    EmptyMarket(gStation->market);
    state.ResumeTiming();
    // As the station's instantiation does: a fresh contents seed at every visit.
    gRandState = StepGenerator(gRandState);
    gStation->contentsSeed = gRandState;
    StockTradeStation(gStation);
    ships += CountShips(gStation->market->shipsForSale);
    ++visits;
  }
  state.counters["ships_for_sale"] = static_cast<double>(ships) / static_cast<double>(visits ? visits : 1);
  state.counters["goal_ms"] = 0.5;
  state.SetLabel("equipment, commodities, persons and ships for sale");
}
BENCHMARK(StockingATradeStation)->Unit(benchmark::kMicrosecond);

void ServicingThePlayerAtATradeStation(benchmark::State& state) {
  if (!SetUpStation()) {
    state.SkipWithError("the English texts were not found (build the game folder first)");
    return;
  }
  for (auto _ : state) {
    gPlayer->armour[0] = gPlayer->armourMax[0] - 10;   // a scratch to patch
    ServiceDockedShip(gPlayer);
    benchmark::DoNotOptimize(gStation->market->goods);
  }
  gShipScreenRequest = 0;
  uint32_t offers = 0;
  for (const MissionRecord* m = gStation->market->missionOffers; m; m = m->next) ++offers;
  state.counters["offers_last_board"] = offers;
  state.counters["goal_ms"] = 1.0;
  state.SetLabel("armour patched, the board made anew and the goods priced");
}
BENCHMARK(ServicingThePlayerAtATradeStation)->Unit(benchmark::kMicrosecond);

}  // namespace
