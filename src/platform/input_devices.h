// Keyboard, mouse and joysticks as device-state snapshots. The keyboard reads as 256 bytes
// indexed by the game's keyboard scan codes (bit 7 set while down); the mouse as motion since
// the last read, wheel and buttons; joysticks with their axes in -128..128. On the null backend
// every device reads the hand-set state below.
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

// False when the input system itself is missing.
bool InputSystemCreate();
void InputSystemRelease();
// Exclusive use of the devices while the window has the focus; readings fail otherwise.
void InputAcquire();
void InputUnacquire();
void InputAcquireMouse();

// Each read fails (false) while the devices are not acquired or the window lacks the focus.
// A key or button that went down since the last read reads as down even when it was released
// again before this one, so a press shorter than the time between two reads is not lost;
// presses made while reads fail do not count.
bool InputReadKeyboard(uint8_t state[256]);
bool InputReadMouse(MouseSnapshot* out);
uint32_t InputMouseButtonCount();
uint32_t InputJoystickCount();
bool InputReadJoystick(uint32_t index, JoystickSnapshot* out);
// The 16-byte identity of an enumerated joystick.
void InputJoystickGuid(uint32_t index, uint8_t guid[16]);

// Scan code for an SDL scancode, 0 for keys the game has no code for.
uint8_t ScanCodeForSdlScancode(int sdlScancode);
// Raw SDL axis (-32768..32767) to the range the game sets for its sticks.
int32_t ScaleJoystickAxis(int32_t raw);

// The null backend's devices, set by hand in tests.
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
};
HandInputState& HandInput();
void ResetHandInput();   // no key down, a three-button mouse, no joystick
