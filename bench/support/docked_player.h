// The player's ship docked at a stocked trade station with money and room, on the ship screens
// without a device: where the benchmarks of the docked services start from.
#pragma once

#include <cstdint>
#include <new>

#include "catalogues/hull_defs.h"
#include "engine/random.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_outfit.h"
#include "galaxy/player_state.h"
#include "galaxy/station_economy.h"
#include "galaxy/station_stock.h"
#include "screens/ui_systems.h"
#include "support/bench_world.h"
#include "support/headless_ship_screens.h"

// The station, stocked from its seeds, shown in gShipUi with the player; null when the world
// or its texts did not load.
inline ShipRecord* DockAtStockedTradeStation(int32_t credits, int32_t freeCargo) {
  if (!LoadBenchFlightWorld(false)) return nullptr;
  SetUpBenchShipScreens();
  ShipRecord* station = AppendNewShip();
  station->role = kRoleTradeStation;
  station->hull = FindHullById(1004);
  station->seed = 31337;
  station->contentsSeed = 4242;
  station->market = new (std::nothrow) StationMarket{};
  ShipRecord* player = AppendNewShip();
  player->hull = FindHullById(3047);
  player->seed = 4711;
  player->role = kRoleTrader;
  if (!station->hull || !station->market || !player->hull) return nullptr;
  OutfitShipForRole(player);
  player->freeCargo = freeCargo;
  player->credits = credits;
  gPlayerState.playerShip = player;
  gGenState = station->seed;
  ChooseStationEconomy(station->market);
  StockTradeStation(station);
  gShipUi.shownShip = player;
  gShipUi.dockedStation = station;
  return station;
}
