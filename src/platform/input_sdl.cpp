// The SDL input devices: the keyboard through SDL's scancodes mapped to the game's scan codes,
// the mouse in relative mode with the wheel gathered from events (and, for a pointer that
// reports positions only, its movement from those), and up to four joysticks (game controllers
// where SDL knows them as such).
#include "platform/input_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "platform/input_backend.h"
#include "platform/input_snapshots.h"
#include "platform/platform_internal.h"

namespace {

struct ScanPair {
  SDL_Scancode sdl;
  uint8_t code;
};

// Every key the game can bind or name, by the scan codes of its key table: both Shift, Ctrl
// and Alt keys, the keypad and the arrow block each have their own code.
constexpr ScanPair kScanPairs[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07}, {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12}, {SDL_SCANCODE_R, 0x13},
    {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C}, {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20}, {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A}, {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31}, {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34}, {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A}, {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E}, {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51}, {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57}, {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70}, {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, {SDL_SCANCODE_KP_EQUALS, 0x8D},
    {SDL_SCANCODE_AUDIOPREV, 0x90}, {SDL_SCANCODE_STOP, 0x95}, {SDL_SCANCODE_AUDIONEXT, 0x99},
    {SDL_SCANCODE_KP_ENTER, 0x9C}, {SDL_SCANCODE_RCTRL, 0x9D}, {SDL_SCANCODE_MUTE, 0xA0},
    {SDL_SCANCODE_CALCULATOR, 0xA1}, {SDL_SCANCODE_AUDIOPLAY, 0xA2}, {SDL_SCANCODE_AUDIOSTOP, 0xA4},
    {SDL_SCANCODE_VOLUMEDOWN, 0xAE}, {SDL_SCANCODE_VOLUMEUP, 0xB0}, {SDL_SCANCODE_AC_HOME, 0xB2},
    {SDL_SCANCODE_KP_COMMA, 0xB3}, {SDL_SCANCODE_KP_DIVIDE, 0xB5}, {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8}, {SDL_SCANCODE_PAUSE, 0xC5}, {SDL_SCANCODE_HOME, 0xC7},
    {SDL_SCANCODE_UP, 0xC8}, {SDL_SCANCODE_PAGEUP, 0xC9}, {SDL_SCANCODE_LEFT, 0xCB},
    {SDL_SCANCODE_RIGHT, 0xCD}, {SDL_SCANCODE_END, 0xCF}, {SDL_SCANCODE_DOWN, 0xD0},
    {SDL_SCANCODE_PAGEDOWN, 0xD1}, {SDL_SCANCODE_INSERT, 0xD2}, {SDL_SCANCODE_DELETE, 0xD3},
    {SDL_SCANCODE_LGUI, 0xDB}, {SDL_SCANCODE_RGUI, 0xDC}, {SDL_SCANCODE_APPLICATION, 0xDD},
    {SDL_SCANCODE_POWER, 0xDE}, {SDL_SCANCODE_SLEEP, 0xDF}, {SDL_SCANCODE_AC_SEARCH, 0xE5},
    {SDL_SCANCODE_AC_BOOKMARKS, 0xE6}, {SDL_SCANCODE_AC_REFRESH, 0xE7}, {SDL_SCANCODE_AC_STOP, 0xE8},
    {SDL_SCANCODE_AC_FORWARD, 0xE9}, {SDL_SCANCODE_AC_BACK, 0xEA}, {SDL_SCANCODE_COMPUTER, 0xEB},
    {SDL_SCANCODE_MAIL, 0xEC}, {SDL_SCANCODE_MEDIASELECT, 0xED},
};

struct Joystick {
  SDL_Joystick* stick;
  SDL_GameController* pad;   // set when SDL knows the device as a game controller
  uint8_t guid[16];
};

Joystick gSticks[kMaxJoysticks];
uint32_t gStickCount = 0;
int32_t gWheel = 0;   // wheel motion gathered from events since the last mouse read
PointerTrack gPointer;   // where the pointer stood over the window at the last mouse read
// Relative mode made by warping the pointer back to the window's middle (asked for by the
// hint): the pointer's position then says nothing of its movement.
bool gRelativeByWarps = false;
// Presses gathered from events since the last take: the state SDL keeps says only what is down
// now, and a tap can begin and end between two reads.
uint8_t gKeyPresses[256];
KeyPressList gKeyPressOrder;   // the same presses in the order the events came
uint8_t gMousePresses[4];
uint8_t gStickPresses[kMaxJoysticks][32];

void NoteStickPress(SDL_JoystickID id, int button, bool pad) {
  if (button < 0 || button >= 32) return;
  for (uint32_t i = 0; i < gStickCount; ++i) {
    // A game controller reports each press twice, as a controller and as a joystick button:
    // only the kind it is read by counts.
    if (SDL_JoystickInstanceID(gSticks[i].stick) != id || (gSticks[i].pad != nullptr) != pad) continue;
    gStickPresses[i][button] = 0x80;
  }
}

int EventWatch(void*, SDL_Event* e) {
  switch (e->type) {
    case SDL_MOUSEWHEEL:
      gWheel += e->wheel.y * 120;   // one notch, as the game counts it
      break;
    case SDL_KEYDOWN:
      if (!e->key.repeat) {
        if (const uint8_t code = ScanCodeForSdlScancode(e->key.keysym.scancode)) {
          gKeyPresses[code] = 0x80;
          AddKeyPress(&gKeyPressOrder, code, (e->key.keysym.mod & KMOD_SHIFT) != 0);
        }
      }
      break;
    case SDL_MOUSEBUTTONDOWN: {
      int b = -1;
      switch (e->button.button) {
        case SDL_BUTTON_LEFT: b = 0; break;
        case SDL_BUTTON_RIGHT: b = 1; break;
        case SDL_BUTTON_MIDDLE: b = 2; break;
        case SDL_BUTTON_X1: b = 3; break;
        default: break;
      }
      if (b >= 0) gMousePresses[b] = 0x80;
      break;
    }
    case SDL_JOYBUTTONDOWN: NoteStickPress(e->jbutton.which, e->jbutton.button, false); break;
    case SDL_CONTROLLERBUTTONDOWN: NoteStickPress(e->cbutton.which, e->cbutton.button, true); break;
    default: break;
  }
  return 0;
}

void ClearPresses() {
  std::memset(gKeyPresses, 0, sizeof gKeyPresses);
  gKeyPressOrder = KeyPressList{};
  std::memset(gMousePresses, 0, sizeof gMousePresses);
  std::memset(gStickPresses, 0, sizeof gStickPresses);
}

void CloseSticks() {
  for (uint32_t i = 0; i < gStickCount; ++i) {
    if (gSticks[i].pad) SDL_GameControllerClose(gSticks[i].pad);
    else if (gSticks[i].stick) SDL_JoystickClose(gSticks[i].stick);
    gSticks[i] = Joystick{};
  }
  gStickCount = 0;
}

void OpenSticks() {
  const int n = SDL_NumJoysticks();
  for (int i = 0; i < n && gStickCount < kMaxJoysticks; ++i) {
    Joystick j{};
    if (SDL_IsGameController(i)) {
      j.pad = SDL_GameControllerOpen(i);
      if (j.pad) j.stick = SDL_GameControllerGetJoystick(j.pad);
    } else {
      j.stick = SDL_JoystickOpen(i);
    }
    if (!j.stick) continue;   // absent or refused: skipped, the next one takes the place
    SDL_JoystickGUID g = SDL_JoystickGetGUID(j.stick);
    std::memcpy(j.guid, g.data, 16);
    gSticks[gStickCount++] = j;
  }
}

uint8_t Down(bool pressed) { return pressed ? 0x80 : 0x00; }

bool Create() {
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
    // No joystick support is not a missing input system: keyboard and mouse still work.
    SDL_ClearError();
  } else {
    OpenSticks();
  }
  SDL_AddEventWatch(EventWatch, nullptr);
  gWheel = 0;
  ClearPresses();
  return true;
}

