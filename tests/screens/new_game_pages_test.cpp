// The new-game pages' actions: the character page's confirmation with and without the random
// character's message, and the custom game's way to the same page.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/random.h"
#include "engine/settings.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_records.h"
#include "engine/ui/ui_windows.h"
#include "flight/ship_fixture.h"
#include "galaxy/graveyard.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "galaxy/station_stock.h"
#include "galaxy/traffic_record.h"
#include "platform/clock.h"
#include "screens/new_game_pages.h"
#include "screens/title_windows.h"
#include "support/test_support.h"

namespace {

// Puts a fixed time in place of the real clock until a null pointer is passed, as TearDown does.
// The two fields without a parameter stay 0.
void At(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute, uint16_t second) {
  const SystemTime t{year, month, 0, day, hour, minute, second, 0};
  SetHandSystemTime(&t);
}

// Works on a UI system of its own with barely furnished pages. Each page has one button, so
// counting the sprites with that button's tag tells whether the page is on screen.
class NewGamePages : public ShipTest {
 protected:
  UiSystem ui{};
  void SetUp() override {
    ShipTest::SetUp();
    // The galaxy settings are globals, so they are set to fixed values and no test depends on what
    // an earlier one left behind.
    gGalaxyType = 0;
    gBaseDensity = 1;
    gPopulationType = 0;
    gBaseVisibility = 1;
    gAsteroidProbability = gNebulaProbability = 20;
    At(2026, 12, 16, 10, 4, 5);
    // The pages the confirmation uses: the character page with a button, the message box and
    // the new pilot's page.
    ResetUiSystem(&ui);
    for (uint32_t w : {kTitleCharacterWindow, kTitleRandomCharacterWindow, kTitleNewPilotWindow}) {
      UiElement& e = ui.windows[w].elements[5];
      InitButtonBox(&e.boxes[0], 10, 5, kUiBoxMenu, kUiTextNone);
      SetElementBehaviour(&e, kUiYes, 0, kUiActionNone, kUiActionNone, kUiActionNone, 0);
    }
    // Seven choices: the six characters, 0 to 5, and the random one. The quest row has two, where
    // 1 means quests are off.
    ui.windows[kTitleCharacterWindow].elements[kCharacterChoiceElement].choiceCount = 7;
    ui.windows[kTitleCharacterWindow].elements[kQuestChoiceElement].choiceCount = 2;
    ui.currentWindow = kTitleCharacterWindow;
    // Drawn up front, so that the page has sprites whose removal the tests can observe.
    DrawCurrentWindow(&ui);
  }
  void TearDown() override {
    SetHandSystemTime(nullptr);
    ShipTest::TearDown();
  }
  void Choose(uint32_t character, uint32_t questsOff) {
    // Writes the rows' values directly, as if the player had turned them; the confirmation reads
    // them from the page.
    ui.windows[kTitleCharacterWindow].elements[kCharacterChoiceElement].value = character;
    ui.windows[kTitleCharacterWindow].elements[kQuestChoiceElement].value = questsOff;
  }
  static uint32_t CountTag(uint32_t tag) {
    uint32_t n = 0;
    for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next) n += s->tag == tag;
    return n;
  }
  // Making the galaxy gives the first traffic record a hull, so a null one means it has not been
  // made yet.
  static bool GalaxyMade() { return gTraffic[0].hull != nullptr; }
};

TEST_F(NewGamePages, AChosenCharacterMakesTheGalaxyWithTheQuestSwitchAlreadyStored) {
  StartStandardGalaxyGame(&ui);
  EXPECT_EQ(ui.currentWindow, kTitleCharacterWindow);
  Choose(3, 1);
  ConfirmCharacterSelection(&ui);
  EXPECT_EQ(gPlayerState.character, 3u);
  EXPECT_EQ(gPlayerState.questDisabled, 1u);
  EXPECT_TRUE(GalaxyMade());
  // Had the switch been stored only after the galaxy was made, quest stations could have been
  // placed already. Zeros throughout show the order was right.
  for (uint32_t q : gQuestStations) EXPECT_EQ(q, 0u) << "quests off: the galaxy saw the switch";
  EXPECT_EQ(ui.currentWindow, kTitleNewPilotWindow);
  EXPECT_EQ(ui.previousWindow, kTitleCharacterWindow);
  EXPECT_EQ(CountTag(UiElementTag(kTitleCharacterWindow, 5)), 0u);
  EXPECT_GT(CountTag(UiElementTag(kTitleNewPilotWindow, 5)), 0u);
}

