// The ship screens run in the whole program on the null backend with the hand clock: docked and
// in space, what each case shows, the flight scene and its sounds held still underneath, the
// launch refused and granted, the ship-status key in space and the quit to the title.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/engine_record.h"
#include "engine/frame.h"
#include "engine/music.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_records.h"
#include "flight/combat/docking_ports.h"
#include "flight/combat/game_over.h"
#include "flight/flight_frame.h"
#include "flight/flight_launch.h"
#include "flight/ships/crew.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_record.h"
#include "galaxy/hyper_map.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "platform/audio_device.h"
#include "platform/input_devices.h"
#include "screens/new_game_pages.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/station/ship_windows.h"
#include "screens/title_state.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "shell/ship_screens_fixture.h"
#include "support/drawn_text.h"
#include "support/program_fixture.h"
#include "support/replay.h"
#include "support/test_support.h"

namespace {

constexpr uint8_t kEsc = 1;

uint32_t Count(const SpriteNode* list) {
  uint32_t n = 0;
  for (; list; list = list->next) ++n;
  return n;
}


TEST_F(ShipScreensFlow, DockedAtEitherKindOfStationOrInSpaceTheScreensShowTheirOwnPages) {
  StartInFlight();
  const uint32_t role = station->role;
  struct Case {
    const char* name;
    bool docked;
    uint32_t role;
    uint32_t firstWindow;
    bool stationTab, exitButton, spaceFooter, dockedFooter, sellCraft;
    bool market, mostWanted, hiring, legalStatus;
  };
  const Case cases[] = {
      {"police station", true, kRolePoliceStation, kStationPage, true, false, false, true, true, false, true, false, true},
      {"other station", true, kRoleTradeStation, kStationPage, true, false, false, true, true, true, false, true, false},
      {"in space", false, 0, kShipPage, false, true, true, false, false, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    station->role = c.docked ? c.role : role;
    const uint32_t sceneSprites = Count(gEngine.mainSprites);
    RequestShipScreens(player, c.docked ? station : nullptr);
    gShipScreenRequest = 0;
    EnterShipScreen();
    ASSERT_EQ(gSystemFrameFn, &RunShipScreenFrame);
    EXPECT_EQ(gShipUi.currentWindow, c.firstWindow);
    EXPECT_EQ(Count(gEngine.parkedSprites), sceneSprites);
    // The station tab of the ship page and of a list page, and a station page's Back button.
    EXPECT_EQ(Shown(kShipPage, 1), c.stationTab);
    EXPECT_EQ(Shown(kShipCargoWindow, 1), c.stationTab);
    EXPECT_EQ(Shown(kShipPage, 9), c.exitButton);
    // The footer labels are drawn by the case and never take the focus.
    EXPECT_EQ(E(kShipPage, 12).inUse != 0, c.spaceFooter);
    EXPECT_EQ(E(kShipPage, 11).inUse != 0, c.dockedFooter);
    EXPECT_FALSE(E(kShipPage, 12).focusable);
    EXPECT_FALSE(E(kShipPage, 11).focusable);
    EXPECT_EQ(Shown(kHangarCraftPopup, 1), c.sellCraft);
    if (c.docked) {
      EXPECT_EQ(Shown(kStationPage, 4), c.market);
      EXPECT_EQ(Shown(kStationPage, 5), c.mostWanted);
      EXPECT_EQ(Shown(kStationPage, 6), c.hiring);
      EXPECT_EQ(Shown(kStationPage, 7), c.legalStatus);
    }
    // A second entry while open changes nothing; the return puts the scene back once.
    EnterShipScreen();
    EXPECT_EQ(Count(gEngine.parkedSprites), sceneSprites);
    ReturnToFlight();
    EXPECT_EQ(gSystemFrameFn, &RunFlightFrame);
    EXPECT_EQ(Count(gEngine.mainSprites), sceneSprites);
    EXPECT_EQ(gEngine.parkedSprites, nullptr);
    ReturnToFlight();
    EXPECT_EQ(Count(gEngine.mainSprites), sceneSprites);
  }
  station->role = role;
}

TEST_F(ShipScreensFlow, SoundsHeldUnderTheScreensResumeAsTheyWere) {
  StartInFlight();
  if (!AudioDeviceIsOpen()) GTEST_SKIP() << "no sound output on this backend";
  // A one-shot halfway through, a loop, and a silent slot; and a channel of a ship in the
  // station's hangar.
  SoundSlot& once = gSoundSlots[2];
  SoundSlot& loop = gSoundSlots[3];
  SoundSlot& silent = gSoundSlots[4];
  for (SoundSlot* s : {&once, &loop, &silent}) {
    if (!s->buffer) s->buffer = AudioCreateBuffer(44100, 1);
    ASSERT_NE(s->buffer, nullptr);
    AudioStop(s->buffer);
  }
  AudioSetPosition(once.buffer, AudioBufferBytes(once.buffer) / 2);
  AudioPlay(once.buffer, false);
  AudioPlay(loop.buffer, true);
  ShipRecord* craft = AppendHangarRecord(station);
  ASSERT_NE(craft, nullptr);
  craft->thrustSound.buffer = AudioCreateBuffer(44100, 1);
  AudioPlay(craft->thrustSound.buffer, true);
  const uint32_t halfway = AudioGetPosition(once.buffer);

  DockInFlight();
  for (SoundSlot* s : {&once, &loop, &silent, &craft->thrustSound}) EXPECT_EQ(AudioGetStatus(s->buffer), 0u);
  Passes(10);
  EXPECT_EQ(AudioGetStatus(once.buffer), 0u);
  ReturnToFlight();
  EXPECT_EQ(AudioGetStatus(once.buffer), kAudioStatusPlaying);
  EXPECT_EQ(AudioGetPosition(once.buffer), halfway);
  EXPECT_EQ(AudioGetStatus(loop.buffer), kAudioStatusPlaying | kAudioStatusLooping);
  EXPECT_EQ(AudioGetStatus(silent.buffer), 0u);
  EXPECT_EQ(AudioGetStatus(craft->thrustSound.buffer), kAudioStatusPlaying | kAudioStatusLooping);
  AudioStop(craft->thrustSound.buffer);
  AudioReleaseBuffer(craft->thrustSound.buffer);
  craft->thrustSound.buffer = nullptr;
}

TEST_F(ShipScreensFlow, TheLaunchIsRefusedInEachCaseWithNothingChangedThenGrantedByEsc) {
  StartInFlight();
  DockInFlight();
  EXPECT_EQ(gShipUi.currentWindow, kStationPage);
  EXPECT_EQ(gShipUi.dockedStation, station);
  const uint32_t tick = gGameTick;
  Passes(5);
  EXPECT_GT(gGameTick, tick);   // the screens count their updates

  ItemStack* thruster = player->thrusterSlot;
  ItemStack* generator = player->generatorSlot;
  ASSERT_NE(thruster, nullptr);
  ASSERT_NE(generator, nullptr);
  ShipRecord* craft = nullptr;
  struct Refusal {
    const char* name;
    void (*make)(ShipRecord* ship, ShipRecord** craft);
    void (*mend)(ShipRecord* ship, ShipRecord** craft);
  };
  static ItemStack* sThruster;
  static ItemStack* sGenerator;
  static ShipRecord* sStation;
  sThruster = thruster;
  sGenerator = generator;
  sStation = station;
  const Refusal refusals[] = {
      // Somebody aboard who could take the helm: the craft waits for its pilot.
      {"a hangar craft without a pilot",
       [](ShipRecord* s, ShipRecord** c) {
         *c = AppendHangarRecord(s);
         for (HullDef* h = gHullList; h && !(*c)->hull; h = h->next)
           if (h->crewPosts >= 1) (*c)->hull = h;   // a craft with a post at its helm
         (*c)->freeBerths = 1;
         AddCrewMember(*c, 5, kCrewOffDuty);
       },
       [](ShipRecord* s, ShipRecord** c) {
         RemoveCrewMember(*c, (*c)->crew);
         s->hangar = nullptr;
         std::free(*c);
         *c = nullptr;
       }},
      {"a damaged thruster", [](ShipRecord*, ShipRecord**) { sThruster->flags |= kStackDamaged; },
       [](ShipRecord*, ShipRecord**) { sThruster->flags &= ~kStackDamaged; }},
      {"no generator", [](ShipRecord* s, ShipRecord**) { s->generatorSlot = nullptr; },
       [](ShipRecord* s, ShipRecord**) { s->generatorSlot = sGenerator; }},
      {"every port of the station taken", [](ShipRecord*, ShipRecord**) { for (ShipRecord*& p : sStation->portOccupants) p = sStation; },
       [](ShipRecord*, ShipRecord**) { for (ShipRecord*& p : sStation->portOccupants) p = nullptr; }},
      {"no docked station", [](ShipRecord*, ShipRecord**) { gShipUi.dockedStation = nullptr; },
       [](ShipRecord*, ShipRecord**) { gShipUi.dockedStation = sStation; }},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    r.make(player, &craft);
    const uint32_t parked = Count(gEngine.parkedSprites);
    // Esc on the station page; without a station the ship-status key would read it as the way
    // out of the in-space pages first, so the launch is called as its button calls it.
    if (gShipUi.dockedStation) Press(kEsc);
    else ExecuteLaunchSequence(&gShipUi);
    EXPECT_EQ(gSystemFrameFn, &RunShipScreenFrame);
    EXPECT_EQ(gShipUi.currentWindow, kShipMessageWindow);
    EXPECT_TRUE(InList(station->hangar, player));
    EXPECT_FALSE(InList(gShipList, player));
    EXPECT_EQ(Count(gEngine.parkedSprites), parked);
    r.mend(player, &craft);
    Press(kEsc);   // the message closes back onto the station page
    EXPECT_EQ(gShipUi.currentWindow, kStationPage);
  }

  // Granted: Esc on the station page launches through a port into flight.
  const uint32_t scene = Count(gEngine.parkedSprites);
  Press(kEsc);
  EXPECT_EQ(gSystemFrameFn, &RunFlightFrame);
  EXPECT_TRUE(InList(gShipList, player));
  EXPECT_FALSE(InList(station->hangar, player));
  EXPECT_EQ(player->controller, kControllerAutopilot);
  EXPECT_EQ(player->aiState, kAiLaunchOut);
  EXPECT_EQ(gEngine.parkedSprites, nullptr);
  EXPECT_GE(Count(gEngine.mainSprites), scene);
  EXPECT_NE(gMusicPlayer.current, 4u);
}

TEST_F(ShipScreensFlow, TheShipStatusKeyInSpaceOpensTheShipPageAndEscReturnsOnce) {
  StartInFlight();
  const uint32_t scene = Count(gEngine.mainSprites);
  Press(kEsc);   // the default ship-status key
  ASSERT_EQ(gSystemFrameFn, &RunShipScreenFrame);
  EXPECT_EQ(gShipUi.currentWindow, kShipPage);
  EXPECT_EQ(gShipUi.dockedStation, nullptr);
  EXPECT_GE(Count(gEngine.parkedSprites), scene - 2);   // a spark or two may have died since
  // The map opened and closed over the ship page, then Esc: back to flight exactly once, the
  // flight scene whole and drawn through the ship's view again.
  ToggleShipScreenHyperMap(&gShipUi);
  EXPECT_EQ(gShipUi.inputState, kUiInputGalaxyMap);
  Passes(2);
  ToggleShipScreenHyperMap(&gShipUi);
  EXPECT_EQ(gShipUi.inputState, kUiInputMenus);
  EXPECT_EQ(gEngine.mapSprites, nullptr);
  for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next) EXPECT_TRUE(s->tag != 4 && s->tag != 5);
  const uint32_t parked = Count(gEngine.parkedSprites);
  HandInput().keys[kEsc] = 0x80;
  Passes(1);
  EXPECT_EQ(gSystemFrameFn, &RunFlightFrame);
  EXPECT_EQ(gEngine.parkedSprites, nullptr);
  EXPECT_EQ(Count(gEngine.mainSprites), parked);
  HandInput().keys[kEsc] = 0;
  Passes(3);
  EXPECT_EQ(gSystemFrameFn, &RunFlightFrame);   // the same press does not open them again
  const float viewBefore = gEngine.view[2][3];
  EXPECT_NE(viewBefore, 9.0f);   // not the map's fixed view
}

// Everything a window's elements spell, its lines joined by " | ".
std::string WindowText(uint32_t window) {
  std::string text;
  for (uint32_t e = 0; e < kUiElementCount; ++e)
    for (const DrawnLine& l : DrawnLines(gEngine.mainSprites, UiElementTag(window, e))) text += l.text + " | ";
  return text;
}

std::string KeyName(uint32_t code) {
  const uint32_t keys = FindTextSection(&gTextBank, "[CONTROL KEYS]", 0);
  return TextLine(&gTextBank, keys + 1 + code);
}

// The ship's list pages and the craft crew page say which key leaves them for flight in space,
// and that key does, whichever key the ship-status control is bound to; Esc takes them back to
// the page above, docked always and in space when the ship-status key is another.
TEST_F(ShipScreensFlow, EachShipPageNamesTheKeyThatLeavesItForFlightAndThatKeyDoes) {
  StartInFlight();
  ShipRecord* craft = AppendHangarRecord(player);
  ASSERT_NE(craft, nullptr);
  for (HullDef* h = gHullList; h && !craft->hull; h = h->next)
    if (h->crewPosts >= 1) craft->hull = h;   // a post at its helm
  craft->role = kRoleCraft;
  craft->self = craft;
  const std::pair<uint32_t, uint32_t> pages[] = {{kShipEquipmentWindow, kShipPage}, {kShipCargoWindow, kShipPage},
                                                 {kShipPersonsWindow, kShipPage},   {kShipMissionsWindow, kShipPage},
                                                 {kShipHangarWindow, kShipPage},    {kCraftCrewWindow, kShipHangarWindow}};
  constexpr uint8_t kF2 = 60;
  for (uint8_t status : {kEsc, kF2}) {
    gControlKeys[kActionShipStatus] = status;
    for (const auto& [page, above] : pages) {
      SCOPED_TRACE("page " + std::to_string(page) + ", ship status on " + KeyName(status));
      if (gSystemFrameFn != &RunShipScreenFrame) Press(status);
      ASSERT_EQ(gSystemFrameFn, &RunShipScreenFrame);
      gShipUi.selectedCraft = craft;
      ReplaceCurrentWindow(&gShipUi, page);
      const std::string text = WindowText(page);
      EXPECT_NE(text.find("in space " + KeyName(status) + ": flight"), std::string::npos) << text;
      if (status != kEsc) {
        Press(kEsc);
        EXPECT_EQ(gShipUi.currentWindow, above);
        ReplaceCurrentWindow(&gShipUi, page);
      }
      Press(status);
      EXPECT_EQ(gSystemFrameFn, &RunFlightFrame);
    }
  }
  gControlKeys[kActionShipStatus] = kEsc;
  DockInFlight();
  for (const auto& [page, above] : pages) {
    SCOPED_TRACE("docked, page " + std::to_string(page));
    gShipUi.selectedCraft = craft;
    ReplaceCurrentWindow(&gShipUi, page);
    EXPECT_NE(WindowText(page).find("Docked, Esc: the"), std::string::npos);
    Press(kEsc);
    EXPECT_EQ(gSystemFrameFn, &RunShipScreenFrame);
    EXPECT_EQ(gShipUi.currentWindow, above);
  }
}

// A craft waiting for its pilot keeps the ship in the screens: the ship-status key then says
// why, and the message stays until the player closes it; the same press does not close it.
TEST_F(ShipScreensFlow, TheShipStatusKeysRefusalStaysUntilClosed) {
  StartInFlight();
  Press(kEsc);
  ASSERT_EQ(gShipUi.currentWindow, kShipPage);
  ShipRecord* craft = AppendHangarRecord(player);
  ASSERT_NE(craft, nullptr);
  for (HullDef* h = gHullList; h && !craft->hull; h = h->next)
    if (h->crewPosts >= 1) craft->hull = h;   // a post at its helm
  craft->role = kRoleCraft;
  craft->self = craft;
  craft->freeBerths = 1;
  ASSERT_NE(AddCrewMember(craft, 4242, kCrewOffDuty), nullptr);
  ASSERT_EQ(FirstCraftAwaitingPilot(player), craft);
  for (const uint32_t page : {kShipPage, kShipCargoWindow}) {
    SCOPED_TRACE("page " + std::to_string(page));
    ReplaceCurrentWindow(&gShipUi, page);
    Press(kEsc);
    Passes(3);
    EXPECT_EQ(gSystemFrameFn, &RunShipScreenFrame);
    ASSERT_EQ(gShipUi.currentWindow, kShipMessageWindow);
    EXPECT_STREQ(gShipUi.shownMessage.messageKey, "[EXIT SHIP DISPLAY]");
    Press(28);   // its button closes it
    EXPECT_EQ(gShipUi.currentWindow, page);
  }
}

// Over the map Esc does nothing: the map's own lines name the keys that close it, and those do.
TEST_F(ShipScreensFlow, TheShipScreensMapSaysHowItClosesAndEscLeavesItOpen) {
  StartInFlight();
  Press(kEsc);
  ASSERT_EQ(gShipUi.currentWindow, kShipPage);
  for (const bool byClick : {false, true}) {
    SCOPED_TRACE(byClick ? "closed by a click" : "closed by the map key");
    ToggleShipScreenHyperMap(&gShipUi);
    ASSERT_EQ(gShipUi.inputState, kUiInputGalaxyMap);
    Passes(2);
    std::string captions;
    for (const DrawnLine& l : DrawnLines(gEngine.mainSprites, kMapCaptionTag)) captions += l.text + " | ";
    EXPECT_NE(captions.find(KeyName(gControlKeys[kActionMap]) + " or a click closes the map"), std::string::npos)
        << captions;
    Press(kEsc);
    EXPECT_EQ(gSystemFrameFn, &RunShipScreenFrame);
    EXPECT_NE(gHyperMap.open, 0u);
    if (byClick) {
      HandInput().mouse.buttons[0] = 0x80;
      Passes(2);
      HandInput().mouse.buttons[0] = 0;
      Passes(2);
    } else {
      Press(static_cast<uint8_t>(gControlKeys[kActionMap]));
    }
    EXPECT_EQ(gHyperMap.open, 0u);
    EXPECT_EQ(gShipUi.inputState, kUiInputMenus);
    for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next) EXPECT_NE(n->tag, kMapCaptionTag);
  }
}

