// Saving and loading through the whole program on the null backend: the save button of the ship
// screens, docked and in space, the load page of the title resuming the career where it was
// (the same state, the same file when saved again), a save that fails at each step of its write
// leaving the old save as it was, and a damaged file refused with the world and title untouched.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_record.h"
#include "engine/frame.h"
#include "engine/music.h"
#include "engine/sound.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_records.h"
#include "flight/flight_frame.h"
#include "flight/flight_launch.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_record.h"
#include "galaxy/player_state.h"
#include "galaxy/save_list.h"
#include "galaxy/save_writer.h"
#include "platform/audio_device.h"
#include "platform/files.h"
#include "platform/null_backend.h"
#include "screens/new_game_pages.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/station/ship_windows.h"
#include "screens/title_actions.h"
#include "screens/title_state.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "support/port_slide.h"
#include "support/program_fixture.h"
#include "support/replay.h"
#include "support/sale_ships.h"
#include "support/test_support.h"

namespace {

// The parts of the replay hash that a saved game holds: a loaded game must hash as the saved.
const char* const kSavedParts[] = {"ships", "shots", "traffic", "prices", "wanted", "sectors", "player"};

std::vector<std::pair<std::string, uint64_t>> SavedStateHashes() {
  std::vector<std::pair<std::string, uint64_t>> out;
  for (const ReplayHasher& r : ReplayHashers())
    for (const char* part : kSavedParts)
      if (std::strcmp(r.name, part) == 0) {
        StateHash h;
        r.hash(&h);
        out.push_back({r.name, h.value()});
      }
  return out;
}

class SavedGameFlow : public WholeProgramTest {
 protected:
  ShipRecord* player = nullptr;
  ShipRecord* station = nullptr;

  void StartInFlight() {
    StartFirstCareerInFlight(40);
    if (HasFatalFailure()) return;
    player = gPlayerState.playerShip;
    ASSERT_NE(player, nullptr);
    station = FirstMarketStation(false);
    ASSERT_NE(station, nullptr) << "the first sector has no station";
  }

  // Docked as a flight ends at a station: the autopilot's last slide into the port.
  void Dock() {
    ASSERT_TRUE(TakeFirstPort(player, station));
    PutUnderDockingSlide(player, station);
    for (int i = 0; i < 20 && gSystemFrameFn != &RunShipScreenFrame; ++i) Passes(1);
    ASSERT_EQ(gSystemFrameFn, &RunShipScreenFrame);
  }

  static void OpenScreensInSpace() {
    RequestShipScreens(gPlayerState.playerShip, nullptr);
    gShipScreenRequest = 0;
    EnterShipScreen();
    ASSERT_EQ(gSystemFrameFn, &RunShipScreenFrame);
  }

  // The save button of the save-and-quit popup, opened over the current page.
  static void PressSave() {
    gShipUi.previousWindow = gShipUi.currentWindow;
    gShipUi.currentWindow = kSaveQuitPopup;
    SaveGame(&gShipUi);
  }

  static uint32_t CountTagged(uint32_t tag) {
    uint32_t n = 0;
    for (const SpriteNode* sprite = gEngine.mainSprites; sprite; sprite = sprite->next) n += sprite->tag == tag;
    return n;
  }

  static std::string OnlySave() {
    const std::vector<std::string> files = FindGameFiles("Games\\*.dat");
    EXPECT_EQ(files.size(), 1u);
    return files.empty() ? std::string() : "Games/" + files[0];
  }

  static void ExpectMessage(const UiSystem& ui, const char* key, uint32_t line1, uint32_t line2) {
    EXPECT_EQ(ui.currentWindow, kTitleMessageWindow);
    EXPECT_STREQ(ui.shownMessage.messageKey, key);
    EXPECT_EQ(ui.shownMessage.messageLines[0], line1);
    EXPECT_EQ(ui.shownMessage.messageLines[1], line2);
  }

