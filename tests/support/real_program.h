// The whole program on the real device under Xvfb, as the display tests drive it: started in a
// scratch folder over the built game data (a copy of Data of its own, which the run writes),
// every presented frame read back, loop passes of one frame on the hand clock, a later run's new
// standard game from the title's main menu as its buttons take the player there, and the
// player's ship docked at a station of the first sector.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/frame.h"
#include "engine/settings.h"
#include "engine/ui/ui_input.h"
#include "flight/ships/ship_record.h"
#include "galaxy/player_state.h"
#include "platform/clock.h"
#include "platform/graphics_device.h"
#include "platform/window.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/title_state.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "shell/app_shell.h"
#include "support/bring_up.h"
#include "support/port_slide.h"
#include "support/test_support.h"

// A frame read back from the device: rows top-down, R G B A.
struct PresentedFrame {
  std::vector<uint8_t> px;
  uint32_t w = 0, h = 0;
};

// The last frame presented. Read into the same buffer every time, so a pass costs no fresh
// allocation of a few MiB.
inline PresentedFrame& LastPresentedFrame() {
  static PresentedFrame last;
  return last;
}
inline void KeepPresentedFrame() {
  PresentedFrame& last = LastPresentedFrame();
  GfxReadBackBuffer(&last.px, &last.w, &last.h);
}

// Starts the program on SDL in the scratch folder with this Config.cfg, on the hand clock from
// 0, every present read back.
inline void StartRealProgram(const ScratchFolder& scratch, const std::string& config) {
  LinkGameFolders(scratch.path(), {"Objects", "Textures", "Fonts", "Sound", "Music"});
  std::filesystem::copy(std::filesystem::path(KELDRAVIN_GAME_DIR) / "Data",
                        std::filesystem::path(scratch.path()) / "Data", std::filesystem::copy_options::recursive);
  scratch.Write("Config.cfg", config);
  ASSERT_TRUE(PlatformInit(PlatformBackend::Sdl));
  ASSERT_TRUE(CreateMainWindow("Keldravin"));
  SetHandClock(true, 0);
  // The galaxy's stock and crowds are drawn from the calendar: one fixed date gives every run
  // the same stations (a clock-drawn one had no ship for sale now and then).
  const SystemTime date{2026, 3, 2, 10, 9, 30, 0, 0};
  SetHandSystemTime(&date);
  StartUp();
  ASSERT_EQ(gQuitRequested, 0);
  GfxSetPresentHook(&KeepPresentedFrame);
}

inline void StopRealProgram() {
  GfxSetPresentHook(nullptr);
  ShutDown();
  SetHandClock(false);
  SetHandSystemTime(nullptr);
  PlatformShutdown();
}

// Loop passes of one frame each.
inline void RealPasses(int n) {
  for (int i = 0; i < n; ++i) {
    AdvanceHandClock(gMsPerFrame);
    RunLoopPass();
  }
}

// From the title's main menu, Enter on each focused button in turn and Down from the pilot's
// name to the page's Continue, as the keys take a player there: New game, Standard galaxy,
// Continue (the galaxy is made, the pilot shown), Continue (the launch). The caller checks
// where the launch went.
inline void NewStandardGameByItsButtons() {
  ASSERT_EQ(gTitleUi.currentWindow, kTitleMainMenu);
  PerformEnterAction(&gTitleUi);   // New game
  RealPasses(2);
  ASSERT_EQ(gTitleUi.currentWindow, kTitleNewGameMenu);
  PerformEnterAction(&gTitleUi);   // Standard galaxy
  RealPasses(2);
  ASSERT_EQ(gTitleUi.currentWindow, kTitleCharacterWindow);
  MoveFocusDown(&gTitleUi);
  PerformEnterAction(&gTitleUi);   // Continue: the galaxy is made, the pilot shown
  RealPasses(2);
  ASSERT_EQ(gTitleUi.currentWindow, kTitleNewPilotWindow);
  PerformEnterAction(&gTitleUi);   // Continue: launch
}

// The player's ship, flying, put at the first port of a station of its sector (a trade
// station when one is wanted and there is one) under the autopilot's docking slide, and
// flown until the docking opens the ship screens. *station is the station.
inline void DockAtAStationOfTheSector(bool tradeStationFirst, ShipRecord** station) {
  ShipRecord* player = gPlayerState.playerShip;
  ASSERT_NE(player, nullptr);
  ShipRecord* at = tradeStationFirst ? FirstMarketStation(true) : nullptr;
  if (!at) at = FirstMarketStation(false);
  ASSERT_NE(at, nullptr) << "the first sector has no station";
  ASSERT_TRUE(TakeFirstPort(player, at));
  // At the port under the autopilot's docking slide: the next update docks the ship.
  PutUnderDockingSlide(player, at);
  for (int i = 0; i < 20 && gSystemFrameFn != &RunShipScreenFrame; ++i) RealPasses(1);
  ASSERT_EQ(gSystemFrameFn, &RunShipScreenFrame);
  *station = at;
}

// Where a display test keeps a frame for a person to look at.
inline std::string DisplayShotPath(const std::string& name) {
  return std::string(KELDRAVIN_GAME_DIR) + "/../display-test/" + name + ".bmp";
}
