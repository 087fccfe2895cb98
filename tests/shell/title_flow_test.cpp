// The title menus as a player goes through them: the whole program on the null backend with
// the shipped texts, the hand clock and keys pressed into the hand input.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_record.h"
#include "engine/frame.h"
#include "engine/game_globals.h"
#include "engine/input.h"
#include "engine/music.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/shots.h"
#include "galaxy/career.h"
#include "galaxy/graveyard.h"
#include "galaxy/most_wanted.h"
#include "galaxy/player_image.h"
#include "galaxy/player_state.h"
#include "galaxy/save_list.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic_record.h"
#include "platform/byte_image.h"
#include "platform/clock.h"
#include "platform/input_devices.h"
#include "platform/message_box.h"
#include "platform/null_backend.h"
#include "platform/window.h"
#include "screens/new_game_pages.h"
#include "screens/options_bridge.h"
#include "screens/title_actions.h"
#include "screens/title_screens.h"
#include "screens/title_state.h"
#include "screens/ui_systems.h"
#include "shell/app_shell.h"
#include "support/drawn_text.h"
#include "support/test_support.h"

namespace {

constexpr uint32_t kEsc = 1, kEnter = 28, kUp = 200, kDown = 208, kRight = 205, kLeft = 203;

uint32_t Current() { return gTitleUi.currentWindow; }

uint32_t CountTagged(uint32_t tag) {
  uint32_t n = 0;
  for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next) n += s->tag == tag;
  return n;
}

// The sprites of a window's elements, background and panel.
uint32_t CountWindowSprites(uint32_t w) {
  uint32_t n = 0;
  for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next)
    n += s->tag >= UiElementTag(w, 0) && s->tag <= UiPanelTag(w);
  return n;
}

uint32_t CountList(const SpriteNode* s) {
  uint32_t n = 0;
  for (; s; s = s->next) ++n;
  return n;
}

uint32_t CountShots(const ShotRecord* s) {
  uint32_t n = 0;
  for (; s; s = s->next) ++n;
  return n;
}

// A saved game as the save list reads it: the head, then the player image with its game id.
std::string SaveFileBytes(uint32_t gameId, const char* pilot) {
  PlayerState p{};
  p.gameId = gameId;
  std::strncpy(p.pilotName, pilot, sizeof p.pilotName - 1);
  std::vector<uint8_t> bytes(kSaveHeadBytes, 0);
  ByteWriter w(bytes);
  PlayerImageRefs refs{};
  refs.playerShip = kNoPlayerOrdinal;
  for (uint32_t& r : refs.sprites) r = kNoPlayerOrdinal;
  WritePlayerImage(w, p, refs);
  return std::string(bytes.begin(), bytes.end());
}

// A scrambled twin of a text: its lines end in NULs, the bytes scrambled.
std::string Twin(std::string text) {
  for (char& c : text)
    if (c == '\n') c = 0;
  ScrambleBytes(reinterpret_cast<uint8_t*>(text.data()), text.size());
  return text;
}

// One start-up for the suite (it loads every model): each test enters the title afresh.
class TitleFlow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new ScratchFolder;
    dir->LinkGameData();
    for (const char* f : {"Data/Text0.txt", "Data/Heading0.txt"})
      dir->Write(f, ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/" + f));
    dir->Write("Config.cfg", "firstrun=false\r\nsoundeffectsvol=75\r\n");
    PlatformInit(PlatformBackend::Null);
    SetNullBackendFailures(0);
    ClearShownErrorBoxes();
    ResetHandInput();
    gLanguage = 0;
    SetHandClock(true, 1000);
    StartUp();
  }
  static void TearDownTestSuite() {
    ShutDown();
    ResetHandInput();
    SetHandClock(false);
    PlatformShutdown();
    delete dir;
    dir = nullptr;
  }
  void SetUp() override { Start(); }

  static void Start() {
    ASSERT_EQ(gInitMask, 0x3Fu) << "start-up stopped";
    gQuitRequested = 0;
    ResetHandInput();
    InitTitleUi();   // every page's focus back on its first element
    LoadOptionsMenu();
    EnterTitle();
    ASSERT_EQ(gSystemFrameFn, &RunTitleFrame);
    Step();
  }

  // One loop pass with one update.
  static void Step() {
    AdvanceHandClock(gMsPerFrame);
    RunLoopPass();
  }
  // A key pressed for one update and let go.
  static void Tap(uint32_t code) {
    HandInput().keys[code] = 0x80;
    Step();
    HandInput().keys[code] = 0;
    Step();
  }
  static void Taps(std::initializer_list<uint32_t> codes) {
    for (uint32_t c : codes) Tap(c);
  }

  static ScratchFolder* dir;
};
ScratchFolder* TitleFlow::dir = nullptr;

