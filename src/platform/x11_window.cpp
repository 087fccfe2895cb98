// What the platform asks of the X server beside SDL: where the pointer stands over the game's
// window, and the end of the game when its window or the whole display is taken away from
// under it. Xlib's own answer to either is to end the process on the spot (an X error for a
// destroyed window, the I/O error for a server gone), which skips the shut-down.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Of the game's headers only these, which Xlib's macros (None, Bool, Status) leave alone.
#include "platform/platform_internal.h"
#include "platform/x11_server_check.h"

namespace {

Display* gDisplay = nullptr;   // the connection the game's window lives on; null off X11
Window gXWindow = 0;
XErrorHandler gOldErrors = nullptr;
XIOErrorHandler gOldDisplayLost = nullptr;
bool gWatchingDisplay = false;
bool gWatching = false;
// Set from Xlib's error handler and SDL's event filter, taken by the message pump.
volatile sig_atomic_t gWindowGone = 0;
bool gWindowGoneTold = false;
bool (*gDisplayLostHook)() = nullptr;

// The window destroyed under the game shows first as an error on a request naming it; every
// error after that is its echo (the requests that were under way, the release at shut-down).
// Any other error is left to the handler that was there before.
int OnXError(Display* display, XErrorEvent* e) {
  if (gXWindow && e->resourceid == gXWindow && (e->error_code == BadWindow || e->error_code == BadDrawable))
    gWindowGone = 1;
  if (gWindowGone) return 0;
  return gOldErrors ? gOldErrors(display, e) : 0;
}

// The connection is gone: nothing more can be drawn or asked of the window, and Xlib ends the
// process once this returns. The files the shut-down writes are written here instead (each
// whole and synced before it is renamed into place), when the run has any to write, and the
// game ends as a close ends it, with exit code 0. It leaves by _exit: exit would run the
// destructors and exit handlers beside threads still at work (the sound effects' decoder, whose
// std::thread aborts the process when destroyed running, the audio output's, the GL driver's),
// into a connection that is gone.
int OnDisplayLost(Display*) {
  const bool written = gDisplayLostHook && gDisplayLostHook();
  std::fprintf(stderr,
               "Keldravin: the connection to the display was lost (the X server went away); the game ends, %s\n",
               written ? "its settings and graveyard written as on a close."
                       : "before its start-up was done, leaving the player's files as they were.");
  std::fflush(nullptr);
  _exit(0);
}

// A write to a server gone raises SIGPIPE, which would end the game on the spot: ignored (where
// nothing else handles it), the write fails instead and Xlib calls OnDisplayLost.
bool gPipeIgnored = false;
struct sigaction gOldPipe;

// The GL driver's set-up (the window's visual, then the context) reads the server's replies
// through XCB, which never calls Xlib's handler: with the server gone, a reply it takes for
// granted is missing and it faults reading it. While that set-up runs, a fault with the server
// seen gone ends the game as the display lost does; any other fault goes to the handler before,
// as if this one were not. Gone is the end of a second connection to the server, opened for
// this alone, together with the refusal of a fresh one by every place the server listens on:
// that connection still open is a server there, whatever the fresh ones get (a cleaner of /tmp
// may have taken its socket file away). Without it (refused at the start by a server that takes
// no further client, or its number no longer its socket) nothing shows the server gone, and a
// fault is a crash: the fresh ones refused are no proof, as a server at its client limit with its
// socket file taken away refuses them too. The game's own connection is not asked in its place:
// it is the one the faulting driver was reading, whose own errors may have ended it.
volatile sig_atomic_t gSetUpGuarded = 0;   // read in the handler
Display* gProbe = nullptr;                 // null: the server refused it, just after SDL's
XHeldConnection gProbeHeld;                // its socket, as it was when opened
// Probes let go without closing: their number had become another file's by the guard's end, so
// Xlib's close (a request written and its reply read, then the number closed) would have been
// made on a stranger's descriptor. Each is kept here, never touched again, a few kilobytes.
struct LetGoProbe {
  Display* display;
  LetGoProbe* next;
};
LetGoProbe* gLetGoProbes = nullptr;
XServerAddresses gServer;   // DISPLAY's, worked out before any fault
struct sigaction gOldFault;

// The threads that fault together ask once: the first to come takes the asking, and the others
// wait for its answer. Gone, it says so and ends the process, which ends them too; there, they
// all go on to the handler before.
std::atomic<bool> gFaultTaken{false};
std::atomic<bool> gFaultThere{false};
static_assert(std::atomic<bool>::is_always_lock_free, "taken in a signal handler");

// Only what is safe in a signal handler, taken wherever the driver faulted (a heap or stdio
// lock may be held): the line by write(2), and the end by _exit. Nothing is written: the
// set-up comes before anything of the run could need writing back (Config.cfg is read just
// before, and left as it was read).
void OnFault(int number, siginfo_t* info, void*) {
  const int savedErrno = errno;
  // A SIGSEGV sent (kill, raise) is no read of a reply that never came, whatever the server
  // does: it is sent again at once, and taken by the handler before once this one returns (it
  // has no instruction to run again).
  if (info && info->si_code <= 0) {
    ::sigaction(SIGSEGV, &gOldFault, nullptr);
    ::raise(number);
    errno = savedErrno;
    return;
  }
  if (gSetUpGuarded) {
    if (!gFaultTaken.exchange(true)) {
      // A server going down closes its connections one after the other: the probe's end may
      // come a moment after the driver's. A server still there answers a fresh connection at once.
      if (XServerGone(gServer, gProbeHeld, 2000)) {
        static const char kSaid[] =
            "Keldravin: the connection to the display was lost (the X server went away) while the window and "
            "device were made; the game ends, leaving its settings as they were read.\n";
        [[maybe_unused]] const ssize_t said = ::write(2, kSaid, sizeof kSaid - 1);
        _exit(0);
      }
      ::sigaction(SIGSEGV, &gOldFault, nullptr);
      gFaultThere.store(true);
    } else {
      // Another thread asks; gone, its _exit ends this one where it waits (poll, unlike a
      // sleep, may be called in a signal handler).
      while (!gFaultThere.load()) ::poll(nullptr, 0, 5);
    }
  }
  // Returning runs the faulting instruction again, under the handler that was there before.
  ::sigaction(SIGSEGV, &gOldFault, nullptr);
  errno = savedErrno;
}

void EndSetUpGuard() {
  if (!gSetUpGuarded) return;
  gSetUpGuarded = 0;
  ::sigaction(SIGSEGV, &gOldFault, nullptr);
  Display* probe = gProbe;
  const XHeldConnection held = gProbeHeld;
  gProbe = nullptr;
  gProbeHeld = XHeldConnection{};
  if (!probe) return;
  if (XStillHeld(held)) {
    XCloseDisplay(probe);
    return;
  }
  std::fprintf(stderr,
               "Keldravin: the descriptor of the game's second connection to the display was closed and reused "
               "elsewhere; that connection is let go without closing it.\n");
  gLetGoProbes = new LetGoProbe{probe, gLetGoProbes};
}

// A destroyed window sends its DestroyNotify: the window system's messages reach this filter
// only (none is queued), so the game's pump sees no more of them than before.
int FilterWindowMessages(void*, SDL_Event* e) {
  if (e->type != SDL_SYSWMEVENT) return 1;
  const SDL_SysWMmsg* m = e->syswm.msg;
  if (m && m->subsystem == SDL_SYSWM_X11 && m->msg.x11.event.type == DestroyNotify &&
      m->msg.x11.event.xdestroywindow.window == gXWindow)
    gWindowGone = 1;
  return 0;
}

}  // namespace

