// What one read of the mouse or of a joystick gives, shared by the input front and its two
// backends.
#pragma once
#include <cstdint>

struct MouseSnapshot {
  int32_t lX, lY, lZ;   // motion and wheel since the last read
  uint8_t buttons[4];   // bit 7 set while down
};

struct JoystickSnapshot {
  int32_t lX, lY, lZ;   // -128..128
  uint8_t buttons[32];  // bit 7 set while down
};

constexpr uint32_t kMaxJoysticks = 4;
