// Music streaming: the track list and the two looping stream buffers, refilled a little on
// every pass of the frame loop from Ogg Vorbis files.
#pragma once
#include <cstdint>

struct AudioBuffer;
struct OggDecoder;

constexpr uint32_t kMusicTrackCount = 105;   // five fixed tracks, then up to 100 in flight
constexpr uint32_t kMusicStreamBytes = 524288;

struct MusicTrack {
  char path[260];    // empty when the track is absent or its file failed to open
  char title[256];   // the file's TITLE= comment, empty when there is none
  int32_t volume;    // hundredths of a decibel; -10000 is muted
};

struct MusicPlayer {
  uint32_t current;        // track on the main stream plus 1; 0 = none
  uint32_t writeCursor;    // where the next decoded bytes go in the main buffer
  uint32_t bytesDecoded;   // decoded on the main stream since its track started
  uint32_t currentB;       // track prepared on the second stream plus 1
  uint32_t writeCursorB;
  uint32_t bytesDecodedB;
  MusicTrack tracks[kMusicTrackCount];
  AudioBuffer* buffer;     // main stream, null without sound
  AudioBuffer* bufferB;    // second stream
  OggDecoder* decoder;     // owned by the main stream while it plays
  OggDecoder* decoderB;    // owned by the second stream until promoted or replaced
  // Once decoding has ended the stream plays out what is left in its buffer: tailBytes more
  // bytes from the play position seen then, counted in playedBytes.
  uint32_t draining;
  uint32_t tailBytes;
  uint32_t playedBytes;
  uint32_t lastPosition;
  uint32_t drainingB;
  uint32_t tailBytesB;
};

extern MusicPlayer gMusicPlayer;
extern uint32_t gInGameTrackCount;

// Both buffers stay null without a sound system; either may fail alone.
void CreateMusicStreamBuffers();
void ReleaseMusicStreamBuffers();
// The player as a new process has it, its track list too: once the streams are released.
void ClearMusicPlayer();
void BuildMusicTrackList();
void RegisterMusicTrack(MusicTrack* track, const char* path);
void PlayMusicTrack(uint32_t track);
void UpdateMusicStream();
// Fills the second stream with a track ahead of its promotion to the main stream.
void PrepareMusicTrackB(uint32_t track);
void PromoteMusicTrackB();
bool IsMainStreamPlaying();
// Stops the main stream and closes its file: no track plays afterwards.
void StopMainMusicStream();
// Volume of a percent as the stream buffers take it.
int32_t MusicVolumeForPercent(int32_t percent);
void SetMusicTrackVolume(uint32_t track, int32_t percent);
void SetMainStreamVolume(int32_t percent);
