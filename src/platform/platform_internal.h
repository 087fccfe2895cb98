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

// The X11 side of the window (x11_window.cpp). Watching the display takes over Xlib's I/O
// error handler, before SDL opens the display: a display that goes away runs the display-lost
// hook (window.h) in place of the shut-down. The set-up guard, from SDL's start on the X11
// driver until the device's context is made or refused (a later try is guarded anew), takes a
// fault of the GL driver on a server gone for the display lost too, writing nothing; any other
// fault goes on as it would unguarded. Watching the window takes over its error handler: a window
// destroyed from outside then ends the game as a close does. Off X11 (or unwatched) these do
// nothing, and the pointer's position is not known.
void WatchX11Display();
void UnwatchX11Display();
void BeginX11SetUpGuard();
void EndX11SetUpGuard();
void WatchX11Window(SDL_Window* window);
void UnwatchX11Window();
bool X11WindowGone();
// True once, when the pump is first to hear that the window is gone (said on stderr).
bool TakeX11WindowGone();
// What PlatformSetDisplayLostHook (window.h) installs.
void SetX11DisplayLostHook(bool (*writeFiles)());
// The pointer over the window, in window units, read from the server; false where unknown.
bool PointerPositionOverWindow(int* x, int* y);
