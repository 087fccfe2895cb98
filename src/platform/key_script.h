// For tests only: KELDRAVIN_KEY_SCRIPT=FILE in the real program's environment names a script of
// keys by world step, so that a test flying the real game under a display presses its keys at
// the same steps of the world however fast the machine runs them. The game's own files never set
// it. A line is "STEP CODE 1" (the key goes down) or "STEP CODE 0" (it goes up), STEP the world
// step whose input poll first sees it and CODE a keyboard scan code, steps never going back;
// a script with any other line is not used (said on stderr).
#pragma once
#include <cstdint>

// Not a world step: an input poll outside the world (the title, the menus), which the script
// leaves alone.
constexpr uint32_t kNoWorldStep = 0xFFFFFFFFu;

// Every key the script holds down at this world step is added to the keyboard's state (bit 7),
// the events up to this step taken in order. Nothing without the variable, or for kNoWorldStep.
void AddScriptedKeys(uint32_t worldStep, uint8_t state[256]);
