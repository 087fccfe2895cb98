// The sector grid: the standard galaxy's seeds, flags and map points, the settings that change
// them, reveal around a sector, distances, and the checks on a grid read from a file.
#include "galaxy/sector_grid.h"
#include "galaxy/sector_image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>
#include <vector>

#include "engine/random.h"
#include "engine/settings.h"
#include "galaxy/career_reset.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"
#include "platform/byte_image.h"
#include "platform/clock.h"

namespace {

std::vector<SectorRecord> Grid() { return std::vector<SectorRecord>(gSectors, gSectors + kSectorCount); }

bool SameRecords(const std::vector<SectorRecord>& a, const std::vector<SectorRecord>& b, bool withFlags) {
  for (uint32_t i = 0; i < kSectorCount; ++i) {
    if (a[i].seed != b[i].seed || a[i].jitterX != b[i].jitterX || a[i].jitterY != b[i].jitterY ||
        a[i].mapX != b[i].mapX || a[i].mapY != b[i].mapY)
      return false;
    if (withFlags && a[i].flags != b[i].flags) return false;
  }
  return true;
}

class SectorGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetCareer();
    gAsteroidProbability = 20;
    gNebulaProbability = 20;
    gGalaxyType = 0;
    std::strcpy(gGalaxySeedString, "TYPE-SEED-HERE");
  }
  void TearDown() override {
    SetHandSystemTime(nullptr);
    ResetCareer();
  }
  static std::vector<SectorRecord> Generate(uint32_t gameMode) {
    gPlayerState.gameMode = gameMode;
    GenerateSectorGrid(gSectors);
    return Grid();
  }
};

TEST_F(SectorGrid, StandardGalaxyIsFixedCellByCell) {
  gGalaxyType = 2;   // the standard galaxy heeds no setting
  gAsteroidProbability = 90;
  const std::vector<SectorRecord> grid = Generate(1);

  // Cell (0, 0) from the first eight draws of the fixed seeding; the grid takes eight per cell.
  SeedRanmar(3003, 35334);
  float r[8];
  for (float& v : r) v = NextRanmar();
  const uint32_t seed = static_cast<uint32_t>(r[0] * 65537.0) * static_cast<uint32_t>(r[1] * 65537.0);
  EXPECT_EQ(grid[0].seed, seed);
  EXPECT_EQ((grid[0].flags & kSectorAsteroids) != 0, static_cast<int>(r[2] * 100.0) < 20);
  EXPECT_EQ((grid[0].flags & kSectorNebula) != 0, static_cast<int>(r[3] * 100.0) < 20);
  const bool sideEdge = static_cast<int>(r[4] * 100.0) >= 50, farSide = static_cast<int>(r[5] * 100.0) >= 50;
  const float jx = sideEdge ? static_cast<float>(r[6] * 0.25 + (farSide ? 0.625 : 0.125)) : static_cast<float>(r[6] * 0.75 + 0.125);
  const float jy = sideEdge ? static_cast<float>(r[7] * 0.75 + 0.125) : static_cast<float>(r[7] * 0.25 + (farSide ? 0.625 : 0.125));
  EXPECT_EQ(grid[0].jitterX, jx);
  EXPECT_EQ(grid[0].jitterY, jy);
  for (uint32_t i = 8; i < 8 * kSectorCount; ++i) NextRanmar();
  const float next = NextRanmar();
  Generate(1);
  EXPECT_EQ(NextRanmar(), next);

  // What every standard galaxy holds, pinned: saved games and players' maps rely on it.
  uint32_t asteroids = 0, nebulae = 0;
  for (const SectorRecord& s : grid) {
    asteroids += (s.flags & kSectorAsteroids) != 0;
    nebulae += (s.flags & kSectorNebula) != 0;
  }
  EXPECT_EQ(grid[0].seed, 1321669420u);
  EXPECT_EQ(grid[SectorIndex(14, 14)].seed, 1274617449u);
  EXPECT_EQ(asteroids, 169u);
  EXPECT_EQ(nebulae, 154u);

  for (int32_t y = 0; y < kSectorColumns; ++y)
    for (int32_t x = 0; x < kSectorColumns; ++x) {
      const SectorRecord& s = grid[SectorIndex(x, y)];
      SCOPED_TRACE(testing::Message() << x << "," << y);
      EXPECT_EQ(s.flags & ~(kSectorAsteroids | kSectorNebula), 0u);
      for (float j : {s.jitterX, s.jitterY}) {
        EXPECT_GE(j, 0.125f);
        EXPECT_LT(j, 0.875f);
      }
      auto outer = [](float j) { return j < 0.375f || j >= 0.625f; };
      EXPECT_TRUE(outer(s.jitterX) || outer(s.jitterY));
      EXPECT_EQ(s.mapX, (static_cast<float>(x) + s.jitterX) * 8.0f);
      EXPECT_EQ(s.mapY, (static_cast<float>(y) + s.jitterY) * 8.0f);
      if (HasFailure()) return;
    }
}

