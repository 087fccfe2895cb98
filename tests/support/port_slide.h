// The player's ship brought into a station of the flight's sector as a flight ends there: the
// station's first port given to it, and the ship put at that port under the autopilot's docking
// slide, so that the next update docks it. For the tests that dock the whole program.
#pragma once
#include "flight/combat/docking_ports.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_record.h"

// The first station of gShipList with a market: a trade station only, or one of any station role.
inline ShipRecord* FirstMarketStation(bool tradeStationOnly) {
  for (ShipRecord* s = gShipList; s; s = s->next) {
    if (!s->market) continue;
    if (tradeStationOnly ? s->role == kRoleTradeStation : s->role >= kRoleTradeStation && s->role <= kRolePirateBase)
      return s;
  }
  return nullptr;
}

// The station's first port given to the ship; a ship holding it gives it back.
inline bool TakeFirstPort(ShipRecord* ship, ShipRecord* station) {
  if (ShipRecord* holder = station->portOccupants[0]) ReleaseDockingPort(holder);
  return AssignDockingPort(ship, station);
}

// The ship at its port under the autopilot's docking slide.
inline void PutUnderDockingSlide(ShipRecord* ship, const ShipRecord* station) {
  ship->controller = kControllerAutopilot;
  ship->aiState = kAiDockIn;
  const float c = station->headingCos, s = station->headingSin;
  ship->body->x = station->body->x + ship->portX * c - ship->portY * s;
  ship->body->y = station->body->y + ship->portX * s + ship->portY * c;
}