TEST_F(TitleFlow, TheMainMenuOpensWithTheBackdropAFlashAndTheTitleMusic) {
  EXPECT_EQ(Current(), kTitleMainMenu);
  EXPECT_EQ(gMusicPlayer.current, 2u);   // track 1
  // Ten elements of the main menu drawn, the heading among them; the backdrop, the cursor
  // pair and the flash under tag 1.
  for (uint32_t e = 0; e < 10; ++e) EXPECT_GT(CountTagged(UiElementTag(1, e)), 0u) << e;
  EXPECT_EQ(CountTagged(1), 4u);
  for (int i = 0; i < 31; ++i) Step();
  EXPECT_EQ(CountTagged(1), 3u);   // the flash has faded and gone
  // Every most-wanted slot is the sentinel, the galaxy is empty.
  for (TrafficRecord* w : gMostWanted) EXPECT_EQ(w, &gWantedSentinel);
}

TEST_F(TitleFlow, EscOnEveryPageGoesToThePageAboveIt) {
  // From the main menu by keys: each page and where its Esc leads.
  struct Route {
    std::vector<uint32_t> keys;   // from the main menu
    uint32_t page, above;
  };
  const Route routes[] = {
      {{kEnter}, kTitleNewGameMenu, kTitleMainMenu},
      {{kDown, kEnter}, kTitleSavedGamesWindow, kTitleMainMenu},
      {{kDown, kDown, kEnter}, kTitleOptionsMenu, kTitleMainMenu},
      {{kDown, kDown, kDown, kEnter}, kTitleGraveyardWindow, kTitleMainMenu},
      {{kDown, kDown, kEnter, kEnter}, kTitleDisplayWindow, kTitleOptionsMenu},
      {{kDown, kDown, kEnter, kDown, kEnter}, kTitleControlsWindow, kTitleOptionsMenu},
      {{kDown, kDown, kEnter, kDown, kDown, kEnter}, kTitleSoundWindow, kTitleOptionsMenu},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.page);
    InitTitleUi();   // every page's focus back on its first element
    LoadOptionsMenu();
    EnterTitle();
    Step();
    for (uint32_t k : r.keys) Tap(k);
    ASSERT_EQ(Current(), r.page);
    EXPECT_GT(CountWindowSprites(r.page), 0u);
    Tap(kEsc);
    EXPECT_EQ(Current(), r.above);
    EXPECT_EQ(CountWindowSprites(r.page), 0u) << "the page's sprites went with it";
  }
  // The new-game pages open from the new-game actions; their Esc leads back to the menu.
  for (uint32_t page : {kTitleCharacterWindow, kTitleGalaxyWindow, kTitleNewPilotWindow}) {
    SCOPED_TRACE(page);
    ReplaceCurrentWindow(&gTitleUi, page);
    Tap(kEsc);
    EXPECT_EQ(Current(), kTitleNewGameMenu);
  }
  // The custom galaxy page starts on a label: the focus moves on to its first row when drawn.
  ReplaceCurrentWindow(&gTitleUi, kTitleGalaxyWindow);
  EXPECT_EQ(gTitleUi.windows[kTitleGalaxyWindow].focus, 1u);
  // The message of the control page's help closes on Esc.
  ReplaceCurrentWindow(&gTitleUi, kTitleControlsWindow);
  Taps({kUp, kUp, kUp, kUp, kUp, kUp});   // up from the first row wraps to the later buttons
  ShowMoreControlHelp(&gTitleUi);
  EXPECT_EQ(Current(), kTitleMessageWindow);
  Tap(kEsc);
  EXPECT_EQ(Current(), kTitleControlsWindow);
  // The random character's message takes the character page's place; Esc draws the page again.
  ReplaceCurrentWindow(&gTitleUi, kTitleCharacterWindow);
  gTitleUi.windows[kTitleCharacterWindow].elements[kCharacterChoiceElement].value = kRandomCharacterChoice;
  ConfirmCharacterSelection(&gTitleUi);
  ASSERT_EQ(Current(), kTitleRandomCharacterWindow);
  EXPECT_EQ(CountWindowSprites(kTitleCharacterWindow), 0u);
  Tap(kEsc);
  EXPECT_EQ(Current(), kTitleCharacterWindow);
  EXPECT_GT(CountWindowSprites(kTitleCharacterWindow), 0u);
  EXPECT_EQ(CountWindowSprites(kTitleRandomCharacterWindow), 0u);
  gTitleUi.windows[kTitleCharacterWindow].elements[kCharacterChoiceElement].value = 0;
  // Esc on the main menu quits.
  EnterTitle();
  Step();
  Tap(kEsc);
  EXPECT_EQ(gQuitRequested, 1);
}

