#include "engine/music.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/messages.h"
#include "engine/sound.h"
#include "platform/audio_device.h"
#include "platform/files.h"
#include "platform/ogg_decoder.h"

MusicPlayer gMusicPlayer;
uint32_t gInGameTrackCount;

namespace {

const char* const kFixedTracks[5] = {"Music\\Embracus.ogg", "Music\\Keldravin.ogg", "Music\\Zoot.ogg",
                                     "Music\\Conversion.ogg", "Music\\ItBegins.ogg"};

// Bytes between two positions going forward round the ring.
uint32_t Ahead(uint32_t from, uint32_t to) { return (to + kMusicStreamBytes - from) % kMusicStreamBytes; }

void ZeroRegion(AudioBuffer* buffer, uint32_t from, uint32_t bytes) {
  while (bytes > 0) {
    void* p = nullptr;
    uint32_t n = 0;
    if (!AudioLockBuffer(buffer, from, bytes, &p, &n)) return;
    std::memset(p, 0, n);
    AudioUnlockBuffer(buffer);
    bytes -= n;
    from = (from + n) % kMusicStreamBytes;
  }
}

// Fills a whole stream buffer from the start. True when the file ended inside it, in which case
// the rest is silence and *decoded is all there is.
bool FillWholeBuffer(AudioBuffer* buffer, OggDecoder* decoder, uint32_t* writeCursor, uint32_t* decoded) {
  void* p = nullptr;
  uint32_t n = 0;
  *writeCursor = 0;
  *decoded = 0;
  if (!AudioLockBuffer(buffer, 0, kMusicStreamBytes, &p, &n)) return true;
  auto* bytes = static_cast<uint8_t*>(p);
  bool ended = false;
  while (*writeCursor < n) {
    const long got = OggRead(decoder, bytes + *writeCursor, n - *writeCursor);
    if (got <= 0) {
      ended = true;
      break;
    }
    *writeCursor += static_cast<uint32_t>(got);
    *decoded += static_cast<uint32_t>(got);
  }
  if (ended) std::memset(bytes + *writeCursor, 0, n - *writeCursor);
  AudioUnlockBuffer(buffer);
  return ended;
}

void StopMainStream() {
  AudioStop(gMusicPlayer.buffer);
  OggClose(gMusicPlayer.decoder);
  gMusicPlayer.decoder = nullptr;
  gMusicPlayer.current = 0;
  gMusicPlayer.draining = 0;
}

// Decoding has ended with the write cursor where the last byte went: silence the stale part of
// the ring, so only the tail is still heard, and start counting it out.
void BeginDrain(uint32_t position) {
  MusicPlayer& m = gMusicPlayer;
  OggClose(m.decoder);
  m.decoder = nullptr;
  m.tailBytes = Ahead(position, m.writeCursor);
  ZeroRegion(m.buffer, m.writeCursor, Ahead(m.writeCursor, position));
  m.playedBytes = 0;
  m.lastPosition = position;
  m.draining = 1;
}

}  // namespace

void CreateMusicStreamBuffers() {
  gMusicPlayer.buffer = nullptr;
  gMusicPlayer.bufferB = nullptr;
  if (!gDirectSound) return;
  gMusicPlayer.buffer = AudioCreateBuffer(kMusicStreamBytes, 2);
  gMusicPlayer.bufferB = AudioCreateBuffer(kMusicStreamBytes, 2);
}

void ClearMusicPlayer() { gMusicPlayer = MusicPlayer{}; }

void ReleaseMusicStreamBuffers() {
  MusicPlayer& m = gMusicPlayer;
  OggClose(m.decoder);
  OggClose(m.decoderB);
  m.decoder = nullptr;
  m.decoderB = nullptr;
  AudioReleaseBuffer(m.buffer);
  AudioReleaseBuffer(m.bufferB);
  m.buffer = nullptr;
  m.bufferB = nullptr;
  // The counts go with the streams: a later start-up in the same process starts from none.
  m.current = 0;
  m.currentB = 0;
  m.writeCursor = m.writeCursorB = 0;
  m.bytesDecoded = m.bytesDecodedB = 0;
  m.draining = 0;
  m.drainingB = 0;
}

void RegisterMusicTrack(MusicTrack* track, const char* path) {
  std::memset(track->path, 0, sizeof track->path);
  std::memset(track->title, 0, sizeof track->title);
  std::snprintf(track->path, sizeof track->path, "%s", path);
  OggDecoder* dec = nullptr;
  const OggOpenResult r = OggOpen(path, 2, &dec);
  if (r != OggOpenResult::Ok) {
    ShowFileErrorMessage(r == OggOpenResult::NotOpened ? "Following Music File Not Opened"
                                                       : "Following Music File Is Corrupt",
                         path);
    track->path[0] = 0;
    track->volume = 0;
    return;
  }
  for (const std::string& c : OggComments(dec)) {
    if (c.compare(0, 6, "TITLE=") != 0) continue;
    std::snprintf(track->title, 250, "%s", c.c_str() + 6);
    break;
  }
  OggClose(dec);
  track->volume = 0;
}

