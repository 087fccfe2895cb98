// Keyboard, mouse and joysticks as device-state snapshots.
#pragma once
#include <cstdint>

// False when the input system itself is missing.
bool InputSystemCreate();
void InputSystemRelease();
