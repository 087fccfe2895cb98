// The display's pointer driven as a tablet, a touch screen or a virtual machine's pointer drives
// it: XTEST's absolute moves, which tell the server where the pointer is and no motion, and its
// button clicks. Each call returns once the server has taken the events. Apart from the test
// that uses it, so that Xlib's names meet none of the game's.
#pragma once

// Connects to the display the test runs under; false when there is none or it lacks XTEST.
bool OpenTestPointer();
void CloseTestPointer();
// The pointer put at (x, y) of the screen, in pixels from its top-left corner.
void MoveTestPointerTo(int x, int y);
// A press and release of the left button where the pointer stands.
void ClickTestPointer();
// The screen's size in pixels.
void TestScreenSize(int* width, int* height);
