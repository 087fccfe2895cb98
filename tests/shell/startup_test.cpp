#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/frame.h"
#include "engine/model_slots.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/text_bank.h"
#include "flight/ships/ship_list.h"
#include "galaxy/graveyard.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/graphics_device.h"
#include "platform/graphics_null.h"
#include "platform/message_box.h"
#include "platform/null_backend.h"
#include "platform/window.h"
#include "screens/intro.h"
#include "shell/app_shell.h"
#include "support/test_support.h"

namespace {

// A game folder with just the texts start-up needs.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.LinkGameData();
    dir.Write("Data/Text0.txt", "[TITLE SYSTEM]\r\n[HUD]\r\n[FIRSTNAME1]\r\nAnna\r\n[END]\r\n");
    dir.Write("Data/Heading0.txt", "[ICONS]\r\n");
    dir.Write("Config.cfg", "firstrun=false\r\nsoundeffectsvol=75\r\n");
    PlatformInit(PlatformBackend::Null);
    SetNullBackendFailures(0);
    ClearShownErrorBoxes();
    gLanguage = 0;
  }
  void TearDown() override {
    SetNullBackendFailures(0);
    ClearNullBackendFileFaults();
    SetHandClock(false);
    PlatformShutdown();
  }
  ScratchFolder dir;
};

TEST_F(StartUpTest, FullStartRunsTheLoopAndShutDownWritesItsFiles) {
  StartUp();
  ASSERT_EQ(gQuitRequested, 0);
  EXPECT_EQ(gInitMask, 0x3Fu);
  EXPECT_EQ(gSystemFrameFn, &RunIntroFrame);
  EXPECT_NE(gNextShipId, 0u);
  // The loading screen is over: the loop's frames wait for the display again.
  EXPECT_TRUE(GfxPresentWaits());
  for (int i = 0; i < 10; ++i) RunLoopPass();
  ShutDown();
  const std::string cfg = dir.Read("Config.cfg");
  EXPECT_NE(cfg.find("firstrun=false"), std::string::npos);
  EXPECT_NE(cfg.find("soundeffectsvol=75"), std::string::npos);
  // No career ended: the graveyard has nothing new to write.
  EXPECT_FALSE(dir.Exists("Data/Graveyard.dat"));
  ASSERT_TRUE(dir.Exists("Data/Text0.xtx"));
  ASSERT_TRUE(dir.Exists("Data/Heading0.xtx"));
  // The twin reads back as the plain file's bank.
  TextBank twin{};
  ASSERT_TRUE(LoadScrambledTextFile(&twin, "Data\\Text0.xtx"));
  EXPECT_STREQ(TextLine(&twin, 3), "Anna");
  FreeTextBank(&twin);
  for (const std::string& shown : ShownErrorBoxes()) EXPECT_EQ(shown.find("FATAL"), std::string::npos) << shown;
}

