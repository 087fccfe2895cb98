// The whole start-up on the real device with the generated data, twice in one game folder: a
// first run (no settings yet) and a later run (the settings the first one wrote). Each shows
// its own loading screen, whose bar moves on as the data loads, and reaches the intro.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/frame.h"
#include "engine/settings.h"
#include "platform/clock.h"
#include "platform/graphics_device.h"
#include "platform/window.h"
#include "screens/intro.h"
#include "shell/app_shell.h"
#include "support/bring_up.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

struct Shot {
  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
  int Brightness(uint32_t x, uint32_t y) const {
    const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return p[0] + p[1] + p[2];
  }
};

// The first and the latest frame presented.
std::vector<Shot> gShots;
uint32_t gPresents = 0;

void KeepPresentedFrame() {
  // The latest frame is read into the buffer of the one before it.
  const bool added = gShots.size() < 2;
  if (added) gShots.emplace_back();
  Shot& s = gShots.back();
  if (!GfxReadBackBuffer(&s.px, &s.w, &s.h)) {
    if (added) gShots.pop_back();
    return;
  }
  ++gPresents;
}

struct RunResult {
  bool reachedIntro = false;
  uint32_t presents = 0;
  Shot first, last;
};

RunResult RunStartUp() {
  gShots.clear();
  gPresents = 0;
  RunResult r;
  if (!PlatformInit(PlatformBackend::Sdl) || !CreateMainWindow("Keldravin")) return r;
  GfxSetPresentHook(&KeepPresentedFrame);
  // The hand clock moves 11 ms a reading: the loading screen, which shows a frame when 33 ms
  // have passed, shows one every third time its bar moves, however fast the machine loads.
  SetHandClock(true, 0);
  SetHandClockStep(11);
  StartUp();
  SetHandClock(false);
  GfxSetPresentHook(nullptr);
  r.reachedIntro = gQuitRequested == 0 && gSystemFrameFn == &RunIntroFrame;
  r.presents = gPresents;
  if (gShots.size() == 2) {
    r.first = gShots[0];
    r.last = gShots[1];
  }
  ShutDown();
  PlatformShutdown();
  return r;
}

// The bar's row: the loading screen puts it near the bottom edge.
uint32_t BarRow(const Shot& s) { return static_cast<uint32_t>(s.h * 0.976); }

// Where along the bar's row two frames differ: the centre of the columns brighter in a,
// and of those brighter in b.
void DifferenceCentres(const Shot& a, const Shot& b, double* brighterInA, double* brighterInB) {
  const uint32_t y = BarRow(a);
  double sa = 0, wa = 0, sb = 0, wb = 0;
  for (uint32_t x = 0; x < a.w; ++x) {
    const int d = a.Brightness(x, y) - b.Brightness(x, y);
    if (d > 30) sa += x * static_cast<double>(d), wa += d;
    if (d < -30) sb += x * static_cast<double>(-d), wb += -d;
  }
  *brighterInA = wa > 0 ? sa / wa : -1;
  *brighterInB = wb > 0 ? sb / wb : -1;
}

void CheckLoadingScreen(const RunResult& r, const char* run, bool glowAndTitle) {
  SCOPED_TRACE(run);
  ASSERT_TRUE(r.reachedIntro);
  // Frames come every third move of the bar, on the hand clock.
  ASSERT_GE(r.presents, 3u) << "the bar never moved";
  ASSERT_EQ(r.first.w, r.last.w);
  ASSERT_GT(r.first.w, 0u);
  const Shot& s = r.last;
  EXPECT_TRUE(SaveScreenshot(s.px, s.w, s.h,
                             std::string(KELDRAVIN_GAME_DIR) + "/../display-test/startup-" + run + ".bmp"));
  // The bar's track is lit across the middle of its row, and not out to the edges.
  const uint32_t y = BarRow(s);
  uint32_t lit = 0;
  for (uint32_t x = s.w * 3 / 10; x < s.w * 7 / 10; ++x) lit += s.Brightness(x, y) > 40;
  EXPECT_GT(lit, s.w * 3 / 10) << "the progress bar is missing";
  EXPECT_LT(s.Brightness(s.w / 20, y), 40) << "the bar reaches the edge";
  // Its moving part went from the left (first frame) to the right (last frame).
  double leftAtFirst = 0, rightAtLast = 0;
  DifferenceCentres(r.first, r.last, &leftAtFirst, &rightAtLast);
  ASSERT_GE(leftAtFirst, 0) << "the bar did not change";
  ASSERT_GE(rightAtLast, 0) << "the bar did not change";
  EXPECT_LT(leftAtFirst, rightAtLast) << "the bar moved the wrong way";
  // A first run shows only the bar; later runs also the glow and the title over it.
  int middle = 0;
  for (uint32_t x = s.w * 2 / 5; x < s.w * 3 / 5; x += 4) middle = std::max(middle, s.Brightness(x, s.h / 2));
  if (glowAndTitle) EXPECT_GT(middle, 120) << "no glow or title in the middle";
  else EXPECT_LT(middle, 30) << "a first run shows only the bar";
  EXPECT_LT(s.Brightness(1, 1), 30) << "the corners stay dark";
}

TEST(StartUpScreens, FirstRunThenLaterRunEachShowTheirLoadingScreen) {
  ScratchFolder scratch;
  LinkGameFolders(scratch.path(), {"Objects", "Textures", "Fonts", "Sound", "Music"});
  // Start-up writes the texts' twins and the graveyard beside the texts: a copy of its own.
  fs::copy(fs::path(KELDRAVIN_GAME_DIR) / "Data", fs::path(scratch.path()) / "Data", fs::copy_options::recursive);
  ASSERT_FALSE(fs::exists(fs::path(scratch.path()) / "Config.cfg"));

  const RunResult first = RunStartUp();
  CheckLoadingScreen(first, "first-run", false);
  ASSERT_TRUE(fs::exists(fs::path(scratch.path()) / "Config.cfg")) << "the first run wrote no settings";

  const RunResult later = RunStartUp();
  CheckLoadingScreen(later, "later-run", true);
}

}  // namespace
