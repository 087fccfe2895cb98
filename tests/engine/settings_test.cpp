#include <gtest/gtest.h>

#include <string>

#include "engine/config_file.h"
#include "engine/settings.h"
#include "support/test_support.h"

namespace {

TEST(Settings, NoFileGivesTheNoFileColumnAndWritesEveryKey) {
  ScratchFolder dir;
  ReadConfig();
  EXPECT_EQ(gSoundEffectsVol, 0);
  EXPECT_EQ(gMsPerFrame, 20u);
  EXPECT_EQ(gScreenWidth, 640u);
  EXPECT_TRUE(gFirstRun);
  EXPECT_FLOAT_EQ(gScreenSizeF[0], 320.0f);
  EXPECT_STREQ(gGalaxySeedString, "TYPE-SEED-HERE");
  EXPECT_EQ(gControlKeys[kActionHoover], 242u);
  WriteConfig();
  const std::string file = dir.Read("Config.cfg");
  EXPECT_NE(file.find("firstrun=false\r\n"), std::string::npos);
  EXPECT_NE(file.find("soundeffectsvol=0\r\n"), std::string::npos);
  EXPECT_NE(file.find("controlmaplegend=38\r\n"), std::string::npos);
  EXPECT_EQ(file.find("adapter"), std::string::npos);
  EXPECT_EQ(file.find("msperframe"), std::string::npos);
  EXPECT_EQ(file.rfind("screenwidth=640\r\n", 0), 0u);   // the first key written
}

TEST(Settings, FileWithOnlyFirstRunGivesTheNoKeyColumn) {
  ScratchFolder dir;
  dir.Write("Config.cfg", "firstrun=false\r\n");
  ReadConfig();
  EXPECT_FALSE(gFirstRun);
  EXPECT_EQ(gSoundEffectsVol, 100);
  EXPECT_EQ(gInGameMusicVol, 50);
  EXPECT_TRUE(gTransparentWindows);
  EXPECT_EQ(gBaseDensity, 1);
  EXPECT_EQ(gAsteroidProbability, 20);
  EXPECT_EQ(gControlKeys[kActionFire], 240u);
  EXPECT_EQ(gControlKeys[kActionMap], 57u);
  WriteConfig();
}

TEST(Settings, ValuesAreKeptWithinWhatTheirUsersTake) {
  ScratchFolder dir;
  dir.Write("Config.cfg",
            "language=7\nscreendepth=24\ncontrolfire=300\ncontrolthrust=-4\nmsperframe=-5\n"
            "screenwidth=801\nscreenheight=601\ngalaxyseedstring=" + std::string(300, 'Q') + "\n");
  ReadConfig();
  EXPECT_EQ(gLanguage, 0);
  EXPECT_EQ(gScreenDepth, 16u);
  EXPECT_EQ(gControlKeys[kActionFire], 240u);
  EXPECT_EQ(gControlKeys[kActionThrust], 241u);
  EXPECT_EQ(gMsPerFrame, 20u);
  EXPECT_FLOAT_EQ(gScreenSizeF[0], 400.0f);   // an odd size loses its half pixel
  EXPECT_FLOAT_EQ(gScreenSizeF[1], 300.0f);
  EXPECT_EQ(std::string(gGalaxySeedString), std::string(255, 'Q'));
  WriteConfig();
}

TEST(Settings, ControlKeysMatchWholeKeysOnly) {
  ScratchFolder dir;
  dir.Write("Config.cfg", "controlfireturrets=24\r\ncontrolmapup=17\r\ncontrolmap=16\r\n");
  ReadConfig();
  EXPECT_EQ(gControlKeys[kActionFire], 240u);
  EXPECT_EQ(gControlKeys[kActionFireTurrets], 24u);
  EXPECT_EQ(gControlKeys[kActionMap], 16u);
  EXPECT_EQ(gControlKeys[kActionMapUp], 17u);
  WriteConfig();
}

TEST(Settings, RunKeepsUnknownLinesAndTheUnwrittenKeys) {
  ScratchFolder dir;
  dir.Write("Config.cfg", "msperframe=10\r\n# comment of mine\r\nadapter=1\r\nscreenwidth=1024\r\n");
  ReadConfig();
  EXPECT_EQ(gMsPerFrame, 10u);
  EXPECT_EQ(gAdapter, 1);
  WriteConfig();
  std::string first = dir.Read("Config.cfg");
  EXPECT_EQ(first.rfind("msperframe=10\r\n# comment of mine\r\nadapter=1\r\nscreenwidth=1024\r\n", 0), 0u);
  // What the program wrote reads back as the same settings and writes the same bytes.
  ReadConfig();
  EXPECT_EQ(gScreenWidth, 1024u);
  EXPECT_FALSE(gFirstRun);
  WriteConfig();
  EXPECT_EQ(dir.Read("Config.cfg"), first);
}

TEST(Settings, OversizedFileIsRefusedAndLeftAlone) {
  ScratchFolder dir;
  std::string huge = "language=2\r\n" + std::string(kMaxConfigFileBytes, 'x');
  dir.Write("Config.cfg", huge);
  ReadConfig();
  EXPECT_EQ(gLanguage, 0);
  EXPECT_EQ(gSoundEffectsVol, 0);
  WriteConfig();
  EXPECT_EQ(dir.Read("Config.cfg").size(), huge.size());
}

// What a run writes, the next run must read: a settings file at the size limit goes round
// and is read again. (The edges of the limit are the config file's tests.)
TEST(Settings, AFileAtTheSizeLimitRoundTripsAndIsReadNextRun) {
  ScratchFolder dir;
  dir.Write("Config.cfg", "firstrun=false\r\nsoundeffectsvol=75\r\n");
  ReadConfig();
  WriteConfig();
  const std::string every = dir.Read("Config.cfg");   // every written key at its current value
  const std::string head = "padding=";
  const std::string full = head + std::string(kMaxConfigFileBytes - every.size() - head.size() - 2, 'p') + "\r\n" + every;
  ASSERT_EQ(full.size(), kMaxConfigFileBytes);
  dir.Write("Config.cfg", full);
  ReadConfig();
  EXPECT_EQ(gSoundEffectsVol, 75);
  WriteConfig();
  EXPECT_EQ(dir.Read("Config.cfg"), full);
  ReadConfig();
  EXPECT_EQ(gSoundEffectsVol, 75);
  ReleaseConfigFile(&gConfigFile);
}

}  // namespace
