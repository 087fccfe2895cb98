#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/fonts.h"
#include "engine/model_files.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "platform/message_box.h"
#include "support/model_fixture.h"
#include "support/test_support.h"

namespace {

// Fonts whose glyph models count as loaded, without files, so drawing can be watched.
void MarkGlyphsLoaded(const FontGlyphTable& font) {
  for (int c = 0; c < 128; ++c)
    if (font.present[c]) MarkModelLoaded(&gEngine.models[font.modelSlot[c]]);
}

std::vector<const SpriteNode*> Sprites(SpriteNode* head) {
  std::vector<const SpriteNode*> v;
  for (SpriteNode* n = head; n; n = n->next) v.push_back(n);
  return v;
}

class Fonts : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeAllModels();
    ClearSpriteLists();
    LoadFontGlyphs(&gTahomaFont, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0);
    LoadFontGlyphs(&gHeadingFont, "Fonts\\Heading\\", gHeadingWidths.data(), kHeadingFirstSlot, 0);
    MarkGlyphsLoaded(gTahomaFont);
    for (uint32_t i = 0; i < kControlActionCount; ++i) gControlKeys[i] = kControlKeyInfo[i].defaultCode;
    std::string text = "&&map\n&&mapX\n&&Map\n&&zzz\nend&&\n\xE9\x80 \n[CONTROL KEYS]\n";
    for (int k = 0; k < 256; ++k) text += k == 57 ? "Space\n" : (k == 203 ? "Cursor Left\n" : "K\n");
    ASSERT_TRUE(LoadPlainTextBytes(&bank, reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    MeasureTextLines(&bank, &gTahomaFont);
  }
  void TearDown() override {
    FreeAllSprites();
    FreeTextBank(&bank);
    FreeAllModels();
  }
  float Width(const char* s) {
    float w = 0;
    for (const char* p = s; *p; ++p) w += gTahomaFont.advance[static_cast<uint8_t>(*p)];
    return w;
  }
  TextBank bank{};
};

TEST_F(Fonts, WidthTablesGiveGlyphsAdvancesAndSlotRuns) {
  EXPECT_EQ(gTahomaFont.present[32], 0u);
  EXPECT_FLOAT_EQ(gTahomaFont.advance[32], 0.015f);
  EXPECT_EQ(gTahomaFont.present[0], 0u);
  EXPECT_EQ(gTahomaFont.advance[0], 0.0f);
  EXPECT_FLOAT_EQ(gTahomaFont.advance['A'], 17 * 0.00175f);
  EXPECT_EQ(gTahomaFont.modelSlot[1], kTahomaFirstSlot);
  EXPECT_EQ(gTahomaFont.modelSlot[127], kTahomaFirstSlot + 125);
  EXPECT_EQ(LoadFontGlyphs(&gSubTahomaFont, "Fonts\\SubTahoma\\", gTahomaWidths.data(), kSubTahomaFirstSlot, 0),
            kSubTahomaFirstSlot + 126);
  EXPECT_EQ(LoadFontGlyphs(&gHeadingFont, "Fonts\\Heading\\", gHeadingWidths.data(), kHeadingFirstSlot, 0), 768u);
  EXPECT_EQ(gHeadingFont.present['5'], 0u);   // no digits or punctuation in the heading face
  EXPECT_EQ(gHeadingFont.advance[','], 0.0f);
  EXPECT_FLOAT_EQ(gHeadingFont.advance[32], 0.033f);
  char name[64];
  GlyphFileName("Fonts\\Tahoma\\", 65, name, sizeof name);
  EXPECT_STREQ(name, "Fonts\\Tahoma\\Char065.hec");
  GlyphFileName("Fonts\\Heading\\", 7, name, sizeof name);
  EXPECT_STREQ(name, "Fonts\\Heading\\Char007.hec");
}

TEST_F(Fonts, AFolderWithoutAnyGlyphFileIsToldOnceAndOneWithGlyphsGlyphByGlyph) {
  ScratchFolder folder;
  FontGlyphTable font{};
  ClearShownErrorBoxes();
  LoadFontGlyphs(&font, "Fonts\\Missing\\", gTahomaWidths.data(), kSubTahomaFirstSlot, 0);
  ASSERT_EQ(ShownErrorBoxes().size(), 2u);
  EXPECT_EQ(ShownErrorBoxes()[0], "Following File Not Found");
  EXPECT_EQ(ShownErrorBoxes()[1], "Fonts\\Missing\\");
  EXPECT_EQ(font.present['A'], 1u);   // the widths still stand: text keeps its advances
  // With one glyph there, each missing one is told by its own path, the folder never alone.
  folder.Write("Fonts/Few/Char065.hec", std::string("not a model"));
  ClearShownErrorBoxes();
  FreeAllModels();
  LoadFontGlyphs(&font, "Fonts\\Few\\", gTahomaWidths.data(), kSubTahomaFirstSlot, 0);
  const auto& shown = ShownErrorBoxes();
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "Fonts\\Few\\"), 0);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "Fonts\\Few\\Char066.hec"), shown.end());
  ClearShownErrorBoxes();
}

