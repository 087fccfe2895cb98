// The most-wanted list: the fifteen traffic records with the highest bounties, kept in order as
// bounties change. Empty slots hold the sentinel record, never null.
#pragma once
#include <cstdint>

#include "galaxy/traffic_record.h"


constexpr uint32_t kMostWantedCount = 15;

extern TrafficRecord* gMostWanted[kMostWantedCount];   // highest bounty first
extern TrafficRecord gWantedSentinel;   // all zero, never written: bounty 0 sorts below all

// Every slot empty (the sentinel, all zero).
void ClearMostWantedList();
// Re-files the record by its current bounty: out of the list when listed, then in before the
// first lower bounty; a record without bounty stays out. Call it whenever a record's bounty may
// have changed or the record was made anew. When a listed record falls to the end of the list or
// leaves it, the place it left goes to the highest bounty of gTraffic that was kept off.
void UpdateMostWantedList(TrafficRecord* rec);

