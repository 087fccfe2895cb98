// The galaxy's off-screen traffic: the 6000 stations and ships outside the player's sector, and
// the most-wanted list of the highest bounties.
#pragma once
#include <cstdint>

struct HullDef;

constexpr uint32_t kTrafficCount = 6000;
constexpr uint32_t kMostWantedCount = 15;

enum TrafficState : uint32_t {
  kTrafficLive = 1,       // its ship is live in the player's sector
  kTrafficDocked = 2,
  kTrafficInSector = 3,
  kTrafficInTransit = 4,
};

struct TrafficRecord {
  uint32_t state;          // TrafficState
  uint32_t kind;           // ShipRole 4..12
  uint32_t group;
  int32_t sectorX, sectorY;
  int32_t destX, destY;
  uint32_t reserved;
  uint32_t seed;           // identity; one generator step of it seeds the pilot
  uint32_t contentsSeed;
  uint16_t contentsKind;   // what the ship carries, rebuilt when it goes live
  uint16_t bounty;         // the pilot's fine points
  uint32_t hangarCount;
  uint32_t reserved2[3];
  TrafficRecord* target;
  HullDef* hull;
};

extern TrafficRecord gTraffic[kTrafficCount];
extern TrafficRecord* gMostWanted[kMostWantedCount];
extern TrafficRecord gWantedSentinel;   // what empty most-wanted slots hold
extern uint32_t gTrafficSeedCounter;
extern uint32_t gCheatUsed[4];

// The record's index in gTraffic; -1 (all bits) for one outside the table.
uint32_t TrafficIndex(const TrafficRecord* rec);
// Every most-wanted slot empty.
void ClearMostWantedList();
// Re-files the record by its bounty: out of the list when listed, then in before the first lower
// bounty (a record without bounty stays out).
void UpdateMostWantedList(TrafficRecord* rec);
// Re-creates the record as a fresh one of that kind (ShipRole 4..12): new seed, no bounty, no
// contents. The target stays.
void GenerateTrafficRecord(TrafficRecord* rec, int32_t kind);
// Every record whose travel or wanted target is target forgets it.
void ClearTrafficDestinationRefs(TrafficRecord* target);
