/*
 * Keeps the sector's live ships in one singly linked list and hands out their ids and tags. New
 * records join at the tail, so the ordinals of earlier ships hold. The target functions rely on a
 * list without gaps, its first null being its end, and turret targets are dealt from it.
 */
#include "flight/ship_list.h"

#include <cstdlib>

#include "catalogues/hull_defs.h"

ShipRecord* gShipList;
uint32_t gNextShipId = 1;
uint32_t gNextShipTag = 1;
uint32_t gDockRequested;

uint32_t TakeNextShipId() {
  uint32_t id = gNextShipId++;
  // After 0xFFFFFFFF the counter wraps to 0 and is moved on to 1, so 0 is never handed out.
  if (gNextShipId == 0) gNextShipId = 1;
  return id;
}

ShipRecord* NewShipRecord() {
  // Memory from calloc has to go back through free, not delete.
  auto* ship = static_cast<ShipRecord*>(std::calloc(1, sizeof(ShipRecord)));
  if (!ship) return nullptr;
  ship->id = TakeNextShipId();
  ship->tag = gNextShipTag++;
  ship->self = ship;
  return ship;
}

ShipRecord* AppendNewShip() {
  ShipRecord* ship = NewShipRecord();
  if (!ship) return nullptr;
  // Walking the links rather than the ships lets an empty list need no case of its own.
  ShipRecord** link = &gShipList;
  while (*link) link = &(*link)->next;
  *link = ship;
  return ship;
}

void DeleteAllShips() {
  while (gShipList) {
    ShipRecord* next = gShipList->next;
    std::free(gShipList);
    gShipList = next;
  }
}

void ResetShipDamagePools(ShipRecord* ship) {
  if (!ship) return;
  for (int q = 0; q < 4; ++q) {
    // Taken wide so that no catalogue figure can overflow; the result is what 32 bits give.
    const int64_t pool = ship->hull ? int64_t{ship->hull->baseArmour} * ship->hull->armourShare[q] / 100 : 0;
    // The division drops the fraction: base 99 with share 25 gives 24.
    ship->armourMax[q] = static_cast<int32_t>(pool);
    ship->armour[q] = ship->armourMax[q];
  }
}

bool AddShipTarget(ShipRecord* ship, ShipRecord* target) {
  if (!ship || !target) return false;
  // A duplicate or a full list returns false and changes nothing.
  for (uint32_t k = 0; k < kShipTargetSlots; ++k) {
    if (ship->targets[k] == target) return false;
    if (!ship->targets[k]) {
      ship->targets[k] = target;
      return true;
    }
  }
  return false;
}

bool RemoveShipTarget(ShipRecord* ship, const ShipRecord* target) {
  if (!ship || !target) return false;
  bool found = false;
  uint32_t to = 0;
  for (uint32_t k = 0; k < kShipTargetSlots; ++k) {
    ShipRecord* t = ship->targets[k];
    if (t == target) {
      found = true;
      continue;
    }
    // Survivors move down in place; to never passes k, so no unread entry is overwritten.
    if (t) ship->targets[to++] = t;
  }
  for (; to < kShipTargetSlots; ++to) ship->targets[to] = nullptr;
  ship->targetsEnd = nullptr;
  return found;
}

void AssignTurretTargets(ShipRecord* ship) {
  if (!ship) return;
  const uint32_t turrets = ship->hull ? ship->hull->turretCount : 0;
  uint32_t j = 0;
  for (uint32_t k = 0; k < kShipTurretSlots; ++k) {
    if (k >= turrets) {
      ship->turretTargets[k] = nullptr;
      continue;
    }
    ship->turretTargets[k] = ship->targets[j];
    ++j;
    // Back to the first target at the end of the list: targets A and B give three turrets A, B, A.
    if (j >= kShipTargetSlots || !ship->targets[j]) j = 0;
  }
}

uint32_t CountShips(const ShipRecord* head) {
  uint32_t n = 0;
  for (; head; head = head->next) ++n;
  return n;
}

int32_t ShipOrdinal(const ShipRecord* head, const ShipRecord* ship) {
  if (!ship) return -1;
  int32_t i = 0;
  for (; head; head = head->next, ++i)
    if (head == ship) return i;
  return -1;
}
