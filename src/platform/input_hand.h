// The null backend's input devices, which read what a test set by hand.
#pragma once
#include <cstdint>

#include "platform/input_snapshots.h"

struct HandInputState {
  uint8_t keys[256];
  MouseSnapshot mouse;   // motion is taken by the next read
  uint32_t mouseButtons;
  uint32_t joystickCount;
  JoystickSnapshot joysticks[kMaxJoysticks];
  bool failReads;   // every read fails, as with the devices taken by another program
  // Pressed since the last read and perhaps released again (bit 7), taken by the next read: a
  // tap shorter than the time between two reads.
  uint8_t keyTaps[256];
  uint8_t mouseTaps[4];
  uint8_t joystickTaps[kMaxJoysticks][32];
  // The order of the key taps (TapHandKey), taken by the next read as the order they were made.
  KeyPressList keyTapOrder;
};
HandInputState& HandInput();
// A key pressed (and perhaps released again) since the last read, after the ones tapped before
// it, with the Shift keys as they are held now.
void TapHandKey(uint8_t code);
void ResetHandInput();   // no key down, a three-button mouse, no joystick
