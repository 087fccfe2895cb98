// The process itself: the one-time start-up that brings every subsystem up in a fixed order,
// the loop between window messages and the current state's frame function, and the shut-down
// that undoes what start-up achieved and writes the persistent files.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/window.h"

// What start-up achieved, read by ShutDown.
enum InitMaskBit : uint32_t {
  kInitDevice = 0x01,        // device, render set-up, input and sound objects
  kInitModels = 0x02,
  kInitSounds = 0x04,
  kInitTextBank = 0x08,
  kInitHeadingBank = 0x10,
  kInitGraveyard = 0x20,
};

extern uint8_t gQuitRequested;
extern uint32_t gInitMask;
// Neither flag set, as a new process has them (start-up sets both as it begins).
void ClearStartUpFlags();

// On return either everything is up and gQuitRequested is 0, or start-up stopped at an
// essential step and gQuitRequested is still 1.
void StartUp();
// Safe after a start-up that stopped at any step.
void ShutDown();
// Start-up's seeds (each counter seeded by its owner), the fade ramp and countdown table, the
// cached section lines, an empty career, the saved-game list and the cheat flags.
void InitGameGlobals();
// The text language chosen on a first run for a system language identifier.
int32_t LanguageForLanguageId(uint16_t languageId);

// How long each phase of the last start-up took (device, models, sounds, texts, screens,
// catalogues, globals) and the process's resident memory at its end, for the start-up
// benchmark.
struct StartUpPhase {
  const char* name;
  double milliseconds;
  double residentMegabytes;
};
const std::vector<StartUpPhase>& LastStartUpPhases();

// One pass of the loop: at most one message, then the frame function.
void RunLoopPass();
// The whole program on the given backend: window, start-up, loop, shut-down. Returns the
// process exit code.
int RunGame(PlatformBackend backend);
