// The random and trigonometric tables for a test's set-up. Building them takes 196,608 draws,
// which the sanitizers make a large part of a short test that needs them, so they are built once
// a process and set back before each test: the tables, their cursors and the generator, as the
// build left them.
#pragma once
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/random.h"

struct RandomTablesImage {
  float ranmarU[98];
  uint32_t ranmarI97, ranmarJ97;
  float ranmarC, ranmarCd, ranmarCm;
  float cosTable[kTableSize];
  float sinTable[kTableSize];
  uint16_t angleTable[kTableSize];
  float floatTable[kTableSize];
  int32_t percentTable[kTableSize];
  uint16_t angleIndex, floatIndex, percentIndex;

  void Take() {
    std::memcpy(ranmarU, gRanmarU, sizeof ranmarU);
    ranmarI97 = gRanmarI97;
    ranmarJ97 = gRanmarJ97;
    ranmarC = gRanmarC;
    ranmarCd = gRanmarCd;
    ranmarCm = gRanmarCm;
    std::memcpy(cosTable, gCosTable, sizeof cosTable);
    std::memcpy(sinTable, gSinTable, sizeof sinTable);
    std::memcpy(angleTable, gRandomAngleTable, sizeof angleTable);
    std::memcpy(floatTable, gRandomFloatTable, sizeof floatTable);
    std::memcpy(percentTable, gPercentTable, sizeof percentTable);
    angleIndex = gRandomAngleIndex;
    floatIndex = gRandomFloatIndex;
    percentIndex = gPercentIndex;
  }
  void Give() const {
    std::memcpy(gRanmarU, ranmarU, sizeof ranmarU);
    gRanmarI97 = ranmarI97;
    gRanmarJ97 = ranmarJ97;
    gRanmarC = ranmarC;
    gRanmarCd = ranmarCd;
    gRanmarCm = ranmarCm;
    std::memcpy(gCosTable, cosTable, sizeof cosTable);
    std::memcpy(gSinTable, sinTable, sizeof sinTable);
    std::memcpy(gRandomAngleTable, angleTable, sizeof angleTable);
    std::memcpy(gRandomFloatTable, floatTable, sizeof floatTable);
    std::memcpy(gPercentTable, percentTable, sizeof percentTable);
    gRandomAngleIndex = angleIndex;
    gRandomFloatIndex = floatIndex;
    gPercentIndex = percentIndex;
  }
};

// As SeedRanmar(ij, kl) then BuildTrigAndRandomTables() leave them.
inline void SeededRandomTables(int32_t ij, int32_t kl) {
  struct Built {
    int32_t ij, kl;
    std::unique_ptr<RandomTablesImage> image;
  };
  static std::vector<Built> built;
  for (const Built& b : built)
    if (b.ij == ij && b.kl == kl) return b.image->Give();
  SeedRanmar(ij, kl);
  BuildTrigAndRandomTables();
  built.push_back({ij, kl, std::make_unique<RandomTablesImage>()});
  built.back().image->Take();
}

// As the first BuildTrigAndRandomTables() of the process left them, from the generator as it
// stood then.
inline void FirstBuiltRandomTables() {
  static std::unique_ptr<RandomTablesImage> first;
  if (first) return first->Give();
  BuildTrigAndRandomTables();
  first = std::make_unique<RandomTablesImage>();
  first->Take();
}
