// Flight in a busy sector: one drawn pass of the flight frame on the real device in the busy
// sector of the sector benchmark, beside a bare OpenGL loop drawing the quads it drew; and
// entering a sector from the galaxy records (two stations, 40 ships, ten docked ships, an
// asteroid field, among 6000 records). The resident memory of the process in flight rides
// along as a counter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/effects.h"
#include "engine/fonts.h"
#include "engine/frame.h"
#include "engine/game_globals.h"
#include "engine/model_table.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "flight/flight_frame.h"
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic.h"
#include "platform/graphics_device.h"
#include "platform/window.h"
#include "support/bare_gl_loop.h"
#include "support/bench_once.h"
#include "support/bring_up.h"
#include "support/busy_sector.h"
#include "support/seen_frame.h"

namespace {

constexpr int32_t kBusyX = 5, kBusyY = 5;
constexpr int32_t kQuietX = 20, kQuietY = 20;

HullDef* HullFor(uint32_t role, int32_t maxSize = 1 << 30) {
  HullDef* best = nullptr;
  for (HullDef* h = gHullList; h; h = h->next)
    if (h->spawnWeight[role - 4] > 0 && h->size <= maxSize &&
        (!best || h->spawnWeight[role - 4] > best->spawnWeight[role - 4]))
      best = h;
  return best;
}

HullDef* RoomiestStation() {
  HullDef* best = nullptr;
  for (HullDef* h = gHullList; h; h = h->next)
    if (h->spawnWeight[0] > 0 && (!best || h->maxDockSize > best->maxDockSize)) best = h;
  return best;
}

// The galaxy: the busy sector's records spread through a table of 6000 like a real one.
void FillGalaxy() {
  ClearTraffic();
  ClearSectorGrid();
  for (uint32_t i = 0; i < kSectorCount; ++i) gSectors[i].seed = StepGenerator(i + 1);
  gSectors[kBusyX + 29 * kBusyY].flags = kSectorAsteroids;
  ClearMostWantedList();
  const uint32_t roles[] = {kRolePolice, kRoleTrader, kRoleTrader, kRolePassengerTransport, kRolePirate,
                            kRoleMiner, kRoleBountyHunter, kRoleTrader};
  uint32_t seed = 0xF1167;
  std::vector<uint32_t> busy;   // which records stand in the busy sector, and how
  for (uint32_t i = 1; i < kTrafficCount; ++i) {
    seed = StepGenerator(seed);
    TrafficRecord& r = gTraffic[i];
    r.kind = roles[i % 8];
    r.state = kTrafficInSector;
    r.sectorX = static_cast<int32_t>(seed % 29);
    r.sectorY = static_cast<int32_t>((seed >> 8) % 29);
    if (r.sectorX == kBusyX && r.sectorY == kBusyY) r.sectorX = (kBusyX + 1) % 29;
    r.group = r.kind == kRolePolice ? 1 : 20 + i;
    r.destX = r.destY = -1;
    r.seed = seed;
    r.contentsSeed = StepGenerator(seed);
    r.hull = HullFor(r.kind);
  }
  // Every 100th record: 2 stations, 40 ships at large and 10 docked.
  for (uint32_t n = 0; n < 52; ++n) {
    TrafficRecord& r = gTraffic[100 * (n + 1)];
    r.sectorX = kBusyX;
    r.sectorY = kBusyY;
    if (n < 2) {
      r.kind = n == 0 ? kRoleTradeStation : kRolePoliceStation;
      r.contentsKind = n == 0 ? 5 : 6;
      r.hull = n == 0 ? RoomiestStation() : HullFor(kRolePoliceStation);
    } else if (n >= 42) {
      r.kind = kRoleTrader;
      r.state = kTrafficDocked;
      r.hull = HullFor(kRoleTrader, 20);
    }
  }
  // The player's record and ship.
  gTraffic[0] = gTraffic[1];
  gTraffic[0].state = kTrafficLive;
  gTraffic[0].kind = kRoleTrader;
  gTraffic[0].hull = HullFor(kRoleTrader);
}

// The player's record's ship, in flight.
void MakePlayerShip() {
  ClearPlayerState(&gPlayerState);
  gPlayerState.earnings = 1;
  ShipRecord* player = AppendNewShip();
  player->hull = gTraffic[0].hull;
  player->role = kRoleTrader;
  player->controller = kControllerPlayer;
  player->inputMode = kInputFlight;
  player->traffic = &gTraffic[0];
  CreateShipSprites(player, 0.0f, 0.0f, 0);
  gPlayerState.playerShip = player;
  gRandState = 1;
}

// Set up once, with the device when the first benchmark to ask wants it.
bool gWorldUp = false;

bool SetUpWorld(bool withDevice) {
  if (gWorldUp) return true;
  std::filesystem::current_path(KELDRAVIN_GAME_DIR);
  if (withDevice) {
    if (!BringUpRenderer(std::getenv("DISPLAY") ? PlatformBackend::Sdl : PlatformBackend::Null, 800, 600)) return false;
    GfxSetCallRecording(false);
    if (!LoadAllModels()) return false;
    SetSceneCamera();
  } else {
    PlatformInit(PlatformBackend::Null);
    BuildTrigAndRandomTables();
    // No device: every model slot counts as loaded so that ships get their sprites.
    for (ModelRecord& m : gEngine.models) m.vertexCount = 4;
  }
  if (!LoadTextBank()) return false;
  MeasureTextLines(&gTextBank, &gTahomaFont);
  FindCachedSectionLines();
  IndexNameLists();
  if (!BuildItemTable() || !BuildHullTable() || !LinkItemTable()) return false;
  FillGalaxy();
  MakePlayerShip();
  gWorldUp = true;
  return true;
}

// The drawn frame: the busy sector of the busy-sector benchmark (150 ships, 500 shots, some
// 3,000 sprites) seen from the ship nearest its middle, drawn by the flight frame with the
// present's 60 Hz pace off, beside a bare OpenGL loop drawing the same textured quads: each
// draw of the frame as the rectangle its model covers on screen, with its texture.
bool gSceneTried = false, gSceneUp = false;
SeenFrame gFrame;

// A ship for the player nearest the sector's middle.
void TakeMiddleShip() {
  ShipRecord* best = nullptr;
  float bestD = 1e30f;
  for (ShipRecord* s = gShipList; s; s = s->next) {
    if (!s->body) continue;
    const float d = s->body->x * s->body->x + s->body->y * s->body->y;
    if (d < bestD) bestD = d, best = s;
  }
  gPlayerState.playerShip = best;
}

void BuildBusyScene() {
  if (gSceneTried) return;
  gSceneTried = true;
  gSceneUp = SetUpWorld(true);
  if (!gSceneUp) return;
  // The galaxy's player ship and records make way for the busy sector; the sector benchmark
  // that runs after these gets its galaxy back.
  DeleteAllShips();
  gPlayerState.playerShip = nullptr;
  InitEffectDefinitions();
  PrepareBusySector();
  TakeMiddleShip();
  SetSceneCamera();
  gMsPerFrame = 0xFFFFFFFFu;   // drawing passes only
  gLastFrameTick = 0;
  GfxSetPresentWaits(false);
  SeeFrame(RunFlightFrame, &gFrame);
}

void GiveTheGalaxyBack() {
  if (!gSceneUp) return;
  GfxSetPresentWaits(true);
  TearDownBusySector();
  FillGalaxy();
  MakePlayerShip();
  gSceneUp = false;
}

bool SkippedWithoutDisplay(benchmark::State& state) {
  return !RunsOnTheDisplay(state, gSceneUp && !PlatformIsHeadless() && GfxDeviceExists(),
                           "the device and the busy sector could not be brought up under the display");
}

void WaitForTheFrame() {
  std::vector<uint8_t> px;
  uint32_t w, h;
  GfxReadBackBuffer(&px, &w, &h);
}

void BM_FlightFrameBusySector(benchmark::State& state) {
  BuildBusyScene();
  if (SkippedWithoutDisplay(state)) return;
  uint64_t drawn = 0;
  for (auto _ : state) {
    GfxResetCounters();
    RunFlightFrame();
    WaitForTheFrame();
    drawn = GfxCounters().draws;
  }
  state.counters["drawn"] = static_cast<double>(drawn);
  state.counters["ships"] = static_cast<double>(CountShips(gShipList));
  state.counters["shots"] = static_cast<double>(LiveShots());
  state.counters["resident_mb"] = static_cast<double>(PlatformResidentBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_FlightFrameBusySector)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareLoopSameQuads(benchmark::State& state) {
  BuildBusyScene();
  if (SkippedWithoutDisplay(state)) return;
  BareQuadLoop loop;
  if (!CreateBareQuadLoop(&loop)) {
    state.SkipWithError("the bare OpenGL loop could not be built");
    return;
  }
  const auto n = static_cast<uint32_t>(gFrame.quads.size());
  for (auto _ : state) {
    GfxClear(0xFF000000u, 1.0f, 0);
    DrawBareTexturedRects(loop, gFrame.quads.data(), gFrame.textures.data(), n);
    GfxPresent();
    WaitForTheFrame();
  }
  ReleaseBareQuadLoop(&loop);
  state.counters["quads"] = n;
  state.counters["goal_ratio"] = 1.3;
}
BENCHMARK(BM_BareLoopSameQuads)->Unit(benchmark::kMillisecond)->UseRealTime();

// Set up after the drawn benchmarks, which need the device from the start.
void BM_EnterBusySector(benchmark::State& state) {
  GiveTheGalaxyBack();
  if (!SetUpWorld(false)) {
    state.SkipWithError("the game folder's texts were not found (build the game first)");
    return;
  }
  uint32_t ships = 0;
  for (auto _ : state) {
    EnterSector(kBusyX, kBusyY);
    state.PauseTiming();
    ships = CountShips(gShipList);
    EnterSector(kQuietX, kQuietY);
    ClearSpriteLists();   // the updates that follow would recycle the faded sprites
    gPlayerState.cloudLayerRear = gPlayerState.cloudLayerFront = nullptr;
    CreateShipSprites(gPlayerState.playerShip, 0.0f, 0.0f, 0);
    state.ResumeTiming();
  }
  state.counters["ships"] = ships;
  state.counters["goal_ms"] = 5.0;
}
BENCHMARK(BM_EnterBusySector)->Unit(benchmark::kMillisecond);

}  // namespace
