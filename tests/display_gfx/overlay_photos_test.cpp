// The popups, messages and the galaxy map of the ship screens and the title photographed on the
// real device over the pages they open from: inside each one's background the frame is the
// same as with the pages under it taken away, so no text, button or row of theirs shows
// through, though the page does have something there, and what of the pages a background
// overlaps is hidden whole, never cut at its edge; a popup's Close button that stands on the
// page's Help button reads Close alone. The frames are kept in display-test/ to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/frame.h"
#include "engine/sprite_lists.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/flight_frame.h"
#include "flight/ships/ship_record.h"
#include "galaxy/docking_service.h"
#include "galaxy/player_state.h"
#include "platform/clock.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/station/ship_windows.h"
#include "screens/title_actions.h"
#include "screens/title_state.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "support/bring_up.h"
#include "support/real_program.h"
#include "support/test_support.h"
#include "support/window_layers.h"

namespace {

using Frame = PresentedFrame;

// The frame the current state draws now, without an update step: two shots in a row see the
// world (the title's drifting backdrop, the cursor's glow) as it stands.
// The language the photographs are taken in, named in their files.
int gPhotoLanguage = 0;

Frame Shot(const std::string& name) {
  gLastFrameTick = ClockMs();
  gSystemFrameFn();
  const Frame& last = LastPresentedFrame();
  EXPECT_GT(last.w, 0u);
  SaveScreenshot(last.px, last.w, last.h, DisplayShotPath("overlay-" + std::to_string(gPhotoLanguage) + "-" + name));
  return last;
}

// The pixels of a clip-space box, a pixel in from its edges.
struct PixelBox {
  uint32_t x0, y0, x1, y1;
};
PixelBox Pixels(const Frame& f, const ScreenBox& b) {
  auto px = [&](float x) { return static_cast<uint32_t>(std::clamp((x + 1) * 0.5f * static_cast<float>(f.w), 0.0f, static_cast<float>(f.w))); };
  auto py = [&](float y) { return static_cast<uint32_t>(std::clamp((1 - y) * 0.5f * static_cast<float>(f.h), 0.0f, static_cast<float>(f.h))); };
  return {px(b.x0) + 1, py(b.y1) + 1, px(b.x1) - 1, py(b.y0) - 1};
}

// The largest difference of a colour channel between two frames over a box, and how many
// pixels differ by more than a few levels.
struct Difference {
  int most = 0;
  uint64_t pixels = 0;
};
Difference Compare(const Frame& a, const Frame& b, const PixelBox& r) {
  Difference d;
  for (uint32_t y = r.y0; y < r.y1; ++y)
    for (uint32_t x = r.x0; x < r.x1; ++x) {
      int worst = 0;
      for (int c = 0; c < 3; ++c) {
        const size_t i = (static_cast<size_t>(y) * a.w + x) * 4 + static_cast<size_t>(c);
        worst = std::max(worst, std::abs(int{a.px[i]} - int{b.px[i]}));
      }
      d.most = std::max(d.most, worst);
      d.pixels += worst > 4;
    }
  return d;
}

// The screen box of a window's background as it stands on the list.
bool BackgroundBox(uint32_t window, ScreenBox* box) {
  for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next)
    if (n->tag == UiBackgroundTag(window)) return ScreenBoxOf(n, box);
  return false;
}

// A window's elements and panel taken off the list, its background kept.
void RemoveWindowContents(uint32_t w) {
  for (uint32_t e = 0; e < kUiElementCount; ++e) RemoveSpritesByTag(UiElementTag(w, e));
  RemoveSpritesByTag(UiPanelTag(w));
}

void RemoveWindowSprites(uint32_t w) {
  RemoveWindowContents(w);
  RemoveSpritesByTag(UiBackgroundTag(w));
}

// The screen boxes of what of the windows that the box overlaps: each element whole (all its
// sprites), and each glyph of a panel.
std::vector<ScreenBox> OverlappedElements(const std::vector<uint32_t>& windows, const ScreenBox& box) {
  std::vector<ScreenBox> out;
  for (uint32_t w : windows)
    for (uint32_t e = 0; e <= kUiElementCount; ++e) {
      const uint32_t tag = e < kUiElementCount ? UiElementTag(w, e) : UiPanelTag(w);
      ScreenBox span{1e9f, 1e9f, -1e9f, -1e9f};
      for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next) {
        ScreenBox b;
        if (n->tag != tag || !ScreenBoxOf(n, &b)) continue;
        if (e == kUiElementCount) {
          if (b.Overlaps(box)) out.push_back(b);
          continue;
        }
        span = {std::min(span.x0, b.x0), std::min(span.y0, b.y0), std::max(span.x1, b.x1), std::max(span.y1, b.y1)};
      }
      if (e < kUiElementCount && span.x0 < span.x1 && span.Overlaps(box)) out.push_back(span);
    }
  return out;
}

