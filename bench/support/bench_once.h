// The test run starts every benchmark program once (bench/run_once.py) to see that each case
// measures something: with KELDRAVIN_BENCH_ONCE set, a case runs one iteration, and a case that
// cannot run where it was started says so in words the run takes for a skip. Every other
// SkipWithError fails the run.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>

// Whether this run only checks that every case measures something.
inline bool BenchOnce() {
  const char* once = std::getenv("KELDRAVIN_BENCH_ONCE");
  return once && *once && *once != '0';
}

// A case's fixed iteration count, one in the checking run.
inline int64_t BenchIterations(int64_t n) { return BenchOnce() ? 1 : n; }

// What starts the message of a case that cannot run here (a display it needs, or one it must
// not have); bench/run_once.py matches it.
constexpr const char* kCannotRunHere = "cannot run here: ";
inline void SkipCannotRunHere(benchmark::State& state, const char* why) {
  state.SkipWithError((std::string(kCannotRunHere) + why).c_str());
}
