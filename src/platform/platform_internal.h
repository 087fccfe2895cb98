// Shared between the files of the platform layer only; game code never includes it.
#pragma once
#include <cstdint>

struct SDL_Window;
SDL_Window* PlatformSdlWindow();
// The size of the back buffer the frames are drawn into (0 x 0 while there is none).
void PlatformBackBufferSize(uint32_t* width, uint32_t* height);
// Turns pointer motion read over the window into pixels of the game's picture, which the
// window shows scaled (pointer_motion.cpp); the forget call drops the part of a pixel kept.
void PointerMotionToPicturePixels(int* dx, int* dy);
void ForgetPointerMotionCarry();
