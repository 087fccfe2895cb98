// Start-up to the intro and shut-down, warm cache, with the generated data: the whole and its
// phases, and the resident memory at the intro. It runs in a scratch copy of the game folder
// (data linked, texts and shaders copied), so the settings and graveyard it writes are its own.
// Under a display (xvfb-run) it uses the real device, else the null one.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/render_core.h"
#include "engine/settings.h"
#include "platform/window.h"
#include "shell/app_shell.h"
#include "support/bring_up.h"

namespace fs = std::filesystem;

namespace {

double ResidentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

void BM_StartUpToIntro(benchmark::State& state) {
  char pattern[] = "/tmp/keldravin-startup-XXXXXX";
  const char* dir = ::mkdtemp(pattern);
  if (!dir) {
    state.SkipWithError("no scratch folder");
    return;
  }
  LinkGameFolders(dir, {"Objects", "Textures", "Fonts", "Sound", "Music"});
  fs::copy(fs::path(KELDRAVIN_GAME_DIR) / "Data", fs::path(dir) / "Data", fs::copy_options::recursive);
  fs::current_path(dir);
  { std::ofstream(fs::path(dir) / "Config.cfg") << "firstrun=false\r\nsoundeffectsvol=100\r\n"; }
  const PlatformBackend backend = std::getenv("DISPLAY") ? PlatformBackend::Sdl : PlatformBackend::Null;
  std::map<std::string, double> phases, resident;
  double rss = 0;
  bool ok = true;
  for (auto _ : state) {
    PlatformInit(backend);
    CreateMainWindow("Keldravin");
    StartUp();
    state.PauseTiming();
    ok = ok && gQuitRequested == 0;
    rss = ResidentMegabytes();
    for (const StartUpPhase& p : LastStartUpPhases()) {
      phases[p.name] += p.milliseconds;
      resident.emplace(p.name, p.residentMegabytes);   // the first run's: later ones start full
    }
    state.ResumeTiming();
    ShutDown();
    PlatformShutdown();
  }
  if (!ok) state.SkipWithError("start-up stopped");
  for (const auto& [name, ms] : phases) state.counters[name + "_ms"] = ms / static_cast<double>(state.iterations());
  state.counters["rss_at_intro_mb"] = rss;
  // Where the memory comes from: the resident size as each phase of the first run ended.
  for (const auto& [name, mb] : resident) state.counters["rss_after_" + name + "_mb"] = mb;
  fs::current_path("/tmp");
  std::error_code ec;
  fs::remove_all(dir, ec);
}
BENCHMARK(BM_StartUpToIntro)->Unit(benchmark::kMillisecond)->Iterations(5);

// The yardstick for the memory figure: the same process with only the window and the device up
// (what the graphics stack itself holds, before a single model is loaded).
void BM_DeviceOnlyResident(benchmark::State& state) {
  const PlatformBackend backend = std::getenv("DISPLAY") ? PlatformBackend::Sdl : PlatformBackend::Null;
  double rss = 0;
  for (auto _ : state) {
    PlatformInit(backend);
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
BENCHMARK(BM_DeviceOnlyResident)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
