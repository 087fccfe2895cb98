// Random numbers: the RANMAR generator, the pre-drawn tables of percentages, fractions and
// angles read through wrapping 16-bit cursors, the sine and cosine tables of 16-bit angles,
// and the 32-bit linear congruential generator behind gRandState and gGenState.
#pragma once
#include <cstdint>

constexpr uint32_t kTableSize = 65536;

// RANMAR's whole state. It lives inside this module: the rest of the program draws, peeks and
// counts draws through the calls below, and only tests take or set it whole.
struct RanmarState {
  float u[98];   // indexed 1..97
  uint32_t i97, j97;
  float c, cd, cm;
};
RanmarState GetRanmarState();
void SetRanmarState(const RanmarState& state);

extern float gCosTable[kTableSize];
extern float gSinTable[kTableSize];
extern uint16_t gRandomAngleTable[kTableSize];
extern float gRandomFloatTable[kTableSize];
extern int32_t gPercentTable[kTableSize];
extern uint16_t gRandomAngleIndex, gRandomFloatIndex, gPercentIndex;

extern uint32_t gRandState;
extern uint32_t gGenState;

// The generator step shared by every state word and the text scrambler.
constexpr uint32_t kGenMultiplier = 1664525u;
constexpr uint32_t kGenIncrement = 1013904223u;
inline uint32_t StepGenerator(uint32_t s) { return s * kGenMultiplier + kGenIncrement; }

void SeedRanmar(int32_t ij, int32_t kl);
// The generator, the drawn tables, their cursors and both state words as a new process has
// them, before any seeding. The sine and cosine tables stay: they are the same whenever built.
void ClearRandomState();
float NextRanmar();
void BuildTrigAndRandomTables();

// trunc(NextRanmar x n), kept below n even after a draw of exactly 1.0.
uint32_t RanmarBelow(uint32_t n);
// What RanmarBelow(n) would give now, drawing nothing.
uint32_t PeekRanmarBelow(uint32_t n);
// How many times RANMAR has drawn since the process began (or ClearRandomState): the
// difference of two readings is the number of draws in between, however many.
uint64_t RanmarDrawCount();
// The product of four fresh draws, each scaled to 0..65537 (not kept below it), in wrapping
// arithmetic: the seeds start-up gives the counters and the state words.
uint32_t RanmarProduct();
// One step on the state word, then (state mod 7n) / 7: 0..n-1. n = 0 gives 0 (still a step).
uint32_t RandomBelow(uint32_t* state, uint32_t n);
inline uint32_t RandomPercent(uint32_t* state) { return RandomBelow(state, 100); }

int32_t NextPercent();
float NextRandomFraction();
uint16_t NextRandomAngle();

// A non-negative remainder, so that a negative seed from a text never gives a negative index.
inline int32_t PositiveModulo(int64_t value, int32_t m) {
  int64_t r = value % m;
  return static_cast<int32_t>(r < 0 ? r + m : r);
}

// Picks one element of a list with chance weight / total over the eligible ones; none (-1)
// when the eligible weights sum to 0. Eligible and Weight are called with an element index.
template <typename Eligible, typename Weight>
int32_t PickWeighted(uint32_t* state, uint32_t count, Eligible eligible, Weight weight) {
  uint64_t sum = 0;
  for (uint32_t i = 0; i < count; ++i)
    if (eligible(i)) sum += weight(i);
  if (sum == 0 || sum > UINT32_MAX) return -1;
  int64_t k = static_cast<int64_t>(RandomBelow(state, static_cast<uint32_t>(sum))) + 1;
  for (uint32_t i = 0; i < count; ++i) {
    if (!eligible(i)) continue;
    k -= static_cast<int64_t>(weight(i));
    if (k <= 0) return static_cast<int32_t>(i);
  }
  return -1;
}
