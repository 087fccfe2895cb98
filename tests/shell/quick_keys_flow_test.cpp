// Keys as a quick or habitual player presses them, through the whole program on the null
// backend: a pilot's name typed fast on the character page, and Return pressed twice where a
// habit presses it twice (after the name, on the save button, on the quit button). Nothing
// happens twice; a name entry confirmed empty draws a pilot, as it does the first time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/frame.h"
#include "engine/ui/ui_records.h"
#include "flight/flight_frame.h"
#include "flight/ships/ship_list.h"
#include "galaxy/player_state.h"
#include "platform/files.h"
#include "platform/input_devices.h"
#include "screens/new_game_pages.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/station/ship_windows.h"
#include "screens/title_state.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "support/drawn_text.h"
#include "support/program_fixture.h"

namespace {

constexpr uint8_t kEnter = 28, kDown = 208, kLeftShift = 42, kSpace = 57;
constexpr uint32_t kNameField = 2, kConfirmButton = 3;
constexpr uint8_t kLetterKeys[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

class QuickKeys : public WholeProgramTest {
 protected:
  // Text typed as taps 12 ms apart while the loop runs its 20 ms passes: most passes read two
  // taps, and a capital's Shift goes down and up between two of them.
  static void TypeFast(const std::string& text) {
    uint32_t ms = 0, passEnd = 20;
    for (char ch : text) {
      for (; passEnd <= ms; passEnd += 20) Passes(1);
      const bool capital = ch >= 'A' && ch <= 'Z';
      uint8_t code = kSpace;
      if (ch >= 'a' && ch <= 'z') code = kLetterKeys[ch - 'a'];
      if (capital) code = kLetterKeys[ch - 'A'];
      if (capital) HandInput().keys[kLeftShift] = 0x80;
      TapHandKey(code);
      if (capital) HandInput().keys[kLeftShift] = 0;
      ms += 12;
    }
    for (; passEnd <= ms + 20; passEnd += 20) Passes(1);
  }
};

TEST_F(QuickKeys, ANameTypedFastArrivesInOrderAndAnEntryConfirmedEmptyDrawsAPilot) {
  StartAtTitle();
  if (HasFatalFailure()) return;
  constexpr uint8_t kEsc = 1;
  struct Case {
    const char* what;
    std::vector<std::vector<uint8_t>> returns;   // the taps of Return, a pass for each group
    int leave;                                   // another entry begun: left by 0 nothing, 1 Esc, 2 a click
    bool drawn;                                  // the name confirmed empty: a pilot is drawn for it
  };
  const Case cases[] = {
      {"Return once", {{kEnter}}, 0, false},
      {"Return twice between two reads", {{kEnter, kEnter}}, 0, false},
      {"Return twice, then Esc", {{kEnter}, {kEnter}}, 1, false},
      {"Return twice, then a click", {{kEnter}, {kEnter}}, 2, true},
      {"Return three times", {{kEnter}, {kEnter}, {kEnter}}, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartStandardGalaxyGame(&gTitleUi);
    ASSERT_EQ(gTitleUi.currentWindow, kTitleCharacterWindow);
    UiWindow& page = gTitleUi.windows[kTitleCharacterWindow];
    page.focus = kNameField;   // where the page opens the first time
    const uint32_t gameId = gPlayerState.gameId;
    Press(kEnter);
    ASSERT_EQ(gTitleUi.inputState, kUiInputTextEntry);
    TypeFast("Zora Quinlax");
    EXPECT_EQ(std::string(gPlayerState.pilotName), "Zora Quinlax*");
    for (const std::vector<uint8_t>& group : c.returns) {
      for (uint8_t key : group) TapHandKey(key);
      Passes(2);
    }
    // A second Return began another entry, which shows only its placeholder: Esc gives the
    // name back, a click confirms it empty.
    if (c.leave != 0) {
      ASSERT_EQ(gTitleUi.inputState, kUiInputTextEntry);
      EXPECT_EQ(std::string(gPlayerState.pilotName), "*");
      if (c.leave == 1) TapHandKey(kEsc);
      else HandInput().mouseTaps[0] = 0x80;
      Passes(2);
    }
    ASSERT_EQ(gTitleUi.inputState, kUiInputMenus);
    const std::string name = gPlayerState.pilotName;
    if (c.drawn) {
      EXPECT_NE(name, "Zora Quinlax");
      EXPECT_FALSE(name.empty()) << "an empty name is filled in";
      EXPECT_EQ(gPlayerState.gameId, gameId + 1);
    } else {
      EXPECT_EQ(name, "Zora Quinlax");
      EXPECT_EQ(gPlayerState.gameId, gameId) << "no pilot drawn in place of the name";
    }
    // On to the new pilot's page, which names the pilot once.
    Press(kDown);
    ASSERT_EQ(page.focus, kConfirmButton);
    Press(kEnter);
    ASSERT_EQ(gTitleUi.currentWindow, kTitleNewPilotWindow);
    const std::vector<std::string> pilot = PanelText(kTitleNewPilotWindow, gTahomaFont);
    ASSERT_FALSE(pilot.empty());
    EXPECT_EQ(pilot[0], "Pilot: " + name);
  }
}

// The save-and-quit popup of the ship screens: Return on Save saves once and shows the message,
// a second Return closes the message (and saves nothing more); Return on Quit asks first, and a
// second Return answers with the focused Cancel: the career stays.
TEST_F(QuickKeys, ReturnTwiceAtTheSaveAndQuitPopupDoesOneThingAtATime) {
  StartFirstCareerInFlight(40);
  ASSERT_NE(gPlayerState.playerShip, nullptr);
  struct Case {
    const char* what;
    uint32_t button;          // of the popup
    bool betweenTwoReads;     // both Returns in one pass
    uint32_t windowAfter;     // the current window after both
    size_t saves;             // files in Games\ afterwards
  };
  const Case cases[] = {
      {"Save, Return twice", 0, false, kShipPage, 1},
      {"Save, Return twice between two reads", 0, true, kShipMessageWindow, 1},
      {"Quit, Return twice", 1, false, kShipPage, 1},
      {"Quit, Return twice between two reads", 1, true, kQuitToTitleMessage, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RequestShipScreens(gPlayerState.playerShip, nullptr);
    Passes(2);
    ASSERT_EQ(gSystemFrameFn, &RunShipScreenFrame);
    ASSERT_EQ(gShipUi.currentWindow, kShipPage);
    gShipUi.windows[kShipPage].focus = 8;   // the save-and-quit button
    Press(kEnter);
    ASSERT_EQ(gShipUi.currentWindow, kSaveQuitPopup);
    gShipUi.windows[kSaveQuitPopup].focus = c.button;
    if (c.betweenTwoReads) {
      TapHandKey(kEnter);
      TapHandKey(kEnter);
      Passes(2);
    } else {
      Press(kEnter);
      Press(kEnter);
    }
    EXPECT_EQ(gShipUi.currentWindow, c.windowAfter);
    EXPECT_EQ(FindGameFiles("Games\\*.dat").size(), c.saves);
    EXPECT_EQ(gSystemFrameFn, &RunShipScreenFrame) << "the career is still played";
    // Whatever is left open closes on Return, and the ship page is back, drawn.
    while (gShipUi.currentWindow != kShipPage) {
      const uint32_t open = gShipUi.currentWindow;
      gShipUi.windows[open].focus = 0;
      Press(kEnter);
      ASSERT_NE(gShipUi.currentWindow, open);
    }
    EXPECT_EQ(FindGameFiles("Games\\*.dat").size(), 1u);
    ExitShipScreen(&gShipUi);
    Passes(2);
    ASSERT_EQ(gSystemFrameFn, &RunFlightFrame);
  }
}

}  // namespace
