// The title menus on the real device with the generated data and the shipped texts: the main
// menu over the cockpit backdrop once its flash has faded, and the sound and interface page
// with its option rows, each read back from the frame the player is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/ui/ui_input.h"
#include "screens/title_screens.h"
#include "screens/title_state.h"
#include "screens/ui_systems.h"
#include "support/bring_up.h"
#include "support/real_program.h"
#include "support/test_support.h"

namespace {

struct Frame : PresentedFrame {
  Frame(const PresentedFrame& f) : PresentedFrame(f) {}
  // Mean brightness (0..765) of a box given in layout cells of the full-screen page: 32
  // columns by 24 rows from the top-left corner.
  double Mean(float col0, float row0, float col1, float row1) const {
    const auto x0 = static_cast<uint32_t>(col0 / 32 * static_cast<float>(w));
    const auto x1 = static_cast<uint32_t>(col1 / 32 * static_cast<float>(w));
    const auto y0 = static_cast<uint32_t>(row0 / 24 * static_cast<float>(h));
    const auto y1 = static_cast<uint32_t>(row1 / 24 * static_cast<float>(h));
    double sum = 0;
    uint64_t n = 0;
    for (uint32_t y = y0; y < std::min(y1, h); ++y)
      for (uint32_t x = x0; x < std::min(x1, w); ++x, ++n) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        sum += p[0] + p[1] + p[2];
      }
    return n ? sum / static_cast<double>(n) : 0;
  }
  // How many pixels of the box are caption white (every channel high), in the same cells.
  int White(float col0, float row0, float col1, float row1) const {
    const auto x0 = static_cast<uint32_t>(col0 / 32 * static_cast<float>(w));
    const auto x1 = static_cast<uint32_t>(col1 / 32 * static_cast<float>(w));
    const auto y0 = static_cast<uint32_t>(row0 / 24 * static_cast<float>(h));
    const auto y1 = static_cast<uint32_t>(row1 / 24 * static_cast<float>(h));
    int n = 0;
    for (uint32_t y = y0; y < std::min(y1, h); ++y)
      for (uint32_t x = x0; x < std::min(x1, w); ++x) {
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        if (std::min({p[0], p[1], p[2]}) > 170) ++n;
      }
    return n;
  }
};

std::string ShotPath(const char* name) { return DisplayShotPath(std::string("title-") + name); }

TEST(TitleScreens, TheMainMenuAndTheSoundPageAsThePlayerSeesThem) {
  ScratchFolder scratch;
  StartRealProgram(scratch, "firstrun=false\r\nscreenwidth=1024\r\nscreenheight=768\r\ntransparentwindows=true\r\n");
  if (HasFatalFailure()) return;

  EnterTitle();
  RealPasses(2);
  const Frame flash = LastPresentedFrame();
  RealPasses(40);   // the white flash fades in 30 updates
  const Frame menu = LastPresentedFrame();
  ASSERT_GT(menu.w, 0u);
  EXPECT_TRUE(SaveScreenshot(menu.px, menu.w, menu.h, ShotPath("main-menu")));
  // The flash lit the whole screen at first; once it is gone the corners are the backdrop's.
  EXPECT_GT(flash.Mean(0, 0, 2, 2), menu.Mean(0, 0, 2, 2) + 100) << "no white flash over the menu";
  EXPECT_LT(menu.Mean(0, 0, 2, 2), 150) << "the flash did not fade";
  // The five menu buttons stand in their column, one per row pair, brighter than the backdrop
  // beside them; the focused first one is the brightest.
  const double beside = menu.Mean(2, 5, 8, 12);
  for (float row : {5.0f, 6.5f, 8.0f, 9.5f, 11.0f})
    EXPECT_GT(menu.Mean(10, row, 22, row + 1), beside + 20) << "no button at row " << row;
  EXPECT_GT(menu.Mean(10, 5, 22, 6), menu.Mean(10, 6.5f, 22, 7.5f)) << "the focus does not show";
  // Each caption is drawn inside its button: its white letters fill the button's row, and the
  // dark gap under the button (half a row, down to the next button) holds none of them. The
  // last button is left out: the pointer rests under it in the middle of the screen.
  for (float row : {5.0f, 6.5f, 8.0f, 9.5f}) {
    EXPECT_GT(menu.White(10, row, 22, row + 1), 40) << "no caption in the button at row " << row;
    EXPECT_LT(menu.White(10, row + 1, 22, row + 1.5f), 4) << "the caption at row " << row << " crosses its button's bottom";
  }
  // The heading and the quit button.
  EXPECT_GT(menu.Mean(8, 1, 24, 3), beside + 15) << "no heading";
  EXPECT_GT(menu.Mean(27, 22, 31, 23), beside + 20) << "no quit button";

  // Options, then the sound and interface page, as their buttons open them (the real
  // keyboard is not ours to press here).
  RunUiAction(&gTitleUi, kUiActionReplace, gTitleUi.windows[kTitleMainMenu].elements[2].enterArgument);
  ASSERT_EQ(gTitleUi.currentWindow, kTitleOptionsMenu);
  RealPasses(2);
  RunUiAction(&gTitleUi, kUiActionReplace, gTitleUi.windows[kTitleOptionsMenu].elements[2].enterArgument);
  ASSERT_EQ(gTitleUi.currentWindow, kTitleSoundWindow);
  RealPasses(2);
  const Frame sound = LastPresentedFrame();
  EXPECT_TRUE(SaveScreenshot(sound.px, sound.w, sound.h, ShotPath("sound-options")));
  // Six option rows: each value box lit; the title music at 100% shows its previous arrow and
  // no next one, the language at the first choice the other way round.
  for (float row : {5.0f, 6.5f, 8.0f, 9.5f, 11.0f, 12.5f})
    EXPECT_GT(sound.Mean(10, row, 22, row + 1), beside + 20) << "no option row at " << row;
  EXPECT_GT(sound.Mean(8, 5, 9, 6), sound.Mean(23, 5, 24, 6) + 20) << "title music arrows";
  EXPECT_GT(sound.Mean(23, 12.5f, 24, 13.5f), sound.Mean(8, 12.5f, 9, 13.5f) + 20) << "language arrows";

  StopRealProgram();
}

}  // namespace
