// A generated galaxy flown for 10,000 world updates: the player's sector entered from it, the
// flight frame run on a stepping hand clock with the pilots, the galaxy traffic and everything
// else of the pass, the lists checked as it goes.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "engine/frame.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "flight/flight_frame.h"
#include "flight/hud/hud_services.h"
#include "flight/ship_fixture.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_list.h"
#include "galaxy/career.h"
#include "galaxy/career_ship.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/sector_grid.h"
#include "platform/clock.h"
#include "platform/graphics_device.h"
#include "platform/input_devices.h"
#include "platform/window.h"

namespace {

class FlightSoak : public ShipTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    PlatformInit(PlatformBackend::Null);
    GfxSetCallRecording(false);
    ResetHandInput();
    ASSERT_TRUE(CreateInputDevices());
    SetHandClock(true, 1000);
    const SystemTime t{2026, 12, 3, 16, 10, 0, 0, 0};
    SetHandSystemTime(&t);
    gMsPerFrame = 20;
    gGalaxyType = 0;
    gAsteroidProbability = gNebulaProbability = 20;
  }
  void TearDown() override {
    // The ships' sound channels go before the platform does.
    ResetGame();
    ReleaseAllShots();
    ReleaseInputDevices();
    SetHandSystemTime(nullptr);
    SetHandClock(false);
    GfxSetCallRecording(true);
    PlatformShutdown();
    ShipTest::TearDown();
  }

  // Every ship of the list once, each its own self, each with a galaxy record marked live.
  static void CheckShipList() {
    std::set<const ShipRecord*> seen;
    for (const ShipRecord* s = gShipList; s; s = s->next) {
      ASSERT_TRUE(seen.insert(s).second) << "a ship twice in the list";
      ASSERT_LT(seen.size(), 5000u);
      ASSERT_EQ(s->self, s);
      if (s->traffic) {
        ASSERT_EQ(s->traffic->state, kTrafficLive) << s->name;
      }
    }
  }
};

TEST_F(FlightSoak, AGeneratedGalaxyFliesTenThousandUpdates) {
  ClearPlayerState(&gPlayerState);
  gPlayerState.gameMode = 1;
  gPlayerState.gameId = 4321;
  GenerateGalaxy();
  CreatePlayerShipForCareer(&gPlayerState, &gTraffic[0]);
  ShipRecord* player = gPlayerState.playerShip;
  ASSERT_NE(player, nullptr);
  CreateHUD(&gPlayerState);
  EnterSector(player->sectorX, player->sectorY);
  EXPECT_EQ(gCurrentSectorX, player->sectorX);
  EXPECT_GT(CountShips(gShipList), 1u);
  CheckShipList();
  gSystemFrameFn = RunFlightFrame;
  gLastFrameTick = 0;
  gGameTick = 0;
  uint32_t now = 1000;
  for (uint32_t update = 0; update < 10000; ++update) {
    now += 20;
    SetHandClockMs(now);
    gSystemFrameFn();
    if (update % 500 == 0) CheckShipList();
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(gGameTick, 10000u);
  CheckShipList();
}

}  // namespace
