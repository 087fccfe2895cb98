#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/music.h"
#include "engine/sound.h"
#include "platform/audio_device.h"
#include "platform/message_box.h"
#include "platform/null_backend.h"
#include "platform/window.h"
#include "support/ogg_test_files.h"
#include "support/test_support.h"

namespace {

constexpr uint32_t kSecond = 88200;   // bytes of stereo 16-bit sound per second

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlatformInit(PlatformBackend::Null);
    SetNullBackendFailures(0);
    ClearShownErrorBoxes();
    ClearMusicPlayer();
    ASSERT_TRUE(CreateSoundSystem());
    CreateMusicStreamBuffers();
    ASSERT_NE(gMusicPlayer.buffer, nullptr);
  }
  void TearDown() override {
    ReleaseMusicStreamBuffers();
    ReleaseSoundSystem();
    PlatformShutdown();
  }
  // The fixed tracks as tones of the given lengths; a length of 0 leaves the file out.
  void WriteFixed(const std::vector<double>& seconds) {
    const char* names[5] = {"Embracus", "Keldravin", "Zoot", "Conversion", "ItBegins"};
    for (size_t i = 0; i < 5 && i < seconds.size(); ++i)
      if (seconds[i] > 0)
        WriteTestFile(std::string("Music/") + names[i] + ".ogg",
                      MakeToneOgg(seconds[i], 2, 22050, 220.0 * (i + 1), 0.4, {"TITLE=Track " + std::to_string(i)}));
  }
  // Plays the output for a while and returns the loudest sample heard.
  int Play(uint32_t frames) {
    std::vector<int16_t> out(frames * 2);
    AudioMixInto(out.data(), frames);
    int peak = 0;
    for (int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return peak;
  }
  // Plays in frame-loop sized steps with a refill after each; returns how many steps of sound
  // were heard before the stream went idle.
  uint32_t RunUntilIdle(uint32_t stepFrames, uint32_t maxSteps, uint32_t* audible) {
    uint32_t steps = 0;
    *audible = 0;
    while (gMusicPlayer.current != 0 && steps < maxSteps) {
      if (Play(stepFrames) > 100) ++*audible;
      UpdateMusicStream();
      ++steps;
    }
    return steps;
  }
  ScratchFolder dir;
};

TEST_F(MusicTest, TrackListWithAndWithoutInGameFiles) {
  WriteFixed({1, 1, 1, 1, 1});
  BuildMusicTrackList();
  EXPECT_EQ(gInGameTrackCount, 0u);
  EXPECT_STREQ(gMusicPlayer.tracks[3].path, "Music\\Conversion.ogg");
  EXPECT_STREQ(gMusicPlayer.tracks[3].title, "Track 3");
  EXPECT_TRUE(ShownErrorBoxes().empty());

  // Registered in name order whatever order the folder lists them in.
  WriteTestFile("Music/InGameZeta.ogg", MakeToneOgg(0.2, 2, 22050));
  WriteTestFile("Music/InGame01.ogg", MakeToneOgg(0.2, 2, 22050));
  WriteTestFile("Music/ingameMiddle.ogg", MakeToneOgg(0.2, 2, 22050));
  WriteTestFile("Music/Other.ogg", MakeToneOgg(0.2, 2, 22050));
  BuildMusicTrackList();
  EXPECT_EQ(gInGameTrackCount, 3u);
  EXPECT_STREQ(gMusicPlayer.tracks[5].path, "Music\\InGame01.ogg");
  EXPECT_STREQ(gMusicPlayer.tracks[6].path, "Music\\ingameMiddle.ogg");
  EXPECT_STREQ(gMusicPlayer.tracks[7].path, "Music\\InGameZeta.ogg");
}

TEST_F(MusicTest, MissingAndCorruptFilesAreReportedAndLeftEmpty) {
  WriteFixed({1, 0, 1, 1, 1});
  WriteTestFile("Music/Zoot.ogg", {'O', 'g', 'g', 'S', 0, 1, 2});
  BuildMusicTrackList();
  const auto& boxes = ShownErrorBoxes();
  ASSERT_EQ(boxes.size(), 4u);
  EXPECT_EQ(boxes[0], "Following Music File Not Opened");
  EXPECT_EQ(boxes[1], "Music\\Keldravin.ogg");
  EXPECT_EQ(boxes[2], "Following Music File Is Corrupt");
  EXPECT_EQ(boxes[3], "Music\\Zoot.ogg");
  EXPECT_EQ(gMusicPlayer.tracks[1].path[0], 0);
  EXPECT_EQ(gMusicPlayer.tracks[2].path[0], 0);
  PlayMusicTrack(1);   // an empty track plays nothing
  EXPECT_FALSE(IsMainStreamPlaying());
}

