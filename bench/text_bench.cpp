// Measuring the whole English bank, and putting a screen full of text into sprites.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/fonts.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sprite_drawing.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "platform/files.h"
#include "platform/graphics_device.h"
#include "engine/model_table.h"
#include "engine/random.h"
#include "platform/window.h"
#include "support/bench_once.h"
#include "support/bring_up.h"

namespace {

// The engine in the game folder with every model and glyph loaded from the generated files,
// as start-up leaves it: on the real device under a display (run it with xvfb-run), else on
// the null device with its recording off. Drawing is measured only on the real device, in
// real time (Mesa's software renderer draws on threads of its own).
bool gUp = false;

// False, with the benchmark skipped, when no device could be had at all.
bool BringUpOnce(benchmark::State& state) {
  static bool tried = false;
  if (!tried) {
    tried = true;
    std::filesystem::current_path(KELDRAVIN_GAME_DIR);
    gUp = BringUpRenderer(std::getenv("DISPLAY") ? PlatformBackend::Sdl : PlatformBackend::Null, 640, 480);
    GfxSetCallRecording(false);
    LoadAllModels();
  }
  if (!gUp) state.SkipWithError("the device and the render objects could not be brought up");
  return gUp;
}

bool LoadShippedText(TextBank* bank) {
  std::vector<uint8_t> bytes;
  return ReadWholeFile("Data\\Text0.txt", bytes, kMaxTextFileBytes) == FileStatus::Ok &&
         LoadPlainTextBytes(bank, bytes.data(), bytes.size());
}

void BM_MeasureTextLines(benchmark::State& state) {
  if (!BringUpOnce(state)) return;
  TextBank bank{};
  if (!LoadShippedText(&bank)) {
    state.SkipWithError("Data/Text0.txt not found in the game folder");
    return;
  }
  for (auto _ : state) MeasureTextLines(&bank, &gTahomaFont);
  state.counters["lines"] = bank.lineCount;
  FreeTextBank(&bank);
}
BENCHMARK(BM_MeasureTextLines)->Unit(benchmark::kMillisecond);

// Forty lines of text as glyph sprites, drawn once through the layer and removed again, as a
// screen does when it opens a page.
void BM_DrawFortyLines(benchmark::State& state) {
  if (!BringUpOnce(state)) return;
  if (!RunsOnTheDisplay(state, !PlatformIsHeadless() && GfxDeviceExists(),
                        "the OpenGL device is not up under the display"))
    return;
  TextBank bank{};
  std::string text;
  for (int i = 0; i < 40; ++i) text += "Cargo hold: 24 of 30 tonnes free, press &&map for the map\n";
  LoadPlainTextBytes(&bank, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  MeasureTextLines(&bank, &gTahomaFont);
  size_t glyphs = 0;
  for (auto _ : state) {
    for (uint32_t i = 0; i < 40; ++i) DrawTextLine(&bank, 200, i, -0.9f, 0.9f - 0.045f * i);
    GfxBeginScene();
    DrawSpriteList(gEngine.mainSprites);
    GfxEndScene();
    RemoveSpritesByTag(200);
  }
  for (SpriteNode* n = gEngine.freeSprites; n; n = n->next) ++glyphs;
  state.counters["sprites"] = static_cast<double>(glyphs);
  FreeTextBank(&bank);
}
BENCHMARK(BM_DrawFortyLines)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The text half of the same: the forty lines set as sprites and removed, without drawing.
void BM_SetFortyLines(benchmark::State& state) {
  if (!BringUpOnce(state)) return;
  TextBank bank{};
  std::string text;
  for (int i = 0; i < 40; ++i) text += "Cargo hold: 24 of 30 tonnes free, press &&map for the map\n";
  LoadPlainTextBytes(&bank, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  MeasureTextLines(&bank, &gTahomaFont);
  for (auto _ : state) {
    for (uint32_t i = 0; i < 40; ++i) DrawTextLine(&bank, 200, i, -0.9f, 0.9f - 0.045f * i);
    RemoveSpritesByTag(200);
  }
  FreeTextBank(&bank);
}
BENCHMARK(BM_SetFortyLines)->Unit(benchmark::kMicrosecond);

}  // namespace