TEST_F(ShipScreensFlow, QuitToTheTitleFromTheScreensEmptiesTheFlight) {
  StartInFlight();
  DockInFlight();
  // By keys: the ship tab, its save-or-quit popup, the quit there, and the confirmation.
  const auto enter = [](uint32_t window, uint32_t element) {
    ASSERT_EQ(gShipUi.currentWindow, window);
    for (int k = 0; k < 40 && gShipUi.windows[window].focus != element; ++k) Press(208);
    ASSERT_EQ(gShipUi.windows[window].focus, element);
    Press(28);
  };
  const auto opening = [](uint32_t window, uint32_t target) {
    for (uint32_t e = 0; e < kUiElementCount; ++e)
      if (Shown(window, e) && E(window, e).enterAction != kUiActionCall && E(window, e).enterArgument.window == target)
        return e;
    return kUiElementCount;
  };
  enter(kStationPage, opening(kStationPage, kShipPage));
  enter(kShipPage, opening(kShipPage, kSaveQuitPopup));
  enter(kSaveQuitPopup, opening(kSaveQuitPopup, kQuitToTitleMessage));
  ASSERT_EQ(gShipUi.currentWindow, kQuitToTitleMessage);
  ASSERT_EQ(E(kQuitToTitleMessage, 1).enterArgument.callback, &QuitToTitleFromShipScreen);
  ASSERT_GT(gGameTick, 1u);
  enter(kQuitToTitleMessage, 1);
  EXPECT_EQ(gSystemFrameFn, &RunTitleFrame);
  // The quit resets the career's clock, and the update that left still counts, as every update
  // of the screens does.
  EXPECT_EQ(gGameTick, 1u);
  EXPECT_EQ(gShipList, nullptr);
  EXPECT_EQ(gEngine.parkedSprites, nullptr);
  EXPECT_EQ(gEngine.mapSprites, nullptr);
  EXPECT_EQ(gPlayerState.playerShip, nullptr);
  EXPECT_EQ(gShipUi.dockedStation, nullptr);
  EXPECT_EQ(gShipUi.cursorNode, nullptr);   // it went with the lists
  EXPECT_EQ(gTitleUi.currentWindow, kTitleMainMenu);
  Passes(5);
  EXPECT_EQ(gSystemFrameFn, &RunTitleFrame);
}

