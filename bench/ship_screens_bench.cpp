// Entering and leaving the ship screens in space on the null device: the flight scene parked
// and silenced, the ship page with its panel drawn, and everything put back, on the whole
// program brought up in a scratch game folder with a standard game in flight. And, on the real
// device under a display, one drawn pass of the ship page with its panel beside a bare OpenGL
// loop drawing the quads that pass drew.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/frame.h"
#include "engine/settings.h"
#include "flight/flight_frame.h"
#include "flight/flight_launch.h"
#include "flight/ships/ship_list.h"
#include "galaxy/player_state.h"
#include "platform/clock.h"
#include "platform/graphics_device.h"
#include "platform/window.h"
#include "screens/new_game_pages.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "shell/app_shell.h"
#include "support/bare_gl_loop.h"
#include "support/bench_once.h"
#include "support/scratch_game.h"
#include "support/seen_frame.h"

namespace {

// The program started on the null device with a standard game launched into flight; shut down
// and its folder removed by the destructor.
struct GameInFlight {
  ScratchGameFolder folder{"shipscreens", "firstrun=false\r\n"};
  bool up = false;
  explicit GameInFlight(PlatformBackend backend = PlatformBackend::Null) {
    if (folder.dir.empty()) return;
    PlatformInit(backend);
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

// The ship page in space with the ship panel on the real device, its passes drawing only (no
// world update), the present's pace off; the frame it draws seen draw by draw for the bare
// loop. Built once for both benchmarks below.
struct ShipPageOnDevice {
  GameInFlight game{PlatformBackend::Sdl};
  SeenFrame frame;
  bool up = false;
  ShipPageOnDevice() {
    if (!game.up || PlatformIsHeadless() || !GfxDeviceExists()) return;
    RequestShipScreens(gPlayerState.playerShip, nullptr);
    EnterShipScreen();
    RunShipScreenFrame();   // the entry's update, the page drawn
    if (gSystemFrameFn != &RunShipScreenFrame) return;
    gMsPerFrame = 0xFFFFFFFFu;
    GfxSetPresentWaits(false);
    SeeFrame(RunShipScreenFrame, &frame);
    up = !frame.quads.empty();
  }
};

ShipPageOnDevice* Page() {
  static ShipPageOnDevice* page = std::getenv("DISPLAY") ? new ShipPageOnDevice : nullptr;
  return page && page->up ? page : nullptr;
}

void WaitForTheFrame() {
  std::vector<uint8_t> px;
  uint32_t w, h;
  GfxReadBackBuffer(&px, &w, &h);
}

void BM_ShipPageRealDevice(benchmark::State& state) {
  if (!RunsOnTheDisplay(state, Page() != nullptr, "the ship page did not come up on the real device")) return;
  uint64_t drawn = 0;
  for (auto _ : state) {
    GfxResetCounters();
    RunShipScreenFrame();
    WaitForTheFrame();
    drawn = GfxCounters().draws;
  }
  state.counters["drawn"] = static_cast<double>(drawn);
}
BENCHMARK(BM_ShipPageRealDevice)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ShipPageBareLoop(benchmark::State& state) {
  ShipPageOnDevice* page = Page();
  if (!RunsOnTheDisplay(state, page != nullptr, "the ship page did not come up on the real device")) return;
  BareQuadLoop loop;
  if (!CreateBareQuadLoop(&loop)) return state.SkipWithError("the bare OpenGL loop could not be built");
  const auto n = static_cast<uint32_t>(page->frame.quads.size());
  for (auto _ : state) {
    GfxClear(0xFF000000u, 1.0f, 0);
    DrawBareTexturedRects(loop, page->frame.quads.data(), page->frame.textures.data(), n);
    GfxPresent();
    WaitForTheFrame();
  }
  ReleaseBareQuadLoop(&loop);
  state.counters["quads"] = n;
  state.counters["goal_ratio"] = 1.3;
}
BENCHMARK(BM_ShipPageBareLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
