// The world of TestWorld with no model slot loaded (every hull's body one stand-in that counts
// as loaded), and a way to make bare ships of a chosen hull, for the tests of what ships carry.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/model_files.h"
#include "engine/random.h"
#include "flight/ships/ship_list.h"
#include "galaxy/player_state.h"
#include "support/test_world.h"

class FlightFixture : public TestWorld {
 protected:
  ModelRecord model{};
  void SetUp() override {
    TestWorld::SetUp();
    if (HasFatalFailure()) return;
    GiveEveryHullTheBody(&model);
    gGenState = 678;
  }

  // A bare ship of the hull at the tail of gShipList: empty hold, every berth free, no radar.
  static ShipRecord* MakeShip(HullDef* hull) {
    ShipRecord* ship = AppendNewShip();
    ship->hull = hull;
    ship->freeCargo = hull->size - hull->hullTonnage;
    ship->freeBerths = hull->berths;
    ship->scanRangeSq = 36.0f;
    return ship;
  }
  // A big hull with room for everything: turret mounts, launchers, crew posts and berths.
  static HullDef* RoomyHull(uint32_t turrets = 3) {
    return FindHull([turrets](const HullDef* h) {
      return h->turretCount == turrets && h->launcherCount >= 2 && h->size - h->hullTonnage >= 60 && h->berths >= 4;
    });
  }
};
