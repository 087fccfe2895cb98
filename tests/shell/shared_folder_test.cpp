// The game folder as the whole program leaves it when it is not the only one using it: two
// copies of the game filing graves in one folder, a Config.cfg with values past the ends of
// what the game offers, and a disk that takes no more writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "engine/settings.h"
#include "engine/ui/ui_records.h"
#include "flight/combat/game_over.h"
#include "galaxy/career.h"
#include "galaxy/graveyard.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic_record.h"
#include "platform/byte_image.h"
#include "platform/files.h"
#include "platform/null_backend.h"
#include "screens/new_game_pages.h"
#include "screens/ui_systems.h"
#include "shell/app_shell.h"
#include "support/game_checks.h"
#include "support/program_fixture.h"
#include "support/test_support.h"

namespace {

GraveRecord Grave(uint32_t score, uint32_t gameId, const char* pilot) {
  GraveRecord g{};
  g.score = score;
  g.cause = kCauseKilled;
  g.gameId = gameId;
  std::strcpy(g.pilotName, pilot);
  g.startTime.year = g.deathTime.year = 2026;
  return g;
}

std::string FileOf(const std::vector<GraveRecord>& graves) {
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  for (uint32_t i = 0; i < kGraveyardSize; ++i) WriteGraveRecord(w, i < graves.size() ? graves[i] : GraveRecord{});
  return std::string(bytes.begin(), bytes.end());
}

// The game ids of Data\Graveyard.dat, best first, up to the first empty slot.
std::vector<uint32_t> IdsOnDisk(const ScratchFolder& dir) {
  const std::string f = dir.Read("Data/Graveyard.dat");
  std::vector<uint32_t> ids;
  if (f.size() != kGraveyardFileBytes) return {0xFFFFFFFFu};
  ByteReader r(reinterpret_cast<const uint8_t*>(f.data()), f.size());
  GraveRecord g{};
  while (ReadGraveRecord(r, &g) && g.cause != kCauseNone) ids.push_back(g.gameId);
  return ids;
}

std::vector<uint32_t> IdsShown() {
  std::vector<uint32_t> ids;
  for (const GraveRecord& g : gGraveyard)
    if (g.cause != kCauseNone) ids.push_back(g.gameId);
  return ids;
}

class SharedFolder : public WholeProgramTest {
 protected:
  void TearDown() override {
    ClearNullBackendFileFaults();
    WholeProgramTest::TearDown();
  }
  // The career in play ends with a score, as the flight frame ends it.
  static void EndCareer(uint32_t gameId, uint32_t earnings, const char* pilot) {
    ClearPlayerState(&gPlayerState);
    gPlayerState.gameMode = kGameModeStandard;
    gPlayerState.gameId = gameId;
    gPlayerState.earnings = earnings;
    std::strcpy(gPlayerState.pilotName, pilot);
    gGameOverTimer = 0;
    GameOver(&gPlayerState, kCauseArrested, nullptr);
  }
  void EndRun() {
    ShutDown();
    started = false;
  }
  static constexpr const char* kConfig = "firstrun=false\r\n";
};

// Copy A and copy B run in one folder. Whatever one files while the other runs survives the
// other's game over and its shut-down.
TEST_F(SharedFolder, TwoCopiesKeepEachOthersGraves) {
  StartProgram(kConfig);   // copy B: an empty graveyard
  ASSERT_EQ(IdsShown(), std::vector<uint32_t>{});
  // Copy A's career ends meanwhile.
  dir.Write("Data/Graveyard.dat", FileOf({Grave(5000, 111, "Anna")}));
  // Then B's: both stand in the file, best first, and B's title shows them.
  EndCareer(222, 3000, "Bela");
  EXPECT_EQ(IdsOnDisk(dir), (std::vector<uint32_t>{111, 222}));
  EXPECT_EQ(IdsShown(), (std::vector<uint32_t>{111, 222}));
  // A third copy files a grave while B runs on, and B is closed: nothing of B's is new, so
  // the file stays as the third copy left it.
  dir.Write("Data/Graveyard.dat", FileOf({Grave(9000, 333, "Cato"), Grave(5000, 111, "Anna"), Grave(3000, 222, "Bela")}));
  const std::string third = dir.Read("Data/Graveyard.dat");
  EndRun();
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), third);

  // B again, a second run in the folder: it reads all three; A, still running with the table
  // it read at its start, files one more; B's shut-down keeps it.
  StartProgram(kConfig);
  EXPECT_EQ(IdsShown(), (std::vector<uint32_t>{333, 111, 222}));
  dir.Write("Data/Graveyard.dat", FileOf({Grave(9000, 333, "Cato"), Grave(5000, 111, "Anna"), Grave(4000, 444, "Dara"),
                                          Grave(3000, 222, "Bela")}));
  const std::string fourth = dir.Read("Data/Graveyard.dat");
  EndRun();
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), fourth);
}

