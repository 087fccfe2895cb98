// The hyper map opened over flight on the real device: a sector with a station and ships under
// it, the 7 by 7 cells around the player's sector with what the galaxy records say the player
// knows, the captions and the legend. The frame read back shows each symbol the map list holds
// where the map's projection puts it, and nothing on a known empty cell but the backdrop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/frame.h"
#include "engine/game_globals.h"
#include "engine/model_slots.h"
#include "engine/model_table.h"
#include "engine/text_bank.h"
#include "flight/flight_frame.h"
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sprites.h"
#include "flight/ships/shots.h"
#include "galaxy/hyper_map.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic.h"
#include "platform/clock.h"
#include "support/bring_up.h"
#include "support/flight_scene.h"
#include "support/test_support.h"

namespace {

TEST_F(RealDevice, TheHyperMapOverFlight) {
  ScratchFolder scratch;
  LinkGameFolders(scratch.path(), {"Data", "Objects", "Textures", "Fonts"});
  ASSERT_TRUE(BringUpFlightSceneDevice());

  // The galaxy: the player in (14, 14) beside a trade station; around it known sectors with
  // stations, ships, an asteroid field and a nebula, the rest unexplored.
  ClearSceneGalaxy();
  GenerateSectorGrid(gSectors);
  for (SectorRecord& s : gSectors) s.flags &= ~uint32_t{kSectorKnown | kSectorAsteroids | kSectorNebula};
  for (int32_t r = 12; r <= 16; ++r)
    for (int32_t c = 12; c <= 16; ++c)
      if ((c + r) % 3 != 0 || (c == 14 && r == 14)) gSectors[SectorIndex(c, r)].flags |= kSectorKnown;
  gSectors[SectorIndex(13, 12)].flags |= kSectorAsteroids;
  gSectors[SectorIndex(16, 13)].flags |= kSectorNebula;
  struct Rec {
    uint32_t kind;
    int32_t x, y, reveal;
  };
  const Rec recs[] = {{kRoleTrader, 14, 14, -1},        {kRoleTradeStation, 14, 14, -1}, {kRolePoliceStation, 15, 13, -1},
                      {kRolePirateBase, 12, 16, -2},    {kRoleTrader, 16, 15, -1},       {kRolePirate, 13, 13, -1},
                      {kRoleTradeStation, 16, 16, 0}};
  for (uint32_t i = 0; i < std::size(recs); ++i) {
    TrafficRecord& r = PlaceSceneRecord(i, recs[i].kind, recs[i].x, recs[i].y, 1000 + 77 * i, 5 + i);
    r.reveal = recs[i].reveal;
    ASSERT_NE(r.hull, nullptr);
  }
  ShipRecord* player = EnterSceneSector(14, 14);
  player->sectorX = player->sectorY = 14;
  player->jumpSectorX = 15;
  player->jumpSectorY = 13;

  ToggleHyperMap(player, gSectors);
  ASSERT_NE(gHyperMap.open, 0u);
  gHyperMap.legendShown = 1;
  DrawHyperMapLegend(&gHyperMap);

  auto frame = [](std::vector<uint8_t>* px, uint32_t* w, uint32_t* h) {
    gLastFrameTick = ClockMs();   // a drawing pass, no update
    RunFlightFrame();
    return GfxReadBackBuffer(px, w, h);
  };
  std::vector<uint8_t> shown;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(frame(&shown, &w, &h));
  EXPECT_TRUE(SaveScreenshot(shown, w, h, std::string(KELDRAVIN_GAME_DIR) + "/../display-test/hyper_map.bmp"));

  auto difference = [&](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, float cx, float cy, float half) {
    uint64_t sum = 0;
    const int x0 = static_cast<int>((cx - half + 1) * 0.5f * static_cast<float>(w));
    const int x1 = static_cast<int>((cx + half + 1) * 0.5f * static_cast<float>(w));
    const int y0 = static_cast<int>((1 - (cy + half)) * 0.5f * static_cast<float>(h));
    const int y1 = static_cast<int>((1 - (cy - half)) * 0.5f * static_cast<float>(h));
    for (int y = std::max(0, y0); y < std::min<int>(static_cast<int>(h), y1); ++y)
      for (int x = std::max(0, x0); x < std::min<int>(static_cast<int>(w), x1); ++x)
        for (int k = 0; k < 3; ++k) {
          const size_t i = (static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4 + static_cast<size_t>(k);
          sum += static_cast<uint64_t>(std::abs(int{a[i]} - int{b[i]}));
        }
    return sum;
  };

  // Each kind of symbol in turn taken off the map: the frame changes at each of its places.
  std::map<int32_t, std::vector<SpriteNode*>> byModel;
  for (SpriteNode* n = gEngine.mapSprites; n; n = n->next)
    if (n->tag == kMapSymbolTag && n->model >= &gEngine.models[kGalaxyUnexploredSlot] &&
        n->model <= &gEngine.models[kGalaxyNebulaSlot])
      byModel[static_cast<int32_t>(n->model - gEngine.models)].push_back(n);
  const int32_t everyKind[] = {kGalaxyUnexploredSlot, kGalaxySectorSlot, kGalaxyPlayerSlot,     kGalaxyTargetSlot,
                               kGalaxyAsteroidsSlot,  kGalaxyShipSlot,   kGalaxyBaseSlot,       kGalaxyPoliceBaseSlot,
                               kGalaxyPirateBaseSlot, kGalaxyNebulaSlot};
  for (int32_t slot : everyKind) {
    const std::string name = ModelSlotNames()[static_cast<size_t>(slot)].name;
    ASSERT_FALSE(byModel[slot].empty()) << name << " is not on the map";
    std::vector<float> xs;
    for (SpriteNode* n : byModel[slot]) {
      xs.push_back(n->x);
      n->x = 1000.0f;
    }
    std::vector<uint8_t> without;
    ASSERT_TRUE(frame(&without, &w, &h));
    for (size_t i = 0; i < byModel[slot].size(); ++i) {
      SpriteNode* n = byModel[slot][i];
      n->x = xs[i];
      float sx, sy;
      ProjectMapPoint(n->x, n->y, &sx, &sy);
      EXPECT_GT(difference(shown, without, sx, sy, 0.04f), 3000u) << name << " not drawn at " << sx << ", " << sy;
    }
  }
  // The pointer rests on the target's cell.
  {
    ASSERT_NE(gHyperMap.cursor, nullptr);
    SpriteNode* pointer = gHyperMap.cursor;
    const float x = pointer->x;
    pointer->x = 1000.0f;
    std::vector<uint8_t> without;
    ASSERT_TRUE(frame(&without, &w, &h));
    pointer->x = x;
    float sx, sy;
    ProjectMapPoint(1.0f, 1.0f, &sx, &sy);
    EXPECT_FLOAT_EQ(pointer->x, sx);
    EXPECT_GT(difference(shown, without, sx, sy, 0.04f), 3000u) << "no pointer at " << sx << ", " << sy;
  }
  // One unexplored cover for each cell of the map the player has not seen.
  size_t unseen = 0;
  for (int32_t r = 11; r <= 17; ++r)
    for (int32_t c = 11; c <= 17; ++c) unseen += (gSectors[SectorIndex(c, r)].flags & kSectorKnown) == 0;
  EXPECT_EQ(byModel[kGalaxyUnexploredSlot].size(), unseen);

  // A known sector without marks shows no symbol: (12, 13) holds nothing. Without the texts
  // the top right corner is bare.
  {
    ASSERT_NE(gSectors[SectorIndex(12, 13)].flags & kSectorKnown, 0u);
    float sx, sy;
    ProjectMapPoint(-2.0f, 1.0f, &sx, &sy);
    std::vector<uint8_t> bare;
    for (auto& [slot, nodes] : byModel)
      for (SpriteNode* n : nodes) n->x += 1000.0f;
    RemoveSpritesByTag(kMapTextTag);
    ASSERT_TRUE(frame(&bare, &w, &h));
    EXPECT_LT(difference(shown, bare, sx, sy, 0.02f), 3000u) << "something drawn on an empty known sector";
    EXPECT_GT(difference(shown, bare, 0.75f, 0.83f, 0.1f), 3000u) << "no captions";
  }

  // Closed, the map leaves the flight scene as it was before.
  ToggleHyperMap(player, gSectors);
  std::vector<uint8_t> closed;
  ASSERT_TRUE(frame(&closed, &w, &h));
  EXPECT_GT(difference(shown, closed, 0.0f, 0.0f, 0.9f), 100000u);
  EXPECT_EQ(gEngine.mapSprites, nullptr);

  DeleteAllShips();
  ReleaseAllShots();
  ClearSpriteLists();
  FreeHullDefs();
  FreeItemDefs();
  FreeTextBank(&gTextBank);
  SetHandClock(false);
}

}  // namespace
