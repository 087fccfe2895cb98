/*
 * Returns the player block and the galaxy's state to empty by calling each module's own clearing
 * function. ResetGame resets the flight first, while the player block and the galaxy it was using
 * are still in place.
 */
#include "galaxy/career_reset.h"

#include "flight/combat/game_over.h"
#include "flight/flight_reset.h"
#include "flight/ships/flight_globals.h"
#include "galaxy/career.h"
#include "galaxy/docking_service.h"
#include "galaxy/most_wanted.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "galaxy/station_economy.h"
#include "galaxy/station_stock.h"
#include "galaxy/traffic.h"

void ResetCareer() {
  ClearPlayerState(&gPlayerState);
  ClearGameOverTimer();
  ClearGameTick();
  ClearTraffic();
  ClearMostWantedList();
  ClearSectorGrid();
  ClearQuestStations();
  ClearPriceWalk();
  TakeArmourRepairPaid();   // a docking's bill is not told in the next career
}

void ResetGame() {
  ResetFlight();
  ResetCareer();
}
