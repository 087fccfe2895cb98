// Focus by keys and by the mouse, clicks through boxes, option rows at their ends, scrolling,
// every action kind, key capture, the map mode, the market's auto-repeat and the popup input.
#include "engine/ui/ui_list_sources.h"
#include "ui/ui_fixture.h"

namespace {

using Input = UiTest;

constexpr uint32_t kUp = 200, kDown = 208, kLeft = 203, kRight = 205, kEnter = 28, kEsc = 1;

// The sprites an element has now, to tell whether it was drawn again.
std::vector<const SpriteNode*> Drawn(uint32_t tag) { return UiTest::Tagged(tag); }

TEST_F(Input, ArrowKeysMoveTheFocusOverFocusableElementsAndWrap) {
  Enter(kMenuWindow);
  const size_t focusedLook = kUiFirstLookSlot + 2 * kUiBoxMenu + 1;
  Press(kDown);
  EXPECT_EQ(Win(kMenuWindow).focus, 1u);
  EXPECT_EQ(CountModel(Tag(0), focusedLook), 0u);   // the old one redrawn in its normal look
  EXPECT_EQ(CountModel(Tag(1), focusedLook), 1u);
  Press(kDown);
  Press(kDown);   // past the heading, which cannot take the focus
  EXPECT_EQ(Win(kMenuWindow).focus, 4u);
  Press(kDown);
  EXPECT_EQ(Win(kMenuWindow).focus, 0u);
  Press(kUp);
  EXPECT_EQ(Win(kMenuWindow).focus, 4u);
  // Held keys act once.
  Keys({kUp});
  UpdateUiInput(ui);
  Keys({kUp});
  UpdateUiInput(ui);
  EXPECT_EQ(Win(kMenuWindow).focus, 2u);
}

TEST_F(Input, AWindowWithOneFocusableElementKeepsItAndRedrawsNothing) {
  for (uint32_t e : {1u, 2u, 4u}) El(kMenuWindow, e).focusable = 0;
  Enter(kMenuWindow);
  const auto before = Drawn(Tag(0));
  Press(kUp);
  Press(kDown);
  EXPECT_EQ(Win(kMenuWindow).focus, 0u);
  EXPECT_EQ(Drawn(Tag(0)), before);
  for (UiElement& e : Win(kMenuWindow).elements) e.focusable = 0;   // none at all
  Press(kDown);
  EXPECT_EQ(Win(kMenuWindow).focus, 0u);
}

TEST_F(Input, TheMouseFocusesWhatItIsOverAndAReleaseClicksTheFocusedBox) {
  Enter(kMenuWindow);
  PointAtBox(2);
  Keys({kKeyMouse0});
  UpdateUiInput(ui);
  EXPECT_EQ(Win(kMenuWindow).focus, 2u);
  EXPECT_EQ(ui->currentWindow, kMenuWindow);   // the press only focuses
  Keys({});
  UpdateUiInput(ui);
  EXPECT_EQ(ui->currentWindow, kPopupWindow);   // the release ran its Enter action
  CloseCurrentWindow(ui);

  // Pressed over one element, released over another: only the focus moved.
  PointAtBox(0);
  Keys({kKeyMouse0});
  UpdateUiInput(ui);
  PointAtBox(4);
  Keys({});
  UpdateUiInput(ui);
  EXPECT_EQ(Win(kMenuWindow).focus, 0u);
  EXPECT_EQ(gQuits, 0u);
  EXPECT_EQ(gCalls, 0u);

  // The label takes no focus; a box's edge is not inside it; button 1 focuses too.
  PointAtBox(3);
  Keys({kKeyMouse1});
  UpdateUiInput(ui);
  EXPECT_EQ(Win(kMenuWindow).focus, 0u);
  Keys({});
  UpdateUiInput(ui);
  const UiBox& quit = El(kMenuWindow, 4).boxes[0];
  PointAt(Win(kMenuWindow).originX + quit.left, Win(kMenuWindow).originY - (quit.top + quit.bottom) / 2);
  Keys({kKeyMouse1});
  UpdateUiInput(ui);
  EXPECT_EQ(Win(kMenuWindow).focus, 0u);
  Keys({});
  UpdateUiInput(ui);
  PointAtBox(4);
  Keys({kKeyMouse1});
  UpdateUiInput(ui);
  EXPECT_EQ(Win(kMenuWindow).focus, 4u);
  Click(4);
  EXPECT_EQ(gQuits, 1u);
}

TEST_F(Input, TheCursorMovesInWholePixelsInsideTheScreen) {
  Enter(kMenuWindow);
  PointAt(0, 0);
  Keys({}, 10, -3);
  UpdateUiInput(ui);
  EXPECT_FLOAT_EQ(ui->cursorNode->x, 16.0f / 320);     // trunc(10 x 320 x 0.005) pixels
  EXPECT_FLOAT_EQ(ui->cursorNode->y, 3.0f / 240);      // trunc(-3 x 240 x 0.005) = -3, up
  EXPECT_EQ(ui->cursorTwinNode->x, ui->cursorNode->x);
  Keys({}, 100000, 100000);
  UpdateUiInput(ui);
  EXPECT_EQ(ui->cursorNode->x, 1.0f);
  EXPECT_EQ(ui->cursorNode->y, -1.0f);
  EXPECT_EQ(ui->cursorTwinNode->y, -1.0f);
}

TEST_F(Input, OptionRowsStopAtTheirEnds) {
  gTestListLength = 3;
  Enter(kListWindow);
  Win(kListWindow).focus = kOptionRow;
  UiElement& row = El(kListWindow, kOptionRow);
  Press(kLeft);   // at the first option already
  EXPECT_EQ(row.value, 0u);
  EXPECT_EQ(gOptionChanges, 0u);
  Press(kRight);
  EXPECT_TRUE(row.boxes[0].present && row.boxes[2].present);
  Click(kOptionRow, 2);   // the next arrow runs the Right action
  EXPECT_EQ(row.value, 2u);
  EXPECT_FALSE(row.boxes[2].present);
  EXPECT_EQ(gOptionChanges, 2u);
  Press(kRight);
  EXPECT_EQ(row.value, 2u);
  EXPECT_EQ(gOptionChanges, 2u);
  EXPECT_EQ(Glyphs(Tag(kOptionRow)), 4u);   // "High"
  Press(kLeft);
  Press(kLeft);
  EXPECT_EQ(row.value, 0u);
  EXPECT_FALSE(row.boxes[0].present);
  EXPECT_TRUE(row.boxes[2].present);
  row.choiceCount = 0;   // a row without options offers nothing
  Press(kRight);
  EXPECT_EQ(row.value, 0u);
  EXPECT_EQ(gOptionChanges, 4u);
}

TEST_F(Input, TheWheelAndTheArrowsScrollTheListWithinItsEntries) {
  gTestListLength = 9;
  Enter(kListWindow);
  auto first = [&] { return El(kListWindow, 0).value; };
  Keys({}, 0, 0, 120);   // up at the top: nothing
  UpdateUiInput(ui);
  EXPECT_EQ(first(), 0u);
  for (int i = 0; i < 5; ++i) {
    Keys({}, 0, 0, -120);
    UpdateUiInput(ui);
  }
  EXPECT_EQ(first(), 3u);   // the last row shows the last entry and stops there
  EXPECT_EQ(Glyphs(Tag(5)), 2u);   // "E8", drawn again
  Win(kListWindow).focus = kScrollUp;
  Press(kEnter);
  EXPECT_EQ(first(), 2u);
  Click(kScrollDown);
  EXPECT_EQ(first(), 3u);
}

TEST_F(Input, EveryActionKindDoesWhatItSays) {
  struct Case {
    UiActionKind kind;
    uint32_t argument;
    uint32_t current, previous;
    bool menuSpritesStay;
  };
  const Case cases[] = {
      {kUiActionNone, 0, kMenuWindow, kMenuWindow, true},
      {kUiActionCall, 0, kMenuWindow, kMenuWindow, true},
      {kUiActionReplace, kListWindow, kListWindow, kMenuWindow, false},
      {kUiActionOpenOverlay, kPopupWindow, kPopupWindow, kMenuWindow, true},
      {kUiActionCloseAndOpen, kPopupWindow, kPopupWindow, kMenuWindow, false},
      {kUiActionQuit, 0, kMenuWindow, kMenuWindow, true},
      {UiActionKind(12), 3, kMenuWindow, kMenuWindow, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind);
    Build(ui);
    gCalls = gQuits = 0;
    UiElement& e = El(kMenuWindow, 0);
    e.enterAction = c.kind;
    if (c.kind == kUiActionCall) {
      e.enterArgument.callback = CountCall;
    } else {
      e.enterArgument.window = c.argument;
    }
    Enter(kMenuWindow);
    Press(kEnter);
    EXPECT_EQ(ui->currentWindow, c.current);
    EXPECT_EQ(ui->previousWindow, c.previous);
    EXPECT_EQ(CountTagged(UiElementTag(kMenuWindow, 1)) > 0, c.menuSpritesStay);
    EXPECT_EQ(gCalls, c.kind == kUiActionCall ? 1u : 0u);
    EXPECT_EQ(gQuits, c.kind == kUiActionQuit ? 1u : 0u);
    if (c.current != kMenuWindow) {
      EXPECT_EQ(CountTagged(UiBackgroundTag(c.current)), 1u);
    }
  }

  // Scrolling, choices and editing are the list page's; closing an overlay returns.
  Build(ui);
  gTestListLength = 10;
  Enter(kListWindow);
  El(kListWindow, kBackButton).leftAction = kUiActionScrollForward;
  El(kListWindow, kBackButton).rightAction = kUiActionScrollBack;
  Win(kListWindow).focus = kBackButton;
  Press(kLeft);
  EXPECT_EQ(El(kListWindow, 0).value, 1u);
  Press(kRight);
  EXPECT_EQ(El(kListWindow, 0).value, 0u);
  El(kListWindow, kBackButton).leftAction = kUiActionNextChoice;   // on a row without options
  Press(kLeft);
  EXPECT_EQ(gOptionChanges, 0u);
  Win(kListWindow).focus = kEditField;
  Press(kEnter);
  EXPECT_EQ(ui->inputState, kUiInputTextEntry);
  Press(kEsc);
  EXPECT_EQ(ui->inputState, kUiInputMenus);
  Win(kListWindow).focus = 0;
  Press(kEnter);
  ASSERT_EQ(ui->currentWindow, kPopupWindow);
  Press(kEsc);   // the popup's back action closes it
  EXPECT_EQ(ui->currentWindow, kListWindow);
  EXPECT_EQ(CountTagged(UiElementTag(kPopupWindow, 0)), 0u);
  EXPECT_EQ(CountTagged(UiBackgroundTag(kPopupWindow)), 0u);
}

TEST_F(Input, KeysOfOneStepActInTheirOrderAndTheFirstActionEndsTheStep) {
  Enter(kListWindow);
  Win(kListWindow).focus = kBackButton;
  // Esc and Enter together: only the back action (a replace to the menu) runs.
  Keys({kEsc, kEnter});
  UpdateUiInput(ui);
  EXPECT_EQ(ui->currentWindow, kMenuWindow);
  EXPECT_EQ(Win(kMenuWindow).focus, 0u);
  EXPECT_EQ(gCalls, 0u);
  Keys({});
  UpdateUiInput(ui);
  // Left on an element without a Left action does nothing beyond its sound.
  const auto before = Drawn(Tag(0));
  Press(kLeft);
  EXPECT_EQ(ui->currentWindow, kMenuWindow);
  EXPECT_EQ(Drawn(Tag(0)), before);
}

TEST_F(Input, ReplaceThenOverlayThenCloseReturnsToTheReplacingPage) {
  gTestListLength = 4;
  Enter(kMenuWindow);
  Win(kMenuWindow).focus = 1;
  Press(kEnter);   // replace by the list page
  ASSERT_EQ(ui->currentWindow, kListWindow);
  EXPECT_EQ(CountTagged(UiElementTag(kMenuWindow, 0)), 0u);
  Press(kEnter);   // row 0 opens the popup over the page
  ASSERT_EQ(ui->currentWindow, kPopupWindow);
  EXPECT_EQ(ui->previousWindow, kListWindow);
  EXPECT_GT(CountTagged(UiElementTag(kListWindow, 0)), 0u);
  Press(kEnter);   // the popup's close button
  EXPECT_EQ(ui->currentWindow, kListWindow);
  EXPECT_EQ(ui->previousWindow, kPopupWindow);
  EXPECT_EQ(CountTagged(UiElementTag(kPopupWindow, 0)), 0u);
  EXPECT_GT(CountTagged(UiElementTag(kListWindow, 0)), 0u);
  Press(kEsc);   // the page's back action replaces it by the menu
  EXPECT_EQ(ui->currentWindow, kMenuWindow);
  EXPECT_EQ(CountTagged(UiElementTag(kListWindow, 0)), 0u);
}

TEST_F(Input, KeyCaptureBindsTheLowestNewCodeAndACutShortCaptureKeepsTheOldKey) {
  Win(kListWindow).listKind = kUiListControls;
  Enter(kListWindow);
  gControlKeys[kActionMap] = 50;
  gControlKeys[kActionFire] = 57;
  BeginKeyCapture(ui, kActionMap);
  EXPECT_EQ(gControlKeys[kActionMap], 255u);
  EXPECT_EQ(ui->inputState, kUiInputKeyCapture);
  Keys({30, 16});
  UpdateUiInput(ui);
  EXPECT_EQ(gControlKeys[kActionMap], 16u);
  EXPECT_EQ(gControlKeys[kActionFire], 57u);
  EXPECT_EQ(ui->inputState, kUiInputMenus);
  CancelKeyCapture(ui);   // nothing to cut short
  EXPECT_EQ(gControlKeys[kActionMap], 16u);

  // Mouse buttons can be captured, code 255 cannot.
  Keys({});
  BeginKeyCapture(ui, kActionFire);
  Keys({255});
  UpdateUiInput(ui);
  EXPECT_EQ(ui->inputState, kUiInputKeyCapture);
  Keys({kKeyMouse1});
  UpdateUiInput(ui);
  EXPECT_EQ(gControlKeys[kActionFire], kKeyMouse1);

  Keys({});
  BeginKeyCapture(ui, kActionFire);
  CancelKeyCapture(ui);   // the game quits meanwhile
  EXPECT_EQ(gControlKeys[kActionFire], kKeyMouse1);
  EXPECT_EQ(ui->inputState, kUiInputMenus);
}

TEST_F(Input, TheMapKeyOpensAndClosesTheMapOnlyWhileAGameRuns) {
  static bool sRunning, sOpen;
  static uint32_t sUpdates, sLegends;
  sRunning = sOpen = false;
  sUpdates = sLegends = 0;
  gUiHooks.gameRunning = [] { return sRunning; };
  gUiHooks.openGalaxyMap = [](UiSystem*) { sOpen = true; };
  gUiHooks.closeGalaxyMap = [](UiSystem*) { sOpen = false; };
  gUiHooks.updateGalaxyMap = [](UiSystem*) { ++sUpdates; };
  gUiHooks.toggleGalaxyMapLegend = [](UiSystem*) { ++sLegends; };
  gControlKeys[kActionMap] = 50;
  gControlKeys[kActionMapLegend] = 38;
  Enter(kMenuWindow);
  Press(50);
  EXPECT_FALSE(sOpen);
  EXPECT_EQ(ui->inputState, kUiInputMenus);
  sRunning = true;
  Keys({50});
  UpdateUiInput(ui);
  EXPECT_TRUE(sOpen);
  EXPECT_EQ(ui->inputState, kUiInputGalaxyMap);
  Keys({});
  UpdateUiInput(ui);
  Keys({38});
  UpdateUiInput(ui);
  EXPECT_EQ(sLegends, 1u);
  // A release of button 0 with the legend key in the same step only closes the map.
  Keys({kKeyMouse0});
  UpdateUiInput(ui);
  Keys({38});
  UpdateUiInput(ui);
  EXPECT_FALSE(sOpen);
  EXPECT_EQ(sLegends, 1u);
  EXPECT_EQ(ui->inputState, kUiInputMenus);
  EXPECT_EQ(sUpdates, 4u);
}

TEST_F(Input, HoldingButtonOneOverTheBuyBoxBuysEveryFourthStep) {
  static uint32_t sBought, sSold;
  sBought = sSold = 0;
  gUiHooks.buyCargoUnit = [](UiSystem*) { ++sBought; };
  gUiHooks.sellCargoUnit = [](UiSystem*) { ++sSold; };
  gUiListSources[kUiListMarketGoods] = {CountTestList, DrawTestCell};
  Win(kListWindow).listKind = kUiListMarketGoods;
  UiElement& row = El(kListWindow, 0);
  InitButtonBox(&row.boxes[2], 20, 3, kUiBoxPreviousArrow, kUiTextNone);
  InitButtonBox(&row.boxes[3], 22, 3, kUiBoxNextArrow, kUiTextNone);
  gTestListLength = 3;
  Enter(kListWindow);
  gRepeatCounter = 0;
  PointAtBox(0, 2);
  for (int i = 0; i < 8; ++i) {
    Keys({kKeyMouse1});
    UpdateUiInput(ui);
  }
  EXPECT_EQ(sBought, 2u);
  PointAt(0.9f, -0.9f);   // off the boxes: the count stops, and is not reset
  for (int i = 0; i < 8; ++i) {
    Keys({kKeyMouse1});
    UpdateUiInput(ui);
  }
  EXPECT_EQ(gRepeatCounter, 8u);
  PointAtBox(0, 3);
  for (int i = 0; i < 4; ++i) {
    Keys({kKeyMouse1});
    UpdateUiInput(ui);
  }
  EXPECT_EQ(sSold, 1u);
  EXPECT_EQ(sBought, 2u);
  gUiListSources[kUiListMarketGoods] = {};
}

TEST_F(Input, ThePopupsEscConfirmsTheFocusedButton) {
  Enter(kMenuWindow);
  Keys({kEsc});
  UpdateGameloopUiInput(ui);
  EXPECT_EQ(gCalls, 1u);
  Keys({});
  UpdateGameloopUiInput(ui);
  PointAtBox(4);
  Keys({kKeyMouse1});   // button 1 does not move the popup's focus
  UpdateGameloopUiInput(ui);
  EXPECT_EQ(Win(kMenuWindow).focus, 0u);
  Keys({kKeyMouse0});
  UpdateGameloopUiInput(ui);
  EXPECT_EQ(Win(kMenuWindow).focus, 4u);
  Keys({});
  UpdateGameloopUiInput(ui);
  EXPECT_EQ(gQuits, 1u);
  Keys({kDown});
  UpdateGameloopUiInput(ui);
  EXPECT_EQ(Win(kMenuWindow).focus, 0u);
}

}  // namespace
