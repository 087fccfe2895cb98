// The world the unit tests of ships, flight, the galaxy and the screens start from: the English
// texts and the name lists found in them, the catalogues over the texts, the random tables as
// the first build of the process left them, the graveyard empty, and the flight and the career
// reset before and after every test; model stand-ins for the fixtures that want sprites, and the
// catalogue finders. Every global a test changes is put back here through its owner's clear or
// free, so the tests pass in any order.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/engine_record.h"
#include "engine/model_files.h"
#include "engine/random.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/shots.h"
#include "galaxy/career_reset.h"
#include "galaxy/graveyard.h"
#include "galaxy/person_names.h"
#include "support/random_tables.h"
#include "support/test_support.h"

class TestWorld : public ::testing::Test {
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
    ClearGraveyard();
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
    ClearTextBank(&gTextBank);
    FreeAllModels();
    ClearGraveyard();
  }

  // Every model slot counts as loaded without a file behind it, so every ship and effect gets
  // its sprites. The tear-down frees the slots again.
  static void MarkEveryModelLoaded() {
    for (ModelRecord& m : gEngine.models) m.vertexCount = 4;
  }
  // Every hull's body the one stand-in, which counts as loaded; no slot of the table is.
  static void GiveEveryHullTheBody(ModelRecord* standIn) {
    standIn->vertexCount = 1;
    for (HullDef* h = gHullList; h; h = h->next) h->bodyModel = standIn;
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
  // The commodity k places along the commodities' list.
  static ItemDef* Commodity(uint32_t k) {
    ItemDef* c = gFirstCommodity;
    while (c && k--) c = c->nextCommodity;
    return c;
  }
  // The first hull that traffic of the role flies (weight above 0), optionally with a hangar.
  static HullDef* HullForRole(uint32_t role, bool withHangar = false) {
    HullDef* found = FindHull(
        [&](const HullDef* h) { return h->spawnWeight[role - 4] > 0 && (!withHangar || h->hangarCapacity > 0); });
    if (found) return found;
    // Every caller reads the hull at once: a catalogue without one is the fault to report.
    ADD_FAILURE() << "no hull of role " << role << (withHangar ? " with a hangar" : "");
    std::abort();
  }
  // The ships of gShipList, head first.
  static std::vector<ShipRecord*> Ships() {
    std::vector<ShipRecord*> v;
    for (ShipRecord* s = gShipList; s; s = s->next) v.push_back(s);
    return v;
  }
};