TEST_F(Fonts, ActionWordsTable) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"map", 26}, {"mapup", 27}, {"maplegend", 31}, {"fir", 4}, {"fire", 4}, {"missilefire", 5},
      {"", 0},     {"Map", 0},    {"mapX", 26},      {"zzz", 32}, {"maps", 32}, {"m", 5},
  };
  for (const auto& [word, action] : cases) EXPECT_EQ(MatchControlAction(word), action) << word;
}

TEST_F(Fonts, MeasuringCountsKeyNamesAndFollowsRebinding) {
  EXPECT_FLOAT_EQ(bank.lineWidths[0], Width("Space"));
  EXPECT_FLOAT_EQ(bank.lineWidths[1], Width("SpaceX"));
  EXPECT_FLOAT_EQ(bank.lineWidths[3], 0.0f);          // no such action: nothing
  // An escape at the very end names the help key (the empty word) and ends the text.
  EXPECT_FLOAT_EQ(bank.lineWidths[4], Width("endK"));
  EXPECT_FLOAT_EQ(bank.lineWidths[5], gTahomaFont.advance[7] + 0.015f);   // bytes 128+ add nothing
  gControlKeys[kActionMap] = 203;
  MeasureTextLines(&bank, &gTahomaFont);
  EXPECT_FLOAT_EQ(bank.lineWidths[0], Width("Cursor Left"));
}

TEST_F(Fonts, DrawingAddsOneSpritePerGlyphAtTheAdvancingPen) {
  DrawTextLine(&bank, 7, 1, -0.5f, 0.25f);   // "&&mapX": the key name, then X
  std::vector<const SpriteNode*> s = Sprites(gEngine.mainSprites);
  ASSERT_EQ(s.size(), 6u);
  float pen = -0.5f;
  const char* drawn = "SpaceX";
  std::vector<float> xs;
  for (const char* p = drawn; *p; ++p) {
    xs.push_back(pen);
    pen += gTahomaFont.advance[static_cast<uint8_t>(*p)];
  }
  std::vector<float> got;
  for (const SpriteNode* n : s) {
    EXPECT_EQ(n->tag, 7u);
    EXPECT_FLOAT_EQ(n->y, 0.25f);
    got.push_back(n->x);
  }
  std::sort(got.begin(), got.end());   // the main list is ordered by texture, not by pen
  std::sort(xs.begin(), xs.end());
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_FLOAT_EQ(got[i], xs[i]);
  ClearSpriteLists();
  DrawTextLine(&bank, 7, 3, 0, 0);
  EXPECT_TRUE(Sprites(gEngine.mainSprites).empty());
  DrawTextString(&bank, 7, "", 0, 0);
  EXPECT_TRUE(Sprites(gEngine.mainSprites).empty());
}

