/*
 * Checks the audio mixer on the null backend, where a test pulls the sound itself and compares
 * samples. A test fills a buffer, sets its volume or position, starts it and calls Mix, which
 * moves playback on; the status and position read afterwards tell how far it went. The fixture
 * opens the platform before the device and closes them in reverse order. Buffer lengths and
 * positions count bytes, while mixing counts stereo output frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio_device.h"
#include "platform/null_backend.h"
#include "platform/window.h"

namespace {

class AudioDeviceTest : public ::testing::Test {
 protected:
  // The injected failures are cleared before the device opens, so a fault set by another test
  // cannot make it fail here. A failed ASSERT in SetUp skips the test body, but TearDown still
  // runs.
  void SetUp() override {
    PlatformInit(PlatformBackend::Null);
    SetNullBackendFailures(0);
    ASSERT_TRUE(AudioDeviceOpen());
  }
  void TearDown() override {
    AudioDeviceClose();
    PlatformShutdown();
  }
  // A mono buffer holding a constant value, so a mixed sample tells gain and presence.
  AudioBuffer* Constant(uint32_t frames, int16_t value) {
    AudioBuffer* b = AudioCreateBuffer(frames * 2, 1);
    void* p;
    uint32_t n;
    // EXPECT rather than ASSERT: the ASSERT macros return without a value, which a function
    // returning a pointer cannot do.
    EXPECT_TRUE(AudioLockBuffer(b, 0, frames * 2, &p, &n));
    for (uint32_t i = 0; i < n / 2; ++i) static_cast<int16_t*>(p)[i] = value;
    AudioUnlockBuffer(b);
    return b;
  }
  std::vector<int16_t> Mix(uint32_t frames) {
    // Two samples per frame, left then right: frame f is at out[2 * f] and out[2 * f + 1].
    std::vector<int16_t> out(frames * 2);
    AudioMixInto(out.data(), frames);
    return out;
  }
};

TEST_F(AudioDeviceTest, OneShotPlaysToItsEndThenStops) {
  AudioBuffer* b = Constant(100, 1000);
  AudioPlay(b, false);
  EXPECT_EQ(AudioGetStatus(b), kAudioStatusPlaying);
  // Asks for 50 frames more than the buffer has. Frame 99 ends at out[199], and the rest must come
  // back as silence.
  std::vector<int16_t> out = Mix(150);
  EXPECT_EQ(out[0], 1000);
  EXPECT_EQ(out[1], 1000);   // mono goes to both sides
  EXPECT_EQ(out[199], 1000);
  EXPECT_EQ(out[200], 0);    // frame 100 onwards: over
  EXPECT_EQ(AudioGetStatus(b), 0u);
  EXPECT_EQ(Mix(10)[0], 0);
}

TEST_F(AudioDeviceTest, LoopingWrapsAndStopHolds) {
  AudioBuffer* b = AudioCreateBuffer(8, 1);   // 4 frames: 1 2 3 4
  void* p;
  uint32_t n;
  ASSERT_TRUE(AudioLockBuffer(b, 0, 8, &p, &n));
  for (int i = 0; i < 4; ++i) static_cast<int16_t*>(p)[i] = static_cast<int16_t>(i + 1);
  AudioPlay(b, true);
  EXPECT_EQ(AudioGetStatus(b), kAudioStatusPlaying | kAudioStatusLooping);
  // Ten frames over a loop of four end at frame 10 mod 4 = 2, which is byte 4 at two bytes a mono
  // frame.
  std::vector<int16_t> out = Mix(10);
  const int16_t want[10] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(out[2 * i], want[i]) << i;
  EXPECT_EQ(AudioGetPosition(b), 4u);   // frame 2 of a mono buffer
  AudioStop(b);
  EXPECT_EQ(Mix(4)[0], 0);
  EXPECT_EQ(AudioGetPosition(b), 4u);   // stop keeps the position
  AudioPlay(b, false);
  // Playing again does not rewind: frame 2 holds the value 3.
  EXPECT_EQ(Mix(1)[0], 3);
}

TEST_F(AudioDeviceTest, DuplicatesShareSamplesButNotState) {
  AudioBuffer* a = Constant(1000, 2000);
  AudioBuffer* d = AudioDuplicateBuffer(a);
  ASSERT_NE(d, nullptr);
  // The gain is 10^(volume / 2000), so -602 gives about 0.5 and 2000 becomes about 1000.
  AudioSetVolume(a, -602);   // about half
  AudioPlay(d, false);
  EXPECT_EQ(AudioGetStatus(a), 0u);
  EXPECT_EQ(AudioGetVolume(d), 0);
  EXPECT_EQ(Mix(1)[0], 2000);
  AudioPlay(a, false);
  EXPECT_NEAR(Mix(1)[0], 2000 + 1000, 5);
  // The duplicate was mixed twice and the first buffer once, so they stand at frames 2 and 1,
  // bytes 4 and 2.
  EXPECT_EQ(AudioGetPosition(a), 2u);
  EXPECT_EQ(AudioGetPosition(d), 4u);
  // The samples outlive the buffer that made them.
  AudioReleaseBuffer(a);
  EXPECT_EQ(Mix(1)[0], 2000);
  AudioReleaseBuffer(d);
}

TEST_F(AudioDeviceTest, VolumeInHundredthsOfADecibel) {
  struct Case {
    int32_t volume;
    double gain;
  } cases[] = {{0, 1.0}, {-600, 0.501}, {-2000, 0.1}, {-4000, 0.01}, {-10000, 0.0}, {500, 1.0}, {-20000, 0.0}};
  AudioBuffer* b = Constant(100, 10000);
  for (const Case& c : cases) {
    AudioSetVolume(b, c.volume);
    // Stopping keeps the position, so each case is put back to frame 0.
    AudioSetPosition(b, 0);
    AudioPlay(b, false);
    EXPECT_NEAR(Mix(1)[0], 10000 * c.gain, 2) << c.volume;
    AudioStop(b);
  }
  // Reads what the last case, -20000, left behind, so that case has to stay last.
  EXPECT_EQ(AudioGetVolume(b), -10000);   // clamped
}

TEST_F(AudioDeviceTest, MixClipsInsteadOfWrapping) {
  AudioBuffer* a = Constant(10, 30000);
  AudioBuffer* b = Constant(10, 30000);
  AudioPlay(a, false);
  AudioPlay(b, false);
  // The sum is 60000; wrapped to 16 bits it would be -5536.
  EXPECT_EQ(Mix(1)[0], 32767);
}

TEST_F(AudioDeviceTest, PositionsAreClampedAndFrameAligned) {
  AudioBuffer* s = AudioCreateBuffer(400, 2);   // 100 stereo frames
  ASSERT_NE(s, nullptr);
  // A stereo frame is 4 bytes, so byte 7 rounds down to 4.
  AudioSetPosition(s, 7);
  EXPECT_EQ(AudioGetPosition(s), 4u);
  // The end itself, byte 400, is a valid position although no frame starts there.
  AudioSetPosition(s, 100000);
  EXPECT_EQ(AudioGetPosition(s), 400u);
  AudioPlay(s, false);
  Mix(1);
  EXPECT_EQ(AudioGetStatus(s), 0u);   // nothing left to play past the end
}

TEST_F(AudioDeviceTest, LockIsCutAtTheEndAndRefusesEmptyRegions) {
  AudioBuffer* b = AudioCreateBuffer(1000, 2);
  void* p;
  uint32_t n;
  // Only 100 of the 500 bytes asked for lie before the end at 1000, and n reports the shorter
  // length.
  ASSERT_TRUE(AudioLockBuffer(b, 900, 500, &p, &n));
  EXPECT_EQ(n, 100u);
  EXPECT_FALSE(AudioLockBuffer(b, 1000, 10, &p, &n));
  EXPECT_FALSE(AudioLockBuffer(b, 0, 0, &p, &n));
}

TEST_F(AudioDeviceTest, RefusedShapes) {
  EXPECT_EQ(AudioCreateBuffer(0, 1), nullptr);
  EXPECT_EQ(AudioCreateBuffer(100, 3), nullptr);
  EXPECT_EQ(AudioCreateBuffer(kAudioMaxBufferBytes + 2, 1), nullptr);
  EXPECT_EQ(AudioCreateBuffer(2, 2), nullptr);   // less than one frame
  // Adopted samples: the same refusals, and the samples stay the caller's when refused.
  std::vector<int16_t> one(1, 7);
  // std::move only permits the callee to take the vector. One sample is less than a stereo frame,
  // so the refusal has to come before anything is moved out.
  EXPECT_EQ(AudioAdoptSamples(std::move(one), 2), nullptr);
  EXPECT_EQ(one.size(), 1u);
  EXPECT_EQ(AudioAdoptSamples(std::vector<int16_t>(4), 3), nullptr);
  EXPECT_EQ(AudioAdoptSamples(std::vector<int16_t>(), 1), nullptr);
  AudioBuffer* odd = AudioAdoptSamples(std::vector<int16_t>{1, 2, 3, 4, 5}, 2);   // a part frame dropped
  ASSERT_NE(odd, nullptr);
  // Five samples make two whole stereo frames: 4 samples of 2 bytes.
  EXPECT_EQ(AudioBufferBytes(odd), 8u);
  AudioReleaseBuffer(odd);
  // Null buffers are ignored by every call.
  AudioPlay(nullptr, true);
  AudioSetVolume(nullptr, 0);
  EXPECT_EQ(AudioGetStatus(nullptr), 0u);
  AudioReleaseBuffer(nullptr);
}

// Stands outside the fixture, whose SetUp requires the device to open.
TEST(AudioDeviceAbsent, NoDeviceMeansNoBuffers) {
  PlatformInit(PlatformBackend::Null);
  SetNullBackendFailures(kNullFailAudio);
  EXPECT_FALSE(AudioDeviceOpen());
  EXPECT_EQ(AudioCreateBuffer(100, 1), nullptr);
  SetNullBackendFailures(0);
  PlatformShutdown();
}

}  // namespace
