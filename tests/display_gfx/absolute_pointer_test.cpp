// The game's cursor under a pointer that tells the display where it is and never how it moved
// (a tablet, a touch screen, a virtual machine's or a remote desktop's pointer), driven through
// XTEST's absolute moves: on the title and on the ship screens the cursor follows the pointer's
// movement as the mouse's would move it, and a click presses the button under it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "display_gfx/xtest_pointer.h"
#include "engine/game_globals.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_windows.h"
#include "flight/flight_frame.h"
#include "platform/picture_fit.h"
#include "screens/station/ship_windows.h"
#include "screens/title_state.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "support/real_program.h"

namespace {

struct Point {
  float x = 0, y = 0;
};

Point CursorOf(const UiSystem* ui) { return {ui->cursorNode->x, ui->cursorNode->y}; }

// Where the pointer stands on the screen, as the test has put it.
struct Pointer {
  int x = 0, y = 0;
  void MoveBy(int dx, int dy) {
    x += dx;
    y += dy;
    MoveTestPointerTo(x, y);
  }
};

// Window pixels per pixel of the game's picture: the picture fills the full-screen window as
// far as its aspect allows.
float WindowPixelsPerPicturePixel() {
  int sw = 0, sh = 0;
  TestScreenSize(&sw, &sh);
  const PictureFit fit = FitPicture(sw, sh, gScreenWidth, gScreenHeight);
  return static_cast<float>(fit.width) / static_cast<float>(gScreenWidth);
}

// The cursor's move for a movement of the pointer by (dx, dy) window pixels, as the game turns
// a mouse's motion of that many pixels of its picture into a move of the cursor.
Point ExpectedCursorMove(int dx, int dy) {
  const float scale = WindowPixelsPerPicturePixel(), hw = gScreenSizeF[0], hh = gScreenSizeF[1];
  const float lx = std::round(static_cast<float>(dx) / scale), ly = std::round(static_cast<float>(dy) / scale);
  return {std::trunc(lx * hw * 0.005f) / hw, -std::trunc(ly * hh * 0.005f) / hh};
}

// The first box of the current window's element that a click presses, and the window its Enter
// action puts on screen; false when the window has no such button.
bool FindButton(const UiSystem* ui, uint32_t* element, Point* centre, uint32_t* opens) {
  const uint32_t w = CurrentUiWindowIndex(ui);
  const UiWindow& win = ui->windows[w];
  for (uint32_t i = 0; i < kUiElementCount; ++i) {
    const UiElement& e = win.elements[i];
    if (!e.active || !e.inUse || !e.focusable || e.listRow) continue;
    if (e.enterAction != kUiActionReplace && e.enterAction != kUiActionOpenOverlay) continue;
    if (e.enterArgument.window == 0 || e.enterArgument.window == w || e.enterArgument.window >= kUiWindowCount)
      continue;
    for (const UiBox& b : e.boxes) {
      if (!b.present || b.clickAction != 2) continue;
      *element = i;
      *centre = {win.originX + (b.left + b.right) / 2, win.originY - (b.top + b.bottom) / 2};
      *opens = e.enterArgument.window;
      return true;
    }
  }
  return false;
}

// Moves the pointer by absolute moves until the game's cursor stands at the point, as a hand on
// a tablet would bring it there. The cursor shows a read's movement on the next pass: two
// passes follow each move.
void BringCursorTo(UiSystem* ui, Pointer* pointer, Point target) {
  const float scale = WindowPixelsPerPicturePixel();
  for (int i = 0; i < 8; ++i) {
    const Point c = CursorOf(ui);
    // A pixel of motion moves the cursor 0.005 of the screen's half width or height, and the
    // window shows the picture scaled.
    const int dx = static_cast<int>(std::lround((target.x - c.x) / 0.005f * scale));
    const int dy = static_cast<int>(std::lround((c.y - target.y) / 0.005f * scale));
    if (dx == 0 && dy == 0) return;
    pointer->MoveBy(dx, dy);
    RealPasses(2);
  }
}

// A click at the cursor: the press, a pass, the release and two passes.
void Click() {
  ClickTestPointer();
  RealPasses(3);
}

// The pointer moved by absolute moves moves the cursor, and a click on a button brings up the
// window the button opens.
void ExpectPointerWorks(UiSystem* ui, Pointer* pointer, const std::string& where) {
  SCOPED_TRACE(where);
  ASSERT_NE(ui->cursorNode, nullptr);
  int sw = 0, sh = 0;
  TestScreenSize(&sw, &sh);
  // To the screen's far corner, then across it to the near one: the cursor, which moves farther
  // than the pointer, ends in the top left corner of its screen.
  pointer->MoveBy(sw - 1 - pointer->x, sh - 1 - pointer->y);
  RealPasses(2);
  pointer->MoveBy(-pointer->x, -pointer->y);
  RealPasses(2);
  const Point corner = CursorOf(ui);
  EXPECT_EQ(corner.x, -1.0f) << "the cursor did not follow the pointer to the corner";
  EXPECT_EQ(corner.y, 1.0f) << "the cursor did not follow the pointer to the corner";
  pointer->MoveBy(150, 90);
  RealPasses(2);
  const Point moved = CursorOf(ui), expected = ExpectedCursorMove(150, 90);
  EXPECT_NEAR(moved.x - corner.x, expected.x, 1.5f / gScreenSizeF[0]) << "the cursor did not follow the pointer";
  EXPECT_NEAR(moved.y - corner.y, expected.y, 1.5f / gScreenSizeF[1]) << "the cursor did not follow the pointer";

  uint32_t element = 0, opens = 0;
  Point centre;
  ASSERT_TRUE(FindButton(ui, &element, &centre, &opens)) << "window " << CurrentUiWindowIndex(ui) << " has no button";
  BringCursorTo(ui, pointer, centre);
  const UiElement& e = ui->windows[CurrentUiWindowIndex(ui)].elements[element];
  bool over = false;
  for (const UiBox& b : e.boxes) over = over || (b.clickAction == 2 && UiBoxHoldsCursor(ui, b));
  ASSERT_TRUE(over) << "the cursor did not reach the button at (" << centre.x << ", " << centre.y << "), it stands at ("
                    << CursorOf(ui).x << ", " << CursorOf(ui).y << ")";
  Click();
  EXPECT_EQ(CurrentUiWindowIndex(ui), opens) << "the click did not press element " << element;
}

TEST(RealProgram, AnAbsolutePointerMovesTheCursorAndClicksTheButtonUnderIt) {
  ASSERT_TRUE(OpenTestPointer()) << "no display with XTEST";
  ScratchFolder scratch;
  StartRealProgram(scratch, "firstrun=false\r\nsoundeffectsvol=0\r\n");
  if (HasFatalFailure()) return;
  int sw = 0, sh = 0;
  TestScreenSize(&sw, &sh);
  Pointer pointer{sw / 2, sh / 2};
  MoveTestPointerTo(pointer.x, pointer.y);

  EnterTitle();
  RealPasses(3);
  ASSERT_EQ(gTitleUi.currentWindow, kTitleMainMenu);
  ExpectPointerWorks(&gTitleUi, &pointer, "the title's main menu");
  if (HasFatalFailure()) return StopRealProgram();

  // Back on the main menu by its Escape, then a new game docked at a station.
  PerformBackAction(&gTitleUi);
  RealPasses(2);
  NewStandardGameByItsButtons();
  ASSERT_EQ(gSystemFrameFn, &RunFlightFrame);
  RealPasses(5);
  ShipRecord* station = nullptr;
  DockAtAStationOfTheSector(true, &station);
  if (HasFatalFailure()) return StopRealProgram();
  RealPasses(3);
  ExpectPointerWorks(&gShipUi, &pointer, "the ship screens, window " + std::to_string(gShipUi.currentWindow));

  CloseTestPointer();
  StopRealProgram();
}

}  // namespace
