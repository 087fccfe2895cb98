// The sprite walk of a busy sector: about 3,000 live sprites, among them emitters of trails
// and exhaust spawning particles and lens-flare emitters, one update step per iteration.
#include <benchmark/benchmark.h>

#include <cstring>

#include "engine/effects.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/sprite_animation.h"
#include "engine/sprite_lists.h"

namespace {

size_t Live() {
  size_t n = 0;
  for (SpriteNode* s = gEngine.mainSprites; s; s = s->next) ++n;
  return n;
}

void BM_SpriteWalkBusyScene(benchmark::State& state) {
  std::memset(&gEngine, 0, sizeof gEngine);
  for (uint32_t s = 0; s < 300; ++s) {   // slots that count as loaded, flares in clip space
    gEngine.models[s].vertexCount = 4;
    gEngine.models[s].kind = s < 8 ? 3 : 0;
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

}  // namespace