// Up and Down over every page the case offers, docked and in space: each key moves the focus
// onto an element that is drawn (its sprites are on screen), focusable and something a key
// acts on, never a label; and Down, and Up, each visit every such element of the page before
// coming round again. A footer label took the focus once, with nothing highlighted and Enter
// dead.
TEST_F(ShipScreensFlow, UpAndDownRestOnlyOnDrawnFocusableElementsOfEveryPage) {
  StartInFlight();
  constexpr uint8_t kUp = 200, kDown = 208;
  auto sprites = [](uint32_t w, uint32_t e) {
    uint32_t n = 0;
    for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next) n += s->tag == UiElementTag(w, e) ? 1u : 0u;
    return n;
  };
  auto walk = [&](uint32_t w, uint8_t key) {
    const UiWindow& win = gShipUi.windows[w];
    uint32_t focusable = 0;
    auto label = [](const UiElement& el) {
      return el.enterAction == kUiActionNone && el.leftAction == kUiActionNone && el.rightAction == kUiActionNone;
    };
    for (const UiElement& el : win.elements) focusable += el.active && el.inUse && el.focusable && !label(el) ? 1u : 0u;
    ASSERT_GT(focusable, 0u);
    std::string seen(kUiElementCount, '.');
    for (uint32_t k = 0; k < 2 * kUiElementCount + 2; ++k) {
      Press(key);
      ASSERT_EQ(gShipUi.currentWindow, w);
      ASSERT_LT(win.focus, kUiElementCount);
      const UiElement& el = win.elements[win.focus];
      SCOPED_TRACE("element " + std::to_string(win.focus));
      EXPECT_TRUE(el.active && el.inUse) << "the focus rests on an element not drawn";
      EXPECT_TRUE(el.focusable) << "the focus rests on an element that cannot take it";
      EXPECT_FALSE(label(el)) << "the focus rests on a label";
      EXPECT_GT(sprites(w, win.focus), 0u) << "the focused element shows nothing";
      seen[win.focus] = '*';
    }
    EXPECT_EQ(static_cast<uint32_t>(std::count(seen.begin(), seen.end(), '*')), focusable) << seen;
  };
  for (const bool docked : {false, true}) {
    SCOPED_TRACE(docked ? "docked" : "in space");
    if (docked) {
      DockInFlight();
    } else {
      RequestShipScreens(player, nullptr);
      gShipScreenRequest = 0;
      EnterShipScreen();
    }
    ASSERT_EQ(gSystemFrameFn, &RunShipScreenFrame);
    // Docked every page; in space the ship's own (the station's cannot be opened there).
    for (uint32_t w = kShipPage; w <= kMissionBoardWindow; ++w) {
      if (!docked && w != kShipPage && (w < kShipEquipmentWindow || w > kCraftCrewWindow)) continue;
      SCOPED_TRACE("window " + std::to_string(w));
      if (gShipUi.currentWindow != w) ReplaceCurrentWindow(&gShipUi, w);
      walk(w, kDown);
      walk(w, kUp);
      if (HasFatalFailure()) return;
    }
    if (!docked) ReturnToFlight();
  }
}

