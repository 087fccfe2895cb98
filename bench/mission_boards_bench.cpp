// A station's board of mission offers, made anew each time the player docks: up to thirty
// offers drawn over the whole traffic table, for a trade station, a police station and a pirate
// base of the standard galaxy. Measured per board, the old offers cleared first as the docking
// service does.
#include <benchmark/benchmark.h>

#include "engine/random.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_record.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/missions.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"
#include "support/bench_world.h"

namespace {

// The live form of the first station of the role: enough of it for its board.
ShipRecord* StationOfRole(uint32_t role) {
  static bool ready = false;
  if (!ready) {
    if (!LoadBenchWorld()) return nullptr;
    ClearPlayerState(&gPlayerState);
    gPlayerState.gameMode = 1;
    gPlayerState.gameId = 1234;
    GenerateGalaxy();
    ready = true;
  }
  for (TrafficRecord& rec : gTraffic) {
    if (rec.kind != role) continue;
    ShipRecord* s = AppendNewShip();
    s->role = role;
    s->hull = rec.hull;
    s->sectorX = rec.sectorX;
    s->sectorY = rec.sectorY;
    s->traffic = &rec;
    s->market = new StationMarket{};
    return s;
  }
  return nullptr;
}

void Board(benchmark::State& state, uint32_t role, void (*fill)(ShipRecord*)) {
  ShipRecord* station = StationOfRole(role);
  if (!station) {
    state.SkipWithError("no world");
    return;
  }
  gRandState = 12345;
  uint64_t offers = 0;
  for (auto _ : state) {
    ClearMissionOffers(station->market);
    fill(station);
    for (const MissionRecord* m = station->market->missionOffers; m; m = m->next) ++offers;
  }
  state.counters["offers"] = benchmark::Counter(static_cast<double>(offers), benchmark::Counter::kAvgIterations);
  DestroyShip(station);
}

void BM_TradeStationBoard(benchmark::State& s) { Board(s, kRoleTradeStation, GenerateTradeStationMissions); }
void BM_PoliceStationBoard(benchmark::State& s) { Board(s, kRolePoliceStation, GeneratePoliceStationMissions); }
void BM_PirateBaseBoard(benchmark::State& s) { Board(s, kRolePirateBase, GeneratePirateBaseMissions); }

BENCHMARK(BM_TradeStationBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoliceStationBoard)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PirateBaseBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
