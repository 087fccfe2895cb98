// New games started as the title's buttons start them, run through the whole program on the
// null backend with a hand clock and injected keys: a standard game with the welcome popup of
// a first run, a custom game, a second launch in the same run, and an arcade game whose first
// wave arrives and is cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/engine_record.h"
#include "engine/frame.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_windows.h"
#include "flight/arcade.h"
#include "flight/flight_frame.h"
#include "flight/flight_launch.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "galaxy/career.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic_record.h"
#include "platform/clock.h"
#include "platform/input_devices.h"
#include "platform/window.h"
#include "screens/new_game_pages.h"
#include "screens/title_state.h"
#include "screens/ui_systems.h"
#include "shell/app_shell.h"
#include "support/program_fixture.h"
#include "support/test_support.h"

namespace {

constexpr uint8_t kEnter = 28, kEsc = 1;

class NewGameFlow : public WholeProgramTest {
 protected:
  void Start(bool firstRun) {
    StartProgram(std::string("firstrun=") + (firstRun ? "true" : "false") + "\r\nmsperframe=20\r\n");
  }
  static uint32_t CountTag(uint32_t tag) {
    uint32_t n = 0;
    for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next) n += s->tag == tag;
    return n;
  }
  static uint32_t PopupSprites() {
    uint32_t n = CountTag(UiPanelTag(0)) + CountTag(UiBackgroundTag(0));
    for (uint32_t e = 0; e < kUiElementCount; ++e) n += CountTag(UiElementTag(0, e));
    return n;
  }
  static uint32_t ComputerShips() {
    uint32_t n = 0;
    for (const ShipRecord* s = gShipList; s; s = s->next) n += s->controller == kControllerComputer;
    return n;
  }
  // A standard game of the character, as the title's new-game and character pages start it.
  static void NewStandardGame(uint32_t character) {
    StartStandardGalaxyGame(&gTitleUi);
    gTitleUi.windows[kTitleCharacterWindow].elements[kCharacterChoiceElement].value = character;
    gTitleUi.windows[kTitleCharacterWindow].elements[kQuestChoiceElement].value = 0;
    ConfirmCharacterSelection(&gTitleUi);
  }
};

TEST_F(NewGameFlow, AFirstRunShowsTheWelcomePopupOverAStandingWorldThenFlies) {
  Start(true);
  NewStandardGame(0);
  ASSERT_EQ(gPlayerState.gameMode, kGameModeStandard);
  ASSERT_EQ(gTitleUi.currentWindow, kTitleNewPilotWindow);
  StartFlight();
  ShipRecord* ship = gPlayerState.playerShip;
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->hyperdriveCooldown, 0);
  EXPECT_EQ(gSystemFrameFn, &RunGameLoopMenuFrame);
  EXPECT_EQ(gFirstRun, 0);
  // Page one: the page-turning button, the background, two lines, the two cursor sprites.
  EXPECT_GT(CountTag(UiElementTag(0, kWelcomeNextButton)), 0u);
  EXPECT_EQ(CountTag(UiElementTag(0, kWelcomeCloseButton)), 0u);
  EXPECT_GT(CountTag(UiPanelTag(0)), 0u);
  EXPECT_EQ(CountTag(UiBackgroundTag(0)), 1u);
  EXPECT_NE(gGameloopUi.cursorNode, nullptr);

  // The world stands (no ship step, no traffic, no tick) while sprite animations go on.
  ship->body->vx = ship->body->vy = 0.0f;
  const float x = ship->body->x, y = ship->body->y;
  const uint32_t trafficAt = gTrafficCursorIndex;
  SpriteNode* fading = AddSprite(&gEngine.models[403], 1);
  ASSERT_NE(fading, nullptr);
  fading->alpha = 1.0f;
  fading->fadeRate = -0.01f;
  Passes(10);
  EXPECT_EQ(gGameTick, 0u);
  EXPECT_EQ(ship->body->x, x);
  EXPECT_EQ(ship->body->y, y);
  EXPECT_EQ(gTrafficCursorIndex, trafficAt);
  EXPECT_LT(fading->alpha, 0.95f);

  Press(kEnter);   // turns the page
  EXPECT_EQ(gSystemFrameFn, &RunGameLoopMenuFrame);
  const UiWindow& popup = gGameloopUi.windows[0];
  EXPECT_EQ(popup.elements[kWelcomeNextButton].inUse, 0);
  EXPECT_EQ(popup.elements[kWelcomeCloseButton].inUse, kUiYes);
  EXPECT_EQ(popup.focus, kWelcomeCloseButton);
  EXPECT_EQ(CountTag(UiElementTag(0, kWelcomeNextButton)), 0u);
  EXPECT_GT(CountTag(UiElementTag(0, kWelcomeCloseButton)), 0u);

  Press(kEnter);   // closes it
  EXPECT_EQ(gSystemFrameFn, &RunFlightFrame);
  EXPECT_EQ(PopupSprites(), 0u);
  EXPECT_EQ(gGameloopUi.cursorNode, nullptr);
  EXPECT_EQ(gGameloopUi.cursorTwinNode, nullptr);
  EXPECT_GT(CountTag(8), 0u);
  EXPECT_GE(gPlayerState.messageTimer, 90u);
  const uint32_t tick = gGameTick;
  Passes(20);
  EXPECT_EQ(gGameTick, tick + 20);
}

