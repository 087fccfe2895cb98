// The ship screens as data: which windows hold what, where the boxes sit, what each action
// leads to, the boxes of every list row and the popups' buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_records.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_screens.h"
#include "screens/ui_systems.h"
#include "platform/message_box.h"

namespace {

// Builds the ship screens' window table and checks it as plain data, with nothing drawn and no
// input sent. The fixture rebuilds the global table before each test, and its helpers turn window
// and element numbers into references and grid places into screen units. The first two tests cover
// the table's outline and what the windows of a group share, the next ones compare sampled
// elements, list rows and popups with expected tables, and the last one runs the definition check
// and the section lookup. That last test also loads the global text bank, so it must free it and
// build the table again before it ends.
class ShipScreens : public ::testing::Test {
 protected:
  // The table is global, so a test that needs it to reflect newly loaded texts has to call this
  // initialiser again itself, as the last test does.
  void SetUp() override { InitShipUi(); }
  static const UiWindow& W(uint32_t w) { return gShipUi.windows[w]; }
  static const UiElement& E(uint32_t w, uint32_t e) { return gShipUi.windows[w].elements[e]; }
  // Walks all of a window's elements and does not stop at the first inactive one, so an element
  // standing after a gap still raises the count.
  static uint32_t ActiveCount(uint32_t w) {
    uint32_t n = 0;
    for (const UiElement& el : W(w).elements) n += el.active ? 1 : 0;
    return n;
  }
  // The box sits at (col, row) on the grid from the window origin.
  static void ExpectAt(const UiBox& b, float col, float row) {
    // A screen unit is 16 columns wide and 12 rows high: column 13.5 gives 0.84375 and row 7.5
    // gives 0.625. The tolerance allows for rows such as 3.5, whose twelfth has no exact float
    // value.
    EXPECT_NEAR(b.left, col / 16, 1e-6f);
    EXPECT_NEAR(b.top, row / 12, 1e-6f);
  }
};

TEST_F(ShipScreens, WindowsZeroToFortyHoldTheirElementsInOneRunAndTheRestStayEmpty) {
  // Active elements per window 0..40; every window's elements are 0..n-1 with nothing after.
  const uint32_t counts[kShipWindowCount] = {
      1,  14, 13, 19, 21, 21, 15, 19, 21, 9,  20, 26, 20, 20, 27, 21, 15,   // 0-16
      3,  2,  10, 2,  3,  4,  2,  2,  3,  4,  3,  3,  2,  2,  1,  9,  9,   // 17-33
      7,  4,  3,  4,  4,  3,  3,                                            // 34-40
  };
  // Runs to the full window capacity, not just the ship windows, so that a window defined beyond
  // the last one is caught. The counts table has entries for the ship windows only, hence the
  // bound test before it is indexed.
  for (uint32_t w = 0; w < kUiWindowCount; ++w) {
    SCOPED_TRACE(w);
    const uint32_t n = w < kShipWindowCount ? counts[w] : 0;
    EXPECT_EQ(ActiveCount(w), n);
    // Together with the count this proves there is no gap: if exactly n elements are active and
    // elements 0 to n-1 are all active, none can follow them.
    for (uint32_t e = 0; e < n; ++e) EXPECT_TRUE(E(w, e).active) << e;
    if (w >= kShipWindowCount) {
      EXPECT_EQ(W(w).background, nullptr);
      EXPECT_EQ(W(w).backAction, kUiActionNone);
    }
  }
  EXPECT_EQ(gShipUi.self, &gShipUi);
  EXPECT_EQ(gShipUi.cursorModel, &gEngine.models[kUiCursorSlot]);
  EXPECT_EQ(gShipUi.cursorTwinModel, &gEngine.models[kUiCursorTwinSlot]);
}

TEST_F(ShipScreens, EachFrameGivesItsWindowsTheirOriginBackgroundFontAndEsc) {
  for (uint32_t w = 0; w < kShipWindowCount; ++w) {
    SCOPED_TRACE(w);
    const UiWindow& win = W(w);
    // The forty-one windows fall into three groups: pages 1 to 16, the message boxes 0, 35 and 38,
    // and popups for the rest. Adding a window means placing it in one of these groups as well as
    // in the counts above.
    const bool page = w >= 1 && w <= 16;
    const bool message = w == 0 || w == 35 || w == 38;
    if (page) {
      EXPECT_EQ(win.originX, -1.0f);
      EXPECT_EQ(win.originY, 1.0f);
      EXPECT_EQ(win.background, &gEngine.models[kUiPageBackgroundSlot]);
      EXPECT_EQ(win.font, &gTahomaFont);
      EXPECT_EQ(win.panelKind, kUiPanelShip);
      // The two tabs, then the heading label as the last element.
      EXPECT_EQ(E(w, 0).enterAction, kUiActionReplace);
      EXPECT_EQ(E(w, 0).enterArgument.window, kShipPage);
      EXPECT_EQ(E(w, 1).enterArgument.window, kStationPage);
      ExpectAt(E(w, 1).boxes[0], 1, 2);
      EXPECT_EQ(E(w, 1).boxes[0].text.line, 4u);
      // Finding the heading by count relies on the elements forming one run. Window 3 has 19
      // active elements, so its heading is element 18.
      const UiElement& heading = E(w, ActiveCount(w) - 1);
      EXPECT_EQ(heading.boxes[0].textKind, kUiTextHeading);
      EXPECT_EQ(heading.boxes[0].text.line, 19 + w);
      EXPECT_FALSE(heading.focusable);
    } else {
      EXPECT_EQ(win.font, &gSubTahomaFont);
      EXPECT_EQ(win.backAction, kUiActionCloseOverlay);
      EXPECT_EQ(win.background, &gEngine.models[message ? kUiMessageBackgroundSlot : kUiPopupBackgroundSlot]);
      // A message box starting at -0.5 with 16 columns, one screen unit, ends at 0.5 and is
      // centred. The popups start further right, at -0.28125.
      EXPECT_EQ(win.originX, message ? -0.5f : -9.0f / 32.0f);
      EXPECT_EQ(win.originY, message ? 2.0f / 3.0f : -1.0f / 8.0f);
    }
  }
  // Esc from the two top pages leaves the ship screens; from the others it goes up a page.
  EXPECT_EQ(W(kShipPage).backArgument.callback, &ExitShipScreen);
  EXPECT_EQ(W(kStationPage).backArgument.callback, &ExecuteLaunchSequence);
  // Each pair is a page and the page above it. The chains can be two steps long: from 11 Esc goes
  // to 9, then to 2, where the launch callback takes over.
  const std::pair<uint32_t, uint32_t> above[] = {{3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 7}, {9, 2}, {10, 2},
                                                 {11, 9}, {12, 9}, {13, 9}, {14, 2}, {15, 2}, {16, 2}};
  for (const auto& [w, up] : above) {
    EXPECT_EQ(W(w).backAction, kUiActionReplace) << w;
    EXPECT_EQ(W(w).backArgument.window, up) << w;
  }
}

// One element as the table gives it: the place and size of its first box, its line and what
// Enter does.
struct ElementCase {
  // Both numbers are indexes into the table, so inserting an element into a window shifts the
  // later cases of that window.
  uint32_t window, element;
  float col, row;
  float width;              // box width in screen units, or 0 for a label
  // Zero stands for a box without text, as on the scroll arrows.
  uint32_t line;
  UiActionKind enter;
  uint32_t toWindow;        // for the window actions
  UiCallback call;          // for a call
};

TEST_F(ShipScreens, ElementsSitAtTheirPlacesWithTheirLinesAndActions) {
  const ElementCase cases[] = {
      {1, 2, 10, 5, 0.75f, 9, kUiActionCall, 0, ToggleShipScreenHyperMap},
      {1, 7, 10, 12.5f, 0.75f, 14, kUiActionReplace, 6, nullptr},
      {1, 8, 10, 14.5f, 0.75f, 15, kUiActionOpenOverlay, 25, nullptr},
      {1, 9, 27, 22, 0.25f, 2, kUiActionCall, 0, ExitShipScreen},
      {1, 12, 8, 22.25f, 0, 17, kUiActionNone, 0, nullptr},
      {2, 2, 10, 5, 0.75f, 20, kUiActionCall, 0, ExecuteLaunchSequence},
      {2, 4, 10, 8, 0.75f, 23, kUiActionReplace, 14, nullptr},
      {2, 5, 10, 8, 0.75f, 22, kUiActionReplace, 10, nullptr},
      {2, 7, 10, 9.5f, 0.75f, 24, kUiActionOpenOverlay, 24, nullptr},
      {2, 9, 10, 3.5f, 0, 27, kUiActionNone, 0, nullptr},
      {3, 14, 27, 22, 0.25f, 2, kUiActionReplace, 1, nullptr},
      {3, 15, 8, 3.5f, 0, 30, kUiActionNone, 0, nullptr},
      {4, 14, 27, 21, 0.25f, 6, kUiActionOpenOverlay, 33, nullptr},
      {4, 17, 24.5f, 3.5f, 0, 41, kUiActionNone, 0, nullptr},
      {5, 14, 27, 21, 0.25f, 6, kUiActionOpenOverlay, 34, nullptr},
      {6, 9, 29.5f, 18.5f, 0.09375f, 0, kUiActionScrollForward, 0, nullptr},
      {6, 13, 8, 22.25f, 0, 62, kUiActionNone, 0, nullptr},
      {7, 15, 10, 3.5f, 0, 70, kUiActionNone, 0, nullptr},
      {8, 14, 27, 21, 0.25f, 80, kUiActionCall, 0, TransferCrewToHangarCraft},
      {8, 15, 27, 22, 0.25f, 2, kUiActionReplace, 7, nullptr},
      {9, 2, 10, 5, 0.75f, 90, kUiActionReplace, 12, nullptr},
      {9, 4, 10, 8, 0.75f, 92, kUiActionReplace, 13, nullptr},
      {9, 7, 8, 21.45f, 0, 94, kUiActionNone, 0, nullptr},
      {10, 16, 24.5f, 3.5f, 0, 101, kUiActionNone, 0, nullptr},
      {11, 2, 29.5f, 5.5f, 0.09375f, 0, kUiActionScrollBack, 0, nullptr},
      {11, 17, 16.5f, 3.8f, 0, 112, kUiActionNone, 0, nullptr},
      {11, 24, 8, 22.25f, 0, 119, kUiActionNone, 0, nullptr},
      {13, 15, 8, 3.5f, 0, 140, kUiActionNone, 0, nullptr},
      {14, 14, 27, 21, 0.25f, 6, kUiActionOpenOverlay, 33, nullptr},
      {14, 20, 20.5f, 3.5f, 0, 154, kUiActionNone, 0, nullptr},
      {15, 14, 27, 21, 0.25f, 6, kUiActionOpenOverlay, 32, nullptr},
      {16, 11, 8, 3.5f, 0, 180, kUiActionNone, 0, nullptr},
      {0, 0, 11.5f, 3.5f, 0.25f, 1, kUiActionCloseOverlay, 0, nullptr},
      {17, 0, 13.5f, 0.5f, 0.25f, 215, kUiActionCloseAndOpen, 36, nullptr},
      {19, 6, 13.5f, 2.5f, 0.25f, 200, kUiActionCall, 0, HealCrewMember},
      {19, 8, 13.5f, 3.5f, 0.25f, 199, kUiActionCall, 0, SurrenderPassengerToPirates},
      {22, 2, 13.5f, 1.5f, 0.25f, 204, kUiActionCall, 0, MoveCrewToMotherShip},
      {25, 1, 13.5f, 1.5f, 0.25f, 207, kUiActionCloseAndOpen, 35, nullptr},
      {26, 2, 13.5f, 2.5f, 0.25f, 215, kUiActionCloseAndOpen, 37, nullptr},
      {28, 0, 13.5f, 0.5f, 0.25f, 210, kUiActionCall, 0, BuyHangarCraft},
      {33, 5, 1, 4.25f, 0, 234, kUiActionNone, 0, nullptr},
      {34, 6, 1, 5, 0, 245, kUiActionNone, 0, nullptr},
      {35, 1, 0.5f, 3.5f, 0.25f, 207, kUiActionCall, 0, QuitToTitleFromShipScreen},
      {35, 3, 1, 2, 0, 214, kUiActionNone, 0, nullptr},
      {37, 2, 13.5f, 2.5f, 0.25f, 216, kUiActionCloseAndOpen, 26, nullptr},
      {38, 0, 11.5f, 3.5f, 0.25f, 1, kUiActionCall, 0, EndCareerAfterFinesRoll},
      {38, 2, 1, 1.25f, 0, 249, kUiActionNone, 0, nullptr},
      {39, 1, 13.5f, 1.5f, 0.25f, 216, kUiActionCloseAndOpen, 27, nullptr},
      {40, 0, 13.5f, 0.5f, 0.25f, 210, kUiActionCall, 0, BuyHangarCraft},
  };
  // The cases are samples, not the whole table; list rows and the remaining popup buttons are
  // covered by the tests below.
  for (const ElementCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "window " << c.window << ", element " << c.element);
    const UiElement& el = E(c.window, c.element);
    const UiBox& b = el.boxes[0];
    // An assertion, not an expectation: an inactive element ends the test here, since comparing
    // its other fields would only add noise.
    ASSERT_TRUE(el.active);
    ExpectAt(b, c.col, c.row);
    EXPECT_EQ(b.text.line, c.line);
    // The width also selects the kind of element: a positive one means a control that takes focus
    // and clicks, zero means a plain label whose right edge is not compared.
    if (c.width > 0) {
      EXPECT_NEAR(b.right - b.left, c.width, 1e-6f);
      EXPECT_TRUE(el.focusable);
      EXPECT_EQ(b.clickAction, 2u);
      EXPECT_EQ(b.textKind, c.line ? kUiTextLine : kUiTextNone);
    } else {
      // Labels: a text line, never focused.
      EXPECT_FALSE(el.focusable);
      EXPECT_EQ(b.textKind, kUiTextLine);
    }
    EXPECT_EQ(el.enterAction, c.enter);
    // The action decides which member of the argument has a meaning. Close, scroll and no-action
    // cases compare neither, so their zero window and null callback are only fillers.
    if (c.enter == kUiActionCall) {
      EXPECT_EQ(el.enterArgument.callback, c.call);
    } else if (c.enter == kUiActionReplace || c.enter == kUiActionOpenOverlay || c.enter == kUiActionCloseAndOpen) {
      EXPECT_EQ(el.enterArgument.window, c.toWindow);
    }
  }
}