// A run in a translation leaves the twins of that language, read back as its shipped files,
// and none of English beside them.
TEST_F(StartUpTest, ARunInEachTranslationWritesThatLanguagesTwinsAtShutDown) {
  for (int32_t language = 1; language <= 3; ++language) {
    SCOPED_TRACE(language);
    const std::string n = std::to_string(language);
    for (const char* kind : {"Text", "Heading"}) {
      const std::string f = "Data/" + std::string(kind) + n + ".txt";
      dir.Write(f, ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/" + f));
    }
    dir.Write("Config.cfg", "firstrun=false\r\nlanguage=" + n + "\r\n");
    StartUp();
    ASSERT_EQ(gQuitRequested, 0);
    ASSERT_EQ(gTextBank.language, language);
    ShutDown();
    EXPECT_FALSE(dir.Exists("Data/Text0.xtx"));
    EXPECT_FALSE(dir.Exists("Data/Heading0.xtx"));
    for (const char* kind : {"Text", "Heading"}) {
      const std::string plain = ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/" + kind + n + ".txt");
      TextBank shipped{}, twin{};
      ASSERT_TRUE(LoadPlainTextBytes(&shipped, reinterpret_cast<const uint8_t*>(plain.data()), plain.size()));
      ASSERT_TRUE(LoadScrambledTextFile(&twin, ("Data\\" + std::string(kind) + n + ".xtx").c_str())) << kind;
      ASSERT_EQ(twin.lineCount, shipped.lineCount) << kind;
      for (uint32_t l = 0; l < shipped.lineCount; ++l) ASSERT_STREQ(TextLine(&twin, l), TextLine(&shipped, l)) << kind << " " << l;
      FreeTextBank(&shipped);
      FreeTextBank(&twin);
      std::remove(("Data/" + std::string(kind) + n + ".txt").c_str());
      std::remove(("Data/" + std::string(kind) + n + ".xtx").c_str());
    }
  }
}

// A start that stops before the loop writes none of the player's files: each is left byte for
// byte (the first run's flag, the language chosen, the keys it lacks), or absent if it was.
TEST_F(StartUpTest, StopsAtEachEssentialStepAndWritesNoneOfThePlayersFiles) {
  enum Removed { kNothing, kTexts, kShaders, kFirstModel };
  struct Case {
    uint32_t failures;
    Removed removed;
    uint32_t mask;
    const char* message;
    const char* names;   // what the player is told the game needs and did not get
  };
  const Case cases[] = {
      {kNullFailGraphicsObject, kNothing, 0,
       "FATAL ERROR: Could Not Create OpenGL Object: The Game Has No Window On The Display", "OpenGL"},
      {kNullFailGraphicsDevice, kNothing, 0,
       "FATAL ERROR: Could Not Create Device. It is probable that your graphics driver does not offer an OpenGL 3.3 "
       "core context on this display.",
       "OpenGL 3.3 core context"},
      {kNullFailInput, kNothing, 0, "FATAL ERROR: Could Not Create SDL Input Devices", "SDL"},
      {0, kShaders, 0x01, "FATAL ERROR: Nothing Can Be Drawn Without A Vertex Buffer And Vertex Shaders",
       "Vertex Shaders"},
      {0, kFirstModel, 0x01, nullptr, nullptr},
      {0, kTexts, 0x07, nullptr, nullptr},
  };
  // The player's own: a first run's file in the player's language, and graves of earlier runs.
  const std::string cfg = "firstrun=true\r\nlanguage=2\r\nscreenwidth=1024\r\nscreenheight=768\r\n";
  std::string graves(kGraveyardFileBytes, '\0');
  for (size_t i = 0; i < graves.size(); ++i) graves[i] = static_cast<char>(i * 5 + 3);
  for (const Case& c : cases) {
    for (const bool withFiles : {true, false}) {
      SCOPED_TRACE(std::to_string(c.failures) + "/" + std::to_string(c.removed) +
                   (withFiles ? " with files" : " none"));
      dir.LinkGameData();   // the shaders back
      dir.Write("Data/Text0.txt", "[TITLE SYSTEM]\r\n[HUD]\r\n[FIRSTNAME1]\r\nAnna\r\n[END]\r\n");
      dir.Write("Data/Heading0.txt", "[ICONS]\r\n");
      for (const char* f : {"Config.cfg", "Data/Graveyard.dat", "Data/Text0.xtx", "Data/Heading0.xtx"}) std::remove(f);
      if (withFiles) {
        dir.Write("Config.cfg", cfg);
        dir.Write("Data/Graveyard.dat", graves);
      }
      if (c.removed == kTexts) {
        std::remove("Data/Text0.txt");
        std::remove("Data/Heading0.txt");
      }
      if (c.removed == kShaders)
        for (int i = 0; i < 4; ++i) std::remove(("Data/vstype" + std::to_string(i) + ".nvv").c_str());
      ClearNullBackendFileFaults();
      if (c.removed == kFirstModel) SetNullBackendFileFault(ModelSlotPath(0).c_str(), ENOENT, -1);
      SetNullBackendFailures(c.failures);
      ClearShownErrorBoxes();
      testing::internal::CaptureStderr();
      StartUp();
      const std::string said = testing::internal::GetCapturedStderr();
      EXPECT_EQ(gQuitRequested, 1);
      EXPECT_EQ(gInitMask, c.mask);
      if (c.message) {
        // The fatal box is the last (a shader that could not be made says so first).
        ASSERT_FALSE(ShownErrorBoxes().empty());
        EXPECT_EQ(ShownErrorBoxes().back(), c.message);
        // The box's line reaches stderr too, for a player without the box; it names what this
        // program runs on, and no other system's interfaces.
        EXPECT_NE(said.find(std::string("Error: ") + c.message + "\n"), std::string::npos) << said;
        EXPECT_NE(std::string(c.message).find(c.names), std::string::npos);
        for (const char* foreign : {"Direct", "Windows"})
          EXPECT_EQ(std::string(c.message).find(foreign), std::string::npos) << foreign;
      }
      ShutDown();
      ClearNullBackendFileFaults();
      EXPECT_TRUE(GfxPresentWaits());
      EXPECT_EQ(dir.Exists("Config.cfg"), withFiles);
      EXPECT_EQ(dir.Exists("Data/Graveyard.dat"), withFiles);
      if (withFiles) {
        EXPECT_EQ(dir.Read("Config.cfg"), cfg);
        EXPECT_EQ(dir.Read("Data/Graveyard.dat"), graves);
      }
      EXPECT_FALSE(dir.Exists("Data/Text0.xtx"));
      EXPECT_FALSE(dir.Exists("Data/Heading0.xtx"));
      // Releases are idempotent: whatever the early stop created is gone.
      EXPECT_FALSE(gDevice);
      EXPECT_FALSE(gDirect3D);
    }
  }
  // A fallback that makes a device is what is saved once the game has run: an adapter without
  // the size asked for.
  SetNullBackendFailures(0);
  dir.Write("Config.cfg", cfg);
  dir.Write("Data/Text0.txt", "[TITLE SYSTEM]\r\n[HUD]\r\n[FIRSTNAME1]\r\nAnna\r\n[END]\r\n");
  dir.Write("Data/Heading0.txt", "[ICONS]\r\n");
  std::vector<GfxDisplayMode>& modes = NullDevice().modes;
  modes.erase(std::remove_if(modes.begin(), modes.end(), [](const GfxDisplayMode& m) { return m.width == 1024; }),
              modes.end());
  StartUp();
  ASSERT_EQ(gQuitRequested, 0);
  ShutDown();
  ResetNullDevice();
  EXPECT_NE(dir.Read("Config.cfg").find("screenwidth=640\r\nscreenheight=480\r\nscreendepth=32"), std::string::npos)
      << dir.Read("Config.cfg");
}

TEST_F(StartUpTest, WindowCloseEndsTheLoopThroughTheNormalShutDown) {
  dir.Write("Config.cfg", "firstrun=true\r\n");
  PlatformPostMessage(PlatformMessage::Other);
  PlatformPostMessage(PlatformMessage::Quit);
  EXPECT_EQ(RunGame(PlatformBackend::Null), 0);
  EXPECT_NE(dir.Read("Config.cfg").find("firstrun=false"), std::string::npos);
  EXPECT_TRUE(dir.Exists("Data/Text0.xtx"));
}

TEST_F(StartUpTest, AFailedStartGivesANonZeroExitCode) {
  SetNullBackendFailures(kNullFailInput);
  EXPECT_NE(RunGame(PlatformBackend::Null), 0);
}

TEST_F(StartUpTest, FirstRunLanguageFromTheSystemLanguage) {
  const std::pair<uint16_t, int32_t> cases[] = {
      {0x0407, 2}, {0x0807, 2}, {0x0409, 1}, {0x0809, 0}, {0x0C09, 0}, {0x040A, 3}, {0x0C0A, 3},
      {0x040C, 0}, {0x0000, 0},
  };
  for (const auto& [id, language] : cases) EXPECT_EQ(LanguageForLanguageId(id), language) << std::hex << id;
}

// Files that are there but cannot be read must come out of a whole run as they went in: the
// game runs on defaults, an empty graveyard and the plain texts, and says which file it left.
TEST_F(StartUpTest, FilesThatCannotBeReadAreLeftAsTheyAre) {
  std::string graves(kGraveyardFileBytes, '\0');
  for (size_t i = 0; i < graves.size(); ++i) graves[i] = static_cast<char>(i * 7 + 1);
  const std::string cfg = "firstrun=false\r\nsoundeffectsvol=75\r\nlanguage=0\r\n";
  const std::string twin = "an old twin";
  enum Fault { kDenied, kFailsPartWay, kFifo };
  for (Fault fault : {kDenied, kFailsPartWay, kFifo}) {
    SCOPED_TRACE(fault);
    ClearNullBackendFileFaults();
    for (const char* f : {"Config.cfg", "Data/Graveyard.dat", "Data/Text0.xtx"}) std::remove(f);
    if (fault == kFifo) {
      for (const char* f : {"Config.cfg", "Data/Graveyard.dat", "Data/Text0.xtx"}) ASSERT_EQ(::mkfifo(f, 0644), 0);
    } else {
      dir.Write("Config.cfg", cfg);
      dir.Write("Data/Graveyard.dat", graves);
      dir.Write("Data/Text0.xtx", twin);
      for (const char* f : {"Config.cfg", "Data\\Graveyard.dat", "Data\\Text0.xtx"})
        SetNullBackendFileFault(f, fault == kDenied ? EACCES : 0, fault == kDenied ? -1 : 5);
    }
    testing::internal::CaptureStderr();
    StartUp();
    ASSERT_EQ(gQuitRequested, 0);
    EXPECT_EQ(gSoundEffectsVol, 0);   // the settings of a missing file
    for (const GraveRecord& g : gGraveyard) EXPECT_EQ(g.score, 0u);
    RunLoopPass();
    ShutDown();
    const std::string said = testing::internal::GetCapturedStderr();
    for (const char* name : {"Config.cfg could not be read", "Data/Graveyard.dat could not be read", "Data/Text0.xtx could not be read"})
      EXPECT_NE(said.find(name), std::string::npos) << name << " in:\n" << said;
    ClearNullBackendFileFaults();
    struct stat st;
    if (fault == kFifo) {
      for (const char* f : {"Config.cfg", "Data/Graveyard.dat", "Data/Text0.xtx"}) {
        ASSERT_EQ(::lstat(f, &st), 0) << f;
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << f;
      }
    } else {
      EXPECT_EQ(dir.Read("Config.cfg"), cfg);
      EXPECT_EQ(dir.Read("Data/Graveyard.dat"), graves);
      EXPECT_EQ(dir.Read("Data/Text0.xtx"), twin);
    }
    // The heading twin, whose file could be read, is written as always.
    EXPECT_TRUE(dir.Exists("Data/Heading0.xtx"));
    std::remove("Data/Heading0.xtx");
  }
  for (const char* f : {"Config.cfg", "Data/Graveyard.dat", "Data/Text0.xtx"}) std::remove(f);
}

// A FIFO in a sound's or a music track's place is refused as a file not opened; neither the
// sound-decoding worker nor the track list waits for a writer that never comes.
TEST_F(StartUpTest, PipesInPlaceOfSoundAndMusicAreRefusedWithoutWaiting) {
  namespace fs = std::filesystem;
  for (const char* folder : {"Sound", "Music"}) {
    const fs::path shared = fs::read_symlink(folder);
    fs::remove(folder);
    fs::create_directory(folder);
    for (const fs::directory_entry& e : fs::directory_iterator(shared))
      fs::create_symlink(e.path(), fs::path(folder) / e.path().filename());
  }
  for (const char* f : {"Sound/Cannon1.ogg", "Music/Keldravin.ogg"}) {
    fs::remove(f);
    ASSERT_EQ(::mkfifo(f, 0644), 0) << f;
  }
  StartUp();
  ASSERT_EQ(gQuitRequested, 0);
  const std::vector<std::string>& shown = ShownErrorBoxes();
  bool refused = false;
  for (size_t i = 0; i + 1 < shown.size(); ++i)
    refused |= shown[i] == "Following Sound Effect File Not Opened" && shown[i + 1] == "Sound\\Cannon1.ogg";
  EXPECT_TRUE(refused);
  for (int i = 0; i < 5; ++i) RunLoopPass();
  ShutDown();
}

TEST_F(StartUpTest, StartUpRemovesTheTemporaryFilesOfAKilledShutDown) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  // This host's, and older than any write in progress: a young one may be a copy's of this host
  // in a process namespace of its own, whose numbers mean nothing here.
  const std::string tmp = ".tmp-" + HostNameInFileNames() + "-" + std::to_string(child);
  const time_t old = ::time(nullptr) - static_cast<time_t>(kStaleTempFileAgeS) - 5;
  const timespec oldTimes[2] = {{old, 0}, {old, 0}};
  for (const std::string& f : {"Config.cfg" + tmp, "Data/Graveyard.dat" + tmp, "Data/Text0.xtx" + tmp}) {
    dir.Write(f, "left by a killed shut-down");
    ASSERT_EQ(::utimensat(AT_FDCWD, f.c_str(), oldTimes, 0), 0);
  }
  dir.Write("Data/notes.tmp", "the player's");
  StartUp();
  for (const std::string& f : {"Config.cfg" + tmp, "Data/Graveyard.dat" + tmp, "Data/Text0.xtx" + tmp})
    EXPECT_FALSE(dir.Exists(f)) << f;
  EXPECT_EQ(dir.Read("Data/notes.tmp"), "the player's");
  EXPECT_EQ(dir.Read("Config.cfg"), "firstrun=false\r\nsoundeffectsvol=75\r\n");
  ShutDown();
}

