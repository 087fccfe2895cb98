// Start-up model loading, and a frame of 2,000 sprites of mixed kinds drawn through the
// layer and its render-state cache beside the same number of quads drawn by a bare OpenGL
// loop. Run under a display (xvfb-run) from the build folder; without one the loading runs on
// the null device (recording off) and the two frames, which need the real device, are skipped.
// Mesa's software renderer draws on threads of its own, so the figures are real time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/device_recovery.h"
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
#include "support/bare_gl_loop.h"
#include "support/bench_once.h"
#include "support/bring_up.h"
#include "support/model_fixture.h"

namespace {

bool gTried = false, gUp = false;

// False, with the benchmark skipped, when no device could be had at all.
bool BringUpOnce(benchmark::State& state) {
  if (!gTried) {
    gTried = true;
    std::filesystem::current_path(KELDRAVIN_GAME_DIR);
    gUp = BringUpRenderer(std::getenv("DISPLAY") ? PlatformBackend::Sdl : PlatformBackend::Null, 800, 600);
    GfxSetCallRecording(false);   // the null device's recording is no part of what is measured
    SetSceneCamera();
  }
  if (!gUp) state.SkipWithError("the device and the render objects could not be brought up");
  return gUp;
}

// The frames mean something only on the real device.
bool SkippedWithoutDisplay(benchmark::State& state) {
  return !RunsOnTheDisplay(state, !PlatformIsHeadless() && GfxDeviceExists(),
                           "the OpenGL device is not up under the display");
}

void ReloadAll() {
  FreeAllModels();   // the bench's own models too; FillScene loads them again
  gEngine.vertexBufferUsed = 0;
  HoldImageBuffers(true);   // as under the loading screen, which start-up loads them beneath
  LoadAllModels();
  HoldImageBuffers(false);
}

void BM_LoadAllModels(benchmark::State& state) {
  if (!BringUpOnce(state)) return;
  ReloadAll();   // warms the file cache
  for (auto _ : state) ReloadAll();
}
BENCHMARK(BM_LoadAllModels)->Unit(benchmark::kMillisecond)->UseRealTime();

// Eight textured quads, two of each kind, in the empty slots after the glyphs: on screen they
// are the size of the bare loop's quads, so both loops fill the same pixels.
constexpr uint32_t kBenchSlot = 800;

void LoadBenchModels() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "keldravin-bench-models";
  std::filesystem::create_directories(dir);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const std::vector<uint8_t> bmp = Bmp24(16, 16, [](int, int) { return 0x808080u; });
  if (FILE* f = std::fopen("q.bmp", "wb")) {
    std::fwrite(bmp.data(), 1, bmp.size(), f);
    std::fclose(f);
  }
  for (uint32_t i = 0; i < 8; ++i) {
    const uint32_t kind = i % 4;
    const float h = kind == 3 ? 0.03f : 0.255f;   // kinds 0-2 stand 17 units from the camera
    const float quad[4][8] = {{-h, -h, 0, 0, 0, -1, 0, 1}, {-h, h, 0, 0, 0, -1, 0, 0}, {h, -h, 0, 0, 0, -1, 1, 1}, {h, h, 0, 0, 0, -1, 1, 0}};
    std::vector<uint8_t> hec(268 + sizeof quad, 0);
    std::memcpy(hec.data() + 268, quad, sizeof quad);
    const uint32_t header[] = {0, 1, 4, kind, 32, 5, 2};
    std::memcpy(hec.data(), header, sizeof header);
    const uint32_t blend = 6, tex[] = {100 + i, 16, 0};
    std::memcpy(&hec[0x34], &blend, 4);
    std::memcpy(&hec[0x3C], tex, sizeof tex);
    std::memcpy(&hec[0x4C], "q.bmp", 5);
    std::string name = "q";   // appended: GCC 12 at -O3 sees an overlap in "q" + ... that is not there
    name += std::to_string(i);
    name += ".hec";
    if (FILE* f = std::fopen(name.c_str(), "wb")) {
      std::fwrite(hec.data(), 1, hec.size(), f);
      std::fclose(f);
    }
    LoadHecModel(&gEngine.models[kBenchSlot + i], name.c_str(), 0);
  }
  std::filesystem::current_path(previous);
}

