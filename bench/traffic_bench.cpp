// The galaxy's off-screen traffic: one flight update lets two of the 6000 records act, so 3000
// updates make a full cycle. Measured per update and per cycle over a galaxy of 675 stations and
// 5325 ships, with the player in the middle sector (so now and then a record arrives live there
// and is sent on again between measurements).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic.h"
#include "platform/clock.h"
#include "support/bench_world.h"

namespace {

constexpr uint32_t kStations = 675;

bool SetUpWorld() {
  static bool ready = false;
  if (ready) return true;
  if (!LoadBenchWorld()) return false;
  for (ModelRecord& m : gEngine.models) m.vertexCount = 4;

  // A jittered grid with fields here and there, the player in the middle.
  SeedRanmar(3003, 35334);
  for (int32_t y = 0; y < kSectorColumns; ++y)
    for (int32_t x = 0; x < kSectorColumns; ++x) {
      SectorRecord& s = gSectors[x + kSectorColumns * y];
      s.flags = RanmarBelow(100) < 20 ? uint32_t{kSectorAsteroids} : 0u;
      s.jitterX = 0.125f + NextRanmar() * 0.75f;
      s.jitterY = 0.125f + NextRanmar() * 0.75f;
      s.mapX = (static_cast<float>(x) + s.jitterX) * 8.0f;
      s.mapY = (static_cast<float>(y) + s.jitterY) * 8.0f;
    }
  gCurrentSectorX = gCurrentSectorY = 14;
  gNextGroupId = 14;
  gTrafficSeedCounter = 3003;
  gRandState = 35334;
  ClearMostWantedList();
  const uint32_t stationKinds[] = {kRoleTradeStation, kRoleTradeStation, kRolePoliceStation, kRolePirateBase};
  const uint32_t shipKinds[] = {kRolePolice, kRoleTrader, kRoleTrader, kRolePassengerTransport,
                                kRolePirate, kRoleMiner, kRoleBountyHunter, kRoleTrader};
  for (uint32_t i = 1; i < kTrafficCount; ++i)
    GenerateTrafficRecord(&gTraffic[i], static_cast<int32_t>(i < kStations ? stationKinds[i % 4] : shipKinds[i % 8]));
  std::iota(gTrafficOrder, gTrafficOrder + kTrafficCount, 0u);
  uint32_t s = 99;
  for (uint32_t i = kTrafficCount - 1; i > 0; --i) std::swap(gTrafficOrder[i], gTrafficOrder[RandomBelow(&s, i + 1)]);
  gTrafficCursorIndex = 0;
  gTrafficCursor = &gTraffic[gTrafficOrder[0]];
  ready = true;
  return true;
}

// Ships that arrived in the player's sector go back into the galaxy one sector over.
void SendArrivalsOn() {
  while (gShipList) {
    TrafficRecord* rec = gShipList->traffic;
    StoreShipToTrafficRecord(gShipList, rec, false);
    if (rec) rec->sectorX = 13;
  }
  ClearSpriteLists();
}

void TrafficUpdate(benchmark::State& state) {
  if (!SetUpWorld()) {
    state.SkipWithError("the English texts were not found (build the game folder first)");
    return;
  }
  uint64_t updates = 0;
  for (auto _ : state) {
    UpdateTrafficRecord();
    UpdateTrafficRecord();
    if (++updates % 3000 == 0 && gShipList) {
      state.PauseTiming();
      SendArrivalsOn();
      state.ResumeTiming();
    }
  }
  state.counters["goal_ms"] = 0.05;
  state.SetLabel("one flight update: two records act, their fights included");
}
BENCHMARK(TrafficUpdate)->Unit(benchmark::kMicrosecond);

void TrafficFullCycle(benchmark::State& state) {
  if (!SetUpWorld()) {
    state.SkipWithError("the English texts were not found (build the game folder first)");
    return;
  }
  uint32_t arrivals = 0;
  for (auto _ : state) {
    for (uint32_t t = 0; t < kTrafficCount; ++t) UpdateTrafficRecord();
    state.PauseTiming();
    arrivals += CountShips(gShipList);
    SendArrivalsOn();
    state.ResumeTiming();
  }
  state.counters["arrivals_per_cycle"] =
      benchmark::Counter(static_cast<double>(arrivals), benchmark::Counter::kAvgIterations);
  state.counters["per_update_ms_goal"] = 0.05;
  state.SetLabel("6000 records, as 3000 flight updates do");
}
BENCHMARK(TrafficFullCycle)->Unit(benchmark::kMillisecond);

// What a record lost in a fight or in the player's sector costs to make anew: its draws and the
// bare outfit that sizes it.
void TrafficGeneration(benchmark::State& state) {
  if (!SetUpWorld()) {
    state.SkipWithError("the English texts were not found (build the game folder first)");
    return;
  }
  const int32_t kinds[] = {kRoleTrader, kRolePirate, kRolePolice, kRoleBountyHunter, kRoleMiner, kRoleTradeStation};
  TrafficRecord rec{};
  uint32_t i = 0;
  for (auto _ : state) GenerateTrafficRecord(&rec, kinds[i++ % 6]);
  UpdateMostWantedList(&rec);
  rec.bounty = 0;
  UpdateMostWantedList(&rec);   // off the list before it goes out of scope
  state.SetLabel("one record, kinds in turn");
}
BENCHMARK(TrafficGeneration)->Unit(benchmark::kMicrosecond);

// A whole standard galaxy as a new game makes it: the grid, 6000 records and the tick order. The
// clock is held still so that every pass makes the same ships. Last: it replaces the world above.
void GalaxyGeneration(benchmark::State& state) {
  if (!SetUpWorld()) {
    state.SkipWithError("the English texts were not found (build the game folder first)");
    return;
  }
  const SystemTime t{2026, 12, 3, 16, 14, 5, 6, 100};
  SetHandSystemTime(&t);
  for (auto _ : state) {
    ClearPlayerState(&gPlayerState);
    gPlayerState.gameMode = 1;
    gPlayerState.gameId = 1234;
    GenerateGalaxy();
  }
  SetHandSystemTime(nullptr);
  state.SetLabel("a standard game's galaxy");
}
BENCHMARK(GalaxyGeneration)->Unit(benchmark::kMillisecond);

}  // namespace