TEST_F(SectorGrid, CustomGalaxiesBySettings) {
  const std::vector<SectorRecord> standard = Generate(1);
  // Type 0: the standard galaxy; its flags only at the standard percentages.
  EXPECT_TRUE(SameRecords(Generate(2), standard, true));
  gAsteroidProbability = 60;
  gNebulaProbability = 0;
  const std::vector<SectorRecord> rich = Generate(2);
  EXPECT_TRUE(SameRecords(rich, standard, false));
  EXPECT_FALSE(SameRecords(rich, standard, true));
  uint32_t asteroids = 0, nebulae = 0;
  for (const SectorRecord& s : rich) {
    asteroids += (s.flags & kSectorAsteroids) != 0;
    nebulae += (s.flags & kSectorNebula) != 0;
  }
  EXPECT_GT(asteroids, 400u);
  EXPECT_EQ(nebulae, 0u);
  gAsteroidProbability = gNebulaProbability = 20;

  // Type 2: the seed text, as a sum over its characters; any order of them is the same galaxy.
  gGalaxyType = 2;
  std::strcpy(gGalaxySeedString, "ORION");
  const std::vector<SectorRecord> orion = Generate(2);
  EXPECT_FALSE(SameRecords(orion, standard, false));
  std::strcpy(gGalaxySeedString, "NOIRO");
  EXPECT_TRUE(SameRecords(Generate(2), orion, true));
  std::strcpy(gGalaxySeedString, "ORIOM");
  EXPECT_FALSE(SameRecords(Generate(2), orion, false));
  // Bytes above 127 count as negative characters, whose squares are the same.
  std::strcpy(gGalaxySeedString, "\xE9");
  const std::vector<SectorRecord> high = Generate(2);
  SeedRanmar(static_cast<int32_t>((23u * 23u * 4019u) % 31329u), static_cast<int32_t>((23u * 23u * 7717u) % 30082u));
  EXPECT_EQ(high[0].seed, RanmarBelow(65537) * RanmarBelow(65537));

  // Type 1: the UTC clock; the same instant gives the same galaxy.
  gGalaxyType = 1;
  const SystemTime t1{2026, 12, 3, 16, 7, 45, 30, 250};
  SetHandSystemTime(&t1);
  const std::vector<SectorRecord> clock1 = Generate(2);
  EXPECT_TRUE(SameRecords(Generate(2), clock1, true));
  SeedRanmar(static_cast<int32_t>(((30u + 45 + 7 + 16 + 12) * (30u + 45 + 7 + 16 + 12)) % 31329u),
             static_cast<int32_t>((250u * 250u) % 30082u));
  EXPECT_EQ(clock1[0].seed, RanmarBelow(65537) * RanmarBelow(65537));
  SystemTime t2 = t1;
  t2.milliseconds = 251;
  SetHandSystemTime(&t2);
  EXPECT_FALSE(SameRecords(Generate(2), clock1, false));

  // Any other type leaves RANMAR where it stood: the grid continues its stream.
  gGalaxyType = 7;
  SeedRanmar(11, 22);
  const std::vector<SectorRecord> carried = Generate(2);
  SeedRanmar(11, 22);
  EXPECT_EQ(carried[0].seed, RanmarBelow(65537) * RanmarBelow(65537));
}

