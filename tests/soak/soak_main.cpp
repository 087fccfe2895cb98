// The soak as a program: keldravin_soak [--steps N] [--seed S] [--no-checks] [--progress N] [--hostile].
// KELDRAVIN_SOAK_SEED and KELDRAVIN_SOAK_STEPS stand in for the options when they are not given.
// Prints the report; exits 1 when a check failed or the program could not run.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "soak/soak.h"

namespace {

bool Number(const char* text, uint64_t max, uint64_t* out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (*end != '\0' || v > max || text[0] == '-') return false;
  *out = v;
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: keldravin_soak [--steps N] [--seed S] [--no-checks] [--progress N] [--hostile]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  SoakOptions options;
  uint64_t v = 0;
  if (const char* e = std::getenv("KELDRAVIN_SOAK_SEED")) {
    if (!Number(e, UINT32_MAX, &v)) return Usage();
    options.seed = static_cast<uint32_t>(v);
  }
  if (const char* e = std::getenv("KELDRAVIN_SOAK_STEPS")) {
    if (!Number(e, UINT64_MAX / 2, &v)) return Usage();
    options.steps = v;
  }
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    if (a == "--steps" && Number(next, UINT64_MAX / 2, &v)) options.steps = v, ++i;
    else if (a == "--seed" && Number(next, UINT32_MAX, &v)) options.seed = static_cast<uint32_t>(v), ++i;
    else if (a == "--progress" && Number(next, UINT32_MAX, &v)) options.progressEvery = static_cast<uint32_t>(v), ++i;
    else if (a == "--no-checks") options.checks = false;
    else if (a == "--hostile") options.hostile = true;
    else return Usage();
  }
  const auto t0 = std::chrono::steady_clock::now();
  const SoakReport report = RunSoak(options);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::fputs(FormatSoakReport(options, report, wall).c_str(), stdout);
  return report.failure.empty() ? 0 : 1;
}