void BuildMusicTrackList() {
  for (uint32_t i = 0; i < 5; ++i) RegisterMusicTrack(&gMusicPlayer.tracks[i], kFixedTracks[i]);
  // Sorted by name, so a track keeps its number from one run to the next.
  uint32_t slot = 5;
  for (const std::string& name : FindGameFiles("Music\\InGame*.ogg")) {
    if (slot >= kMusicTrackCount) break;
    const std::string path = "Music\\" + name;
    MusicTrack& t = gMusicPlayer.tracks[slot++];
    if (GameFileSize(path.c_str()) >= 0) RegisterMusicTrack(&t, path.c_str());
    else std::memset(t.path, 0, sizeof t.path);
  }
  gInGameTrackCount = slot - 5;
  for (; slot < kMusicTrackCount; ++slot) std::memset(&gMusicPlayer.tracks[slot], 0, sizeof(MusicTrack));
}

void PlayMusicTrack(uint32_t t) {
  MusicPlayer& m = gMusicPlayer;
  if (!m.buffer) return;
  if (m.current != 0) StopMainStream();
  m.current = 0;
  m.draining = 0;
  if (t >= kMusicTrackCount) return;
  const MusicTrack& track = m.tracks[t];
  if (track.volume == kAudioSilentVolume || track.path[0] == 0) return;
  if (OggOpen(track.path, 2, &m.decoder) != OggOpenResult::Ok) {
    m.decoder = nullptr;
    return;
  }
  const bool ended = FillWholeBuffer(m.buffer, m.decoder, &m.writeCursor, &m.bytesDecoded);
  AudioSetVolume(m.buffer, track.volume);
  AudioSetPosition(m.buffer, 0);
  if (ended) BeginDrain(0);
  m.writeCursor %= kMusicStreamBytes;
  AudioPlay(m.buffer, true);
  // No pause for the output to start: the mixer plays the buffer from its next pass, and a
  // wait here would only stand the whole program still at every track's start.
  m.current = t + 1;
}

void UpdateMusicStream() {
  MusicPlayer& m = gMusicPlayer;
  if (!m.buffer || m.current == 0) return;
  const uint32_t p = AudioGetPosition(m.buffer);
  if (m.draining) {
    m.playedBytes += Ahead(m.lastPosition, p);
    m.lastPosition = p;
    if (m.playedBytes >= m.tailBytes) StopMainStream();
    return;
  }
  const uint32_t end = m.writeCursor <= p ? p : kMusicStreamBytes;
  if (end <= m.writeCursor) return;
  void* data = nullptr;
  uint32_t length = 0;
  if (!AudioLockBuffer(m.buffer, m.writeCursor, end - m.writeCursor, &data, &length)) return;
  const long n = OggRead(m.decoder, data, length);
  AudioUnlockBuffer(m.buffer);
  if (n > 0) {
    m.writeCursor += static_cast<uint32_t>(n);
    if (m.writeCursor >= kMusicStreamBytes) m.writeCursor = 0;
    m.bytesDecoded += static_cast<uint32_t>(n);
    return;
  }
  // End of the file or a decoding error: what is already in the buffer still plays.
  BeginDrain(p);
}

void PrepareMusicTrackB(uint32_t t) {
  MusicPlayer& m = gMusicPlayer;
  if (!m.bufferB || t >= kMusicTrackCount) return;
  // A stream prepared earlier and never promoted gives up its decoder.
  OggClose(m.decoderB);
  m.decoderB = nullptr;
  m.currentB = 0;
  m.drainingB = 0;
  const MusicTrack& track = m.tracks[t];
  if (track.path[0] == 0) return;
  if (OggOpen(track.path, 2, &m.decoderB) != OggOpenResult::Ok) {
    m.decoderB = nullptr;
    return;
  }
  uint32_t cursor = 0;
  const bool ended = FillWholeBuffer(m.bufferB, m.decoderB, &cursor, &m.bytesDecodedB);
  AudioSetVolume(m.bufferB, track.volume);
  AudioSetPosition(m.bufferB, 0);
  m.writeCursorB = cursor % kMusicStreamBytes;
  if (ended) {
    OggClose(m.decoderB);
    m.decoderB = nullptr;
    m.drainingB = 1;
    m.tailBytesB = m.bytesDecodedB;
  }
  m.currentB = t + 1;
}

void PromoteMusicTrackB() {
  MusicPlayer& m = gMusicPlayer;
  if (!m.buffer || !m.bufferB) return;
  if (m.current != 0) StopMainStream();
  if (m.currentB == 0) return;   // nothing prepared: there is nothing to play
  AudioBuffer* swap = m.buffer;
  m.buffer = m.bufferB;
  m.bufferB = swap;
  // The decoder changes hands; the second stream holds none until it is prepared again.
  m.decoder = m.decoderB;
  m.decoderB = nullptr;
  m.writeCursor = m.writeCursorB;
  m.bytesDecoded = m.bytesDecodedB;
  m.draining = m.drainingB;
  m.tailBytes = m.tailBytesB;
  m.playedBytes = 0;
  m.lastPosition = AudioGetPosition(m.buffer);
  m.drainingB = 0;
  AudioPlay(m.buffer, true);
  m.current = m.currentB;
  m.currentB = 0;
}

bool IsMainStreamPlaying() { return gMusicPlayer.current != 0; }

void StopMainMusicStream() {
  if (gMusicPlayer.current != 0) StopMainStream();
  gMusicPlayer.current = 0;
}

int32_t MusicVolumeForPercent(int32_t percent) { return VolumeForPercent(percent); }

void SetMusicTrackVolume(uint32_t track, int32_t percent) {
  if (track < kMusicTrackCount) gMusicPlayer.tracks[track].volume = MusicVolumeForPercent(percent);
}

void SetMainStreamVolume(int32_t percent) {
  if (gMusicPlayer.buffer) AudioSetVolume(gMusicPlayer.buffer, MusicVolumeForPercent(percent));
}