void WatchX11Display() {
  if (gWatchingDisplay) return;
  // Xlib's own, process-wide: set before SDL opens the display (SDL sets none of its own), it
  // hears a server gone from the first request on.
  gOldDisplayLost = XSetIOErrorHandler(OnDisplayLost);
  gWatchingDisplay = true;
  struct sigaction ignore;
  std::memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (::sigaction(SIGPIPE, nullptr, &gOldPipe) == 0 && gOldPipe.sa_handler == SIG_DFL &&
      !(gOldPipe.sa_flags & SA_SIGINFO))
    gPipeIgnored = ::sigaction(SIGPIPE, &ignore, nullptr) == 0;
}

void BeginX11SetUpGuard() {
  if (gSetUpGuarded || !gWatchingDisplay) return;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || SDL_strcmp(driver, "x11") != 0) return;
  gServer = XServerAddressesOf(std::getenv("DISPLAY"));
  gProbe = XOpenDisplay(nullptr);
  gProbeHeld = gProbe ? XHeldConnectionOf(ConnectionNumber(gProbe)) : XHeldConnection{};
  gFaultTaken.store(false);
  gFaultThere.store(false);
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_sigaction = OnFault;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  gSetUpGuarded = ::sigaction(SIGSEGV, &sa, &gOldFault) == 0;
  if (!gSetUpGuarded && gProbe) {
    XCloseDisplay(gProbe);
    gProbe = nullptr;
    gProbeHeld = XHeldConnection{};
  }
}

void EndX11SetUpGuard() { EndSetUpGuard(); }

void UnwatchX11Display() {
  EndSetUpGuard();
  if (!gWatchingDisplay) return;
  XSetIOErrorHandler(gOldDisplayLost);
  gOldDisplayLost = nullptr;
  if (gPipeIgnored) ::sigaction(SIGPIPE, &gOldPipe, nullptr);
  gPipeIgnored = false;
  gWatchingDisplay = false;
}

void WatchX11Window(SDL_Window* window) {
  UnwatchX11Window();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  gDisplay = info.info.x11.display;
  gXWindow = info.info.x11.window;
  gWindowGone = 0;
  gWindowGoneTold = false;
  gOldErrors = XSetErrorHandler(OnXError);
  SDL_SetEventFilter(FilterWindowMessages, nullptr);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  gWatching = true;
}

void UnwatchX11Window() {
  if (!gWatching) return;
  // The errors of the requests made so far (a window destroyed from outside answers its own
  // release with one) come in while this handler still takes them.
  XSync(gDisplay, False);
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
  SDL_SetEventFilter(nullptr, nullptr);
  XSetErrorHandler(gOldErrors);
  gOldErrors = nullptr;
  gDisplay = nullptr;
  gXWindow = 0;
  gWatching = false;
}

bool X11WindowGone() { return gWindowGone != 0; }

bool TakeX11WindowGone() {
  if (!gWindowGone || gWindowGoneTold) return false;
  gWindowGoneTold = true;
  std::fprintf(stderr, "Keldravin: the game's window was destroyed from outside; the game ends as on a close.\n");
  return true;
}

bool PointerPositionOverWindow(int* x, int* y) {
  if (!gDisplay || !gXWindow || gWindowGone) return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0;
  unsigned int mask = 0;
  // False when the pointer is on another screen of the display: no position over the window.
  return XQueryPointer(gDisplay, gXWindow, &root, &child, &rootX, &rootY, x, y, &mask) != False;
}

void SetX11DisplayLostHook(bool (*writeFiles)()) { gDisplayLostHook = writeFiles; }
