/*
 * Exercises the UI definition tables and the pilot-name rules directly on the program's globals,
 * without running a frame. The definition tests fill the title, ship and game-loop systems, change
 * single elements and watch how the installation check or the key capture responds. The pilot-name
 * tests put a name into gPlayerState, call ApplyPilotNameRules and read the outcome from the name,
 * the game id, the items and the title's current window. These globals outlive a test, so set-up
 * and clean-up have to bring them to a known state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "catalogues/item_defs.h"
#include "engine/settings.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_windows.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"
#include "platform/message_box.h"
#include "engine/ui/ui_text_entry.h"
#include "screens/pilot_name.h"
#include "screens/screen_install.h"
#include "screens/station/ship_screens.h"
#include "screens/title_actions.h"
#include "screens/title_screens.h"
#include "screens/ui_systems.h"

namespace {

TEST(ScreenDefinitions, TheThreeSystemsPassTheStartUpCheckAndNoElementTakesTheFlareTag) {
  InitTitleUi();
  InitShipUi();
  InitGameloopUi();
  ClearShownErrorBoxes();
  EXPECT_TRUE(CheckAndInstallScreens(nullptr));
  EXPECT_TRUE(ShownErrorBoxes().empty());
  EXPECT_NE(gUiHooks.optionsChanged, nullptr);
  // Element 19 of window 4 may be defined: it draws under a tag of its own.
  gShipUi.windows[4].elements[19].active = kUiYes;
  EXPECT_TRUE(CheckAndInstallScreens(nullptr));
  EXPECT_NE(UiElementTag(4, 19), kFlareTag);
  // A broken definition stops the start-up with a message naming it.
  gShipUi.windows[12].elements[3].active = kUiYes;
  // The Enter action now points at window 99. The message has to name the element that holds the
  // bad reference, not the window it refers to.
  gShipUi.windows[12].elements[3].enterAction = kUiActionReplace;
  gShipUi.windows[12].elements[3].enterArgument.window = 99;
  EXPECT_FALSE(CheckAndInstallScreens(nullptr));
  ASSERT_EQ(ShownErrorBoxes().size(), 1u);
  EXPECT_NE(ShownErrorBoxes()[0].find("ship screen definition"), std::string::npos);
  EXPECT_NE(ShownErrorBoxes()[0].find("window 12, element 3"), std::string::npos);
  // Rebuilds the global ship definitions so that the bad reference does not reach a later test in
  // the same process.
  InitShipUi();
}

TEST(ScreenDefinitions, ACaptureCutShortLeavesTheOldBindingForTheSettings) {
  ResetSettingsToNoFileDefaults();
  InitTitleUi();
  // Read after the settings reset and before the capture, because the entry holds 255 while a key
  // is awaited.
  const uint32_t old = gControlKeys[kActionFire];
  gTitleUi.currentWindow = 5;
  UiWindow& controls = gTitleUi.windows[5];
  controls.listKind = kUiListControls;
  SetElementBehaviour(&controls.elements[0], kUiYes, kUiYes, kUiActionNone, kUiActionCall, kUiActionNone,
                      kActionFire);
  controls.elements[0].enterArgument.callback = BeginKeyRebind;
  RunUiAction(&gTitleUi, kUiActionCall, controls.elements[0].enterArgument);
  EXPECT_EQ(gControlKeys[kActionFire], 255u);
  EXPECT_EQ(gTitleUi.inputState, kUiInputKeyCapture);
  CancelKeyCapture(&gTitleUi);   // what shut-down does before writing the settings
  EXPECT_EQ(gControlKeys[kActionFire], old);
  // A row past the list rebinds nothing.
  controls.elements[0].value = 40;
  // The row comes from the element's value, so 40 is turned down and input stays with the menus
  // instead of waiting for a key.
  BeginKeyRebind(&gTitleUi);
  EXPECT_EQ(gTitleUi.inputState, kUiInputMenus);
  ClearSpriteLists();
}

// Sets up a small text bank, three items of different types and the character page as current
// window, which the name rules need before they act. The differing types let a test see that a
// phrase changes one item and leaves another alone.
class PilotName : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string t = "[TITLE SYSTEM]\n[ICONS]\n[CHEATS]\nA\nB\nC\nD\nE\nF\nG\nH\n";
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(t.data()), t.size()));
    InitTitleUi();
    ClearCheatFlags();
    gun = NewItemDef();
    gun->type = 4;
    gun->damage = 30;
    cargo = NewItemDef();
    cargo->type = 1;
    cargo->damage = 7;
    cargo->size = 3;
    thruster = NewItemDef();
    thruster->type = 8;
    thruster->size = 5;
    gTitleUi.currentWindow = kCharacterPageWindow;
  }
  void TearDown() override {
    FreeItemDefs();
    FreeTextBank(&gTextBank);
    ClearSpriteLists();
    ClearPlayerState(&gPlayerState);
  }
  void Confirm(const char* name) {
    // The copy is not bounded, so a name passed in must fit pilotName together with its
    // terminator.
    std::strcpy(gPlayerState.pilotName, name);
    ApplyPilotNameRules(&gTitleUi);
  }
  ItemDef *gun = nullptr, *cargo = nullptr, *thruster = nullptr;
};

TEST_F(PilotName, APhraseWorksOnceAndOnlyAsWritten) {
  // Matching is case-sensitive: in lower case this is an ordinary name, so the damage stays 30 and
  // no message opens.
  Confirm("silver harbor");
  EXPECT_EQ(gun->damage, 30);
  EXPECT_EQ(gTitleUi.currentWindow, kCharacterPageWindow);
  Confirm("Silver Harbor");
  EXPECT_EQ(gun->damage, 60);
  EXPECT_EQ(cargo->damage, 7);
  EXPECT_NE(gCheatUsed[2], 0u);
  EXPECT_EQ(gTitleUi.currentWindow, 0u);   // the message shows
  EXPECT_EQ(gTitleUi.shownMessage.messageLines[0], 5u);
  EXPECT_EQ(gTitleUi.shownMessage.messageLines[1], 6u);
  // The message took the place of the character page. Without going back, the repeated phrase
  // would be ignored because of the page, not because it was already used.
  gTitleUi.currentWindow = kCharacterPageWindow;
  Confirm("Silver Harbor");
  EXPECT_EQ(gun->damage, 60);
  EXPECT_EQ(gTitleUi.currentWindow, kCharacterPageWindow);
  Confirm("Two Elk Blankets");
  EXPECT_EQ(cargo->size, 1);
  EXPECT_EQ(thruster->size, 5);
  gTitleUi.currentWindow = kCharacterPageWindow;
  Confirm("Red Lantern Quickly");
  EXPECT_NE(gCheatUsed[0], 0u);
  EXPECT_EQ(gCheatUsed[1], 0u);
}

TEST_F(PilotName, AnEmptyNameMovesTheGameIdOnAndOtherPagesAreLeftAlone) {
  gPlayerState.gameId = 0;
  Confirm("");
  EXPECT_EQ(gPlayerState.gameId, 1u);
  Confirm("");   // the bank here has no name lists, so the generated name is empty again
  EXPECT_EQ(gPlayerState.gameId, 2u);
  // An entry that typed nothing over a name the field held draws a pilot just the same.
  std::strcpy(gTitleUi.editBackup, "Kit Rowe");
  Confirm("");
  EXPECT_STRNE(gPlayerState.pilotName, "Kit Rowe");
  EXPECT_EQ(gPlayerState.gameId, 3u);
  gTitleUi.editBackup[0] = '\0';
  // Blanks alone are a name as typed.
  Confirm("   ");
  EXPECT_STREQ(gPlayerState.pilotName, "   ");
  EXPECT_EQ(gPlayerState.gameId, 3u);
  // On this page an empty text must not advance the id, and a phrase must not double the gun's
  // damage.
  gTitleUi.currentWindow = 9;   // the galaxy page's seed text
  Confirm("");
  EXPECT_EQ(gPlayerState.gameId, 3u);
  Confirm("Silver Harbor");
  EXPECT_EQ(gun->damage, 30);
}

TEST_F(PilotName, ANameKeepsOnlyWhatTheFieldTakesBeforeItCanNameAFile) {
  const std::pair<std::string, std::string> cases[] = {
      {"Kit Rowe", "Kit Rowe"},
      {"  Kit  Rowe  ", "  Kit  Rowe  "},   // blanks as typed
      {"../../etc/passwd", "....etcpasswd"},
      {"C:\\Games\\*.dat", "CGames.dat"},
      {"Kit\x80Rowe\xff", "KitRowe"},
      {"&&fire Ace", "fire Ace"},
      {"Ren\x07", "Ren\x07"},   // the code the font keeps its e acute on
      {std::string(300, 'x'), std::string(kMaxEditCharacters, 'x')},
  };
  for (const auto& [typed, kept] : cases) {
    SCOPED_TRACE(typed);
    gTitleUi.currentWindow = kCharacterPageWindow;
    ClearPlayerState(&gPlayerState);
    // No terminator is copied, so the clearing above must come first: "Ren\x07" written over the
    // kept "fire Ace" would otherwise read "Ren\x07 Ace". The bound leaves the last byte free for
    // the 300-character case.
    std::memcpy(gPlayerState.pilotName, typed.data(), std::min(typed.size(), sizeof gPlayerState.pilotName - 1));
    ApplyPilotNameRules(&gTitleUi);
    EXPECT_EQ(std::string(gPlayerState.pilotName), kept);
  }
}

}  // namespace
