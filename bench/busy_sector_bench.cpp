// One world update of a busy sector against the 20 ms budget: 150 outfitted ships of mixed
// roles flying on scripted control blocks (thrust, turns, guns and turrets firing), about 500
// shots in flight and some 3,000 live sprites. The timed step is what follows the controllers:
// the ship walk (UpdateShip), the shot updates and the collisions; a second figure adds the
// sprite pass that starts every update.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/bench_world.h"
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
#include "flight/ship_collisions.h"
#include "flight/ship_instantiation.h"
#include "flight/ship_list.h"
#include "flight/ship_simulation.h"
#include "flight/shot_updates.h"
#include "flight/shots.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"

namespace {

constexpr uint32_t kShips = 150;
constexpr uint32_t kShots = 500;
constexpr uint32_t kSprites = 3000;

bool SetUpWorld() {
  static bool ready = false;
  if (ready) return true;
  if (!LoadBenchWorld()) return false;
  FindCachedSectionLines();
  // No device here: every model slot counts as loaded so that ships and shots get sprites.
  for (uint32_t s = 0; s < kModelSlotCount; ++s) {
    gEngine.models[s].vertexCount = 4;
    gEngine.models[s].textureId = 1000 + s;
  }
  InitEffectDefinitions();
  ClearMostWantedList();
  ready = true;
  return true;
}

HullDef* HullForRole(uint32_t role, uint32_t pick) {
  uint32_t seen = 0;
  HullDef* any = nullptr;
  for (HullDef* h = gHullList; h; h = h->next) {
    if (h->spawnWeight[role - 4] <= 0) continue;
    any = h;
    if (seen++ == pick) return h;
  }
  return any;
}

// Traders, liners, miners, police, pirates and hunters, spread over the sector, with deep
// shields so that nobody dies during the measurement.
void FillSector() {
  const uint32_t roles[] = {kRoleTrader, kRolePolice, kRolePirate, kRolePassengerTransport, kRoleMiner,
                            kRoleBountyHunter};
  uint32_t seed = 0xB05E5EC7;
  for (uint32_t i = 0; i < kShips; ++i) {
    seed = StepGenerator(seed);
    TrafficRecord& r = gTraffic[i];
    r = TrafficRecord{};
    r.state = kTrafficInSector;
    r.kind = roles[i % 6];
    r.group = r.kind == kRolePolice ? 1 : 20 + i;
    r.destX = r.destY = -1;
    r.seed = seed;
    r.contentsSeed = StepGenerator(seed);
    r.contentsKind = kContentsGoods;
    r.hull = HullForRole(r.kind, i / 6 % 5);
    ShipRecord* s = AppendNewShip();
    InstantiateTrafficShip(s, &r);
    s->shield = s->shieldMax = 1 << 30;
    s->eventTimer = static_cast<int32_t>(1 + i * 3);   // crew events spread over the updates
    if (s->body) {
      s->body->x = static_cast<float>(i % 15) * 6.0f - 42.0f;
      s->body->y = static_cast<float>(i / 15) * 8.0f - 36.0f;
    }
  }
}

// Scripted control blocks in place of the pilots: every ship turns slowly on its own circle,
// two in three thrust, one in eight holds the forward gun, another one in eight the turrets.
void ScriptControls(uint32_t tick) {
  uint32_t i = 0;
  for (ShipRecord* s = gShipList; s; s = s->next, ++i) {
    const uint16_t wanted = static_cast<uint16_t>(tick * 97 + i * 4099);
    s->steerSin = gSinTable[wanted];
    s->steerCos = gCosTable[wanted];
    s->thrustInput = i % 3 != 0 ? -1 : 0;
    s->fireInput = i % 8 == 0 ? -1 : 0;
    for (int32_t& t : s->turretFireInput) t = i % 8 == 4 ? -1 : 0;
    if (s->energy < 10) s->energy = 50;   // a scripted ship never runs dry
  }
}

uint32_t LiveShots() {
  uint32_t n = 0;
  for (const ShotRecord* s = gShotList; s; s = s->next) ++n;
  return n;
}

uint32_t LiveSprites() {
  uint32_t n = 0;
  for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next) ++n;
  return n;
}

