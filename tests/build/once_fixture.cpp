// A benchmark program for the test of bench/run_once.py and of the programs' main: its cases
// are the kinds named in KELDRAVIN_ONCE_FIXTURE (comma-separated), each stopping or running
// the way a real benchmark's case would, or ending the program before its results are whole.
// It never opens the display: DISPLAY is only read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "support/bench_once.h"

namespace {

void Measure(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
}

// Writes the text over what --benchmark_out= names (found on the command line the kernel keeps)
// and ends with exit code 0.
[[noreturn]] void WriteResultsAndQuit(const char* text) {
  std::FILE* line = std::fopen("/proc/self/cmdline", "rb");
  std::string args;
  for (int c; line && (c = std::fgetc(line)) != EOF;) args += static_cast<char>(c);
  if (line) std::fclose(line);
  const std::string flag = "--benchmark_out=";
  for (size_t at = 0; at < args.size(); at = args.find('\0', at) + 1) {
    if (args.compare(at, flag.size(), flag) != 0) continue;
    const std::string path = args.substr(at + flag.size(), args.find('\0', at) - at - flag.size());
    if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
      std::fputs(text, out);
      std::fclose(out);
    }
    break;
  }
  std::_Exit(0);
}

struct Kind {
  const char* name;
  void (*run)(benchmark::State&);
};

const Kind kKinds[] = {
    {"runs", Measure},
    {"display",
     [](benchmark::State& state) {
       if (RunsOnTheDisplay(state, true, "the device did not come up")) Measure(state);
     }},
    {"display_not_up",
     [](benchmark::State& state) {
       if (RunsOnTheDisplay(state, false, "the device did not come up")) Measure(state);
     }},
    {"null_device",
     [](benchmark::State& state) {
       if (RunsWithoutADisplay(state)) Measure(state);
     }},
    {"error", [](benchmark::State& state) { state.SkipWithError("the world did not load"); }},
    // Says it cannot run wherever it is started.
    {"nowhere",
     [](benchmark::State& state) { state.SkipWithError("cannot run here: wants a machine that is not this one"); }},
    {"game_error",
     [](benchmark::State& state) {
       std::fprintf(stderr, "Error: the texts are broken\n");
       Measure(state);
     }},
    // Ends the process mid-run, its results unwritten, as a fault would.
    {"dies", [](benchmark::State&) { std::_Exit(3); }},
    // Under a display only, the program ends with exit code 0 having reported no case: its
    // results file left empty, or holding no list of cases.
    {"empty_results_under_display",
     [](benchmark::State& state) {
       if (std::getenv("DISPLAY")) WriteResultsAndQuit("");
       Measure(state);
     }},
    {"no_list_under_display",
     [](benchmark::State& state) {
       if (std::getenv("DISPLAY")) WriteResultsAndQuit("{\"context\": {}}\n");
       Measure(state);
     }},
};

// Registered before main runs, in the order named.
[[maybe_unused]] const bool gRegistered = [] {
  const char* list = std::getenv("KELDRAVIN_ONCE_FIXTURE");
  std::string rest = list ? list : "";
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    const std::string name = rest.substr(0, comma);
    rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    for (const Kind& k : kKinds)
      if (name == k.name) benchmark::RegisterBenchmark(("BM_" + name).c_str(), k.run);
  }
  return true;
}();

}  // namespace
