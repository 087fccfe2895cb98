// The saved images of the traffic: a 68-byte record, the most-wanted list and the whole block of
// records, cursor, order and list. What is read is checked before anything takes it, since the
// tick indexes sectors and tables with these figures.
#include "galaxy/traffic_image.h"

#include <cstring>

#include "catalogues/hull_defs.h"
#include "flight/ships/ship_record.h"
#include "galaxy/sector_grid.h"
#include "platform/byte_image.h"

namespace {

constexpr uint32_t kMaxTrafficState = 4;
constexpr uint16_t kMaxContentsKind = 7;   // pirate-base stock
constexpr int32_t kLastSectorCoordinate = kSectorColumns - 1;

bool SectorCoordinateOk(int32_t c) { return c == -1 || (c >= 0 && c <= kLastSectorCoordinate); }

// Empty, or a station or ship of the galaxy: the pods, flares, rocks and craft never stand in it.
bool KindOk(uint32_t kind) { return kind == 0 || (kind >= kRoleTradeStation && kind <= kRoleBountyHunter); }

void EmptyRecord(TrafficRecord* rec) {
  std::memset(rec, 0, sizeof *rec);
  rec->sectorX = rec->sectorY = -1;
}

}  // namespace

uint32_t TrafficReferenceCode(const TrafficRecord* rec) {
  if (rec == &gWantedSentinel) return kTrafficSentinelCode;
  return TrafficIndex(rec);   // -1 for null and for anything outside the table
}

bool DecodeTrafficReference(uint32_t code, bool allowSentinel, TrafficRecord** out) {
  *out = nullptr;
  if (code == kTrafficNoneCode) return true;
  if (code == kTrafficSentinelCode && allowSentinel) {
    *out = &gWantedSentinel;
    return true;
  }
  if (code >= kTrafficCount) return false;
  *out = &gTraffic[code];
  return true;
}

namespace {

// The pointers of a record as the image holds them.
struct TrafficImageRefs {
  uint32_t target;   // a reference code
  uint32_t hull;     // the hull's id, 0 for none
};

template <class Io, class Rec, class Refs>
void TrafficFields(Io& io, Rec& rec, Refs& refs) {
  io(rec.state);
  io(rec.kind);
  io(rec.group);
  io(rec.sectorX);
  io(rec.sectorY);
  io(rec.destX);
  io(rec.destY);
  io(rec.reveal);
  io(rec.seed);
  io(rec.contentsSeed);
  io(rec.contentsKind);
  io(rec.bounty);
  io(rec.hangarCount);
  io(rec.attack);
  io(rec.strength);
  io(rec.jumpRange);
  io(refs.target);
  io(refs.hull);
  io.At(kTrafficImageBytes);
}

}  // namespace

bool WriteTrafficImage(ByteWriter& w, const TrafficRecord& rec) {
  const TrafficImageRefs refs{TrafficReferenceCode(rec.target), rec.hull ? rec.hull->id : 0};
  ImageOut io{w};
  TrafficFields(io, rec, refs);
  return io.Ok();
}

bool ReadTrafficImage(ByteReader& r, TrafficRecord* rec) {
  TrafficRecord t{};
  TrafficImageRefs refs{};
  ImageIn io{r};
  TrafficFields(io, t, refs);
  bool ok = io.Ok() && t.state <= kMaxTrafficState && KindOk(t.kind) && SectorCoordinateOk(t.sectorX) &&
            SectorCoordinateOk(t.sectorY) && SectorCoordinateOk(t.destX) && SectorCoordinateOk(t.destY) &&
            t.contentsKind <= kMaxContentsKind && DecodeTrafficReference(refs.target, false, &t.target);
  if (ok && refs.hull != 0) {
    t.hull = FindHullById(refs.hull);
    ok = t.hull != nullptr;
  }
  if (!ok) {
    EmptyRecord(rec);
    return false;
  }
  *rec = t;
  return true;
}

bool WriteMostWantedImage(ByteWriter& w, TrafficRecord* const (&list)[kMostWantedCount]) {
  // A slot never filled reads as empty, as the list itself treats it.
  for (const TrafficRecord* slot : list) w.U32(slot ? TrafficReferenceCode(slot) : kTrafficSentinelCode);
  return w.Ok();
}

