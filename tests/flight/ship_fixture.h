// The world of TestWorld with every model slot marked loaded, so ships get sprites; every test
// begins and ends with the flight and the career reset.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogues/hull_defs.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/sprite_lists.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/shots.h"
#include "galaxy/career_reset.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"
#include "support/test_world.h"

class ShipTest : public TestWorld {
 protected:
  void SetUp() override {
    TestWorld::SetUp();
    if (HasFatalFailure()) return;
    MarkEveryModelLoaded();
  }

  static TrafficRecord Record(uint32_t role, uint32_t seed, HullDef* hull, uint16_t contents = 0) {
    TrafficRecord r{};
    r.state = kTrafficInSector;
    r.kind = role;
    r.group = role == 7 ? 1 : 100 + seed % 50;
    r.sectorX = 3;
    r.sectorY = 4;
    r.destX = r.destY = -1;
    r.seed = seed;
    r.contentsSeed = seed * 31 + 7;
    r.contentsKind = contents;
    r.hull = hull;
    return r;
  }
};