// 2,000 sprites of mixed kinds, sorted by texture id as the main list is.
void FillScene() {
  EmptySpriteList(&gEngine.mainSprites);
  if (!ModelLoaded(&gEngine.models[kBenchSlot])) LoadBenchModels();
  const uint32_t slots[] = {kBenchSlot, kBenchSlot + 1, kBenchSlot + 2, kBenchSlot + 3,
                            kBenchSlot + 4, kBenchSlot + 5, kBenchSlot + 6, kBenchSlot + 7};
  for (uint32_t i = 0; i < 2000; ++i) {
    SpriteNode* n = AddSprite(&gEngine.models[slots[i % (sizeof slots / sizeof slots[0])]], 1);
    if (!n) continue;
    n->x = static_cast<float>(i % 50) * 0.3f - 7.5f;
    n->y = static_cast<float>(i / 50) * 0.15f - 3.0f;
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
  if (!BringUpOnce(state) || SkippedWithoutDisplay(state)) return;
  if (!ModelLoaded(&gEngine.models[kObjectSlotCount - 1])) ReloadAll();
  FillScene();
  size_t draws = 0, stateCalls = 0;
  for (auto _ : state) {
    GfxResetCounters();
    ResetRenderStateCache();
    GfxClear(0xFF000000u, 1.0f, 0);
    GfxBeginScene();
    DrawSpriteList(gEngine.mainSprites);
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
BENCHMARK(BM_FrameThroughLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FrameBareOpenGl(benchmark::State& state) {
  if (!BringUpOnce(state) || SkippedWithoutDisplay(state)) return;
  BareQuadLoop loop;
  if (!CreateBareQuadLoop(&loop)) {
    state.SkipWithError("the bare OpenGL loop could not be built");
    return;
  }
  for (auto _ : state) {
    GfxClear(0xFF000000u, 1.0f, 0);
    DrawBareQuads(loop, 2000);
    std::vector<uint8_t> px;
    uint32_t w, h;
    GfxReadBackBuffer(&px, &w, &h);
  }
  ReleaseBareQuadLoop(&loop);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2000);
}
BENCHMARK(BM_FrameBareOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

// The device set to a display mode of the given size as the game rebuilds it after a loss:
// reset, render objects and every model made again; false when it did not come back.
bool ChangeDisplayMode(uint32_t width, uint32_t height) {
  gEngine.displayMode.width = width;
  gEngine.displayMode.height = height;
  GfxSimulateDeviceLoss(0);
  RecoverLostDevice();
  return GfxTestCooperativeLevel() == kGfxOk;
}

// One frame of the loading screen as start-up draws it on every tenth load, in a mode (640x480
// or 1024x768) as the present below: the glow, title and bar shown by ShowLoadingScreen, then
// ten loads ticked. The bar goes back to its start after the 52 frames a start-up draws.
// lit_share is the share of the last frame's pixels the glow lights (about 0.6).
void BM_LoadingFrame(benchmark::State& state) {
  if (!BringUpOnce(state) || SkippedWithoutDisplay(state)) return;
  const auto width = static_cast<uint32_t>(state.range(0));
  const GfxDisplayMode shown = gEngine.displayMode;
  if (!ChangeDisplayMode(width, width * 3 / 4)) {
    ChangeDisplayMode(shown.width, shown.height);
    return state.SkipWithError("the device could not be set to the mode");
  }
  EmptySpriteList(&gEngine.mainSprites);
  FreeAllModels();   // as start-up has them: none loaded before the loading screen's own
  gEngine.vertexBufferUsed = 0;
  gFirstRun = 0;
  ShowLoadingScreen();
  const bool shows = gProgressBarSprite != nullptr;
  const float start = shows ? gProgressBarSprite->x : 0.0f;
  uint32_t frames = 0;
  for (auto _ : state) {
    if (!shows) break;
    if (++frames % 52 == 0) gProgressBarSprite->x = start;
    for (int i = 0; i < 10; ++i) TickLoadingScreen();
  }
  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
  uint32_t lit = 0;
  if (GfxReadBackBuffer(&px, &w, &h))
    for (size_t i = 0; i + 3 < px.size(); i += 4) lit += px[i + 2] > 25;
  const double share = w > 0 && h > 0 ? static_cast<double>(lit) / (static_cast<double>(w) * h) : 0;
  EndLoadingScreen();
  EmptySpriteList(&gEngine.mainSprites);
  ChangeDisplayMode(shown.width, shown.height);
  if (!shows) return state.SkipWithError("the loading screen's models did not load");
  if (share < 0.1) return state.SkipWithError("the loading frame drew next to nothing");
  state.counters["lit_share"] = share;
  state.counters["mode_width"] = width;
}
BENCHMARK(BM_LoadingFrame)->Arg(640)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

// The present alone: the back buffer of a mode (640x480 or 1024x768) copied into the window,
// which covers the display (1024x768 under xvfb-run -s "-screen 0 1024x768x24"), without the
// wait for the 60 Hz pace. Last: it leaves the device at the first benchmarks' size.
void BM_PresentIntoWindow(benchmark::State& state) {
  if (!BringUpOnce(state) || SkippedWithoutDisplay(state)) return;
  const auto width = static_cast<uint32_t>(state.range(0));
  GfxPresentParams mode = RenderPresentParams();
  const GfxPresentParams before = mode;
  mode.backBufferWidth = width;
  mode.backBufferHeight = width * 3 / 4;
  if (GfxReset(mode) != kGfxOk) return state.SkipWithError("the device could not be set to the mode");
  GfxSetPresentWaits(false);
  for (auto _ : state) {
    GfxClear(0xFF000000u, 1.0f, 0);
    GfxPresent();
  }
  GfxSetPresentWaits(true);
  GfxReset(before);
  state.counters["mode_width"] = width;
}
BENCHMARK(BM_PresentIntoWindow)->Arg(640)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
