// The galaxy's 29 by 29 sectors: each with a seed, what it holds (asteroid field, nebula),
// whether the player knows it, and a jittered point on the galaxy map between which distances,
// and so hyperspace reach, are measured. Also the player's current sector.
#pragma once
#include <cstddef>
#include <cstdint>


constexpr int32_t kSectorColumns = 29;   // and as many rows
constexpr uint32_t kSectorCount = kSectorColumns * kSectorColumns;

enum SectorFlags : uint32_t {
  kSectorKnown = 1u << 0,
  kSectorAsteroids = 1u << 1,
  kSectorNebula = 1u << 2,
  // Bits 3..10: the hyper map's marks, rebuilt whenever the map opens.
  kSectorMapMarks = 0xFFu << 3,
};

struct SectorRecord {
  uint32_t flags;     // SectorFlags
  uint32_t seed;
  float jitterX, jitterY;   // the map point inside the cell, 0.125 up to 0.875
  float mapX, mapY;         // (column + jitterX) x 8, (row + jitterY) x 8
};

extern SectorRecord gSectors[kSectorCount];
// The player's sector; -1, -1 before the first sector of a game is entered.
extern int32_t gCurrentSectorX, gCurrentSectorY;
// Every cell zero bytes and no current sector.
void ClearSectorGrid();

// Whether (x, y) is a cell of the grid. Coordinates from anywhere outside the program's own
// arithmetic (files, records) are checked with it before they index anything.
inline bool SectorInGrid(int32_t x, int32_t y) { return x >= 0 && x < kSectorColumns && y >= 0 && y < kSectorColumns; }
// The cell's index, x + 29 y; only for coordinates inside the grid.
inline uint32_t SectorIndex(int32_t x, int32_t y) { return static_cast<uint32_t>(x + kSectorColumns * y); }
// The cell's record, or null for coordinates outside the grid.
SectorRecord* SectorAt(SectorRecord* grid, int32_t x, int32_t y);
const SectorRecord* SectorAt(const SectorRecord* grid, int32_t x, int32_t y);

// Seeds RANMAR by the game mode and the galaxy settings, then fills all 841 records from it,
// row by row.
void GenerateSectorGrid(SectorRecord* grid);
// Marks (x, y) and its orthogonal neighbours inside the grid known, and the hidden stations of
// (x, y) known (tracked ones keep their mark). Nothing for a cell outside the grid.
void RevealSectorsAround(SectorRecord* grid, int32_t x, int32_t y);
// trunc(100 x the distance between the two map points). A cell outside the grid is beyond any
// reach: kSectorDistanceUnreachable.
constexpr int32_t kSectorDistanceUnreachable = INT32_MAX;
int32_t SectorDistance(const SectorRecord* grid, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