TEST_F(NewGameFlow, EscOnThePopupsFirstPageReturnsToFlightWithoutOpeningTheShipScreens) {
  Start(true);
  NewStandardGame(1);
  StartFlight();
  ASSERT_EQ(gSystemFrameFn, &RunGameLoopMenuFrame);
  // Esc held over several passes: the popup goes, and the same press does not count again in
  // flight, where Esc asks for the ship screens.
  HandInput().keys[kEsc] = 0x80;
  Passes(5);
  EXPECT_EQ(gSystemFrameFn, &RunFlightFrame);
  EXPECT_EQ(PopupSprites(), 0u);
  EXPECT_EQ(gGameloopUi.cursorNode, nullptr);
  EXPECT_GT(CountTag(8), 0u);
  EXPECT_EQ(gShipUi.shownShip, nullptr);
  EXPECT_GT(gGameTick, 0u);
  HandInput().keys[kEsc] = 0;
  Passes(1);
  Press(kEsc);   // a new press in flight does
  EXPECT_EQ(gShipUi.shownShip, gPlayerState.playerShip);
}

TEST_F(NewGameFlow, ASecondLaunchGreetsThePilotAndAPopupOpenedAgainStartsOnItsFirstPage) {
  Start(true);
  NewStandardGame(2);
  StartFlight();
  Press(kEnter);
  Press(kEnter);
  ASSERT_EQ(gSystemFrameFn, &RunFlightFrame);

  // Back at the title, a second game in the same run and the same second: a greeting, no popup.
  ReturnToTitleAfterGame();
  NewStandardGame(3);
  StartFlight();
  EXPECT_EQ(gSystemFrameFn, &RunFlightFrame);
  EXPECT_EQ(gGameloopUi.cursorNode, nullptr);
  ASSERT_NE(gPlayerState.playerShip, nullptr);
  EXPECT_EQ(std::string(gTextBank.scratch), std::string("Welcome aboard the ") + gPlayerState.playerShip->name);
  uint32_t fadingIn = 0;
  for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next) fadingIn += n->tag == 8 && n->fadeRate > 0.0f;
  const std::string greeting = gTextBank.scratch;
  EXPECT_EQ(fadingIn, greeting.size() - static_cast<size_t>(std::count(greeting.begin(), greeting.end(), ' ')))
      << "a glyph sprite a letter, fading in, none for a blank";

  // Should the popup open once more, it shows its first page, not where the last one ended.
  ReturnToTitleAfterGame();
  gFirstRun = 1;
  NewStandardGame(4);
  StartFlight();
  ASSERT_EQ(gSystemFrameFn, &RunGameLoopMenuFrame);
  const UiWindow& popup = gGameloopUi.windows[0];
  EXPECT_EQ(popup.elements[kWelcomeNextButton].inUse, kUiYes);
  EXPECT_EQ(popup.elements[kWelcomeNextButton].focusable, kUiYes);
  EXPECT_EQ(popup.elements[kWelcomeCloseButton].inUse, 0);
  EXPECT_EQ(popup.focus, kWelcomeNextButton);
  Press(kEnter);
  EXPECT_EQ(popup.elements[kWelcomeCloseButton].inUse, kUiYes);
  Press(kEnter);
  EXPECT_EQ(gSystemFrameFn, &RunFlightFrame);
}

