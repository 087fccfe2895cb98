// Shared by the input front (input_devices.cpp) and its two backends, the SDL devices
// (input_sdl.cpp) and the hand-set devices of the null backend (input_hand.cpp). The front
// keeps whether the devices exist and are acquired; a backend is asked only when a read may
// be made.
#pragma once
#include <cstdint>

struct MouseSnapshot;
struct JoystickSnapshot;
struct KeyPressList;

struct InputBackend {
  bool (*create)();   // false when the input system is missing
  void (*release)();
  void (*acquireMouse)();
  void (*unacquire)();
  bool (*readKeyboard)(uint8_t state[256]);
  bool (*readMouse)(MouseSnapshot* out);
  void (*dropMouseMotion)();   // motion made while reads fail does not count
  uint32_t (*mouseButtonCount)();
  uint32_t (*joystickCount)();
  bool (*readJoystick)(uint32_t index, JoystickSnapshot* out);
  void (*joystickGuid)(uint32_t index, uint8_t guid[16]);
  // What went down since the last take, whether or not it is still down (bit 7 set), cleared by
  // the take. Keys, the four mouse buttons, a joystick's 32 buttons.
  void (*takeKeyPresses)(uint8_t pressed[256]);
  void (*takeMousePresses)(uint8_t pressed[4]);
  void (*takeJoystickPresses)(uint32_t index, uint8_t pressed[32]);
  // The key presses of takeKeyPresses in the order they were made, cleared by the take.
  void (*takeKeyPressOrder)(KeyPressList* out);
};
extern const InputBackend kSdlInput;
extern const InputBackend kHandInput;