TEST_F(TitleFlow, OptionRowsRoundTripThroughTheSettingsAndConfig) {
  // Values off the steps, as a hand-edited Config.cfg may give them.
  gTitleMusicVol = 60;
  gAsteroidProbability = 12;
  LoadOptionsMenu();
  const UiWindow& sound = gTitleUi.windows[kTitleSoundWindow];
  const UiWindow& display = gTitleUi.windows[kTitleDisplayWindow];
  // Values off the steps show as the nearest choice, each within its row.
  EXPECT_EQ(sound.elements[0].value, 2u);      // 60 -> 50
  EXPECT_EQ(gTitleUi.windows[kTitleGalaxyWindow].elements[10].value, 2u);   // 12 -> 10
  for (const UiWindow* w : {&sound, &display})
    for (const UiElement& e : w->elements)
      if (e.choiceCount) {
        EXPECT_LT(e.value, e.choiceCount);
      }

  // Display: 16 bit and 800 x 600.
  Taps({kDown, kDown, kEnter, kEnter});
  ASSERT_EQ(Current(), kTitleDisplayWindow);
  Taps({kLeft, kLeft, kDown, kRight});
  EXPECT_EQ(gScreenDepth, 16u);
  EXPECT_EQ(gScreenWidth, 800u);
  EXPECT_EQ(gScreenHeight, 600u);
  Tap(kEsc);
  // Sound: title music up one step by Enter, effects to off, transparent windows off.
  Taps({kDown, kDown, kEnter});
  ASSERT_EQ(Current(), kTitleSoundWindow);
  Tap(kEnter);
  EXPECT_EQ(gTitleMusicVol, 75);
  Taps({kDown, kDown, kDown});
  for (int i = 0; i < 5; ++i) Tap(kLeft);
  EXPECT_EQ(gSoundEffectsVol, 0);
  Taps({kDown, kLeft});
  EXPECT_EQ(gTransparentWindows, 0u);
  // The last choice stays the last: Right on it changes nothing.
  Taps({kUp, kUp, kUp, kUp});
  for (int i = 0; i < 6; ++i) Tap(kRight);
  EXPECT_EQ(gTitleMusicVol, 100);
  EXPECT_EQ(sound.elements[0].value, 4u);
  Tap(kEsc);
  Tap(kEsc);
  EXPECT_EQ(Current(), kTitleMainMenu);

  WriteConfig();
  const std::string cfg = dir->Read("Config.cfg");
  for (const char* line : {"screendepth=16", "screenwidth=800", "screenheight=600", "titlemusicvol=100",
                           "soundeffectsvol=0", "transparentwindows=false", "asteroidprobability=12"})
    EXPECT_NE(cfg.find(line), std::string::npos) << line << " in\n" << cfg;
  // Read back, the rows show what was chosen.
  ResetSettingsToNoFileDefaults();
  ReadConfig();
  InitTitleUi();
  LoadOptionsMenu();
  EXPECT_EQ(display.elements[0].value, 0u);
  EXPECT_EQ(display.elements[1].value, 1u);
  EXPECT_EQ(sound.elements[0].value, 4u);
  EXPECT_EQ(sound.elements[3].value, 0u);
  EXPECT_EQ(sound.elements[4].value, 0u);
}

