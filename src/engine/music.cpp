#include "engine/music.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/sound.h"
#include "platform/files.h"

MusicPlayer gMusicPlayer;
uint32_t gInGameTrackCount;

void CreateMusicStreamBuffers() {
  gMusicPlayer.streamA = nullptr;
  gMusicPlayer.streamB = nullptr;
  // Stream buffers need the sound system, which is not there yet.
}

void ReleaseMusicStreamBuffers() {
  gMusicPlayer.streamA = nullptr;
  gMusicPlayer.streamB = nullptr;
  gMusicPlayer.playing = 0;
}

void BuildMusicTrackList() {
  static const char* kFixed[5] = {"Music\\Embracus.ogg", "Music\\Keldravin.ogg", "Music\\Zoot.ogg",
                                  "Music\\Conversion.ogg", "Music\\ItBegins.ogg"};
  for (uint32_t i = 0; i < 5; ++i) {
    std::snprintf(gMusicPlayer.tracks[i].path, sizeof gMusicPlayer.tracks[i].path, "%s", kFixed[i]);
  }
  gInGameTrackCount = 0;
  for (const std::string& name : FindGameFiles("Music\\InGame*.ogg")) {
    if (gInGameTrackCount >= kMusicTrackCount - 5) break;
    MusicTrack& t = gMusicPlayer.tracks[5 + gInGameTrackCount++];
    std::snprintf(t.path, sizeof t.path, "Music\\%s", name.c_str());
  }
}

void PlayMusicTrack(uint32_t track) {
  if (track >= kMusicTrackCount || !gMusicPlayer.streamA) return;
}

void PrepareMusicTrackB(uint32_t track) {
  if (track >= kMusicTrackCount || !gMusicPlayer.streamB) return;
}

void UpdateMusicStream() {
  if (!gMusicPlayer.streamA || !gMusicPlayer.playing) return;
}

bool IsMainStreamPlaying() { return gMusicPlayer.playing != 0; }

// Until the effects Part's volume table exists: hundredths of a decibel for a percent.
int32_t MusicVolumeForPercent(int32_t percent) {
  if (percent <= 0) return -10000;
  if (percent >= 100) return 0;
  return static_cast<int32_t>(std::lround(2000.0 * std::log10(percent / 100.0)));
}

void SetMusicTrackVolume(uint32_t track, int32_t percent) {
  if (track < kMusicTrackCount) gMusicPlayer.tracks[track].volume = MusicVolumeForPercent(percent);
}

void SetMainStreamVolume(int32_t percent) { (void)percent; }
