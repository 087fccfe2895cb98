// A page of text in the three fonts on the real device: the generated glyphs load into their
// slots, the lines land where the pen put them, and the page is saved for a person to read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/fonts.h"
#include "engine/model_files.h"
#include "engine/model_table.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sprite_drawing.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "platform/graphics_device.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "support/bring_up.h"
#include "support/real_device.h"
#include "support/test_support.h"

namespace {

// Draws one page at the given size and checks it by counting bright pixels. Positions are in clip
// space, from -1 to 1 on both axes, so the same numbers serve each size.
void DrawTextPage(uint32_t width, uint32_t height, const char* shot) {
  ScratchFolder scratch;
  LinkGameFolders(scratch.path(), {"Data", "Objects", "Textures", "Fonts"});
  ASSERT_TRUE(UseRealDevice(width, height, DeviceModels::All));
  // The text after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(RealDeviceLoadMessages().empty()) << RealDeviceLoadMessages().front();
  for (uint32_t c = 0; c < 128; ++c) {
    // A width above 0 marks a character that has a glyph. Tahoma's widths decide for SubTahoma
    // too.
    if (gTahomaWidths[c] > 0) {
      EXPECT_TRUE(ModelLoaded(&gEngine.models[gTahomaFont.modelSlot[c]])) << "Tahoma " << c;
      EXPECT_TRUE(ModelLoaded(&gEngine.models[gSubTahomaFont.modelSlot[c]])) << "SubTahoma " << c;
    }
    if (gHeadingWidths[c] > 0) {
      EXPECT_TRUE(ModelLoaded(&gEngine.models[gHeadingFont.modelSlot[c]])) << "Heading " << c;
    }
  }

  // Accented letters are single bytes written as hex escapes. A hex escape takes in each hex digit
  // that follows it, so the next character must not be one.
  const std::string lines =
      "Cargo hold: 24 of 30 tonnes free. Price $1,250 per unit.\n"
      "The quick brown fox jumps over the lazy dog 0123456789 ?!&%\n"
      "\xC1\xC9\xCD\xD3\xDA \xE1\xE9\xED\xF3\xFA \xC4\xD6\xDC \xE4\xF6\xFC\xDF \xD1\xF1 \xC7\xE7 \xBF\n"
      "Press &&map for the galaxy map.\n"
      "[CONTROL KEYS]\n";
  std::string bytes = lines;
  for (int k = 0; k < 256; ++k) bytes += k == 57 ? "Space\n" : "Key\n";
  TextBank page{};
  ASSERT_TRUE(LoadPlainTextBytes(&page, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  TextBank heading{};
  const std::string h = "KELDRAVIN\nStation Services \xC9t\xE9\n";
  ASSERT_TRUE(LoadPlainTextBytes(&heading, reinterpret_cast<const uint8_t*>(h.data()), h.size()));
  MeasureTextLines(&heading, &gHeadingFont);
  MeasureTextLines(&page, &gTahomaFont);

  DrawTextLineCentred(&heading, 1, 0, 0.0f, 0.8f);
  DrawTextLineCentred(&heading, 1, 1, 0.0f, 0.62f);
  // The four lines stand at y 0.35, 0.23, 0.11 and -0.01.
  for (uint32_t i = 0; i < 4; ++i) DrawTextLine(&page, 1, i, -0.95f, 0.35f - 0.12f * static_cast<float>(i));
  // The same four lines again in the other font, from y -0.25 down to -0.55, clear of the first
  // block.
  page.font = &gSubTahomaFont;
  for (uint32_t i = 0; i < 4; ++i) DrawTextLine(&page, 1, i, -0.95f, -0.25f - 0.1f * static_cast<float>(i));

  std::vector<uint8_t> px;
  uint32_t w = 0, hgt = 0;
  ASSERT_TRUE(DrawMainListAndReadBack(&px, &w, &hgt));
  EXPECT_TRUE(SaveScreenshot(px, w, hgt, std::string(KELDRAVIN_GAME_DIR) + "/../display-test/" + shot));
  // Counts the pixels of a clip-space box whose first byte is above 128. Clip y points up and rows
  // run down, so the top edge cy1 gives the first row: at 960 rows, 0.75 to 0.85 is about rows 72
  // to 120.
  auto lit = [&](float cx0, float cx1, float cy0, float cy1) {
    uint32_t n = 0;
    const uint32_t x0 = static_cast<uint32_t>((cx0 + 1) * 0.5f * w), x1 = static_cast<uint32_t>((cx1 + 1) * 0.5f * w);
    const uint32_t y0 = static_cast<uint32_t>((1 - cy1) * 0.5f * hgt), y1 = static_cast<uint32_t>((1 - cy0) * 0.5f * hgt);
    for (uint32_t y = y0; y < y1 && y < hgt; ++y)
      for (uint32_t x = x0; x < x1 && x < w; ++x) n += px[(static_cast<size_t>(y) * w + x) * 4] > 128;
    return n;
  };
  // At 640 by 480 the scale is 0.25, so a threshold of 400 becomes 100.
  const double scale = static_cast<double>(w) * hgt / (1280.0 * 960.0);   // thresholds for the area
  EXPECT_GT(lit(-0.3f, 0.3f, 0.75f, 0.85f), 400 * scale) << "the heading is missing";
  EXPECT_GT(lit(-0.95f, 0.0f, 0.31f, 0.39f), 400 * scale) << "the first Tahoma line is missing";
  EXPECT_GT(lit(-0.95f, 0.0f, -0.29f, -0.21f), 300 * scale) << "the first SubTahoma line is missing";
  EXPECT_EQ(lit(0.6f, 1.0f, -1.0f, -0.5f), 0u) << "something drew where no text is";
  EXPECT_EQ(lit(-1.0f, 1.0f, 0.45f, 0.55f), 0u) << "text between the lines";

  FreeTextBank(&page);
  FreeTextBank(&heading);
}

TEST_F(RealDevice, APageOfTextInTheThreeFontsAt1280) { DrawTextPage(1280, 960, "text-page-1280.bmp"); }
TEST_F(RealDevice, APageOfTextInTheThreeFontsAt640) { DrawTextPage(640, 480, "text-page-640.bmp"); }

}  // namespace