bool ReadMostWantedImage(ByteReader& r, const TrafficRecord* records, TrafficRecord* (&out)[kMostWantedCount]) {
  uint32_t codes[kMostWantedCount];
  for (uint32_t& c : codes) c = r.U32();
  for (TrafficRecord*& slot : out) slot = &gWantedSentinel;
  if (!r.Ok() || !records) return false;
  // The bounties are not checked: a listed record's bounty can change (or fall to 0) without
  // the list being updated for it, and a save of any list the game keeps must load. What the
  // list's own updates never make, a record twice or a gap before a listed one, is refused.
  bool sawEmpty = false;
  for (uint32_t i = 0; i < kMostWantedCount; ++i) {
    if (codes[i] == kTrafficSentinelCode) {
      sawEmpty = true;
      continue;
    }
    bool twice = false;
    for (uint32_t j = 0; j < i; ++j) twice |= codes[j] == codes[i];
    if (codes[i] >= kTrafficCount || sawEmpty || twice) return false;
  }
  for (uint32_t i = 0; i < kMostWantedCount; ++i)
    if (codes[i] != kTrafficSentinelCode) out[i] = &gTraffic[codes[i]];
  return true;
}

bool WriteTrafficBlock(ByteWriter& w) {
  bool ok = true;
  for (const TrafficRecord& rec : gTraffic) ok &= WriteTrafficImage(w, rec);
  w.U32(TrafficReferenceCode(gTrafficCursor));
  w.U32(gTrafficCursorIndex);
  for (uint32_t index : gTrafficOrder) w.U32(index);
  return WriteMostWantedImage(w, gMostWanted) && ok;
}

bool ReadTrafficBlock(ByteReader& r, TrafficBlock* out) {
  bool ok = true;
  out->neverGenerated = false;
  for (TrafficRecord& rec : out->records) ok &= ReadTrafficImage(r, &rec);
  const uint32_t cursor = r.U32();
  out->cursorIndex = r.U32();
  for (uint32_t& index : out->order) index = r.U32();
  ok &= ReadMostWantedImage(r, out->records, out->mostWanted);
  if (!ok || !r.Ok()) return false;
  // A table never generated (an arcade game's) keeps the cleared order: all zero, no cursor.
  bool cleared = cursor == kTrafficNoneCode && out->cursorIndex == 0;
  for (uint32_t i = 0; cleared && i < kTrafficCount; ++i) cleared = out->order[i] == 0;
  out->neverGenerated = cleared;
  if (cleared) return true;
  // The order must name every record exactly once, or some would never act and others twice.
  bool seen[kTrafficCount] = {};
  for (uint32_t index : out->order) {
    if (index >= kTrafficCount || seen[index]) return false;
    seen[index] = true;
  }
  return out->cursorIndex < kTrafficCount && cursor == out->order[out->cursorIndex];
}

void ApplyTrafficBlock(const TrafficBlock& block) {
  std::memcpy(gTraffic, block.records, sizeof gTraffic);
  std::memcpy(gTrafficOrder, block.order, sizeof gTrafficOrder);
  gTrafficCursorIndex = block.cursorIndex < kTrafficCount ? block.cursorIndex : 0;
  const uint32_t index = gTrafficOrder[gTrafficCursorIndex];
  gTrafficCursor = index < kTrafficCount && !block.neverGenerated ? &gTraffic[index] : nullptr;
  for (uint32_t i = 0; i < kMostWantedCount; ++i)
    gMostWanted[i] = block.mostWanted[i] ? block.mostWanted[i] : &gWantedSentinel;
  // The group counter is not in the block: a record made later must not join a group the table
  // already holds, so the counter goes past the highest group of its own (14 on).
  constexpr uint32_t kFirstOwnGroup = 14;
  uint32_t highest = 0;
  for (const TrafficRecord& rec : gTraffic) highest = rec.group > highest ? rec.group : highest;
  if (highest >= kFirstOwnGroup && highest != UINT32_MAX && gNextGroupId <= highest) gNextGroupId = highest + 1;
}