TEST_F(NewGameFlow, ACustomGameFliesWithItsSettingsAndQuestsOff) {
  Start(false);
  gGalaxyType = 1;
  gPopulationType = 2;
  StartCustomGalaxyGame(&gTitleUi);
  EXPECT_EQ(gPlayerState.gameMode, kGameModeCustom);
  EXPECT_EQ(gTitleUi.currentWindow, kTitleGalaxyWindow);
  gTitleUi.windows[kTitleCharacterWindow].elements[kCharacterChoiceElement].value = 5;
  gTitleUi.windows[kTitleCharacterWindow].elements[kQuestChoiceElement].value = 1;
  ConfirmCharacterSelection(&gTitleUi);
  EXPECT_EQ(gPlayerState.character, 5u);
  EXPECT_EQ(gPlayerState.questDisabled, 1u);
  StartFlight();
  EXPECT_EQ(gSystemFrameFn, &RunFlightFrame);
  ASSERT_NE(gPlayerState.playerShip, nullptr);
  EXPECT_EQ(gCurrentSectorX, gPlayerState.playerShip->sectorX);
  Passes(50);
  EXPECT_EQ(gGameTick, 50u);
  EXPECT_EQ(gSystemFrameFn, &RunFlightFrame);
}

TEST_F(NewGameFlow, AnArcadeGameAnnouncesItsFirstWaveBringsItInAndMovesOnWhenItIsCleared) {
  Start(false);
  StartArcadeGame(&gTitleUi);
  ASSERT_EQ(gSystemFrameFn, &RunArcadeFrame);
  EXPECT_EQ(gPlayerState.gameMode, kGameModeArcade);
  const ShipRecord* player = gPlayerState.playerShip;
  ASSERT_NE(player, nullptr);
  ASSERT_NE(player->hull, nullptr);
  EXPECT_GE(player->hull->id, 3010u);
  EXPECT_LE(player->hull->id, 3013u);
  EXPECT_EQ(gCurrentSectorX, 14);
  EXPECT_EQ(gCurrentSectorY, 14);
  EXPECT_EQ(std::string(gTextBank.scratch), "Arcade mode: survive the pirate waves!");
  EXPECT_EQ(gArcadeWave.wave, -1);

  // The start counts as a spent wave: the first announcement comes at the first check.
  Passes(149);
  EXPECT_EQ(gArcadeWave.wave, -1);
  Passes(1);
  EXPECT_EQ(gArcadeWave.wave, 0);
  EXPECT_EQ(gArcadeWave.waveSize, 2u);
  EXPECT_EQ(std::string(gTextBank.scratch), "Incoming pirates, wave 1");
  EXPECT_EQ(ComputerShips(), 0u);

  for (uint32_t k = 1; k <= 2; ++k) {
    SCOPED_TRACE(k);
    Passes(static_cast<int>(gArcadeWave.countdown));
    ASSERT_EQ(gArcadeWave.spawned, k);
    ASSERT_EQ(ComputerShips(), 1u);
    ShipRecord* pirate = nullptr;
    for (ShipRecord* s = gShipList; s; s = s->next)
      if (s->controller == kControllerComputer) pirate = s;
    ASSERT_NE(pirate, nullptr);
    EXPECT_EQ(pirate->traffic, &gTraffic[k]);
    EXPECT_EQ(pirate->role, kRolePirate);
    // Shot down at once.
    DetachShipFromSpace(pirate);
    DestroyShip(pirate);
  }
  // Spent and cleared: the next check announces wave 2, a ship larger.
  EXPECT_EQ(gArcadeWave.wave, 0);
  Passes(static_cast<int>(gArcadeWave.countdown));
  EXPECT_EQ(gArcadeWave.wave, 1);
  EXPECT_EQ(gArcadeWave.waveSize, 3u);
  EXPECT_EQ(gArcadeWave.spawnDelay, 370u);
  EXPECT_EQ(std::string(gTextBank.scratch), "Incoming pirates, wave 2");
  EXPECT_EQ(gSystemFrameFn, &RunArcadeFrame);
}

}  // namespace
