/*
 * Checks the life of the one-line flight message on two separate clocks: CountDownMessageLine runs
 * the player's timer down and turns the fade round at its end, while UpdateSpriteList moves each
 * glyph's alpha by its fade rate. The tests call the two by hand, so a fade can be looked at
 * between steps. A message comes from the scratch text, a line of the text bank or a plain string,
 * and its glyphs are found again in the main sprite list by their tag.
 */
#include "flight/hud/message_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/model_files.h"
#include "engine/sprite_animation.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "galaxy/player_state.h"
#include "support/model_fixture.h"

namespace {

struct Glyph {
  float x, alpha, fadeRate;
};

class MessageLine : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeAllModels();
    ClearSpriteLists();
    LoadFontGlyphs(&gTahomaFont, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0);
    for (int c = 0; c < 128; ++c)
      if (gTahomaFont.present[c]) MarkModelLoaded(&gEngine.models[gTahomaFont.modelSlot[c]]);
    const std::string text = "AB\nCDEF\n";
    ASSERT_TRUE(LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    // Measuring needs both the font's widths and the loaded text, so it comes after them.
    MeasureTextLines(&gTextBank, &gTahomaFont);
    ClearPlayerState(&gPlayerState);
  }
  void TearDown() override {
    FreeAllSprites();
    ClearTextBank(&gTextBank);
    FreeAllModels();
  }
  // The live tag-8 glyphs of the main list, in list order.
  static std::vector<Glyph> Line() {
    // The values are copied, so a result is a snapshot: call this again after each sprite pass or
    // countdown.
    std::vector<Glyph> v;
    for (SpriteNode* n = gEngine.mainSprites; n; n = n->next)
      if (n->tag == kMessageLineTag) v.push_back({n->x, n->alpha, n->fadeRate});
    return v;
  }
  static void Scratch(const char* s) {
    ResetScratch(&gTextBank);
    AppendString(&gTextBank, s);
  }
};

TEST_F(MessageLine, NewLineFadesInCentredAndStaysItsTimeThenFadesOut) {
  Scratch("AB");
  ShowScratchMessage(&gPlayerState);
  ASSERT_EQ(gPlayerState.messageTimer, kMessageLineShowTime);
  std::vector<Glyph> g = Line();
  ASSERT_EQ(g.size(), 2u);
  const float w = gTahomaFont.advance['A'] + gTahomaFont.advance['B'];
  // The glyphs lie at -w/2 and -w/2 + advance of A, and these add up to -w + advance of A.
  EXPECT_FLOAT_EQ(g[0].x + g[1].x, -w + gTahomaFont.advance['A']) << "centred on x = 0";
  for (const Glyph& x : g) {
    EXPECT_EQ(x.alpha, 0.0f);
    EXPECT_FLOAT_EQ(x.fadeRate, 0.2f);
  }
  for (int i = 0; i < 5; ++i) UpdateSpriteList();
  for (const Glyph& x : Line()) EXPECT_EQ(x.alpha, 1.0f) << "full after five updates, and held there";

  // Starting at 1 makes one call fewer than the show time, which leaves the timer at 1.
  for (uint32_t i = 1; i < kMessageLineShowTime; ++i) CountDownMessageLine(&gPlayerState);
  EXPECT_EQ(gPlayerState.messageTimer, 1u);
  for (const Glyph& x : Line()) EXPECT_EQ(x.fadeRate, 0.0f) << "still shown one update before the end";
  CountDownMessageLine(&gPlayerState);
  EXPECT_EQ(gPlayerState.messageTimer, 0u);
  for (const Glyph& x : Line()) {
    EXPECT_EQ(x.alpha, 1.0f);
    EXPECT_FLOAT_EQ(x.fadeRate, -0.2f);
  }
  for (int i = 0; i < 5; ++i) UpdateSpriteList();
  UpdateSpriteList();   // the dead glyphs are recycled
  EXPECT_TRUE(Line().empty());
  CountDownMessageLine(&gPlayerState);   // an idle line stays idle
  EXPECT_EQ(gPlayerState.messageTimer, 0u);
}

TEST_F(MessageLine, SecondMessageReplacesTheFirstAndRestartsTheTimer) {
  Scratch("AB");
  ShowScratchMessage(&gPlayerState);
  for (int i = 0; i < 30; ++i) {
    CountDownMessageLine(&gPlayerState);
    UpdateSpriteList();
  }
  ShowMessageTextLine(&gPlayerState, 1, kMessageLineSilent);   // "CDEF"
  EXPECT_EQ(gPlayerState.messageTimer, kMessageLineShowTime);
  std::vector<Glyph> g = Line();
  // Two old glyphs on their way out and four new ones coming in share the list for a while.
  ASSERT_EQ(g.size(), 6u);
  int fadingOut = 0, fadingIn = 0;
  for (const Glyph& x : g) {
    if (x.fadeRate < 0) {
      ++fadingOut;
      EXPECT_EQ(x.alpha, 1.0f);
    } else {
      ++fadingIn;
      EXPECT_EQ(x.alpha, 0.0f);
    }
  }
  EXPECT_EQ(fadingOut, 2);
  EXPECT_EQ(fadingIn, 4);
  // Five passes at -0.2 take the old glyphs from 1 to 0, and the sixth recycles them.
  for (int i = 0; i < 6; ++i) UpdateSpriteList();
  EXPECT_EQ(Line().size(), 4u) << "only the new line is left";
}

TEST_F(MessageLine, WithoutAPlayerTheLineIsShownButNoTimerRuns) {
  ShowMessageText(nullptr, "AB", kMessageLineSilent);
  EXPECT_EQ(Line().size(), 2u);
  CountDownMessageLine(nullptr);
  // SetUp cleared the global player state, so a zero here shows that a null player does not fall
  // back on it.
  EXPECT_EQ(gPlayerState.messageTimer, 0u);
}

}  // namespace
