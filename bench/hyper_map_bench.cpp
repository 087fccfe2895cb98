// The hyper map over a galaxy the player knows whole (841 sectors, every station and a third of
// the ships known): opening it (the marks of every sector rebuilt from 6000 records), its
// symbols, texts and legend built and taken down again; and the map list drawn on the real
// device beside a bare OpenGL loop drawing the same quads (each sprite's model rectangle where
// the map's view puts it, with its texture).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/model_files.h"
#include "engine/model_slots.h"
#include "engine/model_table.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/sprite_drawing.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "flight/flight_frame.h"
#include "flight/ships/ship_list.h"
#include "galaxy/hyper_map.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic.h"
#include "platform/files.h"
#include "platform/graphics_device.h"
#include "platform/window.h"
#include "support/bare_gl_loop.h"
#include "support/bench_once.h"
#include "support/bring_up.h"
#include "support/model_extent.h"

namespace {

constexpr uint32_t kStations = 675;
ShipRecord* gMapShip = nullptr;
ItemDef gDrive{};
ItemStack gDriveStack{};

void FillGalaxy() {
  SeedRanmar(3003, 35334);
  for (int32_t y = 0; y < kSectorColumns; ++y)
    for (int32_t x = 0; x < kSectorColumns; ++x) {
      SectorRecord& s = gSectors[SectorIndex(x, y)];
      s.flags = kSectorKnown;
      if (RanmarBelow(100) < 20) s.flags |= kSectorAsteroids;
      if (RanmarBelow(100) < 20) s.flags |= kSectorNebula;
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
  for (uint32_t i = 0; i < kTrafficCount; ++i) {
    GenerateTrafficRecord(&gTraffic[i], static_cast<int32_t>(i < kStations ? stationKinds[i % 4] : shipKinds[i % 8]));
    gTraffic[i].reveal = i < kStations || i % 3 == 0 ? -1 : 0;
  }
}

bool gUp = false, gOk = false;

// The engine in the game folder with every model and glyph loaded: on the real device under a
// display (run it with xvfb-run), else on the null device with its recording off.
bool BringUpOnce() {
  if (gUp) return gOk;
  gUp = true;
  std::filesystem::current_path(KELDRAVIN_GAME_DIR);
  if (!BringUpRenderer(std::getenv("DISPLAY") ? PlatformBackend::Sdl : PlatformBackend::Null, 800, 600)) return false;
  GfxSetCallRecording(false);
  if (!LoadAllModels() || !LoadTextBank()) return false;
  SetSceneCamera();
  MeasureTextLines(&gTextBank, &gTahomaFont);
  FindCachedSectionLines();
  IndexNameLists();
  if (!BuildItemTable() || !BuildHullTable() || !LinkItemTable()) return false;
  FillGalaxy();
  ClearPlayerState(&gPlayerState);
  gMapShip = AppendNewShip();
  gMapShip->hull = gTraffic[kStations].hull;
  gMapShip->sectorX = gMapShip->sectorY = 14;
  gMapShip->jumpSectorX = 15;
  gMapShip->jumpSectorY = 13;
  gDrive = *FindFirstItemOfType(kItemHyperdrive);
  gDriveStack = {1, 0, 0, &gDrive, nullptr};
  gMapShip->hyperdriveSlot = &gDriveStack;
  gPlayerState.playerShip = gMapShip;
  gOk = true;
  return true;
}

void OpenMapWithLegend() {
  ToggleHyperMap(gMapShip, gSectors);
  gHyperMap.legendShown = UINT32_MAX;
  DrawHyperMapLegend(&gHyperMap);
}

size_t MapSprites() {
  size_t n = 0;
  for (const SpriteNode* s = gEngine.mapSprites; s; s = s->next) ++n;
  return n;
}

// Opening, drawing and closing the map: what the map key costs twice over, without the device.
void BM_HyperMapOpenDrawClose(benchmark::State& state) {
  if (!BringUpOnce()) return state.SkipWithError("the engine could not be brought up in the game folder");
  size_t sprites = 0;
  for (auto _ : state) {
    OpenMapWithLegend();
    sprites = MapSprites();
    ToggleHyperMap(gMapShip, gSectors);
  }
  state.counters["map_sprites"] = static_cast<double>(sprites);
}
BENCHMARK(BM_HyperMapOpenDrawClose)->Unit(benchmark::kMicrosecond);

// The map list drawn as the flight frame draws it over the scene, and the frame waited for.
void DrawMapFrame() {
  GfxClear(0xFF000000u, 1.0f, 0);
  GfxBeginScene();
  SetMapView();
  SetDestBlendDirect(kBlendInvSrcAlpha);
  DrawMapSpriteList();
  GfxEndScene();
  std::vector<uint8_t> px;
  uint32_t w, h;
  GfxReadBackBuffer(&px, &w, &h);
}

// Argument 1: the symbols and texts alone, the full-screen backdrop (most of the pixels) moved
// off the screen.
void BM_HyperMapRealDevice(benchmark::State& state) {
  if (!BringUpOnce()) return state.SkipWithError("the engine could not be brought up in the game folder");
  if (!RunsOnTheDisplay(state, !PlatformIsHeadless() && GfxDeviceExists(),
                        "the OpenGL device is not up under the display"))
    return;
  OpenMapWithLegend();
  if (state.range(0))
    for (SpriteNode* n = gEngine.mapSprites; n; n = n->next)
      if (n->model == &gEngine.models[kGalaxyBackdropSlot]) n->x = 1000.0f;
  for (auto _ : state) DrawMapFrame();
  state.counters["map_sprites"] = static_cast<double>(MapSprites());
  ToggleHyperMap(gMapShip, gSectors);
}
BENCHMARK(BM_HyperMapRealDevice)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The map's own quads on the screen: screen models at their offset, the plane's symbols
// (which face the eye) scaled by their depth through the map's view; with or without the
// backdrop.
std::vector<BareRect> MapQuads(bool backdrop, std::vector<GfxTexture*>* textures) {
  OpenMapWithLegend();
  const float s = gSinTable[8192], c = gCosTable[8192];
  const float p0 = gEngine.projection[0], p1 = gEngine.projection[1];
  std::vector<BareRect> quads;
  for (const SpriteNode* n = gEngine.mapSprites; n; n = n->next) {
    if (!backdrop && n->model == &gEngine.models[kGalaxyBackdropSlot]) continue;
    const BareRect m = ModelExtent(static_cast<uint32_t>(n->model - gEngine.models));
    textures->push_back(n->model->texture);
    if (n->model->kind == 0) {
      const float q = s * n->y + 9.0f, vy = c * n->y + 1.0f;
      quads.push_back({p0 * (n->x + m.x0) / q, p1 * (vy + m.y0) / q, p0 * (n->x + m.x1) / q, p1 * (vy + m.y1) / q});
    } else {
      quads.push_back({n->x + m.x0, n->y + m.y0, n->x + m.x1, n->y + m.y1});
    }
  }
  ToggleHyperMap(gMapShip, gSectors);
  return quads;
}

void BM_HyperMapBareOpenGl(benchmark::State& state) {
  if (!BringUpOnce()) return state.SkipWithError("the engine could not be brought up in the game folder");
  if (!RunsOnTheDisplay(state, !PlatformIsHeadless() && GfxDeviceExists(),
                        "the OpenGL device is not up under the display"))
    return;
  std::vector<GfxTexture*> textures;
  const std::vector<BareRect> quads = MapQuads(state.range(0) == 0, &textures);
  BareQuadLoop loop;
  if (!CreateBareQuadLoop(&loop)) return state.SkipWithError("the bare OpenGL loop could not be built");
  const uint32_t n = static_cast<uint32_t>(quads.size());
  for (auto _ : state) {
    GfxClear(0xFF000000u, 1.0f, 0);
    DrawBareTexturedRects(loop, quads.data(), textures.data(), n);
    std::vector<uint8_t> px;
    uint32_t w, h;
    GfxReadBackBuffer(&px, &w, &h);
  }
  ReleaseBareQuadLoop(&loop);
  gEngine.boundTextureId = UINT32_MAX;   // the loop bound textures behind the engine's back
  state.counters["quads"] = n;
  double area = 0;
  for (const BareRect& r : quads) area += (r.x1 - r.x0) * (r.y1 - r.y0) / 4.0;
  state.counters["screens_filled"] = area;
}
BENCHMARK(BM_HyperMapBareOpenGl)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