TEST_F(ShipScreensFlow, EveryPageAndPopupOfTheTwoFirstPagesIsReachedByKeysAndEscLeadsBack) {
  StartInFlight();
  DockInFlight();
  constexpr uint8_t kDown = 208, kEnter = 28;
  std::string reached;
  for (uint32_t start : {kStationPage, kShipPage}) {
    for (uint32_t e = 0; e < kUiElementCount; ++e) {
      const UiElement& el = E(start, e);
      if (!Shown(start, e)) continue;
      if (el.enterAction != kUiActionReplace && el.enterAction != kUiActionOpenOverlay &&
          el.enterAction != kUiActionCloseAndOpen)
        continue;
      const uint32_t target = el.enterArgument.window;
      SCOPED_TRACE("window " + std::to_string(start) + " element " + std::to_string(e));
      if (gShipUi.currentWindow != start) ReplaceCurrentWindow(&gShipUi, start);
      for (int k = 0; k < 40 && gShipUi.windows[start].focus != e; ++k) Press(kDown);
      ASSERT_EQ(gShipUi.windows[start].focus, e);
      Press(kEnter);
      EXPECT_EQ(gShipUi.currentWindow, target);
      reached += std::to_string(target) + " ";
      // Esc on the station page launches, and on the docked ship page does nothing: the two
      // tabs are left by the other tab.
      if (target == kStationPage || target == kShipPage) continue;
      Press(kEsc);
      EXPECT_EQ(gSystemFrameFn, &RunShipScreenFrame);
      EXPECT_NE(gShipUi.currentWindow, target);
    }
  }
  // At a trading station: the two tabs, the shipyard, the goods market, hiring and the mission
  // board; at a police station (the first sector's station now) the goods market and hiring
  // give way to the most-wanted list and the legal status. Then from the ship page its pages
  // and the save-and-quit popup.
  ASSERT_TRUE(station->role == kRoleTradeStation || station->role == kRolePoliceStation);
  EXPECT_EQ(reached, station->role == kRoleTradeStation ? "1 2 9 14 15 16 1 2 3 4 5 7 6 25 "
                                                        : "1 2 9 10 24 16 1 2 3 4 5 7 6 25 ");
}

