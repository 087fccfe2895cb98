// The English texts, the catalogues and the random tables as start-up leaves them, and a way to
// make bare ships of a chosen hull, for the tests of what ships carry.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/model_files.h"
#include "engine/random.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "flight/ships/ship_list.h"
#include "galaxy/career_reset.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "support/test_support.h"

class FlightFixture : public ::testing::Test {
 protected:
  ModelRecord model{};
  static void SetUpTestSuite() { BuildTrigAndRandomTables(); }
  void SetUp() override {
    static const std::string bytes = ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/Text0.txt");   // read once a process
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(BuildItemTable());
    ASSERT_TRUE(BuildHullTable());
    ASSERT_TRUE(LinkItemTable());
    IndexNameLists();
    // No models are loaded here: every hull's body takes one stand-in that counts as loaded.
    model.vertexCount = 1;
    for (HullDef* h = gHullList; h; h = h->next) h->bodyModel = &model;
    ResetGame();
    gRandState = 12345;
    gGenState = 678;
    gRandomAngleIndex = 0;
  }
  void TearDown() override {
    ResetGame();
    FreeAllSprites();
    FreeHullDefs();
    FreeItemDefs();
    FreeTextBank(&gTextBank);
    std::memset(&gTextBank, 0, sizeof gTextBank);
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
  static HullDef* FindHull(const std::function<bool(const HullDef*)>& wanted) {
    for (HullDef* h = gHullList; h; h = h->next)
      if (wanted(h)) return h;
    return nullptr;
  }
  static ItemDef* FindItem(const std::function<bool(const ItemDef*)>& wanted) {
    for (ItemDef* i = gItemList; i; i = i->next)
      if (wanted(i)) return i;
    return nullptr;
  }
  static ItemDef* ItemOfType(uint32_t type) {
    return FindItem([type](const ItemDef* i) { return i->type == type; });
  }
  // A big hull with room for everything: turret mounts, launchers, crew posts and berths.
  static HullDef* RoomyHull(uint32_t turrets = 3) {
    return FindHull([turrets](const HullDef* h) {
      return h->turretCount == turrets && h->launcherCount >= 2 && h->size - h->hullTonnage >= 60 && h->berths >= 4;
    });
  }
};