void Release() {
  SDL_DelEventWatch(EventWatch, nullptr);
  ClearPresses();
  CloseSticks();
  if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

void AcquireMouse() {
  if (!PlatformSdlWindow()) return;
  // Exclusive use: the system pointer is hidden and only motion is reported.
  if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0) SDL_ClearError();
  gRelativeByWarps = SDL_GetHintBoolean(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, SDL_FALSE) == SDL_TRUE;
  int dx, dy;
  SDL_GetRelativeMouseState(&dx, &dy);   // motion from before the capture does not count
  gPointer = PointerTrack{};             // nor does the way the pointer went meanwhile
}

void Unacquire() {
  if (PlatformSdlWindow()) SDL_SetRelativeMouseMode(SDL_FALSE);
  gPointer = PointerTrack{};
}

bool ReadKeyboard(uint8_t state[256]) {
  SDL_PumpEvents();
  int count = 0;
  const Uint8* keys = SDL_GetKeyboardState(&count);
  for (int i = 0; i < count && i < SDL_NUM_SCANCODES; ++i) {
    if (!keys[i]) continue;
    const uint8_t code = ScanCodeForSdlScancode(i);
    if (code) state[code] = 0x80;
  }
  return true;
}

void DropMouseMotion() {
  gWheel = 0;
  SDL_GetRelativeMouseState(nullptr, nullptr);
  gPointer = PointerTrack{};
  ForgetPointerMotionCarry();
}

bool ReadMouse(MouseSnapshot* out) {
  PointerRead read;
  const Uint32 b = SDL_GetRelativeMouseState(&read.relX, &read.relY);
  // Relative mode hears a mouse's own motion; a pointer that reports positions shows only in
  // the system pointer's position, read here too.
  read.positionRead = !gRelativeByWarps && PointerPositionOverWindow(&read.x, &read.y);
  if (PlatformSdlWindow()) SDL_GetWindowSize(PlatformSdlWindow(), &read.width, &read.height);
  int32_t mx = 0, my = 0;
  PointerMovement(read, &gPointer, &mx, &my);
  int dx = mx, dy = my;
  PointerMotionToPicturePixels(&dx, &dy);
  out->lX = dx;
  out->lY = dy;
  out->lZ = gWheel;
  gWheel = 0;
  out->buttons[0] = Down(b & SDL_BUTTON_LMASK);
  out->buttons[1] = Down(b & SDL_BUTTON_RMASK);
  out->buttons[2] = Down(b & SDL_BUTTON_MMASK);
  out->buttons[3] = Down(b & SDL_BUTTON_X1MASK);
  return true;
}

