// The sound front: buffers, their duplicates and the software mixer, the same on both backends.
// The SDL output (audio_sdl.cpp) runs the mixer on its own thread; the null backend's output is
// memory that tests mix into by hand.
#include "platform/audio_device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/audio_backend.h"
#include "platform/clock.h"
#include "platform/null_backend.h"
#include "platform/window.h"

// Samples shared by a buffer and its duplicates; freed with the last of them.
struct AudioData {
  std::vector<int16_t> samples;
  uint16_t channels;
  uint32_t frames;
  uint32_t refs;
};

struct AudioBuffer {
  AudioData* data;
  uint32_t frame;    // play position in frames
  uint32_t status;   // kAudioStatusPlaying, with kAudioStatusLooping when looping
  int32_t volume;
  float gain;
  AudioBuffer* next;   // the mixer's list of every live buffer
};

namespace {

bool gOpen = false;
bool gSdlAudio = false;   // the SDL output runs the mixer on its own thread
AudioBuffer* gBuffers = nullptr;

// Every change of what the mixer reads happens under the output's lock.
struct MixerLock {
  MixerLock() {
    if (gSdlAudio) SdlAudioLock();
  }
  ~MixerLock() {
    if (gSdlAudio) SdlAudioUnlock();
  }
  MixerLock(const MixerLock&) = delete;
  MixerLock& operator=(const MixerLock&) = delete;
};

void FreeAll() {
  while (gBuffers) {
    AudioBuffer* b = gBuffers;
    gBuffers = b->next;
    if (--b->data->refs == 0) delete b->data;
    delete b;
  }
}

uint32_t FrameBytes(const AudioBuffer* b) { return 2u * b->data->channels; }

// A stopped buffer at full volume over new samples, put on the mixer's list.
AudioBuffer* AddBuffer(AudioData* data) {
  data->refs = 1;
  auto* b = new AudioBuffer{data, 0, 0, 0, 1.0f, nullptr};
  MixerLock lock;
  b->next = gBuffers;
  gBuffers = b;
  return b;
}

}  // namespace

float AudioGainForVolume(int32_t volume) {
  if (volume <= kAudioSilentVolume) return 0.0f;
  if (volume >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, volume / 2000.0));
}

bool AudioDeviceOpen() {
  if (gOpen) return true;
  if (PlatformIsHeadless()) {
    if (NullBackendRefuses(kNullFailAudio)) return false;
    gSdlAudio = false;
  } else {
    if (!SdlAudioOpen()) return false;
    gSdlAudio = true;
  }
  gOpen = true;
  return true;
}

void AudioDeviceClose() {
  if (!gOpen) return;
  if (gSdlAudio) SdlAudioClose();   // the mixer has stopped once this returns
  FreeAll();
  gSdlAudio = false;
  gOpen = false;
}

bool AudioDeviceIsOpen() { return gOpen; }

AudioBuffer* AudioCreateBuffer(uint32_t bytes, uint16_t channels) {
  if (!gOpen || bytes == 0 || bytes > kAudioMaxBufferBytes || (channels != 1 && channels != 2)) return nullptr;
  const uint32_t frameBytes = 2u * channels;
  auto* data = new AudioData;
  data->channels = channels;
  data->frames = bytes / frameBytes;
  if (data->frames == 0) {
    delete data;
    return nullptr;
  }
  data->samples.assign(static_cast<size_t>(data->frames) * channels, 0);
  return AddBuffer(data);
}

AudioBuffer* AudioAdoptSamples(std::vector<int16_t>&& samples, uint16_t channels) {
  if (!gOpen || (channels != 1 && channels != 2)) return nullptr;
  const size_t frames = samples.size() / channels;
  if (frames == 0 || frames * 2u * channels > kAudioMaxBufferBytes) return nullptr;
  auto* data = new AudioData;
  data->channels = channels;
  data->frames = static_cast<uint32_t>(frames);
  samples.resize(frames * channels);
  data->samples = std::move(samples);
  return AddBuffer(data);
}

AudioBuffer* AudioDuplicateBuffer(AudioBuffer* source) {
  if (!gOpen || !source) return nullptr;
  MixerLock lock;
  auto* b = new AudioBuffer{source->data, 0, 0, source->volume, source->gain, gBuffers};
  ++source->data->refs;
  gBuffers = b;
  return b;
}

