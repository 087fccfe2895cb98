// The set-up shared by the tests that draw a flight scene on the real device: the renderer, the
// models, the texts and the catalogues, the scene camera and the hand clock; a hull for a
// traffic role; and the galaxy of a scene, its records and the player's ship entering it.
#pragma once
#include <cstdint>
#include <cstring>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/model_table.h"
#include "engine/text_bank.h"
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/most_wanted.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic.h"
#include "platform/clock.h"
#include "support/bring_up.h"
#include "support/real_device.h"

// The first hull whose spawn weight for the role is above 0, or null.
inline HullDef* HullForRole(uint32_t role) {
  for (HullDef* h = gHullList; h; h = h->next)
    if (h->spawnWeight[role - 4] > 0) return h;
  return nullptr;
}

// An 800 x 600 device (the suite's shared one) with everything a flight scene draws loaded;
// false when a step fails.
inline bool BringUpFlightSceneDevice() {
  if (!UseRealDevice(800, 600, DeviceModels::All) || !LoadTextBank()) return false;
  MeasureTextLines(&gTextBank, &gTahomaFont);
  FindCachedSectionLines();
  IndexNameLists();
  if (!(BuildItemTable() && BuildHullTable() && LinkItemTable())) return false;
  SetSceneCamera();
  SetHandClock(true, 0);
  return true;
}

// A galaxy with nothing in it: no traffic, sectors without flags, nobody wanted, and a player
// block cleared but for earnings of 1.
inline void ClearSceneGalaxy() {
  ClearTraffic();
  ClearSectorGrid();
  ClearMostWantedList();
  ClearPlayerState(&gPlayerState);
  gPlayerState.earnings = 1;
}

// Traffic record i in sector (x, y) with the first hull of its role: record 0 is the player's
// (live), the others wait in the sector; the police fly in group 1. The record, its hull null
// when no hull takes the role.
inline TrafficRecord& PlaceSceneRecord(uint32_t i, uint32_t role, int32_t x, int32_t y, uint32_t seed,
                                       uint32_t contentsSeed) {
  TrafficRecord& r = gTraffic[i];
  r.state = i == 0 ? kTrafficLive : kTrafficInSector;
  r.kind = role;
  r.group = role == kRolePolice ? 1 : 20 + i;
  r.sectorX = x;
  r.sectorY = y;
  r.destX = r.destY = -1;
  r.seed = seed;
  r.contentsSeed = contentsSeed;
  r.hull = HullForRole(role);
  return r;
}

// The player's trader from record 0, its sprites at the centre, entering sector (x, y): the
// sector's ships come in around it.
inline ShipRecord* EnterSceneSector(int32_t x, int32_t y) {
  ShipRecord* player = AppendNewShip();
  player->hull = gTraffic[0].hull;
  player->role = kRoleTrader;
  player->controller = kControllerPlayer;
  player->inputMode = kInputFlight;
  player->traffic = &gTraffic[0];
  CreateShipSprites(player, 0.0f, 0.0f, 0);
  gPlayerState.playerShip = player;
  EnterSector(x, y);
  return player;
}

// The first ship of the sector with the role, or null.
inline ShipRecord* FirstShipOfRole(uint32_t role) {
  for (ShipRecord* s = gShipList; s; s = s->next)
    if (s->role == role) return s;
  return nullptr;
}