// The boxes of one list row: grid column, size in screen units, list column and click action.
struct CellShape {
  float col, width;
  // The list column whose text the cell shows. The two narrow market boxes at 19 and 20.5 have
  // column 0 and click actions of their own, 1 and 3, where the other cells have 2.
  uint32_t column, click;
};
struct ListCase {
  uint32_t window;
  UiListKind list;
  uint32_t popup;
  // Given in box order; the row's boxes beyond these must be absent.
  std::vector<CellShape> cells;
  // Set for the two market lists, whose rows also act on left and right.
  bool market;
};

TEST_F(ShipScreens, EveryListPageHasItsRowsOfTheirCellsOpeningItsPopup) {
  const ListCase cases[] = {
      {3, kUiListEquipment, 17, {{10, 0.75f, 1, 2}}, false},
      {4, kUiListCargo, 18, {{8, 1.0f, 1, 2}, {24.5f, 0.125f, 2, 2}}, false},
      {5, kUiListCrew, 19, {{8, 0.75f, 1, 2}, {20.5f, 0.5f, 2, 2}}, false},
      {6, kUiListMissions, 20, {{8, 1.28125f, 1, 2}}, false},
      {7, kUiListHangar, 21, {{10, 0.75f, 1, 2}}, false},
      {8, kUiListCraftCrew, 22, {{8, 0.75f, 1, 2}, {20.5f, 0.5f, 2, 2}}, false},
      {10, kUiListMostWanted, 23, {{8, 1.0f, 1, 2}, {24.5f, 0.25f, 2, 2}}, false},
      {11, kUiListMarketEquipment, 26,
       {{8, 0.5f, 1, 2}, {16.5f, 0.125f, 2, 2}, {19, 0.0625f, 0, 1}, {20.5f, 0.0625f, 0, 3}, {22, 0.125f, 3, 2},
        {24.5f, 0.25f, 4, 2}},
       true},
      {12, kUiListShipsForSale, 27, {{8, 1.0f, 1, 2}, {24.5f, 0.25f, 2, 2}}, false},
      {13, kUiListCraftForSale, 28, {{8, 1.0f, 1, 2}, {24.5f, 0.25f, 2, 2}}, false},
      {14, kUiListMarketGoods, 31,
       {{8, 0.5f, 1, 2}, {16.5f, 0.125f, 2, 2}, {19, 0.0625f, 0, 1}, {20.5f, 0.0625f, 0, 3}, {22, 0.125f, 3, 2},
        {24.5f, 0.25f, 4, 2}},
       true},
      {15, kUiListCrewForHire, 29, {{8, 0.75f, 1, 2}, {20.5f, 0.5f, 2, 2}}, false},
      {16, kUiListMissionOffers, 30, {{8, 1.28125f, 1, 2}}, false},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "window " << c.window);
    EXPECT_EQ(W(c.window).listKind, c.list);
    // Missions and mission offers take taller rows, so a page holds six of them instead of ten.
    const bool twoLine = c.window == 6 || c.window == 16;
    const uint32_t rows = twoLine ? 6 : 10;
    EXPECT_EQ(E(c.window, 2).enterAction, kUiActionScrollBack);
    // A list page is laid out as two tabs, the up arrow at 2, the rows from 3, then the down
    // arrow. Ten rows put that arrow at 13, six rows at 9.
    EXPECT_EQ(E(c.window, 3 + rows).enterAction, kUiActionScrollForward);
    EXPECT_FALSE(E(c.window, 3 + rows + 1).listRow);   // nothing after the down arrow is a row
    for (uint32_t k = 0; k < rows; ++k) {
      SCOPED_TRACE(k);
      const UiElement& el = E(c.window, 3 + k);
      EXPECT_TRUE(el.listRow);
      EXPECT_TRUE(el.focusable);
      // The value is the row's place on the visible page, counted from 0, not its element number:
      // element 3 holds 0.
      EXPECT_EQ(el.value, k);
      EXPECT_EQ(el.enterAction, kUiActionOpenOverlay);
      EXPECT_EQ(el.enterArgument.window, c.popup);
      // Rows start at grid row 5. The last of ten stands at 5 + 1.5 * 9 = 18.5, the last of six at
      // 5 + 2.5 * 5 = 17.5.
      const float row = 5 + (twoLine ? 2.5f : 1.5f) * static_cast<float>(k);
      // Goes through every box, not just the expected cells, so a leftover extra box in a row
      // fails as well.
      for (size_t b = 0; b < kUiBoxCount; ++b) {
        const UiBox& box = el.boxes[b];
        if (b >= c.cells.size()) {
          EXPECT_FALSE(box.present);
          continue;
        }
        ExpectAt(box, c.cells[b].col, row);
        EXPECT_NEAR(box.right - box.left, c.cells[b].width, 1e-6f);
        EXPECT_EQ(box.textKind, kUiTextListCell);
        EXPECT_EQ(box.text.column, c.cells[b].column);
        EXPECT_EQ(box.clickAction, c.cells[b].click);
      }
      EXPECT_EQ(el.leftAction, c.market ? kUiActionCall : kUiActionNone);
      EXPECT_EQ(el.rightAction, c.market ? kUiActionCall : kUiActionNone);
    }
  }
  // The loop only proves that market rows make a call; these lines check which one, taking left
  // from the first row (element 3) and right from the last (element 12).
  EXPECT_EQ(E(11, 3).leftArgument.callback, &FitUpgradeFromList);
  EXPECT_EQ(E(11, 12).rightArgument.callback, &RemoveUpgradeFromList);
  EXPECT_EQ(E(14, 3).leftArgument.callback, &BuyCargoUnit);
  EXPECT_EQ(E(14, 12).rightArgument.callback, &SellCargoUnit);
}