TEST_F(MusicTest, TitleComments) {
  struct Case {
    std::vector<std::string> comments;
    std::string title;
  } cases[] = {
      {{}, ""},
      {{"ARTIST=x", "COMMENT=y"}, ""},
      {{"title=lower case"}, ""},
      {{"ARTIST=x", "TITLE=First", "TITLE=Second"}, "First"},
      {{"TITLE="}, ""},
      {{"TITLE=" + std::string(400, 'a')}, std::string(249, 'a')},
  };
  for (const Case& c : cases) {
    WriteTestFile("Music/InGame1.ogg", MakeToneOgg(0.1, 2, 22050, 440, 0.4, c.comments));
    MusicTrack t;
    std::memset(&t, 0x55, sizeof t);
    RegisterMusicTrack(&t, "Music\\InGame1.ogg");
    EXPECT_EQ(std::string(t.title), c.title);
    EXPECT_EQ(t.volume, 0);
  }
}

TEST_F(MusicTest, RefillFollowsThePlayPosition) {
  WriteFixed({0, 0, 0, 20});
  BuildMusicTrackList();
  PlayMusicTrack(3);
  ASSERT_TRUE(IsMainStreamPlaying());
  EXPECT_EQ(gMusicPlayer.current, 4u);
  EXPECT_EQ(gMusicPlayer.bytesDecoded, kMusicStreamBytes);
  EXPECT_EQ(gMusicPlayer.writeCursor, 0u);
  UpdateMusicStream();   // nothing played yet: nothing to refill
  EXPECT_EQ(gMusicPlayer.bytesDecoded, kMusicStreamBytes);

  Play(10000);   // play position 40,000
  UpdateMusicStream();
  const uint32_t first = gMusicPlayer.writeCursor;
  EXPECT_GT(first, 0u);
  EXPECT_LE(first, 40000u);
  EXPECT_EQ(gMusicPlayer.bytesDecoded, kMusicStreamBytes + first);
  // One read per pass: passes keep adding until the cursor reaches the play position.
  for (int i = 0; i < 200 && gMusicPlayer.writeCursor < 40000; ++i) UpdateMusicStream();
  EXPECT_EQ(gMusicPlayer.writeCursor, 40000u);
  const uint32_t decoded = gMusicPlayer.bytesDecoded;
  UpdateMusicStream();
  EXPECT_EQ(gMusicPlayer.bytesDecoded, decoded);

  // Play position wrapped behind the write cursor: the region runs to the end of the buffer.
  AudioSetPosition(gMusicPlayer.buffer, 20000);
  gMusicPlayer.writeCursor = kMusicStreamBytes - 1000;
  UpdateMusicStream();
  EXPECT_TRUE(gMusicPlayer.writeCursor == 0 || gMusicPlayer.writeCursor > kMusicStreamBytes - 1000);
  EXPECT_LE(gMusicPlayer.bytesDecoded - decoded, 1000u);
}

TEST_F(MusicTest, AShortTrackIsHeardWholeThenStops) {
  WriteFixed({0, 0, 0, 3});
  BuildMusicTrackList();
  PlayMusicTrack(3);
  EXPECT_NEAR(gMusicPlayer.bytesDecoded, 3 * kSecond, 1000);
  UpdateMusicStream();
  EXPECT_TRUE(IsMainStreamPlaying());   // not cut on the pass after it starts
  uint32_t audible = 0;
  const uint32_t steps = RunUntilIdle(441, 1000, &audible);   // 20 ms steps
  EXPECT_FALSE(IsMainStreamPlaying());
  EXPECT_NEAR(steps, 150, 2);
  EXPECT_NEAR(audible, 150, 2);
  EXPECT_EQ(Play(22050), 0);   // nothing replays after the end
}

TEST_F(MusicTest, ALongTrackPlaysOutItsBufferedTail) {
  WriteFixed({0, 0, 0, 9});
  BuildMusicTrackList();
  PlayMusicTrack(3);
  uint32_t audible = 0;
  const uint32_t steps = RunUntilIdle(441, 2000, &audible);
  EXPECT_NEAR(steps, 450, 3);   // all nine seconds, not cut when decoding ends at about 3 s
  EXPECT_NEAR(audible, 450, 3);
  EXPECT_NEAR(gMusicPlayer.bytesDecoded, 9 * kSecond, 1000);   // decoded bytes only
  EXPECT_EQ(Play(44100), 0);
}

