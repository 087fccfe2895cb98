// Message popups and windows opened from code: where the lines land, missing keys, and the
// way back from messages over overlays and over other messages.
#include "ui/ui_fixture.h"

namespace {

using Messages = UiTest;

constexpr uint32_t kEnter = 28;

size_t MessageGlyphs() { return UiTest::CountTagged(UiPanelTag(0)); }

TEST_F(Messages, LinesAreCentredHalfAUnitRightOfTheOriginInTheMessageFont) {
  Enter(kMenuWindow);
  ShowMessage(ui, "[TEST MESSAGE]", 1, 0, 3);
  EXPECT_EQ(ui->currentWindow, 0u);
  EXPECT_EQ(ui->previousWindow, kMenuWindow);
  EXPECT_GT(CountTagged(UiElementTag(0, 0)), 0u);   // the OK button
  EXPECT_EQ(CountTagged(UiBackgroundTag(0)), 1u);
  const auto glyphs = Tagged(UiPanelTag(0));
  ASSERT_EQ(glyphs.size(), 5u + 5u);   // "First" and "Third"
  float lowestX = 10, highestY = -10;
  for (const SpriteNode* g : glyphs) {
    EXPECT_GE(g->model - gEngine.models, kSubTahomaFirstSlot);
    EXPECT_LT(g->model - gEngine.models, kHeadingFirstSlot);
    highestY = std::max(highestY, g->y);
  }
  for (const SpriteNode* g : glyphs)
    if (g->y == highestY) lowestX = std::min(lowestX, g->x);
  const UiWindow& box = Win(0);
  EXPECT_FLOAT_EQ(highestY, box.originY - 0.125f);
  const float first = gTextBank.lineWidths[FindTextSection(&gTextBank, "[TEST MESSAGE]", 0) + 1];
  EXPECT_NEAR(lowestX, box.originX + 0.5f - first / 2, 1e-6);
  EXPECT_EQ(gTextBank.font, &gTahomaFont);
  // The OK button closes it; the menu underneath kept its sprites all along.
  Press(kEnter);
  EXPECT_EQ(ui->currentWindow, kMenuWindow);
  EXPECT_EQ(MessageGlyphs(), 0u);
  EXPECT_EQ(CountTagged(UiBackgroundTag(0)), 0u);
  EXPECT_GT(CountTagged(UiElementTag(kMenuWindow, 0)), 0u);
}

TEST_F(Messages, AMissingKeyOrLineShowsAnEmptyBox) {
  Enter(kMenuWindow);
  const uint32_t before = CountSprites();
  ShowMessage(ui, "[NO SUCH MESSAGE]", 1, 2, 3);
  EXPECT_EQ(MessageGlyphs(), 0u);
  EXPECT_GT(CountSprites(), before);
  CloseCurrentWindow(ui);
  ShowMessage(ui, "[OTHER SYSTEM]", 1, 0, 0);   // only found before the system's own section
  EXPECT_EQ(MessageGlyphs(), 0u);
  CloseCurrentWindow(ui);
  ShowMessage(ui, "[TEST MESSAGE]", 0xFFFFFFF0u, 100000, 0);   // far past the bank
  EXPECT_EQ(MessageGlyphs(), 0u);
  CloseCurrentWindow(ui);
  ShowMessage(ui, nullptr, 1, 0, 0);
  EXPECT_EQ(MessageGlyphs(), 0u);
  CloseCurrentWindow(ui);
  EXPECT_EQ(ui->currentWindow, kMenuWindow);
  EXPECT_EQ(CountSprites(), before);
}

TEST_F(Messages, AMessageOverAPopupReturnsToThePopupAndThenToThePage) {
  gTestListLength = 3;
  Enter(kListWindow);
  Win(kListWindow).focus = 2;
  Press(kEnter);   // the row's popup
  ASSERT_EQ(ui->currentWindow, kPopupWindow);
  Win(kPopupWindow).focus = 1;
  Press(kEnter);   // the popup's button shows a message
  ASSERT_EQ(ui->currentWindow, 0u);
  EXPECT_EQ(MessageGlyphs(), 5u + 6u);
  Press(kEnter);   // OK
  EXPECT_EQ(ui->currentWindow, kPopupWindow);
  // The popup still finds the row it was opened from.
  EXPECT_EQ(ui->previousWindow, kListWindow);
  uint32_t entry = 0;
  EXPECT_TRUE(FocusedListEntry(ui, ui->previousWindow, &entry));
  EXPECT_EQ(entry, 2u);
  EXPECT_GT(CountTagged(UiElementTag(kPopupWindow, 0)), 0u);
  Win(kPopupWindow).focus = 0;
  Press(kEnter);   // the popup's close
  EXPECT_EQ(ui->currentWindow, kListWindow);
  EXPECT_EQ(CountTagged(UiBackgroundTag(kPopupWindow)), 0u);
  EXPECT_GT(CountTagged(UiElementTag(kListWindow, 0)), 0u);
}

TEST_F(Messages, AMessageOverAMessageComesBackToTheFirst) {
  Enter(kMenuWindow);
  ShowMessage(ui, "[TEST MESSAGE]", 1, 2, 0);
  ShowMessage(ui, "[OTHER MESSAGE]", 1, 0, 0);
  EXPECT_EQ(MessageGlyphs(), 7u);   // only "Another": the first one is under it
  EXPECT_EQ(CountTagged(UiBackgroundTag(0)), 1u);
  Press(kEnter);
  EXPECT_EQ(ui->currentWindow, 0u);
  EXPECT_EQ(MessageGlyphs(), 5u + 6u);   // "First" and "Second" again
  Press(kEnter);
  EXPECT_EQ(ui->currentWindow, kMenuWindow);
  EXPECT_EQ(MessageGlyphs(), 0u);
}

TEST_F(Messages, PopupsSwappedOverAPageAndWindowsOpenedFromCodeReturnWhereTheyCameFrom) {
  gTestListLength = 3;
  Enter(kListWindow);
  OpenWindow(ui, kPopupWindow);
  Win(kPopupWindow).focus = 2;
  Press(kEnter);   // close-and-open: the second popup in the first one's place
  EXPECT_EQ(ui->currentWindow, kSecondPopupWindow);
  EXPECT_EQ(ui->previousWindow, kListWindow);
  EXPECT_EQ(CountTagged(UiBackgroundTag(kPopupWindow)), 0u);
  ShowMessage(ui, "[TEST MESSAGE]", 1, 0, 0);
  CloseCurrentWindow(ui);
  EXPECT_EQ(ui->currentWindow, kSecondPopupWindow);
  CloseCurrentWindow(ui);
  EXPECT_EQ(ui->currentWindow, kListWindow);

  // Deeper than the stack remembers: the oldest are forgotten, never an out-of-range window.
  for (int i = 0; i < 12; ++i) ShowMessage(ui, "[TEST MESSAGE]", 1, 0, 0);
  for (int i = 0; i < 14; ++i) {
    CloseCurrentWindow(ui);
    EXPECT_LT(ui->currentWindow, kUiWindowCount);
    EXPECT_LE(MessageGlyphs(), 5u);
  }

  // A window opened over itself is drawn afresh, not twice.
  Enter(kMenuWindow);
  const size_t drawn = CountSprites();
  OpenWindow(ui, kMenuWindow);
  EXPECT_EQ(CountSprites(), drawn);
  OpenWindow(ui, 60);
  EXPECT_EQ(ui->currentWindow, kMenuWindow);
}

TEST_F(Messages, AClosedWindowNotOpenedOverAnotherExchangesWithThePrevious) {
  Enter(kMenuWindow);
  ui->previousWindow = kListWindow;
  ui->currentWindow = kPopupWindow;   // set by hand, as a state's entry may do
  DrawCurrentWindow(ui);
  CloseCurrentWindow(ui);
  EXPECT_EQ(ui->currentWindow, kListWindow);
  EXPECT_EQ(ui->previousWindow, kPopupWindow);
}

}  // namespace
