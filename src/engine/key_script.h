// For tests only: KELDRAVIN_KEY_SCRIPT=FILE in the real program's environment names a script of
// keys by world step, so that a test flying the real game under a display presses its keys at
// the same steps of the world however fast the machine runs them. The game's own files never set
// it. A line is "STEP CODE 1" (the key goes down) or "STEP CODE 0" (it goes up), STEP the world
// step whose input poll first sees it and CODE a keyboard scan code, steps never going back.
// Only a regular file of at most kKeyScriptMaxBytes is read (a FIFO, a device or a folder in its
// place is never opened, so never waited on); a script refused, unread or with any other line is
// not used, said in one line on stderr, and the game runs on without scripted keys.
#pragma once
#include <cstddef>
#include <cstdint>

// A megabyte: some 80,000 key changes, far more than a flight of many minutes presses.
constexpr size_t kKeyScriptMaxBytes = size_t{1} << 20;

// Every key the script holds down at this world step is added to the keyboard's state (bit 7),
// the events up to this step taken in order; nothing without the variable. The input poll asks
// at world steps alone, never for kNoWorldStep (engine/input.h), so the script is read at the
// first world step and kept for the run.
void AddScriptedKeys(uint32_t worldStep, uint8_t state[256]);
// Tests: the script is read again, from the variable as it is then, at the next world step.
void ForgetKeyScript();
