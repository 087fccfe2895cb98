// A new game as the title starts it, on the whole program brought up in a scratch copy of the
// game folder: a standard galaxy made and launched to its first flight frame, with the resident
// memory in flight; and an arcade wave announced and all its ships brought in. Under a display
// (xvfb-run) the real device, else the null one with its recording off.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/frame.h"
#include "engine/settings.h"
#include "flight/arcade.h"
#include "flight/flight_frame.h"
#include "flight/flight_launch.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "galaxy/player_state.h"
#include "platform/clock.h"
#include "platform/graphics_device.h"
#include "platform/window.h"
#include "screens/new_game_pages.h"
#include "screens/title_state.h"
#include "screens/ui_systems.h"
#include "shell/app_shell.h"
#include "support/bench_once.h"
#include "support/scratch_game.h"

namespace fs = std::filesystem;

namespace {

// The program started in a scratch game folder, made current; shut down and removed again by
// the destructor.
struct StartedGame {
  ScratchGameFolder folder{"newgame", "firstrun=false\r\n"};
  bool up = false;
  StartedGame() {
    if (folder.dir.empty()) return;
    PlatformInit(std::getenv("DISPLAY") ? PlatformBackend::Sdl : PlatformBackend::Null);
    GfxSetCallRecording(false);
    CreateMainWindow("Keldravin");
    StartUp();
    up = gQuitRequested == 0;
  }
  ~StartedGame() {
    if (folder.dir.empty()) return;
    ShutDown();
    PlatformShutdown();
  }
};

// New game, character page confirmed (the galaxy made), launch, first flight frame.
void BM_NewStandardGameToFirstFlightFrame(benchmark::State& state) {
  StartedGame game;
  if (!game.up) {
    state.SkipWithError("start-up stopped");
    return;
  }
  double rss = 0;
  for (auto _ : state) {
    StartStandardGalaxyGame(&gTitleUi);
    gTitleUi.windows[kTitleCharacterWindow].elements[kCharacterChoiceElement].value = 0;
    ConfirmCharacterSelection(&gTitleUi);
    StartFlight();
    gLastFrameTick = ClockMs() - 1000;
    gSystemFrameFn();
    state.PauseTiming();
    if (gSystemFrameFn != &RunFlightFrame || !gPlayerState.playerShip) {
      state.SkipWithError("the launch did not reach flight");
      return;
    }
    for (int i = 0; i < 50; ++i) {   // a second of flight, for the memory a flight settles at
      gLastFrameTick = ClockMs() - 1000;
      gSystemFrameFn();
    }
    rss = ResidentMegabytes();
    ReturnToTitleAfterGame();
    state.ResumeTiming();
  }
  state.counters["rss_in_flight_mb"] = rss;
}
BENCHMARK(BM_NewStandardGameToFirstFlightFrame)->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(10));

// Arcade waves, each round on a fresh arcade game (its making not timed): the next wave
// announced (the top-up, the wave's records and hull, the message line), and then every ship
// of it brought out of hyperspace. The argument is the wave (its size is the argument plus 2).
void PrepareArcadeWave(int64_t wave) {
  ReturnToTitleAfterGame();
  StartArcadeGame(&gTitleUi);
  gArcadeWave.wave = static_cast<int32_t>(wave) - 1;
  gArcadeWave.waveSize = static_cast<uint32_t>(wave) + 1;
  gArcadeWave.maxSize = 5 * static_cast<int32_t>(wave + 1);
}

void BM_ArcadeWaveAnnounced(benchmark::State& state) {
  StartedGame game;
  if (!game.up) {
    state.SkipWithError("start-up stopped");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    PrepareArcadeWave(state.range(0));
    state.ResumeTiming();
    StartNextArcadeWave();
  }
}
BENCHMARK(BM_ArcadeWaveAnnounced)
    ->Unit(benchmark::kMicrosecond)
    ->Arg(0)
    ->Arg(9)
    ->Arg(29)
    ->Iterations(BenchIterations(30));

void BM_ArcadeWaveSpawned(benchmark::State& state) {
  StartedGame game;
  if (!game.up) {
    state.SkipWithError("start-up stopped");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    PrepareArcadeWave(state.range(0));
    state.ResumeTiming();
    StartNextArcadeWave();
    while (gArcadeWave.spawned < gArcadeWave.waveSize && gArcadeWave.hull) {
      gArcadeWave.countdown = 1;
      StepArcadeWaveSpawner(&gArcadeWave, true);
    }
  }
  state.counters["ships"] = static_cast<double>(state.range(0) + 2);
}
BENCHMARK(BM_ArcadeWaveSpawned)
    ->Unit(benchmark::kMicrosecond)
    ->Arg(0)
    ->Arg(9)
    ->Arg(29)
    ->Iterations(BenchIterations(30));

}  // namespace
