// Music streaming: the track list and the two looping stream buffers refilled every pass.
#pragma once
#include <cstdint>

constexpr uint32_t kMusicTrackCount = 105;   // five fixed tracks, then up to 100 in flight

struct MusicTrack {
  char path[260];
  char title[256];
  int32_t volume;   // hundredths of a decibel
};

struct MusicPlayer {
  MusicTrack tracks[kMusicTrackCount];
  void* streamA;   // the main stream buffer
  void* streamB;   // the second stream, prepared ahead
  uint32_t playing;        // non-zero while the main stream plays
  uint32_t currentTrack;
  uint32_t bytesDecoded;
};

extern MusicPlayer gMusicPlayer;
extern uint32_t gInGameTrackCount;

// Both buffers stay null without a sound system; either may fail alone.
void CreateMusicStreamBuffers();
void ReleaseMusicStreamBuffers();
void BuildMusicTrackList();
void PlayMusicTrack(uint32_t track);
// Fills the second stream with a track ahead of its promotion to the main stream.
void PrepareMusicTrackB(uint32_t track);
void UpdateMusicStream();
bool IsMainStreamPlaying();
// Volume of a percent as the stream buffers take it.
int32_t MusicVolumeForPercent(int32_t percent);
void SetMusicTrackVolume(uint32_t track, int32_t percent);
void SetMainStreamVolume(int32_t percent);