  // A ship for sale comes back from a save drawn afresh from its seed and hull (RANMAR draws
  // its armour count and its drive's charge): drawn now as the load will draw it, with RANMAR
  // kept for the load, it comes back as it was.
  void DrawShipsForSaleAsTheLoadWill() {
    RedrawShipsForSaleAsALoadWill();
    ranmarForTheLoad = GetRanmarState();
    haveRanmarForTheLoad = true;
  }
  void LoadSavedGameAsDrawn() {
    if (haveRanmarForTheLoad) SetRanmarState(ranmarForTheLoad);
    LoadSavedGame(&gTitleUi);
  }
  RanmarState ranmarForTheLoad{};
  bool haveRanmarForTheLoad = false;

  // From the ship screens to the title, its load page, and the first row pressed.
  void LoadFirstSaveFromTheTitle() {
    QuitToTitleFromShipScreen(&gShipUi);
    ASSERT_EQ(gSystemFrameFn, &RunTitleFrame);
    Passes(2);
    ReplaceCurrentWindow(&gTitleUi, kTitleSavedGamesWindow);
    UiWindow& page = gTitleUi.windows[kTitleSavedGamesWindow];
    uint32_t row = kUiElementCount;
    for (uint32_t e = 0; e < kUiElementCount && row == kUiElementCount; ++e)
      if (page.elements[e].active && page.elements[e].listRow && page.elements[e].value == 0) row = e;
    ASSERT_LT(row, kUiElementCount) << "the load page shows no row";
    page.focus = row;
    LoadSavedGameAsDrawn();
  }
};

TEST_F(SavedGameFlow, ACareerSavedDockedResumesDockedAsItWasAndSavesTheSameFile) {
  StartInFlight();
  Dock();
  DrawShipsForSaleAsTheLoadWill();
  PressSave();
  ExpectMessage(gShipUi, "[SAVE GAME]", 3, 0);
  const std::string file = OnlySave();
  const std::string first = dir.Read(file.c_str());
  ASSERT_GT(first.size(), 453954u);
  ASSERT_EQ(gSaveCount, 1u);
  EXPECT_EQ(gSaveList[0].saveTime.year, 2026);   // the save's local time is listed
  const auto saved = SavedStateHashes();

  LoadFirstSaveFromTheTitle();
  ASSERT_EQ(gSystemFrameFn, &RunShipScreenFrame);
  ASSERT_NE(gShipUi.dockedStation, nullptr);
  EXPECT_EQ(gShipUi.shownShip, gPlayerState.playerShip);
  EXPECT_NE(ShipOrdinal(gShipUi.dockedStation->hangar, gPlayerState.playerShip), -1);
  EXPECT_EQ(gShipUi.currentWindow, kStationPage);
  EXPECT_EQ(SavedStateHashes(), saved);

  PressSave();
  EXPECT_EQ(dir.Read(file.c_str()), first);
  // The resumed career plays on: out through the port into flight.
  Passes(5);
  EXPECT_EQ(gSystemFrameFn, &RunShipScreenFrame);
}

// A sound the title still plays as the save is loaded (a menu's click) is no sound of the saved
// game: the screens must not pause it as one, and a save straight after the load is the file.
TEST_F(SavedGameFlow, ASoundPlayingAtTheLoadIsNotTakenIntoTheResumedCareer) {
  StartInFlight();
  Dock();
  DrawShipsForSaleAsTheLoadWill();
  PressSave();
  const std::string file = OnlySave();
  const std::string first = dir.Read(file.c_str());
  ASSERT_GT(first.size(), kSaveSoundBlockAt + 8 * kSoundSlotCount);
  // A slot the file holds as silent.
  uint32_t quiet = kSoundSlotCount;
  for (uint32_t k = 0; k < kSoundSlotCount && quiet == kSoundSlotCount; ++k) {
    uint32_t status;
    std::memcpy(&status, first.data() + kSaveSoundBlockAt + 8 * k, 4);
    if (status == 0 && gSoundSlots[k].buffer) quiet = k;
  }
  ASSERT_LT(quiet, kSoundSlotCount);

  QuitToTitleFromShipScreen(&gShipUi);
  Passes(2);
  PlaySoundOnce(&gSoundSlots[quiet]);
  ASSERT_NE(AudioGetStatus(gSoundSlots[quiet].buffer) & kAudioStatusPlaying, 0u);
  ReplaceCurrentWindow(&gTitleUi, kTitleSavedGamesWindow);
  UiWindow& page = gTitleUi.windows[kTitleSavedGamesWindow];
  for (uint32_t e = 0; e < kUiElementCount; ++e)
    if (page.elements[e].active && page.elements[e].listRow && page.elements[e].value == 0) page.focus = e;
  LoadSavedGameAsDrawn();
  ASSERT_EQ(gSystemFrameFn, &RunShipScreenFrame);
  EXPECT_EQ(AudioGetStatus(gSoundSlots[quiet].buffer) & kAudioStatusPlaying, 0u);
  PressSave();
  EXPECT_EQ(dir.Read(file.c_str()), first);
}

TEST_F(SavedGameFlow, ACareerSavedInSpaceResumesInFlightWithoutASectorEntry) {
  StartInFlight();
  OpenScreensInSpace();
  DrawShipsForSaleAsTheLoadWill();
  PressSave();
  ExpectMessage(gShipUi, "[SAVE GAME]", 3, 0);
  const std::string file = OnlySave();
  const std::string first = dir.Read(file.c_str());
  const auto saved = SavedStateHashes();
  const uint32_t ships = CountShips(gShipList);

  LoadFirstSaveFromTheTitle();
  ASSERT_EQ(gSystemFrameFn, &RunFlightFrame);
  EXPECT_EQ(gShipUi.dockedStation, nullptr);
  EXPECT_EQ(CountShips(gShipList), ships);   // the saved scene, not a new sector's
  EXPECT_EQ(gMusicPlayer.current, 4u + 1);
  // Under the ship screens again, where the save was made, the state is the saved one.
  OpenScreensInSpace();
  EXPECT_EQ(SavedStateHashes(), saved);
  PressSave();
  EXPECT_EQ(dir.Read(file.c_str()), first);
  ReturnToFlight();
  Passes(20);
  EXPECT_NE(gPlayerState.playerShip, nullptr);
}

TEST_F(SavedGameFlow, ASaveThatFailsAnywhereKeepsTheOldSaveAndSaysSo) {
  StartInFlight();
  Dock();
  PressSave();
  const std::string file = OnlySave();
  const std::string old = dir.Read(file.c_str());
  const SystemTime savedAt = gPlayerState.saveTime;
  std::string gamePath = file;
  gamePath[5] = '\\';
  // The message box says the save failed; stderr names the file and the reason.
  auto pressSaveTelling = [&](const std::string& reason) {
    testing::internal::CaptureStderr();
    PressSave();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find(file + " could not be written (" + reason), std::string::npos) << told;
    EXPECT_NE(told.find("the old file is left as it is"), std::string::npos) << told;
  };
  struct Case {
    const char* what;
    void (*fault)(const char* path);
    const char* reason;
  };
  const Case cases[] = {
      {"the disk full at the first byte", [](const char* p) { SetNullBackendWriteFault(p, ENOSPC, 0); },
       "writing it failed: No space left on device"},
      {"the disk full part-way", [](const char* p) { SetNullBackendWriteFault(p, ENOSPC, 300000); },
       "writing it failed: No space left on device"},
      {"the flush failing", [](const char* p) { SetNullBackendFlushFault(p, EIO); }, "writing it failed: Input/output error"},
      {"the rename failing", [](const char* p) { SetNullBackendRenameFault(p, EACCES); },
       "it could not be replaced: Permission denied"},
      {"a read-only disk", [](const char* p) { SetNullBackendRenameFault(p, EROFS); },
       "it could not be replaced: Read-only file system"},
  };
  gPlayerState.earnings += 1000;   // something new to save
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.fault(gamePath.c_str());
    CloseCurrentWindow(&gShipUi);
    pressSaveTelling(c.reason);
    ExpectMessage(gShipUi, "[SAVE GAME]", 1, 2);
    EXPECT_EQ(dir.Read(file.c_str()), old);
    EXPECT_EQ(FindGameFiles("Games\\*").size(), 1u) << "a temporary file was left";
    EXPECT_EQ(std::memcmp(&gPlayerState.saveTime, &savedAt, sizeof savedAt), 0);
    ClearNullBackendFileFaults();
  }
  // A folder named as the save cannot be replaced by a file: refused, nothing lost.
  CloseCurrentWindow(&gShipUi);
  ASSERT_EQ(std::remove(file.c_str()), 0);
  ASSERT_EQ(::mkdir(file.c_str(), 0755), 0);
  pressSaveTelling("it could not be replaced: Is a directory");
  ExpectMessage(gShipUi, "[SAVE GAME]", 1, 2);
  ASSERT_EQ(::rmdir(file.c_str()), 0);
  // The save's name a link out of Games\: the file it points at is never written.
  dir.Write("Outside.dat", "not a save");
  ASSERT_EQ(::symlink("../Outside.dat", file.c_str()), 0);
  CloseCurrentWindow(&gShipUi);
  pressSaveTelling("its name is a link out of the folder Games");
  ExpectMessage(gShipUi, "[SAVE GAME]", 1, 2);
  EXPECT_EQ(dir.Read("Outside.dat"), "not a save");
  ASSERT_EQ(::unlink(file.c_str()), 0);
  // Games\ itself missing: made for the save.
  ASSERT_EQ(::rmdir("Games"), 0);
  CloseCurrentWindow(&gShipUi);
  PressSave();
  ExpectMessage(gShipUi, "[SAVE GAME]", 3, 0);
  EXPECT_TRUE(dir.Exists(file.c_str()));
}

