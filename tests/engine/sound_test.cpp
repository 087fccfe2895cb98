/*
 * Runs the sound system on the null backend: the volume tables, the loading of Ogg effects into
 * gSoundSlots, and playing, pausing and copying them. Nothing sounds by itself; a test starts a
 * slot and then pulls frames through the mixer, so play cursors move by exactly the frames asked
 * for and levels can be compared. Volumes are in hundredths of a decibel, from 0 for full level
 * down to -10000 for silence. Tables, slots and the listener position are globals, so the fixture
 * sets the system up and takes it down around each of its tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/load_progress.h"
#include "engine/sound.h"
#include "platform/audio_device.h"
#include "platform/message_box.h"
#include "platform/null_backend.h"
#include "platform/window.h"
#include "support/ogg_test_files.h"
#include "support/test_support.h"

namespace {

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformInit(PlatformBackend::Null);
    // Creation must succeed here, and tests read the shown boxes from index 0, so both start
    // clear.
    SetNullBackendFailures(0);
    ClearShownErrorBoxes();
    ASSERT_TRUE(CreateSoundSystem());
    gListenerPos[0] = gListenerPos[1] = 0.0f;
  }
  // Slots go before the system their buffers came from. A test may already have released the
  // system or failed to create it, so these calls must also work with none there.
  void TearDown() override {
    ReleaseAllSoundSlots();
    ReleaseSoundSystem();
    PlatformShutdown();
  }
  // Peak of the left channel over the next frames.
  int Peak(uint32_t frames) {
    // Frames are interleaved stereo, two samples each, with the left one at 2 * i. Mixing also
    // moves the playing buffers on, so some tests call this only to let time pass.
    std::vector<int16_t> out(frames * 2);
    AudioMixInto(out.data(), frames);
    int peak = 0;
    for (uint32_t i = 0; i < frames; ++i) peak = std::max(peak, std::abs(static_cast<int>(out[2 * i])));
    return peak;
  }
  ScratchFolder dir;
};

// An entry is 2000 * log10(p / 100) cut towards zero, not rounded: 75 gives -249.88 and is stored
// as -249. Percent 0 has no logarithm and takes the floor of -10000. The format's 88200 bytes per
// second are 22050 frames of 4 bytes.
TEST_F(SoundTest, VolumeTableMatchesItsDefinition) {
  const std::pair<int, int32_t> cases[] = {{0, -10000}, {1, -4000}, {25, -1204}, {50, -602}, {75, -249}, {100, 0}};
  for (auto [p, v] : cases) EXPECT_EQ(gVolumeTable[p], v) << p;
  EXPECT_EQ(gPrimaryFormat.avgBytesPerSec, 88200u);
  EXPECT_EQ(gPrimaryFormat.blockAlign, 4);
}

// The step's loss adds to the loss by distance: at step 2, index 50 has -602 for each, together
// -1204. Step 3 takes off 301, not the 249 that gVolumeTable holds for 75 percent.
TEST_F(SoundTest, DistanceTableByEffectsStep) {
  struct Case {
    uint32_t index;
    int32_t e1, e50, e100;
  } cases[] = {{1, -5204, -1806, -1204}, {2, -4602, -1204, -602}, {3, -4301, -903, -301}, {4, -4000, -602, 0}};
  for (const Case& c : cases) {
    ApplyEffectsVolume(c.index);
    EXPECT_EQ(gEffectDistanceVolume[0], -10000);
    EXPECT_EQ(gEffectDistanceVolume[1], c.e1) << c.index;
    EXPECT_EQ(gEffectDistanceVolume[50], c.e50) << c.index;
    EXPECT_EQ(gEffectDistanceVolume[100], c.e100) << c.index;
  }
  ApplyEffectsVolume(4);
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(gEffectDistanceVolume[i], gVolumeTable[i]);
  ApplyEffectsVolume(0);
  for (int32_t v : gEffectDistanceVolume) EXPECT_EQ(v, -10000);
}

TEST_F(SoundTest, UnlistedPercentPlaysAtItsOwnLevel) {
  ApplyEffectsVolumePercent(60);
  EXPECT_EQ(gEffectDistanceVolume[100], gVolumeTable[60]);
  // 60 percent of index 1 is 0.6 * 0.01 = 0.006 of full level.
  EXPECT_EQ(gEffectDistanceVolume[1], static_cast<int32_t>(2000.0 * std::log10(0.006)));
  ApplyEffectsVolumePercent(75);   // a listed percent acts as its step
  EXPECT_EQ(gEffectDistanceVolume[100], -301);
}

TEST_F(SoundTest, DistanceIndex) {
  struct Case {
    float x, y;
    uint32_t index;
  } cases[] = {{0, 0, 100}, {7.9f, 0, 100}, {8, 0, 100}, {0, 11.3137085f, 50}, {80, 0, 1}, {48, 64, 1}, {80.5f, 0, 0}, {1000, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(SoundDistanceIndex(c.x, c.y), c.index) << c.x << "," << c.y;
  gListenerPos[0] = 100.0f;
  EXPECT_EQ(SoundDistanceIndex(100.0f, 0.0f), 100u);
}

// Decoded in place or on the start-up worker, the slots and the messages come out the same.
TEST_F(SoundTest, LoadsEffectsAndReportsBadFiles) {
  WriteTestFile("Sound/MenuMove.ogg", MakeToneOgg(0.25, 1, 22050));
  WriteTestFile("Sound/MenuUp.ogg", {'n', 'o', 't', ' ', 'o', 'g', 'g'});
  WriteTestFile("Sound/MenuSelect.ogg", MakeToneOgg(0.25, 2, 44100));   // converted, not garbled
  for (const bool onWorker : {false, true}) {
    SCOPED_TRACE(onWorker ? "decoded on the worker" : "decoded in place");
    ClearShownErrorBoxes();
    if (onWorker) BeginSoundEffectDecoding();
    // One progress report per named file, loaded or refused.
    static uint32_t reports;
    // The hook captures nothing and can reach the counter only because it is static, so the
    // counter keeps its value between rounds and must be reset.
    reports = 0;
    SetLoadProgressHook([] { ++reports; });
    LoadAllSoundEffects();
    SetLoadProgressHook(nullptr);
    uint32_t named = 0;
    // A null entry is a slot without a file and brings no progress report.
    for (const char* f : kSoundEffectFiles) named += f != nullptr;
    EXPECT_EQ(reports, named);
    ASSERT_NE(gSoundSlots[2].buffer, nullptr);
    // A quarter second at 22050 is 5512.5 frames, cut to 5512, of 2 bytes each.
    EXPECT_EQ(AudioBufferBytes(gSoundSlots[2].buffer), 5512u * 2);
    EXPECT_EQ(gSoundSlots[3].buffer, nullptr);
    ASSERT_NE(gSoundSlots[4].buffer, nullptr);
    EXPECT_EQ(AudioBufferChannels(gSoundSlots[4].buffer), 1);
    // Stereo at 44100 ends up mono at 22050; the 4 bytes of tolerance leave two samples for the
    // conversion's rounding.
    EXPECT_NEAR(AudioBufferBytes(gSoundSlots[4].buffer), 0.25 * 22050 * 2, 4);
    EXPECT_EQ(gSoundSlots[kSoundMessageSlot].buffer, nullptr);
    const auto& boxes = ShownErrorBoxes();
    // Each refused file shows two boxes, the message and then the path, in slot order. More files
    // are missing than the one checked here, hence at least 4.
    ASSERT_GE(boxes.size(), 4u);
    EXPECT_EQ(boxes[0], "Following Sound Effect File Is Corrupt");
    EXPECT_EQ(boxes[1], "Sound\\MenuUp.ogg");
    EXPECT_EQ(boxes[2], "Following Sound Effect File Not Opened");
    EXPECT_EQ(boxes[3], "Sound\\MenuEscape.ogg");
    // Playing the null slot does nothing.
    PlaySoundOnce(&gSoundSlots[kSoundMessageSlot]);
    PauseSoundSlot(&gSoundSlots[kSoundMessageSlot]);
  }
}

// A start-up that stops while the worker decodes closes the sound system without waiting for
// the rest, and leaves nothing behind; the next start decodes afresh.
TEST_F(SoundTest, ClosingWhileDecodingStopsTheWorker) {
  WriteTestFile("Sound/MenuMove.ogg", MakeToneOgg(0.25, 1, 22050));
  BeginSoundEffectDecoding();
  ReleaseSoundSystem();
  // Only one of the named files exists, yet the worker's failures must not show a box when loading
  // never came to collect its results.
  EXPECT_TRUE(ShownErrorBoxes().empty());
  ASSERT_TRUE(CreateSoundSystem());
  BeginSoundEffectDecoding();
  BeginSoundEffectDecoding();   // begun twice: the first worker is stopped, not leaked
  LoadAllSoundEffects();
  EXPECT_NE(gSoundSlots[2].buffer, nullptr);
}

TEST_F(SoundTest, NoSoundSystemLeavesEverySlotNull) {
  // The fixture has already created a working system, so it is released before the fault is set
  // and creation tried again.
  ReleaseSoundSystem();
  SetNullBackendFailures(kNullFailAudio);
  EXPECT_FALSE(CreateSoundSystem());
  EXPECT_EQ(gVolumeTable[50], -602);   // built all the same
  WriteTestFile("Sound/MenuMove.ogg", MakeToneOgg(0.1, 1, 22050));
  LoadAllSoundEffects();
  for (const SoundSlot& s : gSoundSlots) EXPECT_EQ(s.buffer, nullptr);
  // Nearly all named files are missing here, but without a sound system loading stays quiet about
  // them.
  EXPECT_TRUE(ShownErrorBoxes().empty());
  SetNullBackendFailures(0);
}

TEST_F(SoundTest, PositionalPlayAndKeptVolume) {
  WriteTestFile("Sound/MenuMove.ogg", MakeToneOgg(0.5, 1, 22050, 300, 0.5));
  // The file was written with a forward slash and is loaded with a backslash; both must lead to
  // the same file.
  LoadSoundEffect(&gSoundSlots[2], "Sound\\MenuMove.ogg");
  ApplyEffectsVolume(4);
  SoundSlot* s = &gSoundSlots[2];
  PlaySoundAt(s, 0, 0);
  const int near = Peak(2000);
  PlaySoundAt(s, 0, 11.3137085f);   // index 50: -602, half the level
  const int mid = Peak(2000);
  // -602 is 10 to the power of -602 / 2000, or 0.5 of the amplitude.
  EXPECT_NEAR(static_cast<double>(mid) / near, 0.5, 0.02);
  PlaySoundOnce(s);   // keeps the volume of the positional play
  EXPECT_NEAR(Peak(2000), mid, 30);
  // 100 units is beyond 80, so the index is 0 and the volume -10000.
  PlaySoundAt(s, 100, 0);
  EXPECT_EQ(Peak(2000), 0);
  // Scaled: index 100 / 2 turrets = 50; a divisor of 0 counts as 1 instead of crashing.
  PlaySoundAtScaled(s, 0, 0, 2);
  EXPECT_NEAR(Peak(2000), mid, 30);
  PlaySoundAtScaled(s, 0, 0, 0);
  EXPECT_NEAR(Peak(2000), near, 30);
  PlaySoundLoopAt(s, 0, 0);
  // These 22050 frames are twice the length of the half-second tone, so only a looping buffer can
  // still sound afterwards.
  Peak(22050);
  EXPECT_GT(Peak(100), 0);   // still going after its end
}

TEST_F(SoundTest, PauseAndResumeAtTheSavedCursor) {
  WriteTestFile("Sound/MenuMove.ogg", MakeToneOgg(0.5, 1, 22050));
  LoadSoundEffect(&gSoundSlots[2], "Sound\\MenuMove.ogg");
  LoadSoundEffect(&gSoundSlots[3], "Sound\\MenuMove.ogg");
  SoundSlot* looping = &gSoundSlots[2];
  SoundSlot* idle = &gSoundSlots[3];
  PlaySoundLoopAt(looping, 0, 0);
  Peak(1000);
  PauseSoundSlot(looping);
  PauseSoundSlot(idle);
  EXPECT_EQ(looping->savedStatus, kAudioStatusPlaying | kAudioStatusLooping);
  // 1000 mixed frames of 2 bytes each: the cursor counts bytes.
  EXPECT_EQ(looping->savedCursor, 2000u);
  EXPECT_EQ(idle->savedStatus, 0u);
  EXPECT_EQ(Peak(100), 0);
  ResumeSoundSlot(looping);
  // The idle slot was paused with status 0, so resuming must not start it.
  ResumeSoundSlot(idle);
  EXPECT_EQ(looping->savedStatus, 0u);
  EXPECT_EQ(looping->savedCursor, 0u);
  EXPECT_EQ(AudioGetStatus(looping->buffer), kAudioStatusPlaying | kAudioStatusLooping);
  EXPECT_EQ(AudioGetPosition(looping->buffer), 2000u);
  EXPECT_EQ(AudioGetStatus(idle->buffer), 0u);
  // A cursor from a saved game beyond the buffer is clamped, not read past the end.
  StopSoundSlot(looping);
  looping->savedStatus = kAudioStatusPlaying;
  looping->savedCursor = 0x7FFFFFF0u;
  ResumeSoundSlot(looping);
  EXPECT_LE(AudioGetPosition(looping->buffer), AudioBufferBytes(looping->buffer));
  // Mixes from the clamped cursor, where a position past the end would show.
  Peak(10);
  // A slot without a buffer keeps its saved fields.
  SoundSlot empty{nullptr, 5, 99};
  ResumeSoundSlot(&empty);
  EXPECT_EQ(empty.savedStatus, 5u);
  EXPECT_EQ(empty.savedCursor, 99u);
}

TEST_F(SoundTest, DuplicatesPlayIndependently) {
  WriteTestFile("Sound/MenuMove.ogg", MakeToneOgg(0.5, 1, 22050));
  LoadSoundEffect(&gSoundSlots[2], "Sound\\MenuMove.ogg");
  SoundSlot copy{};
  DuplicateSoundSlot(&gSoundSlots[2], &copy);
  ASSERT_NE(copy.buffer, nullptr);
  EXPECT_NE(copy.buffer, gSoundSlots[2].buffer);
  PlaySoundLoopAt(&copy, 0, 0);
  // Playing the copy must leave the source stopped: each has its own play state.
  EXPECT_EQ(AudioGetStatus(gSoundSlots[2].buffer), 0u);
  SoundSlot none{};
  DuplicateSoundSlot(&none, &copy);   // the old copy is released, nothing takes its place
  EXPECT_EQ(copy.buffer, nullptr);
}

TEST_F(SoundTest, AnEffectClaimingHoursIsCorruptNotAllocated) {
  std::vector<uint8_t> ogg = MakeToneOgg(4.0, 1, 22050);
  // Five hours at 22050 are 396900000 samples, about 794 MB at 2 bytes each, claimed by a file
  // with four seconds of sound.
  SetClaimedLength(ogg, uint64_t{22050} * 3600 * 5);
  WriteTestFile("Sound/MenuMove.ogg", ogg);
  LoadSoundEffect(&gSoundSlots[2], "Sound\\MenuMove.ogg");
  EXPECT_EQ(gSoundSlots[2].buffer, nullptr);
  ASSERT_EQ(ShownErrorBoxes().size(), 2u);
  EXPECT_EQ(ShownErrorBoxes()[0], "Following Sound Effect File Is Corrupt");
}

TEST_F(SoundTest, EffectsVolumeZeroSilencesEverySlot) {
  WriteTestFile("Sound/MenuMove.ogg", MakeToneOgg(0.3, 1, 22050));
  LoadSoundEffect(&gSoundSlots[2], "Sound\\MenuMove.ogg");
  ApplyEffectsVolume(0);
  // The step reaches buffers already loaded, and PlaySoundOnce sets no volume of its own, so the
  // slot stays silent until another step is applied.
  EXPECT_EQ(AudioGetVolume(gSoundSlots[2].buffer), -10000);
  PlaySoundOnce(&gSoundSlots[2]);
  EXPECT_EQ(Peak(1000), 0);
  ApplyEffectsVolume(2);
  EXPECT_EQ(AudioGetVolume(gSoundSlots[2].buffer), -602);
}

TEST_F(SoundTest, ShortOrLyingFilesPlaySilenceAfterTheirSound) {
  {
    // A stream claiming ten seconds with four of sound: sized by the claim, the rest silent.
    std::vector<uint8_t> ogg = MakeToneOgg(4.0, 1, 22050);
    SetClaimedLength(ogg, 10 * 22050);
    WriteTestFile("Sound/MenuUp.ogg", ogg);
    LoadSoundEffect(&gSoundSlots[3], "Sound\\MenuUp.ogg");
    ASSERT_NE(gSoundSlots[3].buffer, nullptr);
    EXPECT_EQ(AudioBufferBytes(gSoundSlots[3].buffer), 10u * 22050 * 2);
    PlaySoundOnce(&gSoundSlots[3]);
    EXPECT_GT(Peak(80000), 0);
    // Four seconds are 88200 frames. 80000 are mixed already, and 10000 more pass the end of the
    // tone; the next 44100 stop at 134100, well inside the claimed 220500, so the buffer is silent
    // but still playing.
    Peak(10000);
    EXPECT_EQ(Peak(44100), 0);
    EXPECT_EQ(AudioGetStatus(gSoundSlots[3].buffer), kAudioStatusPlaying);
    StopSoundSlot(&gSoundSlots[3]);
  }
  std::vector<uint8_t> ogg = MakeToneOgg(8.0, 1, 22050);
  // Keeps the first 4000 bytes and half of the rest, so the stream breaks off midway. What can be
  // decoded must still load and play.
  ogg.resize(4000 + (ogg.size() - 4000) / 2);
  WriteTestFile("Sound/MenuMove.ogg", ogg);
  LoadSoundEffect(&gSoundSlots[2], "Sound\\MenuMove.ogg");
  ASSERT_NE(gSoundSlots[2].buffer, nullptr);
  PlaySoundOnce(&gSoundSlots[2]);
  EXPECT_GT(Peak(1000), 0);
}

// The slots the code plays by name hold the effects their names say.
TEST(SoundSlotNames, EachNamedSlotHoldsItsEffect) {
  // Only the file table is compared, so no sound system is needed. The second radio chatter is
  // named as the slot after the first, so the two must stay next to each other.
  const struct {
    uint32_t slot;
    const char* file;
  } named[] = {
      {kSoundMenuMove, "Sound\\MenuMove.ogg"},     {kSoundMenuUp, "Sound\\MenuUp.ogg"},
      {kSoundMenuSelect, "Sound\\MenuSelect.ogg"}, {kSoundMenuEscape, "Sound\\MenuEscape.ogg"},
      {kSoundRadioOn, "Sound\\RadioOn.ogg"},       {kSoundRadioOff, "Sound\\RadioOff.ogg"},
      {kSoundRadioChatter1, "Sound\\RadioChatter1.ogg"}, {kSoundRadioChatter1 + 1, "Sound\\RadioChatter2.ogg"},
      {kSoundRedAlert, "Sound\\RedAlert.ogg"},     {kSoundYellowAlert, "Sound\\YellowAlert.ogg"},
      {kSoundTarget, "Sound\\Target.ogg"},         {kSoundMissileArm, "Sound\\MissileArm.ogg"},
      {kSoundMessageSlot, "Sound\\Message.ogg"},   {kSoundHyperdriveArrive, "Sound\\HyperdriveArrive.ogg"},
  };
  for (const auto& n : named) {
    ASSERT_LT(n.slot, kSoundSlotCount);
    ASSERT_NE(kSoundEffectFiles[n.slot], nullptr) << n.file;
    EXPECT_STREQ(kSoundEffectFiles[n.slot], n.file);
  }
}

}  // namespace
