// The soak's save round trip must see a load that gets anything wrong: a soak whose loads are
// made to change the world, or only what the file holds, fails at its first round trip, naming
// the step and what changed; the same soak without the fault runs clean through its round trips.
#include <gtest/gtest.h>

#include <string>

#include "soak/soak.h"

namespace {

SoakReport SoakWithLoadFault(uint32_t fault) {
  SoakOptions options;
  options.steps = 12000;
  options.seed = 12;
  options.plantedLoadFault = fault;
  return RunSoak(options);
}

TEST(SoakRoundTrip, ALoadThatChangesTheWorldOrTheFileFailsTheRunAtItsStep) {
  const SoakReport clean = SoakWithLoadFault(0);
  ASSERT_EQ(clean.failure, "");
  ASSERT_GT(clean.roundTrips, 1u);

  const SoakReport credits = SoakWithLoadFault(1);
  EXPECT_EQ(credits.roundTrips, 1u);
  EXPECT_EQ(credits.failure.rfind("step ", 0), 0u) << credits.failure;
  EXPECT_NE(credits.failure.find("a saved game loaded back changed the world:"), std::string::npos) << credits.failure;
  EXPECT_NE(credits.failure.find(" ships"), std::string::npos) << credits.failure;

  // A sound's saved state is in the file and in no hash of the world: the bytes show it.
  const SoakReport sound = SoakWithLoadFault(2);
  EXPECT_EQ(sound.roundTrips, 1u);
  EXPECT_NE(sound.failure.find("saved again differs from the first save at byte 506"), std::string::npos) << sound.failure;
}

}  // namespace