TEST_F(ShipScreensFlow, AFailedFinesRollEndsTheCareerOnTheGraveyardPage) {
  StartInFlight();
  DockInFlight();
  EndCareerAfterFinesRoll(&gShipUi);
  EXPECT_EQ(gSystemFrameFn, &RunTitleFrame);
  EXPECT_EQ(gGameOverTimer, 0u);
  EXPECT_EQ(gShipList, nullptr);
  EXPECT_EQ(gEngine.parkedSprites, nullptr);
  EXPECT_EQ(gShipUi.cursorNode, nullptr);
  EXPECT_EQ(gTitleUi.currentWindow, kTitleOwnGraveWindow);
  EXPECT_NE(gMusicPlayer.current, 4u);
  Passes(5);
  EXPECT_EQ(gSystemFrameFn, &RunTitleFrame);
}

TEST_F(ShipScreensFlow, AFlightMapOpenWhenTheShipDocksIsClosedAndTheScreensMapWorks) {
  StartInFlight();
  ToggleHyperMap(player, gSectors);
  ASSERT_NE(gHyperMap.open, 0u);
  DockInFlight();
  EXPECT_EQ(gHyperMap.open, 0u);
  EXPECT_EQ(gEngine.mapSprites, nullptr);
  for (const SpriteNode* s = gEngine.parkedSprites; s; s = s->next) EXPECT_TRUE(s->tag != 4 && s->tag != 5);
  ReplaceCurrentWindow(&gShipUi, kShipPage);
  ToggleShipScreenHyperMap(&gShipUi);
  EXPECT_NE(gHyperMap.open, 0u);
  EXPECT_NE(gEngine.mapSprites, nullptr);
  Passes(3);
  // The legend key labels the marks, again takes the labels away, and the map stays open.
  const auto mapTagged = [](uint32_t tag) {
    uint32_t n = 0;
    for (const SpriteNode* s = gEngine.mapSprites; s; s = s->next) n += s->tag == tag;
    return n;
  };
  const uint32_t marks = mapTagged(kMapSymbolTag);
  Press(static_cast<uint8_t>(gControlKeys[kActionMapLegend]));
  EXPECT_NE(gHyperMap.legendShown, 0u);
  EXPECT_NE(gHyperMap.open, 0u);
  EXPECT_GT(mapTagged(kMapSymbolTag), marks);
  Press(static_cast<uint8_t>(gControlKeys[kActionMapLegend]));
  EXPECT_EQ(gHyperMap.legendShown, 0u);
  EXPECT_EQ(mapTagged(kMapSymbolTag), marks);
  EXPECT_EQ(gShipUi.inputState, kUiInputGalaxyMap);
  ToggleShipScreenHyperMap(&gShipUi);
  EXPECT_EQ(gHyperMap.open, 0u);
  EXPECT_EQ(gEngine.mapSprites, nullptr);
  EXPECT_EQ(gShipUi.inputState, kUiInputMenus);
}

