// The SDL input backend's conversions from SDL's figures to the game's.
#pragma once
#include <cstdint>

// Scan code for an SDL scancode, 0 for keys the game has no code for.
uint8_t ScanCodeForSdlScancode(int sdlScancode);
// Raw SDL axis (-32768..32767) to the range the game sets for its sticks.
int32_t ScaleJoystickAxis(int32_t raw);
