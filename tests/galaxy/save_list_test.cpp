#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "galaxy/graveyard.h"
#include "galaxy/player_image.h"
#include "galaxy/career.h"
#include "galaxy/player_state.h"
#include "galaxy/save_list.h"
#include "support/test_support.h"

namespace {

// The first bytes of a saved game: the 30-byte head and the player image.
std::string SaveHead(uint32_t gameId, const char* pilot, uint32_t character, uint32_t quests) {
  std::string b(kSaveSummaryBytes + 100, '\0');
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[30 + at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  put32(kPlayerImageGameId, gameId);
  put32(kPlayerImageCharacter, character);
  put32(kPlayerImageQuestDisabled, quests);
  std::memcpy(&b[30 + kPlayerImagePilotName], pilot, std::strlen(pilot));
  b[30 + kPlayerImageSaveTime] = static_cast<char>(0xEA);   // year 2026, low byte
  b[30 + kPlayerImageSaveTime + 1] = 0x07;
  return b;
}

TEST(SaveList, ListsSavesAndDropsThoseOfBuriedCareers) {
  ScratchFolder dir;
  ClearGraveyard();
  gGraveyard[5].gameId = 777;
  gGraveyard[5].cause = 2;
  dir.Write("Games/Dead-AAAAAAA.dat", SaveHead(777, "Dead", 1, 0));
  dir.Write("Games/alive-BBBBBBB.dat", SaveHead(42, "Alive", 3, 1));
  dir.Write("Games/Short-CCCCCCC.dat", std::string(40, '\x00'));   // no save: neither listed nor deleted
  ::mkdir("Games/folder.dat", 0755);
  ListSaveGames();
  ASSERT_EQ(gSaveCount, 1u);
  EXPECT_FALSE(dir.Exists("Games/Dead-AAAAAAA.dat"));
  EXPECT_TRUE(dir.Exists("Games/Short-CCCCCCC.dat"));
  EXPECT_STREQ(gSaveList[0].path, "Games\\alive-BBBBBBB.dat");
  EXPECT_STREQ(gSaveList[0].pilotName, "Alive");
  EXPECT_EQ(gSaveList[0].gameId, 42u);
  EXPECT_EQ(gSaveList[0].character, 3u);
  EXPECT_EQ(gSaveList[0].questDisabled, 1u);
  EXPECT_EQ(gSaveList[0].saveTime.year, 2026);
  FreeSaveList();
}

TEST(SaveList, MissingFolderGivesAnEmptyList) {
  ScratchFolder dir;
  ListSaveGames();
  EXPECT_EQ(gSaveCount, 0u);
  EXPECT_EQ(gSaveList, nullptr);
}

TEST(SaveList, PilotNameIsAlwaysTerminated) {
  std::string head = SaveHead(9, "", 0, 0);
  std::memset(&head[30 + kPlayerImagePilotName], 'Z', 256);
  SaveSummary s{};
  ASSERT_TRUE(ParseSaveGameSummary(&s, reinterpret_cast<const uint8_t*>(head.data()), head.size()));
  EXPECT_EQ(std::strlen(s.pilotName), 255u);
  EXPECT_FALSE(ParseSaveGameSummary(&s, reinterpret_cast<const uint8_t*>(head.data()), kSaveSummaryBytes - 1));
  EXPECT_EQ(s.gameId, 0u);
}

// Only a file that is a save of this game is listed, and only such a file is ever deleted: a
// link out of Games\ (whatever it points at), a folder, a short file and a slot of the
// graveyard without a grave are all passed over.
TEST(SaveList, NothingButASaveIsListedAndNothingButABuriedCareersSaveIsDeleted) {
  ScratchFolder dir;
  ClearGraveyard();
  gGraveyard[0].gameId = 500;   // a grave
  gGraveyard[0].cause = 4;
  gGraveyard[1].gameId = 600;   // no grave: a slot left with an id but no cause
  dir.Write("Games/Buried-AAAAAAA.dat", SaveHead(500, "Buried", 0, 0));
  dir.Write("Games/Living-BBBBBBB.dat", SaveHead(600, "Living", 0, 0));
  dir.Write("Games/Zero-CCCCCCC.dat", SaveHead(0, "Zero", 0, 0));
  dir.Write("Games/Junk-DDDDDDD.dat", std::string(kSaveSummaryBytes - 1, 'j'));
  dir.Write("Games/Empty-EEEEEEE.dat", "");
  ::mkdir("Games/Folder-FFFFFFF.dat", 0755);
  // A buried career's save outside Games\, reached through a link: neither listed nor deleted.
  dir.Write("Elsewhere.dat", SaveHead(500, "Outside", 0, 0));
  ASSERT_EQ(::symlink("../Elsewhere.dat", "Games/Out-GGGGGGG.dat"), 0);
  // A link to a save within Games\ is a save.
  ASSERT_EQ(::symlink("Living-BBBBBBB.dat", "Games/Alias-HHHHHHH.dat"), 0);
  ASSERT_EQ(::symlink("../Nowhere.dat", "Games/Dangling-IIIIIII.dat"), 0);
  ListSaveGames();
  EXPECT_FALSE(dir.Exists("Games/Buried-AAAAAAA.dat"));
  for (const char* kept : {"Games/Living-BBBBBBB.dat", "Games/Zero-CCCCCCC.dat", "Games/Junk-DDDDDDD.dat",
                           "Games/Empty-EEEEEEE.dat", "Elsewhere.dat"})
    EXPECT_TRUE(dir.Exists(kept)) << kept;
  struct stat st;
  EXPECT_EQ(::lstat("Games/Out-GGGGGGG.dat", &st), 0);
  EXPECT_EQ(::lstat("Games/Dangling-IIIIIII.dat", &st), 0);
  std::vector<std::string> listed;
  for (uint32_t i = 0; i < gSaveCount; ++i) listed.push_back(gSaveList[i].path);
  EXPECT_EQ(listed, (std::vector<std::string>{"Games\\Alias-HHHHHHH.dat", "Games\\Living-BBBBBBB.dat",
                                               "Games\\Zero-CCCCCCC.dat"}));
  // Every summary is the file's, the rest of it zero.
  for (uint32_t i = 0; i < gSaveCount; ++i) EXPECT_EQ(gSaveList[i].character, 0u);
  // The current career's saves go when asked; a link out of Games\ still stays.
  gPlayerState.gameId = 600;
  DeleteCurrentGameSaveAndList();
  gPlayerState.gameId = 0;
  EXPECT_FALSE(dir.Exists("Games/Living-BBBBBBB.dat"));
  EXPECT_EQ(::lstat("Games/Out-GGGGGGG.dat", &st), 0);
  EXPECT_TRUE(dir.Exists("Elsewhere.dat"));
  // Once the career has ended and its player block is cleared, its grave names it.
  dir.Write("Games/Ended-JJJJJJJ.dat", SaveHead(700, "Ended", 0, 0));
  gFinishedCareer.grave.gameId = 700;
  DeleteCurrentGameSaveAndList();
  ClearFinishedCareer();
  EXPECT_FALSE(dir.Exists("Games/Ended-JJJJJJJ.dat"));
  EXPECT_TRUE(dir.Exists("Games/Zero-CCCCCCC.dat"));
  FreeSaveList();
  ClearGraveyard();
}

}  // namespace
