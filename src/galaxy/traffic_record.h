// The galaxy's traffic record: one of the 6000 stations and ships that live outside the player's
// sector, the table that holds them and its tick order. Kept apart from the traffic operations,
// the table with it, so that the ship code, which turns records into live ships and back, and
// the sector grid can read them without reaching the operations that call them.
#pragma once
#include <cstdint>

struct HullDef;

constexpr uint32_t kTrafficCount = 6000;

enum TrafficState : uint32_t {
  kTrafficEmpty = 0,      // never acts
  kTrafficLive = 1,       // its ship is live in the player's sector
  kTrafficDocked = 2,     // at a station of its sector
  kTrafficInSector = 3,   // looking for its goal
  kTrafficInTransit = 4,  // hops at its next tick
};

struct TrafficRecord {
  uint32_t state;          // TrafficState
  uint32_t kind;           // ShipRole 4..12; 0 in an empty record
  uint32_t group;          // 1 police, 2..13 pirate gangs, 14 on a group of its own
  int32_t sectorX, sectorY;   // 0..28; -1 in an empty record
  int32_t destX, destY;    // where a live ship was heading; -1 none
  int32_t reveal;          // 0 hidden, -1 known, -2 tracked
  uint32_t seed;           // identity: callsign, crew seeds (seed + 1 on), everything derived
  uint32_t contentsSeed;
  uint16_t contentsKind;   // TrafficContents
  uint16_t bounty;         // the pilot's fine points
  uint32_t hangarCount;
  uint32_t attack;         // damage of one hit off screen
  uint32_t strength;       // armour sum, the staying power off screen
  uint32_t jumpRange;      // hop reach in hundredths of a map unit; 0 cannot hop
  TrafficRecord* target;   // travelled to or hunted; null none
  HullDef* hull;           // null only in an empty record
};

extern TrafficRecord gTraffic[kTrafficCount];
// A permutation of 0..5999: the order in which records act.
extern uint32_t gTrafficOrder[kTrafficCount];
extern uint32_t gTrafficCursorIndex;       // position in gTrafficOrder
extern TrafficRecord* gTrafficCursor;      // the record at that position: the next to act
extern uint32_t gTrafficSeedCounter;       // the next record's seed; grows by 1111
extern uint32_t gNextGroupId;              // the next group of its own

// Start-up's seed counter: a product of four RANMAR draws. A new galaxy seeds it again
// (galaxy_generation.cpp).
void SeedTrafficSeeds();
// The seed counter as a new process has it, before start-up seeds it: 0.
void ClearTrafficSeeds();
// The seed of a record being made: the counter as it stands, then stepped by 1111.
uint32_t NextTrafficSeed();

// The record's index in gTraffic; -1 (all bits) for null or one outside the table.
uint32_t TrafficIndex(const TrafficRecord* rec);
