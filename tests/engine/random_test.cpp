#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/random.h"

namespace {

std::vector<float> Draws(int32_t ij, int32_t kl, int n) {
  SeedRanmar(ij, kl);
  std::vector<float> v;
  for (int i = 0; i < n; ++i) v.push_back(NextRanmar());
  return v;
}

TEST(Ranmar, SameSeedSameSequenceAndTables) {
  EXPECT_EQ(Draws(1802, 9373, 1000), Draws(1802, 9373, 1000));
  EXPECT_NE(Draws(1802, 9373, 10), Draws(1803, 9373, 10));
  SeedRanmar(77, 88);
  BuildTrigAndRandomTables();
  std::vector<int32_t> percents(gPercentTable, gPercentTable + kTableSize);
  std::vector<uint16_t> angles(gRandomAngleTable, gRandomAngleTable + kTableSize);
  SeedRanmar(77, 88);
  BuildTrigAndRandomTables();
  EXPECT_EQ(percents, std::vector<int32_t>(gPercentTable, gPercentTable + kTableSize));
  EXPECT_EQ(angles, std::vector<uint16_t>(gRandomAngleTable, gRandomAngleTable + kTableSize));
}

// The published test vector of the generator: seeds 1802 and 9373, 20,000 draws, then six
// more scaled by 2^24. The game's one departure (a difference of exactly 0 wraps to 1.0) does
// not occur in this run, so the vector holds unchanged.
TEST(Ranmar, ReproducesThePublishedTestVector) {
  SeedRanmar(1802, 9373);
  for (int i = 0; i < 20000; ++i) NextRanmar();
  const double expected[6] = {6533892.0, 14220222.0, 7275067.0, 6172232.0, 8354498.0, 10633180.0};
  for (double e : expected) EXPECT_EQ(static_cast<double>(NextRanmar()) * 4096.0 * 4096.0, e);
}

TEST(Ranmar, DrawsStayInTheUnitRangeAndAreMultiplesOfTwoToTheMinus24) {
  for (float u : Draws(31328, 30081, 20000)) {
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
    float scaled = u * 16777216.0f;
    ASSERT_EQ(scaled, static_cast<float>(static_cast<int64_t>(scaled)));
  }
}

TEST(Ranmar, NegativeSeedsReduceToTheirNonNegativeRemainder) {
  EXPECT_EQ(Draws(-5, -7, 50), Draws(31329 - 5, 30082 - 7, 50));
  EXPECT_EQ(Draws(31329 + 12, 30082 + 3, 50), Draws(12, 3, 50));
}

// Equal table entries and a carry that reaches exactly 0 make the next draw 1.0.
void ForceAnExactOne() {
  SeedRanmar(1, 1);
  RanmarState s = GetRanmarState();
  s.u[97] = 0.5f;
  s.u[33] = 0.5f;
  s.c = s.cd;
  SetRanmarState(s);
}

TEST(Ranmar, AnExactOneNeverYieldsNFromRanmarBelow) {
  ForceAnExactOne();
  EXPECT_EQ(NextRanmar(), 1.0f);
  EXPECT_EQ(GetRanmarState().u[97], 1.0f);   // the step stored 1.0 in the table
  ForceAnExactOne();
  EXPECT_EQ(RanmarBelow(10), 9u);
  ForceAnExactOne();
  EXPECT_EQ(RanmarBelow(0), 0u);
}

TEST(Tables, TrigEdgesAndRanges) {
  SeedRanmar(4000, 5000);
  BuildTrigAndRandomTables();
  EXPECT_EQ(gCosTable[0], 1.0f);
  EXPECT_EQ(gSinTable[16384], 1.0f);
  EXPECT_EQ(gCosTable[32768], -1.0f);
  EXPECT_NEAR(gSinTable[8192], 0.70710678f, 1e-7f);
  const double step = 2.0 * 3.14159265358979323846 / 65536.0;
  for (uint32_t i = 0; i < kTableSize; ++i) {
    ASSERT_NEAR(gSinTable[i], std::sin(i * step), 1e-7) << i;
    ASSERT_NEAR(gCosTable[i], std::cos(i * step), 1e-7) << i;
  }
  bool sawZero = false, sawNinetyNine = false;
  for (uint32_t i = 0; i < kTableSize; ++i) {
    ASSERT_GE(gPercentTable[i], 0);
    ASSERT_LE(gPercentTable[i], 99);
    ASSERT_GE(gRandomFloatTable[i], 0.0f);
    ASSERT_LE(gRandomFloatTable[i], 1.0f);
    sawZero |= gPercentTable[i] == 0;
    sawNinetyNine |= gPercentTable[i] == 99;
  }
  EXPECT_TRUE(sawZero && sawNinetyNine);
  EXPECT_EQ(gPercentIndex, 0);
  EXPECT_EQ(gRandomFloatIndex, 0);
  EXPECT_EQ(gRandomAngleIndex, 0);
}

TEST(Tables, CursorsAdvanceBeforeReadingAndWrap) {
  SeedRanmar(10, 20);
  BuildTrigAndRandomTables();
  EXPECT_EQ(NextPercent(), gPercentTable[1]);
  gPercentIndex = 65535;
  gRandomFloatIndex = 65535;
  gRandomAngleIndex = 65535;
  EXPECT_EQ(NextPercent(), gPercentTable[0]);
  EXPECT_EQ(NextRandomFraction(), gRandomFloatTable[0]);
  EXPECT_EQ(NextRandomAngle(), gRandomAngleTable[0]);
  EXPECT_EQ(gPercentIndex, 0);
}

TEST(Generator, RandomBelowCases) {
  uint32_t s = 12345;
  uint32_t before = s;
  EXPECT_EQ(RandomBelow(&s, 0), 0u);   // no division by zero, and the state still steps
  EXPECT_EQ(s, StepGenerator(before));
  for (int i = 0; i < 1000; ++i) {
    uint32_t a = 1000u + i * 7919u, b = a;
    EXPECT_EQ(RandomBelow(&a, 1), 0u);
    uint32_t c = b;
    EXPECT_EQ(RandomBelow(&b, 100), RandomPercent(&c));
    EXPECT_EQ((StepGenerator(1000u + i * 7919u) % 700u) / 7u, RandomBelow(&(b = 1000u + i * 7919u), 100));
  }
  // 7n overflows 32 bits here; the result must still lie below n.
  for (uint32_t seed = 1; seed < 2000; ++seed) {
    uint32_t t = seed * 2654435761u;
    ASSERT_LT(RandomBelow(&t, 0x40000000u), 0x40000000u);
    ASSERT_LT(RandomBelow(&t, 0xFFFFFFFFu), 0xFFFFFFFFu);
  }
}

TEST(Generator, PickWeightedFollowsTheWeights) {
  const uint32_t none[] = {0, 0};
  uint32_t s = 99;
  EXPECT_EQ(PickWeighted(&s, 2, [](uint32_t) { return true; }, [&](uint32_t i) { return none[i]; }), -1);
  const uint32_t w[] = {3, 1};
  int counts[2] = {0, 0};
  for (uint32_t seed = 0; seed < 4000; ++seed) {
    uint32_t state = seed;
    uint32_t k = (StepGenerator(seed) % 28u) / 7u + 1u;   // the k the pick walks down from
    int32_t pick = PickWeighted(&state, 2, [](uint32_t) { return true; }, [&](uint32_t i) { return w[i]; });
    ASSERT_EQ(pick, k <= 3 ? 0 : 1);
    ++counts[pick];
  }
  EXPECT_GT(counts[0], counts[1] * 2);
  // An ineligible element is never picked, whatever its weight.
  for (uint32_t seed = 0; seed < 100; ++seed) {
    uint32_t state = seed;
    EXPECT_EQ(PickWeighted(&state, 2, [](uint32_t i) { return i == 1; }, [&](uint32_t i) { return w[i]; }), 1);
  }
}

TEST(Generator, PositiveModulo) {
  EXPECT_EQ(PositiveModulo(-1, 7), 6);
  EXPECT_EQ(PositiveModulo(-7, 7), 0);
  EXPECT_EQ(PositiveModulo(15, 7), 1);
  EXPECT_EQ(PositiveModulo(INT32_MIN, 31329), static_cast<int32_t>(((int64_t)INT32_MIN % 31329 + 31329) % 31329));
}

}  // namespace

