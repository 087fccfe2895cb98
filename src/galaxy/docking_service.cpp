#include "galaxy/docking_service.h"

#include "flight/ship_list.h"
#include "galaxy/missions.h"
#include "galaxy/player_state.h"
#include "galaxy/station_economy.h"

// Stand-in until the station's services themselves come: armour plates are patched up at a
// credit a point, and the player is shown the ship screens with fresh prices and offers.
void ServiceDockedShip(ShipRecord* ship) {
  if (!ship) return;
  ShipRecord* station = ship->owner;
  if (!ship->armourSlot) {
    for (uint32_t i = 0; i < 4; ++i) {
      const int32_t missing = ship->armourMax[i] - ship->armour[i];
      if (missing <= 0) continue;
      ship->armour[i] = ship->armourMax[i];
      ship->credits = ship->credits > missing ? ship->credits - missing : 0;
    }
  }
  if (ship != gPlayerState.playerShip) return;
  if (station && station->market) {
    if (station->role == kRolePoliceStation) {
      ClearMissionOffers(station->market);
      GeneratePoliceStationMissions(station);
    }
    PriceMarketGoods(station->market);
  }
  RequestShipScreens(ship, station);
}
