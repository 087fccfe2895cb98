// Windows turned into sprites and taken down, the list rules, option arrows, captions, looks
// and panels, on a small screen system of the tests' own.
#include "engine/sprite_drawing.h"
#include "ui/ui_fixture.h"

#include <functional>

namespace {

using Windows = UiTest;

std::vector<uint32_t> RowValues(const UiWindow& w) {
  std::vector<uint32_t> v;
  for (uint32_t r = 0; r < kRows; ++r) v.push_back(w.elements[r].value);
  return v;
}

TEST_F(Windows, ListRulesFollowTheListAsItGrowsAndShrinks) {
  struct Case {
    const char* what;
    uint32_t before, firstRow, after;   // list length drawn first, the rows' first entry, length redrawn
    uint32_t expectFirst, expectShown;
    bool arrows;
  };
  const Case cases[] = {
      {"an empty list", 0, 0, 0, 0, 0, false},
      {"three entries on six rows", 3, 0, 3, 0, 3, false},
      {"exactly the rows", 6, 0, 6, 0, 6, false},
      {"one more than the rows", 7, 0, 7, 0, 6, true},
      {"scrolled, one entry sold", 10, 4, 9, 3, 6, true},
      {"scrolled, shrunk below the rows", 10, 4, 2, 0, 2, false},
      {"scrolled, shrunk to nothing", 10, 4, 0, 0, 0, false},
      {"scrolled, unchanged", 10, 4, 10, 4, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(ui);
    for (uint32_t r = 0; r < kRows; ++r) El(kListWindow, r).value = c.firstRow + r;
    gTestListLength = c.before;
    Enter(kListWindow);
    gTestListLength = c.after;
    ClearCurrentWindowSprites(ui);
    DrawCurrentWindow(ui);
    const UiWindow& w = Win(kListWindow);
    EXPECT_EQ(w.listLength, c.after);
    uint32_t shown = 0;
    for (uint32_t r = 0; r < kRows; ++r) {
      const UiElement& row = w.elements[r];
      EXPECT_EQ(row.value, c.expectFirst + r) << "row " << r;
      EXPECT_EQ(row.inUse != 0, row.value < c.after) << "row " << r;
      EXPECT_EQ(row.focusable, row.inUse);
      // A shown row draws its look and "E<entry>"; a hidden one draws nothing.
      const size_t glyphs = row.inUse ? 1 + std::to_string(row.value).size() : 0;
      EXPECT_EQ(Glyphs(Tag(r)), glyphs) << "row " << r;
      EXPECT_EQ(CountTagged(Tag(r)) - Glyphs(Tag(r)), row.inUse ? 1u : 0u);
      shown += row.inUse != 0;
    }
    EXPECT_EQ(shown, c.expectShown);
    EXPECT_EQ(w.elements[kScrollUp].inUse != 0, c.arrows);
    EXPECT_EQ(w.elements[kScrollDown].inUse != 0, c.arrows);
    EXPECT_EQ(CountTagged(Tag(kScrollDown)), c.arrows ? 1u : 0u);
  }
}

TEST_F(Windows, StepBackAndRewindNeverPassEntryZero) {
  gTestListLength = 20;
  for (uint32_t r = 0; r < kRows; ++r) El(kListWindow, r).value = 12 + r;
  Enter(kListWindow);
  StepListRowsBack(ui);
  EXPECT_EQ(RowValues(Win(kListWindow)), (std::vector<uint32_t>{11, 12, 13, 14, 15, 16}));
  RewindListRows(ui, kListWindow);
  EXPECT_EQ(RowValues(Win(kListWindow)), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
  StepListRowsBack(ui);
  RewindListRows(ui, kListWindow);
  EXPECT_EQ(RowValues(Win(kListWindow)), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(Windows, OptionArrowsShowWhereFurtherChoicesLie) {
  struct Case {
    uint32_t count, value;
    bool previous, next;
    uint32_t shownValue;
    bool text;
  };
  const Case cases[] = {
      {3, 0, false, true, 0, true},  {3, 1, true, true, 1, true},   {3, 2, true, false, 2, true},
      {2, 0, false, true, 0, true},  {2, 1, true, false, 1, true},  {7, 6, true, false, 6, true},
      {3, 99, true, false, 2, true},   // a stray value shows as the last option
      {0, 0, false, false, 0, false},  // a row without options offers nothing
      {0, 5, false, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " options at " << c.value);
    ClearSpriteLists();
    UiElement& row = El(kListWindow, kOptionRow);
    row.choiceCount = c.count;
    row.value = c.value;
    ui->currentWindow = kListWindow;
    DrawCurrentWindow(ui);
    EXPECT_EQ(row.boxes[0].present != 0, c.previous);
    EXPECT_EQ(row.boxes[2].present != 0, c.next);
    EXPECT_EQ(row.value, c.shownValue);
    // The option's text: "Low", "Medium" or "High" for the first three.
    const size_t expect = !c.text ? 0 : c.shownValue == 0 ? 3 : c.shownValue == 1 ? 6 : c.shownValue == 2 ? 4 : 0;
    if (c.shownValue < 3) {
      EXPECT_EQ(Glyphs(Tag(kOptionRow)), expect);
    }
  }
}

TEST_F(Windows, ElementsDrawTheirLooksAndCaptionsWhereTheBoxesSay) {
  gTransparentWindows = 0;
  Enter(kMenuWindow);
  const UiWindow& w = Win(kMenuWindow);
  // The focused button shows its focused look, the others their normal ones.
  EXPECT_EQ(CountModel(Tag(0), kUiFirstLookSlot + 2 * kUiBoxMenu + 1), 1u);
  EXPECT_EQ(CountModel(Tag(1), kUiFirstLookSlot + 2 * kUiBoxMenu), 1u);
  EXPECT_EQ(CountModel(Tag(1), kUiFirstLookSlot + 2 * kUiBoxMenu + 1), 0u);
  for (const SpriteNode* s : Tagged(Tag(1)))
    if (s->model == &gEngine.models[kUiFirstLookSlot + 2 * kUiBoxMenu]) {
      EXPECT_FLOAT_EQ(s->x, w.originX + 10.0f / 16);
      EXPECT_FLOAT_EQ(s->y, w.originY - 6.0f / 12);
    }
  // Captions come from the system's own icon block ("Play", "Options"), not an earlier one.
  EXPECT_EQ(Glyphs(Tag(0)), 4u);
  EXPECT_EQ(Glyphs(Tag(1)), 7u);
  EXPECT_EQ(Glyphs(Tag(3)), 5u);   // the heading "TITLE" from the heading bank
  for (const SpriteNode* s : Tagged(Tag(3))) EXPECT_GE(s->model - gEngine.models, kHeadingFirstSlot);
  // The background at the origin, opaque with see-through windows off.
  ASSERT_EQ(CountTagged(UiBackgroundTag(kMenuWindow)), 1u);
  EXPECT_EQ(Tagged(UiBackgroundTag(kMenuWindow))[0]->x, w.originX);
  EXPECT_EQ(Tagged(UiBackgroundTag(kMenuWindow))[0]->alpha, 1.0f);
  EXPECT_EQ(gTextBank.font, &gTahomaFont);

  ClearCurrentWindowSprites(ui);
  EXPECT_EQ(CountSprites(), 2u);   // only the two cursor sprites are left
  gTransparentWindows = 1;
  DrawCurrentWindow(ui);
  EXPECT_FLOAT_EQ(Tagged(UiBackgroundTag(kMenuWindow))[0]->alpha, 0.65f);
}

TEST_F(Windows, ACaptionWhoseSectionOrLineIsMissingDrawsNothing) {
  Enter(kMenuWindow);
  UiElement& b = El(kMenuWindow, 0);
  const auto redraw = [&] {
    RemoveElementSprites(ui, 0);
    DrawUiElement(ui, 0);
    return Glyphs(Tag(0));
  };
  b.boxes[0].text.line = 100000;   // past the bank
  EXPECT_EQ(redraw(), 0u);
  b.boxes[0].text.line = 0xFFFFFFFFu;   // would wrap round to an early line
  EXPECT_EQ(redraw(), 0u);
  b.boxes[0].text.line = 2;
  ui->sectionLine = gTextBank.lineCount - 1;   // no icon block after the system's line
  EXPECT_EQ(redraw(), 0u);
  ui->sectionLine = 0;   // a missing system key reads the bank's first icon block
  b.boxes[0].text.line = 1;
  EXPECT_EQ(redraw(), 5u);   // "Wrong"
  FreeTextBank(&gTextBank);   // no bank at all
  EXPECT_EQ(redraw(), 0u);
}

TEST_F(Windows, PanelsDrawWithTheWindowFontAndMoveTheFocusOffWhatTheyDisable) {
  gUiPanelRoutines[kUiPanelShip] = [](UiSystem* s) {
    s->windows[s->currentWindow].elements[0].focusable = 0;
    s->windows[s->currentWindow].elements[1].focusable = 0;
    gTextBank.font = s->windows[s->currentWindow].font;
    DrawTextStringCentred(&gTextBank, UiPanelTag(s->currentWindow), "Panel", 0, 0);
  };
  Win(kMenuWindow).panelKind = kUiPanelShip;
  Win(kMenuWindow).font = &gSubTahomaFont;
  Enter(kMenuWindow);
  gUiPanelRoutines[kUiPanelShip] = nullptr;
  EXPECT_EQ(Win(kMenuWindow).focus, 2u);   // past the two disabled buttons and nothing else
  EXPECT_EQ(CountTagged(UiPanelTag(kMenuWindow)), 5u);
  EXPECT_EQ(gTextBank.font, &gTahomaFont);
  ClearWindowPanelSprites(ui);
  EXPECT_EQ(CountTagged(UiPanelTag(kMenuWindow)), 0u);
  EXPECT_GT(CountTagged(Tag(2)), 0u);
  Win(kMenuWindow).panelKind = static_cast<UiPanelKind>(40);   // past the table: nothing
  DrawWindowPanel(ui);
  EXPECT_EQ(CountTagged(UiPanelTag(kMenuWindow)), 0u);
}

TEST_F(Windows, ThePopupsCallbackSeesWhetherItsRowStillHasAnEntry) {
  gTestListLength = 8;
  Enter(kListWindow);
  Win(kListWindow).focus = 5;
  uint32_t entry = 99;
  EXPECT_TRUE(FocusedListEntry(ui, kListWindow, &entry));
  EXPECT_EQ(entry, 5u);
  gTestListLength = 5;   // the list shrank under the popup
  EXPECT_FALSE(FocusedListEntry(ui, kListWindow, &entry));
  Win(kListWindow).focus = kBackButton;   // no list row
  EXPECT_FALSE(FocusedListEntry(ui, kListWindow, &entry));
  EXPECT_FALSE(FocusedListEntry(ui, 48, &entry));
}

TEST_F(Windows, TheControlsListShowsEachActionAndItsKey) {
  Win(kListWindow).listKind = kUiListControls;
  El(kListWindow, 2).boxes[1] = El(kListWindow, 2).boxes[0];
  El(kListWindow, 2).boxes[1].text.column = 2;
  gControlKeys[2] = 203;
  Enter(kListWindow);
  EXPECT_EQ(Win(kListWindow).listLength, 32u);
  EXPECT_EQ(Glyphs(Tag(2)), std::string("Action2").size() + std::string("Key203").size());
}

TEST_F(Windows, ElementsLeadingToAWindowCanBeTakenAwayAndGivenBack) {
  HideElementsOpeningWindow(ui, kPopupWindow);
  EXPECT_FALSE(El(kMenuWindow, 2).inUse || El(kMenuWindow, 2).focusable);
  EXPECT_FALSE(El(kListWindow, 0).inUse);    // the rows open it too
  EXPECT_TRUE(El(kMenuWindow, 1).inUse);     // the one to the list page stays
  ShowElementsOpeningWindow(ui, kPopupWindow);
  EXPECT_TRUE(El(kMenuWindow, 2).inUse && El(kMenuWindow, 2).focusable);
}

TEST_F(Windows, NoScreenSpriteSharesATagWithAnotherOrWithTheFlares) {
  std::vector<bool> seen(2000, false);
  auto take = [&](uint32_t tag) {
    ASSERT_LT(tag, seen.size());
    EXPECT_NE(tag, kFlareTag);
    EXPECT_FALSE(seen[tag]) << tag;
    seen[tag] = true;
  };
  for (uint32_t w = 0; w < kUiWindowCount; ++w) {
    for (uint32_t e = 0; e < kUiElementCount; ++e) take(UiElementTag(w, e));
    take(UiBackgroundTag(w));
    take(UiPanelTag(w));
  }
  // Element 19 of window 4 draws under its own tag: removing the flares leaves it.
  ui->windows[4] = Win(kMenuWindow);
  UiElement& e = ui->windows[4].elements[19];
  e = El(kMenuWindow, 0);
  ui->currentWindow = 4;
  DrawUiElement(ui, 19);
  ASSERT_GT(CountTagged(UiElementTag(4, 19)), 0u);
  AddSprite(&gEngine.models[5], kFlareTag);
  RemoveSpritesByTag(kFlareTag);
  EXPECT_GT(CountTagged(UiElementTag(4, 19)), 0u);
  AddSprite(&gEngine.models[5], kFlareTag);
  RemoveElementSprites(ui, 19);
  EXPECT_EQ(CountTagged(kFlareTag), 1u);
}

// The screens' layers: each window on screen is drawn at a depth of its own, a step nearer
// than every window it was opened over, however it came there, and all its sprites at it; the
// background of the top one, which writes that depth, so hides whatever of those under it the
// list draws later. Windows never come to the cursors' depth, nor creep nearer as they are
// opened and closed again and again.
TEST_F(Windows, EveryWindowIsDrawnNearerThanTheWindowsUnderIt) {
  ResetScreenTagDepths();
  gTestListLength = 3;
  struct Road {
    const char* what;
    std::function<void(UiTest&)> go;
    std::vector<uint32_t> bottomToTop;   // the windows left on screen
  };
  const float alone = kScreenBackDepth - kScreenDepthStep;
  const Road roads[] = {
      {"a page alone", [](UiTest& t) { t.Enter(kMenuWindow); }, {kMenuWindow}},
      {"a popup over a page", [](UiTest& t) { t.Enter(kMenuWindow); OpenWindow(t.ui, kPopupWindow); },
       {kMenuWindow, kPopupWindow}},
      {"a message over a popup over a page",
       [](UiTest& t) {
         t.Enter(kListWindow);
         OpenWindow(t.ui, kPopupWindow);
         ShowMessage(t.ui, "[TEST MESSAGE]", 1, 0, 0);
       },
       {kListWindow, kPopupWindow, kMessageWindow}},
      {"a popup swapped for another",
       [](UiTest& t) {
         t.Enter(kListWindow);
         OpenWindow(t.ui, kPopupWindow);
         CloseAndOpenWindow(t.ui, kSecondPopupWindow);
       },
       {kListWindow, kSecondPopupWindow}},
      {"a message over a message, and the first back",
       [](UiTest& t) {
         t.Enter(kMenuWindow);
         ShowMessage(t.ui, "[TEST MESSAGE]", 1, 0, 0);
         ShowMessage(t.ui, "[OTHER MESSAGE]", 1, 0, 0);
         CloseCurrentWindow(t.ui);
       },
       {kMenuWindow, kMessageWindow}},
      {"a popup put over a page by hand",
       [](UiTest& t) {
         t.Enter(kMenuWindow);
         t.ui->previousWindow = kMenuWindow;
         t.ui->currentWindow = kPopupWindow;
         DrawCurrentWindow(t.ui);
       },
       {kMenuWindow, kPopupWindow}},
      {"the page replaced under nothing",
       [](UiTest& t) {
         t.Enter(kMenuWindow);
         ReplaceCurrentWindow(t.ui, kListWindow);
       },
       {kListWindow}},
      {"a popup redrawn and its element redrawn",
       [](UiTest& t) {
         t.Enter(kMenuWindow);
         OpenWindow(t.ui, kPopupWindow);
         ClearCurrentWindowSprites(t.ui);
         DrawCurrentWindow(t.ui);
         RemoveElementSprites(t.ui, 1);
         DrawUiElement(t.ui, 1);
       },
       {kMenuWindow, kPopupWindow}},
      {"a popup opened and closed a hundred times, then once more",
       [](UiTest& t) {
         t.Enter(kMenuWindow);
         for (int i = 0; i < 100; ++i) {
           OpenWindow(t.ui, kPopupWindow);
           ShowMessage(t.ui, "[TEST MESSAGE]", 1, 0, 0);
           CloseCurrentWindow(t.ui);
           CloseCurrentWindow(t.ui);
         }
         OpenWindow(t.ui, kPopupWindow);
       },
       {kMenuWindow, kPopupWindow}},
  };
  for (const Road& r : roads) {
    SCOPED_TRACE(r.what);
    r.go(*this);
    // Which windows have sprites, and at which depths their sprites are drawn.
    std::vector<uint32_t> present;
    for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next) {
      const uint32_t w = UiWindowOfTag(n->tag);
      if (w == kUiWindowCount) continue;
      if (std::find(present.begin(), present.end(), w) == present.end()) present.push_back(w);
      EXPECT_FLOAT_EQ(ScreenTagDepth(n->tag), ScreenTagDepth(UiBackgroundTag(w))) << "tag " << n->tag;
    }
    std::vector<uint32_t> sorted = present, expected = r.bottomToTop;
    std::sort(sorted.begin(), sorted.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected);
    EXPECT_FLOAT_EQ(ScreenTagDepth(UiBackgroundTag(r.bottomToTop.front())), alone);
    for (size_t i = 1; i < r.bottomToTop.size(); ++i)
      EXPECT_FLOAT_EQ(ScreenTagDepth(UiBackgroundTag(r.bottomToTop[i])),
                      ScreenTagDepth(UiBackgroundTag(r.bottomToTop[i - 1])) - kScreenDepthStep)
          << "window " << r.bottomToTop[i];
    // The cursors stay in front of the top window; what belongs to no window stays behind all.
    EXPECT_GT(ScreenTagDepth(UiBackgroundTag(r.bottomToTop.back())), ScreenTagDepth(kScreenFrontTag));
    EXPECT_GT(ScreenTagDepth(8), ScreenTagDepth(UiBackgroundTag(r.bottomToTop.front())));
  }
  // However deep they are stacked, windows stop a step short of the cursors: a page as near
  // as a window can be has its popup at the same depth, not at the cursors'.
  Enter(kMenuWindow);
  SetScreenTagDepth(UiBackgroundTag(kMenuWindow), kScreenFrontDepth + kScreenDepthStep);
  OpenWindow(ui, kPopupWindow);
  EXPECT_FLOAT_EQ(ScreenTagDepth(UiBackgroundTag(kPopupWindow)), kScreenFrontDepth + kScreenDepthStep);
  ResetScreenTagDepths();
}

TEST_F(Windows, InitialisersLayBoxesOnTheGrid) {
  UiBox b;
  InitButtonBox(&b, 4, 6, kUiBoxTwoLine, kUiTextListCell);
  EXPECT_EQ(b.present, kUiYes);
  EXPECT_FLOAT_EQ(b.left, 0.25f);
  EXPECT_FLOAT_EQ(b.top, 0.5f);
  EXPECT_FLOAT_EQ(b.right, 0.25f + 1.28125f);
  EXPECT_FLOAT_EQ(b.bottom, 0.5f + 1.0f / 6);
  EXPECT_FLOAT_EQ(b.textX, (b.left + b.right) / 2);
  EXPECT_FLOAT_EQ(b.textY, b.bottom - 0.00625f);
  EXPECT_EQ(b.normalModel, &gEngine.models[388]);
  EXPECT_EQ(b.focusedModel, &gEngine.models[389]);
  EXPECT_EQ(b.textKind, kUiTextListCell);
  EXPECT_EQ(b.clickAction, 0u);
  InitLabelBox(&b, 0, 0, 8, 1, 17);
  EXPECT_FLOAT_EQ(b.textY, 1.0f / 12 - 0.01f);
  EXPECT_EQ(b.textKind, kUiTextLine);
  EXPECT_EQ(b.text.line, 17u);
  EXPECT_EQ(b.normalModel, nullptr);
  InitHeadingBox(&b, 0, 0, 8, 1, 3);
  EXPECT_EQ(b.textKind, kUiTextHeading);
  UiElement e{};
  e.choiceCount = 4;
  e.leftArgument.callback = CountCall;
  SetElementBehaviour(&e, kUiYes, 0, kUiActionPreviousChoice, kUiActionNone, kUiActionNextChoice, 2);
  EXPECT_TRUE(e.active && e.inUse && e.focusable && !e.listRow);
  EXPECT_EQ(e.value, 2u);
  EXPECT_EQ(e.choiceCount, 4u);
  EXPECT_EQ(e.leftArgument.callback, nullptr);
}

TEST_F(Windows, TheStartUpCheckNamesTheBrokenDefinition) {
  EXPECT_TRUE(CheckScreenDefinition(ui, "test"));
  struct Case {
    const char* what;
    void (*breakIt)(UiSystem*);
    const char* names;
  };
  const Case cases[] = {
      {"a window past the 48", [](UiSystem* s) { s->windows[1].elements[1].enterArgument.window = 48; },
       "window 1, element 1"},
      {"a call without a routine", [](UiSystem* s) { s->windows[2].elements[3].leftAction = kUiActionCall; },
       "window 2, element 3"},
      {"an action kind past the table", [](UiSystem* s) { s->windows[3].elements[0].rightAction = UiActionKind(12); },
       "window 3, element 0"},
      {"a back action to no window", [](UiSystem* s) {
         s->windows[7].backAction = kUiActionOpenOverlay;
         s->windows[7].backArgument.window = 1000;
       }, "window 7 has"},
      {"an edit field without a buffer", [](UiSystem* s) { s->windows[2].elements[kEditField].boxes[0].text.buffer = nullptr; },
       "window 2, element 10"},
      {"a list kind past the table", [](UiSystem* s) { s->windows[9].listKind = UiListKind(17); }, "window 9 has"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Build(ui);
    c.breakIt(ui);
    ClearShownErrorBoxes();
    EXPECT_FALSE(CheckScreenDefinition(ui, "test"));
    ASSERT_EQ(ShownErrorBoxes().size(), 1u);
    EXPECT_NE(ShownErrorBoxes()[0].find("test screen definition"), std::string::npos) << ShownErrorBoxes()[0];
    EXPECT_NE(ShownErrorBoxes()[0].find(c.names), std::string::npos) << ShownErrorBoxes()[0];
  }
}

}  // namespace
