// A galaxy traffic record becomes a live ship when it enters the player's sector, and is written
// back when it leaves; asteroid records are filled from their hull.
#pragma once
#include <cstdint>

struct HullDef;
struct ShipRecord;
struct TrafficRecord;

// What a traffic record's contents kind says its ship carries.
enum TrafficContents : uint16_t {
  kContentsNothing = 0,
  kContentsGoods = 1,
  kContentsOre = 2,
  kContentsPassengers = 3,
  kContentsPrisoners = 4,
  kContentsTradeStation = 5,
  kContentsPoliceStation = 6,
  kContentsPirateBase = 7,
};

// 1 whenever a trade station, police station or police ship is in the sector: fines count.
extern uint16_t gPoliceArrived;
void ClearPoliceArrival();

// Fills a record already appended to gShipList (zeroed, with id, tag and self) as the live form
// of rec: callsign, outfit, crew, craft, contents, market, sound channels, sprites and place.
void InstantiateTrafficShip(ShipRecord* ship, TrafficRecord* rec);
// The same for an arcade wave ship: no prisoners, no contents, placed 10 units out.
void InstantiateArcadeShip(ShipRecord* ship, TrafficRecord* rec);
// Writes the ship into rec; unless docked is set or it is the player's ship, also takes the ship
// out of the sector and destroys it.
void StoreShipToTrafficRecord(ShipRecord* ship, TrafficRecord* rec, bool docked);
// Fills an asteroid or fragment record. With placeInSector the record is a fresh member of
// gShipList and gets sprites, spin, a place and a drift; without, it is a freshly allocated
// record this zeroes and identifies itself.
void InitShipFromHull(ShipRecord* ship, HullDef* hull, bool placeInSector);

// Units of commodities drawn on gGenState from the ship's contentsSeed, one at a time, until one
// does not fit; nothing without free space or without commodities.
void LoadRandomCommodities(ShipRecord* ship);
// Persons whose seeds are drawn on gGenState from the ship's contentsSeed, boarded as passengers
// (one in ten wanted) or as prisoners until every berth is taken.
void BoardRandomPeople(ShipRecord* ship, bool prisoners);

// Ends held thrust, the tractor beam and the forward and turret fire of a ship, with their
// sounds.
void StopShipActivity(ShipRecord* ship);
// Takes a ship out of the scene without freeing it: sprites faded out, activity stopped, the
// HUD told, police presence recounted, and every reference to it cleared.
void DetachShipFromSpace(ShipRecord* ship);
// The same without touching its sprites: activity stopped, the HUD told, police presence
// recounted, its port given back and every reference to it cleared (the player keeps it as the
// player's ship). For ships whose sprites leave the scene in a way of their own.
void ReleaseShipFromSpace(ShipRecord* ship);
