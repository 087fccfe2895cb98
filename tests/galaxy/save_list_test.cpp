#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "galaxy/graveyard.h"
#include "galaxy/player_image.h"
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
  std::memset(gGraveyard, 0, sizeof gGraveyard);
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

}  // namespace
