// The galaxy's off-screen traffic: the 6000 stations and ships outside the player's sector act
// one at a time, two per flight update, in a fixed random order: they hop between sectors, dock,
// meet one another and are made anew when they lose. A record that hops into the player's sector
// becomes a live ship there.
#pragma once
#include <cstddef>
#include <cstdint>

#include "galaxy/most_wanted.h"
#include "galaxy/traffic_record.h"


extern uint32_t gCheatUsed[4];

// The table, its order and cursor and the group counter as before the first galaxy; the seed
// counter runs on for the whole run.
void ClearTraffic();
// The cheat flags live for the whole run, as the catalogue changes two of them make.
void ClearCheatFlags();

// (Re)creates rec as a fresh record of the kind (ShipRole 4..12) in a random sector other than
// the player's: seed, group, contents, bounty, hull, craft, jump range, attack and strength, in
// a fixed order of draws. Its target is kept. Without a hull of weight for the kind, or for a
// kind outside 4..12, the record is left empty (state 0, kind 0, sector -1, -1).
void GenerateTrafficRecord(TrafficRecord* rec, int32_t kind);
// Between these two calls the catalogues are taken to stand still: each kind's hull weights are
// summed once, and a record's bare-outfit measurement (jump range, attack, strength), which
// follows from its kind and hull alone, is made once per pair and reused. The draws and results
// are those of the records made one by one; galaxy generation makes thousands this way.
void BeginTrafficSizingBatch();
void EndTrafficSizingBatch();
// One tick: the record at gTrafficCursor acts, then the cursor moves to the next position of
// gTrafficOrder (from 5999 back to 0).
void UpdateTrafficRecord();

// Each sets rec's target to a random record of its sort in a sector other than rec's, or to
// null when there is none.
void PickTradeStationDestination(TrafficRecord* rec);
void PickPoliceStationDestination(TrafficRecord* rec);
void PickTradeOrPirateBaseDestination(TrafficRecord* rec);
// A record with a bounty that is not a station or police.
void PickWantedTargetDestination(TrafficRecord* rec);

// One hop of a record in transit (self is rec): to its target's sector when in reach, else the
// reachable sector nearest the point jumpRange out towards it; without a target to its
// destination when in reach, else to a random reachable sector. Nothing when none is in reach.
void AdvanceTrafficTravel(TrafficRecord* rec, TrafficRecord* self);
// Puts the record into sector (x, y); into the player's sector it arrives as a live ship.
void MoveTrafficToSector(TrafficRecord* rec, TrafficRecord* self, int32_t x, int32_t y);
// The off-screen fight of a against b, two records of one sector; each mode says what its side
// takes when it wins (0 nothing, 1 the loser's contents, 3 the loser's pilot).
void ResolveTrafficEncounter(TrafficRecord* a, uint32_t modeA, TrafficRecord* b, uint32_t modeB);
// Every record travelling to or hunting rec loses that target.
void ClearTrafficDestinationRefs(TrafficRecord* rec);
// The craft count a record of that seed and hull carries: one draw from a copy of the generator
// loaded with the seed, the same every time.
uint32_t TrafficHangarCount(uint32_t seed, const HullDef* hull);

