// RANMAR draws and the tables built at every start.
#include <benchmark/benchmark.h>

#include "engine/random.h"

// Times single draws and whole table rebuilds, each seeding RANMAR before its loop so that the
// order of the runs doesn't matter.
static void BM_NextRanmar(benchmark::State& state) {
  SeedRanmar(1802, 9373);
  for (auto _ : state) benchmark::DoNotOptimize(NextRanmar());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NextRanmar);

static void BM_BuildTrigAndRandomTables(benchmark::State& state) {
  SeedRanmar(1802, 9373);
  for (auto _ : state) {
    BuildTrigAndRandomTables();
    // Reading one entry gives each rebuild a result the optimiser must keep.
    benchmark::DoNotOptimize(gPercentTable[12345]);
  }
}
BENCHMARK(BM_BuildTrigAndRandomTables)->Unit(benchmark::kMillisecond);

static void BM_RandomBelow(benchmark::State& state) {
  // The state is the caller's own, handed over by address on each draw.
  uint32_t s = 1;
  for (auto _ : state) benchmark::DoNotOptimize(RandomBelow(&s, 100));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomBelow);