// Shots of a turret weapon crossing the sector in every direction, topping the live count up
// to 500 (the ships' own fire makes the rest).
ItemDef* gBenchWeapon;
void TopUpShots() {
  for (uint32_t n = LiveShots(); n < kShots; ++n) {
    ShotRecord* shot = TakeShotRecord();
    SpriteNode* sprite = shot ? AddSprite(gBenchWeapon->shotModel, 1) : nullptr;
    if (!sprite) {
      if (shot) RecycleShot(shot);
      return;
    }
    const uint16_t h = NextRandomAngle();
    sprite->x = NextRandomFraction() * 90.0f - 45.0f;
    sprite->y = NextRandomFraction() * 90.0f - 45.0f;
    sprite->angleZ = h;
    sprite->vx = -gSinTable[h] * gBenchWeapon->speed;
    sprite->vy = gCosTable[h] * gBenchWeapon->speed;
    shot->sprite = sprite;
    shot->life = 200;
    shot->speed = gBenchWeapon->speed;
    shot->fastHitRangeSq = gBenchWeapon->hitRangeSq;
    shot->weapon = gBenchWeapon;
  }
}

// Backdrop and debris sprites that only drift, up to the sector's 3,000.
void TopUpSprites() {
  for (uint32_t n = LiveSprites(); n < kSprites; ++n) {
    SpriteNode* s = AddSprite(&gEngine.models[100 + n % 200], 1);
    if (!s) return;
    s->x = NextRandomFraction() * 100.0f - 50.0f;
    s->y = NextRandomFraction() * 100.0f - 50.0f;
    s->spinZ = static_cast<uint16_t>(n * 37);
  }
}

void WalkShips() {
  for (ShipRecord* s = gShipList; s;) s = UpdateShip(s);
}

void Prepare() {
  gRandState = 1;
  gPlayerState.playerShip = nullptr;
  FillSector();
  gBenchWeapon = FindFirstItemOfType(kItemTurretWeapon);
  TopUpShots();
  TopUpSprites();
  // Into the steady state: loops running, shots of the ships' own guns in flight.
  for (uint32_t tick = 0; tick < 100; ++tick) {
    UpdateSpriteList();
    ScriptControls(tick);
    WalkShips();
    UpdateShots();
    ResolveShipCollisions();
    TopUpShots();
    TopUpSprites();
  }
}

void TearDownWorld() {
  RecycleAllShots();
  DeleteAllShips();
  ClearSpriteLists();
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
  Prepare();
  uint32_t tick = 100;
  for (auto _ : state) {
    state.PauseTiming();
    UpdateSpriteList();
    ScriptControls(tick++);
    TopUpShots();
    TopUpSprites();
    state.ResumeTiming();
    WalkShips();
    UpdateShots();
    ResolveShipCollisions();
  }
  Report(state);
  TearDownWorld();
}
BENCHMARK(BM_BusySectorShipsShotsCollisions)->Unit(benchmark::kMicrosecond);

// The parts on their own, and the step with the sprite pass in front of it.
void BM_BusySectorPart(benchmark::State& state) {
  if (!SetUpWorld()) {
    state.SkipWithError("the English texts were not found (build the game folder first)");
    return;
  }
  Prepare();
  uint32_t tick = 100;
  const int64_t part = state.range(0);
  for (auto _ : state) {
    // What is not measured still runs, untimed, so the scene stays the same busy sector.
    state.PauseTiming();
    if (part != 3) UpdateSpriteList();
    ScriptControls(tick++);
    TopUpShots();
    TopUpSprites();
    if (part == 1 || part == 2) WalkShips();
    if (part == 2) UpdateShots();
    state.ResumeTiming();
    switch (part) {
      case 0: WalkShips(); break;
      case 1: UpdateShots(); break;
      case 2: ResolveShipCollisions(); break;
      default:
        UpdateSpriteList();
        WalkShips();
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
  TearDownWorld();
}
BENCHMARK(BM_BusySectorPart)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace
