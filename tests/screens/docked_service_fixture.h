// The player's ship, its pilot posted, docked at a trade station with an empty market and shown
// on the headless ship screens: where the tests of the docked services start.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "catalogues/hull_defs.h"
#include "engine/ui/ui_list_sources.h"
#include "flight/ship_fixture.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_record.h"
#include "galaxy/player_state.h"
#include "screens/ui_systems.h"
#include "support/headless_ship_screens.h"

class DockedServiceTest : public ShipTest {
 protected:
  // The player's ship of that hull, with that many berths free before the pilot takes one.
  void DockPlayer(HullDef* hull, int32_t freeBerths) {
    SetUpHeadlessShipScreens();
    ui = &gShipUi;
    player = AppendNewShip();
    player->hull = hull;
    player->freeBerths = freeBerths;
    pilot = AddCrewMember(player, 11, kCrewOnDuty);
    AssignCrewToPost(player, pilot);
    gPlayerState.playerShip = player;
    station = AppendNewShip();
    station->role = kRoleTradeStation;
    station->hull = FindHullById(1004);
    station->market = new StationMarket{};
    ui->shownShip = player;
    ui->dockedStation = station;
  }
  void TearDown() override {
    for (uint32_t k = 1; k < kUiListKindCount; ++k)
      if (k != kUiListControls) gUiListSources[k] = {};
    ShipTest::TearDown();
  }

  UiSystem* ui = nullptr;
  ShipRecord* player = nullptr;
  ShipRecord* station = nullptr;
  CrewMember* pilot = nullptr;
};