TEST_F(TitleFlow, ThePresetsSetTheirKeysAndARebindTakesTheNextKey) {
  Taps({kDown, kDown, kEnter, kDown, kEnter});
  ASSERT_EQ(Current(), kTitleControlsWindow);
  UiWindow& page = gTitleUi.windows[kTitleControlsWindow];
  const uint32_t kNextTarget = 18, kPrevTarget = 19, kEject = 8, kHoover = 7, kFire = 4, kThrust = 6;
  gControlKeys[kEject] = 77;
  gControlKeys[kNextTarget] = 78;
  gControlKeys[kPrevTarget] = 79;
  struct Case {
    uint32_t element;
    uint32_t thirdButton;
    uint32_t fire, thrust, hoover, eject;
  };
  const Case cases[] = {
      {11, 1, 157, 200, 54, 77},   // keyboard: eject left as it was
      {12, 1, 240, 241, 242, 36},  // mouse with a third button
      {12, 0, 240, 241, 54, 36},   // mouse without one: hoover on right Shift
      {13, 1, 247, 243, 248, 36},  // joystick
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    gMouseHasThirdButton = c.thirdButton;
    page.focus = c.element;
    Tap(kEnter);
    EXPECT_EQ(gControlKeys[kFire], c.fire);
    EXPECT_EQ(gControlKeys[kThrust], c.thrust);
    EXPECT_EQ(gControlKeys[kHoover], c.hoover);
    EXPECT_EQ(gControlKeys[kEject], c.eject);
    EXPECT_EQ(gControlKeys[kNextTarget], 78u);
    EXPECT_EQ(gControlKeys[kPrevTarget], 79u);
    EXPECT_EQ(gControlKeys[21], 1u);   // ship status on Esc in every set
    EXPECT_EQ(Current(), kTitleControlsWindow);
    EXPECT_GT(CountTagged(UiElementTag(kTitleControlsWindow, 1)), 0u) << "the list is drawn again";
  }
  // Rebind the sirens (entry 12): the down arrow scrolls the nine rows on until the last row
  // shows it; Enter on that row, then the key G (34).
  page.focus = 10;
  for (int i = 0; i < 4; ++i) Tap(kEnter);
  ASSERT_EQ(page.elements[9].value, 12u);
  page.focus = 9;
  Tap(kEnter);
  EXPECT_EQ(gTitleUi.inputState, kUiInputKeyCapture);
  EXPECT_EQ(gControlKeys[12], 255u);
  Tap(34);
  EXPECT_EQ(gTitleUi.inputState, kUiInputMenus);
  EXPECT_EQ(gControlKeys[12], 34u);
  // Rebinding again and pressing the key that is already bound keeps the binding.
  Tap(kEnter);
  Tap(34);
  EXPECT_EQ(gControlKeys[12], 34u);
}

