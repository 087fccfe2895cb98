// Credits, earnings and fine points: every addition, of either sign, is held at the ends of the
// field's range instead of wrapping round.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "galaxy/accounts.h"

namespace {

// Runs three tables of start value, signed 64-bit amount and expected sum through AddCredits,
// AddEarnings and AddFinePoints. Each table holds the last amount that still fits and the amount
// one unit past it, so a limit that is off by one shows up.
constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin64 = std::numeric_limits<int64_t>::min();

TEST(Accounts, AdditionsSaturateAtBothEndsOfEachField) {
  constexpr int32_t kMaxCredits = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMinCredits = std::numeric_limits<int32_t>::min();
  const struct {
    int32_t credits;
    // The amounts reach both ends of int64_t, so even a 64-bit sum of kMinCredits and kMin64 would
    // overflow; the answer must still be kMinCredits.
    int64_t amount;
    int32_t sum;
  } credits[] = {
      {100, 250, 350},           {100, -250, -150},   // debts are allowed
      {kMaxCredits - 5, 5, kMaxCredits}, {kMaxCredits - 5, 6, kMaxCredits}, {kMaxCredits, kMax64, kMaxCredits},
      {kMinCredits + 5, -5, kMinCredits}, {kMinCredits + 5, -6, kMinCredits}, {kMinCredits, kMin64, kMinCredits},
      {kMaxCredits, kMin64, kMinCredits}, {kMinCredits, kMax64, kMaxCredits},
  };
  for (const auto& c : credits) EXPECT_EQ(AddCredits(c.credits, c.amount), c.sum) << c.credits << " + " << c.amount;

  constexpr uint32_t kMaxEarnings = std::numeric_limits<uint32_t>::max();
  const struct {
    uint32_t earnings;
    int64_t amount;
    // The field is unsigned, so its floor is 0: 9 - 10 gives 0, not 4294967295.
    uint32_t sum;
  } earnings[] = {
      {1000, 10000000, 10001000}, {1000, -400, 600},
      {kMaxEarnings - 9, 9, kMaxEarnings}, {kMaxEarnings - 9, 10, kMaxEarnings}, {kMaxEarnings, kMax64, kMaxEarnings},
      {9, -9, 0}, {9, -10, 0}, {0, kMin64, 0}, {kMaxEarnings, kMin64, 0},
  };
  for (const auto& c : earnings) EXPECT_EQ(AddEarnings(c.earnings, c.amount), c.sum) << c.earnings << " + " << c.amount;

  const struct {
    uint16_t points;
    int64_t amount;
    // 65500 + 36 is 65536, which 16 bits would wrap to 0; the sum must stay 65535.
    uint16_t sum;
  } fines[] = {
      {0, 100, 100},     {150, -50, 100},  {65500, 35, 65535}, {65500, 36, 65535}, {65535, kMax64, 65535},
      {50, -50, 0},      {50, -51, 0},     {0, kMin64, 0},     {65535, kMin64, 0},
  };
  for (const auto& c : fines) EXPECT_EQ(AddFinePoints(c.points, c.amount), c.sum) << c.points << " + " << c.amount;
}

}  // namespace
