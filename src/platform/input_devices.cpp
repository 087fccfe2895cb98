// The input front: whether the devices exist and are acquired, which backend reads them, and
// the reads refused while they may not be made.
#include "platform/input_devices.h"

#include <cstring>

#include "platform/input_backend.h"
#include "platform/window.h"

namespace {

bool gCreated = false;
bool gAcquired = false;
const InputBackend* gBackend = &kHandInput;   // the SDL devices only while created on SDL

bool CanRead() { return gCreated && gAcquired && PlatformHasFocus(); }

}  // namespace

bool InputSystemCreate() {
  const InputBackend* backend = PlatformIsHeadless() ? &kHandInput : &kSdlInput;
  if (!backend->create()) return false;
  gBackend = backend;
  gCreated = true;
  InputAcquire();
  return true;
}

void InputSystemRelease() {
  if (!gCreated) return;
  InputUnacquire();
  gBackend->release();
  gCreated = false;
  gBackend = &kHandInput;
}

void InputAcquire() {
  if (!gCreated) return;
  gAcquired = true;
  InputAcquireMouse();
}

void InputUnacquire() {
  if (!gCreated) return;
  gAcquired = false;
  if (gBackend->unacquire) gBackend->unacquire();
}

void InputAcquireMouse() {
  if (!gCreated || !gBackend->acquireMouse) return;
  gBackend->acquireMouse();
}

// Presses are taken after the read, which gathers the newest events, and taken whatever the
// read gave, so those made while reads fail are dropped.
template <size_t N>
bool AddPresses(bool read, uint8_t* state, const uint8_t (&pressed)[N]) {
  if (!read) return false;
  for (size_t i = 0; i < N; ++i) state[i] |= pressed[i] & 0x80;
  return true;
}

bool InputReadKeyboard(uint8_t state[256], KeyPressList* order) {
  std::memset(state, 0, 256);
  const bool read = CanRead() && gBackend->readKeyboard(state);
  uint8_t pressed[256] = {};
  gBackend->takeKeyPresses(pressed);
  KeyPressList made{};
  gBackend->takeKeyPressOrder(&made);
  if (!read) std::memset(state, 0, 256);
  if (order) *order = read ? made : KeyPressList{};
  return AddPresses(read, state, pressed);
}

bool InputReadMouse(MouseSnapshot* out) {
  *out = MouseSnapshot{};
  // Motion made while reads fail is dropped, so the pointer does not leap once they come back.
  if (!CanRead()) gBackend->dropMouseMotion();
  const bool read = CanRead() && gBackend->readMouse(out);
  uint8_t pressed[4] = {};
  gBackend->takeMousePresses(pressed);
  if (!read) *out = MouseSnapshot{};
  return AddPresses(read, out->buttons, pressed);
}

uint32_t InputMouseButtonCount() { return gBackend->mouseButtonCount(); }

uint32_t InputJoystickCount() { return gCreated ? gBackend->joystickCount() : 0; }

bool InputReadJoystick(uint32_t index, JoystickSnapshot* out) {
  *out = JoystickSnapshot{};
  if (index >= InputJoystickCount()) return false;
  const bool read = CanRead() && gBackend->readJoystick(index, out);
  uint8_t pressed[32] = {};
  gBackend->takeJoystickPresses(index, pressed);
  if (!read) *out = JoystickSnapshot{};
  return AddPresses(read, out->buttons, pressed);
}

void InputJoystickGuid(uint32_t index, uint8_t guid[16]) {
  std::memset(guid, 0, 16);
  if (index >= InputJoystickCount()) return;
  gBackend->joystickGuid(index, guid);
}