TEST_F(TitleFlow, AGameOverReturnsToTheGraveyardAndItsGraveSettlesTheSaves) {
  struct Case {
    const char* name;
    uint32_t gameMode, questDisabled;
    bool filed;          // the grave made the graveyard
    bool saveKept;
    uint32_t firstLine;  // of the message shown, 0 for none
  };
  const Case cases[] = {
      {"arcade", 3, 0, false, false, 0},
      {"quests off", 1, 1, false, true, 3},
      {"in the graveyard", 1, 0, true, false, 0},
      {"not in the graveyard", 2, 0, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearGraveyard();
    dir->Write("Games/Kit Rowe-ABCDEFG.dat", SaveFileBytes(4242, "Kit Rowe"));
    dir->Write("Games/Other-ABCDEFH.dat", SaveFileBytes(77, "Other"));
    ListSaveGames();
    ASSERT_EQ(gSaveCount, 2u);
    // What a game leaves: ships, live shots, a parked scene, the hyper map, the galaxy.
    for (int i = 0; i < 3; ++i) AppendNewShip();
    for (int i = 0; i < 4; ++i) TakeShotRecord();
    const uint32_t pool = gShotPoolCount, live = CountShots(gShotList);
    SwapParkedSprites();
    for (int i = 0; i < 5; ++i) AddSprite(&gEngine.models[kUiCursorSlot], 7);
    SwapParkedSprites();
    AddMapSprite(&gEngine.models[kUiCursorSlot], 7);
    gSectors[5].flags = 3;
    gTraffic[9].kind = 8;
    gPlayerState.gameMode = c.gameMode;
    gPlayerState.questDisabled = c.questDisabled;
    gPlayerState.gameId = 4242;
    // What the game over kept of the career, which the return to the title resets; the grave's
    // scores are set so that the old comparison would have said the opposite.
    ClearFinishedCareer();
    gFinishedCareer.gameMode = c.gameMode;
    gFinishedCareer.questDisabled = c.questDisabled;
    gLastGrave.gameId = 4242;
    gLastGrave.cause = kCauseKilled;
    gLastGrave.score = c.filed ? 10 : 1000;
    gGraveyard[99].cause = kCauseKilled;
    gGraveyard[99].score = 500;
    gGraveyard[99].gameId = 9;
    if (c.filed) gGraveyard[0] = gLastGrave;

    ReturnToTitleAfterGame();
    EXPECT_EQ(gSystemFrameFn, &RunTitleFrame);
    EXPECT_EQ(gShipList, nullptr);
    EXPECT_EQ(gShotList, nullptr);
    EXPECT_EQ(gShotPoolCount, pool + live);
    EXPECT_EQ(gEngine.parkedSprites, nullptr);
    EXPECT_EQ(gEngine.mapSprites, nullptr);
    EXPECT_EQ(CountTagged(7), 0u);
    EXPECT_EQ(gSectors[5].flags, 0u);
    EXPECT_EQ(gTraffic[9].kind, 0u);
    EXPECT_EQ(Current(), kTitleOwnGraveWindow);
    EXPECT_EQ(gTitleUi.previousWindow, kTitleGraveyardWindow);
    EXPECT_GT(CountTagged(UiElementTag(kTitleGraveyardWindow, 8)), 0u) << "the graveyard list stands under it";
    Step();
    Tap(kEsc);   // the grave's Esc does what its button does
    if (c.firstLine) {
      EXPECT_EQ(Current(), kTitleMessageWindow);
      EXPECT_STREQ(gTitleUi.shownMessage.messageKey, "[CLOSE PLAYER GRAVE]");
      EXPECT_EQ(gTitleUi.shownMessage.messageLines[0], c.firstLine);
      Tap(kEnter);
    }
    EXPECT_EQ(Current(), kTitleGraveyardWindow);
    EXPECT_EQ(dir->Exists("Games/Kit Rowe-ABCDEFG.dat"), c.saveKept);
    EXPECT_TRUE(dir->Exists("Games/Other-ABCDEFH.dat"));
    EXPECT_EQ(gSaveCount, c.saveKept ? 2u : 1u);
    if (c.gameMode == 3) {
      EXPECT_EQ(gPlayerState.gameMode, 0u);
    }
    // A grave of the list opens over it and closes on Esc.
    if (c.filed) {
      gTitleUi.windows[kTitleGraveyardWindow].focus = 1;
      Tap(kEnter);
      EXPECT_EQ(Current(), kTitleGraveWindow);
      Tap(kEsc);
      EXPECT_EQ(Current(), kTitleGraveyardWindow);
    }
    Tap(kEsc);
    EXPECT_EQ(Current(), kTitleMainMenu);
  }
  ClearGraveyard();
}

// Another copy of the game sharing the folder files a grave while this one stands at the title:
// the graveyard page shows it the next time it opens from the menu, and opening it writes
// nothing.
TEST_F(TitleFlow, TheGraveyardPageShowsTheGravesAnotherCopyFiledSinceTheStart) {
  auto fileOf = [](std::initializer_list<uint32_t> ids) {
    std::vector<uint8_t> bytes;
    ByteWriter w(bytes);
    uint32_t i = 0;
    for (const uint32_t id : ids) {
      GraveRecord g{};
      g.score = 1000 - 10 * i++;
      g.cause = kCauseKilled;
      g.gameId = id;
      WriteGraveRecord(w, g);
    }
    for (; i < kGraveyardSize; ++i) WriteGraveRecord(w, GraveRecord{});
    return std::string(bytes.begin(), bytes.end());
  };
  auto shown = [] {
    std::vector<uint32_t> ids;
    for (const GraveRecord& g : gGraveyard)
      if (g.cause != kCauseNone) ids.push_back(g.gameId);
    return ids;
  };
  auto openFromTheMenu = [] {
    Start();
    Taps({kDown, kDown, kDown, kEnter});
    EXPECT_EQ(Current(), kTitleGraveyardWindow);
  };
  dir->Write("Data/Graveyard.dat", fileOf({1}));
  LoadGraveyard();
  openFromTheMenu();
  EXPECT_EQ(shown(), std::vector<uint32_t>{1});
  // The other copy's merge renamed into place.
  dir->Write("Data/Graveyard.dat", fileOf({3, 1}));
  EXPECT_EQ(shown(), std::vector<uint32_t>{1}) << "read before the page opened again";
  openFromTheMenu();
  EXPECT_EQ(shown(), (std::vector<uint32_t>{3, 1}));
  EXPECT_EQ(dir->Read("Data/Graveyard.dat"), fileOf({3, 1}));
  std::remove((dir->path() + "/Data/Graveyard.dat").c_str());
  ClearGraveyard();
}

TEST_F(TitleFlow, EnteringTwiceInAnUpdateIsEnteringOnceAndQuittingAGameClearsItAway) {
  // A game in flight: ships, shots, the scene, a flight camera.
  AppendNewShip();
  TakeShotRecord();
  AddSprite(&gEngine.models[kUiCursorSlot], 7);
  SetCamera(3, 4, -9, 100, 0, 0);
  gMusicPlayer.current = 6;   // a flight track
  gSystemFrameFn = nullptr;
  EnterTitle();
  const uint32_t sprites = CountList(gEngine.mainSprites);
  const std::vector<uint8_t> keys(&gKeyState[0][0], &gKeyState[0][0] + sizeof gKeyState);
  const uint32_t half = gKeyHalf;
  EXPECT_EQ(gMusicPlayer.current, 2u);
  EnterTitle();   // the same update
  EXPECT_EQ(CountList(gEngine.mainSprites), sprites);
  EXPECT_EQ(CountTagged(1), 4u);   // one flash
  EXPECT_EQ(std::memcmp(keys.data(), &gKeyState[0][0], keys.size()), 0) << "no second poll";
  EXPECT_EQ(gKeyHalf, half);
  EXPECT_EQ(gShipList, nullptr);
  EXPECT_EQ(gShotList, nullptr);
  EXPECT_EQ(CountTagged(7), 0u);
  EXPECT_FLOAT_EQ(gEngine.view[2][3], 7.0f);   // the camera at (0, 0, -7)
  EXPECT_FLOAT_EQ(gEngine.view[0][3], 0.0f);
  EXPECT_FLOAT_EQ(gEngine.view[1][1], 1.0f);
  // After an update a new entry builds the scene again, without restarting the music.
  Step();
  const uint32_t decoded = gMusicPlayer.bytesDecoded;
  EnterTitle();
  EXPECT_EQ(CountTagged(1), 4u);
  EXPECT_GE(gMusicPlayer.bytesDecoded, decoded);
  Step();   // the entry's update taken: the next test's entry is one of its own
}

TEST_F(TitleFlow, ALanguageThatCannotBeReadKeepsTheTextsAndOneThatCanReplacesThem) {
  const std::string before = TextLine(&gTextBank, 3);
  // Language 2 has no scrambled files: nothing changes, the main menu opens.
  gLanguage = 2;
  ReplaceCurrentWindow(&gTitleUi, kTitleSoundWindow);
  ApplyLanguageSelection(&gTitleUi);
  EXPECT_EQ(TextLine(&gTextBank, 3), before);
  EXPECT_EQ(Current(), kTitleMainMenu);
  EXPECT_EQ(gTitleUi.previousWindow, kTitleSoundWindow);
  EXPECT_EQ(CountTagged(UiElementTag(kTitleSoundWindow, 0)), 0u);
  // Language 1 as a scrambled pair: the banks and every cached line follow it.
  dir->Write("Data/Text1.xtx", Twin("[GAMELOOP SYSTEM]\n[ICONS]\n[TITLE SYSTEM]\n[ICONS]\nGut\n[HUD]\n[SHIP SYSTEM]\n"));
  dir->Write("Data/Heading1.xtx", Twin("[ICONS]\nTITEL\n"));
  gLanguage = 1;
  ApplyLanguageSelection(&gTitleUi);
  EXPECT_STREQ(TextLine(&gTextBank, 4), "Gut");
  EXPECT_STREQ(TextLine(&gHeadingBank, 1), "TITEL");
  EXPECT_EQ(gTitleUi.sectionLine, 2u);
  EXPECT_EQ(gShipUi.sectionLine, 6u);
  EXPECT_EQ(gGameloopUi.sectionLine, 0u);
  EXPECT_EQ(gHudTextLine, 5u);
  EXPECT_GT(gTextBank.lineWidths[4], 0.0f);
  // A heading twin that is missing keeps its bank while the text changes.
  std::remove("Data/Heading1.xtx");
  dir->Write("Data/Text1.xtx", Twin("[TITLE SYSTEM]\n[ICONS]\nAnders\n"));
  ApplyLanguageSelection(&gTitleUi);
  EXPECT_STREQ(TextLine(&gTextBank, 2), "Anders");
  EXPECT_STREQ(TextLine(&gHeadingBank, 1), "TITEL");
  // Back to the shipped English from its twins.
  for (const char* f : {"Text0", "Heading0"})
    dir->Write(std::string("Data/") + f + ".xtx",
               Twin(ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/" + f + ".txt")));
  gLanguage = 0;
  ApplyLanguageSelection(&gTitleUi);
  EXPECT_EQ(TextLine(&gTextBank, 3), before);
  EXPECT_STREQ(TextLine(&gHeadingBank, 1), "KELDRAVIN");
  EXPECT_EQ(gTitleUi.sectionLine, 0u);
  EXPECT_NE(gHudTextLine, 0u);
}

// Each shipped language chosen on the sound and interface page as a player does: the row
// stepped with the arrows, then Apply; the main menu's buttons then read that language's lines.
TEST_F(TitleFlow, EachLanguageChosenOnTheOptionsPageGivesTheMenuItsWords) {
  for (uint32_t l = 1; l <= 3; ++l)
    for (const char* kind : {"Text", "Heading"}) {
      const std::string f = "Data/" + std::string(kind) + std::to_string(l) + ".txt";
      dir->Write(f, ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/" + f));
    }
  EnterTitle();
  Step();
  for (uint32_t l : {2u, 1u, 3u, 0u}) {
    SCOPED_TRACE(l);
    ReplaceCurrentWindow(&gTitleUi, kTitleSoundWindow);
    gTitleUi.windows[kTitleSoundWindow].focus = 5;   // the language row
    for (uint32_t k = 0; k < 3; ++k) Tap(kLeft);        // to the first language
    for (uint32_t k = 0; k < l; ++k) Tap(kRight);
    Tap(kDown);                                         // Apply
    Tap(kEnter);
    ASSERT_EQ(Current(), kTitleMainMenu);
    ASSERT_EQ(gLanguage, static_cast<int32_t>(l));
    // The language's own file, read apart from the game.
    const std::string bytes = ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/Text" + std::to_string(l) + ".txt");
    TextBank file{};
    ASSERT_TRUE(LoadPlainTextBytes(&file, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    const uint32_t icons = FindTextSection(&file, "[ICONS]", FindTextSection(&file, "[TITLE SYSTEM]", 0));
    for (uint32_t e = 0; e < 5; ++e) {
      const std::vector<std::string> drawn = DrawnTexts(gEngine.mainSprites, UiElementTag(kTitleMainMenu, e));
      ASSERT_EQ(drawn.size(), 1u) << "button " << e;
      EXPECT_EQ(drawn[0], TextLine(&file, icons + 10 + e)) << "button " << e;
    }
    FreeTextBank(&file);
  }
  for (uint32_t l = 1; l <= 3; ++l)
    for (const char* kind : {"Text", "Heading"})
      std::remove(("Data/" + std::string(kind) + std::to_string(l) + ".txt").c_str());
}

TEST_F(TitleFlow, QuitWaitsHalfASecondThenEndsTheLoop) {
  gTitleUi.windows[kTitleMainMenu].focus = 5;
  const uint32_t before = HandClockMs();
  Tap(kEnter);
  EXPECT_EQ(gQuitRequested, 1);
  EXPECT_GE(HandClockMs() - before, 500u);
}

// A whole run: a rebind cut short by closing the window leaves the old key in Config.cfg.
TEST(TitleRun, ARebindCutShortByClosingTheWindowKeepsTheOldKey) {
  ScratchFolder dir;
  dir.LinkGameData();
  for (const char* f : {"Data/Text0.txt", "Data/Heading0.txt"})
    dir.Write(f, ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/" + f));
  dir.Write("Config.cfg", "firstrun=false\r\ncontrolradio=34\r\n");
  PlatformInit(PlatformBackend::Null);
  ResetHandInput();
  SetHandClock(true, 1000);
  StartUp();
  ASSERT_EQ(gQuitRequested, 0);
  EnterTitle();
  ReplaceCurrentWindow(&gTitleUi, kTitleControlsWindow);
  UiWindow& page = gTitleUi.windows[kTitleControlsWindow];
  page.focus = 10;
  for (int i = 0; i < 5; ++i) RunUiAction(&gTitleUi, kUiActionScrollForward, {});
  page.focus = 9;
  ASSERT_EQ(page.elements[9].value, 13u);   // the radio
  BeginKeyRebind(&gTitleUi);
  ASSERT_EQ(gControlKeys[13], 255u);
  PlatformPostMessage(PlatformMessage::Quit);
  while (!gQuitRequested) {
    AdvanceHandClock(20);
    RunLoopPass();
  }
  ShutDown();
  EXPECT_NE(dir.Read("Config.cfg").find("controlradio=34"), std::string::npos) << dir.Read("Config.cfg");
  SetHandClock(false);
  PlatformShutdown();
}

}  // namespace
