// Start-up to the intro and on to the title menu, warm cache, with the generated data: the
// whole and its phases, and the resident memory at the intro; shut-down from the intro timed
// apart. Each runs in a scratch copy of the game folder (data linked, texts and shaders
// copied), so the settings and graveyard it writes are its own. Under a display (xvfb-run) it
// uses the real device, else the null one with its recording off. Start-up decodes sounds on
// a worker thread and Mesa draws on threads of its own, so every figure is wall-clock time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/frame.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "platform/graphics_device.h"
#include "platform/window.h"
#include "screens/title_state.h"
#include "shell/app_shell.h"
#include "support/bench_once.h"
#include "support/bring_up.h"
#include "support/scratch_game.h"

namespace fs = std::filesystem;

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A scratch game folder, made current; removed again by its destructor.
struct ScratchGame : ScratchGameFolder {
  ScratchGame() : ScratchGameFolder("startup", "firstrun=false\r\nsoundeffectsvol=100\r\n") {}
};

PlatformBackend BenchBackend() { return std::getenv("DISPLAY") ? PlatformBackend::Sdl : PlatformBackend::Null; }

// Window and start-up; the time start-up took, or a negative time when it stopped.
double TimedStartUp() {
  PlatformInit(BenchBackend());
  GfxSetCallRecording(false);   // the null device's recording is no part of what is measured
  CreateMainWindow("Keldravin");
  const auto start = std::chrono::steady_clock::now();
  StartUp();
  const double seconds = SecondsSince(start);
  return gQuitRequested == 0 ? seconds : -1.0;
}

void BM_StartUpToIntro(benchmark::State& state) {
  ScratchGame scratch;
  if (scratch.dir.empty()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  std::map<std::string, double> phases, resident;
  double rss = 0;
  bool ok = true;
  for (auto _ : state) {
    const double seconds = TimedStartUp();
    ok = ok && seconds >= 0;
    state.SetIterationTime(seconds >= 0 ? seconds : 0);
    state.PauseTiming();   // the processor time, too, is start-up's alone
    rss = ResidentMegabytes();
    for (const StartUpPhase& p : LastStartUpPhases()) {
      phases[p.name] += p.milliseconds;
      resident.emplace(p.name, p.residentMegabytes);   // the first run's: later ones start full
    }
    ShutDown();
    PlatformShutdown();
    state.ResumeTiming();
  }
  if (!ok) {
    state.SkipWithError("start-up stopped");
    return;
  }
  for (const auto& [name, ms] : phases) state.counters[name + "_ms"] = ms / static_cast<double>(state.iterations());
  state.counters["rss_at_intro_mb"] = rss;
  // Where the memory comes from: the resident size as each phase of the first run ended.
  for (const auto& [name, mb] : resident) state.counters["rss_after_" + name + "_mb"] = mb;
}
BENCHMARK(BM_StartUpToIntro)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(BenchIterations(5));

// Start-up on to the title menu as the player first sees it: the intro left at once, the
// title entered and its first frame drawn and presented.
void BM_StartUpToTitleMenu(benchmark::State& state) {
  ScratchGame scratch;
  if (scratch.dir.empty()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  bool ok = true;
  double titleSeconds = 0;
  for (auto _ : state) {
    PlatformInit(BenchBackend());
    GfxSetCallRecording(false);
    CreateMainWindow("Keldravin");
    const auto start = std::chrono::steady_clock::now();
    StartUp();
    ok = ok && gQuitRequested == 0;
    const auto title = std::chrono::steady_clock::now();
    if (ok) {
      EnterTitle();
      RunLoopPass();
      ok = gSystemFrameFn == &RunTitleFrame;
    }
    titleSeconds += SecondsSince(title);
    state.SetIterationTime(SecondsSince(start));
    state.PauseTiming();
    ShutDown();
    PlatformShutdown();
    state.ResumeTiming();
  }
  if (!ok) {
    state.SkipWithError("the title menu was not reached");
    return;
  }
  // The title's own share: its entry and its first frame.
  state.counters["title_entry_ms"] = titleSeconds * 1000.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartUpToTitleMenu)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(BenchIterations(5));

// Shut-down from the intro (settings and graveyard written, everything released), start-up
// left out of the figure.
void BM_ShutDownFromIntro(benchmark::State& state) {
  ScratchGame scratch;
  if (scratch.dir.empty()) {
    state.SkipWithError("no scratch folder");
    return;
  }
  bool ok = true;
  for (auto _ : state) {
    state.PauseTiming();
    ok = ok && TimedStartUp() >= 0;
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    ShutDown();
    PlatformShutdown();
    state.SetIterationTime(SecondsSince(start));
  }
  if (!ok) state.SkipWithError("start-up stopped");
}
BENCHMARK(BM_ShutDownFromIntro)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(BenchIterations(5));

// The yardstick for the memory figure: the same process with only the window and the device up
// (what the graphics stack itself holds, before a single model is loaded).
void BM_DeviceOnlyResident(benchmark::State& state) {
  double rss = 0;
  for (auto _ : state) {
    PlatformInit(BenchBackend());
    GfxSetCallRecording(false);
    CreateMainWindow("Keldravin");
    ResetSettingsToNoFileDefaults();
    const bool up = InitDirect3D();
    state.PauseTiming();
    rss = ResidentMegabytes();
    state.ResumeTiming();
    if (up) ReleaseEngine();
    PlatformShutdown();
    if (!up) {
      state.SkipWithError("no device");
      return;
    }
  }
  state.counters["rss_device_only_mb"] = rss;
}
BENCHMARK(BM_DeviceOnlyResident)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(BenchIterations(3));

}  // namespace
