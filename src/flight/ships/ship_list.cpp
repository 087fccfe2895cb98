/*
 * Keeps the singly linked list of live ships, numbers new records and takes records apart again.
 * Ships point at each other through targets, ports and owners, so removal has a fixed order:
 * unlink the record, clear the references to it and to everything it carries while that tree can
 * still be walked, then free the tree. Deleting the whole list skips the sweep over ships and
 * clears just the pointers held outside it.
 */
#include "flight/ships/ship_list.h"

#include <cstdlib>

#include "catalogues/hull_defs.h"
#include "engine/random.h"
#include "flight/ships/crew.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_sounds.h"
#include "flight/ships/shots.h"
#include "galaxy/hyper_map.h"
#include "galaxy/missions.h"
#include "galaxy/player_state.h"
#include "galaxy/station_economy.h"

ShipRecord* gShipList;
uint32_t gNextShipId = 1;
uint32_t gNextShipTag = 1;
uint32_t gShipScreenRequest;

namespace {

// One ship's references to the one that goes: its targets (kept compact, the turrets dealt
// out again), turret targets, ports, owner.
void ForgetShip(ShipRecord* s, const ShipRecord* gone) {
  // Turrets are dealt out again only when the target was really in the list, so other ships'
  // turrets keep their present targets.
  if (RemoveShipTarget(s, gone) && s->hull && s->hull->turretCount > 0) AssignTurretTargets(s);
  for (ShipRecord*& t : s->turretTargets)
    if (t == gone) t = nullptr;
  for (ShipRecord*& p : s->portOccupants)
    if (p == gone) p = nullptr;
  if (s->portStation == gone) s->portStation = nullptr;
  if (s->owner == gone) s->owner = nullptr;
}

// Every record of the list, and of the hangar lists and markets hanging from it.
void ForgetShipIn(ShipRecord* list, const ShipRecord* gone) {
  for (ShipRecord* s = list; s; s = s->next) {
    ForgetShip(s, gone);
    if (s->hangar) ForgetShipIn(s->hangar, gone);
    if (s->market) ForgetShipIn(s->market->shipsForSale, gone);
  }
}

// The ship and every record it carries are about to go.
void ClearTreeReferences(const ShipRecord* ship) {
  // One full sweep for each record in the tree, so it must run before FreeShipRecord takes the
  // hangar and market lists apart.
  ClearShipReferences(ship);
  for (const ShipRecord* craft = ship->hangar; craft; craft = craft->next) ClearTreeReferences(craft);
  if (ship->market)
    for (const ShipRecord* sale = ship->market->shipsForSale; sale; sale = sale->next) ClearTreeReferences(sale);
}

// The list must not be empty, since the first step reads the head record; the callers test the
// head first.
ShipRecord* TakeLast(ShipRecord** head) {
  ShipRecord** link = head;
  while ((*link)->next) link = &(*link)->next;
  ShipRecord* last = *link;
  *link = nullptr;
  return last;
}

}  // namespace

void RequestShipScreens(ShipRecord* shown, ShipRecord* station) {
  gShipScreenRequest = 0xFFFFFFFFu;
  if (gFlightHooks.showShipOnScreens) gFlightHooks.showShipOnScreens(shown, station);
}

void ClearShipIds() { gNextShipId = gNextShipTag = 1; }

void SeedShipIds() {
  do {
    gNextShipId = RanmarProduct();
  } while (gNextShipId == 0);
  gNextShipTag = 1;
}

// With the counter at 0xFFFFFFFF that value is returned, the step wraps to 0, and the counter is
// set to 1 for the next call.
uint32_t TakeNextShipId() {
  uint32_t id = gNextShipId++;
  if (gNextShipId == 0) gNextShipId = 1;
  return id;
}

ShipRecord* NewShipRecord() {
  // Memory from calloc, so FreeShipRecord must give it back with free, not delete; a failed
  // allocation uses up no id or tag.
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
  ShipRecord** link = &gShipList;
  while (*link) link = &(*link)->next;
  *link = ship;
  return ship;
}

