// The intro and the extro as a player meets them: the whole program on the null backend from
// start-up, one update per 20 ms of the hand clock, the music mixed as it plays, keys pressed
// by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/engine_record.h"
#include "engine/frame.h"
#include "engine/music.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/input_devices.h"
#include "platform/message_box.h"
#include "platform/null_backend.h"
#include "screens/extro.h"
#include "screens/intro.h"
#include "screens/title_state.h"
#include "screens/ui_systems.h"
#include "shell/app_shell.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kEsc = 1, kSpace = 57, kLeftCtrl = 29, kEnter = 28, kDown = 208, kMouse0 = 0xF0, kJoy0 = 0xF7;

class IntroFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.LinkGameData();
    // The shipped texts: the intro's and extro's lines, and the title menus to choose from.
    for (const char* f : {"Data/Text0.txt", "Data/Heading0.txt"})
      dir.Write(f, ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/" + f));
    PlatformInit(PlatformBackend::Null);
    ResetHandInput();
    HandInput().joystickCount = 1;
    ClearShownErrorBoxes();
    SetHandClock(true, 1000);
  }
  void TearDown() override {
    if (started) ShutDown();
    SetNullBackendFailures(0);
    SetHandClock(false);
    PlatformShutdown();
  }

  void Start(bool firstRun, uint32_t failures = 0) {
    dir.Write("Config.cfg", firstRun ? "firstrun=true\r\n" : "firstrun=false\r\n");
    SetNullBackendFailures(failures);
    StartUp();
    started = true;
    ASSERT_EQ(gQuitRequested, 0);
    ASSERT_EQ(gSystemFrameFn, &RunIntroFrame);
  }

  // One update: 20 ms of the clock, as much music played, one loop pass.
  void Update() {
    AdvanceHandClock(20);
    int16_t out[441 * 2];
    AudioMixInto(out, 441);
    RunLoopPass();
  }

  static void Press(uint32_t code, bool down) {
    const uint8_t v = down ? 0x80 : 0;
    if (code == kMouse0) HandInput().mouse.buttons[0] = v;
    else if (code == kJoy0) HandInput().joysticks[0].buttons[0] = v;
    else HandInput().keys[code] = v;
  }

  void Tap(uint32_t code) {
    Press(code, true);
    Update();
    Press(code, false);
    Update();
  }

  // Runs updates until the title opens, at most the given number; how many it took.
  uint32_t UpdatesToTitle(uint32_t most) {
    for (uint32_t u = 1; u <= most; ++u) {
      Update();
      if (gSystemFrameFn == &RunTitleFrame) return u;
    }
    return 0;
  }

  void RunWithoutACountingStream(bool firstRun, uint32_t failures);

  ScratchFolder dir;
  bool started = false;
};

uint32_t CountTag(uint32_t tag) {
  uint32_t n = 0;
  for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next) n += s->tag == tag;
  return n;
}

bool SpinInRange() { return gTunnelSpin % 512 == 0 && gTunnelSpin >= -4096 && gTunnelSpin <= 4096; }

