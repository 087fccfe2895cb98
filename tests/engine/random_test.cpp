#include <gtest/gtest.h>

#include "engine/random.h"

TEST(Random, Placeholder) { EXPECT_EQ(RandomBelow(&gRandState, 1), 0u); }
