// A whole generated galaxy left to run: its traffic ticks for many rounds with the off-screen
// fights on and the prices walk, and the soak's checks of the traffic table and the most-wanted
// list hold throughout.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "catalogues/item_defs.h"
#include "flight/ship_fixture.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/galaxy_settings.h"
#include "galaxy/most_wanted.h"
#include "galaxy/station_economy.h"
#include "galaxy/traffic.h"
#include "platform/clock.h"
#include "support/game_checks.h"

namespace {

class GalaxyRun : public ShipTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    UseDefaultGalaxySettings();
    const SystemTime t{2026, 12, 3, 16, 22, 10, 0, 0};
    SetHandSystemTime(&t);
    ClearPlayerState(&gPlayerState);
    gPlayerState.gameId = 77;
    GenerateGalaxy();
  }
  void TearDown() override {
    SetHandSystemTime(nullptr);
    ShipTest::TearDown();
  }
};

TEST_F(GalaxyRun, TrafficFightsAndPricesKeepTheTablesSound) {
  ASSERT_EQ(FirstBrokenInvariant(), "");
  TrafficRecord stations[kTrafficCount];
  std::memcpy(stations, gTraffic, sizeof stations);
  const uint32_t firstNewSeed = gTrafficSeedCounter;
  constexpr uint32_t kUpdates = kTrafficCount / 2 * 8;   // each record acts 8 times
  for (uint32_t update = 1; update <= kUpdates; ++update) {
    // As the flight frame does: two ticks of traffic, one step of one commodity's price.
    UpdateTrafficRecord();
    UpdateTrafficRecord();
    if (!gPriceWalkCursor) gPriceWalkCursor = gFirstCommodity;
    gPriceWalkCursor = StepCommodityPrice(gPriceWalkCursor);
    if (update % 1000 == 0) {
      ASSERT_EQ(FirstBrokenInvariant(), "") << "after update " << update;
    }
  }
  ASSERT_EQ(FirstBrokenInvariant(), "");

  uint32_t regenerated = 0, listed = 0;
  for (uint32_t i = 0; i < kTrafficCount; ++i) {
    const TrafficRecord& r = gTraffic[i];
    const TrafficRecord& was = stations[i];
    if (r.seed != was.seed) {
      ++regenerated;
      EXPECT_GE(r.seed, firstNewSeed) << "record " << i;
      EXPECT_EQ(r.kind, was.kind) << "record " << i << ": a loser comes back as its own kind";
    }
    // Stations never move, and none of them ever fights.
    if (IsStationRole(was.kind)) {
      EXPECT_EQ(r.seed, was.seed) << "station " << i;
      EXPECT_EQ(r.sectorX, was.sectorX) << "station " << i;
      EXPECT_EQ(r.sectorY, was.sectorY) << "station " << i;
    }
    if (i != 0 && r.kind != 0) {   // record 0 is the player's
      EXPECT_NE(r.hull, nullptr) << "record " << i;
      EXPECT_GE(r.state, static_cast<uint32_t>(kTrafficDocked)) << "record " << i;
    }
  }
  for (const TrafficRecord* w : gMostWanted) listed += w != &gWantedSentinel;
  EXPECT_GT(regenerated, 50u);   // fights were fought and lost
  EXPECT_EQ(listed, kMostWantedCount);
  // Every commodity's price has walked, within its bounds.
  uint32_t moved = 0;
  for (const ItemDef* c = gFirstCommodity; c; c = c->nextCommodity) {
    moved += c->priceFactor != 1.0f;
    EXPECT_LE(c->priceFactor, 1.75f * 1.005f) << c->id;
    EXPECT_GE(c->priceFactor, 0.25f * 0.99502486f) << c->id;
  }
  EXPECT_GT(moved, gCommodityCount / 2);
}

}  // namespace
