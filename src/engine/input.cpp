/*
 * Polls the devices into two key snapshots that swap roles on each poll, so presses and releases
 * are found by comparing the current half with the previous one. Mouse and joystick buttons are
 * stored in the same snapshot above the keyboard's codes, and callers test them like keys.
 * PollInput does nothing until CreateInputDevices has succeeded.
 */
#include "engine/input.h"

#include <cstring>

#include "engine/key_script.h"
#include "engine/messages.h"
#include "engine/settings.h"
#include "platform/input_devices.h"
#include "platform/window.h"

uint8_t gKeyState[2][256];
uint32_t gKeyHalf;
KeyPressList gKeyPressOrder;
DiMouseState gMouseState;
DiJoyState gJoyState;
uint32_t gMouseHasThirdButton;
uint32_t gJoystickCount;
uint8_t gJoystickGuids[4][16];

namespace {
bool gInputCreated = false;
bool gHadFocus = true;

uint8_t* Half(uint32_t offset) { return &gKeyState[0][0] + offset; }

constexpr uint32_t kLeftShift = 0x2A;
constexpr uint32_t kKeyboardCodes = kKeyMouse0;

// The devices' presses of the keyboard's codes, then every key the snapshot shows newly down
// that they left out (a state written by hand, a press the events missed).
void TakeKeyPressOrder(const KeyPressList& made, const uint8_t* cur, const uint8_t* prev) {
  gKeyPressOrder = KeyPressList{};
  bool listed[256] = {};
  for (uint32_t i = 0; i < made.count; ++i) {
    const KeyPress p = made.presses[i];
    // A reported press counts only if the snapshot also shows the key down, so the list never
    // names a key that reads as up.
    if (p.code >= kKeyboardCodes || !(cur[p.code] & 0x80)) continue;
    // A press the list did not take stays unmarked, so the loop below can still try it.
    if (AddKeyPress(&gKeyPressOrder, p.code, p.shifted != 0)) listed[p.code] = true;
  }
  // The moment of an unreported press is unknown, so the Shift state of the snapshot stands in for
  // it.
  const bool shifted = ((cur[kLeftShift] | cur[kKeyRightShift]) & 0x80) != 0;
  for (uint32_t c = 0; c < kKeyboardCodes; ++c)
    if ((cur[c] & 0x80) && !(prev[c] & 0x80) && !listed[c]) AddKeyPress(&gKeyPressOrder, static_cast<uint8_t>(c), shifted);
}
}  // namespace

bool CreateInputDevices() {
  if (!InputSystemCreate()) {
    ShowErrorMessage("FATAL ERROR: Could Not Create SDL Input Devices");
    return false;
  }
  std::memset(gKeyState, 0, sizeof gKeyState);
  gKeyPressOrder = KeyPressList{};
  std::memset(&gMouseState, 0, sizeof gMouseState);
  std::memset(&gJoyState, 0, sizeof gJoyState);
  gKeyHalf = 0;
  gMouseHasThirdButton = InputMouseButtonCount() > 2 ? 1 : 0;
  // Without a third button, actions bound to it could not be triggered, so they move to the right
  // Shift key in gControlKeys itself.
  if (!gMouseHasThirdButton) {
    for (uint32_t& code : gControlKeys)
      if (code == kKeyMouse2) code = kKeyRightShift;
  }
  gJoystickCount = InputJoystickCount();
  std::memset(gJoystickGuids, 0, sizeof gJoystickGuids);
  for (uint32_t i = 0; i < gJoystickCount; ++i) InputJoystickGuid(i, gJoystickGuids[i]);
  gHadFocus = PlatformHasFocus();
  gInputCreated = true;
  return true;
}

