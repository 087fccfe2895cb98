/*
 * Checks reading, changing and writing the settings text. Most tests stay in memory: Load parses
 * bytes, the setters change or add lines, and Saved turns the result back into text for
 * comparison. The last two go through files in a scratch folder. FindConfigValue leaves its result
 * in the ConfigFile, where GetConfigInt reads it, so a lookup comes before each integer read that
 * is checked; GetConfigBool takes the key itself. Each test releases the files it loads.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "engine/config_file.h"
#include "support/test_support.h"

namespace {

// The length is passed along, so the bytes may contain zeros, as those of the random test do. The
// caller must release the result.
ConfigFile Load(const std::string& bytes) {
  ConfigFile c{};
  LoadConfigFromBytes(&c, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return c;
}

std::string Saved(const ConfigFile& c) {
  std::vector<uint8_t> b = BuildConfigFileBytes(&c);
  return std::string(b.begin(), b.end());
}

// One lookup: the file's text, the key asked for, whether it is found, and the value left behind,
// which is the default when it is not.
struct LookupCase {
  const char* file;
  const char* key;
  bool found;
  const char* value;
};

TEST(ConfigFile, LookupTable) {
  // Key case does not matter, and spaces or repeated equals signs before the value are skipped,
  // but a space ahead of the key prevents a match. A quoted value ends at its closing quote and
  // keeps its inner spaces.
  const LookupCase cases[] = {
      {"screenwidth = 800\r\n", "screenwidth", true, "800"},
      {"ScreenWidth==800\r\n", "screenwidth", true, "800"},
      {"  screenwidth=800\r\n", "screenwidth", false, "dflt"},
      {"galaxyseedstring='AB,CD'\r\n", "galaxyseedstring", true, "AB"},
      {"galaxyseedstring='X'Y\r\n", "galaxyseedstring", true, "X"},
      {"galaxyseedstring=\r\n", "galaxyseedstring", true, ""},
      {"galaxyseedstring=`a b ` \r\n", "galaxyseedstring", true, "a b "},
      // A key matches only as a whole key.
      {"controlfireturrets=24\r\n", "controlfire", false, "dflt"},
      {"controlmapup=200\r\ncontrolmap=57\r\n", "controlmap", true, "57"},
      {"controlmap 57\r\n", "controlmap", true, "57"},
      {"controlmap\r\n", "controlmap", true, ""},
      // Blank lines and every kind of line end.
      {"\r\n\r\nlanguage=2\r\n", "language", true, "2"},
      {"a=1\nlanguage=3\nb=2\n", "language", true, "3"},
      {"a=1\rlanguage=1\rb=2", "language", true, "1"},
      {"language=1", "language", true, "1"},
      {"", "language", false, "dflt"},
  };
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.file);
    ConfigFile cfg = Load(c.file);
    EXPECT_EQ(FindConfigValue(&cfg, c.key, "dflt"), c.found);
    EXPECT_STREQ(cfg.value, c.value);
    // The stored length includes the terminating zero: 4 for "800", 1 for an empty value.
    EXPECT_EQ(cfg.valueLength, std::strlen(c.value) + 1);
    ReleaseConfigFile(&cfg);
  }
}

TEST(ConfigFile, IntegerTable) {
  // Reading stops at the first point, and other characters that are not digits are passed over, so
  // "3x4" gives 34. A minus counts only ahead of the digits: "5-" gives 5. Numbers out of range
  // stop at the 32-bit limits, while leading zeros do no harm.
  const std::pair<const char*, int32_t> cases[] = {
      {"12.5", 12},      {"1 000", 1000},      {"3x4", 34},        {"-20", -20},
      {"5-", 5},         {"-", 0},             {"abc", 0},         {"", 0},
      {"2147483647", INT32_MAX},               {"-2147483648", INT32_MIN},
      {"99999999999999999999", INT32_MAX},     {"-99999999999", INT32_MIN},
      {"0000000000000000000000007", 7},        {"99999999999999999999.5", INT32_MAX},
      {"1.99999999999999999999", 1},           {"4.2.7", 4},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    ConfigFile cfg = Load(std::string("k=") + text);
    ASSERT_TRUE(FindConfigValue(&cfg, "k", "0"));
    EXPECT_EQ(GetConfigInt(&cfg), expected);
    ReleaseConfigFile(&cfg);
  }
}

TEST(ConfigFile, BooleanTable) {
  // True needs a full "true" or "yes" at the start in either case; what follows is ignored. The
  // digit 1 and "on" are false.
  const std::pair<const char*, bool> cases[] = {
      {"True", true}, {"YES!", true}, {"trueish", true}, {"tru", false}, {"1", false},
      {"on", false},  {"y", false},   {"", false},       {"ye", false},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    ConfigFile cfg = Load(std::string("flag=") + text + "\r\n");
    // The default is the opposite of the expected answer, so a result that merely fell back to it
    // would fail.
    EXPECT_EQ(GetConfigBool(&cfg, "flag", !expected), expected);
    ReleaseConfigFile(&cfg);
  }
  ConfigFile cfg = Load("other=1\r\n");
  EXPECT_TRUE(GetConfigBool(&cfg, "flag", true));
  EXPECT_FALSE(GetConfigBool(&cfg, "flag", false));
  ReleaseConfigFile(&cfg);
}

TEST(ConfigFile, ReplacingKeepsEverythingElse) {
  // controlmapup stands before controlmap and begins with the same letters, so a setter that
  // matched only the start of a key would change the wrong line.
  ConfigFile cfg = Load("# my notes\r\na=1\r\n\r\ncontrolmapup=200\r\ncontrolmap=57\r\nz=9\r\n");
  SetConfigInt(&cfg, "controlmap", 12);
  SetConfigValue(&cfg, "a", "two");
  SetConfigValue(&cfg, "new", "x");
  EXPECT_EQ(Saved(cfg), "# my notes\r\na=two\r\n\r\ncontrolmapup=200\r\ncontrolmap=12\r\nz=9\r\nnew=x\r\n");
  ReleaseConfigFile(&cfg);
}

TEST(ConfigFile, AppendingAfterAnUnendedLastLineClosesItFirst) {
  ConfigFile cfg = Load("a=1\r\nb=2");
  SetConfigValue(&cfg, "c", "3");
  EXPECT_EQ(Saved(cfg), "a=1\r\nb=2\r\nc=3\r\n");
  ReleaseConfigFile(&cfg);
  // A replaced last line gains its line end, whether the new value is as long as the old or not.
  for (const char* value : {"5", "55"}) {
    cfg = Load("a=1\r\nb=2");
    SetConfigValue(&cfg, "b", value);
    EXPECT_EQ(Saved(cfg), std::string("a=1\r\nb=") + value + "\r\n");
    ReleaseConfigFile(&cfg);
  }
  // A zeroed ConfigFile that was never loaded can take a value.
  ConfigFile empty{};
  SetConfigValue(&empty, "k", "v");
  EXPECT_EQ(Saved(empty), "k=v\r\n");
  ReleaseConfigFile(&empty);
}

TEST(ConfigFile, CrLfFileRoundTripsByteForByte) {
  // With nothing set, the last line stays without its line end; only a change adds one.
  const std::string file = "screenwidth=800\r\nunknown line kept\r\n\r\nlanguage=1\r\nlast=no end";
  ConfigFile cfg = Load(file);
  EXPECT_EQ(Saved(cfg), file);
  ReleaseConfigFile(&cfg);
}

TEST(ConfigFile, LfOnlyFileKeepsItsLines) {
  ConfigFile cfg = Load("a=1\nb=2\n\nc=3\n");
  SetConfigValue(&cfg, "b", "7");
  const std::string saved = Saved(cfg);
  // Lines that were not changed also get CR LF, and the blank line survives.
  EXPECT_EQ(saved, "a=1\r\nb=7\r\n\r\nc=3\r\n");
  ReleaseConfigFile(&cfg);
  ConfigFile again = Load(saved);
  ASSERT_TRUE(FindConfigValue(&again, "c", ""));
  EXPECT_STREQ(again.value, "3");
  ReleaseConfigFile(&again);
}

TEST(ConfigFile, RandomMegabyteNeitherCrashesNorHangs) {
  // The fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(12345);
  std::string bytes(1 << 20, '\0');
  for (char& c : bytes) c = static_cast<char>(rng() & 0xFF);
  ConfigFile cfg = Load(bytes);
  for (const char* key : {"screenwidth", "language", "controlfire", "galaxyseedstring", "firstrun"}) {
    // These first reads may give any result, since the bytes are random; they only have to return.
    // After the set below, the key must read 42.
    FindConfigValue(&cfg, key, "0");
    GetConfigInt(&cfg);
    GetConfigBool(&cfg, key, true);
    SetConfigInt(&cfg, key, 42);
    ASSERT_TRUE(FindConfigValue(&cfg, key, "0"));
    EXPECT_EQ(GetConfigInt(&cfg), 42);
  }
  EXPECT_FALSE(BuildConfigFileBytes(&cfg).empty());
  ReleaseConfigFile(&cfg);
}

TEST(ConfigFile, FileLoadAndSaveGoThroughTheGameFolder) {
  ScratchFolder dir;
  ConfigFile cfg{};
  EXPECT_FALSE(LoadConfigFile(&cfg, "Config.cfg"));
  EXPECT_EQ(cfg.textLength, 0u);
  EXPECT_FALSE(SaveConfigFile(&cfg, "Config.cfg"));   // nothing loaded: nothing written
  EXPECT_FALSE(dir.Exists("Config.cfg"));
  // The name on disk differs in case from the one asked for, and the save must reach this same
  // file.
  dir.Write("CONFIG.CFG", "a=1\r\n");
  ASSERT_TRUE(LoadConfigFile(&cfg, "Config.cfg"));
  SetConfigValue(&cfg, "b", "2");
  ASSERT_TRUE(SaveConfigFile(&cfg, "Config.cfg"));
  EXPECT_EQ(dir.Read("CONFIG.CFG"), "a=1\r\nb=2\r\n");
  ReleaseConfigFile(&cfg);
}

// The writer never makes a file the loader refuses: a rewrite that would pass the limit
// (a longer value, an added key, LF line ends becoming CR LF) leaves the old file, which
// still loads; one that ends exactly at the limit is written.
TEST(ConfigFile, SavingStopsAtTheSizeLimit) {
  ScratchFolder dir;
  const std::string tail = "\r\nvolume=75\r\n";
  // The 4 is the length of "pad=", so the parts add up to exactly the limit.
  const std::string atLimit = "pad=" + std::string(kMaxConfigFileBytes - 4 - tail.size(), 'p') + tail;
  ASSERT_EQ(atLimit.size(), kMaxConfigFileBytes);
  // LF line ends become CR LF on saving: a file a few thousand bytes short of the limit, with
  // more LF line ends than that, would grow past it.
  std::string lfOnly = "volume=75\n";
  const size_t lfLines = 4096;
  // Aims 2048 bytes below the limit, but rounding down can lose up to 4095 more. The assertion
  // after the loop therefore confirms that one extra byte for each of the 4097 lines still passes
  // the limit.
  const size_t lineBytes = (kMaxConfigFileBytes - lfOnly.size() - lfLines / 2) / lfLines;
  lfOnly.reserve(lfOnly.size() + lfLines * lineBytes);
  for (size_t i = 0; i < lfLines; ++i) lfOnly.append(lineBytes - 1, 'p').push_back('\n');
  ASSERT_GT(lfOnly.size() + lfLines + 1, kMaxConfigFileBytes);
  struct Case {
    const char* what;
    // A reference, so the large texts are not copied; they must outlive the table.
    const std::string& file;
    const char* key;
    const char* value;
    bool written;
  };
  const Case cases[] = {
      {"the same value, at the limit", atLimit, "volume", "75", true},
      {"a shorter value", atLimit, "volume", "0", true},
      {"one byte more", atLimit, "volume", "100", false},
      {"a new key", atLimit, "other", "1", false},
      {"LF-only lines become CR LF", lfOnly, "volume", "75", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_LE(c.file.size(), kMaxConfigFileBytes);
    dir.Write("Config.cfg", c.file);
    ConfigFile cfg{};
    ASSERT_EQ(LoadConfigFileEx(&cfg, "Config.cfg"), ConfigLoadResult::Loaded);
    SetConfigValue(&cfg, c.key, c.value);
    EXPECT_EQ(SaveConfigFile(&cfg, "Config.cfg"), c.written);
    ReleaseConfigFile(&cfg);
    if (!c.written) {
      EXPECT_EQ(dir.Read("Config.cfg"), c.file);
    }
    EXPECT_EQ(LoadConfigFileEx(&cfg, "Config.cfg"), ConfigLoadResult::Loaded);
    ASSERT_TRUE(FindConfigValue(&cfg, "volume", "0"));
    // A refused save must still read the old 75; a written one reads the case's own value, such as
    // 0.
    EXPECT_EQ(GetConfigInt(&cfg), c.written ? std::atoi(c.value) : 75);
    ReleaseConfigFile(&cfg);
  }
}

}  // namespace
