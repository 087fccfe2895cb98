/* Drives the top-level window with the given title (of the given process, 0 for any): waits
   up to SECONDS for it, then runs the steps in order:
     press:KEYSYM     a key pressed and released (KeySym names such as Return, Escape, Down),
                      held for a third of a second
     tap:KEYSYM       a key pressed and released at once, in one burst of events
     down:KEYSYM      a key pressed and held     up:KEYSYM   released
     sleep:MS         a pause
     shot:FILE        the window's picture as a binary PPM
   The key events go to the window itself (XSendEvent), as a keyboard with the focus sends
   them. Exit 0 when every step was done.
   With the single step "-" it serves a script instead: it reads lines of steps from its input
   and answers each line with "ok" (every step done) or "failed", until the input ends; a
   script that drives the window many times starts one process and finds the window once. */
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

static int SendKey(Display* d, Window w, const char* name, int press) {
  KeySym sym = XStringToKeysym(name);
  KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
  if (!code) {
    fprintf(stderr, "no key \"%s\"\n", name);
    return 0;
  }
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xkey.type = press ? KeyPress : KeyRelease;
  e.xkey.display = d;
  e.xkey.window = w;
  e.xkey.root = DefaultRootWindow(d);
  e.xkey.time = CurrentTime;
  e.xkey.same_screen = True;
  e.xkey.keycode = code;
  XSendEvent(d, w, True, press ? KeyPressMask : KeyReleaseMask, &e);
  XFlush(d);
  return 1;
}

static int Shot(Display* d, Window w, const char* path) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return 0;
  XImage* img = XGetImage(d, w, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
  if (!img) {
    fprintf(stderr, "the window's picture could not be read\n");
    return 0;
  }
  unsigned char* rgb = malloc((size_t)a.width * (size_t)a.height * 3);
  FILE* f = rgb ? fopen(path, "wb") : NULL;
  if (!f) {
    free(rgb);
    XDestroyImage(img);
    return 0;
  }
  /* A 24-bit display's pixels are 32-bit words in the client's byte order: read as they lie.
     Any other layout goes through XGetPixel. */
  const unsigned long one = 1;
  const int native = img->bits_per_pixel == 32 && img->red_mask == 0xFF0000 && img->green_mask == 0xFF00 &&
                     img->blue_mask == 0xFF && img->byte_order == (*(const unsigned char*)&one ? LSBFirst : MSBFirst);
  unsigned char* out = rgb;
  for (int y = 0; y < a.height; ++y) {
    const unsigned char* row = (const unsigned char*)img->data + (size_t)y * (size_t)img->bytes_per_line;
    for (int x = 0; x < a.width; ++x, out += 3) {
      unsigned long p;
      if (native) {
        unsigned int word;
        memcpy(&word, row + (size_t)x * 4, 4);
        p = word;
      } else {
        p = XGetPixel(img, x, y);
      }
      out[0] = (unsigned char)((p & img->red_mask) >> 16);
      out[1] = (unsigned char)((p & img->green_mask) >> 8);
      out[2] = (unsigned char)(p & img->blue_mask);
    }
  }
  XDestroyImage(img);
  fprintf(f, "P6\n%d %d\n255\n", a.width, a.height);
  const size_t bytes = (size_t)a.width * (size_t)a.height * 3;
  const int written = fwrite(rgb, 1, bytes, f) == bytes;
  free(rgb);
  return (fclose(f) == 0) & written;
}

/* One step; 1 when it was done. */
static int Step(Display* d, Window w, const char* step) {
  int ok = 1;
  if (strncmp(step, "press:", 6) == 0) {
    ok = SendKey(d, w, step + 6, 1);
    usleep(300000);   /* held over several of the game's updates, even on a busy machine */
    ok = ok && SendKey(d, w, step + 6, 0);
    usleep(300000);
  } else if (strncmp(step, "tap:", 4) == 0) {
    ok = SendKey(d, w, step + 4, 1) && SendKey(d, w, step + 4, 0);
  } else if (strncmp(step, "down:", 5) == 0) {
    ok = SendKey(d, w, step + 5, 1);
  } else if (strncmp(step, "up:", 3) == 0) {
    ok = SendKey(d, w, step + 3, 0);
  } else if (strncmp(step, "sleep:", 6) == 0) {
    usleep((useconds_t)atoi(step + 6) * 1000);
  } else if (strncmp(step, "shot:", 5) == 0) {
    ok = Shot(d, w, step + 5);
  } else {
    fprintf(stderr, "unknown step \"%s\"\n", step);
    ok = 0;
  }
  if (!ok) fprintf(stderr, "step \"%s\" failed\n", step);
  return ok;
}

/* Lines of steps from the input, each answered on the output. */
static int Serve(Display* d, Window w) {
  char line[4096];
  while (fgets(line, sizeof line, stdin)) {
    int ok = 1;
    for (char* step = strtok(line, " \t\r\n"); step && ok; step = strtok(NULL, " \t\r\n")) ok = Step(d, w, step);
    printf("%s\n", ok ? "ok" : "failed");
    fflush(stdout);
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: %s TITLE SECONDS PID STEP...\n", argv[0]);
    return 2;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "no display\n");
    return 2;
  }
  const int tenths = atoi(argv[2]) * 10;
  const long pid = atol(argv[3]);
  Window w = 0;
  for (int i = 0; i < tenths && !w; ++i) {
    w = FindByName(d, DefaultRootWindow(d), argv[1], pid);
    if (!w) usleep(100000);
  }
  if (!w) {
    fprintf(stderr, "window \"%s\" not found\n", argv[1]);
    return 1;
  }
  if (argc == 5 && strcmp(argv[4], "-") == 0) {
    Serve(d, w);
    XCloseDisplay(d);
    return 0;
  }
  for (int i = 4; i < argc; ++i)
    if (!Step(d, w, argv[i])) return 1;
  XCloseDisplay(d);
  return 0;
}
