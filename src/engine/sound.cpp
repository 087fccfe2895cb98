#include "engine/sound.h"

#include <cstring>

SoundSlot gSoundSlots[kSoundSlotCount];
bool gDirectSound;

namespace {
int32_t gEffectsPercent = 100;
}

// No audio output is built yet: the program runs as without a sound system, where every
// buffer is null and every play call does nothing.
bool CreateSoundSystem() {
  gDirectSound = false;
  return false;
}

void LoadAllSoundEffects() {
  if (!gDirectSound) return;
}

void ReleaseAllSoundSlots() { std::memset(gSoundSlots, 0, sizeof gSoundSlots); }

void ReleaseSoundSystem() { gDirectSound = false; }

void ApplyEffectsVolume(uint32_t index) {
  static const int32_t kPercent[5] = {0, 25, 50, 75, 100};
  gEffectsPercent = kPercent[index < 5 ? index : 4];
}

void ApplyEffectsVolumePercent(int32_t percent) {
  gEffectsPercent = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
}
