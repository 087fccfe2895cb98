#include "engine/random.h"

#include <cmath>
#include <cstring>

float gCosTable[kTableSize];
float gSinTable[kTableSize];
uint16_t gRandomAngleTable[kTableSize];
float gRandomFloatTable[kTableSize];
int32_t gPercentTable[kTableSize];
uint16_t gRandomAngleIndex, gRandomFloatIndex, gPercentIndex;

uint32_t gRandState;
uint32_t gGenState;

namespace {

constexpr float kRanmarC = 362436.0f / 16777216.0f;
constexpr float kRanmarCd = 7654321.0f / 16777216.0f;
constexpr float kRanmarCm = 16777213.0f / 16777216.0f;

// The lags start in range, so a draw before the first seeding reads inside the table.
RanmarState gRanmar = {{}, 97, 33, kRanmarC, kRanmarCd, kRanmarCm};

// Draws counted since the process began (or the last ClearRandomState), for callers that must
// replay the number of draws an operation made.
uint64_t gRanmarDrawCount;

// One step of the generator as the state now stands: the draw and the carry it would store.
// The corrections are written without branches: their outcome is random, and a mispredicted
// branch costs more than the whole step.
struct RanmarStep {
  float u;      // the lagged difference the table keeps
  float c;      // the new carry
  float draw;   // what the step gives
};
inline RanmarStep ComputeRanmarStep() {
  float u = gRanmar.u[gRanmar.i97] - gRanmar.u[gRanmar.j97];
  u += (u <= 0.0f) ? 1.0f : 0.0f;
  float c = gRanmar.c - gRanmar.cd;
  c += (c < 0.0f) ? gRanmar.cm : 0.0f;
  float d = u - c;
  d += (d < 0.0f) ? 1.0f : 0.0f;
  return {u, c, d};
}

// trunc(u x n), kept below n even for a draw of exactly 1.0.
inline uint32_t ScaleBelow(float u, uint32_t n) {
  if (n == 0) return 0;
  const uint32_t r = static_cast<uint32_t>(static_cast<double>(u) * n);
  return r >= n ? n - 1 : r;
}

}  // namespace

void ClearRandomState() {
  gRanmar = {{}, 97, 33, kRanmarC, kRanmarCd, kRanmarCm};
  std::memset(gRandomAngleTable, 0, sizeof gRandomAngleTable);
  std::memset(gRandomFloatTable, 0, sizeof gRandomFloatTable);
  std::memset(gPercentTable, 0, sizeof gPercentTable);
  gRandomAngleIndex = gRandomFloatIndex = gPercentIndex = 0;
  gRandState = gGenState = 0;
  gRanmarDrawCount = 0;
}

void SeedRanmar(int32_t ij, int32_t kl) {
  ij = PositiveModulo(ij, 31329);
  kl = PositiveModulo(kl, 30082);
  int32_t i = ((ij / 177) % 177) + 2;
  int32_t j = (ij % 177) + 2;
  int32_t k = ((kl / 169) % 178) + 1;
  int32_t l = kl % 169;
  for (int ii = 1; ii <= 97; ++ii) {
    float s = 0.0f;
    float t = 0.5f;
    for (int jj = 0; jj < 24; ++jj) {
      int32_t m = (((i * j) % 179) * k) % 179;
      i = j;
      j = k;
      k = m;
      l = (53 * l + 1) % 169;
      if ((l * m) % 64 >= 32) s += t;
      t *= 0.5f;
    }
    gRanmar.u[ii] = s;
  }
  gRanmar.c = kRanmarC;
  gRanmar.cd = kRanmarCd;
  gRanmar.cm = kRanmarCm;
  gRanmar.i97 = 97;
  gRanmar.j97 = 33;
}

RanmarState GetRanmarState() { return gRanmar; }
void SetRanmarState(const RanmarState& state) { gRanmar = state; }

float NextRanmar() {
  const RanmarStep s = ComputeRanmarStep();
  gRanmar.u[gRanmar.i97] = s.u;
  gRanmar.i97 = gRanmar.i97 <= 1 ? 97 : gRanmar.i97 - 1;
  gRanmar.j97 = gRanmar.j97 <= 1 ? 97 : gRanmar.j97 - 1;
  gRanmar.c = s.c;
  ++gRanmarDrawCount;
  return s.draw;
}

uint32_t RanmarBelow(uint32_t n) { return ScaleBelow(NextRanmar(), n); }

uint32_t PeekRanmarBelow(uint32_t n) { return ScaleBelow(ComputeRanmarStep().draw, n); }

uint64_t RanmarDrawCount() { return gRanmarDrawCount; }

uint32_t RanmarProduct() {
  uint32_t p = 1;
  for (int i = 0; i < 4; ++i) p *= static_cast<uint32_t>(NextRanmar() * 65537.0f);
  return p;
}

void BuildTrigAndRandomTables() {
  // One quarter turn of sines gives both tables by symmetry: cos i = sin(16384 - i), and the
  // other quarters are mirrors. The exact quarter points come out exact.
  const double step = 2.0 * 3.14159265358979323846 / 65536.0;
  for (uint32_t i = 0; i <= 16384; ++i) {
    const float s = i == 16384 ? 1.0f : static_cast<float>(std::sin(static_cast<double>(i) * step));
    gSinTable[i] = s;
    gSinTable[(32768 - i) & 0xFFFF] = s;
    gSinTable[(32768 + i) & 0xFFFF] = -s;
    gSinTable[(65536 - i) & 0xFFFF] = -s;
  }
  gSinTable[0] = 0.0f;
  gSinTable[32768] = 0.0f;
  for (uint32_t i = 0; i < kTableSize; ++i) gCosTable[i] = gSinTable[(i + 16384) & 0xFFFF];
  for (uint32_t i = 0; i < kTableSize; ++i) {
    // A draw of exactly 1.0 gives 65536, whose low 16 bits store 0.
    gRandomAngleTable[i] = static_cast<uint16_t>(static_cast<uint32_t>(NextRanmar() * 65536.0f));
    gRandomFloatTable[i] = NextRanmar();
    gPercentTable[i] = static_cast<int32_t>(RanmarBelow(100));
  }
  gRandomAngleIndex = 0;
  gRandomFloatIndex = 0;
  gPercentIndex = 0;
}

uint32_t RandomBelow(uint32_t* state, uint32_t n) {
  *state = StepGenerator(*state);
  if (n == 0) return 0;
  uint64_t m = 7ull * n;
  return static_cast<uint32_t>((*state % m) / 7);
}

int32_t NextPercent() { return gPercentTable[++gPercentIndex]; }
float NextRandomFraction() { return gRandomFloatTable[++gRandomFloatIndex]; }
uint16_t NextRandomAngle() { return gRandomAngleTable[++gRandomAngleIndex]; }
