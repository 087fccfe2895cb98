// Shared between the files of the platform layer only; game code never includes it.
#pragma once
struct SDL_Window;
SDL_Window* PlatformSdlWindow();
