// Galaxy generation: the standard galaxy's fixed stations, custom galaxies from the fixed pair,
// a seed text and the clock, what the pilot knows, the quest stations and the tick order.
#include "galaxy/galaxy_generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

#include "engine/settings.h"
#include "flight/ship_fixture.h"
#include "galaxy/career.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/most_wanted.h"
#include "galaxy/sector_grid.h"
#include "galaxy/station_stock.h"
#include "galaxy/traffic.h"
#include "platform/clock.h"

namespace {

struct Station {
  uint32_t kind;
  int32_t x, y;
  uint32_t seed;
  uint32_t hull;
  int32_t reveal;
  bool operator==(const Station&) const = default;
};

std::vector<Station> Records(uint32_t from, uint32_t to) {
  std::vector<Station> v;
  for (uint32_t i = from; i < to; ++i) {
    const TrafficRecord& r = gTraffic[i];
    v.push_back({r.kind, r.sectorX, r.sectorY, r.seed, r.hull ? r.hull->id : 0, r.reveal});
  }
  return v;
}

class GalaxyGeneration : public ShipTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    UseDefaultGalaxySettings();
    gCheatUsed[0] = gCheatUsed[1] = 0;
    At(2026, 14, 5, 6, 100);
  }
  void TearDown() override {
    SetHandSystemTime(nullptr);
    ShipTest::TearDown();
  }
  // The clock the generation reads.
  static void At(uint16_t year, uint16_t hour, uint16_t minute, uint16_t second, uint16_t ms) {
    const SystemTime t{year, 12, 3, 16, hour, minute, second, ms};
    SetHandSystemTime(&t);
  }
  static void NewGame(uint32_t gameMode, uint32_t character = 0, uint32_t questsOff = 0) {
    ClearPlayerState(&gPlayerState);
    gPlayerState.gameMode = gameMode;
    gPlayerState.character = character;
    gPlayerState.questDisabled = questsOff;
    gPlayerState.gameId = 1234;
    GenerateGalaxy();
  }
};

TEST_F(GalaxyGeneration, StandardGamesShareTheirStationsWhateverTheClock) {
  NewGame(1);
  const std::vector<Station> stations = Records(1, 675);
  const std::vector<Station> ships = Records(675, kTrafficCount);
  EXPECT_EQ(gTraffic[0].sectorX, 14);
  EXPECT_EQ(gTraffic[0].sectorY, 14);
  EXPECT_EQ(gTraffic[0].group, 14u);
  EXPECT_EQ(gTraffic[0].state, static_cast<uint32_t>(kTrafficLive));
  EXPECT_EQ(gCurrentSectorX, -1);
  EXPECT_EQ(gCurrentSectorY, -1);
  // The first station takes the fixed pair's seed counter.
  EXPECT_EQ(gTraffic[1].seed, 3003u);
  EXPECT_EQ(gTraffic[2].seed, 3003u + 1111u);

  std::set<std::tuple<uint32_t, int32_t, int32_t>> places;
  for (const Station& s : stations) {
    ASSERT_GE(s.kind, 4u);
    ASSERT_LE(s.kind, 6u);
    EXPECT_TRUE(SectorInGrid(s.x, s.y));
    // Two stations of one kind never share a sector.
    EXPECT_TRUE(places.insert({s.kind, s.x, s.y}).second) << s.kind << " at " << s.x << "," << s.y;
    EXPECT_EQ(s.reveal, s.kind == 6 ? 0 : -1);
  }
  for (const Station& s : ships) {
    EXPECT_GE(s.kind, 7u);
    EXPECT_LE(s.kind, 12u);
  }

  // Another game, another day: the same stations, other ships; the grid is the standard one.
  const std::vector<SectorRecord> grid(gSectors, gSectors + kSectorCount);
  At(2031, 3, 59, 1, 999);
  NewGame(1, 4);
  EXPECT_EQ(Records(1, 675), stations);
  EXPECT_NE(Records(675, kTrafficCount), ships);
  EXPECT_EQ(std::memcmp(grid.data(), gSectors, sizeof gSectors), 0);
  EXPECT_EQ(gTraffic[0].sectorX, 14);
  EXPECT_EQ(gTraffic[0].kind, 7u);   // the police officer's record

  // A custom galaxy of the fixed pair at the standard settings is the standard galaxy.
  NewGame(2);
  EXPECT_EQ(Records(1, 675), stations);
  EXPECT_EQ(gTraffic[0].sectorX, 14);
}