// A Config.cfg with every setting past an end of its range: each is used as the nearest value
// in range, which is what the option pages show, and a custom galaxy made after another in
// the same stay on the title is wholly its own.
TEST_F(SharedFolder, SettingsPastTheirEndsGiveTheGalaxyThePagesShow) {
  StartProgram(
      "firstrun=false\r\npopulationtype=9\r\nbasedensity=7\r\nbasevisibility=-3\r\ngalaxytype=5\r\n"
      "asteroidprobability=500\r\nnebulaprobability=-20\r\ntitlemusicvol=-5\r\nspacestationmusicvol=250\r\n"
      "ingamemusicvol=-1\r\nsoundeffectsvol=101\r\n");
  EXPECT_EQ(gPopulationType, 4);
  EXPECT_EQ(gBaseDensity, 2);
  EXPECT_EQ(gBaseVisibility, 0);
  EXPECT_EQ(gGalaxyType, 2);
  EXPECT_EQ(gAsteroidProbability, 100);
  EXPECT_EQ(gNebulaProbability, 0);
  EXPECT_EQ(gTitleMusicVol, 0);
  EXPECT_EQ(gSpaceStationMusicVol, 100);
  EXPECT_EQ(gInGameMusicVol, 0);
  EXPECT_EQ(gSoundEffectsVol, 100);
  const UiWindow& page = gTitleUi.windows[kTitleGalaxyWindow];
  EXPECT_EQ(page.elements[1].value, 4u);   // "Pirates only"
  EXPECT_EQ(page.elements[3].value, 2u);
  EXPECT_EQ(page.elements[5].value, 0u);
  EXPECT_EQ(page.elements[7].value, 2u);

  // A standard galaxy first, then a custom one, neither flown.
  for (uint32_t gameMode : {kGameModeStandard, kGameModeCustom, kGameModeCustom}) {
    SCOPED_TRACE(gameMode);
    if (gameMode == kGameModeStandard) {
      StartStandardGalaxyGame(&gTitleUi);
    } else {
      StartCustomGalaxyGame(&gTitleUi);
    }
    gTitleUi.windows[kTitleCharacterWindow].elements[kCharacterChoiceElement].value = 1;
    gTitleUi.windows[kTitleCharacterWindow].elements[kQuestChoiceElement].value = 0;
    ConfirmCharacterSelection(&gTitleUi);
    ASSERT_EQ(gTitleUi.currentWindow, kTitleNewPilotWindow);
    EXPECT_EQ(FirstBrokenInvariant(), "");
    if (gameMode != kGameModeCustom) continue;
    // 349 pirate bases, all hidden, and pirates after them: nothing of the standard galaxy.
    for (uint32_t i = 1; i < kTrafficCount; ++i) {
      ASSERT_EQ(gTraffic[i].kind, i < 350 ? 6u : 10u) << i;
      ASSERT_EQ(gTraffic[i].reveal, 0) << i;
    }
    Passes(2);   // the title runs on over it
    EXPECT_EQ(FirstBrokenInvariant(), "");
  }
  // What is written back is the value used.
  EndRun();
  const std::string cfg = dir.Read("Config.cfg");
  for (const char* line : {"populationtype=4\r\n", "basedensity=2\r\n", "basevisibility=0\r\n", "galaxytype=2\r\n",
                           "asteroidprobability=100\r\n", "nebulaprobability=0\r\n", "titlemusicvol=0\r\n"})
    EXPECT_NE(cfg.find(line), std::string::npos) << line;
}

// A disk that takes no more: the grave of a game over and both files of the shut-down fail to
// be written. Each failure names its file and why; the old files stay whole and no temporary
// file is left.
TEST_F(SharedFolder, FailedWritesAreToldAndLeaveTheOldFilesWhole) {
  const std::string graves = FileOf({Grave(5000, 111, "Anna")});
  dir.Write("Data/Graveyard.dat", graves);
  StartProgram(kConfig);
  SetNullBackendWriteFault("Data\\Graveyard.dat", ENOSPC, 8192);
  testing::internal::CaptureStderr();
  EndCareer(222, 3000, "Bela");
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Data/Graveyard.dat could not be written (writing it failed: No space left on device)"), std::string::npos)
      << said;
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), graves);
  EXPECT_EQ(IdsShown(), (std::vector<uint32_t>{111, 222}));

  // At shut-down the grave is tried again and fails again; Config.cfg cannot be replaced
  // either (its folder will not take its temporary file).
  SetNullBackendCreateFault("Config.cfg", EACCES);
  testing::internal::CaptureStderr();
  EndRun();
  said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Data/Graveyard.dat could not be written (writing it failed: No space left on device); the old file "
                      "is left as it is, without the 1 grave filed in this run."),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("Config.cfg could not be written (its temporary file could not be created: Permission denied)"),
            std::string::npos)
      << said;
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), graves);
  EXPECT_EQ(dir.Read("Config.cfg"), kConfig);
  EXPECT_EQ(FindGameFiles("*.tmp-*"), std::vector<std::string>{});
  EXPECT_EQ(FindGameFiles("Data\\*.tmp-*"), std::vector<std::string>{});
}

}  // namespace
