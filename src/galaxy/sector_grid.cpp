#include "galaxy/sector_grid.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/random.h"
#include "engine/settings.h"
#include "flight/ships/ship_record.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic_record.h"
#include "platform/clock.h"

SectorRecord gSectors[kSectorCount];
int32_t gCurrentSectorX = -1, gCurrentSectorY = -1;

void ClearSectorGrid() {
  std::memset(gSectors, 0, sizeof gSectors);
  gCurrentSectorX = gCurrentSectorY = -1;
}

SectorRecord* SectorAt(SectorRecord* grid, int32_t x, int32_t y) {
  return grid && SectorInGrid(x, y) ? &grid[SectorIndex(x, y)] : nullptr;
}

const SectorRecord* SectorAt(const SectorRecord* grid, int32_t x, int32_t y) {
  return grid && SectorInGrid(x, y) ? &grid[SectorIndex(x, y)] : nullptr;
}

namespace {

// The standard galaxy's seeds.
constexpr int32_t kFixedSeedIJ = 3003;
constexpr int32_t kFixedSeedKL = 35334;

uint32_t Square(uint32_t v) { return v * v; }

// RANMAR from the galaxy settings; false when the galaxy type names no source (RANMAR is then
// left as it stands).
bool SeedGridRanmar() {
  if (gPlayerState.gameMode == kGameModeStandard || gGalaxyType == 0) {
    SeedRanmar(kFixedSeedIJ, kFixedSeedKL);
    return true;
  }
  if (gGalaxyType == 1) {
    SystemTime t{};
    GetSeedTime(&t);
    const uint32_t sum = uint32_t{t.second} + t.minute + t.hour + t.day + t.month;
    SeedRanmar(static_cast<int32_t>(Square(sum) % 31329u), static_cast<int32_t>(Square(t.milliseconds) % 30082u));
    return true;
  }
  if (gGalaxyType == 2) {
    uint32_t ij = 0, kl = 0;
    for (const char* p = gGalaxySeedString; p < gGalaxySeedString + sizeof gGalaxySeedString && *p; ++p) {
      const int32_t c = static_cast<int8_t>(*p);
      const uint32_t cc = static_cast<uint32_t>(c * c);
      ij += cc * 4019u;
      kl += cc * 7717u;
    }
    SeedRanmar(static_cast<int32_t>(ij % 31329u), static_cast<int32_t>(kl % 30082u));
    return true;
  }
  return false;
}

// trunc(r x 100) of the next draw.
int32_t DrawPercent() { return static_cast<int32_t>(RanmarBelow(100)); }

// A jitter from a draw: r x span + base, taken in double so that it stays below base + span.
float Jitter(double span, double base) { return static_cast<float>(static_cast<double>(NextRanmar()) * span + base); }


}  // namespace

void GenerateSectorGrid(SectorRecord* grid) {
  if (!grid) return;
  int32_t asteroidPercent = 20, nebulaPercent = 20;
  if (gPlayerState.gameMode != kGameModeStandard) {
    asteroidPercent = gAsteroidProbability;
    nebulaPercent = gNebulaProbability;
  }
  SeedGridRanmar();
  for (int32_t y = 0; y < kSectorColumns; ++y) {
    for (int32_t x = 0; x < kSectorColumns; ++x) {
      SectorRecord& s = grid[SectorIndex(x, y)];
      const uint32_t a = RanmarBelow(65537);
      const uint32_t b = RanmarBelow(65537);
      s.seed = a * b;
      s.flags = 0;
      if (DrawPercent() < asteroidPercent) s.flags |= kSectorAsteroids;
      if (DrawPercent() < nebulaPercent) s.flags |= kSectorNebula;
      const int32_t p1 = DrawPercent();
      const int32_t p2 = DrawPercent();
      // One of the two always lies in an outer band of the cell, so that neighbouring points
      // are never crowded together in the middle.
      if (p1 >= 50) {
        s.jitterX = Jitter(0.25, p2 >= 50 ? 0.625 : 0.125);
        s.jitterY = Jitter(0.75, 0.125);
      } else {
        s.jitterX = Jitter(0.75, 0.125);
        s.jitterY = Jitter(0.25, p2 >= 50 ? 0.625 : 0.125);
      }
      s.mapX = (static_cast<float>(x) + s.jitterX) * 8.0f;
      s.mapY = (static_cast<float>(y) + s.jitterY) * 8.0f;
    }
  }
}

void RevealSectorsAround(SectorRecord* grid, int32_t x, int32_t y) {
  if (!grid || !SectorInGrid(x, y)) return;
  for (int32_t r = y - 1; r <= y + 1; ++r)
    for (int32_t c = x - 1; c <= x + 1; ++c)
      if ((x - c) * (x - c) + (y - r) * (y - r) < 2 && SectorInGrid(c, r)) grid[SectorIndex(c, r)].flags |= kSectorKnown;
  for (TrafficRecord& rec : gTraffic) {
    if (!IsStationRole(rec.kind) || rec.sectorX != x || rec.sectorY != y) continue;
    if (rec.reveal == 0) rec.reveal = -1;
  }
}

int32_t SectorDistance(const SectorRecord* grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!grid || !SectorInGrid(x1, y1) || !SectorInGrid(x2, y2)) return kSectorDistanceUnreachable;
  const SectorRecord& a = grid[SectorIndex(x1, y1)];
  const SectorRecord& b = grid[SectorIndex(x2, y2)];
  const double dx = static_cast<double>(a.mapX) - static_cast<double>(b.mapX);
  const double dy = static_cast<double>(a.mapY) - static_cast<double>(b.mapY);
  const double d = std::trunc(std::sqrt(dx * dx + dy * dy) * 100.0);
  // Points read from files are checked to lie on the map; this keeps the conversion defined
  // for a grid filled by any other means.
  if (!(d < static_cast<double>(kSectorDistanceUnreachable))) return kSectorDistanceUnreachable;
  return static_cast<int32_t>(d);
}