TEST_F(SectorGrid, RevealMarksTheCellAndItsNeighboursAndTheStationsThere) {
  Generate(1);
  struct Case {
    int32_t x, y;
    uint32_t cells;
  };
  for (Case c : {Case{0, 0, 3}, Case{28, 28, 3}, Case{0, 28, 3}, Case{14, 0, 4}, Case{28, 9, 4}, Case{14, 14, 5}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    for (SectorRecord& s : gSectors) s.flags &= ~kSectorKnown;
    RevealSectorsAround(gSectors, c.x, c.y);
    uint32_t known = 0;
    for (int32_t y = 0; y < kSectorColumns; ++y)
      for (int32_t x = 0; x < kSectorColumns; ++x) {
        const bool isKnown = (gSectors[SectorIndex(x, y)].flags & kSectorKnown) != 0;
        known += isKnown;
        if (isKnown) {
          EXPECT_LE(std::abs(x - c.x) + std::abs(y - c.y), 1) << x << "," << y;
        }
      }
    EXPECT_EQ(known, c.cells);
  }
  // The other flags are kept.
  const std::vector<SectorRecord> before = Grid();
  RevealSectorsAround(gSectors, 5, 5);
  for (uint32_t i = 0; i < kSectorCount; ++i) EXPECT_EQ(gSectors[i].flags & ~kSectorKnown, before[i].flags & ~kSectorKnown);

  // Stations of the sector become known; tracked ones, ships and other sectors keep their mark.
  struct Rec {
    uint32_t kind;
    int32_t x, y, reveal, after;
  };
  const Rec recs[] = {{4, 7, 8, 0, -1}, {5, 7, 8, 0, -1}, {6, 7, 8, 0, -1}, {6, 7, 8, -2, -2}, {4, 7, 8, -1, -1},
                      {8, 7, 8, 0, 0},  {12, 7, 8, 0, 0}, {4, 8, 7, 0, 0},  {5, 7, 9, 0, 0}};
  for (uint32_t i = 0; i < std::size(recs); ++i) {
    gTraffic[i + 1].kind = recs[i].kind;
    gTraffic[i + 1].sectorX = recs[i].x;
    gTraffic[i + 1].sectorY = recs[i].y;
    gTraffic[i + 1].reveal = recs[i].reveal;
  }
  RevealSectorsAround(gSectors, 7, 8);
  for (uint32_t i = 0; i < std::size(recs); ++i) EXPECT_EQ(gTraffic[i + 1].reveal, recs[i].after) << i;

  // Outside the grid nothing is touched, and nothing is read out of bounds.
  const std::vector<SectorRecord> grid = Grid();
  gTraffic[20] = TrafficRecord{};
  gTraffic[20].kind = 4;
  gTraffic[20].sectorX = gTraffic[20].sectorY = -1;
  for (Case c : {Case{-1, -1, 0}, Case{29, 0, 0}, Case{0, 29, 0}, Case{-1, 5, 0}, Case{INT32_MAX, INT32_MIN, 0}}) {
    RevealSectorsAround(gSectors, c.x, c.y);
    EXPECT_TRUE(SameRecords(Grid(), grid, true));
  }
  EXPECT_EQ(gTraffic[20].reveal, 0);
}

TEST_F(SectorGrid, DistancesBetweenMapPoints) {
  Generate(1);
  for (int32_t y = 0; y < kSectorColumns; ++y)
    for (int32_t x = 0; x < kSectorColumns; ++x) {
      EXPECT_EQ(SectorDistance(gSectors, x, y, x, y), 0);
      // Neighbouring points lie more than a quarter cell (2 map units) apart along the axis.
      if (x + 1 < kSectorColumns) {
        EXPECT_GE(SectorDistance(gSectors, x, y, x + 1, y), 200);
      }
      if (y + 1 < kSectorColumns) {
        EXPECT_GE(SectorDistance(gSectors, x, y, x, y + 1), 200);
      }
    }
  const SectorRecord& a = gSectors[SectorIndex(3, 4)];
  const SectorRecord& b = gSectors[SectorIndex(20, 11)];
  const double d = std::hypot(static_cast<double>(a.mapX) - b.mapX, static_cast<double>(a.mapY) - b.mapY);
  EXPECT_EQ(SectorDistance(gSectors, 3, 4, 20, 11), static_cast<int32_t>(d * 100.0));
  EXPECT_EQ(SectorDistance(gSectors, 20, 11, 3, 4), SectorDistance(gSectors, 3, 4, 20, 11));
  // Exact on a made grid: points 3 and 4 units apart.
  SectorRecord made[kSectorCount]{};
  made[SectorIndex(1, 2)].mapX = 10.0f;
  made[SectorIndex(1, 2)].mapY = 20.0f;
  made[SectorIndex(2, 2)].mapX = 13.0f;
  made[SectorIndex(2, 2)].mapY = 24.0f;
  EXPECT_EQ(SectorDistance(made, 1, 2, 2, 2), 500);
  // A cell outside the grid is out of every reach, from either end, and never read; so is
  // every cell of no grid.
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {29, 0}, {0, 29}, {-1, -1}}) {
    EXPECT_EQ(SectorDistance(gSectors, 0, 0, x, y), kSectorDistanceUnreachable);
    EXPECT_EQ(SectorDistance(gSectors, x, y, 0, 0), kSectorDistanceUnreachable);
  }
  EXPECT_EQ(SectorDistance(nullptr, 1, 2, 2, 2), kSectorDistanceUnreachable);
  // Points no file could hold still give a defined answer.
  made[0].mapX = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(SectorDistance(made, 0, 0, 1, 2), kSectorDistanceUnreachable);
  made[0].mapX = std::numeric_limits<float>::max();
  EXPECT_EQ(SectorDistance(made, 0, 0, 1, 2), kSectorDistanceUnreachable);
}

