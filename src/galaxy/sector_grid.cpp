#include "galaxy/sector_grid.h"

#include <cmath>
#include <limits>

SectorRecord gSectors[kSectorCount];
int32_t gCurrentSectorX = -1, gCurrentSectorY = -1;

int32_t SectorDistance(const SectorRecord* grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!grid || !SectorInGrid(x1, y1) || !SectorInGrid(x2, y2)) return std::numeric_limits<int32_t>::max();
  const SectorRecord& a = grid[x1 + kSectorColumns * y1];
  const SectorRecord& b = grid[x2 + kSectorColumns * y2];
  const double dx = static_cast<double>(a.mapX) - static_cast<double>(b.mapX);
  const double dy = static_cast<double>(a.mapY) - static_cast<double>(b.mapY);
  const double d = std::trunc(std::sqrt(dx * dx + dy * dy) * 100.0);
  // Map points read from a file may be anything: a figure past i32 is simply out of reach.
  if (!(d < 2147483647.0)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(d);
}
