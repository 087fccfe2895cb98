// The null backend's input: devices that read what a test set by hand.
#include <algorithm>
#include <cstring>

#include "platform/input_backend.h"
#include "platform/input_hand.h"
#include "platform/null_backend.h"

namespace {

constexpr uint8_t kLeftShiftCode = 0x2A, kRightShiftCode = 0x36;

// The lambda sets a three-button mouse before any test runs; ResetHandInput repeats the same
// default, so a change to one belongs in both.
HandInputState gHand = [] {
  HandInputState h{};
  h.mouseButtons = 3;
  return h;
}();

bool Create() { return !NullBackendRefuses(kNullFailInput); }
void Release() {}

// A failed read returns before the copy, leaving the caller's bytes as they were.
bool ReadKeyboard(uint8_t state[256]) {
  if (gHand.failReads) return false;
  std::memcpy(state, gHand.keys, 256);
  return true;
}

// Motion is taken by the read that sees it.
void DropMouseMotion() { gHand.mouse.lX = gHand.mouse.lY = gHand.mouse.lZ = 0; }

bool ReadMouse(MouseSnapshot* out) {
  if (gHand.failReads) return false;
  *out = gHand.mouse;
  // Only motion is cleared, after the copy; the buttons stay down until the test lifts them. A
  // failed read never gets here, so its motion waits for the next good one.
  DropMouseMotion();
  return true;
}

uint32_t MouseButtonCount() { return gHand.mouseButtons; }
// The cap keeps indexes below the count inside the four-entry arrays: a test that sets 6 gets 4.
uint32_t JoystickCount() { return std::min(gHand.joystickCount, kMaxJoysticks); }

bool ReadJoystick(uint32_t index, JoystickSnapshot* out) {
  if (gHand.failReads) return false;
  *out = gHand.joysticks[index];
  // The limits apply to the caller's copy alone: a hand-set 300 reads as 128 but stays 300 in
  // gHand.
  out->lX = std::clamp(out->lX, -128, 128);
  out->lY = std::clamp(out->lY, -128, 128);
  out->lZ = std::clamp(out->lZ, -128, 128);
  return true;
}

void JoystickGuid(uint32_t index, uint8_t guid[16]) { guid[0] = static_cast<uint8_t>(index + 1); }

// N comes from the tap array, so pressed must have room for 256, 4 or 32 bytes. Clearing after the
// copy reports each tap once.
template <size_t N>
void Take(uint8_t (&taps)[N], uint8_t* pressed) {
  std::memcpy(pressed, taps, N);
  std::memset(taps, 0, N);
}
void TakeKeyPresses(uint8_t pressed[256]) { Take(gHand.keyTaps, pressed); }
void TakeMousePresses(uint8_t pressed[4]) { Take(gHand.mouseTaps, pressed); }
void TakeJoystickPresses(uint32_t index, uint8_t pressed[32]) { Take(gHand.joystickTaps[index], pressed); }
void TakeKeyPressOrder(KeyPressList* out) {
  *out = gHand.keyTapOrder;
  gHand.keyTapOrder = KeyPressList{};
}

}  // namespace

const InputBackend kHandInput = {
    .create = Create,
    .release = Release,
    .acquireMouse = nullptr,
    .unacquire = nullptr,
    .readKeyboard = ReadKeyboard,
    .readMouse = ReadMouse,
    .dropMouseMotion = DropMouseMotion,
    .mouseButtonCount = MouseButtonCount,
    .joystickCount = JoystickCount,
    .readJoystick = ReadJoystick,
    .joystickGuid = JoystickGuid,
    .takeKeyPresses = TakeKeyPresses,
    .takeMousePresses = TakeMousePresses,
    .takeJoystickPresses = TakeJoystickPresses,
    .takeKeyPressOrder = TakeKeyPressOrder,
};

HandInputState& HandInput() { return gHand; }

// Shift is taken from keys, not from earlier taps, so a test must set it there first: with
// keys[0x2A] at 0x80, tapping 0x1E records {0x1E, 1}. A full order list drops the entry, but the
// keyTaps bit is still set.
void TapHandKey(uint8_t code) {
  gHand.keyTaps[code] = 0x80;
  AddKeyPress(&gHand.keyTapOrder, code, ((gHand.keys[kLeftShiftCode] | gHand.keys[kRightShiftCode]) & 0x80) != 0);
}

void ResetHandInput() {
  gHand = HandInputState{};
  gHand.mouseButtons = 3;
}