struct PopupCase {
  uint32_t window;
  UiPanelKind panel;
  uint32_t buttons;   // action buttons before the close button
};

TEST_F(ShipScreens, EveryPopupShowsItsPanelAndEndsWithItsCloseButton) {
  const PopupCase cases[] = {
      {17, kUiPanelUpgrade, 2},         {18, kUiPanelCargo, 1},
      {19, kUiPanelCrew, 9},            {20, kUiPanelMission, 1},
      {21, kUiPanelFighter, 2},         {22, kUiPanelCraftCrew, 3},
      {23, kUiPanelWanted, 1},          {24, kUiPanelLegalStatus, 1},
      {25, kUiPanelSaveQuit, 2},        {26, kUiPanelUpgradeForSale, 3},
      {27, kUiPanelHull, 2},            {28, kUiPanelCraftHull, 2},
      {29, kUiPanelCrewForHire, 1},     {30, kUiPanelMissionOffer, 1},
      {31, kUiPanelStationGoods, 0},    {36, kUiPanelUpgradeDescription, 2},
      {37, kUiPanelUpgradeForSaleDescription, 3}, {39, kUiPanelHullEquipment, 2},
      {40, kUiPanelCraftHullEquipment, 2},
  };
  for (const PopupCase& c : cases) {
    SCOPED_TRACE(c.window);
    EXPECT_EQ(W(c.window).panelKind, c.panel);
    EXPECT_EQ(ActiveCount(c.window), c.buttons + 1);
    for (uint32_t e = 0; e < c.buttons; ++e) {
      // Compared exactly, because 13.5 / 16 is 27/32, which a float holds without rounding.
      EXPECT_EQ(E(c.window, e).boxes[0].left, 13.5f / 16);
      EXPECT_NE(E(c.window, e).enterAction, kUiActionNone);
    }
    // The close button follows the action buttons, so their number is also its index. Window 31
    // has none, which makes its close button element 0.
    const UiElement& close = E(c.window, c.buttons);
    ExpectAt(close.boxes[0], 13.5f, 7.5f);
    EXPECT_EQ(close.boxes[0].text.line, 5u);
    EXPECT_EQ(close.enterAction, kUiActionCloseOverlay);
  }
  // The text popups: the close button, then lines at the given rows, columns 1 to 13.
  const struct {
    uint32_t window, firstLine;
    std::vector<float> rows;
  } texts[] = {
      {32, 220, {1, 1.75f, 2.5f, 3.25f, 4, 5, 5.75f, 6.5f}},
      {33, 230, {1, 1.75f, 2.5f, 3.25f, 4.25f, 5, 6, 6.75f}},
      {34, 240, {1, 1.75f, 2.75f, 3.5f, 4.25f, 5}},
  };
  for (const auto& t : texts) {
    SCOPED_TRACE(t.window);
    EXPECT_EQ(W(t.window).panelKind, kUiPanelNone);
    EXPECT_EQ(E(t.window, 0).enterAction, kUiActionCloseOverlay);
    for (size_t k = 0; k < t.rows.size(); ++k) {
      const UiBox& b = E(t.window, 1 + k).boxes[0];
      ExpectAt(b, 1, t.rows[k]);
      EXPECT_NEAR(b.right, 13.0f / 16, 1e-6f);
      // At 0.75 of a row high, lines placed 0.75 apart touch without overlapping, and that is the
      // closest spacing in these lists.
      EXPECT_NEAR(b.bottom - b.top, 0.75f / 12, 1e-6f);
      EXPECT_EQ(b.text.line, t.firstLine + k);
    }
  }
  // The person popup's orders share rows: one of eject and dismiss, one of the four duties.
  const float rows[] = {0.5f, 0.5f, 1.5f, 1.5f, 1.5f, 1.5f, 2.5f, 3.5f, 3.5f};
  for (uint32_t e = 0; e < 9; ++e) ExpectAt(E(19, e).boxes[0], 13.5f, rows[e]);
}

TEST_F(ShipScreens, TheCheckAcceptsTheDefinitionAndNamesTheLinesOfItsSection) {
  // The list of shown boxes outlives a test, so it is emptied first; otherwise a box from earlier
  // could fail the check below.
  ClearShownErrorBoxes();
  EXPECT_TRUE(CheckScreenDefinition(&gShipUi, "ship"));
  EXPECT_TRUE(ShownErrorBoxes().empty());
  // Without texts the section is missing and the captions draw nothing; with them the system
  // finds its section.
  EXPECT_EQ(gShipUi.sectionLine, 0u);
  const std::string t = "[TITLE SYSTEM]\n[ICONS]\nOK\n[SHIP SYSTEM]\n[ICONS]\nOK\n";
  ASSERT_TRUE(LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(t.data()), t.size()));
  // The section line is looked up while the table is built, so loading texts changes nothing until
  // this runs again.
  InitShipUi();
  EXPECT_EQ(gShipUi.sectionLine, 3u);
  FreeTextBank(&gTextBank);
  InitShipUi();
}

}  // namespace