// The record itself moves, not a copy, so pointers to it elsewhere stay valid and are left as they
// are.
bool MoveShipToHangar(ShipRecord* ship, ShipRecord* station) {
  if (!ship || !station) return false;
  ShipRecord** link = &gShipList;
  while (*link && *link != ship) link = &(*link)->next;
  if (!*link) return false;
  *link = ship->next;
  ShipRecord** tail = &station->hangar;
  while (*tail) tail = &(*tail)->next;
  *tail = ship;
  ship->next = nullptr;
  return true;
}

void ClearShipReferences(const ShipRecord* ship) {
  if (!ship) return;
  ForgetShipIn(gShipList, ship);
  for (ShotRecord* shot = gShotList; shot; shot = shot->next) {
    if (shot->firer == ship) shot->firer = nullptr;
    if (shot->target == ship) shot->target = nullptr;
  }
  if (gPlayerState.playerShip == ship) gPlayerState.playerShip = nullptr;
  ForgetHyperMapShip(ship);
  if (gFlightHooks.forgetShip) gFlightHooks.forgetShip(ship);
}

// The caller must have cleared outside references first. Each craft is unlinked before it is
// freed, so the hangar head never points at freed memory.
void FreeShipRecord(ShipRecord* ship) {
  if (!ship) return;
  ReleaseShipSoundChannels(ship);
  // A craft goes with everything it owns, its own craft included.
  while (ship->hangar) FreeShipRecord(TakeLast(&ship->hangar));
  FreeMissionList(&ship->missions);
  ClearShipItems(ship);
  ClearShipCrew(ship);
  if (ship->market) {
    FreeStationMarket(ship->market);
    ship->market = nullptr;
  }
  std::free(ship);
}

void FreeStationMarket(StationMarket* market) {
  if (!market) return;
  while (market->shipsForSale) FreeShipRecord(TakeLast(&market->shipsForSale));
  ClearMissionOffers(market);
  ClearMarketGoods(market);
  ClearMarketCrew(market);
  delete market;
}

void DestroyShip(ShipRecord* ship) {
  if (!ship) return;
  ShipRecord** link = &gShipList;
  while (*link && *link != ship) link = &(*link)->next;
  if (!*link) return;   // not a member of the list: not this routine's to free
  *link = ship->next;
  ship->next = nullptr;
  ClearTreeReferences(ship);
  FreeShipRecord(ship);
}

void DeleteAllShips() {
  // Every ship goes, so only what lies outside the list can still point at one.
  for (ShotRecord* shot = gShotList; shot; shot = shot->next) shot->firer = shot->target = nullptr;
  gPlayerState.playerShip = nullptr;
  ForgetHyperMapShip(nullptr);
  if (gFlightHooks.forgetShip) gFlightHooks.forgetShip(nullptr);
  while (gShipList) FreeShipRecord(TakeLast(&gShipList));
}

void ClearShipList() {
  DeleteAllShips();
  gShipScreenRequest = 0;
}

// Integer division drops the fraction: base 255 with share 30 gives 7650 / 100 = 76. Without a
// hull all four pools become 0.
void ResetShipDamagePools(ShipRecord* ship) {
  if (!ship) return;
  for (int q = 0; q < 4; ++q) {
    // Taken wide so that no catalogue figure can overflow; the result is what 32 bits give.
    const int64_t pool = ship->hull ? int64_t{ship->hull->baseArmour} * ship->hull->armourShare[q] / 100 : 0;
    ship->armourMax[q] = static_cast<int32_t>(pool);
    ship->armour[q] = ship->armourMax[q];
  }
}

// Every occurrence goes and gaps close in place: A, B, A, C without A becomes B, C, then nulls.
// The write index never passes the read index, so no unread entry is overwritten.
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
    if (t) ship->targets[to++] = t;
  }
  for (; to < kShipTargetSlots; ++to) ship->targets[to] = nullptr;
  ship->targetsEnd = nullptr;
  return found;
}

// Relies on the target list having no gaps, because the first null restarts the deal: five turrets
// on targets A, B, C get A, B, C, A, B. With no targets each turret gets null.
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
