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
#include "support/bring_up.h"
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
  if (!PlatformIsHeadless()) return state.SkipWithError("measures the null device: run it without a display");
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
  if (PlatformIsHeadless() || !GfxDeviceExists())
    return state.SkipWithError("needs a display and the OpenGL device: run it under xvfb-run");
  for (auto _ : state) DrawPageFrame(true);
  state.counters["sprites"] = static_cast<double>(gPageSprites);
}
BENCHMARK(BM_ScreenPageRealDevice)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The file a model slot was loaded from: an object file, or a glyph of one of the fonts.
std::string SlotFile(uint32_t slot) {
  if (slot < kObjectSlotCount) return ModelSlotPath(slot);
  for (const GlyphRun& run : kGlyphRuns) {
    for (uint32_t code = 0, at = run.firstSlot; code < 128; ++code) {
      if (run.widths[code] <= 0) continue;
      if (at++ == slot) {
        char path[128];
        GlyphFileName(run.folder, code, path, sizeof path);
        return path;
      }
    }
  }
  return "";
}

// The screen rectangle a model's vertices cover, from its file (screen models are placed
// by offset alone).
BareRect ModelExtent(uint32_t slot) {
  static std::map<uint32_t, BareRect> cache;
  if (auto it = cache.find(slot); it != cache.end()) return it->second;
  BareRect r{0, 0, 0, 0};
  std::vector<uint8_t> bytes;
  HecHeader h{};
  if (ReadWholeFile(SlotFile(slot).c_str(), bytes, 64u << 20) == FileStatus::Ok &&
      ParseHecHeader(bytes.data(), bytes.size(), &h) == HecCheck::Ok) {
    const size_t n = static_cast<size_t>(h.vertexBlocks) * h.vertexCount;
    for (size_t i = 0; i < n && kHecHeaderBytes + (i + 1) * h.stride <= bytes.size(); ++i) {
      float xy[2];
      std::memcpy(xy, &bytes[kHecHeaderBytes + i * h.stride], sizeof xy);
      if (i == 0) r = {xy[0], xy[1], xy[0], xy[1]};
      r = {std::min(r.x0, xy[0]), std::min(r.y0, xy[1]), std::max(r.x1, xy[0]), std::max(r.y1, xy[1])};
    }
  }
  cache[slot] = r;
  return r;
}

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
  if (PlatformIsHeadless() || !GfxDeviceExists())
    return state.SkipWithError("needs a display and the OpenGL device: run it under xvfb-run");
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
