// Input devices and the double-buffered key state: 256 bytes per snapshot, indexed by keyboard
// scan code, with codes from 0xF0 for mouse buttons and joystick directions and buttons.
#pragma once
#include <cstdint>

#include "platform/input_snapshots.h"

// Not a world step: an input poll outside the world (the title, the menus), which the tests' key
// script (engine/key_script.h) leaves alone.
constexpr uint32_t kNoWorldStep = 0xFFFFFFFFu;

// Codes above the keyboard's range.
enum : KeyCode {
  kKeyMouse0 = 0xF0,
  kKeyMouse1 = 0xF1,
  kKeyMouse2 = 0xF2,
  kKeyJoyUp = 0xF3,
  kKeyJoyRight = 0xF4,
  kKeyJoyDown = 0xF5,
  kKeyJoyLeft = 0xF6,
  kKeyJoyButton0 = 0xF7,   // .. 0xFE for buttons 0..7
  kKeyRightShift = 0x36,
};

struct DiMouseState {
  int32_t lX, lY, lZ;
  uint8_t rgbButtons[4];
};

struct DiJoyState {
  int32_t lX, lY, lZ;
  int32_t lRx, lRy, lRz;
  int32_t rglSlider[2];
  uint32_t rgdwPOV[4];
  uint8_t rgbButtons[32];
};
static_assert(sizeof(DiJoyState) == 80);

extern uint8_t gKeyState[2][256];
extern uint32_t gKeyHalf;   // 0 or 256: offset of the current snapshot in gKeyState
// The keyboard keys pressed since the poll before, in the order they went down, each with
// whether a Shift key was held then; a key pressed twice between two polls is there twice, as a
// fast typist's taps may be. Every keyboard key newly pressed in the current snapshot is among
// them: one the devices did not report comes after those they did, by code. Typing reads it.
extern KeyPressList gKeyPressOrder;
extern DiMouseState gMouseState;
extern DiJoyState gJoyState;
extern uint32_t gMouseHasThirdButton;
extern uint32_t gJoystickCount;
extern uint8_t gJoystickGuids[4][16];

// False only when the input system itself cannot be created (after its message).
bool CreateInputDevices();
// One snapshot of every device into the other half, which becomes current. worldStep: the
// world's step when the poll ends one (the tests' key script adds its keys for it), else
// kNoWorldStep.
void PollInput(uint32_t worldStep = kNoWorldStep);
void ReleaseInputDevices();
// Every snapshot, the key presses and what was found of the devices as a new process has them
// (all zero): after ReleaseInputDevices, or where no device was created.
void ClearInputState();
// After a message box: take the mouse again.
void ReacquireMouse();
// Around a lost display.
void UnacquireInputDevices();
void AcquireInputDevices();

const uint8_t* CurrentKeyState();
const uint8_t* PreviousKeyState();
// Codes above 255 are never down.
bool IsKeyHeld(KeyCode code);
bool IsKeyNewlyPressed(KeyCode code);
bool IsKeyNewlyReleased(KeyCode code);
