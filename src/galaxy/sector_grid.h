// The galaxy's grid of 29 by 29 sectors: what each holds, whether the player knows it, and its
// point on the galaxy map, between which distances are measured.
#pragma once
#include <cstdint>

constexpr int32_t kSectorColumns = 29;   // and as many rows
constexpr uint32_t kSectorCount = 841;

enum SectorFlags : uint32_t {
  kSectorKnown = 1u << 0,
  kSectorAsteroids = 1u << 1,
  kSectorNebula = 1u << 2,
};

struct SectorRecord {
  uint32_t flags;          // SectorFlags
  uint32_t seed;
  float jitterX, jitterY;  // the map point inside the cell
  float mapX, mapY;        // (column + jitter) x 8, (row + jitter) x 8
};

extern SectorRecord gSectors[kSectorCount];   // cell (x, y) at x + 29 y
extern int32_t gCurrentSectorX, gCurrentSectorY;   // the player's sector; -1 before the first

inline bool SectorInGrid(int32_t x, int32_t y) {
  return x >= 0 && x < kSectorColumns && y >= 0 && y < kSectorColumns;
}
// trunc(100 x the distance between the two cells' map points); a large figure when either cell
// lies outside the grid, so nothing off the grid is ever in reach.
int32_t SectorDistance(const SectorRecord* grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
