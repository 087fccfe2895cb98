// The main of every benchmark program: Google Benchmark's own, but the exit code tells. A
// program whose cases stopped with an error exits 1, whether it was run by hand or by the test
// run, and so does one that found no case to run; a case that cannot run here (bench_once.h) is
// not counted, since no one place runs every case (the null device's cases skip under a
// display, the real device's without one) and its line on the console says where it runs. The
// results written with --benchmark_out keep both apart, for bench/run_once.py.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/bench_once.h"

namespace {

// Shows the runs through the reporter the flags chose and counts those that stopped.
class ErrorCountingReporter : public benchmark::BenchmarkReporter {
 public:
  explicit ErrorCountingReporter(benchmark::BenchmarkReporter* shown) : shown_(shown) {}
  bool ReportContext(const Context& context) override { return shown_->ReportContext(context); }
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.error_occurred) ++(run.error_message.rfind(kCannotRunHere, 0) == 0 ? skipped_ : errors_);
    shown_->ReportRuns(runs);
  }
  void Finalize() override { shown_->Finalize(); }
  int errors() const { return errors_; }
  int skipped() const { return skipped_; }

 private:
  benchmark::BenchmarkReporter* shown_;
  int errors_ = 0;
  int skipped_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  ErrorCountingReporter reporter(benchmark::CreateDefaultDisplayReporter());
  const size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (ran == 0) return 1;   // the library said that no case matched
  if (reporter.skipped() > 0)
    std::fprintf(stderr, "%d case(s) cannot run here and were skipped (see their lines)\n", reporter.skipped());
  if (reporter.errors() > 0) {
    std::fprintf(stderr, "%d case(s) stopped with an error\n", reporter.errors());
    return 1;
  }
  return 0;
}
