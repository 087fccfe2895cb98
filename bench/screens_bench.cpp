// A full screen page (a heading, a 15-row list of two columns, scroll arrows, an option row, a
// button and the information panel) built into sprites, drawn and taken down again, as a
// screen does when a page opens; on the null device, and on the real device beside a bare
// OpenGL loop drawing the page's own quads (each sprite's model rectangle at its place).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/model_files.h"
#include "engine/model_slots.h"
#include "engine/model_table.h"
#include "platform/files.h"
#include "engine/sprite_drawing.h"
#include "engine/sprite_lists.h"
#include "platform/graphics_device.h"
#include "platform/window.h"
#include "support/bare_gl_loop.h"
#include "support/bench_once.h"
#include "support/bring_up.h"
#include "support/model_extent.h"
#include "support/screen_page.h"

namespace {

UiSystem gPage;
size_t gPageSprites = 0;

// The engine in the game folder with every model and glyph loaded from the generated files:
// on the real device under a display (run it with xvfb-run), else on the null device with its
// recording off.
bool BringUpOnce() {
  static bool up = false, ok = false;
  if (up) return ok;
  up = true;
  std::filesystem::current_path(KELDRAVIN_GAME_DIR);
  ok = BringUpRenderer(std::getenv("DISPLAY") ? PlatformBackend::Sdl : PlatformBackend::Null, 640, 480) &&
       (GfxSetCallRecording(false), LoadAllModels()) && BuildScreenPage(&gPage);
  return ok;
}

size_t MainSprites() {
  size_t n = 0;
  for (SpriteNode* s = gEngine.mainSprites; s; s = s->next) ++n;
  return n;
}

// One page: built, drawn as a frame, cleared.
void DrawPageFrame(bool wait) {
  DrawCurrentWindow(&gPage);
  gPageSprites = MainSprites();
  GfxClear(0xFF000000u, 1.0f, 0);
  GfxBeginScene();
  DrawSpriteList(gEngine.mainSprites);
  GfxEndScene();
  if (wait) {
    std::vector<uint8_t> px;
    uint32_t w, h;
    GfxReadBackBuffer(&px, &w, &h);   // waits for the frame to finish
  }
  ClearCurrentWindowSprites(&gPage);
}

void BM_ScreenPageNullDevice(benchmark::State& state) {
  if (!BringUpOnce()) return state.SkipWithError("the engine could not be brought up in the game folder");
  if (!RunsWithoutADisplay(state)) return;
  for (auto _ : state) DrawPageFrame(false);
  state.counters["sprites"] = static_cast<double>(gPageSprites);
}
BENCHMARK(BM_ScreenPageNullDevice)->Unit(benchmark::kMicrosecond);

// The page's half that is the framework's own: sprites built and removed, nothing drawn.
void BM_ScreenPageBuildOnly(benchmark::State& state) {
  if (!BringUpOnce()) return state.SkipWithError("the engine could not be brought up in the game folder");
  for (auto _ : state) {
    DrawCurrentWindow(&gPage);
    ClearCurrentWindowSprites(&gPage);
  }
}
BENCHMARK(BM_ScreenPageBuildOnly)->Unit(benchmark::kMicrosecond);

void BM_ScreenPageRealDevice(benchmark::State& state) {
  if (!BringUpOnce()) return state.SkipWithError("the engine could not be brought up in the game folder");
  if (!RunsOnTheDisplay(state, !PlatformIsHeadless() && GfxDeviceExists(),
                        "the OpenGL device is not up under the display"))
    return;
  for (auto _ : state) DrawPageFrame(true);
  state.counters["sprites"] = static_cast<double>(gPageSprites);
}
BENCHMARK(BM_ScreenPageRealDevice)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The page's own quads: every sprite's model rectangle at the sprite's place.
std::vector<BareRect> PageQuads() {
  DrawCurrentWindow(&gPage);
  std::vector<BareRect> quads;
  for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next) {
    const BareRect m = ModelExtent(static_cast<uint32_t>(s->model - gEngine.models));
    quads.push_back({s->x + m.x0, s->y + m.y0, s->x + m.x1, s->y + m.y1});
  }
  ClearCurrentWindowSprites(&gPage);
  return quads;
}

void BM_ScreenPageBareOpenGl(benchmark::State& state) {
  if (!BringUpOnce()) return state.SkipWithError("the engine could not be brought up in the game folder");
  if (!RunsOnTheDisplay(state, !PlatformIsHeadless() && GfxDeviceExists(),
                        "the OpenGL device is not up under the display"))
    return;
  const std::vector<BareRect> quads = PageQuads();
  BareQuadLoop loop;
  if (!CreateBareQuadLoop(&loop)) return state.SkipWithError("the bare OpenGL loop could not be built");
  const uint32_t n = static_cast<uint32_t>(quads.size());
  for (auto _ : state) {
    GfxClear(0xFF000000u, 1.0f, 0);
    DrawBareRects(loop, quads.data(), n);
    std::vector<uint8_t> px;
    uint32_t w, h;
    GfxReadBackBuffer(&px, &w, &h);
  }
  ReleaseBareQuadLoop(&loop);
  state.counters["quads"] = n;
  double area = 0;
  for (const BareRect& r : quads) area += (r.x1 - r.x0) * (r.y1 - r.y0) / 4.0;
  state.counters["screens_filled"] = area;
}
BENCHMARK(BM_ScreenPageBareOpenGl)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
