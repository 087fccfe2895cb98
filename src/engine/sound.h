// Sound effects: the global effect slots and the sound system they play through.
#pragma once
#include <cstdint>

constexpr uint32_t kSoundSlotCount = 89;

struct SoundSlot {
  void* buffer;          // null without a sound system or a loaded effect
  uint32_t savedStatus;  // play status kept while play is paused
  uint32_t savedCursor;  // play position kept while play is paused
};

extern SoundSlot gSoundSlots[kSoundSlotCount];
extern bool gDirectSound;   // the sound system exists

// False when there is no sound system; start-up goes on without sound.
bool CreateSoundSystem();
void LoadAllSoundEffects();
void ReleaseAllSoundSlots();
void ReleaseSoundSystem();
// Applies the effects volume step 0..4 of the options.
void ApplyEffectsVolume(uint32_t index);
// The same for a percentage that is not one of the steps (a hand-edited Config.cfg).
void ApplyEffectsVolumePercent(int32_t percent);
