// The saved images of the sector grid: a 24-byte record (flags, seed, the two jitters, the map
// point) and the 841 of them in index order.
#pragma once
#include <cstddef>

#include "galaxy/sector_grid.h"

class ByteReader;
class ByteWriter;

constexpr size_t kSectorImageBytes = 24;
bool WriteSectorImage(ByteWriter& w, const SectorRecord& sector);
// False, and the record zeroed, when the image is short or does not describe a point of a
// cell (a jitter outside 0.125..0.875, a map point off the map or not a number).
bool ReadSectorImage(ByteReader& r, SectorRecord* sector);
// The grid is changed only when every record reads and each map point lies in its own cell, or
// when no cell is placed on the map (jitters and map points all 0): the grid of a game that
// never made one (arcade), its flags and seeds as play left them.
constexpr size_t kSectorGridImageBytes = kSectorImageBytes * kSectorCount;
bool WriteSectorGridImage(ByteWriter& w, const SectorRecord* grid);
bool ReadSectorGridImage(ByteReader& r, SectorRecord* grid);
