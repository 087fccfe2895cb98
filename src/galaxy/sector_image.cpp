/*
 * Turns sector records into their saved bytes and back. One field list, SectorFields, runs over a
 * writer or a reader, so both directions keep the same order. Loading a grid first tries the
 * unplaced case on a copy of the reader, then falls back to checking record by record into a
 * temporary vector.
 */
#include "galaxy/sector_image.h"

#include <cstring>

#include <cmath>
#include <vector>

#include "platform/byte_image.h"

namespace {

bool Finite(float v) { return std::isfinite(v); }

bool JitterInCell(float j) { return Finite(j) && j >= 0.125f && j <= 0.875f; }

// The map point of the cell as generation places it, to within rounding.
bool MapPointInCell(const SectorRecord& s, int32_t x, int32_t y) {
  // The products must match generation's formula: column 3 with jitter 0.5 gives (3 + 0.5) x 8 =
  // 28.
  const float wantX = (static_cast<float>(x) + s.jitterX) * 8.0f;
  const float wantY = (static_cast<float>(y) + s.jitterY) * 8.0f;
  return std::fabs(s.mapX - wantX) <= 0.001f && std::fabs(s.mapY - wantY) <= 0.001f;
}

template <class Io, class Sector>
void SectorFields(Io& io, Sector& s) {
  io(s.flags);
  io(s.seed);
  io(s.jitterX);
  io(s.jitterY);
  io(s.mapX);
  io(s.mapY);
  io.At(kSectorImageBytes);
}

}  // namespace

bool WriteSectorImage(ByteWriter& w, const SectorRecord& s) {
  ImageOut io{w};
  SectorFields(io, s);
  return io.Ok();
}

bool ReadSectorImage(ByteReader& from, SectorRecord* out) {
  *out = SectorRecord{};
  ByteReader r = from.Sub(kSectorImageBytes);
  if (!r.Ok()) return false;
  SectorRecord s{};
  ImageIn io{r};
  SectorFields(io, s);
  const float mapEdge = static_cast<float>(kSectorColumns) * 8.0f;
  if (!io.Ok() || !JitterInCell(s.jitterX) || !JitterInCell(s.jitterY)) return false;
  // Finite comes first because a NaN fails every comparison and would slip past the four range
  // tests. The edge is 29 x 8 = 232.
  if (!Finite(s.mapX) || !Finite(s.mapY) || s.mapX < 0.0f || s.mapY < 0.0f || s.mapX > mapEdge || s.mapY > mapEdge)
    return false;
  *out = s;
  return true;
}

bool WriteSectorGridImage(ByteWriter& w, const SectorRecord* grid) {
  bool ok = true;
  // The &= keeps writing after a failed record, where && would stop calling.
  for (uint32_t i = 0; i < kSectorCount; ++i) ok &= WriteSectorImage(w, grid[i]);
  return ok;
}

bool ReadSectorGridImage(ByteReader& r, SectorRecord* grid) {
  // A grid never made (no cell placed on the map, as an arcade game keeps it) is the grid of
  // that game, whatever flags its sectors took in play.
  {
    ByteReader peek = r;
    std::vector<SectorRecord> raw(kSectorCount);
    bool unplaced = true;
    for (uint32_t i = 0; i < kSectorCount && unplaced; ++i) {
      ImageIn io{peek};
      SectorFields(io, raw[i]);
      // -0.0f compares equal to 0.0f, so the sign bits are tested too: only positive zeros count
      // as unplaced.
      unplaced = io.Ok() && raw[i].jitterX == 0.0f && raw[i].jitterY == 0.0f && raw[i].mapX == 0.0f &&
                 raw[i].mapY == 0.0f && !std::signbit(raw[i].jitterX) && !std::signbit(raw[i].jitterY) &&
                 !std::signbit(raw[i].mapX) && !std::signbit(raw[i].mapY);
    }
    if (unplaced) {
      r = peek;
      for (uint32_t i = 0; i < kSectorCount; ++i) grid[i] = raw[i];
      return true;
    }
  }
  std::vector<SectorRecord> read(kSectorCount);
  for (int32_t y = 0; y < kSectorColumns; ++y)
    for (int32_t x = 0; x < kSectorColumns; ++x) {
      // The image holds no coordinates; position alone gives them, so record 30 must lie in cell
      // (1, 1).
      SectorRecord& s = read[SectorIndex(x, y)];
      if (!ReadSectorImage(r, &s) || !MapPointInCell(s, x, y)) return false;
    }
  for (uint32_t i = 0; i < kSectorCount; ++i) grid[i] = read[i];
  return true;
}
