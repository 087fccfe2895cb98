// Between the sound front (audio_device.cpp) and the SDL output (audio_sdl.cpp).
#pragma once
#include <cstdint>

// Opens SDL's output at 22,050 Hz stereo 16-bit, its callback running AudioMixInto; false,
// with a message on stderr, when there is none.
bool SdlAudioOpen();
// The callback has stopped once this returns.
void SdlAudioClose();
// Holds the callback off while the mixer's buffers change.
void SdlAudioLock();
void SdlAudioUnlock();

