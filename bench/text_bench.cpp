// Measuring the whole English bank, and putting a screen full of text into sprites.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/fonts.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sprite_drawing.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "platform/files.h"
#include "platform/window.h"

namespace {

bool LoadShippedText(TextBank* bank) {
  std::vector<uint8_t> bytes;
  // The benchmark runs from the build tree; the English texts sit in the game folder.
  for (const char* path : {"game/Data/Text0.txt", "../game/Data/Text0.txt", "Data/Text0.txt"})
    if (ReadWholeFile(path, bytes, kMaxTextFileBytes) == FileStatus::Ok) return LoadPlainTextBytes(bank, bytes.data(), bytes.size());
  return false;
}

void BM_MeasureTextLines(benchmark::State& state) {
  ResetSettingsToNoFileDefaults();
  TextBank bank{};
  if (!LoadShippedText(&bank)) {
    state.SkipWithError("Data/Text0.txt not found: run from the build folder");
    return;
  }
  LoadFontGlyphs(&gTahomaFont, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0);
  for (auto _ : state) MeasureTextLines(&bank, &gTahomaFont);
  state.counters["lines"] = bank.lineCount;
  FreeTextBank(&bank);
}
BENCHMARK(BM_MeasureTextLines)->Unit(benchmark::kMillisecond);

// Forty lines of text as glyph sprites, drawn once and removed again, as a screen does when
// it opens a page.
void BM_DrawFortyLines(benchmark::State& state) {
  PlatformInit(PlatformBackend::Null);
  ResetSettingsToNoFileDefaults();
  TextBank bank{};
  std::string text;
  for (int i = 0; i < 40; ++i) text += "Cargo hold: 24 of 30 tonnes free, press &&map for the map\n";
  LoadPlainTextBytes(&bank, reinterpret_cast<const uint8_t*>(text.data()), text.size());
  LoadFontGlyphs(&gTahomaFont, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0);
  MeasureTextLines(&bank, &gTahomaFont);
  size_t glyphs = 0;
  for (auto _ : state) {
    for (uint32_t i = 0; i < 40; ++i) DrawTextLine(&bank, 200, i, -0.9f, 0.9f - 0.045f * i);
    DrawSpriteList(gEngine.mainSprites);
    RemoveSpritesByTag(200);
  }
  for (const char* p = bank.buffer; p < bank.buffer + bank.size; ++p) glyphs += *p > 32;
  state.counters["glyphs"] = static_cast<double>(glyphs);
  FreeTextBank(&bank);
  FreeAllSprites();
  PlatformShutdown();
}
BENCHMARK(BM_DrawFortyLines)->Unit(benchmark::kMicrosecond);

}  // namespace