// A page drawn afresh as a state's entry draws it, its first list row focused.
void ShowPage(UiSystem* ui, uint32_t page) {
  for (uint32_t w = 0; w < kUiWindowCount; ++w) RemoveWindowSprites(w);
  ResetUiWindowStack(ui);
  ui->currentWindow = ui->previousWindow = page;
  UpdateWindowListRows(ui);
  UiWindow& win = ui->windows[page];
  for (uint32_t e = 0; e < kUiElementCount; ++e)
    if (win.elements[e].listRow && win.elements[e].inUse) {
      win.focus = e;
      break;
    }
  DrawCurrentWindow(ui);
}

// The top window as it is shown over the windows under it, photographed, against the same with
// what those hold taken away (their backgrounds stay): the same inside its background, where the
// page alone shows something; and what of the page the background overlaps is hidden whole, the
// same there too where it stands out of the background: no line or button is cut at its edge.
void ExpectCovers(const std::string& name, uint32_t top, const std::vector<uint32_t>& under) {
  SCOPED_TRACE(name);
  ScreenBox box;
  ASSERT_TRUE(BackgroundBox(top, &box));
  const Frame shown = Shot(name);
  const PixelBox r = Pixels(shown, box);
  const std::vector<ScreenBox> overlapped = OverlappedElements(under, box);
  for (uint32_t w : under) RemoveWindowContents(w);
  const Frame alone = Shot(name + "-alone");
  const Difference d = Compare(shown, alone, r);
  EXPECT_LE(d.most, 3) << "the windows under it show through: " << d.pixels << " pixels differ";
  for (const ScreenBox& e : overlapped) {
    const Difference cut = Compare(shown, alone, Pixels(shown, e));
    EXPECT_LE(cut.most, 3) << "an element under it at (" << e.x0 << ", " << e.y0 << ") to (" << e.x1 << ", " << e.y1
                           << ") is cut at its background: " << cut.pixels << " pixels of it show";
  }
}

