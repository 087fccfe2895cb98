#include "galaxy/accounts.h"

#include <algorithm>
#include <limits>

namespace {

// amount is at most 64 bits: the sum of it and a 32-bit field cannot leave 64 bits but at the
// very ends, where it is held at the end.
int64_t SaturatingSum(int64_t value, int64_t amount) {
  if (amount > 0 && value > std::numeric_limits<int64_t>::max() - amount) return std::numeric_limits<int64_t>::max();
  if (amount < 0 && value < std::numeric_limits<int64_t>::min() - amount) return std::numeric_limits<int64_t>::min();
  return value + amount;
}

template <typename T>
T AddWithin(T value, int64_t amount) {
  return static_cast<T>(std::clamp<int64_t>(SaturatingSum(value, amount), std::numeric_limits<T>::min(),
                                            std::numeric_limits<T>::max()));
}

}  // namespace

int32_t AddCredits(int32_t credits, int64_t amount) { return AddWithin(credits, amount); }
uint32_t AddEarnings(uint32_t earnings, int64_t amount) { return AddWithin(earnings, amount); }
uint16_t AddFinePoints(uint16_t finePoints, int64_t amount) { return AddWithin(finePoints, amount); }
