// The saved images of the traffic: a 68-byte record, the most-wanted list and the whole block of
// records, cursor, order and list. What is read is checked before anything takes it, since the
// tick indexes sectors and tables with these figures.
#include <cstring>

#include "catalogues/hull_defs.h"
#include "galaxy/most_wanted.h"
#include "galaxy/traffic.h"
#include "platform/byte_image.h"

namespace {

constexpr uint32_t kMaxTrafficState = 4;
constexpr uint16_t kMaxContentsKind = 7;   // pirate-base stock
constexpr int32_t kLastSectorCoordinate = 28;

bool SectorCoordinateOk(int32_t c) { return c == -1 || (c >= 0 && c <= kLastSectorCoordinate); }

bool KindOk(uint32_t kind) { return kind == 0 || (kind >= 4 && kind <= 12); }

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

void WriteTrafficImage(ByteWriter& w, const TrafficRecord& rec) {
  w.U32(rec.state);
  w.U32(rec.kind);
  w.U32(rec.group);
  w.I32(rec.sectorX);
  w.I32(rec.sectorY);
  w.I32(rec.destX);
  w.I32(rec.destY);
  w.I32(rec.reveal);
  w.U32(rec.seed);
  w.U32(rec.contentsSeed);
  w.U16(rec.contentsKind);
  w.U16(rec.bounty);
  w.U32(rec.hangarCount);
  w.U32(rec.attack);
  w.U32(rec.strength);
  w.U32(rec.jumpRange);
  w.U32(TrafficReferenceCode(rec.target));
  w.U32(rec.hull ? rec.hull->id : 0);
}

bool ReadTrafficImage(ByteReader& r, TrafficRecord* rec) {
  TrafficRecord t{};
  t.state = r.U32();
  t.kind = r.U32();
  t.group = r.U32();
  t.sectorX = r.I32();
  t.sectorY = r.I32();
  t.destX = r.I32();
  t.destY = r.I32();
  t.reveal = r.I32();
  t.seed = r.U32();
  t.contentsSeed = r.U32();
  t.contentsKind = r.U16();
  t.bounty = r.U16();
  t.hangarCount = r.U32();
  t.attack = r.U32();
  t.strength = r.U32();
  t.jumpRange = r.U32();
  const uint32_t target = r.U32();
  const uint32_t hullId = r.U32();
  bool ok = r.Ok() && t.state <= kMaxTrafficState && KindOk(t.kind) && SectorCoordinateOk(t.sectorX) &&
            SectorCoordinateOk(t.sectorY) && SectorCoordinateOk(t.destX) && SectorCoordinateOk(t.destY) &&
            t.contentsKind <= kMaxContentsKind && DecodeTrafficReference(target, false, &t.target);
  if (ok && hullId != 0) {
    t.hull = FindHullById(hullId);
    ok = t.hull != nullptr;
  }
  if (!ok) {
    EmptyRecord(rec);
    return false;
  }
  *rec = t;
  return true;
}

void WriteMostWantedImage(ByteWriter& w, TrafficRecord* const (&list)[kMostWantedCount]) {
  // A slot never filled reads as empty, as the list itself treats it.
  for (const TrafficRecord* slot : list) w.U32(slot ? TrafficReferenceCode(slot) : kTrafficSentinelCode);
}

bool ReadMostWantedImage(ByteReader& r, const TrafficRecord* records, TrafficRecord* (&out)[kMostWantedCount]) {
  uint32_t codes[kMostWantedCount];
  for (uint32_t& c : codes) c = r.U32();
  for (TrafficRecord*& slot : out) slot = &gWantedSentinel;
  if (!r.Ok() || !records) return false;
  bool sawEmpty = false;
  uint32_t lastBounty = UINT32_MAX;
  for (uint32_t i = 0; i < kMostWantedCount; ++i) {
    if (codes[i] == kTrafficSentinelCode) {
      sawEmpty = true;
      continue;
    }
    bool twice = false;
    for (uint32_t j = 0; j < i; ++j) twice |= codes[j] == codes[i];
    if (codes[i] >= kTrafficCount || sawEmpty || twice) return false;
    const uint32_t bounty = records[codes[i]].bounty;
    if (bounty == 0 || bounty > lastBounty) return false;
    lastBounty = bounty;
  }
  for (uint32_t i = 0; i < kMostWantedCount; ++i)
    if (codes[i] != kTrafficSentinelCode) out[i] = &gTraffic[codes[i]];
  return true;
}

void WriteTrafficBlock(ByteWriter& w) {
  for (const TrafficRecord& rec : gTraffic) WriteTrafficImage(w, rec);
  w.U32(TrafficReferenceCode(gTrafficCursor));
  w.U32(gTrafficCursorIndex);
  for (uint32_t index : gTrafficOrder) w.U32(index);
  WriteMostWantedImage(w, gMostWanted);
}

bool ReadTrafficBlock(ByteReader& r, TrafficBlock* out) {
  bool ok = true;
  for (TrafficRecord& rec : out->records) ok &= ReadTrafficImage(r, &rec);
  const uint32_t cursor = r.U32();
  out->cursorIndex = r.U32();
  for (uint32_t& index : out->order) index = r.U32();
  ok &= ReadMostWantedImage(r, out->records, out->mostWanted);
  if (!ok || !r.Ok()) return false;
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
  gTrafficCursor = index < kTrafficCount ? &gTraffic[index] : nullptr;
  for (uint32_t i = 0; i < kMostWantedCount; ++i)
    gMostWanted[i] = block.mostWanted[i] ? block.mostWanted[i] : &gWantedSentinel;
}