TEST_F(Fonts, FadingCentringAndTheMapList) {
  DrawTextLineCentredFading(&bank, 8, 0, 0.0f, -0.5f, 0.0f, 0.2f);
  for (const SpriteNode* n : Sprites(gEngine.mainSprites)) {
    EXPECT_EQ(n->alpha, 0.0f);
    EXPECT_FLOAT_EQ(n->fadeRate, 0.2f);
    EXPECT_GE(n->x, -Width("Space") / 2 - 1e-6f);
  }
  ClearSpriteLists();
  // A centred string with an escape is centred on what it draws.
  DrawTextStringCentred(&bank, 1, "&&map", 0.0f, 0.0f);
  float lo = 1, hi = -1;
  for (const SpriteNode* n : Sprites(gEngine.mainSprites)) {
    lo = std::min(lo, n->x);
    hi = std::max(hi, n->x);
  }
  EXPECT_FLOAT_EQ(lo, -Width("Space") / 2);
  ClearSpriteLists();
  DrawMapTextLineCentred(&bank, 2, 0, 0.0f, 0.0f);   // drawn literally into the map list
  EXPECT_EQ(Sprites(gEngine.mapSprites).size(), 5u);
  EXPECT_TRUE(Sprites(gEngine.mainSprites).empty());
}

// Every member of the draw family puts its text where its alignment says: the leftmost glyph at
// x, at x less half the drawn width, or at x less the whole drawn width (key names counted as
// drawn), from a bank line or from the scratch string alike.
TEST_F(Fonts, EveryAlignmentOfLinesAndScratchText) {
  std::strcpy(bank.scratch, "&&mapX");
  bank.scratchLength = 6;
  const float w = Width("SpaceX");
  struct Case {
    const char* what;
    void (*draw)(TextBank*, float);
    float left;   // expected leftmost pen, drawn at x = 0.5
  };
  const Case cases[] = {
      {"line", [](TextBank* b, float x) { DrawTextLine(b, 3, 1, x, 0.1f); }, 0.5f},
      {"line centred", [](TextBank* b, float x) { DrawTextLineCentred(b, 3, 1, x, 0.1f); }, 0.5f - w / 2},
      {"line right", [](TextBank* b, float x) { DrawTextLineRightAligned(b, 3, 1, x, 0.1f); }, 0.5f - w},
      {"string", [](TextBank* b, float x) { DrawTextString(b, 3, "&&mapX", x, 0.1f); }, 0.5f},
      {"string centred", [](TextBank* b, float x) { DrawTextStringCentred(b, 3, "&&mapX", x, 0.1f); }, 0.5f - w / 2},
      {"scratch", [](TextBank* b, float x) { DrawScratchText(b, 3, x, 0.1f); }, 0.5f},
      {"scratch centred", [](TextBank* b, float x) { DrawScratchTextCentred(b, 3, x, 0.1f); }, 0.5f - w / 2},
      {"scratch right", [](TextBank* b, float x) { DrawScratchTextRightAligned(b, 3, x, 0.1f); }, 0.5f - w},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearSpriteLists();
    c.draw(&bank, 0.5f);
    const std::vector<const SpriteNode*> s = Sprites(gEngine.mainSprites);
    ASSERT_EQ(s.size(), 6u);
    float lo = 10, hi = -10;
    for (const SpriteNode* n : s) {
      EXPECT_EQ(n->tag, 3u);
      EXPECT_FLOAT_EQ(n->y, 0.1f);
      lo = std::min(lo, n->x);
      hi = std::max(hi, n->x);
    }
    EXPECT_FLOAT_EQ(lo, c.left);
    // The last glyph starts one advance before the text's end.
    EXPECT_FLOAT_EQ(hi, c.left + w - gTahomaFont.advance[static_cast<uint8_t>('X')]);
  }
}

}  // namespace