TEST_F(GalaxyGeneration, SeedTextsGiveTheirOwnRepeatableGalaxy) {
  NewGame(1);
  const std::vector<Station> standard = Records(1, 675);
  gGalaxyType = 2;
  std::strcpy(gGalaxySeedString, "Keldravin");
  NewGame(2);
  const std::vector<Station> first = Records(1, 675);
  const int32_t x = gTraffic[0].sectorX, y = gTraffic[0].sectorY;
  const std::vector<Station> ships = Records(675, kTrafficCount);
  EXPECT_NE(first, standard);
  // The counter starts from the text's sum.
  uint32_t b = 0;
  for (const char* p = gGalaxySeedString; *p; ++p) b += 4019u * static_cast<uint32_t>(*p * *p);
  EXPECT_EQ(gTraffic[1].seed, b % 31329u);

  At(2027, 1, 2, 3, 4);
  NewGame(2, 2);
  EXPECT_EQ(Records(1, 675), first);
  EXPECT_EQ(gTraffic[0].sectorX, x);
  EXPECT_EQ(gTraffic[0].sectorY, y);
  EXPECT_NE(Records(675, kTrafficCount), ships);
  // The same letters in another order are the same galaxy.
  std::strcpy(gGalaxySeedString, "nivardleK");
  NewGame(2);
  EXPECT_EQ(Records(1, 675), first);
}

TEST_F(GalaxyGeneration, ClockGalaxiesRepeatOnlyAtTheSameInstant) {
  gGalaxyType = 1;
  // The pre-drawn tables' cursors are the one other thing the ships draw on.
  auto rewind = [] { gPercentIndex = gRandomFloatIndex = gRandomAngleIndex = 0; };
  rewind();
  NewGame(2);
  const std::vector<Station> stations = Records(0, kTrafficCount);
  const std::vector<uint32_t> order(gTrafficOrder, gTrafficOrder + kTrafficCount);
  rewind();
  NewGame(2);
  EXPECT_EQ(Records(0, kTrafficCount), stations);
  EXPECT_EQ(std::vector<uint32_t>(gTrafficOrder, gTrafficOrder + kTrafficCount), order);
  At(2026, 14, 5, 6, 101);
  NewGame(2);
  EXPECT_NE(Records(1, 675), std::vector<Station>(stations.begin() + 1, stations.begin() + 675));
}

// A galaxy made over an earlier one (the new pilot's page left and chosen again) files its own
// highest bounties, in order, whatever the earlier list held.
TEST_F(GalaxyGeneration, TheMostWantedListIsTheNewGalaxysOwn) {
  gGalaxyType = 1;
  for (uint16_t ms : {100, 101, 102}) {
    SCOPED_TRACE(ms);
    At(2026, 14, 5, 6, ms);
    NewGame(2);
    std::vector<uint32_t> bounties;
    for (const TrafficRecord& r : gTraffic) bounties.push_back(r.bounty);
    std::sort(bounties.rbegin(), bounties.rend());
    for (uint32_t i = 0; i < kMostWantedCount; ++i) {
      ASSERT_NE(gMostWanted[i], nullptr);
      EXPECT_EQ(gMostWanted[i]->bounty, bounties[i]) << "slot " << i;
    }
  }
}

TEST_F(GalaxyGeneration, DensityPopulationAndVisibilitySettings) {
  gGalaxyType = 0;
  struct Density {
    int32_t setting;
    uint32_t stations;
  };
  for (Density d : {Density{0, 840}, Density{1, 674}, Density{2, 349}, Density{3, 3}, Density{-1, 3}}) {
    SCOPED_TRACE(d.setting);
    gBaseDensity = d.setting;
    NewGame(2);
    for (uint32_t i = 1; i <= d.stations; ++i) ASSERT_TRUE(gTraffic[i].kind >= 4 && gTraffic[i].kind <= 6) << i;
    for (uint32_t i = d.stations + 1; i < kTrafficCount; ++i) ASSERT_TRUE(gTraffic[i].kind >= 7) << i;
  }
  gBaseDensity = 1;

  struct Population {
    int32_t setting;
    std::set<uint32_t> stations, ships;
  };
  const Population populations[] = {
      {1, {4, 5}, {7, 8, 9, 11, 12}},
      {2, {5, 6}, {7, 10}},
      {3, {4, 6}, {8, 9, 10, 11, 12}},
      {4, {6}, {10}},
  };
  for (const Population& p : populations) {
    SCOPED_TRACE(p.setting);
    gPopulationType = p.setting;
    NewGame(2);
    std::set<uint32_t> stations, ships;
    for (uint32_t i = 1; i < 675; ++i) stations.insert(gTraffic[i].kind);
    for (uint32_t i = 675; i < kTrafficCount; ++i) ships.insert(gTraffic[i].kind);
    EXPECT_EQ(stations, p.stations);
    EXPECT_EQ(ships, p.ships);
  }
  // A type past either end of the table is the nearest one in it, and nothing of what the
  // table held before stays.
  const Population pastTheEnds[] = {
      {5, {6}, {10}},
      {-3, {4, 5, 6}, {7, 8, 9, 10, 11, 12}},
  };
  for (const Population& p : pastTheEnds) {
    SCOPED_TRACE(p.setting);
    for (uint32_t i = 1; i < kTrafficCount; ++i) {
      gTraffic[i].seed = 0xAAAA0000u + i;
      gTraffic[i].bounty = 77;
    }
    gPopulationType = p.setting;
    NewGame(2);
    std::set<uint32_t> stations, ships;
    for (uint32_t i = 1; i < 675; ++i) stations.insert(gTraffic[i].kind);
    for (uint32_t i = 675; i < kTrafficCount; ++i) ships.insert(gTraffic[i].kind);
    EXPECT_EQ(stations, p.stations);
    EXPECT_EQ(ships, p.ships);
    for (uint32_t i = 1; i < kTrafficCount; ++i) ASSERT_NE(gTraffic[i].seed, 0xAAAA0000u + i) << i;
  }
  gPopulationType = 0;

  struct Visibility {
    int32_t setting;
    int32_t trade, police, pirate;
  };
  for (Visibility v : {Visibility{0, 0, 0, 0}, Visibility{1, -1, -1, 0}, Visibility{2, -1, -1, -1}, Visibility{3, 0, 0, 0}}) {
    SCOPED_TRACE(v.setting);
    gBaseVisibility = v.setting;
    NewGame(2);
    for (uint32_t i = 1; i < 675; ++i) {
      const int32_t want = gTraffic[i].kind == 4 ? v.trade : gTraffic[i].kind == 5 ? v.police : v.pirate;
      ASSERT_EQ(gTraffic[i].reveal, want) << i;
    }
  }
}