// SDL cannot tell how many buttons a mouse has; every pointer it drives reports a middle button.
uint32_t MouseButtonCount() { return 3; }
uint32_t JoystickCount() { return gStickCount; }

bool ReadJoystick(uint32_t index, JoystickSnapshot* out) {
  const Joystick& j = gSticks[index];
  SDL_JoystickUpdate();
  if (!SDL_JoystickGetAttached(j.stick)) return false;
  if (j.pad) {
    out->lX = ScaleJoystickAxis(SDL_GameControllerGetAxis(j.pad, SDL_CONTROLLER_AXIS_LEFTX));
    out->lY = ScaleJoystickAxis(SDL_GameControllerGetAxis(j.pad, SDL_CONTROLLER_AXIS_LEFTY));
    out->lZ = ScaleJoystickAxis(SDL_GameControllerGetAxis(j.pad, SDL_CONTROLLER_AXIS_RIGHTX));
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; ++b)
      out->buttons[b] = Down(SDL_GameControllerGetButton(j.pad, static_cast<SDL_GameControllerButton>(b)));
  } else {
    const int axes = SDL_JoystickNumAxes(j.stick);
    if (axes > 0) out->lX = ScaleJoystickAxis(SDL_JoystickGetAxis(j.stick, 0));
    if (axes > 1) out->lY = ScaleJoystickAxis(SDL_JoystickGetAxis(j.stick, 1));
    if (axes > 2) out->lZ = ScaleJoystickAxis(SDL_JoystickGetAxis(j.stick, 2));
    const int buttons = std::min(SDL_JoystickNumButtons(j.stick), 32);
    for (int b = 0; b < buttons; ++b) out->buttons[b] = Down(SDL_JoystickGetButton(j.stick, b));
  }
  return true;
}

void JoystickGuid(uint32_t index, uint8_t guid[16]) { std::memcpy(guid, gSticks[index].guid, 16); }

void TakeKeyPresses(uint8_t pressed[256]) {
  std::memcpy(pressed, gKeyPresses, sizeof gKeyPresses);
  std::memset(gKeyPresses, 0, sizeof gKeyPresses);
}
void TakeKeyPressOrder(KeyPressList* out) {
  *out = gKeyPressOrder;
  gKeyPressOrder = KeyPressList{};
}
void TakeMousePresses(uint8_t pressed[4]) {
  std::memcpy(pressed, gMousePresses, sizeof gMousePresses);
  std::memset(gMousePresses, 0, sizeof gMousePresses);
}
void TakeJoystickPresses(uint32_t index, uint8_t pressed[32]) {
  std::memcpy(pressed, gStickPresses[index], 32);
  std::memset(gStickPresses[index], 0, 32);
}

}  // namespace

const InputBackend kSdlInput = {
    .create = Create,
    .release = Release,
    .acquireMouse = AcquireMouse,
    .unacquire = Unacquire,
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

namespace {
int32_t AxisMovement(int32_t reported, int32_t moved, int32_t at, int32_t size) {
  if (moved != 0) {
    const bool agrees = reported != 0 && (reported > 0) == (moved > 0) && std::abs(reported) <= std::abs(moved) + 2;
    return agrees ? reported : moved;
  }
  const bool atEdge = at <= 0 || at >= size - 1;
  return atEdge && std::abs(reported) < size / 2 ? reported : 0;
}
}  // namespace

void PointerMovement(const PointerRead& read, PointerTrack* track, int32_t* dx, int32_t* dy) {
  *dx = read.relX;
  *dy = read.relY;
  if (!read.positionRead) {
    *track = PointerTrack{};
    return;
  }
  const int32_t movedX = track->known ? read.x - track->x : 0, movedY = track->known ? read.y - track->y : 0;
  *dx = AxisMovement(read.relX, movedX, read.x, read.width);
  *dy = AxisMovement(read.relY, movedY, read.y, read.height);
  *track = PointerTrack{true, read.x, read.y};
}

int32_t ScaleJoystickAxis(int32_t raw) {
  raw = std::clamp(raw, -32768, 32767);
  // Symmetric: -32767 and 32767 are the ends; SDL's extra -32768 reads as the end too.
  const int32_t v = raw * 128 / 32767;
  return std::clamp(v, -128, 128);
}

uint8_t ScanCodeForSdlScancode(int sdlScancode) {
  static const auto kTable = [] {
    std::array<uint8_t, SDL_NUM_SCANCODES> t{};
    for (const ScanPair& p : kScanPairs) t[p.sdl] = p.code;
    return t;
  }();
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
  return kTable[static_cast<size_t>(sdlScancode)];
}