TEST_F(MusicTest, RestartAndMute) {
  WriteFixed({0, 0, 0, 20});
  BuildMusicTrackList();
  PlayMusicTrack(3);
  Play(20000);
  for (int i = 0; i < 50; ++i) UpdateMusicStream();
  EXPECT_GT(gMusicPlayer.bytesDecoded, kMusicStreamBytes);
  PlayMusicTrack(3);   // from the beginning
  EXPECT_EQ(gMusicPlayer.bytesDecoded, kMusicStreamBytes);
  EXPECT_EQ(AudioGetPosition(gMusicPlayer.buffer), 0u);

  SetMusicTrackVolume(3, 0);
  PlayMusicTrack(3);
  EXPECT_FALSE(IsMainStreamPlaying());
  SetMusicTrackVolume(3, 50);
  EXPECT_EQ(gMusicPlayer.tracks[3].volume, -602);
  PlayMusicTrack(3);
  EXPECT_EQ(AudioGetVolume(gMusicPlayer.buffer), -602);
  SetMainStreamVolume(25);
  EXPECT_EQ(AudioGetVolume(gMusicPlayer.buffer), -1204);

  PlayMusicTrack(105);   // out of range: stops what played, starts nothing
  EXPECT_FALSE(IsMainStreamPlaying());
  PrepareMusicTrackB(4000);
  EXPECT_EQ(gMusicPlayer.currentB, 0u);
}

TEST_F(MusicTest, PromotionMovesTheSecondStreamIn) {
  WriteFixed({12, 12});
  BuildMusicTrackList();
  PrepareMusicTrackB(1);
  PrepareMusicTrackB(1);   // a second preparation closes the first decoder
  PlayMusicTrack(0);
  EXPECT_EQ(gMusicPlayer.currentB, 2u);
  EXPECT_EQ(gMusicPlayer.bytesDecodedB, kMusicStreamBytes);
  EXPECT_EQ(AudioGetStatus(gMusicPlayer.bufferB), 0u);   // prepared, not playing
  Play(30000);
  for (int i = 0; i < 100; ++i) UpdateMusicStream();
  AudioBuffer* mainBefore = gMusicPlayer.buffer;
  AudioBuffer* secondBefore = gMusicPlayer.bufferB;

  PromoteMusicTrackB();
  EXPECT_EQ(gMusicPlayer.current, 2u);
  EXPECT_EQ(gMusicPlayer.buffer, secondBefore);
  EXPECT_EQ(gMusicPlayer.bufferB, mainBefore);
  EXPECT_EQ(gMusicPlayer.bytesDecoded, kMusicStreamBytes);
  EXPECT_EQ(gMusicPlayer.decoderB, nullptr);
  EXPECT_EQ(AudioGetStatus(mainBefore), 0u);
  EXPECT_EQ(AudioGetStatus(gMusicPlayer.buffer), kAudioStatusPlaying | kAudioStatusLooping);
  Play(10000);
  UpdateMusicStream();
  EXPECT_GT(gMusicPlayer.bytesDecoded, kMusicStreamBytes);   // continues from the second count

  // Promoting again with nothing prepared stops the main stream and plays nothing stale.
  PromoteMusicTrackB();
  EXPECT_FALSE(IsMainStreamPlaying());
  EXPECT_EQ(Play(1000), 0);
}

TEST_F(MusicTest, WithoutSoundEveryOperationDoesNothing) {
  ReleaseMusicStreamBuffers();
  ReleaseSoundSystem();
  SetNullBackendFailures(kNullFailAudio);
  CreateSoundSystem();
  CreateMusicStreamBuffers();
  EXPECT_EQ(gMusicPlayer.buffer, nullptr);
  EXPECT_EQ(gMusicPlayer.bufferB, nullptr);
  WriteFixed({1, 1, 1, 1, 1});
  BuildMusicTrackList();
  PlayMusicTrack(0);
  PrepareMusicTrackB(1);
  PromoteMusicTrackB();
  UpdateMusicStream();
  SetMainStreamVolume(50);
  EXPECT_FALSE(IsMainStreamPlaying());
  SetNullBackendFailures(0);
}

}  // namespace
