// A first run's new game on the real device, from the title to flight as its buttons take it:
// the welcome popup's two pages drawn over the standing world, each read back from the frame
// the player is shown and measured against the sky beside it, then flight without the popup.
// (The real executable driven by keys from a later run is the display script
// new_game_flight.sh; this is the road only a first run takes, without its long intro.)
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/settings.h"
#include "engine/ui/ui_input.h"
#include "flight/flight_frame.h"
#include "flight/flight_launch.h"
#include "screens/new_game_pages.h"
#include "screens/title_state.h"
#include "screens/ui_systems.h"
#include "support/bring_up.h"
#include "support/real_program.h"
#include "support/test_support.h"

namespace {

struct Frame : PresentedFrame {
  Frame(const PresentedFrame& f) : PresentedFrame(f) {}
  // Mean brightness (0..255, over the three channels) of a rectangle given in fractions of
  // the picture.
  double Mean(double x0, double y0, double x1, double y1) const {
    double sum = 0;
    uint64_t n = 0;
    for (auto y = static_cast<uint32_t>(y0 * h); y < static_cast<uint32_t>(y1 * h); ++y)
      for (auto x = static_cast<uint32_t>(x0 * w); x < static_cast<uint32_t>(x1 * w); ++x, ++n) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        sum += p[0] + p[1] + p[2];
      }
    return n ? sum / (3.0 * static_cast<double>(n)) : 0;
  }
  // The popup's box (clip x -0.4..0.4, y 0.6..0.3, inside its frame) and the sky left of it at
  // its height: the message line and the HUD below the box come and go, so they make no
  // yardstick.
  double Box() const { return Mean(0.35, 0.2, 0.65, 0.33); }
  double Sky() const { return Mean(0.05, 0.2, 0.2, 0.33); }
};

std::string ShotPath(const char* name) { return DisplayShotPath(std::string("welcome-") + name); }

TEST(WelcomePopup, AFirstRunsNewGameShowsItsTwoPagesOverFlightThenFlies) {
  ScratchFolder scratch;
  StartRealProgram(scratch, "firstrun=true\r\nsoundeffectsvol=100\r\n");
  if (HasFatalFailure()) return;
  ASSERT_EQ(gFirstRun, 1);

  // The title as the intro's end brings it; then its buttons to the launch.
  EnterTitle();
  RealPasses(2);
  NewStandardGameByItsButtons();
  if (HasFatalFailure()) return;
  ASSERT_EQ(gSystemFrameFn, &RunGameLoopMenuFrame) << "a first run's launch shows no popup";
  EXPECT_EQ(gFirstRun, 0);

  RealPasses(30);
  const Frame page1 = LastPresentedFrame();
  ASSERT_GT(page1.w, 0u);
  EXPECT_TRUE(SaveScreenshot(page1.px, page1.w, page1.h, ShotPath("page-1")));
  PerformEnterAction(&gGameloopUi);   // the page-turning button has the focus
  RealPasses(30);
  ASSERT_EQ(gSystemFrameFn, &RunGameLoopMenuFrame) << "the first page closed the popup";
  const Frame page2 = LastPresentedFrame();
  EXPECT_TRUE(SaveScreenshot(page2.px, page2.w, page2.h, ShotPath("page-2")));
  for (const Frame* page : {&page1, &page2}) {
    SCOPED_TRACE(page == &page1 ? "page 1" : "page 2");
    EXPECT_GE(page->Box(), 20) << "no lit box where the popup stands";
    EXPECT_GE(page->Box(), page->Sky() + 10) << "the popup's box is no brighter than the sky";
    EXPECT_LT(page->Sky(), 100) << "the sky is lit: the popup is not over flight";
  }

  PerformEnterAction(&gGameloopUi);   // the close button now has it
  ASSERT_EQ(gSystemFrameFn, &RunFlightFrame);
  RealPasses(30);
  const Frame flight = LastPresentedFrame();
  EXPECT_TRUE(SaveScreenshot(flight.px, flight.w, flight.h, ShotPath("flight")));
  EXPECT_GE(flight.Mean(0, 0, 1, 1), 3) << "flight is dark";
  EXPECT_LT(flight.Box(), page1.Box() - 10) << "the popup's box is still there";

  StopRealProgram();
  // The next start is a later run: no popup, an intro that takes a skip key at once.
  EXPECT_NE(scratch.Read("Config.cfg").find("firstrun=false"), std::string::npos);
}

}  // namespace
