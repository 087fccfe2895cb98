/* Asks the top-level window with the given title to close, as a window manager's close
   button does (WM_DELETE_WINDOW); with --destroy first, destroys it instead, as another
   program taking it away does (XDestroyWindow). Waits up to the given seconds for the window
   to appear. Given a process id, only a window of that process (_NET_WM_PID) counts, so
   several games can share one display. Exit 0 when the request was sent. */
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static long WindowPid(Display* d, Window w) {
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = NULL;
  long pid = -1;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) == Success && data) {
    if (format == 32 && count == 1) pid = *(long*)data;
    XFree(data);
  }
  return pid;
}

static Window FindByName(Display* d, Window w, const char* title, long pid) {
  char* name = NULL;
  if (XFetchName(d, w, &name) && name) {
    int hit = strcmp(name, title) == 0 && (pid <= 0 || WindowPid(d, w) == pid);
    XFree(name);
    if (hit) return w;
  }
  Window root, parent, *kids = NULL;
  unsigned int n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &kids, &n)) {
    for (unsigned int i = 0; i < n && !found; ++i) found = FindByName(d, kids[i], title, pid);
    if (kids) XFree(kids);
  }
  return found;
}

int main(int argc, char** argv) {
  const char* self = argv[0];
  const int destroy = argc > 1 && strcmp(argv[1], "--destroy") == 0;
  if (destroy) {
    --argc;
    ++argv;
  }
  if (argc < 3) {
    fprintf(stderr, "usage: %s [--destroy] TITLE SECONDS [PID]\n", self);
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "no display\n");
    return 2;
  }
  int tenths = atoi(argv[2]) * 10;
  const long pid = argc > 3 ? atol(argv[3]) : 0;
  Window w = 0;
  for (int i = 0; i < tenths && !w; ++i) {
    w = FindByName(d, DefaultRootWindow(d), argv[1], pid);
    if (!w) usleep(100000);
  }
  if (!w) {
    fprintf(stderr, "window \"%s\" not found\n", argv[1]);
    return 1;
  }
  if (destroy) {
    XDestroyWindow(d, w);
    XSync(d, False);
    XCloseDisplay(d);
    return 0;
  }
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)XInternAtom(d, "WM_DELETE_WINDOW", False);
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
  XCloseDisplay(d);
  return 0;
}
