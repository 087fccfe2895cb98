// What the recordings of whole flows really reach, seen between the loop passes of a replay: a
// recording whose hashes replay faithfully proves nothing if its keys went astray (a settings
// page left as it was, a game over before the second wave), so each of these replays one and
// looks at the game on the way.
//
// Named under Recordings/ so that each runs in a process of its own beside the replays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "flight/arcade.h"
#include "flight/ships/ship_record.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic_record.h"
#include "support/replay.h"
#include "support/test_support.h"

namespace {

// Replays the recording, calling look(pass) after every loop pass.
ReplayResult ReplayLooking(const std::string& name, std::function<void(uint32_t)> look) {
  ReplayScript script;
  std::string error;
  EXPECT_TRUE(ParseRecording(ReadHostFile(std::string(KELDRAVIN_RECORDINGS) + "/" + name + ".txt"), &script, &error))
      << error;
  ReplayHooks hooks;
  hooks.ctx = &look;
  hooks.afterPass = [](uint32_t pass, void* ctx) {
    (*static_cast<std::function<void(uint32_t)>*>(ctx))(pass);
    return true;
  };
  return Replay(script, hooks);
}

// The generated part of a sector grid: seeds, asteroid fields, nebulae and map points (the
// known and map-mark bits change as the game goes on).
bool SameGeneratedGrid(const SectorRecord* a, const SectorRecord* b) {
  constexpr uint32_t kGenerated = kSectorAsteroids | kSectorNebula;
  for (uint32_t i = 0; i < kSectorCount; ++i)
    if ((a[i].flags & kGenerated) != (b[i].flags & kGenerated) || a[i].seed != b[i].seed ||
        a[i].mapX != b[i].mapX || a[i].mapY != b[i].mapY)
      return false;
  return true;
}

uint32_t CellsWith(const SectorRecord* grid, uint32_t flag) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < kSectorCount; ++i) n += (grid[i].flags & flag) != 0;
  return n;
}

// The galaxy settings as they stood when flight began, with the grid made from them.
struct CustomStart {
  bool flying = false;
  uint32_t gameMode = 0;
  int32_t galaxyType = -1, population = -1, density = -1, visibility = -1, asteroids = -1, nebulae = -1;
  std::string seedText;
  std::vector<SectorRecord> grid;
  uint32_t stations = 0, otherKinds = 0;   // otherKinds: beside police and pirates
  // Charted stations away from the player's sector; the stations of that sector, all charted
  // once the pilot is there.
  uint32_t chartedElsewhere = 0, homeStations = 0, homeCharted = 0;
  int32_t playerSectorX = -1, playerSectorY = -1;
  int32_t flightSectorX = -1, flightSectorY = -1;
  float startX = 0, startY = 0, endX = 0, endY = 0;
};

class FlowReach : public testing::TestWithParam<std::string> {};

