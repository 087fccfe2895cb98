// What one read of the mouse or of a joystick gives, shared by the input front and its two
// backends.
#pragma once
#include <cstdint>

// An index into a key state snapshot: a keyboard scan code (0x00..0xEF), a mouse button or a
// joystick direction or button (0xF0..0xFE); 0xFF is given by no device.
using KeyCode = uint32_t;

struct MouseSnapshot {
  int32_t lX, lY, lZ;   // motion and wheel since the last read
  uint8_t buttons[4];   // bit 7 set while down
};

struct JoystickSnapshot {
  int32_t lX, lY, lZ;   // -128..128
  uint8_t buttons[32];  // bit 7 set while down
};

constexpr uint32_t kMaxJoysticks = 4;

// One key press as it was made: the key's scan code and whether a Shift key was down then.
struct KeyPress {
  uint8_t code;
  uint8_t shifted;
};
// Key presses in the order they were made; a key pressed twice is there twice. Presses past
// the last place are dropped (far more than a typist makes between two reads).
constexpr uint32_t kMaxKeyPresses = 64;
struct KeyPressList {
  uint32_t count;
  KeyPress presses[kMaxKeyPresses];
};
// Appends a press; false, with nothing added, when the list is full.
inline bool AddKeyPress(KeyPressList* list, uint8_t code, bool shifted) {
  if (list->count >= kMaxKeyPresses) return false;
  list->presses[list->count++] = KeyPress{code, static_cast<uint8_t>(shifted ? 1 : 0)};
  return true;
}
