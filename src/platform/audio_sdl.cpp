// The SDL sound output: one device, converted by SDL to what the hardware wants, whose
// callback runs the mixer.
#include <SDL.h>

#include <cstdio>

#include "platform/audio_backend.h"
#include "platform/audio_device.h"

namespace {

SDL_AudioDeviceID gDeviceId = 0;

void Callback(void*, Uint8* stream, int len) {
  AudioMixInto(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / 4);
}

}  // namespace

bool SdlAudioOpen() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "No sound: %s\n", SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(kAudioRate);
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 512;
  want.callback = Callback;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts our 22,050 Hz stereo to whatever the hardware wants.
  gDeviceId = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (gDeviceId == 0) {
    std::fprintf(stderr, "No sound: %s\n", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_PauseAudioDevice(gDeviceId, 0);
  return true;
}

void SdlAudioClose() {
  SDL_CloseAudioDevice(gDeviceId);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  gDeviceId = 0;
}

void SdlAudioLock() { SDL_LockAudioDevice(gDeviceId); }
void SdlAudioUnlock() { SDL_UnlockAudioDevice(gDeviceId); }

