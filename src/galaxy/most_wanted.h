// The most-wanted list: the fifteen traffic records with the highest bounties, kept in order as
// bounties change. Empty slots hold the sentinel record, never null.
#pragma once
#include <cstdint>

#include "galaxy/traffic_record.h"

class ByteReader;
class ByteWriter;

constexpr uint32_t kMostWantedCount = 15;

extern TrafficRecord* gMostWanted[kMostWantedCount];   // highest bounty first
extern TrafficRecord gWantedSentinel;   // all zero, never written: bounty 0 sorts below all

// Every slot empty.
void ClearMostWantedList();
// Re-files the record by its current bounty: out of the list when listed, then in before the
// first lower bounty; a record without bounty stays out. Call it whenever a record's bounty may
// have changed or the record was made anew. When a listed record falls to the end of the list or
// leaves it, the place it left goes to the highest bounty of gTraffic that was kept off.
void UpdateMostWantedList(TrafficRecord* rec);

// The 60-byte saved image: 15 traffic indexes, the sentinel code for an empty slot.
constexpr uint32_t kMostWantedImageBytes = kMostWantedCount * 4;
void WriteMostWantedImage(ByteWriter& w, TrafficRecord* const (&list)[kMostWantedCount]);
// Decodes 15 slots into out, the records taken from gTraffic. `records` is the table whose
// bounties the list must agree with (gTraffic itself, or a table still being read in its
// place). False, with every slot of out empty, when the image is short or is no list the game
// keeps: a code outside the table, a record twice, a record without bounty, bounties rising, or
// an empty slot before a listed one.
bool ReadMostWantedImage(ByteReader& r, const TrafficRecord* records, TrafficRecord* (&out)[kMostWantedCount]);