// The whole round in one language: every text has its own width in each.
void PhotographTheOverlays(int language) {
  SCOPED_TRACE("language " + std::to_string(language));
  gPhotoLanguage = language;
  ScratchFolder scratch;
  StartRealProgram(scratch, "firstrun=false\r\nsoundeffectsvol=0\r\nlanguage=" + std::to_string(language) + "\r\n");
  if (::testing::Test::HasFatalFailure()) return;

  // The title's message box over its main menu.
  EnterTitle();
  RealPasses(2);
  const Frame menu = Shot("title-menu");
  ShowMessage(&gTitleUi, "[CHEATS]", 1, 2, 0);
  {
    ScreenBox box;
    ASSERT_TRUE(BackgroundBox(kTitleMessageWindow, &box));
    const Frame over = Shot("title-message");
    // The menu has its first buttons there: the message is not drawn over nothing.
    EXPECT_GT(Compare(menu, over, Pixels(over, box)).pixels, 1000u);
    ExpectCovers("title-message", kTitleMessageWindow, {kTitleMainMenu});
  }
  CloseCurrentWindow(&gTitleUi);
  // "More help" over the control keys, whose rows begin left of the message box.
  ShowPage(&gTitleUi, kTitleControlsWindow);
  ShowMoreControlHelp(&gTitleUi);
  ASSERT_EQ(gTitleUi.currentWindow, kTitleMessageWindow);
  ExpectCovers("controls-help", kTitleMessageWindow, {kTitleControlsWindow});
  CloseCurrentWindow(&gTitleUi);
  ShowPage(&gTitleUi, kTitleMainMenu);

  // A new game, launched, and docked at a station of its sector: a trade station has a
  // shipyard and a market to show; any station else.
  NewStandardGameByItsButtons();
  ASSERT_EQ(gSystemFrameFn, &RunFlightFrame);
  RealPasses(5);
  ShipRecord* player = gPlayerState.playerShip;
  ShipRecord* station = nullptr;
  DockAtAStationOfTheSector(true, &station);
  if (::testing::Test::HasFatalFailure()) return;
  RealPasses(3);
  UiSystem* ui = &gShipUi;

  // Save or quit over the ship page, the quit confirmation in its place, and the save's
  // message over the page once the popup has gone.
  ShowPage(ui, kShipPage);
  const Frame shipPage = Shot("ship-page");
  OpenWindow(ui, kSaveQuitPopup);
  {
    ScreenBox box;
    ASSERT_TRUE(BackgroundBox(kSaveQuitPopup, &box));
    EXPECT_GT(Compare(shipPage, Shot("save-quit-over"), Pixels(shipPage, box)).pixels, 500u)
        << "the ship page shows nothing under the popup";
  }
  ExpectCovers("save-quit", kSaveQuitPopup, {kShipPage});
  ShowPage(ui, kShipPage);
  OpenWindow(ui, kSaveQuitPopup);
  CloseAndOpenWindow(ui, kQuitToTitleMessage);
  ExpectCovers("quit-confirmation", kQuitToTitleMessage, {kShipPage});
  ShowPage(ui, kShipPage);
  OpenWindow(ui, kSaveQuitPopup);
  SaveGame(ui);
  ASSERT_EQ(ui->currentWindow, kShipMessageWindow);
  ExpectCovers("game-saved", kShipMessageWindow, {kShipPage});

  // The galaxy map over the ship page: the same picture whatever the page under it holds.
  ShowPage(ui, kShipPage);
  ToggleShipScreenHyperMap(ui);
  ASSERT_EQ(ui->inputState, kUiInputGalaxyMap);
  {
    const Frame map = Shot("map");
    RemoveWindowSprites(kShipPage);
    const Frame bare = Shot("map-alone");
    const Difference d = Compare(map, bare, {0, 0, map.w, map.h});
    EXPECT_LE(d.most, 3) << "the page shows through the map: " << d.pixels << " pixels differ";
  }
  ToggleShipScreenHyperMap(ui);

  // The cargo page's trade help: its Close button stands where the page's Help button is.
  ShowPage(ui, kShipCargoWindow);
  OpenWindow(ui, kTradeHelpPopup);
  ExpectCovers("trade-help", kTradeHelpPopup, {kShipCargoWindow});

  // The station's lists: a ship for sale, an item for sale, the wanted pilot's file, and a
  // refusal over the ships' page.
  ShowPage(ui, kStationPage);
  struct RowPopup {
    const char* name;
    uint32_t page, popup;
  };
  for (const RowPopup& p : {RowPopup{"ship-for-sale", kShipsForSaleWindow, kShipForSalePopup},
                            RowPopup{"item-for-sale", kEquipmentForSaleWindow, kEquipmentForSalePopup},
                            RowPopup{"wanted-pilot", kMostWantedWindow, kMostWantedPopup},
                            RowPopup{"cargo-item", kShipCargoWindow, kCargoPopup}}) {
    ShowPage(ui, p.page);
    ASSERT_GT(ui->windows[p.page].listLength, 0u) << p.name << ": the list is empty";
    OpenWindow(ui, p.popup);
    ExpectCovers(p.name, p.popup, {p.page});
  }
  // A message over the mission board, whose second row of two lines goes on below the box.
  // The first station's board may hold a single offer: it is drawn anew until it holds two.
  ShowPage(ui, kMissionBoardWindow);
  for (int i = 0; i < 50 && ui->windows[kMissionBoardWindow].listLength < 2; ++i) {
    RefreshStationOffers(station);
    ShowPage(ui, kMissionBoardWindow);
  }
  ASSERT_GE(ui->windows[kMissionBoardWindow].listLength, 2u) << "the board has fewer than two offers";
  ShowMessage(ui, "[BUY SHIP]", 1, 0, 0);
  ExpectCovers("mission-board-message", kShipMessageWindow, {kMissionBoardWindow});
  ShowPage(ui, kShipsForSaleWindow);
  OpenWindow(ui, kShipForSalePopup);
  player->credits = 0;
  BuyShip(ui);
  ASSERT_EQ(ui->currentWindow, kShipMessageWindow) << "the purchase was not refused";
  ExpectCovers("cannot-afford", kShipMessageWindow, {kShipsForSaleWindow});

  StopRealProgram();
}

TEST(RealProgram, PopupsMessagesAndTheMapHideThePagesUnderThem) {
  for (int language = 0; language < 4; ++language) {
    PhotographTheOverlays(language);
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
