#include "engine/input.h"

#include <cstring>

#include "engine/messages.h"
#include "platform/input_devices.h"

uint8_t gKeyState[2][256];
uint32_t gKeyStateCurrent;

namespace {
bool gInputCreated = false;
}

// The devices themselves are not read yet: every snapshot is all keys up.
bool CreateInputDevices() {
  if (!InputSystemCreate()) {
    ShowErrorMessage("FATAL ERROR: Could Not Create DirectX Input Object");
    return false;
  }
  std::memset(gKeyState, 0, sizeof gKeyState);
  gKeyStateCurrent = 0;
  gInputCreated = true;
  return true;
}

void PollInput() {
  if (!gInputCreated) return;
  gKeyStateCurrent ^= 1u;
  std::memset(gKeyState[gKeyStateCurrent], 0, 256);
}

void ReleaseInputDevices() {
  if (gInputCreated) InputSystemRelease();
  gInputCreated = false;
}

void ReacquireMouse() {}

bool IsKeyHeld(uint32_t code) { return code < 256 && (gKeyState[gKeyStateCurrent][code] & 0x80); }

bool IsKeyNewlyPressed(uint32_t code) {
  return code < 256 && (gKeyState[gKeyStateCurrent][code] & 0x80) && !(gKeyState[gKeyStateCurrent ^ 1u][code] & 0x80);
}
