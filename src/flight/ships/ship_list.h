// Live ships: every ship, station, pod, flare and asteroid of the current sector, in the list
// gShipList, with carried craft in hangar lists and ships for sale in station markets. Also the
// ship's saved image (1548 bytes), the one sweep that clears every reference to a ship and the
// teardown that frees a ship with everything it owns. The records are in
// flight/ships/ship_record.h; the modules the teardown calls into (crew, stacks, sounds,
// missions, markets, the player block) include that, not this.
#pragma once
#include <cstddef>
#include <cstdint>

#include "flight/ships/ship_record.h"

extern ShipRecord* gShipList;
extern uint32_t gNextShipId;
extern uint32_t gNextShipTag;
// The dock request: non-zero (setters store -1, see RequestShipScreens) opens the ship screens
// at the end of the flight update.
extern uint32_t gShipScreenRequest;

// Asks for the ship screens after this update (gShipScreenRequest) showing the ship, docked at the
// station or in space; the screens hear of it through gFlightHooks.showShipOnScreens.
void RequestShipScreens(ShipRecord* shown, ShipRecord* station);

// A zeroed record with a fresh id, tag and self, not linked anywhere; null when memory ran out.
// Every creator of a ship record (the list, hangars, markets, pods) takes its record here.
ShipRecord* NewShipRecord();
// A new record (as NewShipRecord) linked at the tail of gShipList; null when memory ran out.
ShipRecord* AppendNewShip();
// Unlinks a member of gShipList, clears every reference to it and to what it carries (see
// ClearShipReferences), and frees it with everything it owns. Its sprites are the caller's
// (see DetachShipFromSpace). A record not in the list is left alone.
void DestroyShip(ShipRecord* ship);
// Frees every live ship with everything it owns, last first; shots and the player block forget
// them (PlayerState.playerShip becomes null). The ships' sprites are the caller's.
void DeleteAllShips();
// Every live ship gone (DeleteAllShips) and no dock request pending.
void ClearShipList();
// The four armour pools from the hull: max = base x share / 100, current = max.
void ResetShipDamagePools(ShipRecord* ship);
// Frees a record that is already unlinked from every list, with its hangar craft, missions,
// stacks, crew, channels and market. Nothing else is touched.
void FreeShipRecord(ShipRecord* ship);
// Frees every list of the market and the market itself, ships for sale included.
void FreeStationMarket(StationMarket* market);
// Clears every reference to the ship held anywhere in the sector: other ships' targets (kept
// compact, turrets dealt out again), turret targets, ports, owners, shots' firer and target,
// PlayerState.playerShip, the same inside every hangar list and market, and whatever the
// screens forget (gFlightHooks.forgetShip). Used before a ship is freed or written back.
void ClearShipReferences(const ShipRecord* ship);
// Moves a member of gShipList to the tail of the station's hangar list, its next null; false,
// with nothing moved, for a record that is not in gShipList (it may belong to another list).
bool MoveShipToHangar(ShipRecord* ship, ShipRecord* station);
// Removes the target from the list, later entries moving up; true when it was there.
bool RemoveShipTarget(ShipRecord* ship, const ShipRecord* target);
// Deals the turret targets out again from the target list: turret k takes target k mod n.
void AssignTurretTargets(ShipRecord* ship);
// Start-up's numbering: the first ship id a product of four RANMAR draws (drawn again while it
// is 0, which reads as "no ship"), the first tag 1.
void SeedShipIds();
// The id and tag counters as a new process has them, before start-up seeds them: both 1.
void ClearShipIds();
// A fresh ship id: gNextShipId stepped, never 0.
uint32_t TakeNextShipId();
// Walk helpers (null-safe): the length of a list linked through next, the position of a ship in
// it (-1 when absent).
uint32_t CountShips(const ShipRecord* head);
int32_t ShipOrdinal(const ShipRecord* head, const ShipRecord* ship);
// The number a saved game stores for no place in a list.
constexpr uint32_t kNoOrdinal = 0xFFFFFFFFu;