// The whole script with its music: the text lines, the tunnel and the title arriving as the
// title track takes over, the end when that track has decoded its count, then 400 updates
// of the final scene, without the music starting again.
TEST_F(IntroFlow, ALaterRunPlaysTheWholeScriptAndItsMusicIntoTheTitle) {
  Start(false);
  ASSERT_NE(gMusicPlayer.buffer, nullptr) << "the null backend's sound is there";
  EXPECT_EQ(gMusicPlayer.current, 1u);    // the intro's own track
  EXPECT_EQ(gMusicPlayer.currentB, 2u);   // the title's, prepared
  EXPECT_EQ(std::string(TextLine(&gTextBank, gIntroTextLine)), "[INTRO]");
  int32_t endedAt = 0;
  uint32_t u = 0;
  while (gIntroScriptRunning && u < 8000) {
    Update();
    ++u;
    ASSERT_EQ(gSystemFrameFn, &RunIntroFrame) << "update " << u;
    ASSERT_TRUE(SpinInRange()) << gTunnelSpin;
    const int32_t n = gSequenceFrame;
    if (n == 0 && gIntroScriptRunning) {
      EXPECT_GT(CountTag(1), 0u) << "the first line comes in at step 0";
      EXPECT_EQ(u, 100u);
    }
    if (n == 420) {
      // Line 6 goes on from line 5, on its row.
      float end5 = -1, start6 = 2;
      for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next) {
        if (s->tag == 5) end5 = std::max(end5, s->x);
        if (s->tag == 6) start6 = std::min(start6, s->x);
      }
      EXPECT_GT(start6, end5);
    }
    if (n == 899) {
      ASSERT_NE(gIntroTitleSprite, nullptr);
      EXPECT_EQ(gMusicPlayer.current, 1u) << "track 0 plays until the hand-over";
    }
    if (n == 900) {
      EXPECT_EQ(gMusicPlayer.current, 2u) << "the title track takes over";
      EXPECT_FLOAT_EQ(gIntroTitleSprite->z, 2.0f);
    }
    if (n == 1000) {
      EXPECT_GT(CountTag(1), 20u) << "rings and flares fly";
      EXPECT_EQ(gMusicPlayer.current, 2u);
    }
    if (!gIntroScriptRunning) endedAt = static_cast<int32_t>(u) - 100;
  }
  // The stream reached its count where the track's pace puts it: the decoder hands out whole
  // packets, so the count follows the play position a little behind, a fraction of a second.
  EXPECT_GE(gMusicPlayer.bytesDecoded, kIntroEndDecodedBytes);
  EXPECT_GE(endedAt, kIntroSilentEndStep);
  EXPECT_LE(endedAt, kIntroSilentEndStep + 25);
  EXPECT_EQ(gSequenceFrame, 0);
  EXPECT_GT(CountTag(2), 0u) << "the final scene's layers";
  const uint32_t decodedAtEnd = gMusicPlayer.bytesDecoded;
  EXPECT_EQ(UpdatesToTitle(500), 400u);
  EXPECT_EQ(gMusicPlayer.current, 2u);
  EXPECT_GT(gMusicPlayer.bytesDecoded, decodedAtEnd) << "the title music went on, not started again";
  EXPECT_NE(gEngine.mainSprites, nullptr) << "the title's own scene";
}

// Without a stream to count on, the script ends at the step its track would have ended it;
// then the final scene. A first run refuses the skip keys there (the counter starts at 0 again),
// a later run takes one pressed in the very update the scene ends, and the title opens once.
void IntroFlow::RunWithoutACountingStream(bool firstRun, uint32_t failures) {
  Start(firstRun, failures);
  uint32_t u = 0;
  while (gIntroScriptRunning && u < 8000) {
    Update();
    ++u;
  }
  EXPECT_EQ(u, static_cast<uint32_t>(100 + kIntroSilentEndStep));
  EXPECT_EQ(gMusicPlayer.current, 0u) << "nothing plays";
  for (uint32_t k = 1; k < 400; ++k) {
    if (firstRun && k == 200) Press(kEsc, true);
    Update();
    ASSERT_EQ(gSystemFrameFn, &RunIntroFrame) << k;
  }
  Press(kEsc, true);
  Update();
  EXPECT_EQ(gSystemFrameFn, &RunTitleFrame);
  EXPECT_EQ(gSequenceFrame, 400);
  Press(kEsc, false);
}

TEST_F(IntroFlow, WithoutSoundTheScriptEndsAtTheTracksLength) {
  RunWithoutACountingStream(false, kNullFailAudio);
  EXPECT_EQ(gMusicPlayer.buffer, nullptr);
}

TEST_F(IntroFlow, WithoutTheTitleTrackTheScriptEndsAtTheTracksLength) {
  const fs::path shared = fs::read_symlink("Music");
  fs::remove("Music");
  fs::create_directory("Music");
  for (const fs::directory_entry& e : fs::directory_iterator(shared))
    if (e.path().filename() != "Keldravin.ogg") fs::create_symlink(e.path(), fs::path("Music") / e.path().filename());
  RunWithoutACountingStream(true, 0);
  EXPECT_NE(gMusicPlayer.buffer, nullptr);
}

