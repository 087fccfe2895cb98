// Docking on the real device: a later run's new game from the title to flight as its buttons
// take it, the player's ship slid into a port of a station of its sector by the docking
// autopilot, and the station's ship screens read back from the frame the player is shown: the
// station page's buttons lit on the right, the ship panel's text on the left, the cockpit
// backdrop dark between them; then the persons page with a person's popup over it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/frame.h"
#include "engine/settings.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/flight_frame.h"
#include "flight/ships/ship_record.h"
#include "galaxy/player_state.h"
#include "platform/clock.h"
#include "platform/graphics_device.h"
#include "platform/window.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/station/ship_windows.h"
#include "screens/title_state.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "shell/app_shell.h"
#include "support/bring_up.h"
#include "support/port_slide.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Frame {
  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
  // Mean brightness (0..255) of a rectangle in fractions of the picture, and the share of its
  // pixels brighter than a level: text is a few bright pixels on a dark ground.
  double Mean(double x0, double y0, double x1, double y1) const { return Measure(x0, y0, x1, y1, -1); }
  double Lit(double x0, double y0, double x1, double y1, int level = 120) const { return Measure(x0, y0, x1, y1, level); }
  double Measure(double x0, double y0, double x1, double y1, int level) const {
    double sum = 0;
    uint64_t n = 0;
    for (auto y = static_cast<uint32_t>(y0 * h); y < static_cast<uint32_t>(y1 * h); ++y)
      for (auto x = static_cast<uint32_t>(x0 * w); x < static_cast<uint32_t>(x1 * w); ++x, ++n) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        const int v = (p[0] + p[1] + p[2]) / 3;
        sum += level < 0 ? v : (v > level ? 1 : 0);
      }
    return n ? sum / static_cast<double>(n) : 0;
  }
};

Frame gLast;
void KeepFrame() { GfxReadBackBuffer(&gLast.px, &gLast.w, &gLast.h); }

void Passes(int n) {
  for (int i = 0; i < n; ++i) {
    AdvanceHandClock(gMsPerFrame);
    RunLoopPass();
  }
}

std::string ShotPath(const char* name) {
  return std::string(KELDRAVIN_GAME_DIR) + "/../display-test/docked-" + name + ".bmp";
}

TEST(RealProgram, DockingShowsTheStationPageWithTheShipPanelAndThePersonPopup) {
  ScratchFolder scratch;
  LinkGameFolders(scratch.path(), {"Objects", "Textures", "Fonts", "Sound", "Music"});
  fs::copy(fs::path(KELDRAVIN_GAME_DIR) / "Data", fs::path(scratch.path()) / "Data", fs::copy_options::recursive);
  scratch.Write("Config.cfg", "firstrun=false\r\nsoundeffectsvol=100\r\n");
  ASSERT_TRUE(PlatformInit(PlatformBackend::Sdl));
  ASSERT_TRUE(CreateMainWindow("Keldravin"));
  SetHandClock(true, 0);
  StartUp();
  ASSERT_EQ(gQuitRequested, 0);
  GfxSetPresentHook(&KeepFrame);

  EnterTitle();
  Passes(2);
  PerformEnterAction(&gTitleUi);   // New game
  Passes(2);
  PerformEnterAction(&gTitleUi);   // Standard galaxy
  Passes(2);
  MoveFocusDown(&gTitleUi);
  PerformEnterAction(&gTitleUi);   // Continue: the galaxy is made
  Passes(2);
  PerformEnterAction(&gTitleUi);   // Continue: launch
  ASSERT_EQ(gSystemFrameFn, &RunFlightFrame);
  Passes(5);

  ShipRecord* player = gPlayerState.playerShip;
  ASSERT_NE(player, nullptr);
  ShipRecord* station = FirstMarketStation(false);
  ASSERT_NE(station, nullptr) << "the first sector has no station";
  ASSERT_TRUE(TakeFirstPort(player, station));
  // At the port under the autopilot's docking slide: the next update docks the ship.
  PutUnderDockingSlide(player, station);
  for (int i = 0; i < 20 && gSystemFrameFn != &RunShipScreenFrame; ++i) Passes(1);
  ASSERT_EQ(gSystemFrameFn, &RunShipScreenFrame);
  ASSERT_EQ(gShipUi.currentWindow, kStationPage);
  Passes(10);
  const Frame page = gLast;
  ASSERT_GT(page.w, 0u);
  EXPECT_TRUE(SaveScreenshot(page.px, page.w, page.h, ShotPath("station")));
  // The ship panel on the left quarter, the page's buttons right of the middle, and dark
  // between the two.
  const double panel = page.Lit(0.03, 0.15, 0.22, 0.85);
  const double buttons = page.Lit(0.33, 0.22, 0.67, 0.5);
  const double sky = page.Lit(0.72, 0.22, 0.95, 0.5);
  EXPECT_GT(panel, 0.02) << "no text where the ship panel stands";
  EXPECT_GT(buttons, sky + 0.02) << "no captioned buttons on the station page";
  EXPECT_LT(page.Lit(0.23, 0.25, 0.3, 0.45), 0.01) << "something bright between the panel and the buttons";

  // The persons page, and the popup of its first row (the pilot) over it.
  ReplaceCurrentWindow(&gShipUi, kShipPersonsWindow);
  UiWindow& persons = gShipUi.windows[kShipPersonsWindow];
  for (uint32_t e = 0; e < kUiElementCount; ++e)
    if (persons.elements[e].listRow && persons.elements[e].active && persons.elements[e].value == 0) persons.focus = e;
  ClearCurrentWindowSprites(&gShipUi);
  DrawCurrentWindow(&gShipUi);
  Passes(3);
  const Frame list = gLast;
  EXPECT_TRUE(SaveScreenshot(list.px, list.w, list.h, ShotPath("persons")));
  OpenWindow(&gShipUi, kPersonPopup);
  Passes(3);
  const Frame popup = gLast;
  EXPECT_TRUE(SaveScreenshot(popup.px, popup.w, popup.h, ShotPath("person-popup")));
  // The popup stands over the list's middle: its panel's text appears there.
  EXPECT_GT(popup.Lit(0.37, 0.55, 0.6, 0.75), list.Lit(0.37, 0.55, 0.6, 0.75))
      << "the person popup's panel adds no text";

  GfxSetPresentHook(nullptr);
  ShutDown();
  SetHandClock(false);
  PlatformShutdown();
}

}  // namespace
