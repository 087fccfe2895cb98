#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "platform/files.h"
#include "platform/locale.h"
#include "support/test_support.h"

namespace {

TEST(Files, GamePathsMatchEachComponentWithoutRegardToCase) {
  ScratchFolder dir;
  dir.Write("Objects/Intro/introtitle.HEC", "x");
  EXPECT_EQ(HostPath("Objects\\Intro\\introtitle.HEC"), "Objects/Intro/introtitle.HEC");
  EXPECT_EQ(HostPath("OBJECTS\\intro\\IntroTitle.hec"), "Objects/Intro/introtitle.HEC");
  EXPECT_TRUE(GameFileExists("objects\\INTRO\\IntroTitle.hec"));
  // A file not there yet keeps the name as given, in the folder that exists.
  EXPECT_EQ(HostPath("objects\\New.dat"), "Objects/New.dat");
  EXPECT_EQ(GameFileSize("Objects\\Intro\\IntroTitle.hec"), 1);
  EXPECT_EQ(GameFileSize("Objects\\Intro\\Missing.hec"), -1);
}

TEST(Files, PathsNeverLeaveTheGameFolder) {
  for (const char* bad : {"..\\etc\\passwd", "Data\\..\\..\\x", "\\etc\\passwd", "/etc/passwd", "C:\\x", ""}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(HostPath(bad), "");
    std::vector<uint8_t> out;
    EXPECT_EQ(ReadWholeFile(bad, out, 100), FileStatus::BadPath);
  }
}

TEST(Files, ReadsAreBounded) {
  ScratchFolder dir;
  dir.Write("Data/f.bin", std::string(100, 'a'));
  std::vector<uint8_t> out;
  EXPECT_EQ(ReadWholeFile("Data\\f.bin", out, 99), FileStatus::TooLarge);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(ReadWholeFile("Data\\f.bin", out, 100), FileStatus::Ok);
  EXPECT_EQ(out.size(), 100u);
  EXPECT_EQ(ReadFilePrefix("Data\\f.bin", out, 10), FileStatus::Ok);
  EXPECT_EQ(out.size(), 10u);
  EXPECT_EQ(ReadWholeFile("Data\\none.bin", out, 10), FileStatus::Missing);
  EXPECT_EQ(ReadWholeFile("Data", out, 10), FileStatus::Missing);   // a folder is no file
}

TEST(Files, ReplacingWritesWholeOrNotAtAll) {
  ScratchFolder dir;
  dir.Write("Data/keep.dat", "old");
  ASSERT_TRUE(WriteFileReplacing("Data\\keep.dat", "new!", 4));
  EXPECT_EQ(dir.Read("Data/keep.dat"), "new!");
  // The rename cannot replace a folder: the write fails and leaves no temporary file behind.
  ::mkdir("Data/folder.dat", 0755);
  EXPECT_FALSE(WriteFileReplacing("Data\\folder.dat", "x", 1));
  EXPECT_EQ(FindGameFiles("Data\\*").size(), 1u);   // only keep.dat
  EXPECT_FALSE(WriteFileReplacing("NoSuchFolder\\x.dat", "x", 1));
}

TEST(Files, DirectorySearchIsSortedAndSkipsFolders) {
  ScratchFolder dir;
  for (const char* n : {"Games/zeta-A.dat", "Games/Alpha-B.dat", "Games/beta-C.DAT", "Games/notes.txt"})
    dir.Write(n, "x");
  ::mkdir("Games/folder.dat", 0755);
  const std::vector<std::string> expected = {"Alpha-B.dat", "beta-C.DAT", "zeta-A.dat"};
  EXPECT_EQ(FindGameFiles("Games\\*.dat"), expected);
  EXPECT_EQ(FindGameFiles("games\\*.dat"), expected);
  EXPECT_TRUE(FindGameFiles("Missing\\*.dat").empty());
  EXPECT_EQ(FindGameFiles("Games\\?eta-*.dat").size(), 2u);
}

TEST(Files, WildcardTable) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"*.dat", "a.dat", true},         {"*.dat", "a.DAT", true},          {"*.dat", "a.data", false},
      {"InGame*.ogg", "InGame01.ogg", true}, {"InGame*.ogg", "ingame.ogg", true}, {"InGame*.ogg", "Title.ogg", false},
      {"a?c", "abc", true},             {"a?c", "ac", false},              {"*", "", true},
      {"**x*", "aaxbb", true},          {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const auto& [pattern, name, match] : cases) EXPECT_EQ(WildcardMatch(pattern, name), match) << pattern << " " << name;
}

TEST(Locale, LanguageIdentifiersFromLocaleNames) {
  const std::pair<const char*, uint16_t> cases[] = {
      {"de_DE.UTF-8", 0x0407}, {"de_AT", 0x0407}, {"en_US.UTF-8", 0x0409}, {"en_GB.UTF-8", 0x0809},
      {"en", 0x0409},          {"es_ES@euro", 0x040A}, {"fr_FR", 0x040C},  {"C.UTF-8", 0x0409},
      {"POSIX", 0x0409},       {"xx_YY", 0x0000},
  };
  for (const auto& [name, id] : cases) EXPECT_EQ(LanguageIdFromLocaleName(name), id) << name;
}

}  // namespace
