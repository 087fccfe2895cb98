// The sprite walk of a busy sector: about 3,000 live sprites, among them emitters of trails
// and exhaust spawning particles and lens-flare emitters, one update step per iteration.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/effects.h"
#include "engine/engine_record.h"
#include "engine/model_table.h"
#include "engine/scene_drawing.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/sprite_animation.h"
#include "engine/sprite_lists.h"
#include "platform/graphics_device.h"
#include "platform/window.h"
#include "support/bare_gl_loop.h"
#include "support/bench_once.h"
#include "support/bring_up.h"

namespace {

size_t Live() {
  size_t n = 0;
  for (SpriteNode* s = gEngine.mainSprites; s; s = s->next) ++n;
  return n;
}

void BM_SpriteWalkBusyScene(benchmark::State& state) {
  ClearEngineRecord();
  for (uint32_t s = 0; s < 300; ++s) {   // slots that count as loaded, flares in clip space
    gEngine.models[s].vertexCount = 4;
    gEngine.models[s].kind = s < 8 ? kModelScreen : kModelFacing;
    gEngine.models[s].textureId = 3000 + s;
  }
  SeedRanmar(1802, 9373);
  BuildTrigAndRandomTables();
  InitEffectDefinitions();
  SetCamera(0, 0, -7, 0, 0, 0);
  gEngine.projection[0] = 2.0f;
  gEngine.projection[1] = 8.0f / 3.0f;
  // Drifting, spinning bodies; every tenth an exhaust or trail emitter; a few lens flares.
  for (int i = 0; i < 2000; ++i) {
    SpriteNode* n = AddSprite(&gEngine.models[100 + i % 150], 1);
    n->x = static_cast<float>(i % 50) - 25.0f;
    n->y = static_cast<float>(i / 50) - 20.0f;
    n->vx = 0.01f * static_cast<float>(i % 7);
    n->spinZ = static_cast<uint16_t>(i * 37);
    if (i % 10 == 0) AttachEffect(n, &gEffectDefinitions[23 + i / 10 % 4]);
    else if (i % 10 == 5) AttachEffect(n, &gEffectDefinitions[9 + i / 10 % 5]);
  }
  for (int i = 0; i < 6; ++i) AttachEffect(AddSprite(&gEngine.models[249], 1), &gEffectDefinitions[0]);
  for (int step = 0; step < 120; ++step) UpdateSpriteList();   // reach the steady state
  for (auto _ : state) UpdateSpriteList();
  state.counters["live"] = static_cast<double>(Live());
  FreeAllSprites();
}
BENCHMARK(BM_SpriteWalkBusyScene)->Unit(benchmark::kMicrosecond);

// Drawing a busy flight scene through the culled pass, on the real device under a display
// (run with xvfb-run), with the generated models; beside it the bare OpenGL loop drawing as
// many quads as the pass drew. Without a display both are skipped; Mesa's software renderer
// draws on threads of its own, so both report real time.
bool gSceneTried = false, gSceneUp = false;
size_t gDrawn = 0;

void BuildDrawnScene() {
  if (gSceneTried) return;
  gSceneTried = true;
  std::filesystem::current_path(KELDRAVIN_GAME_DIR);
  gSceneUp = BringUpRenderer(std::getenv("DISPLAY") ? PlatformBackend::Sdl : PlatformBackend::Null, 800, 600);
  GfxSetCallRecording(false);
  LoadAllModels();
  InitEffectDefinitions();
  SetSceneCamera();
  gListenerPos[0] = gListenerPos[1] = 0.0f;
  // Ships and rocks over a sector much wider than the cull circle; exhaust behind a tenth.
  // The rocks (slots 70-85) and the ships and stations (109-204): what a sector holds, without
  // the screen-filling flashes and flares that only ever show for a moment.
  std::vector<uint32_t> bodies;
  for (uint32_t s = 70; s <= 85; ++s) bodies.push_back(s);
  for (uint32_t s = 109; s <= 204; ++s) bodies.push_back(s);
  for (int i = 0; i < 1500; ++i) {
    SpriteNode* n = AddSprite(&gEngine.models[bodies[static_cast<size_t>(i) % bodies.size()]], 1);
    if (!n) continue;
    n->x = static_cast<float>(i % 50) * 1.2f - 30.0f;
    n->y = static_cast<float>(i / 50) * 1.2f - 18.0f;
    n->angleZ = static_cast<uint16_t>(i * 997);
    if (i % 10 == 0) AttachEffect(n, &gEffectDefinitions[23 + i / 10 % 4]);
  }
  for (int step = 0; step < 120; ++step) UpdateSpriteList();
}

bool SkippedWithoutDisplay(benchmark::State& state) {
  return !RunsOnTheDisplay(state, gSceneUp && !PlatformIsHeadless() && GfxDeviceExists(),
                           "the device and the scene could not be brought up under the display");
}

void BM_DrawBusySceneCulled(benchmark::State& state) {
  BuildDrawnScene();
  if (SkippedWithoutDisplay(state)) return;
  for (auto _ : state) {
    GfxResetCounters();
    GfxClear(0xFF000000u, 1.0f, 0);
    DrawMainSpriteList();
    std::vector<uint8_t> px;
    uint32_t w, h;
    GfxReadBackBuffer(&px, &w, &h);   // waits for the frame to finish
    gDrawn = GfxCounters().draws;
  }
  state.counters["live"] = static_cast<double>(Live());
  state.counters["drawn"] = static_cast<double>(gDrawn);
}
BENCHMARK(BM_DrawBusySceneCulled)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawBareLoopSameCount(benchmark::State& state) {
  BuildDrawnScene();
  if (SkippedWithoutDisplay(state)) return;
  BareQuadLoop loop;
  if (!CreateBareQuadLoop(&loop)) {
    state.SkipWithError("the bare OpenGL loop could not be built");
    return;
  }
  const uint32_t n = gDrawn ? static_cast<uint32_t>(gDrawn) : 1000u;
  for (auto _ : state) {
    GfxClear(0xFF000000u, 1.0f, 0);
    DrawBareQuads(loop, n);
    std::vector<uint8_t> px;
    uint32_t w, h;
    GfxReadBackBuffer(&px, &w, &h);
  }
  ReleaseBareQuadLoop(&loop);
  state.counters["quads"] = n;
}
BENCHMARK(BM_DrawBareLoopSameCount)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
