#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <utility>

#include "engine/config_file.h"
#include "engine/settings.h"
#include "platform/null_backend.h"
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
  // A step slower than a second would stand the world still: the usual rate instead.
  for (const char* rate : {"msperframe=1001\n", "msperframe=2147483647\n", "msperframe=99999999999\n"}) {
    dir.Write("Config.cfg", rate);
    ReadConfig();
    EXPECT_EQ(gMsPerFrame, 20u) << rate;
  }
  dir.Write("Config.cfg", "msperframe=1000\n");
  ReadConfig();
  EXPECT_EQ(gMsPerFrame, 1000u);
  WriteConfig();
}

// The custom galaxy's choices and the percents: a value past an end of the range counts as
// that end, as the option pages show it, and is written back so.
TEST(Settings, ValuesPastAnEndOfTheirRangeAreThatEnd) {
  ScratchFolder dir;
  struct Case {
    const char* key;
    const int32_t* setting;
    int32_t below, above, lowest, highest;
  };
  const Case cases[] = {
      {"populationtype", &gPopulationType, -1, 5, 0, 4},
      {"basedensity", &gBaseDensity, -7, 3, 0, 2},
      {"basevisibility", &gBaseVisibility, INT32_MIN, 9, 0, 2},
      {"galaxytype", &gGalaxyType, -2, INT32_MAX, 0, 2},
      {"asteroidprobability", &gAsteroidProbability, -1, 101, 0, 100},
      {"nebulaprobability", &gNebulaProbability, -50, 500, 0, 100},
      {"titlemusicvol", &gTitleMusicVol, -5, 150, 0, 100},
      {"spacestationmusicvol", &gSpaceStationMusicVol, -5, 150, 0, 100},
      {"ingamemusicvol", &gInGameMusicVol, -1, 1000, 0, 100},
      {"soundeffectsvol", &gSoundEffectsVol, -100, 101, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    for (const auto& [value, want] : {std::pair{c.below, c.lowest}, std::pair{c.above, c.highest},
                                      std::pair{c.lowest, c.lowest}, std::pair{c.highest, c.highest}}) {
      dir.Write("Config.cfg", std::string(c.key) + "=" + std::to_string(value) + "\r\n");
      ReadConfig();
      EXPECT_EQ(*c.setting, want) << value;
      WriteConfig();
      EXPECT_NE(dir.Read("Config.cfg").find(std::string(c.key) + "=" + std::to_string(want) + "\r\n"), std::string::npos);
    }
  }
}

TEST(Settings, AFailedWriteIsToldAndLeavesTheOldFile) {
  ScratchFolder dir;
  dir.Write("Config.cfg", "firstrun=true\r\n");
  ReadConfig();
  // A folder that will not take the temporary file (another user's).
  SetNullBackendCreateFault("Config.cfg", EACCES);
  testing::internal::CaptureStderr();
  WriteConfig();
  EXPECT_EQ(
      testing::internal::GetCapturedStderr(),
      "Config.cfg could not be written (its temporary file could not be created: Permission denied); the old file is "
      "left as it is and the settings of this run are not saved.\n");
  EXPECT_EQ(dir.Read("Config.cfg"), "firstrun=true\r\n");
  ClearNullBackendFileFaults();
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
  EXPECT_EQ(std::filesystem::file_size("Config.cfg"), huge.size());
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

// The table walked whole: a missing file gives every no-file value; every key written reads
// back as it was; a file lacking any one key gives that setting its no-key value.
int32_t NumberOf(const Setting& s) {
  switch (s.type) {
    case SettingType::Int: return *static_cast<const int32_t*>(s.variable);
    case SettingType::UInt: return static_cast<int32_t>(*static_cast<const uint32_t*>(s.variable));
    case SettingType::Bool: return *static_cast<const uint8_t*>(s.variable);
    case SettingType::Text: break;
  }
  return 0;
}

void SetNumberOf(const Setting& s, int32_t v) {
  switch (s.type) {
    case SettingType::Int: *static_cast<int32_t*>(s.variable) = v; break;
    case SettingType::UInt: *static_cast<uint32_t*>(s.variable) = static_cast<uint32_t>(v); break;
    case SettingType::Bool: *static_cast<uint8_t*>(s.variable) = static_cast<uint8_t>(v); break;
    case SettingType::Text: break;
  }
}

// A value of the setting's own that is none of its defaults and that reads back as itself.
int32_t SampleFor(const Setting& s, size_t i) {
  if (s.type == SettingType::Bool) return s.noFile ? 0 : 1;
  if (s.lowest == INT32_MIN) return 1000 + static_cast<int32_t>(i);
  const int64_t span = static_cast<int64_t>(s.highest) - s.lowest + 1;
  int64_t v = s.lowest + static_cast<int64_t>(i) % span;
  if (v == s.noKey || v == s.noFile) v = v == s.highest ? s.lowest : v + 1;
  if (v == s.noKey || v == s.noFile) v = s.outside;   // a range of one value: the other one
  return static_cast<int32_t>(v);
}

void ExpectDefault(const Setting& s, bool noKey) {
  SCOPED_TRACE(s.key);
  if (s.type == SettingType::Text)
    EXPECT_STREQ(static_cast<const char*>(s.variable), s.text);
  else
    EXPECT_EQ(NumberOf(s), noKey ? s.noKey : s.noFile);
}

TEST(Settings, EveryKeyOfTheTableReadsBackAndFallsBackToItsDefaults) {
  ScratchFolder dir;
  const std::span<const Setting> table = SettingsTable();
  ASSERT_EQ(table.size(), kSettingCount);
  ReadConfig();
  for (const Setting& s : table) ExpectDefault(s, false);
  EXPECT_FLOAT_EQ(gScreenSizeF[1], 240.0f);

  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].type == SettingType::Text)
      std::strcpy(static_cast<char*>(table[i].variable), "seed of mine");
    else
      SetNumberOf(table[i], SampleFor(table[i], i));
  }
  WriteConfig();
  const std::string written = dir.Read("Config.cfg");
  ReadConfig();
  for (size_t i = 0; i < table.size(); ++i) {
    const Setting& s = table[i];
    SCOPED_TRACE(s.key);
    // Appended: GCC 12 at -O3 sees an overlap in "\n" + ... that is not there.
    std::string file = "\n", line = "\n";
    file += written;
    line += s.key;
    line += "=";
    const bool inFile = file.find(line) != std::string::npos;
    EXPECT_EQ(inFile, s.write != SettingWrite::No);
    if (s.write == SettingWrite::No)
      ExpectDefault(s, true);
    else if (s.write == SettingWrite::False)
      EXPECT_EQ(NumberOf(s), 0);
    else if (s.type == SettingType::Text)
      EXPECT_STREQ(static_cast<const char*>(s.variable), "seed of mine");
    else
      EXPECT_EQ(NumberOf(s), SampleFor(s, i));
  }
  EXPECT_FLOAT_EQ(gScreenSizeF[0], static_cast<float>(gScreenWidth / 2));
  WriteConfig();

  // Each key taken out in turn: that setting alone falls back to its no-key value.
  for (const Setting& s : table) {
    if (s.write == SettingWrite::No) continue;
    std::string lacking = "\r\n" + written;
    const size_t at = lacking.find("\r\n" + std::string(s.key) + "=");
    ASSERT_NE(at, std::string::npos) << s.key;
    lacking.erase(at, lacking.find("\r\n", at + 2) - at);
    dir.Write("Config.cfg", lacking.substr(2));
    ReadConfig();
    ExpectDefault(s, true);
    WriteConfig();
  }
}

}  // namespace
