// Whole play on the null backend: the soak's seeded random input driving the real program
// (title, new games, flight, docking and the ship screens, arcade, the extro) for a few thousand
// update steps. The figure is simulated update steps per second of the loop passes alone
// (start-up, shut-down and the soak's own save round trips left out), beside real time's 50
// steps a second (x_realtime); the soak's list checks after every step are timed apart, with
// them on.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "soak/soak.h"
#include "support/bench_once.h"

namespace {

constexpr uint64_t kSteps = 6000;

void BM_SoakPlay(benchmark::State& state) {
  const bool checks = state.range(0) != 0;
  uint64_t steps = 0;
  double passSeconds = 0, checkSeconds = 0;
  uint32_t seed = 1;
  uint64_t flightResident = 0, dockedResident = 0;
  for (auto _ : state) {
    SoakOptions options;
    options.steps = BenchOnce() ? kSteps / 10 : kSteps;   // the checking run only sees it play
    options.seed = seed++;
    options.checks = checks;
    const SoakReport report = RunSoak(options);
    if (!report.failure.empty()) {
      state.SkipWithError(report.failure.c_str());
      return;
    }
    steps += report.steps;
    passSeconds += report.passSeconds;
    checkSeconds += report.checkSeconds;
    flightResident = std::max(flightResident, report.flightResidentBytes);
    dockedResident = std::max(dockedResident, report.dockedResidentBytes);
    state.SetIterationTime(report.passSeconds + report.checkSeconds);
  }
  const double perSecond = passSeconds > 0 ? static_cast<double>(steps) / passSeconds : 0;
  state.counters["steps_per_s"] = perSecond;
  state.counters["x_realtime"] = perSecond / 50.0;
  // The null device holds no textures: these are the game's own memory, not the driver's.
  state.counters["rss_flight_mb"] = static_cast<double>(flightResident) / (1024.0 * 1024.0);
  state.counters["rss_docked_mb"] = static_cast<double>(dockedResident) / (1024.0 * 1024.0);
  if (checks) {
    state.counters["check_us_per_step"] = steps ? checkSeconds * 1e6 / static_cast<double>(steps) : 0;
    state.counters["with_checks_steps_per_s"] =
        passSeconds + checkSeconds > 0 ? static_cast<double>(steps) / (passSeconds + checkSeconds) : 0;
  }
}
BENCHMARK(BM_SoakPlay)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("checks")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchIterations(3));

}  // namespace