TEST_P(FlowReach, ReachesWhatItsScriptDoes) {
  const std::string& name = GetParam();
  if (name == "custom_galaxy_game") {
    CustomStart seen;
    const ReplayResult run = ReplayLooking(name, [&](uint32_t) {
      if (FrameStateName() != "flight") return;
      const ShipRecord* ship = gPlayerState.playerShip;
      if (!seen.flying) {
        seen.flying = true;
        seen.gameMode = gPlayerState.gameMode;
        seen.galaxyType = gGalaxyType;
        seen.population = gPopulationType;
        seen.density = gBaseDensity;
        seen.visibility = gBaseVisibility;
        seen.asteroids = gAsteroidProbability;
        seen.nebulae = gNebulaProbability;
        seen.seedText = gGalaxySeedString;
        seen.grid.assign(gSectors, gSectors + kSectorCount);
        for (uint32_t i = 1; i < kTrafficCount; ++i) {
          const TrafficRecord& r = gTraffic[i];
          if (r.state == kTrafficEmpty) continue;
          if (IsStationRole(r.kind)) {
            ++seen.stations;
            const bool home = r.sectorX == gTraffic[0].sectorX && r.sectorY == gTraffic[0].sectorY;
            seen.chartedElsewhere += !home && r.reveal != 0;
            seen.homeStations += home;
            seen.homeCharted += home && r.reveal != 0;
          }
          seen.otherKinds += r.kind != kRolePoliceStation && r.kind != kRolePirateBase && r.kind != kRolePolice &&
                             r.kind != kRolePirate;
        }
        seen.playerSectorX = gTraffic[0].sectorX;
        seen.playerSectorY = gTraffic[0].sectorY;
        seen.flightSectorX = gCurrentSectorX;
        seen.flightSectorY = gCurrentSectorY;
        if (ship && ship->body) seen.startX = ship->body->x, seen.startY = ship->body->y;
      }
      if (ship && ship->body) seen.endX = ship->body->x, seen.endY = ship->body->y;
    });
    ASSERT_EQ(run.error, "");
    ASSERT_TRUE(seen.flying) << "the custom game never reached flight";
    EXPECT_EQ(seen.gameMode, kGameModeCustom);
    // Every row of the galaxy page as the script set it.
    EXPECT_EQ(seen.population, 2);
    EXPECT_EQ(seen.density, 2);
    EXPECT_EQ(seen.visibility, 0);
    EXPECT_EQ(seen.galaxyType, 2) << "the seeded galaxy";
    EXPECT_EQ(seen.seedText, "Keld7");
    EXPECT_EQ(seen.asteroids, 30);
    EXPECT_EQ(seen.nebulae, 10);
    // The galaxy flown in is the one the typed seed and the percentages make, not the one of
    // the text the page showed before.
    ASSERT_EQ(seen.grid.size(), kSectorCount);
    gPlayerState.gameMode = kGameModeCustom;
    gGalaxyType = 2;
    std::strncpy(gGalaxySeedString, "Keld7", sizeof gGalaxySeedString - 1);
    gAsteroidProbability = 30;
    gNebulaProbability = 10;
    std::vector<SectorRecord> fromSettings(kSectorCount), fromOldText(kSectorCount);
    GenerateSectorGrid(fromSettings.data());
    EXPECT_TRUE(SameGeneratedGrid(seen.grid.data(), fromSettings.data()));
    std::strncpy(gGalaxySeedString, "TYPE-SEED-HERE", sizeof gGalaxySeedString - 1);
    GenerateSectorGrid(fromOldText.data());
    EXPECT_FALSE(SameGeneratedGrid(seen.grid.data(), fromOldText.data()));
    // The sparse stations (records 1 to 349; record 0 is the player's), none charted but those
    // of the sector the pilot starts in (this galaxy has one there), and a war zone's people:
    // police and pirates with their stations and bases, nobody else.
    EXPECT_EQ(seen.stations, 349u);
    EXPECT_EQ(seen.chartedElsewhere, 0u);
    EXPECT_GE(seen.homeStations, 1u);
    EXPECT_EQ(seen.homeCharted, seen.homeStations);
    EXPECT_EQ(seen.otherKinds, 0u);
    // About 30 % asteroid fields and 10 % nebulae over the 841 cells.
    EXPECT_NEAR(CellsWith(seen.grid.data(), kSectorAsteroids), 252, 60);
    EXPECT_NEAR(CellsWith(seen.grid.data(), kSectorNebula), 84, 40);
    // Flight in the player's own sector, and the thrust moved the ship.
    EXPECT_EQ(seen.flightSectorX, seen.playerSectorX);
    EXPECT_EQ(seen.flightSectorY, seen.playerSectorY);
    EXPECT_GT(std::abs(seen.endY - seen.startY) + std::abs(seen.endX - seen.startX), 1.0f);
    return;
  }

  ASSERT_EQ(name, "arcade_two_waves");
  uint32_t arcadePasses = 0, secondWavePasses = 0, lastArcadePass = 0, lastPass = 0;
  int32_t highestWave = -1;
  uint32_t firstWaveShips = 0, secondWaveArrivals = 0;
  std::string announcement;
  bool alive = false;
  const ReplayResult run = ReplayLooking(name, [&](uint32_t pass) {
    lastPass = pass;
    if (FrameStateName() != "arcade") return;
    ++arcadePasses;
    lastArcadePass = pass;
    if (gArcadeWave.wave == 0) firstWaveShips = gArcadeWave.spawned;
    if (gArcadeWave.wave > highestWave) {
      highestWave = gArcadeWave.wave;
      if (highestWave == 1) announcement = gTextBank.scratch;
    }
    if (gArcadeWave.wave == 1) {
      ++secondWavePasses;
      secondWaveArrivals = gArcadeWave.spawned;
    }
    const ShipRecord* ship = gPlayerState.playerShip;
    alive = ship && ship->flightMode != kFlightDying && ship->flightMode != kFlightArrested;
  });
  ASSERT_EQ(run.error, "");
  ASSERT_GT(arcadePasses, 0u) << "the arcade game never started";
  EXPECT_EQ(firstWaveShips, 2u) << "the first wave is two pirates";
  // Counted from 0: wave 1 is the second, announced with its number 2.
  EXPECT_EQ(highestWave, 1);
  EXPECT_TRUE(announcement.size() >= 2 && announcement.compare(announcement.size() - 2, 2, " 2") == 0) << announcement;
  EXPECT_GE(secondWavePasses, 100u) << "a while into the second wave";
  EXPECT_GE(secondWaveArrivals, 1u) << "its first pirate came in";
  // No game over: arcade flight up to the close, the pilot alive.
  EXPECT_EQ(lastArcadePass, lastPass);
  EXPECT_TRUE(alive);
}

std::string FlowName(const testing::TestParamInfo<std::string>& p) { return p.param; }

INSTANTIATE_TEST_SUITE_P(Recordings, FlowReach, testing::Values("custom_galaxy_game", "arcade_two_waves"), FlowName);

}  // namespace