TEST_F(SectorGrid, GridImagesAreCheckedBeforeTheyAreUsed) {
  const std::vector<SectorRecord> standard = Generate(1);
  std::vector<uint8_t> image;
  ByteWriter w(image);
  WriteSectorGridImage(w, gSectors);
  ASSERT_EQ(image.size(), kSectorGridImageBytes);

  ClearSectorGrid();
  ByteReader r(image.data(), image.size());
  ASSERT_TRUE(ReadSectorGridImage(r, gSectors));
  EXPECT_TRUE(SameRecords(Grid(), standard, true));
  // An arcade grid, every point at its cell's centre, reads as well.
  for (int32_t y = 0; y < kSectorColumns; ++y)
    for (int32_t x = 0; x < kSectorColumns; ++x)
      gSectors[SectorIndex(x, y)] = SectorRecord{kSectorAsteroids, 2, 0.5f, 0.5f, (static_cast<float>(x) + 0.5f) * 8.0f,
                                                 (static_cast<float>(y) + 0.5f) * 8.0f};
  const std::vector<SectorRecord> arcade = Grid();
  std::vector<uint8_t> arcadeImage;
  ByteWriter aw(arcadeImage);
  WriteSectorGridImage(aw, gSectors);
  ClearSectorGrid();
  ByteReader ar(arcadeImage.data(), arcadeImage.size());
  ASSERT_TRUE(ReadSectorGridImage(ar, gSectors));
  EXPECT_TRUE(SameRecords(Grid(), arcade, true));

  struct Bad {
    const char* what;
    uint32_t record;
    size_t field;   // byte offset in the record
    float value;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Bad bads[] = {
      {"jitter below the cell's band", 5, 8, 0.1f},
      {"jitter above it", 5, 12, 0.9f},
      {"jitter not a number", 100, 8, nan},
      {"map point off the map", 840, 16, 1.0e30f},
      {"map point not a number", 3, 20, nan},
      {"map point in another cell", 30, 16, 0.5f},
      {"map point beside its jitter", 30, 20, standard[30].mapY + 1.0f},
  };
  for (const Bad& b : bads) {
    SCOPED_TRACE(b.what);
    std::vector<uint8_t> bad = image;
    std::memcpy(&bad[b.record * kSectorImageBytes + b.field], &b.value, 4);
    std::memset(gSectors, 0x11, sizeof gSectors);
    const std::vector<SectorRecord> untouched = Grid();
    ByteReader br(bad.data(), bad.size());
    EXPECT_FALSE(ReadSectorGridImage(br, gSectors));
    EXPECT_EQ(std::memcmp(gSectors, untouched.data(), sizeof gSectors), 0);
  }
  // A short image is refused too.
  ByteReader shortReader(image.data(), image.size() - 1);
  EXPECT_FALSE(ReadSectorGridImage(shortReader, gSectors));
}

}  // namespace
