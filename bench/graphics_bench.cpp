// Start-up model loading, and a frame of 2,000 sprites of mixed kinds drawn through the
// layer and its render-state cache beside the same number of quads drawn by a bare OpenGL
// loop. Run under a display (xvfb-run) from the build folder; without one the device is the
// recording null device and only the loading and the cache counts mean anything.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/loading_screen.h"
#include "engine/model_files.h"
#include "engine/model_table.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sprite_drawing.h"
#include "engine/sprite_lists.h"
#include "platform/graphics_device.h"
#include "platform/window.h"

namespace {

bool gUp = false;

void BringUpOnce() {
  if (gUp) return;
  gUp = true;
  std::filesystem::current_path(KELDRAVIN_GAME_DIR);
  const bool display = std::getenv("DISPLAY") != nullptr;
  PlatformInit(display ? PlatformBackend::Sdl : PlatformBackend::Null);
  CreateMainWindow("Keldravin");
  ResetSettingsToNoFileDefaults();
  gScreenWidth = 800;
  gScreenHeight = 600;
  SeedRanmar(1802, 9373);
  BuildTrigAndRandomTables();
  InitDirect3D();
  ResetRenderStateCache();
  CreateModelVertexBuffer();
  CreateVertexShaders();
  LoadGlobalTextures();
  SetDefaultRenderStates();
  gEngine.projection[0] = 2.0f;
  gEngine.projection[1] = 8.0f / 3.0f;
  gEngine.projection[2] = 500.0f / 499.0f;
  gEngine.projection[3] = -500.0f / 499.0f;
  SetCamera(0, 0, -7, 0, 0, 0);
}

void ReloadAll() {
  FreeAllModels();
  gEngine.vertexBufferUsed = 0;
  LoadAllModels();
}

void BM_LoadAllModels(benchmark::State& state) {
  BringUpOnce();
  ReloadAll();   // warms the file cache
  for (auto _ : state) ReloadAll();
}
BENCHMARK(BM_LoadAllModels)->Unit(benchmark::kMillisecond);

// 2,000 sprites over the slots of every kind, sorted by texture id as the main list is.
void FillScene() {
  EmptySpriteList(&gEngine.mainSprites);
  // Small things of every kind, so both loops measure the calls rather than filling pixels.
  const uint32_t slots[] = {11, 19, 31, 49, 60, 73, 77, 86, 232, 281, 0, 8, 45, 266, 285, 62};
  for (uint32_t i = 0; i < 2000; ++i) {
    SpriteNode* n = AddSprite(&gEngine.models[slots[i % (sizeof slots / sizeof slots[0])]], 1);
    if (!n) continue;
    n->x = static_cast<float>(i % 50) * 0.3f - 7.5f;
    n->y = static_cast<float>(i / 50) * 0.3f - 6.0f;
    n->z = 10.0f;
    n->angleZ = static_cast<uint16_t>(i * 977);
    n->alpha = 0.8f;
    if (n->model->kind == 3) {
      n->x *= 0.1f;
      n->y *= 0.1f;
    }
  }
}

void BM_FrameThroughLayer(benchmark::State& state) {
  BringUpOnce();
  if (!ModelLoaded(&gEngine.models[423])) ReloadAll();
  FillScene();
  size_t draws = 0, stateCalls = 0;
  for (auto _ : state) {
    GfxResetCounters();
    ResetRenderStateCache();
    GfxClear(0xFF000000u, 1.0f, 0);
    GfxBeginScene();
    DrawMainSpriteList();
    GfxEndScene();
    std::vector<uint8_t> px;
    uint32_t w, h;
    GfxReadBackBuffer(&px, &w, &h);   // waits for the frame to finish
    draws = GfxCounters().draws;
    stateCalls = GfxCounters().stateCalls;
  }
  if (draws) state.counters["state_calls_skipped"] = 1.0 - static_cast<double>(stateCalls) / (6.0 * draws);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2000);
}
BENCHMARK(BM_FrameThroughLayer)->Unit(benchmark::kMillisecond);

void BM_FrameBareOpenGl(benchmark::State& state) {
  BringUpOnce();
  for (auto _ : state) {
    GfxClear(0xFF000000u, 1.0f, 0);
    GfxDrawBareQuadsForComparison(2000);
    std::vector<uint8_t> px;
    uint32_t w, h;
    GfxReadBackBuffer(&px, &w, &h);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2000);
}
BENCHMARK(BM_FrameBareOpenGl)->Unit(benchmark::kMillisecond);

}  // namespace
