// The test run starts every benchmark program once (bench/run_once.py) to see that each case
// measures something: with KELDRAVIN_BENCH_ONCE set, a case runs one iteration, and a case that
// cannot run where it was started says so in words the run takes for a skip. Where a case can
// run is decided by the display alone (DISPLAY set or not), never by what failed to come up:
// under a display a device or a page that did not come up is an error, as is every other
// SkipWithError, and fails the run.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

// Whether this run only checks that every case measures something.
inline bool BenchOnce() {
  const char* once = std::getenv("KELDRAVIN_BENCH_ONCE");
  return once && *once && *once != '0';
}

// A case's fixed iteration count, one in the checking run.
inline int64_t BenchIterations(int64_t n) { return BenchOnce() ? 1 : n; }

// Whether this run has a display: DISPLAY set, as the benchmarks pick the SDL backend by it.
inline bool BenchHasDisplay() { return std::getenv("DISPLAY") != nullptr; }

// What starts the message of a case that cannot run here (a display it needs, or one it must
// not have); bench/run_once.py matches it, and the programs' main does not count it an error.
constexpr const char* kCannotRunHere = "cannot run here: ";
constexpr const char* kNeedsADisplay = "cannot run here: needs a display and the OpenGL device: run it under xvfb-run";
constexpr const char* kNeedsNoDisplay = "cannot run here: measures the null device: run it without a display";

// For a case that draws on the real device: true when it can run. Without a display it is
// skipped as one that cannot run here; under one, up false (the device, or what the case
// draws, did not come up) stops it with the error notUp, which fails the run.
inline bool RunsOnTheDisplay(benchmark::State& state, bool up, const char* notUp) {
  if (!BenchHasDisplay()) {
    state.SkipWithError(kNeedsADisplay);
    return false;
  }
  if (!up) {
    state.SkipWithError(notUp);
    return false;
  }
  return true;
}

// For a case that measures the null device: true when it can run, that is without a display;
// under one it is skipped as one that cannot run here.
inline bool RunsWithoutADisplay(benchmark::State& state) {
  if (!BenchHasDisplay()) return true;
  state.SkipWithError(kNeedsNoDisplay);
  return false;
}
