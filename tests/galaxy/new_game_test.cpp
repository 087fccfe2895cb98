// Starting a new game: the game id from the clock and the ids already held, the new player
// block and its pilot name, the arcade sector grid, and the galaxy made for the character and
// quest switch.
#include "galaxy/new_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/settings.h"
#include "flight/ship_fixture.h"
#include "flight/ships/crew.h"
#include "galaxy/graveyard.h"
#include "galaxy/person_names.h"
#include "galaxy/player_image.h"
#include "galaxy/player_state.h"
#include "galaxy/save_list.h"
#include "galaxy/sector_grid.h"
#include "galaxy/station_stock.h"
#include "galaxy/traffic.h"
#include "galaxy/traffic_record.h"
#include "platform/clock.h"
#include "support/test_support.h"

namespace {

void At(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute, uint16_t second) {
  const SystemTime t{year, month, 0, day, hour, minute, second, 0};
  SetHandSystemTime(&t);
}

// The first bytes of a saved game of the id: the 30-byte head and the player image.
std::string SaveOf(uint32_t gameId) {
  std::string b(kSaveSummaryBytes, '\0');
  for (int i = 0; i < 4; ++i) b[30 + kPlayerImageGameId + i] = static_cast<char>((gameId >> (8 * i)) & 0xFF);
  return b;
}

TEST(GameId, FollowsTheClockWithMonthsOf31DaysAndWrapsButIsNever0) {
  struct Case {
    SystemTime t;
    uint32_t id;
  };
  const Case cases[] = {
      {{2005, 1, 0, 1, 0, 0, 0, 0}, 3276134656u},   // wrapped past 2^32
      {{2026, 12, 0, 16, 10, 4, 5, 0}, static_cast<uint32_t>(((((2026ull * 366 + 12 * 31 + 16) * 24 + 10) * 60 + 4) * 60 + 5) & 0xFFFFFFFFu)},
      {{2037, 3, 0, 19, 1, 4, 0, 0}, 1u},           // computes to 0
  };
  for (const Case& c : cases) EXPECT_EQ(GameIdForTime(c.t), c.id) << c.t.year;
}

TEST(GameId, AnIdThatASaveOrAGraveHoldsPassesToTheNextFreeOne) {
  ScratchFolder dir;
  ClearGraveyard();
  At(2026, 12, 16, 10, 4, 5);
  SystemTime now{};
  GetUtcTime(&now);
  const uint32_t id = GameIdForTime(now);
  EXPECT_EQ(TakeNewGameId(), id);
  dir.Write("Games/Someone-AAAAAAA.dat", SaveOf(id));
  gGraveyard[3].gameId = id + 1;
  gGraveyard[3].cause = kCauseKilled;
  gGraveyard[4].gameId = id + 3;   // an empty slot holds nothing
  EXPECT_TRUE(GameIdTaken(id));
  EXPECT_TRUE(GameIdTaken(id + 1));
  EXPECT_FALSE(GameIdTaken(id + 3));
  EXPECT_EQ(TakeNewGameId(), id + 2);

  // At the moment whose id is 1 (the wrapped 0), a save holding 1 moves it on to 2.
  At(2037, 3, 19, 1, 4, 0);
  dir.Write("Games/Other-BBBBBBB.dat", SaveOf(1));
  EXPECT_EQ(TakeNewGameId(), 2u);
  ClearGraveyard();
  SetHandSystemTime(nullptr);
}

class NewGame : public ShipTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    gGalaxyType = 0;
    gBaseDensity = 1;
    gPopulationType = 0;
    gBaseVisibility = 1;
    gAsteroidProbability = gNebulaProbability = 20;
    At(2026, 12, 16, 10, 4, 5);
  }
  void TearDown() override {
    SetHandSystemTime(nullptr);
    ShipTest::TearDown();
  }
  static bool GalaxyMade() { return gTraffic[0].hull != nullptr; }
};

TEST_F(NewGame, APlayerBlockOfEachModeIsClearedWithItsIdAndTheNameThatFollowsFromIt) {
  ScratchFolder dir;
  for (uint32_t mode : {kGameModeStandard, kGameModeCustom, kGameModeArcade}) {
    gPlayerState.earnings = 99;
    gPlayerState.messageTimer = 50;
    BeginNewPlayerBlock(mode);
    EXPECT_EQ(gPlayerState.gameMode, mode);
    EXPECT_EQ(gPlayerState.earnings, 0u);
    EXPECT_EQ(gPlayerState.messageTimer, 0u);
    EXPECT_EQ(gPlayerState.playerShip, nullptr);
  }
  const uint32_t first = gPlayerState.gameId;
  CrewMember pilot{};
  pilot.seed = first;
  char name[kPersonTextSize];
  MakePersonName(&pilot, name);
  EXPECT_STREQ(gPlayerState.pilotName, name);
  EXPECT_GT(std::strlen(name), 2u);

  // The first game saved, a second one in the same second is another game under another name.
  dir.Write("Games/First-AAAAAAA.dat", SaveOf(first));
  BeginNewPlayerBlock(kGameModeStandard);
  EXPECT_EQ(gPlayerState.gameId, first + 1);
  EXPECT_STRNE(gPlayerState.pilotName, name);
}

TEST_F(NewGame, AnArcadeGridIsOneAsteroidFieldAtTheCentreOfEveryCell) {
  FillArcadeSectorGrid(gSectors);
  for (int32_t row = 0; row < kSectorColumns; ++row)
    for (int32_t col = 0; col < kSectorColumns; ++col) {
      const SectorRecord& s = *SectorAt(gSectors, col, row);
      ASSERT_EQ(s.flags, kSectorAsteroids);
      ASSERT_EQ(s.seed, 2u);
      ASSERT_EQ(s.jitterX, 0.5f);
      ASSERT_EQ(s.jitterY, 0.5f);
      ASSERT_EQ(s.mapX, (static_cast<float>(col) + 0.5f) * 8.0f);
      ASSERT_EQ(s.mapY, (static_cast<float>(row) + 0.5f) * 8.0f);
    }
}

TEST_F(NewGame, AGalaxyGameStoresCharacterAndQuestSwitchBeforeTheGalaxyIsMade) {
  for (const bool questsOff : {true, false}) {
    ClearTraffic();
    BeginNewPlayerBlock(kGameModeStandard);
    BeginGalaxyGame(3, questsOff);
    EXPECT_EQ(gPlayerState.character, 3u);
    EXPECT_EQ(gPlayerState.questDisabled, questsOff ? 1u : 0u);
    EXPECT_TRUE(GalaxyMade());
    uint32_t questStations = 0;
    for (uint32_t q : gQuestStations) questStations += q != 0;
    if (questsOff) EXPECT_EQ(questStations, 0u) << "quests off: the galaxy saw the switch";
    else EXPECT_GT(questStations, 0u);
  }
}

}  // namespace