TEST_F(NewGamePages, TheRandomCharacterIsDrawnFirstAndItsMessageTakesThePagesPlace) {
  // The title's texts hold the message's section; a bank without it is given one.
  if (FindTextSection(&gTextBank, "[CHARACTER SELECTION]", 0) == 0) {
    // A search result of 0 means the section was not found. The text file is read again, the
    // section is added at its end, and the old bank is freed before the new bytes are loaded.
    std::string bytes = ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/Text0.txt");
    bytes += "\r\n[CHARACTER SELECTION]\r\nA\r\nB\r\nC\r\nD\r\nE\r\nF\r\n";
    FreeTextBank(&gTextBank);
    ASSERT_TRUE(LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  StartStandardGalaxyGame(&ui);
  Choose(kRandomCharacterChoice, 0);
  // The same seed is set twice: once to work out the expected character, once for the
  // confirmation. They agree only if the character is the first thing drawn.
  SeedRanmar(1802, 9373);
  const uint32_t expected = RanmarBelow(6);
  SeedRanmar(1802, 9373);
  ConfirmCharacterSelection(&ui);
  EXPECT_EQ(gPlayerState.character, expected);
  EXPECT_EQ(gPlayerState.questDisabled, 0u);
  EXPECT_FALSE(GalaxyMade()) << "the galaxy waits for the message";
  EXPECT_EQ(ui.currentWindow, kTitleRandomCharacterWindow);
  // The message takes the page's place, whose sprites go; going back draws the page again.
  EXPECT_EQ(CountTag(UiElementTag(kTitleCharacterWindow, 5)), 0u);
  EXPECT_GT(CountTag(UiElementTag(kTitleRandomCharacterWindow, 5)), 0u);
  EXPECT_EQ(ui.previousWindow, kTitleCharacterWindow);
  // (Esc on the message, as the title defines it, is played in the title's flow test.)
  ReplaceCurrentWindow(&ui, kTitleCharacterWindow);
  EXPECT_EQ(ui.currentWindow, kTitleCharacterWindow);
  EXPECT_EQ(CountTag(UiElementTag(kTitleRandomCharacterWindow, 5)), 0u);
  EXPECT_GT(CountTag(UiElementTag(kTitleCharacterWindow, 5)), 0u);

  // The rows still hold the random choice, so confirming again draws again. The generator is not
  // reseeded here, which is why only the range is checked below.
  ConfirmCharacterSelection(&ui);
  ASSERT_EQ(ui.currentWindow, kTitleRandomCharacterWindow);
  ContinueAfterRandomCharacter(&ui);
  EXPECT_TRUE(GalaxyMade());
  EXPECT_LT(gPlayerState.character, 6u);
  EXPECT_EQ(ui.currentWindow, kTitleNewPilotWindow);
  EXPECT_EQ(CountTag(UiElementTag(kTitleCharacterWindow, 5)), 0u);
  EXPECT_EQ(CountTag(UiElementTag(kTitleRandomCharacterWindow, 5)), 0u);
  EXPECT_GT(CountTag(UiElementTag(kTitleNewPilotWindow, 5)), 0u);
}

TEST_F(NewGamePages, WithoutTheMessagesSectionTheRandomCharacterGoesStraightToTheNewPilot) {
  StartCustomGalaxyGame(&ui);
  EXPECT_EQ(gPlayerState.gameMode, kGameModeCustom);
  ui.currentWindow = kTitleCharacterWindow;
  // Section searches start at this line, so from the last line of the bank the section is not
  // found. The confirmation must then skip the message and make the galaxy at once.
  ui.sectionLine = gTextBank.lineCount - 1;   // the section lies before the system's key
  Choose(kRandomCharacterChoice, 0);
  ConfirmCharacterSelection(&ui);
  EXPECT_LT(gPlayerState.character, 6u);
  EXPECT_TRUE(GalaxyMade());
  EXPECT_EQ(ui.currentWindow, kTitleNewPilotWindow);
}

}  // namespace
