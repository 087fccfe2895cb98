// Live ships: every ship, station, pod, flare and asteroid of the current sector, in the list
// gShipList.
#pragma once
#include <cstdint>

struct ShipRecord {
  uint32_t id;    // never 0: 0 reads as "no ship"
  uint32_t tag;
  ShipRecord* next;
};

extern ShipRecord* gShipList;
extern uint32_t gNextShipId;
extern uint32_t gNextShipTag;
extern uint32_t gDockRequested;

// Frees every live ship with everything it owns.
void DeleteAllShips();
// A fresh ship id: gNextShipId stepped, never 0.
uint32_t TakeNextShipId();
