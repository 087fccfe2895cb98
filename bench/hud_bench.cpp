// The HUD's share of one flight update in a busy sector: 150 ships of mixed roles and some
// 3,000 live sprites, the player's ship among them with a radar whose range covers the whole
// sector, a generator being drawn on, a cooling hyperdrive, a running alert and damaged armour.
// Timed: UpdateHUD, the gauges, icons and the radar's sweep over every ship with its blips.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/engine_record.h"
#include "engine/game_globals.h"
#include "engine/model_slots.h"
#include "engine/random.h"
#include "engine/sprite_animation.h"
#include "engine/sprite_lists.h"
#include "flight/hud/hud.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"
#include "support/bench_world.h"
#include "support/busy_sector.h"

namespace {

constexpr uint32_t kShips = 150;
constexpr uint32_t kSprites = 3000;

bool SetUpWorld() {
  static bool ready = false;
  if (ready) return true;
  if (!LoadBenchFlightWorld(true)) return false;
  FindCachedSectionLines();
  ready = true;
  return true;
}

void FillSector() {
  uint32_t seed = 0x4D0D5EC7;
  for (uint32_t i = 0; i < kShips; ++i) {
    ShipRecord* s = AppendMixedTrafficShip(i, &seed);
    // Held in place: the untimed sprite passes must not carry the ships out of range.
    if (s->body) s->body->vx = s->body->vy = s->body->ax = s->body->ay = 0.0f;
  }
  for (uint32_t n = 0; n < kSprites - kShips; ++n) {
    SpriteNode* s = AddSprite(&gEngine.models[100 + n % 200], 1);
    if (!s) return;
    s->x = NextRandomFraction() * 100.0f - 50.0f;
    s->y = NextRandomFraction() * 100.0f - 50.0f;
  }
}

// The player flies the middle ship of the grid, outfitted for every HUD element.
ShipRecord* MakePlayer() {
  ShipRecord* p = gShipList;
  for (uint32_t i = 0; p && i < kShips / 2 + 7; ++i) p = p->next;
  if (!p) return nullptr;
  p->freeCargo = 1000;
  const struct {
    ItemStack* fitted;
    uint32_t type;
  } kit[] = {{p->radarSlot, kItemRadar}, {p->generatorSlot, kItemGenerator}, {p->hyperdriveSlot, kItemHyperdrive},
             {p->shieldSlot, kItemShield}};
  for (const auto& k : kit)
    if (!k.fitted) AddItemUnit(p, FindFirstItemOfType(k.type));
  if (!p->radarSlot) return nullptr;
  p->radarSlot->flags = 0;
  ItemDef* radar = p->radarSlot->item;
  radar->radarRange = 80.0f;
  radar->radarRangeSq = 6400.0f;
  p->energy = p->energyMax / 2;
  p->hyperdriveCooldown = 1 << 30;
  p->armour[0] = 0;
  gPlayerState.playerShip = p;
  gPlayerState.starLayer = AddSprite(&gEngine.models[403], 1);   // Clouds\Stars
  return p;
}

// Blips live 40 updates: between turns of the sweep the ones of the last turn are let go,
// untimed, as the sprite pass would have recycled them.
void DropOldBlips() {
  const PlayerState& ps = gPlayerState;
  const SpriteNode* handles[] = {ps.hudGyroBox, ps.hudGenerator, ps.hudHyperdrive, ps.hudAlert, ps.hudRadar,
                                 ps.hudRadarSweep, ps.hudArmourN,  ps.hudArmourE,    ps.hudArmourS, ps.hudArmourW,
                                 ps.hudShield};
  for (SpriteNode* n = gEngine.mainSprites; n; n = n->next) {
    if (n->tag != kHudTag) continue;
    bool handle = false;
    for (const SpriteNode* h : handles) handle = handle || h == n;
    if (!handle) n->tag = 0;
  }
  UpdateSpriteList();
}

void BM_HudUpdateBusySector(benchmark::State& state) {
  if (!SetUpWorld()) {
    state.SkipWithError("the English texts were not found (build the game folder first)");
    return;
  }
  gRandState = 1;
  ClearPlayerState(&gPlayerState);
  FillSector();
  if (!MakePlayer()) {
    state.SkipWithError("no ship could carry a radar");
    return;
  }
  const bool radarDown = state.range(0) != 0;
  if (radarDown) gPlayerState.playerShip->radarSlot->flags |= kStackDamaged;
  CreateHUD(&gPlayerState);
  RaiseAlert(&gPlayerState, 1, 1u << 30);
  uint64_t blips = 0, updates = 0;
  for (auto _ : state) {
    ++gGameTick;
    UpdateHUD(&gPlayerState);
    if (++updates % 64 == 0) {
      state.PauseTiming();
      for (SpriteNode* n = gEngine.mainSprites; n; n = n->next) blips += n->tag == kHudTag;
      DropOldBlips();
      state.ResumeTiming();
    }
  }
  uint32_t onRadar = 0;
  for (const ShipRecord* s = gShipList; s; s = s->next)
    onRadar += s != gPlayerState.playerShip && s->body && s->hull && s->hull->radarBlipModel;
  state.counters["ships"] = static_cast<double>(CountShips(gShipList));
  state.counters["ships_with_blips"] = onRadar;
  state.counters["blips_per_turn"] = updates >= 64 ? static_cast<double>(blips) / static_cast<double>(updates / 64) - 11 : 0;
  state.counters["goal_us"] = 50.0;
  state.SetLabel(radarDown ? "radar damaged: no sweep" : "with the radar's sweep");
  DestroyHUD(&gPlayerState);
  DeleteAllShips();
  ClearSpriteLists();
  ClearPlayerState(&gPlayerState);
}
BENCHMARK(BM_HudUpdateBusySector)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The radar rebuilt after an outfitting change, in the same busy sector.
void BM_RefreshRadarDisplay(benchmark::State& state) {
  if (!SetUpWorld()) {
    state.SkipWithError("the English texts were not found (build the game folder first)");
    return;
  }
  gRandState = 1;
  ClearPlayerState(&gPlayerState);
  FillSector();
  if (!MakePlayer()) {
    state.SkipWithError("no ship could carry a radar");
    return;
  }
  CreateHUD(&gPlayerState);
  for (auto _ : state) RefreshRadarDisplay(&gPlayerState);
  DestroyHUD(&gPlayerState);
  DeleteAllShips();
  ClearSpriteLists();
  ClearPlayerState(&gPlayerState);
}
BENCHMARK(BM_RefreshRadarDisplay)->Unit(benchmark::kMicrosecond);

}  // namespace
