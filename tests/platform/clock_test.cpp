// The time the game's seeds come from: the clock, or for tests a fixed time chosen by the
// environment, read as a decimal number and nothing else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <tuple>

#include "platform/clock.h"

namespace {

TEST(FixedSeed, OnlyPlainDecimalNumbersWithin32BitsAreTaken) {
  struct Case {
    const char* text;
    bool taken;
    uint32_t n;
  };
  const Case cases[] = {
      {"0", true, 0},           {"7", true, 7},          {"4294967295", true, 4294967295u},
      {"4294967296", false, 0}, {"99999999999999999999", false, 0},
      {"", false, 0},           {"-1", false, 0},        {"+3", false, 0},
      {"12x", false, 0},        {" 5", false, 0},        {"5 ", false, 0},
      {"0x10", false, 0},       {nullptr, false, 0},
  };
  for (const Case& c : cases) {
    uint32_t n = 12345;
    EXPECT_EQ(ParseFixedSeed(c.text, &n), c.taken) << (c.text ? c.text : "(null)");
    EXPECT_EQ(n, c.taken ? c.n : 12345u) << "a refused text leaves the number alone: " << (c.text ? c.text : "(null)");
  }
}

// Each seed site takes the milliseconds and the sum of the other fields: the first numbers a
// test would pick must each give a seed of its own, on a calendar date that exists.
TEST(FixedSeed, EachSmallNumberGivesItsOwnSeedOnARealDate) {
  std::set<std::tuple<uint32_t, uint32_t>> seeds;
  for (uint32_t n : {0u, 1u, 2u, 3u, 4u, 5u, 999u, 1000u, 60000u, 86399999u, 4294967295u}) {
    const SystemTime t = FixedSeedTime(n);
    EXPECT_EQ(t.year, 2026);
    EXPECT_GE(t.month, 1);
    EXPECT_LE(t.month, 12);
    EXPECT_GE(t.day, 1);
    EXPECT_LE(t.day, 31);
    EXPECT_LE(t.dayOfWeek, 6);
    EXPECT_LE(t.hour, 23);
    EXPECT_LE(t.minute, 59);
    EXPECT_LE(t.second, 59);
    EXPECT_LE(t.milliseconds, 999);
    if (n <= 5) {
      const uint32_t sum = uint32_t{t.second} + t.minute + t.hour + t.day + t.month;
      seeds.insert({sum * sum % 31329u, uint32_t{t.milliseconds} * t.milliseconds % 30082u});
    }
  }
  EXPECT_EQ(seeds.size(), 6u);
}

// Run in a fresh process: the variable is read once, at the first reading.
[[noreturn]] void ReadTwiceWithTheVariable() {
  setenv("KELDRAVIN_FIXED_SEED", "3", 1);
  SystemTime a{}, b{};
  GetSeedTime(&a);
  SleepMs(5);
  GetSeedTime(&b);
  const SystemTime want = FixedSeedTime(3);
  const bool fixed = std::memcmp(&a, &want, sizeof a) == 0 && std::memcmp(&b, &want, sizeof b) == 0;
  const SystemTime hand{2030, 6, 2, 9, 8, 7, 6, 543};
  SetHandSystemTime(&hand);
  SystemTime c{};
  GetSeedTime(&c);
  SetHandSystemTime(nullptr);
  std::exit(fixed && std::memcmp(&c, &hand, sizeof c) == 0 ? 0 : 1);
}

[[noreturn]] void ReadWithAWordInTheVariable() {
  setenv("KELDRAVIN_FIXED_SEED", "soon", 1);
  SystemTime a{};
  GetSeedTime(&a);
  std::exit(a.year >= 2024 ? 0 : 1);
}

// The variable is read by the program itself: in a fresh process it stands for the clock, and
// two readings agree; a hand calendar, which the tests use, still wins. A word in it is named
// and the clock seeds the game.
TEST(FixedSeed, TheVariableStandsForTheClockInAFreshProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ReadTwiceWithTheVariable(), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(ReadWithAWordInTheVariable(), testing::ExitedWithCode(0), "KELDRAVIN_FIXED_SEED=soon is not a number");
}

}  // namespace