void AudioReleaseBuffer(AudioBuffer* buffer) {
  if (!buffer) return;
  MixerLock lock;
  for (AudioBuffer** link = &gBuffers; *link; link = &(*link)->next) {
    if (*link != buffer) continue;
    *link = buffer->next;
    if (--buffer->data->refs == 0) delete buffer->data;
    delete buffer;
    return;
  }
}

uint32_t AudioBufferBytes(const AudioBuffer* buffer) { return buffer ? buffer->data->frames * FrameBytes(buffer) : 0; }
uint16_t AudioBufferChannels(const AudioBuffer* buffer) { return buffer ? buffer->data->channels : 0; }

bool AudioLockBuffer(AudioBuffer* buffer, uint32_t offset, uint32_t bytes, void** data, uint32_t* length) {
  if (!buffer || !data || !length) return false;
  const uint32_t total = AudioBufferBytes(buffer);
  if (offset >= total || bytes == 0) return false;
  *data = reinterpret_cast<uint8_t*>(buffer->data->samples.data()) + offset;
  *length = std::min(bytes, total - offset);
  return true;
}

void AudioUnlockBuffer(AudioBuffer*) {}

void AudioPlay(AudioBuffer* buffer, bool looping) {
  if (!buffer) return;
  MixerLock lock;
  buffer->status = kAudioStatusPlaying | (looping ? uint32_t{kAudioStatusLooping} : 0u);
}

void AudioStop(AudioBuffer* buffer) {
  if (!buffer) return;
  MixerLock lock;
  buffer->status = 0;
}

uint32_t AudioGetStatus(AudioBuffer* buffer) {
  if (!buffer) return 0;
  MixerLock lock;
  return buffer->status;
}

uint32_t AudioGetPosition(AudioBuffer* buffer) {
  if (!buffer) return 0;
  MixerLock lock;
  return buffer->frame * FrameBytes(buffer);
}

void AudioSetPosition(AudioBuffer* buffer, uint32_t position) {
  if (!buffer) return;
  MixerLock lock;
  const uint32_t frame = position / FrameBytes(buffer);
  // A position at or past the end is the end: a one-shot there has nothing left to play.
  buffer->frame = std::min(frame, buffer->data->frames);
}

void AudioSetVolume(AudioBuffer* buffer, int32_t volume) {
  if (!buffer) return;
  volume = std::clamp(volume, kAudioSilentVolume, 0);
  const float gain = AudioGainForVolume(volume);
  MixerLock lock;
  buffer->volume = volume;
  buffer->gain = gain;
}

int32_t AudioGetVolume(AudioBuffer* buffer) {
  if (!buffer) return kAudioSilentVolume;
  MixerLock lock;
  return buffer->volume;
}

void AudioMixInto(int16_t* out, uint32_t frames) {
  constexpr uint32_t kChunk = 1024;
  float acc[kChunk * 2];
  while (frames > 0) {
    const uint32_t n = std::min(frames, kChunk);
    std::fill(acc, acc + n * 2, 0.0f);
    for (AudioBuffer* b = gBuffers; b; b = b->next) {
      if (!(b->status & kAudioStatusPlaying)) continue;
      const AudioData& d = *b->data;
      const int16_t* s = d.samples.data();
      const float g = b->gain;
      uint32_t done = 0;
      while (done < n && (b->status & kAudioStatusPlaying)) {
        if (b->frame >= d.frames) {
          if (b->status & kAudioStatusLooping) {
            b->frame = 0;
          } else {
            b->status = 0;
            b->frame = 0;
            break;
          }
        }
        const uint32_t run = std::min(n - done, d.frames - b->frame);
        float* a = acc + done * 2;
        if (g > 0.0f) {
          if (d.channels == 1) {
            const int16_t* p = s + b->frame;
            for (uint32_t i = 0; i < run; ++i) {
              const float v = p[i] * g;
              a[2 * i] += v;
              a[2 * i + 1] += v;
            }
          } else {
            const int16_t* p = s + static_cast<size_t>(b->frame) * 2;
            for (uint32_t i = 0; i < run * 2; ++i) a[i] += p[i] * g;
          }
        }
        b->frame += run;
        done += run;
        // A one-shot that has just played its last frame is over.
        if (b->frame >= d.frames && !(b->status & kAudioStatusLooping)) {
          b->status = 0;
          b->frame = 0;
        }
      }
    }
    for (uint32_t i = 0; i < n * 2; ++i) {
      const float v = std::clamp(acc[i], -32768.0f, 32767.0f);
      out[i] = static_cast<int16_t>(std::lrint(v));
    }
    out += n * 2;
    frames -= n;
  }
}


