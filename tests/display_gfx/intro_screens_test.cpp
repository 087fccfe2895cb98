// The intro on the real device with the generated data and the shipped texts, as a player sees
// it: the opening lines on black, then the title flown in at the end of the tunnel, and the
// extro's credits over its orange.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/frame.h"
#include "engine/music.h"
#include "engine/text_bank.h"
#include "platform/clock.h"
#include "platform/graphics_device.h"
#include "platform/window.h"
#include "screens/extro.h"
#include "screens/intro.h"
#include "screens/ui_systems.h"
#include "shell/app_shell.h"
#include "support/bring_up.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Shot {
  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
  const uint8_t* At(uint32_t x, uint32_t y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
  int Brightness(uint32_t x, uint32_t y) const { return At(x, y)[0] + At(x, y)[1] + At(x, y)[2]; }
  // Share of the pixels of a box (fractions of the screen, top-down) brighter than a level.
  double Lit(double x0, double y0, double x1, double y1, int level) const {
    uint32_t lit = 0, all = 0;
    for (uint32_t y = static_cast<uint32_t>(y0 * h); y < static_cast<uint32_t>(y1 * h); ++y)
      for (uint32_t x = static_cast<uint32_t>(x0 * w); x < static_cast<uint32_t>(x1 * w); ++x, ++all)
        lit += Brightness(x, y) > level;
    return all ? double(lit) / all : 0;
  }
};

Shot gLatest;
void KeepPresentedFrame() { GfxReadBackBuffer(&gLatest.px, &gLatest.w, &gLatest.h); }

// The updates up to the one looked at run without their drawing: software rendering of every
// frame of the tunnel would take minutes on a busy machine, and the flows are tested headless.
void UpdateUndrawn(void (*step)()) {
  AdvanceHandClock(20);
  gLastFrameTick = ClockMs();
  BeginUpdateStep(true);
  step();
  EndUpdateStep();
  UpdateMusicStream();
}

// The program's own pass, drawn and presented, read back.
Shot DrawnUpdate() {
  GfxSetPresentHook(&KeepPresentedFrame);
  AdvanceHandClock(20);
  RunLoopPass();
  GfxSetPresentHook(nullptr);
  return gLatest;
}

void Save(const Shot& s, const char* name) {
  EXPECT_TRUE(SaveScreenshot(s.px, s.w, s.h, std::string(KELDRAVIN_GAME_DIR) + "/../display-test/" + name));
}

TEST(IntroScreens, TheOpeningLinesThenTheTitleAtTheEndOfTheTunnelThenTheCredits) {
  ScratchFolder scratch;
  LinkGameFolders(scratch.path(), {"Objects", "Textures", "Fonts", "Sound", "Music"});
  fs::copy(fs::path(KELDRAVIN_GAME_DIR) / "Data", fs::path(scratch.path()) / "Data", fs::copy_options::recursive);
  scratch.Write("Config.cfg", "firstrun=false\r\n");
  ASSERT_TRUE(PlatformInit(PlatformBackend::Sdl));
  ASSERT_TRUE(CreateMainWindow("Keldravin"));
  SetHandClock(true, 1000);
  StartUp();
  ASSERT_EQ(gSystemFrameFn, &RunIntroFrame);

  // Step 450: line 3 half faded out, lines 4, 5 and 6 in full, the rest of the screen black.
  while (gSequenceFrame < 449) UpdateUndrawn(&StepIntroTimeline);
  const Shot text = DrawnUpdate();
  ASSERT_EQ(gSequenceFrame, 450);
  ASSERT_GT(text.w, 0u);
  Save(text, "intro-lines.bmp");
  // The rows of lines 4 to 6 (0.575 to 0.5 up the screen) hold bright glyphs on the left.
  EXPECT_GT(text.Lit(0.05, 0.19, 0.5, 0.27, 300), 0.01) << "no text on the lines' rows";
  EXPECT_LT(text.Lit(0.0, 0.45, 1.0, 1.0, 60), 0.001) << "the lower half stays black before the tunnel";
  // Lines 5 and 6 on one row: the row's text ends where the two measured lines end together.
  const uint32_t section = FindTextSection(&gTextBank, "[INTRO]", 0);
  ASSERT_NE(section, 0u);
  const double rowEnd = (gTextBank.lineWidths[section + 5] + gTextBank.lineWidths[section + 6] - 0.9 + 1.0) / 2.0;
  double lastLit = 0;
  for (uint32_t y = static_cast<uint32_t>(0.235 * text.h); y < static_cast<uint32_t>(0.265 * text.h); ++y)
    for (uint32_t x = 0; x < text.w; ++x)
      if (text.Brightness(x, y) > 300) lastLit = std::max(lastLit, double(x) / text.w);
  EXPECT_NEAR(lastLit, rowEnd, 0.03) << "line 6 does not follow line 5";

  // Step 960: the title has arrived, glowing, at the end of the twisting tunnel.
  while (gSequenceFrame < 959) UpdateUndrawn(&StepIntroTimeline);
  const Shot title = DrawnUpdate();
  ASSERT_EQ(gSequenceFrame, 960);
  Save(title, "intro-title.bmp");
  EXPECT_GT(title.Lit(0.3, 0.4, 0.7, 0.6, 300), 0.05) << "no title in the middle";
  EXPECT_GT(title.Lit(0.0, 0.0, 1.0, 1.0, 60), 0.2) << "the tunnel does not fill the screen";
  EXPECT_LT(title.Lit(0.0, 0.0, 1.0, 1.0, 740), 0.9) << "all white";

  // The extro after 300 steps: credit lines in the upper half over the orange.
  EnterExtro(&gTitleUi);
  while (gSequenceFrame < 301) UpdateUndrawn(&StepExtroTimeline);
  const Shot credits = DrawnUpdate();
  ASSERT_EQ(gSystemFrameFn, &RunExtroFrame);
  Save(credits, "extro-credits.bmp");
  // Orange on the whole, the rings faint over it, the credits bright on the left.
  double red = 0, blue = 0;
  for (uint32_t y = 0; y < credits.h; ++y)
    for (uint32_t x = 0; x < credits.w; ++x) red += credits.At(x, y)[0], blue += credits.At(x, y)[2];
  EXPECT_GT(red, blue * 1.5) << "the background is not orange";
  EXPECT_LT(credits.Lit(0.0, 0.0, 1.0, 1.0, 700), 0.25) << "the rings wash the screen out";
  EXPECT_GT(credits.Lit(0.05, 0.08, 0.5, 0.42, 700), 0.01) << "no credit lines";
  SetHandClock(false);
  ShutDown();
  PlatformShutdown();
}

}  // namespace