void PollInput(uint32_t worldStep) {
  if (!gInputCreated) return;
  // Keys held when the window lost the focus must not read as held, or as pressed again later.
  const bool focus = PlatformHasFocus();
  // Both halves are cleared, so losing the focus does not show up as a key release either.
  if (gHadFocus && !focus) std::memset(gKeyState, 0, sizeof gKeyState);
  gHadFocus = focus;

  // Flips the offset between 0 and 256; the half that was current becomes the previous one.
  gKeyHalf ^= 256u;
  uint8_t* cur = Half(gKeyHalf);
  // A failed read leaves every key up (the read clears the half first), and no press.
  KeyPressList made{};
  InputReadKeyboard(cur, &made);
  // Scripted keys go in before the press order is taken, so they are listed as presses like real
  // ones.
  if (worldStep != kNoWorldStep) AddScriptedKeys(worldStep, cur);
  // These codes belong to the mouse and joystick, so anything the keyboard or the script set there
  // is dropped. With no joystick its codes stay up.
  for (uint32_t c = 0xF0; c < 256; ++c) cur[c] = 0;
  TakeKeyPressOrder(made, cur, Half(gKeyHalf ^ 256u));

  MouseSnapshot m;
  InputReadMouse(&m);   // on failure: no motion, no buttons
  gMouseState.lX = m.lX;
  gMouseState.lY = m.lY;
  gMouseState.lZ = m.lZ;
  std::memcpy(gMouseState.rgbButtons, m.buttons, 4);
  cur[kKeyMouse0] = m.buttons[0] & 0x80;
  cur[kKeyMouse1] = m.buttons[1] & 0x80;
  cur[kKeyMouse2] = m.buttons[2] & 0x80;

  if (gJoystickCount != 0) {
    JoystickSnapshot j;
    InputReadJoystick(0, &j);
    std::memset(&gJoyState, 0, sizeof gJoyState);
    gJoyState.lX = j.lX;
    gJoyState.lY = j.lY;
    gJoyState.lZ = j.lZ;
    std::memcpy(gJoyState.rgbButtons, j.buttons, 32);
    // An axis must pass 100 to count: -100 is still centred, -101 is up. The axes are tested
    // apart, so a diagonal holds two directions.
    cur[kKeyJoyUp] = j.lY < -100 ? 0x80 : 0;
    cur[kKeyJoyRight] = j.lX > 100 ? 0x80 : 0;
    cur[kKeyJoyDown] = j.lY > 100 ? 0x80 : 0;
    cur[kKeyJoyLeft] = j.lX < -100 ? 0x80 : 0;
    for (uint32_t b = 0; b < 8; ++b) cur[kKeyJoyButton0 + b] = j.buttons[b] & 0x80;
  }
}

// Later polls do nothing, but the last snapshots stay readable until ClearInputState.
void ReleaseInputDevices() {
  if (gInputCreated) InputSystemRelease();
  gInputCreated = false;
  gJoystickCount = 0;
}

void ClearInputState() {
  std::memset(gKeyState, 0, sizeof gKeyState);
  gKeyHalf = 0;
  gKeyPressOrder = KeyPressList{};
  gMouseState = DiMouseState{};
  gJoyState = DiJoyState{};
  gMouseHasThirdButton = 0;
  gJoystickCount = 0;
  std::memset(gJoystickGuids, 0, sizeof gJoystickGuids);
}

void ReacquireMouse() { InputAcquireMouse(); }
void UnacquireInputDevices() { InputUnacquire(); }
void AcquireInputDevices() { InputAcquire(); }

const uint8_t* CurrentKeyState() { return Half(gKeyHalf & 256u); }
const uint8_t* PreviousKeyState() { return Half((gKeyHalf ^ 256u) & 256u); }

bool IsKeyHeld(KeyCode code) { return code < 256 && (CurrentKeyState()[code] & 0x80); }

// True for one poll only, so a caller that skips a poll can miss the press.
bool IsKeyNewlyPressed(KeyCode code) {
  return code < 256 && (CurrentKeyState()[code] & 0x80) && !(PreviousKeyState()[code] & 0x80);
}

bool IsKeyNewlyReleased(KeyCode code) {
  return code < 256 && !(CurrentKeyState()[code] & 0x80) && (PreviousKeyState()[code] & 0x80);
}
