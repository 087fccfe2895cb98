// The data generator as the build runs it: a rebuild with nothing changed (every pass finds its
// stamp current), and a full generation into an empty folder with an empty music cache, pinned
// to two cores where taskset is there to pin it. The test run's once-over (KELDRAVIN_BENCH_ONCE)
// gives the full generation the build's music cache.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/bench_once.h"

namespace fs = std::filesystem;

namespace {

std::string TwoCores() { return std::system("command -v taskset > /dev/null 2>&1") == 0 ? "taskset -c 0,1 " : ""; }

// Runs the generator; its wall time in seconds, negative when it failed.
double RunGenerator(const std::string& arguments) {
  // A sanitized generator leaks by design at exit (the audio and font libraries' caches).
  const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + TwoCores() + "'" KELDRAVIN_ASSETGEN "' " + arguments + " > /dev/null 2>&1";
  const auto start = std::chrono::steady_clock::now();
  const int rc = std::system(command.c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return rc == 0 ? seconds : -1.0;
}

void BM_GeneratorNothingChanged(benchmark::State& state) {
  const std::string arguments = "--out '" KELDRAVIN_GAME_DIR "' --cache '" KELDRAVIN_GAME_DIR "/../assetgen-cache'";
  // Brings the game folder up to date first: only a rebuild after that is measured.
  if (RunGenerator(arguments) < 0) {
    state.SkipWithError("the generator failed");
    return;
  }
  for (auto _ : state) {
    const double s = RunGenerator(arguments);
    if (s < 0) {
      state.SkipWithError("the generator failed");
      return;
    }
    state.SetIterationTime(s);
  }
  state.counters["two_cores"] = TwoCores().empty() ? 0 : 1;
}
BENCHMARK(BM_GeneratorNothingChanged)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

void BM_GeneratorFullGeneration(benchmark::State& state) {
  char pattern[] = "/tmp/keldravin-generate-XXXXXX";
  const char* dir = ::mkdtemp(pattern);
  if (!dir) {
    state.SkipWithError("no scratch folder");
    return;
  }
  for (auto _ : state) {
    std::error_code ec;
    fs::remove_all(fs::path(dir) / "game", ec);
    fs::remove_all(fs::path(dir) / "cache", ec);
    // The checking run only sees the generation through: it starts from the build's music
    // cache, a copy of it, as encoding the music again would take most of the test run.
    if (BenchOnce())
      fs::copy(KELDRAVIN_GAME_DIR "/../assetgen-cache", fs::path(dir) / "cache", fs::copy_options::recursive, ec);
    const double s = RunGenerator(std::string("--out '") + dir + "/game' --cache '" + dir + "/cache'");
    if (s < 0) {
      state.SkipWithError("the generator failed");
      break;
    }
    state.SetIterationTime(s);
  }
  state.counters["two_cores"] = TwoCores().empty() ? 0 : 1;
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_GeneratorFullGeneration)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(1));

}  // namespace