TEST_F(SavedGameFlow, ADamagedSaveIsRefusedWithTheWorldAndTheTitleAsTheyWere) {
  StartInFlight();
  Dock();
  PressSave();
  const std::string file = OnlySave();
  const std::string good = dir.Read(file.c_str());
  QuitToTitleFromShipScreen(&gShipUi);
  Passes(2);
  const auto before = SavedStateHashes();
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string badOrder = good;
  std::memcpy(&badOrder[29 * 16 + 1226 + 841 * 24 + 6000 * 68 + 8 + 4], &badOrder[29 * 16 + 1226 + 841 * 24 + 6000 * 68 + 8], 4);
  const Case cases[] = {
      {"cut short", good.substr(0, good.size() / 2)},
      {"its head only", good.substr(0, 462)},
      {"a byte more", good + '\0'},
      {"a traffic order with a record twice", badOrder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.Write(file.c_str(), c.bytes);
    ListSaveGames();
    ReplaceCurrentWindow(&gTitleUi, kTitleSavedGamesWindow);
    UiWindow& page = gTitleUi.windows[kTitleSavedGamesWindow];
    for (uint32_t e = 0; e < kUiElementCount; ++e)
      if (page.elements[e].active && page.elements[e].listRow && page.elements[e].value == 0) page.focus = e;
    LoadSavedGame(&gTitleUi);
    EXPECT_EQ(gSystemFrameFn, &RunTitleFrame);
    ExpectMessage(gTitleUi, "[LOAD GAME]", 1, 2);
    EXPECT_EQ(SavedStateHashes(), before);
    // OK, by its key: the main menu the load page goes back to stands drawn, its heading and
    // every button, and nothing of the load page is left.
    Press(28);
    ASSERT_EQ(gTitleUi.currentWindow, kTitleMainMenu);
    const UiWindow& menu = gTitleUi.windows[kTitleMainMenu];
    for (uint32_t e = 0; e < kUiElementCount; ++e) {
      if (menu.elements[e].inUse) {
        EXPECT_GT(CountTagged(UiElementTag(kTitleMainMenu, e)), 0u) << "main menu element " << e;
      }
      if (page.elements[e].inUse) {
        EXPECT_EQ(CountTagged(UiElementTag(kTitleSavedGamesWindow, e)), 0u) << "load page element " << e;
      }
    }
    EXPECT_EQ(gQuitRequested, 0);
  }
  Passes(3);
  EXPECT_EQ(gSystemFrameFn, &RunTitleFrame);
}

}  // namespace
