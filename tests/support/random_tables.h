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
  RanmarState ranmar;
  float cosTable[kTableSize];
  float sinTable[kTableSize];
  uint16_t angleTable[kTableSize];
  float floatTable[kTableSize];
  int32_t percentTable[kTableSize];
  uint16_t angleIndex, floatIndex, percentIndex;

  void Take() {
    ranmar = GetRanmarState();
    Move<false>(*this);
  }
  void Give() const {
    SetRanmarState(ranmar);
    Move<true>(*this);
  }

 private:
  // One list of what is kept, copied one way or the other.
  template <bool kGive, class Image>
  static void Move(Image& m) {
    const auto move = [](auto& mine, auto& global) {
      static_assert(sizeof mine == sizeof global);
      if constexpr (kGive)
        std::memcpy(&global, &mine, sizeof global);
      else
        std::memcpy(&mine, &global, sizeof mine);
    };
    move(m.cosTable, gCosTable);
    move(m.sinTable, gSinTable);
    move(m.angleTable, gRandomAngleTable);
    move(m.floatTable, gRandomFloatTable);
    move(m.percentTable, gPercentTable);
    move(m.angleIndex, gRandomAngleIndex);
    move(m.floatIndex, gRandomFloatIndex);
    move(m.percentIndex, gPercentIndex);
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
