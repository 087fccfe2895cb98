// Input devices and the double-buffered key state: 256 bytes per snapshot, indexed by
// keyboard scan code, with codes from 0xF0 for mouse buttons and joystick directions.
#pragma once
#include <cstdint>

extern uint8_t gKeyState[2][256];
extern uint32_t gKeyStateCurrent;   // which half is the current snapshot

// False only when the input system itself cannot be created.
bool CreateInputDevices();
void PollInput();
void ReleaseInputDevices();
// After a message box: take the mouse again.
void ReacquireMouse();

bool IsKeyHeld(uint32_t code);
bool IsKeyNewlyPressed(uint32_t code);
