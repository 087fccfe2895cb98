// The player's and every pilot's accounts: credits, the career's earnings and a person's fine
// points. Every addition (an amount may be negative) saturates at the field's range rather than
// wrapping, so no reward, price or fine can turn a fortune into a debt or a record clean.
#pragma once
#include <cstdint>

int32_t AddCredits(int32_t credits, int64_t amount);
uint32_t AddEarnings(uint32_t earnings, int64_t amount);
uint16_t AddFinePoints(uint16_t finePoints, int64_t amount);

// What one fine point costs to pay off at a police station, and so what the captain owes.
constexpr int32_t kCreditsPerFinePoint = 15;
