// A sector drawn by the flight frame on the real device from the player's ship: a station,
// ships and asteroids entered from their galaxy records, seen through the flight camera, and
// the frame read back shows each where the camera puts it.
#include "support/flight_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/frame.h"
#include "engine/game_globals.h"
#include "engine/model_table.h"
#include "engine/text_bank.h"
#include "flight/flight_frame.h"
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sprites.h"
#include "flight/ships/shots.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic.h"
#include "platform/clock.h"
#include "support/bring_up.h"
#include "support/test_support.h"

namespace {

TEST_F(RealDevice, ASectorDrawnFromThePlayersShip) {
  ScratchFolder scratch;
  LinkGameFolders(scratch.path(), {"Data", "Objects", "Textures", "Fonts"});
  ASSERT_TRUE(BringUpFlightSceneDevice());

  // The galaxy: a trade station, six ships and an asteroid field in sector (3, 4).
  ClearSceneGalaxy();
  gSectors[3 + 29 * 4].flags = kSectorAsteroids;
  gSectors[3 + 29 * 4].seed = 424242;
  const uint32_t roles[] = {kRoleTrader, kRoleTradeStation, kRolePolice, kRoleTrader, kRolePirate, kRoleMiner, kRoleTrader, kRoleBountyHunter};
  for (uint32_t i = 0; i < 8; ++i)
    ASSERT_NE(PlaceSceneRecord(i, roles[i], 3, 4, 1000 + 77 * i, 5 + i).hull, nullptr) << roles[i];
  // The player's ship from record 0.
  ShipRecord* player = EnterSceneSector(3, 4);

  // Next to the station, with a ship ahead on the right and an asteroid behind on the left.
  ShipRecord* station = FirstShipOfRole(kRoleTradeStation);
  ShipRecord* ship = FirstShipOfRole(kRolePolice);
  ShipRecord* rock = FirstShipOfRole(kRoleAsteroid);
  ASSERT_TRUE(station && ship && rock);
  const float px = station->body->x + 3.0f, py = station->body->y - 1.5f;
  SetShipPose(player, px, py, 0);
  SetShipPose(ship, px + 2.5f, py + 2.0f, 16384);
  SetShipPose(rock, px - 2.5f, py - 2.0f, 0);
  rock->body->spinX = rock->body->spinY = rock->body->spinZ = 0;

  // Where the flight camera puts a world point, in clip units.
  const float c = gCosTable[4096], s = gSinTable[4096];
  auto project = [&](const ShipRecord* o, float* sx, float* sy) {
    const float dx = o->body->x - px, dy = o->body->y - py;
    const float z = 10.0f + s * dy;
    *sx = 2.0f * dx / z;
    *sy = (8.0f / 3.0f) * c * dy / z;
  };
  auto frame = [](std::vector<uint8_t>* px2, uint32_t* w, uint32_t* h) {
    gLastFrameTick = ClockMs();   // a drawing pass, no update
    RunFlightFrame();
    return GfxReadBackBuffer(px2, w, h);
  };
  std::vector<uint8_t> with, without;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(frame(&with, &w, &h));
  EXPECT_TRUE(SaveScreenshot(with, w, h, std::string(KELDRAVIN_GAME_DIR) + "/../display-test/flight_scene.bmp"));
  // The same frame with the four objects far away: what they drew is the difference.
  const ShipRecord* shown[] = {player, station, ship, rock};
  float at[4][2];
  for (int i = 0; i < 4; ++i) project(shown[i], &at[i][0], &at[i][1]);
  // Without a player's ship the camera keeps the view it had.
  gPlayerState.playerShip = nullptr;
  for (const ShipRecord* o : shown) SetShipPose(const_cast<ShipRecord*>(o), o->body->x + 1000.0f, o->body->y, 0);
  ASSERT_TRUE(frame(&without, &w, &h));
  auto difference = [&](float cx, float cy, float half) {
    uint64_t sum = 0;
    const int x0 = static_cast<int>((cx - half + 1) * 0.5f * w), x1 = static_cast<int>((cx + half + 1) * 0.5f * w);
    const int y0 = static_cast<int>((1 - (cy + half)) * 0.5f * h), y1 = static_cast<int>((1 - (cy - half)) * 0.5f * h);
    for (int y = std::max(0, y0); y < std::min<int>(static_cast<int>(h), y1); ++y)
      for (int x = std::max(0, x0); x < std::min<int>(static_cast<int>(w), x1); ++x)
        for (int k = 0; k < 3; ++k) {
          const size_t i = (static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4 + static_cast<size_t>(k);
          sum += static_cast<uint64_t>(std::abs(int{with[i]} - int{without[i]}));
        }
    return sum;
  };
  const char* names[] = {"the player's ship", "the station", "the police ship", "the asteroid"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_GT(difference(at[i][0], at[i][1], 0.05f), 3000u) << names[i] << " not drawn at " << at[i][0] << ", " << at[i][1];
  }
  // Between the ship ahead and the station's far side nothing of theirs is drawn.
  EXPECT_LT(difference(-0.2f, 0.7f, 0.05f), 3000u);

  DeleteAllShips();
  ReleaseAllShots();
  ClearSpriteLists();
  FreeHullDefs();
  FreeItemDefs();
  FreeTextBank(&gTextBank);
  SetHandClock(false);
}

}  // namespace