class GraveyardFileTest : public StartUpTest {};

TEST_F(GraveyardFileTest, RecordLayoutOnDisk) {
  LoadGraveyard();
  GraveRecord best{};
  best.score = 0xFFFFFFF0u;
  best.cause = kCauseWon;
  GraveRecord mara{};
  mara.score = 0x11223344u;
  mara.cause = kCauseAsteroid;
  mara.gameId = 0xAABBCCDDu;
  std::strcpy(mara.pilotName, "Mara");
  mara.deathTime.year = 2026;
  FileNewGrave(best);
  FileNewGrave(mara);
  ASSERT_TRUE(SaveGraveyard());
  const std::string f = dir.Read("Data/Graveyard.dat");
  ASSERT_EQ(f.size(), 56800u);
  EXPECT_EQ(static_cast<uint8_t>(f[568 + 0]), 0x44);
  EXPECT_EQ(static_cast<uint8_t>(f[568 + 4]), kCauseAsteroid);
  EXPECT_EQ(static_cast<uint8_t>(f[568 + 8]), 0xDD);
  EXPECT_EQ(f.substr(568 + 0x0c, 4), "Mara");
  EXPECT_EQ(static_cast<uint8_t>(f[568 + 0x228]), 2026 & 0xFF);
}

}  // namespace
