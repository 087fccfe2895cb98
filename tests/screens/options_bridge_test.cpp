/*
 * Checks the trip between the global settings and the rows of the title's option pages.
 * LoadOptionsMenu turns each setting into a row value, the test changes some rows as a player
 * would, and ApplyOptionsMenu writes the changed ones back. Settings and title UI are global, so
 * the fixture resets both before each test.
 */
#include <gtest/gtest.h>

#include "engine/music.h"
#include "engine/settings.h"
#include "galaxy/player_state.h"
#include "screens/options_bridge.h"
#include "screens/title_screens.h"
#include "screens/ui_systems.h"

namespace {

// Returned by reference, so a test can read a row and also set it.
uint32_t& Value(uint32_t window, uint32_t element) { return gTitleUi.windows[window].elements[element].value; }

class OptionsBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetSettingsToNoFileDefaults();
    InitTitleUi();
  }
};

TEST_F(OptionsBridge, SettingsShowInTheRowsAndComeBack) {
  gScreenDepth = 16;
  gScreenWidth = 1024;
  gScreenHeight = 768;
  gSoundEffectsVol = 25;
  gAsteroidProbability = 50;
  gBaseDensity = 2;
  gTransparentWindows = 0;
  LoadOptionsMenu();
  EXPECT_EQ(Value(4, 0), 0u);
  EXPECT_EQ(Value(4, 1), 2u);
  EXPECT_EQ(Value(6, 3), 1u);
  EXPECT_EQ(Value(9, 10), 5u);
  EXPECT_EQ(Value(9, 3), 2u);
  EXPECT_EQ(Value(6, 4), 0u);
  // Rows hold positions in a list, not the settings themselves: volume row 1 stands for 25 and row
  // 4 for 100.
  Value(4, 1) = 3;
  Value(6, 3) = 4;
  Value(9, 10) = 6;
  Value(8, 1) = 1;
  ApplyOptionsMenu();
  EXPECT_EQ(gScreenWidth, 1280u);
  EXPECT_EQ(gScreenHeight, 960u);
  EXPECT_EQ(gSoundEffectsVol, 100);
  EXPECT_EQ(gAsteroidProbability, 75);
  EXPECT_EQ(gPlayerState.questDisabled, 1u);
  EXPECT_EQ(gScreenDepth, 16u);   // untouched rows keep their settings
}

TEST_F(OptionsBridge, UnlistedValuesSurviveChangesElsewhere) {
  gScreenWidth = 1600;
  gScreenHeight = 1200;
  gTitleMusicVol = 60;
  gLanguage = 5;
  gPopulationType = 9;
  LoadOptionsMenu();
  EXPECT_EQ(Value(4, 1), 3u);        // no listed size matches: the nearest, 1280 x 960
  EXPECT_EQ(Value(6, 0), 2u);        // 60 shows as the nearest step, 50 ...
  EXPECT_EQ(gMusicPlayer.tracks[1].volume, MusicVolumeForPercent(60));   // ... but plays at 60
  EXPECT_GT(gMusicPlayer.tracks[1].volume, MusicVolumeForPercent(0));
  EXPECT_EQ(Value(6, 5), 3u);        // clamped to the four offered languages
  EXPECT_EQ(Value(9, 1), 4u);        // clamped to the five population types
  // Only rows that differ from what was loaded are written back. The size row shows 1280 x 960,
  // yet the width stays 1600 until that row itself is changed.
  Value(6, 3) = 2;                   // the player changes only the effects volume
  ApplyOptionsMenu();
  EXPECT_EQ(gScreenWidth, 1600u);
  EXPECT_EQ(gTitleMusicVol, 60);
  EXPECT_EQ(gLanguage, 5);
  EXPECT_EQ(gPopulationType, 9);
  EXPECT_EQ(gSoundEffectsVol, 50);
  Value(4, 1) = 1;                   // a changed row is applied
  ApplyOptionsMenu();
  EXPECT_EQ(gScreenWidth, 800u);
}

TEST_F(OptionsBridge, ASizeOffTheListShowsAsTheNearestOfferedOne) {
  struct Case {
    uint32_t width, height, row;
  };
  // Covers sizes below, between and above the offered ones. The largest 32-bit values must still
  // land on the last row, so the distance may not wrap around.
  const Case cases[] = {{640, 480, 0}, {800, 600, 1}, {1024, 700, 2}, {1920, 1080, 3}, {320, 200, 0}, {0, 0, 0},
                        {0xFFFFFFFFu, 0xFFFFFFFFu, 3}};
  for (const Case& c : cases) {
    gScreenWidth = c.width;
    gScreenHeight = c.height;
    LoadOptionsMenu();
    EXPECT_EQ(Value(4, 1), c.row) << c.width << " x " << c.height;
  }
}

TEST_F(OptionsBridge, StrayValuesNeverIndexPastTheLists) {
  LoadOptionsMenu();
  // A row value past the end of its list is taken as the last entry, here a width of 1280 and a
  // volume of 100.
  Value(4, 1) = 99;
  Value(6, 0) = 1234;
  Value(9, 11) = 0xFFFFFFFFu;
  ApplyOptionsMenu();
  EXPECT_EQ(gScreenWidth, 1280u);
  EXPECT_EQ(gTitleMusicVol, 100);
  EXPECT_EQ(gNebulaProbability, 75);
}

}  // namespace
