/*
 * Defines the traffic table with its order and cursor, and deals out record seeds from one running
 * counter.
 */
#include "galaxy/traffic_record.h"

#include "engine/random.h"

TrafficRecord gTraffic[kTrafficCount];
uint32_t gTrafficOrder[kTrafficCount];
uint32_t gTrafficCursorIndex;
TrafficRecord* gTrafficCursor;
uint32_t gTrafficSeedCounter;
uint32_t gNextGroupId;

namespace {

constexpr uint32_t kSeedStep = 1111;

}  // namespace

void SeedTrafficSeeds() { gTrafficSeedCounter = RanmarProduct(); }

void ClearTrafficSeeds() { gTrafficSeedCounter = 0; }

uint32_t NextTrafficSeed() {
  const uint32_t seed = gTrafficSeedCounter;
  // Wraps at 2^32; the step is odd, so without reseeding no seed repeats before 2^32 calls.
  gTrafficSeedCounter += kSeedStep;
  return seed;
}

uint32_t TrafficIndex(const TrafficRecord* rec) {
  // Tested first because the subtraction only means something inside the table.
  if (rec < gTraffic || rec >= gTraffic + kTrafficCount) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(rec - gTraffic);
}
