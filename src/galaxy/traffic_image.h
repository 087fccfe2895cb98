// The saved images of the traffic: how a saved game names a record, the 68-byte record, the
// most-wanted list and the whole block of records, cursor, order and list.
#pragma once
#include <cstddef>
#include <cstdint>

#include "galaxy/most_wanted.h"
#include "galaxy/traffic.h"

class ByteReader;
class ByteWriter;

// How a saved game refers to a traffic record: its index, or one of these codes.
constexpr uint32_t kTrafficNoneCode = 0xFFFFFFFFu;       // null
constexpr uint32_t kTrafficSentinelCode = 0xFFFFFFFEu;   // gWantedSentinel
// The index of a record of gTraffic, kTrafficSentinelCode for the sentinel, else (null or any
// other record) kTrafficNoneCode.
uint32_t TrafficReferenceCode(const TrafficRecord* rec);
// The record a code names: null, a record of gTraffic, or (where allowed) the sentinel. False
// for any other code.
bool DecodeTrafficReference(uint32_t code, bool allowSentinel, TrafficRecord** out);

// The 68-byte image of a record: every field in record order, the target as a reference code
// and the hull as its id.
constexpr size_t kTrafficImageBytes = 68;
bool WriteTrafficImage(ByteWriter& w, const TrafficRecord& rec);
// Reads one image. False when it is short or is no record the game makes: a state above 4, a
// kind other than 0 or 4..12, a sector or destination coordinate other than -1 or 0..28, a
// contents kind above 7, a target code naming no record of the table, or a hull id of no hull.
// rec is left empty (state 0, sector -1) then.
bool ReadTrafficImage(ByteReader& r, TrafficRecord* rec);

// The 60-byte saved image: 15 traffic indexes, the sentinel code for an empty slot.
constexpr uint32_t kMostWantedImageBytes = kMostWantedCount * 4;
bool WriteMostWantedImage(ByteWriter& w, TrafficRecord* const (&list)[kMostWantedCount]);
// Decodes 15 slots into out, the records taken from gTraffic. `records` is the table the list
// is read with (gTraffic itself, or a table still being read in its place). False, with every
// slot of out empty, when the image is short or is no list the game keeps: a code outside the
// table, a record twice, or an empty slot before a listed one. Bounties are not compared: a
// listed record's bounty may have changed since the list was last updated.
bool ReadMostWantedImage(ByteReader& r, const TrafficRecord* records, TrafficRecord* (&out)[kMostWantedCount]);

// The traffic block of a saved game: the 6000 records, the cursor as a reference code, the
// cursor index, the tick order and the most-wanted list.
constexpr size_t kTrafficBlockBytes = kTrafficCount * kTrafficImageBytes + 4 + 4 + kTrafficCount * 4 +
                                      kMostWantedImageBytes;
struct TrafficBlock {
  TrafficRecord records[kTrafficCount];   // pointers already into gTraffic, where they will lie
  uint32_t cursorIndex;
  uint32_t order[kTrafficCount];
  TrafficRecord* mostWanted[kMostWantedCount];
  bool neverGenerated;   // the cleared order and no cursor, as an arcade game keeps them
};
bool WriteTrafficBlock(ByteWriter& w);
// Reads a whole block into out without touching the game's tables. False when it is short, a
// record or the most-wanted list is refused, the order is not a permutation of 0..5999, or the
// cursor is not the record at the cursor index.
bool ReadTrafficBlock(ByteReader& r, TrafficBlock* out);
// Makes a block read whole the game's traffic: table, order, cursor and most-wanted list; the
// group counter moves past every group of its own that the table holds.
void ApplyTrafficBlock(const TrafficBlock& block);
