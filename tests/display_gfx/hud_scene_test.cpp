// Flight with the HUD up on the real device: the player's ship carries a generator, radar,
// hyperdrive and shield, is damaged at the front and on one side, runs a red alert and has just
// been told something; a ship near it is on the radar. Every HUD sprite the main list holds is
// looked for in the frame read back, at the place its record gives, against the same frame
// with the HUD taken down; then the key-help page over it.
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
#include "engine/sprite_animation.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/flight_frame.h"
#include "flight/hud/hud.h"
#include "flight/hud/message_line.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/item_stacks.h"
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

struct Frame {
  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
};

Frame Draw() {
  Frame f;
  gLastFrameTick = ClockMs();   // a drawing pass, no update
  RunFlightFrame();
  EXPECT_TRUE(GfxReadBackBuffer(&f.px, &f.w, &f.h));
  return f;
}

// Summed colour difference of two frames over a box of clip units round (cx, cy).
uint64_t Difference(const Frame& a, const Frame& b, float cx, float cy, float halfW, float halfH) {
  uint64_t sum = 0;
  const int w = static_cast<int>(a.w), h = static_cast<int>(a.h);
  const int x0 = static_cast<int>((cx - halfW + 1) * 0.5f * static_cast<float>(w));
  const int x1 = static_cast<int>((cx + halfW + 1) * 0.5f * static_cast<float>(w));
  const int y0 = static_cast<int>((1 - (cy + halfH)) * 0.5f * static_cast<float>(h));
  const int y1 = static_cast<int>((1 - (cy - halfH)) * 0.5f * static_cast<float>(h));
  for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(w, x1); ++x)
      for (int k = 0; k < 3; ++k) {
        const size_t i = (static_cast<size_t>(y) * a.w + static_cast<size_t>(x)) * 4 + static_cast<size_t>(k);
        sum += static_cast<uint64_t>(std::abs(int{a.px[i]} - int{b.px[i]}));
      }
  return sum;
}