// The skip keys: on a later run any of the five at once; on a first run only after step 900.
TEST_F(IntroFlow, SkipKeysAtTheirBoundaries) {
  Start(false);
  struct Key {
    uint32_t code;
    bool skips;
  };
  for (const Key k : {Key{kEsc, true}, Key{kSpace, true}, Key{kMouse0, true}, Key{kLeftCtrl, true}, Key{kJoy0, true},
                      Key{kEnter, false}}) {
    SCOPED_TRACE(k.code);
    EnterIntro();
    Press(k.code, true);
    Update();
    EXPECT_EQ(gSystemFrameFn == &RunTitleFrame, k.skips);
    EXPECT_EQ(gSequenceFrame, -99);
    Press(k.code, false);
    Update();
  }
  // A key held from before the intro is not a new press.
  Press(kEsc, true);
  Update();
  EnterIntro();
  Update();
  EXPECT_EQ(gSystemFrameFn, &RunIntroFrame);
  Press(kEsc, false);
  Update();
  Press(kEsc, true);
  Update();
  EXPECT_EQ(gSystemFrameFn, &RunTitleFrame);
  Press(kEsc, false);
  ShutDown();

  // A first run: refused up to step 900, taken at 901.
  Start(true);
  for (int32_t at : {-99, 500, 900}) {
    while (gSequenceFrame < at - 1) Update();
    Press(kEsc, true);
    Update();
    ASSERT_EQ(gSequenceFrame, at);
    EXPECT_EQ(gSystemFrameFn, &RunIntroFrame) << "skipped at step " << at;
    Press(kEsc, false);
  }
  Press(kSpace, true);
  Update();
  EXPECT_EQ(gSequenceFrame, 901);
  EXPECT_EQ(gSystemFrameFn, &RunTitleFrame);
  EXPECT_EQ(gMusicPlayer.current, 2u) << "the title keeps the track that took over";
  Press(kSpace, false);
}

// Skipped before the hand-over the intro's own track plays on into the title, which then
// starts its own.
TEST_F(IntroFlow, ASkipBeforeTheHandOverStartsTheTitleTrack) {
  Start(false);
  for (int i = 0; i < 300; ++i) Update();
  EXPECT_EQ(gMusicPlayer.current, 1u);
  Press(kEsc, true);
  Update();
  ASSERT_EQ(gSystemFrameFn, &RunTitleFrame);
  EXPECT_EQ(gMusicPlayer.current, 2u);
  EXPECT_LE(gMusicPlayer.bytesDecoded, kMusicStreamBytes) << "started from its beginning";
}

// The extro, entered from the title menu, played for a while and left.
TEST_F(IntroFlow, TheExtroPlaysItsCreditsOverTheTunnelUntilAnExitKey) {
  Start(false);
  Press(kEsc, true);
  Update();
  Press(kEsc, false);
  ASSERT_EQ(gSystemFrameFn, &RunTitleFrame);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    if (round == 0) {
      // Chosen from the main menu with the keys: its fifth entry (the menu acts as Enter is let go).
      for (int i = 0; i < 4; ++i) Tap(kDown);
      Tap(kEnter);
      ASSERT_EQ(gSystemFrameFn, &RunExtroFrame);
    } else {
      // Chosen with a click: that click is not a new press in the first extro update.
      Press(kMouse0, true);
      EnterExtro(&gTitleUi);
    }
    EXPECT_EQ(gSequenceFrame, -1);
    EXPECT_EQ(gTunnelAngle, 0);
    EXPECT_EQ(gTunnelSpin, 0);
    EXPECT_EQ(std::string(TextLine(&gTextBank, gExtroTextLine)), "[EXTRO]");
    Update();
    ASSERT_EQ(gSystemFrameFn, &RunExtroFrame);
    EXPECT_EQ(gSequenceFrame, 0);
    EXPECT_EQ(gMusicPlayer.current, 3u) << "the extro's track";
    EXPECT_GT(CountTag(2), 0u) << "the first credit line";
    EXPECT_EQ(CountTag(1), 0u) << "the first ring comes at step 1";
    Press(kMouse0, false);
    Update();
    EXPECT_EQ(CountTag(1), 1u);
    // Space is not an exit key here; the credits come in one by one and stay.
    Press(kSpace, true);
    for (int32_t n = 2; n <= 700; ++n) {
      Update();
      ASSERT_EQ(gSystemFrameFn, &RunExtroFrame) << n;
      ASSERT_TRUE(SpinInRange()) << gTunnelSpin;
      if (n == 99) {
        EXPECT_EQ(CountTag(4), 0u);
      }
      if (n == 100) {
        EXPECT_GT(CountTag(4), 0u);
      }
    }
    Press(kSpace, false);
    for (uint32_t tag : {2u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u}) EXPECT_GT(CountTag(tag), 0u) << tag;
    EXPECT_EQ(CountTag(3), 0u) << "the section's second line is not shown";
    // A ring every second update, each gone after 100.
    EXPECT_NEAR(CountTag(1), 50u, 1u);
    const uint32_t exitKey = round == 0 ? kEsc : kMouse0;
    Press(exitKey, true);
    Update();
    EXPECT_EQ(gSystemFrameFn, &RunTitleFrame);
    EXPECT_EQ(gMusicPlayer.current, 2u) << "the title music in place of the extro's";
    Press(exitKey, false);
    Update();
  }
}

}  // namespace
