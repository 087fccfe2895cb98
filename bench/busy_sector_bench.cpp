// One world update of a busy sector against the 20 ms budget: 150 outfitted ships of mixed
// roles flying on scripted control blocks (thrust, turns, guns and turrets firing), about 500
// shots in flight and some 3,000 live sprites. The timed step is what follows the controllers:
// the ship walk (UpdateShip), the shot updates and the collisions; a second figure adds the
// sprite pass that starts every update.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/effects.h"
#include "engine/game_globals.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/sprite_animation.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "flight/combat/ship_collisions.h"
#include "flight/combat/ship_simulation.h"
#include "flight/combat/shot_updates.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/shots.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"
#include "support/bench_world.h"
#include "support/busy_sector.h"

namespace {

bool SetUpWorld() {
  static bool ready = false;
  if (ready) return true;
  if (!LoadBenchFlightWorld(true)) return false;
  FindCachedSectionLines();
  InitEffectDefinitions();
  ready = true;
  return true;
}

void Report(benchmark::State& state) {
  state.counters["ships"] = static_cast<double>(CountShips(gShipList));
  state.counters["shots"] = static_cast<double>(LiveShots());
  state.counters["sprites"] = static_cast<double>(LiveSprites());
  state.counters["budget_ms"] = 20.0;
}

// The figure: the walk, the shots and the collisions of one update.
void BM_BusySectorShipsShotsCollisions(benchmark::State& state) {
  if (!SetUpWorld()) {
    state.SkipWithError("the English texts were not found (build the game folder first)");
    return;
  }
  PrepareBusySector();
  uint32_t tick = 100;
  for (auto _ : state) {
    state.PauseTiming();
    UpdateSpriteList();
    ScriptBusyControls(tick++);
    TopUpBusyShots();
    TopUpBusySprites();
    state.ResumeTiming();
    WalkBusyShips();
    UpdateShots();
    ResolveShipCollisions();
  }
  Report(state);
  TearDownBusySector();
}
BENCHMARK(BM_BusySectorShipsShotsCollisions)->Unit(benchmark::kMicrosecond);

// The parts on their own, and the step with the sprite pass in front of it.
void BM_BusySectorPart(benchmark::State& state) {
  if (!SetUpWorld()) {
    state.SkipWithError("the English texts were not found (build the game folder first)");
    return;
  }
  PrepareBusySector();
  uint32_t tick = 100;
  const int64_t part = state.range(0);
  for (auto _ : state) {
    // What is not measured still runs, untimed, so the scene stays the same busy sector.
    state.PauseTiming();
    if (part != 3) UpdateSpriteList();
    ScriptBusyControls(tick++);
    TopUpBusyShots();
    TopUpBusySprites();
    if (part == 1 || part == 2) WalkBusyShips();
    if (part == 2) UpdateShots();
    state.ResumeTiming();
    switch (part) {
      case 0: WalkBusyShips(); break;
      case 1: UpdateShots(); break;
      case 2: ResolveShipCollisions(); break;
      default:
        UpdateSpriteList();
        WalkBusyShips();
        UpdateShots();
        ResolveShipCollisions();
        break;
    }
    state.PauseTiming();
    if (part == 0) UpdateShots();
    if (part == 0 || part == 1) ResolveShipCollisions();
    state.ResumeTiming();
  }
  const char* names[] = {"ship walk", "shot updates", "collisions", "sprites + walk + shots + collisions"};
  state.SetLabel(names[part < 3 ? part : 3]);
  Report(state);
  TearDownBusySector();
}
BENCHMARK(BM_BusySectorPart)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
