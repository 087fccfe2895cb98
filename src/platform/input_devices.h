// Keyboard, mouse and joysticks as device-state snapshots. The keyboard reads as 256 bytes
// indexed by the game's keyboard scan codes (bit 7 set while down); the mouse as motion since
// the last read, wheel and buttons; joysticks with their axes in -128..128. On the null backend
// every device reads the hand-set state of input_hand.h.
#pragma once
#include <cstdint>

#include "platform/input_hand.h"
#include "platform/input_sdl.h"
#include "platform/input_snapshots.h"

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
// order (when given) receives the keys pressed since the last read in the order they were made,
// each with the Shift keys as they were then; empty when the read fails.
bool InputReadKeyboard(uint8_t state[256], KeyPressList* order = nullptr);
bool InputReadMouse(MouseSnapshot* out);
uint32_t InputMouseButtonCount();
uint32_t InputJoystickCount();
bool InputReadJoystick(uint32_t index, JoystickSnapshot* out);
// The 16-byte identity of an enumerated joystick.
void InputJoystickGuid(uint32_t index, uint8_t guid[16]);
