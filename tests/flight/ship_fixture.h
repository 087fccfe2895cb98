// The catalogues over the English texts, the random tables, and every model slot marked
// loaded, so ships get sprites; every test begins and ends with the flight and the career reset.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/shots.h"
#include "galaxy/career_reset.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"
#include "support/random_tables.h"
#include "support/test_support.h"

class ShipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = std::string(KELDRAVIN_DATA_DIR) + "/Data/Text0.txt";
    static const std::string bytes = ReadHostFile(path);   // read once a process
    ASSERT_FALSE(bytes.empty()) << path;
    ASSERT_TRUE(LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    IndexNameLists();
    FirstBuiltRandomTables();
    ASSERT_TRUE(BuildItemTable());
    ASSERT_TRUE(BuildHullTable());
    ASSERT_TRUE(LinkItemTable());
    for (ModelRecord& m : gEngine.models) m.vertexCount = 4;
    gRandState = 12345;
    gGenState = 777;
    ResetGame();
  }
  void TearDown() override {
    ResetGame();
    ReleaseAllShots();
    FreeAllSprites();
    FreeHullDefs();
    FreeItemDefs();
    FreeTextBank(&gTextBank);
    std::memset(&gTextBank, 0, sizeof gTextBank);
    std::memset(gEngine.models, 0, sizeof gEngine.models);
  }

  // The first hull that traffic of the role flies (weight above 0), optionally with a hangar.
  static HullDef* HullForRole(uint32_t role, bool withHangar = false) {
    for (HullDef* h = gHullList; h; h = h->next)
      if (h->spawnWeight[role - 4] > 0 && (!withHangar || h->hangarCapacity > 0)) return h;
    // Every caller reads the hull at once: a catalogue without one is the fault to report.
    ADD_FAILURE() << "no hull of role " << role << (withHangar ? " with a hangar" : "");
    std::abort();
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

  static std::vector<ShipRecord*> Ships() {
    std::vector<ShipRecord*> v;
    for (ShipRecord* s = gShipList; s; s = s->next) v.push_back(s);
    return v;
  }
};
