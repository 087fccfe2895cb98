// Sound output: buffers shaped as the game uses them (create, duplicate sharing the data, lock,
// play once or looping, stop, status, play position, volume in hundredths of a decibel), mixed
// in software into one output of 22,050 Hz stereo 16-bit. On SDL the mixer runs in the audio
// callback; on the null backend nothing plays until a test mixes by hand (AudioMixInto).
#pragma once
#include <cstdint>
#include <vector>

constexpr uint32_t kAudioRate = 22050;
constexpr int32_t kAudioSilentVolume = -10000;

// Status bits as the game stores them in saved games.
enum : uint32_t { kAudioStatusPlaying = 1, kAudioStatusLooping = 4 };

struct AudioBuffer;

// False when no output can be had: the game then runs without a sound system.
bool AudioDeviceOpen();
void AudioDeviceClose();
bool AudioDeviceIsOpen();

// A buffer of 16-bit samples, 1 or 2 channels at 22,050 Hz; null when the device is closed,
// the size is 0 or beyond kAudioMaxBufferBytes, or the channel count is not 1 or 2.
constexpr uint32_t kAudioMaxBufferBytes = 64u << 20;
AudioBuffer* AudioCreateBuffer(uint32_t bytes, uint16_t channels);
// The same over samples decoded elsewhere (another thread), taken without a copy; a trailing
// part frame is dropped. Null on the same grounds as above, the samples then left alone.
AudioBuffer* AudioAdoptSamples(std::vector<int16_t>&& samples, uint16_t channels);
// A new buffer sharing the source's samples with its own volume, position and play state.
AudioBuffer* AudioDuplicateBuffer(AudioBuffer* source);
void AudioReleaseBuffer(AudioBuffer* buffer);

uint32_t AudioBufferBytes(const AudioBuffer* buffer);
uint16_t AudioBufferChannels(const AudioBuffer* buffer);

// Gives write access to [offset, offset + bytes) of the samples, without the wrap-around part:
// the region is cut at the end of the buffer. False for an empty region or an offset outside.
// The mixer keeps reading the rest of the buffer meanwhile; a caller writes only where the
// play position is not about to read (behind it, or while stopped).
bool AudioLockBuffer(AudioBuffer* buffer, uint32_t offset, uint32_t bytes, void** data, uint32_t* length);
void AudioUnlockBuffer(AudioBuffer* buffer);

void AudioPlay(AudioBuffer* buffer, bool looping);
void AudioStop(AudioBuffer* buffer);
uint32_t AudioGetStatus(AudioBuffer* buffer);
// Play position in bytes, a whole number of sample frames.
uint32_t AudioGetPosition(AudioBuffer* buffer);
// Clamped to the buffer's length and rounded down to a whole frame.
void AudioSetPosition(AudioBuffer* buffer, uint32_t position);
// Hundredths of a decibel, -10000 (silent) .. 0 (as recorded); values outside are clamped.
void AudioSetVolume(AudioBuffer* buffer, int32_t volume);
int32_t AudioGetVolume(AudioBuffer* buffer);
// The linear gain a volume stands for.
float AudioGainForVolume(int32_t volume);

// Mixes the next frames of every playing buffer into out (stereo pairs), advancing them.
// This is what the audio callback runs; tests on the null backend call it by hand.
void AudioMixInto(int16_t* out, uint32_t frames);

