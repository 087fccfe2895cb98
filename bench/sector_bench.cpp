// Sector entry and exit: a station with its market and 40 ships of mixed roles go live from
// their traffic records (callsigns, outfits, crews, craft, cargo, sprites, places) and are
// written back again, once per iteration, against the 20 ms of one update.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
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
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"
#include "support/bench_world.h"

namespace {

bool SetUpWorld() { return LoadBenchFlightWorld(false); }

HullDef* HullForRole(uint32_t role) {
  HullDef* best = nullptr;
  for (HullDef* h = gHullList; h; h = h->next)
    if (h->spawnWeight[role - 4] > 0 && (!best || h->spawnWeight[role - 4] > best->spawnWeight[role - 4])) best = h;
  return best;
}

// One trade station and 40 ships: police, traders, liners, pirates with craft, miners, hunters.
std::vector<TrafficRecord> SectorRecords() {
  std::vector<TrafficRecord> records;
  const uint32_t roles[] = {kRolePolice, kRoleTrader, kRoleTrader, kRolePassengerTransport, kRolePirate,
                            kRoleMiner, kRoleBountyHunter, kRoleTrader};
  const uint16_t contents[] = {kContentsPrisoners, kContentsGoods, kContentsGoods, kContentsPassengers,
                               kContentsGoods, kContentsOre, kContentsNothing, kContentsNothing};
  uint32_t seed = 0x5EC7013;
  auto add = [&](uint32_t role, uint16_t kind, uint32_t craft) {
    seed = StepGenerator(seed);
    TrafficRecord r{};
    r.state = kTrafficInSector;
    r.kind = role;
    r.group = role == kRolePolice ? 1 : 20 + seed % 100;
    r.destX = r.destY = -1;
    r.seed = seed;
    r.contentsSeed = StepGenerator(seed);
    r.contentsKind = kind;
    r.bounty = static_cast<uint16_t>(seed % 200);
    r.hangarCount = craft;
    r.hull = HullForRole(role);
    records.push_back(r);
  };
  add(kRoleTradeStation, kContentsTradeStation, 0);
  for (int i = 0; i < 40; ++i) add(roles[i % 8], contents[i % 8], roles[i % 8] == kRolePirate ? 2 : 0);
  return records;
}

void InstantiateAndWriteBackSector(benchmark::State& state) {
  if (!SetUpWorld()) {
    state.SkipWithError("the English texts were not found (build the game folder first)");
    return;
  }
  // The records live in the galaxy's table, where the most-wanted list may point at them.
  const std::vector<TrafficRecord> records = SectorRecords();
  std::copy(records.begin(), records.end(), gTraffic);
  ClearMostWantedList();
  gRandState = 1;
  for (auto _ : state) {
    for (size_t i = 0; i < records.size(); ++i) InstantiateTrafficShip(AppendNewShip(), &gTraffic[i]);
    while (gShipList) StoreShipToTrafficRecord(gShipList, gShipList->traffic, false);
    // The update that follows recycles the faded sprites; here the lists simply start empty.
    ClearSpriteLists();
  }
  state.counters["budget_ms"] = 20.0;
  state.SetLabel("one station and 40 ships per iteration");
}
BENCHMARK(InstantiateAndWriteBackSector)->Unit(benchmark::kMicrosecond);

}  // namespace
