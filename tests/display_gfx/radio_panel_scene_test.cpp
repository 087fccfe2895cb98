// The radio panel open over flight on the real device: the player's ship beside a station it
// has targeted, the HUD up, the page of calls to the station drawn over the scene; the frame
// read back shows each of the page's lines where the panel puts it, and nothing of it elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/frame.h"
#include "engine/game_globals.h"
#include "engine/model_table.h"
#include "engine/text_bank.h"
#include "flight/flight_frame.h"
#include "flight/hud/hud_services.h"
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
#include "support/flight_scene.h"
#include "support/test_support.h"

namespace {

TEST_F(RealDevice, TheRadioPanelOpenOverFlight) {
  ScratchFolder scratch;
  LinkGameFolders(scratch.path(), {"Data", "Objects", "Textures", "Fonts"});
  ASSERT_TRUE(BringUpFlightSceneDevice());

  // A trade station and two ships in sector (3, 4); the player's ship from record 0.
  ClearSceneGalaxy();
  const uint32_t roles[] = {kRoleTrader, kRoleTradeStation, kRoleTrader, kRolePolice};
  for (uint32_t i = 0; i < 4; ++i)
    ASSERT_NE(PlaceSceneRecord(i, roles[i], 3, 4, 2000 + 91 * i, 9 + i).hull, nullptr) << roles[i];
  ShipRecord* player = EnterSceneSector(3, 4);
  ShipRecord* station = FirstShipOfRole(kRoleTradeStation);
  ASSERT_NE(station, nullptr);
  SetShipPose(player, station->body->x + 3.0f, station->body->y - 1.5f, 0);
  player->targets[0] = station;
  // The HUD up as in flight, naming the target: the panel is drawn over it.
  CreateHUD(&gPlayerState);
  ShowTargetInfo(&gPlayerState);

  auto frame = [](std::vector<uint8_t>* px, uint32_t* w, uint32_t* h) {
    gLastFrameTick = ClockMs();   // a drawing pass, no update
    RunFlightFrame();
    return GfxReadBackBuffer(px, w, h);
  };
  std::vector<uint8_t> without, with;
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(frame(&without, &w, &h));
  // The radio key's step: the page of calls to the target.
  player->inputMode = kInputRadio;
  DrawRadioPanel(&gPlayerState, 3);
  ASSERT_EQ(gPlayerState.radioMode, 3u);
  ASSERT_TRUE(frame(&with, &w, &h));
  EXPECT_TRUE(SaveScreenshot(with, w, h, std::string(KELDRAVIN_GAME_DIR) + "/../display-test/radio_panel.bmp"));

  // What the data says the page holds: the heading centred, the calls from x = -0.5 down.
  struct Line {
    uint32_t n;
    float y;
    bool centred;
  };
  const Line page[] = {{1, 0.5f, true},     {2, 0.4f, true},     {7, 0.3f, false},   {9, 0.225f, false},
                       {10, 0.15f, false},  {11, 0.075f, false}, {12, 0.0f, false},  {13, -0.075f, false}};
  // The panel's sprites are the glyphs of those lines and nothing more.
  size_t glyphs = 0;
  for (const Line& l : page)
    for (const char* c = TextLine(&gTextBank, gRadioTextLine + l.n); *c; ++c) glyphs += *c != ' ';
  size_t sprites = 0;
  for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next) sprites += n->tag == 3;
  EXPECT_EQ(sprites, glyphs);

  auto difference = [&](float cx0, float cx1, float cy0, float cy1) {
    uint64_t sum = 0;
    const int x0 = static_cast<int>((cx0 + 1) * 0.5f * w), x1 = static_cast<int>((cx1 + 1) * 0.5f * w);
    const int y0 = static_cast<int>((1 - cy1) * 0.5f * h), y1 = static_cast<int>((1 - cy0) * 0.5f * h);
    for (int y = std::max(0, y0); y < std::min<int>(static_cast<int>(h), y1); ++y)
      for (int x = std::max(0, x0); x < std::min<int>(static_cast<int>(w), x1); ++x)
        for (int k = 0; k < 3; ++k) {
          const size_t i = (static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4 + static_cast<size_t>(k);
          sum += static_cast<uint64_t>(std::abs(int{with[i]} - int{without[i]}));
        }
    return sum;
  };
  float rightmost = -1.0f;
  for (const Line& l : page) {
    const uint32_t line = gRadioTextLine + l.n;
    const float width = gTextBank.lineWidths[line];
    const float left = l.centred ? -width * 0.5f : -0.5f;
    rightmost = std::max(rightmost, left + width);
    SCOPED_TRACE(TextLine(&gTextBank, line));
    // Each line lights its own strip, and the first and the last of its glyphs are there.
    EXPECT_GT(difference(left, left + width, l.y - 0.03f, l.y + 0.03f), 20000u * static_cast<uint64_t>(width * 10));
    EXPECT_GT(difference(left, left + 0.03f, l.y - 0.03f, l.y + 0.03f), 1000u);
    EXPECT_GT(difference(left + width - 0.03f, left + width, l.y - 0.03f, l.y + 0.03f), 1000u);
  }
  // Nothing of the panel above its title, below its last line, or right of its longest line.
  EXPECT_LT(difference(-1.0f, 1.0f, 0.56f, 1.0f), 500u);
  EXPECT_LT(difference(-1.0f, 1.0f, -1.0f, -0.14f), 500u);
  EXPECT_LT(difference(rightmost + 0.03f, 1.0f, -1.0f, 1.0f), 500u);

  DeleteAllShips();
  ReleaseAllShots();
  ClearSpriteLists();
  FreeHullDefs();
  FreeItemDefs();
  FreeTextBank(&gTextBank);
  SetHandClock(false);
}

}  // namespace
