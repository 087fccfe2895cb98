// The one game window and its message pump, over SDL2 or the headless null backend.
#pragma once
#include <cstdint>

enum class PlatformBackend { Sdl, Null };

// What the pump took from the queue.
enum class PlatformMessage { None, Quit, FocusLost, FocusGained, Other };

// Starts the platform layer. The null backend opens no window and needs no display.
bool PlatformInit(PlatformBackend backend);
void PlatformShutdown();
bool PlatformIsHeadless();
// Hands the memory the allocator holds free back to the system (after loading, whose
// temporary buffers would otherwise stay counted against the process).
void PlatformReleaseFreeMemory();
// The process's resident memory in bytes (0 where it cannot be read).
uint64_t PlatformResidentBytes();

// Creates the window: the given title, borderless full screen on the desktop.
bool CreateMainWindow(const char* title);
void DestroyMainWindow();
bool MainWindowExists();
// The window is created hidden and shown when the first frame is presented into it, so it
// never stands black while the device comes up. Shown: the null backend's window always is.
void ShowMainWindow();
bool MainWindowShown();
void GetDesktopSize(int* width, int* height);

// Takes at most one pending message; never waits.
PlatformMessage PumpOneMessage();
// Waits up to timeoutMs for a message and takes it (used while the device is lost).
PlatformMessage WaitForMessage(uint32_t timeoutMs);

// Sticky: set once the window was asked to close, so a wait loop deep inside a
// frame can still end the program through the normal shut-down.
bool PlatformCloseRequested();
void PlatformRequestClose();   // tests and the null backend: behave as a window close
bool PlatformHasFocus();
void PlatformSetFocus(bool focused);   // the null backend's stand-in for focus events
// Called when the connection to the display is lost (the X server went away), from PlatformInit's
// opening of it on, the window's making included: nothing can be drawn or asked of the
// window any more, so in place of the shut-down the hook writes the files the shut-down writes,
// and says whether there were any to write (a start cut short has none); the process then ends
// with exit code 0, as after a close.
void PlatformSetDisplayLostHook(bool (*writeFiles)());
// Null backend: queue a message for the pump, as a window system would deliver it.
void PlatformPostMessage(PlatformMessage message);
