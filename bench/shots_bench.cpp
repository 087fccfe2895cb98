// The shot step of a busy sector: 500 shots in flight (guns, and missiles homing on a target)
// tested against 150 ships, once per iteration, against the 20 ms of one update. The shots are
// placed where they touch nothing, so every iteration does the whole walk and the state stays.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "flight/combat/shot_updates.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sprites.h"
#include "flight/ships/shots.h"
#include "galaxy/person_names.h"
#include "support/bench_world.h"

namespace {

bool SetUpWorld() { return LoadBenchFlightWorld(false); }

void BM_ShotStepOfABusySector(benchmark::State& state) {
  if (!SetUpWorld()) {
    state.SkipWithError("no texts or catalogues");
    return;
  }
  HullDef* hull = gHullList;
  while (hull && (hull->radius <= 0.0f || hull->radius > 1.0f)) hull = hull->next;
  ItemDef* gun = FindItemById(100);
  ItemDef* missile = FindFirstItemOfType(kItemMissile);
  if (!hull || !gun || !missile) {
    state.SkipWithError("no hull or weapons");
    return;
  }
  // 150 ships on a 15 x 10 grid 6 units apart; the shots sit half-way between grid points.
  for (int k = 0; k < 150; ++k) {
    ShipRecord* ship = AppendNewShip();
    ship->hull = hull;
    CreateShipSprites(ship, -42.0f + 6.0f * static_cast<float>(k % 15), -27.0f + 6.0f * static_cast<float>(k / 15), 0);
  }
  ShipRecord* ship = gShipList;
  for (int k = 0; k < 500; ++k) {
    ShotRecord* shot = TakeShotRecord();
    const bool homing = k % 10 == 0;
    ItemDef* w = homing ? missile : gun;
    shot->sprite = AddSprite(w->shotModel ? w->shotModel : hull->bodyModel, 1);
    shot->sprite->x = -39.0f + 6.0f * static_cast<float>(k % 14);
    shot->sprite->y = -24.0f + 6.0f * static_cast<float>((k / 14) % 9);
    shot->life = 1 << 30;
    shot->speed = w->speed;
    shot->fastHitRangeSq = w->hitRangeSq;
    shot->weapon = w;
    shot->firer = ship;
    shot->target = homing ? ship->next : nullptr;
    ship = ship->next ? ship->next : gShipList;
  }
  for (auto _ : state) {
    UpdateShots();
    benchmark::DoNotOptimize(gShotList);
  }
  state.counters["budget_ms"] = 20.0;
  ReleaseAllShots();
  DeleteAllShips();
  ClearSpriteLists();
}
BENCHMARK(BM_ShotStepOfABusySector)->Unit(benchmark::kMicrosecond);

}  // namespace
