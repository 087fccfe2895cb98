/*
 * Sends made-up pointer events to the X server over one connection shared by all the functions
 * here. OpenTestPointer must succeed first: without a connection, moves and clicks do nothing and
 * the screen size reads 0 by 0.
 */
#include "display_gfx/xtest_pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace {
Display* gPointerDisplay = nullptr;
}  // namespace

bool OpenTestPointer() {
  // Drops a connection left from an earlier call, so opening twice leaks none.
  CloseTestPointer();
  gPointerDisplay = XOpenDisplay(nullptr);
  if (!gPointerDisplay) return false;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(gPointerDisplay, &event, &error, &major, &minor)) {
    CloseTestPointer();
    return false;
  }
  return true;
}

void CloseTestPointer() {
  if (gPointerDisplay) XCloseDisplay(gPointerDisplay);
  // Cleared so that a second close does nothing.
  gPointerDisplay = nullptr;
}

void MoveTestPointerTo(int x, int y) {
  if (!gPointerDisplay) return;
  XTestFakeMotionEvent(gPointerDisplay, DefaultScreen(gPointerDisplay), x, y, CurrentTime);
  XSync(gPointerDisplay, False);
}

void ClickTestPointer() {
  if (!gPointerDisplay) return;
  XTestFakeButtonEvent(gPointerDisplay, 1, True, CurrentTime);
  XTestFakeButtonEvent(gPointerDisplay, 1, False, CurrentTime);
  XSync(gPointerDisplay, False);
}

void TestScreenSize(int* width, int* height) {
  *width = *height = 0;
  if (!gPointerDisplay) return;
  *width = DisplayWidth(gPointerDisplay, DefaultScreen(gPointerDisplay));
  *height = DisplayHeight(gPointerDisplay, DefaultScreen(gPointerDisplay));
}
