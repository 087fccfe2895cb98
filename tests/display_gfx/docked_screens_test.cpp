// Docking on the real device: a later run's new game from the title to flight as its buttons
// take it, the player's ship slid into a port of a station of its sector by the docking
// autopilot, and the station's ship screens read back from the frame the player is shown: the
// station page's buttons lit on the right, the ship panel's text on the left, the cockpit
// backdrop dark between them; then the persons page with a person's popup over it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/flight_frame.h"
#include "flight/ships/ship_record.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/station/ship_windows.h"
#include "screens/title_state.h"
#include "screens/ui_systems.h"
#include "support/bring_up.h"
#include "support/real_program.h"
#include "support/test_support.h"

namespace {

// Mean brightness (0..255) of a rectangle in fractions of the picture, and the share of its
// pixels brighter than a level: text is a few bright pixels on a dark ground.
struct Frame : PresentedFrame {
  Frame(const PresentedFrame& f) : PresentedFrame(f) {}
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

std::string ShotPath(const char* name) { return DisplayShotPath(std::string("docked-") + name); }

TEST(RealProgram, DockingShowsTheStationPageWithTheShipPanelAndThePersonPopup) {
  ScratchFolder scratch;
  StartRealProgram(scratch, "firstrun=false\r\nsoundeffectsvol=100\r\n");
  if (HasFatalFailure()) return;

  EnterTitle();
  RealPasses(2);
  NewStandardGameByItsButtons();
  ASSERT_EQ(gSystemFrameFn, &RunFlightFrame);
  RealPasses(5);
  ShipRecord* station = nullptr;
  DockAtAStationOfTheSector(false, &station);
  if (HasFatalFailure()) return;
  ASSERT_EQ(gShipUi.currentWindow, kStationPage);
  RealPasses(10);
  const Frame page = LastPresentedFrame();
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
  RealPasses(3);
  const Frame list = LastPresentedFrame();
  EXPECT_TRUE(SaveScreenshot(list.px, list.w, list.h, ShotPath("persons")));
  OpenWindow(&gShipUi, kPersonPopup);
  RealPasses(3);
  const Frame popup = LastPresentedFrame();
  EXPECT_TRUE(SaveScreenshot(popup.px, popup.w, popup.h, ShotPath("person-popup")));
  // The popup stands over the list's middle: its panel's text appears there.
  EXPECT_GT(popup.Lit(0.37, 0.55, 0.6, 0.75), list.Lit(0.37, 0.55, 0.6, 0.75))
      << "the person popup's panel adds no text";

  StopRealProgram();
}

}  // namespace
