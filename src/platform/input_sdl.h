// The SDL input backend's conversions from SDL's figures to the game's.
#pragma once
#include <cstdint>

// Scan code for an SDL scancode, 0 for keys the game has no code for.
uint8_t ScanCodeForSdlScancode(int sdlScancode);
// Raw SDL axis (-32768..32767) to the range the game sets for its sticks.
int32_t ScaleJoystickAxis(int32_t raw);

// The pointer's position over the window as the mouse reads last saw it.
struct PointerTrack {
  bool known = false;
  int32_t x = 0, y = 0;
};

// What one mouse read found: the motion relative mode reported, and where the pointer stands
// over the window (when that could be read) of the window's size, in window units.
struct PointerRead {
  int32_t relX = 0, relY = 0;
  bool positionRead = false;
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// One read's movement in window units. A mouse reports its motion, and the pointer moves with
// it, by more where the system speeds it up; a pointer that reports positions (a tablet, a
// virtual machine's or a remote desktop's pointer, XTEST's absolute moves) moves the pointer
// alone, and relative mode then hears nothing or takes the position itself for motion. So on
// each axis the reported motion counts where it goes the pointer's way and no farther, or where
// the pointer stands at the window's edge and cannot show it (and it is less than half the
// window); elsewhere the pointer's own movement counts, the difference from the position the
// last read saw. The first position after the track was forgotten only sets it: a pointer far
// from where it was does not leap. Without a position the reported motion is all there is.
void PointerMovement(const PointerRead& read, PointerTrack* track, int32_t* dx, int32_t* dy);
