// The whole program on the null backend with the hand clock, started in a scratch folder over
// the built game data and the shipped texts, as the shell tests drive it: loop passes of 20 ms
// and keys held for one pass, and a panel's lines read back as the text its sprites spell.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/frame.h"
#include "engine/ui/ui_records.h"

#include "flight/flight_launch.h"
#include "galaxy/career_reset.h"
#include "platform/clock.h"
#include "platform/graphics_device.h"
#include "platform/input_devices.h"
#include "platform/window.h"
#include "screens/new_game_pages.h"
#include "screens/title_state.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "shell/app_shell.h"
#include "support/drawn_text.h"
#include "support/test_support.h"

class WholeProgramTest : public ::testing::Test {
 protected:
  // Starts the program with this Config.cfg; started tells whether start-up went through.
  void StartProgram(const std::string& config) {
    dir.LinkGameData();
    dir.Write("Data/Text0.txt", ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/Text0.txt"));
    dir.Write("Data/Heading0.txt", ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/Heading0.txt"));
    dir.Write("Config.cfg", config);
    ResetGame();
    PlatformInit(PlatformBackend::Null);
    NullDevice().discardTexels = true;   // these tests never read a texture back
    GfxSetCallRecording(false);   // nor the device's calls: recording them only costs time
    ResetHandInput();
    const SystemTime t{2026, 12, 3, 16, 10, 4, 5, 0};
    SetHandSystemTime(&t);
    SetHandClock(true, 1000);
    StartUp();
    ASSERT_EQ(gQuitRequested, 0);
    started = true;
  }
  // Started with 20 ms frames on a later run, and the intro skipped to the title's main menu.
  void StartAtTitle() {
    StartProgram("firstrun=false\r\nmsperframe=20\r\n");
    ASSERT_TRUE(started);
    for (int i = 0; i < 50 && gSystemFrameFn != &RunTitleFrame; ++i) Press(1);
    ASSERT_EQ(gSystemFrameFn, &RunTitleFrame);
  }
  // A new standard galaxy with the first character, quests on, launched into flight and flown
  // for the given passes.
  void StartFirstCareerInFlight(int passes) {
    StartProgram("firstrun=false\r\nmsperframe=20\r\n");
    ASSERT_TRUE(started);
    StartStandardGalaxyGame(&gTitleUi);
    gTitleUi.windows[kTitleCharacterWindow].elements[kCharacterChoiceElement].value = 0;
    gTitleUi.windows[kTitleCharacterWindow].elements[kQuestChoiceElement].value = 0;
    ConfirmCharacterSelection(&gTitleUi);
    StartFlight();
    Passes(passes);
  }
  void TearDown() override {
    // Shut-down resets the flight and the career; a start-up that failed left them to us.
    if (started) ShutDown();
    ResetGame();
    SetHandSystemTime(nullptr);
    SetHandClock(false);
    NullDevice().discardTexels = false;
    GfxSetCallRecording(true);
    PlatformShutdown();
  }
  static void Passes(int n) {
    for (int i = 0; i < n; ++i) {
      AdvanceHandClock(20);
      RunLoopPass();
    }
  }
  // The lines a window's panel draws, as its sprites spell them in the font.
  static std::vector<std::string> PanelText(uint32_t window, const FontGlyphTable& font = gSubTahomaFont) {
    std::vector<std::string> out;
    for (const DrawnLine& l : DrawnLines(gEngine.mainSprites, UiPanelTag(window), font)) out.push_back(l.text);
    return out;
  }
  // A key pressed for one pass and released for the next.
  static void Press(uint8_t key) {
    HandInput().keys[key] = 0x80;
    Passes(1);
    HandInput().keys[key] = 0;
    Passes(1);
  }

  ScratchFolder dir;
  bool started = false;
};