TEST_F(GalaxyGeneration, QuestStationsAndTheTickOrder) {
  NewGame(1);
  std::set<uint32_t> stationSeeds;
  for (uint32_t i = 1; i < 675; ++i) stationSeeds.insert(gTraffic[i].seed);
  for (uint32_t q : gQuestStations) EXPECT_TRUE(stationSeeds.count(q)) << q;

  std::vector<uint32_t> order(gTrafficOrder, gTrafficOrder + kTrafficCount);
  std::sort(order.begin(), order.end());
  for (uint32_t i = 0; i < kTrafficCount; ++i) ASSERT_EQ(order[i], i);
  EXPECT_EQ(gTrafficCursorIndex, 0u);
  EXPECT_EQ(gTrafficCursor, &gTraffic[gTrafficOrder[0]]);

  NewGame(1, 0, 1);
  for (uint32_t q : gQuestStations) EXPECT_EQ(q, 0u);
}

// The quest points on a made table: one station at each point the draws name, with decoys.
TEST_F(GalaxyGeneration, QuestStationsAreTheNearestToFourPointsAtRightAngles) {
  BuildTrigAndRandomTables();
  ClearPlayerState(&gPlayerState);
  ClearTraffic();
  // The points the draws give.
  SeedRanmar(77, 88);
  uint16_t a = static_cast<uint16_t>(RanmarBelow(65536));
  std::pair<int32_t, int32_t> cells[4];
  for (auto& cell : cells) {
    const float r = 17.0f * gSinTable[RanmarBelow(16385)];
    const float x = std::clamp(14.0f + r * gSinTable[a], 0.0f, 28.0f);
    const float y = std::clamp(14.0f + r * gCosTable[a], 0.0f, 28.0f);
    cell = {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
    a = static_cast<uint16_t>(a + 16384);
  }
  uint32_t next = 1;
  auto put = [&](uint32_t kind, int32_t x, int32_t y, uint32_t seed) {
    TrafficRecord& r = gTraffic[next++];
    r.kind = kind;
    r.sectorX = x;
    r.sectorY = y;
    r.seed = seed;
  };
  for (uint32_t k = 0; k < 4; ++k) {
    put(8, cells[k].first, cells[k].second, 900 + k);   // a ship there counts for nothing
    put(0, cells[k].first, cells[k].second, 800 + k);   // nor does an empty record
    put(4 + k % 3, cells[k].first, cells[k].second, 0);  // nor a station without a seed
  }
  for (uint32_t k = 0; k < 4; ++k) {
    put(4 + k % 3, cells[k].first, cells[k].second, 100 + k);
    put(5, cells[k].first, cells[k].second, 200 + k);   // a tie: the earlier record stands
  }
  SeedRanmar(77, 88);
  ChooseQuestStations();
  for (uint32_t k = 0; k < 4; ++k) {
    // Two points may name one cell; then both slots name the first station there.
    uint32_t want = 100 + k;
    for (uint32_t m = 0; m < k; ++m)
      if (cells[m] == cells[k]) want = 100 + m;
    EXPECT_EQ(gQuestStations[k], want) << k;
  }
}

}  // namespace
