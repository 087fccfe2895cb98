// Sound effects: the global effect slots decoded whole at start-up, the ships' copies of them,
// and the volume tables (by percentage and by distance from the listener).
#pragma once
#include <cstdint>

struct AudioBuffer;

constexpr uint32_t kSoundSlotCount = 89;
constexpr uint32_t kSoundMessageSlot = 65;
// The effect slots that more than one part of the game plays by name; the others are named
// where they are played, or reached through the items and hulls that carry them.
constexpr uint32_t kSoundMenuMove = 2;
constexpr uint32_t kSoundMenuUp = 3;
constexpr uint32_t kSoundMenuSelect = 4;
constexpr uint32_t kSoundMenuEscape = 5;
constexpr uint32_t kSoundRadioOn = 50;
constexpr uint32_t kSoundRadioOff = 51;
constexpr uint32_t kSoundRadioChatter1 = 58;   // the plain voice; the agreeing one follows
constexpr uint32_t kSoundRedAlert = 60;
constexpr uint32_t kSoundYellowAlert = 61;
constexpr uint32_t kSoundTarget = 62;
constexpr uint32_t kSoundMissileArm = 63;
constexpr uint32_t kSoundHyperdriveArrive = 88;

// 12 bytes in the original layout; saved games store only the two status fields.
struct SoundSlot {
  AudioBuffer* buffer;   // null without a sound system or a loaded effect
  uint32_t savedStatus;  // play status kept while paused: bit 0 playing, bit 2 looping
  uint32_t savedCursor;  // play position in bytes kept while paused
};

struct WaveFormat {
  uint16_t formatTag;
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
};

extern SoundSlot gSoundSlots[kSoundSlotCount];
extern bool gDirectSound;          // the sound system exists
extern WaveFormat gPrimaryFormat;  // stereo 16-bit 22,050 Hz: the output and the music streams
extern int32_t gVolumeTable[101];
extern int32_t gEffectDistanceVolume[101];
extern float gListenerPos[2];
// File names of the global slots; null for the two empty slots 0 and 1.
extern const char* const kSoundEffectFiles[kSoundSlotCount];

// Hundredths of a decibel for a percentage: -10000 at 0, trunc(2000 log10(p / 100)) above.
int32_t VolumeForPercent(int32_t percent);

// Builds the volume table, then opens the output; without one every slot stays null.
bool CreateSoundSystem();
// Starts decoding every effect on a worker thread (nothing without a sound system), so the
// decoding runs while the models load; LoadAllSoundEffects then takes the results in slot
// order, with the same messages as decoding them there, and one progress report per file.
void BeginSoundEffectDecoding();
void LoadAllSoundEffects();
void ReleaseAllSoundSlots();
// Every slot as a new process has it (no buffer, nothing paused): once their buffers are
// released.
void ClearSoundSlots();
// Closes the output; every buffer is gone afterwards.
void ReleaseSoundSystem();
// Applies the effects volume step 0..4 of the options.
void ApplyEffectsVolume(uint32_t index);
// The same for any percentage 0..100: a listed one acts as its step, another plays at its own.
void ApplyEffectsVolumePercent(int32_t percent);

// Index 0..100 into gEffectDistanceVolume for a point, 100 within 8 units of the listener.
uint32_t SoundDistanceIndex(float x, float y);

void LoadSoundEffect(SoundSlot* slot, const char* path);
void ReleaseSoundSlot(SoundSlot* slot);
void DuplicateSoundSlot(const SoundSlot* source, SoundSlot* destination);

void PlaySoundOnce(SoundSlot* slot);
void PlaySoundAt(SoundSlot* slot, float x, float y);
void PlaySoundLoopAt(SoundSlot* slot, float x, float y);
// The distance index is divided by the divisor (a hull's turret count); 0 counts as 1.
void PlaySoundAtScaled(SoundSlot* slot, float x, float y, uint32_t divisor);
void PlaySoundLoopAtScaled(SoundSlot* slot, float x, float y, uint32_t divisor);
// What a looping sound needs between its start and its end.
void StopSoundSlot(SoundSlot* slot);
void SetSoundSlotVolume(SoundSlot* slot, int32_t volume);

void PauseSoundSlot(SoundSlot* slot);
void ResumeSoundSlot(SoundSlot* slot);
