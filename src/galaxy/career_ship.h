// The player's ship at the start of a career: made from the player's galaxy record and fitted
// out by character.
#pragma once

struct PlayerState;
struct ShipRecord;
struct TrafficRecord;

// The player's live ship from record 0, at the tail of gShipList: the captain becomes the
// pilot, the hull is emptied and given the core systems and the character's starting kit,
// sound channels and the star backdrop follow. Called by the launch after a new game.
void CreatePlayerShipForCareer(PlayerState* player, TrafficRecord* rec);

// The steps a career's and an arcade game's player ship share.
// A new ship at the tail of gShipList made from the record, the player's ship: its captain
// becomes the pilot (the game id's seed, no fine points), under the player's controls in flight,
// with the starting credits. Null when memory ran out.
ShipRecord* AppendPlayerShip(PlayerState* player, TrafficRecord* rec);
// Every stack taken off the ship unit by unit, its free cargo back to the bare hull's.
void StripShipOutfit(ShipRecord* ship);
// The star backdrop of flight; the cloud layers come with the sector.
void AddFlightBackdrop(PlayerState* player);