// The docking recording replayed with a look after every pass: flight, the station's ship
// screens over the parked scene, and flight again with the ship launched out of the hangar.
struct DockingRoad {
  uint32_t screensFrom = 0, screensTo = 0;
  uint32_t firstWindow = 0;
  bool dockedThere = false, sceneParked = true;
  bool flightAgain = false, launched = false;
};

bool AfterDockingPass(uint32_t pass, void* ctx) {
  DockingRoad& r = *static_cast<DockingRoad*>(ctx);
  const bool inScreens = gSystemFrameFn == &RunShipScreenFrame;
  if (inScreens) {
    if (!r.screensFrom) {
      r.screensFrom = pass;
      r.firstWindow = gShipUi.currentWindow;
      r.dockedThere = gShipUi.dockedStation && InList(gShipUi.dockedStation->hangar, gPlayerState.playerShip);
    }
    r.screensTo = pass;
    r.sceneParked &= gEngine.parkedSprites != nullptr;
  } else if (r.screensFrom && gSystemFrameFn == &RunFlightFrame && !r.flightAgain) {
    r.flightAgain = true;
    const ShipRecord* p = gPlayerState.playerShip;
    r.launched = p && InList(gShipList, p) && p->aiState == kAiLaunchOut && !gEngine.parkedSprites;
  }
  return true;
}

class DockingRecordingRoad : public testing::TestWithParam<std::string> {};

TEST_P(DockingRecordingRoad, DocksIntoTheShipScreensAndLaunchesAgain) {
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ParseRecording(ReadHostFile(std::string(KELDRAVIN_RECORDINGS) + "/" + GetParam() + ".txt"), &script, &error))
      << error;
  DockingRoad road;
  ReplayHooks hooks;
  hooks.afterPass = AfterDockingPass;
  hooks.ctx = &road;
  const ReplayResult run = Replay(script, hooks);
  ASSERT_EQ(run.error, "");
  ASSERT_NE(road.screensFrom, 0u) << "the ship screens never opened";
  EXPECT_EQ(road.firstWindow, kStationPage);
  EXPECT_TRUE(road.dockedThere);
  EXPECT_TRUE(road.sceneParked);
  EXPECT_TRUE(road.flightAgain) << "never back in flight";
  EXPECT_TRUE(road.launched) << "not launched out through a port";
}

std::string RoadName(const testing::TestParamInfo<std::string>& param) { return param.param; }

INSTANTIATE_TEST_SUITE_P(Recordings, DockingRecordingRoad, testing::Values("flight_docking_request"), RoadName);

}  // namespace
