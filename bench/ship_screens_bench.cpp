// Entering and leaving the ship screens in space on the null device: the flight scene parked
// and silenced, the ship page with its panel drawn, and everything put back, on the whole
// program brought up in a scratch game folder with a standard game in flight.
#include <benchmark/benchmark.h>

#include "engine/frame.h"
#include "flight/flight_frame.h"
#include "flight/flight_launch.h"
#include "flight/ship_list.h"
#include "galaxy/player_state.h"
#include "platform/clock.h"
#include "platform/graphics_device.h"
#include "platform/window.h"
#include "screens/new_game_pages.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "shell/app_shell.h"
#include "support/scratch_game.h"

namespace {

// The program started on the null device with a standard game launched into flight; shut down
// and its folder removed by the destructor.
struct GameInFlight {
  ScratchGameFolder folder{"shipscreens", "firstrun=false\r\n"};
  bool up = false;
  GameInFlight() {
    if (folder.dir.empty()) return;
    PlatformInit(PlatformBackend::Null);
    GfxSetCallRecording(false);
    CreateMainWindow("Keldravin");
    StartUp();
    if (gQuitRequested != 0) return;
    StartStandardGalaxyGame(&gTitleUi);
    gTitleUi.windows[kTitleCharacterWindow].elements[kCharacterChoiceElement].value = 0;
    ConfirmCharacterSelection(&gTitleUi);
    StartFlight();
    for (int i = 0; i < 10; ++i) {   // a few updates of flight, its scene settled
      gLastFrameTick = ClockMs() - 1000;
      gSystemFrameFn();
    }
    up = gSystemFrameFn == &RunFlightFrame && gPlayerState.playerShip;
  }
  ~GameInFlight() {
    if (folder.dir.empty()) return;
    ShutDown();
    PlatformShutdown();
  }
};

// Argument 0 times the entry, 1 the return; the other half runs untimed.
void BM_ShipScreensInSpace(benchmark::State& state) {
  GameInFlight game;
  if (!game.up) return state.SkipWithError("the standard game did not reach flight");
  const bool entry = state.range(0) == 0;
  auto open = [] {
    RequestShipScreens(gPlayerState.playerShip, nullptr);
    EnterShipScreen();
    return gSystemFrameFn == &RunShipScreenFrame;
  };
  for (auto _ : state) {
    if (entry) {
      const bool opened = open();
      state.PauseTiming();
      if (!opened) return state.SkipWithError("the ship screens did not open");
      ReturnToFlight();
      state.ResumeTiming();
    } else {
      state.PauseTiming();
      if (!open()) return state.SkipWithError("the ship screens did not open");
      state.ResumeTiming();
      ReturnToFlight();
    }
  }
  state.SetLabel(entry ? "enter" : "leave");
  state.counters["goal_ms"] = 1.0;
}
BENCHMARK(BM_ShipScreensInSpace)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
