#include "flight/ship_list.h"

#include <cstdlib>

ShipRecord* gShipList;
uint32_t gNextShipId = 1;
uint32_t gNextShipTag = 1;
uint32_t gDockRequested;

void DeleteAllShips() {
  while (gShipList) {
    ShipRecord* next = gShipList->next;
    std::free(gShipList);
    gShipList = next;
  }
}

uint32_t TakeNextShipId() {
  uint32_t id = gNextShipId++;
  if (gNextShipId == 0) gNextShipId = 1;
  return id;
}