TEST_F(RealDevice, FlightWithTheHudUp) {
  ScratchFolder scratch;
  LinkGameFolders(scratch.path(), {"Data", "Objects", "Textures", "Fonts"});
  ASSERT_TRUE(BringUpFlightSceneDevice());

  // Sector (3, 4): the player's trader and a pirate.
  ClearSceneGalaxy();
  const uint32_t roles[] = {kRoleTrader, kRolePirate};
  for (uint32_t i = 0; i < 2; ++i)
    ASSERT_NE(PlaceSceneRecord(i, roles[i], 3, 4, 1000 + 77 * i, 5 + i).hull, nullptr) << roles[i];
  ShipRecord* player = EnterSceneSector(3, 4);
  ShipRecord* pirate = nullptr;
  for (ShipRecord* s = gShipList; s; s = s->next)
    if (s->role == kRolePirate) pirate = s;
  ASSERT_NE(pirate, nullptr);
  SetShipPose(player, 0.0f, 0.0f, 0);
  SetShipPose(pirate, -2.0f, 3.0f, 16384);   // the sweep's first step passes over it

  player->freeCargo = 1000;
  for (uint32_t type : {kItemGenerator, kItemRadar, kItemHyperdrive, kItemShield})
    ASSERT_NE(AddItemUnit(player, FindFirstItemOfType(type)), nullptr) << type;
  ItemDef* radar = player->radarSlot->item;
  radar->radarRange = 8.0f;
  radar->radarRangeSq = 64.0f;
  player->energy = player->energyMax / 3;   // the gauge shows itself below full
  player->shieldMax = 100;
  player->shield = 60;
  player->hyperdriveCooldown = 200;
  for (int q = 0; q < 4; ++q) player->armour[q] = player->armourMax[q] = 80;
  player->armour[0] = 0;
  player->armour[1] = 40;
  player->steerSin = 0.0f;
  player->steerCos = 1.0f;

  CreateHUD(&gPlayerState);
  RaiseAlert(&gPlayerState, 1, 500);
  ResetScratch(&gTextBank);
  AppendString(&gTextBank, "Docking port granted.");
  ShowScratchMessage(&gPlayerState);
  // Six updates of the HUD and the sprites alone: the message has faded in, the blip is fresh.
  for (int i = 0; i < 6; ++i) {
    gGameTick = 8 * static_cast<uint32_t>(i);   // blink at full
    UpdateHUD(&gPlayerState);
    UpdateSpriteList();
  }
  SetShipPose(player, 0.0f, 0.0f, 0);
  SetShipPose(pirate, -2.0f, 3.0f, 16384);

  // What the data says is on screen: each HUD sprite with its model, place and alpha.
  struct Expect {
    std::string what;
    float x, y, halfW, halfH;
  };
  std::vector<Expect> expects;
  int blips = 0;
  for (SpriteNode* n = gEngine.mainSprites; n; n = n->next) {
    if (n->tag != kHudTag || n->alpha < 0.3f) continue;
    const int32_t slot = ModelSlotOf(n->model);
    std::string what = ModelSlotNames()[static_cast<size_t>(slot)].name;
    if (slot >= 281 && slot <= 284) ++blips;
    if (n->model->kind == 3) {   // screen space: drawn where the record says
      expects.push_back({what, n->x, n->y, 0.03f, 0.03f});
    } else {   // the steering marker in the world, one unit ahead of the ship, seen by the flight camera
      const float c = gCosTable[4096], s = gSinTable[4096];
      const float z = 10.0f + s * n->y;
      expects.push_back({what, 2.0f * n->x / z, (8.0f / 3.0f) * c * n->y / z, 0.02f, 0.02f});
    }
  }
  EXPECT_EQ(blips, 1) << "the pirate on the radar";
  EXPECT_EQ(gPlayerState.hudHyperdrive->alpha, 1.0f);
  EXPECT_NE(gPlayerState.hudGenerator->alpha, 0.0f);
  ASSERT_GE(expects.size(), 11u);

  const Frame with = Draw();
  EXPECT_TRUE(SaveScreenshot(with.px, with.w, with.h, std::string(KELDRAVIN_GAME_DIR) + "/../display-test/hud_scene.bmp"));

  // The key-help page over the same scene, for a look.
  ToggleKeyHelp(&gPlayerState);
  const Frame help = Draw();
  EXPECT_TRUE(SaveScreenshot(help.px, help.w, help.h, std::string(KELDRAVIN_GAME_DIR) + "/../display-test/key_help.bmp"));
  const uint32_t left = FindTextSection(&gTextBank, "[KEYHELP1]", 0);
  ASSERT_NE(left, 0u);
  ToggleKeyHelp(&gPlayerState);

  // The same scene with the HUD and the message gone.
  DestroyHUD(&gPlayerState);
  RemoveSpritesByTag(kHudTag);   // the blip
  RemoveSpritesByTag(kMessageLineTag);
  const Frame without = Draw();

  for (const Expect& e : expects)
    EXPECT_GT(Difference(with, without, e.x, e.y, e.halfW, e.halfH), 2000u)
        << e.what << " not drawn at " << e.x << ", " << e.y;
  EXPECT_GT(Difference(with, without, 0.0f, -0.5f, 0.15f, 0.03f), 4000u) << "the message line";
  // Above the radar and between the gauges nothing of the HUD is drawn.
  EXPECT_LT(Difference(with, without, 0.0f, -0.3f, 0.1f, 0.05f), 2000u);
  EXPECT_LT(Difference(with, without, 0.55f, -0.8f, 0.05f, 0.05f), 2000u);
  // The key help's columns: the first lines on the left at -0.8 and ending at 0.8 on the right.
  EXPECT_GT(Difference(help, without, -0.75f, 0.575f, 0.05f, 0.03f), 2000u) << "left column";
  EXPECT_GT(Difference(help, without, 0.75f, 0.575f, 0.05f, 0.03f), 2000u) << "right column";
  EXPECT_GT(Difference(help, without, 0.0f, 0.675f, 0.1f, 0.03f), 2000u) << "title line";

  DeleteAllShips();
  ReleaseAllShots();
  ClearSpriteLists();
  FreeHullDefs();
  FreeItemDefs();
  FreeTextBank(&gTextBank);
  SetHandClock(false);
}

}  // namespace