namespace {

TEST(Ranmar, LagsOutOfRangeStayInsideTheTable) {
  SeedRanmar(3, 4);
  RanmarState s = GetRanmarState();
  s.i97 = 0;   // as a state never seeded, or a damaged one, might hold
  s.j97 = 0;
  SetRanmarState(s);
  for (int i = 0; i < 500; ++i) {
    const float u = NextRanmar();
    ASSERT_GE(u, 0.0f);
    ASSERT_LE(u, 1.0f);
    ASSERT_GE(GetRanmarState().i97, 1u);
    ASSERT_LE(GetRanmarState().i97, 97u);
  }
}

// The peek must be the very draw RanmarBelow then makes, for any n and any state (the exact 1.0
// included), and must leave the generator as it was.
TEST(Ranmar, PeekGivesWhatTheNextDrawGivesAndDrawsNothing) {
  const uint32_t spans[] = {0, 1, 2, 7, 100, 65537, UINT32_MAX};
  auto state = [] {
    const RanmarState r = GetRanmarState();
    std::vector<float> v(r.u, r.u + 98);
    v.insert(v.end(), {r.c, r.cd, r.cm, static_cast<float>(r.i97), static_cast<float>(r.j97)});
    return v;
  };
  SeedRanmar(4242, 1717);
  for (int step = 0; step < 300; ++step) {
    const uint32_t n = spans[step % 7];
    const std::vector<float> before = state();
    const uint64_t drawsBefore = RanmarDrawCount();
    const uint32_t peeked = PeekRanmarBelow(n);
    ASSERT_EQ(PeekRanmarBelow(n), peeked);
    ASSERT_EQ(state(), before) << "step " << step;
    ASSERT_EQ(RanmarDrawCount(), drawsBefore);
    ASSERT_EQ(RanmarBelow(n), peeked) << "step " << step << ", n " << n;
  }
  ForceAnExactOne();
  EXPECT_EQ(PeekRanmarBelow(10), 9u);
  EXPECT_EQ(RanmarBelow(10), 9u);
}

// The count is of draws, not of the lag index: 97 draws bring the index back where it was.
TEST(Ranmar, DrawCountCountsEveryDrawHoweverMany) {
  SeedRanmar(12, 34);
  struct Case {
    uint32_t plain, below, products;
  };
  const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {96, 0, 0}, {97, 0, 0}, {0, 97, 0}, {1, 0, 24}, {500, 300, 50}};
  for (const Case& c : cases) {
    const uint64_t before = RanmarDrawCount();
    for (uint32_t i = 0; i < c.plain; ++i) NextRanmar();
    for (uint32_t i = 0; i < c.below; ++i) RanmarBelow(i);
    for (uint32_t i = 0; i < c.products; ++i) RanmarProduct();
    EXPECT_EQ(RanmarDrawCount() - before, c.plain + c.below + 4ull * c.products)
        << c.plain << " " << c.below << " " << c.products;
  }
  const uint64_t before = RanmarDrawCount();
  BuildTrigAndRandomTables();
  EXPECT_EQ(RanmarDrawCount() - before, 3ull * kTableSize);
}

}  // namespace
