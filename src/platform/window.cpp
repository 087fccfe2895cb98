#include "platform/window.h"
#include "platform/platform_internal.h"

#include <SDL.h>
#include <malloc.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

namespace {
PlatformBackend gBackend = PlatformBackend::Null;
bool gStarted = false;
bool gCloseRequested = false;
bool gFocused = true;
SDL_Window* gWindow = nullptr;
std::deque<PlatformMessage> gPosted;   // the null backend's message queue

// A hang-up (the terminal closed, the session ended) ends the game as a termination request
// does: SDL turns SIGTERM and SIGINT into a quit message, and this flag does the same for
// SIGHUP at the next pump.
volatile sig_atomic_t gHangUp = 0;
bool gHangUpHandled = false;
struct sigaction gOldHangUp;

void OnHangUp(int) { gHangUp = 1; }

void HandleHangUp() {
  struct sigaction old;
  if (::sigaction(SIGHUP, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;   // run under nohup
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = OnHangUp;
  sa.sa_flags = SA_RESTART;   // reads and writes under way go on; the pump sees the flag
  sigemptyset(&sa.sa_mask);
  if (::sigaction(SIGHUP, &sa, &gOldHangUp) == 0) gHangUpHandled = true;
}

void RestoreHangUp() {
  if (gHangUpHandled) ::sigaction(SIGHUP, &gOldHangUp, nullptr);
  gHangUpHandled = false;
  gHangUp = 0;
}

bool TakeHangUp() {
  if (!gHangUp) return false;
  gHangUp = 0;
  gCloseRequested = true;
  return true;
}

// Whether the video driver in use was named in SDL_VIDEODRIVER (a comma-separated list).
bool DriverAskedFor(const char* driver) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (!asked || !driver) return false;
  std::string list(asked);
  size_t from = 0;
  while (from <= list.size()) {
    size_t to = list.find(',', from);
    if (to == std::string::npos) to = list.size();
    if (strcasecmp(list.substr(from, to - from).c_str(), driver) == 0) return true;
    from = to + 1;
  }
  return false;
}

// SDL falls back to drivers that show nothing when no display can be opened; the game would
// then run unseen (music playing, a core busy) until killed.
bool DriverShowsNothing(const char* driver) {
  return driver && (strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0);
}

PlatformMessage TakePosted() {
  if (gPosted.empty()) return PlatformMessage::None;
  PlatformMessage m = gPosted.front();
  gPosted.pop_front();
  if (m == PlatformMessage::Quit) gCloseRequested = true;
  if (m == PlatformMessage::FocusLost) gFocused = false;
  if (m == PlatformMessage::FocusGained) gFocused = true;
  return m;
}

PlatformMessage Translate(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      gCloseRequested = true;
      return PlatformMessage::Quit;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
        gCloseRequested = true;
        return PlatformMessage::Quit;
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        gFocused = false;
        return PlatformMessage::FocusLost;
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        gFocused = true;
        return PlatformMessage::FocusGained;
      }
      return PlatformMessage::Other;
    default:
      return PlatformMessage::Other;
  }
}
// The application icon, drawn rather than loaded: a ship's arrowhead over a dark disc.
void SetWindowIcon(SDL_Window* window) {
  constexpr int kSize = 32;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  uint32_t* px = static_cast<uint32_t*>(icon->pixels);
  const int pitch = icon->pitch / 4;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const float dx = x - 15.5f, dy = y - 15.5f;
      uint32_t c = 0;
      if (dx * dx + dy * dy < 15.5f * 15.5f) c = 0xFF101C3Au;
      // Arrowhead pointing up: inside two edges from the tip at (15.5, 4) to the tail corners.
      const float ax = x + 0.5f - 16.0f, ay = y + 0.5f - 4.0f;
      if (ay > 0 && ay < 22 && ax > -ay * 0.45f && ax < ay * 0.45f && !(ay > 16 && ax > -3 && ax < 3))
        c = ay < 8 ? 0xFFFFE08Au : 0xFFE0A030u;
      px[y * pitch + x] = c;
    }
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

SDL_Window* PlatformSdlWindow() { return gWindow; }

bool PlatformInit(PlatformBackend backend) {
  gBackend = backend;
  gCloseRequested = false;
  gFocused = true;
  if (backend == PlatformBackend::Sdl) {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    WatchX11Display();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
      std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
      UnwatchX11Display();
      return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (DriverShowsNothing(driver) && !DriverAskedFor(driver)) {
      const char* display = std::getenv("DISPLAY");
      std::fprintf(stderr,
                   "Keldravin needs a display and could not open one (DISPLAY is %s%s%s); it stops here. "
                   "SDL_VIDEODRIVER=%s runs it without a display.\n",
                   display ? "\"" : "not set", display ? display : "", display ? "\"" : "", driver);
      SDL_Quit();
      UnwatchX11Display();
      return false;
    }
    BeginX11SetUpGuard();
    HandleHangUp();
  }
  gStarted = true;
  return true;
}

void PlatformShutdown() {
  DestroyMainWindow();
  gPosted.clear();
  if (gStarted && gBackend == PlatformBackend::Sdl) {
    RestoreHangUp();
    UnwatchX11Display();
    SDL_Quit();
  }
  gStarted = false;
}

void PlatformReleaseFreeMemory() { malloc_trim(0); }

uint64_t PlatformResidentBytes() {
  // The second number of statm: resident pages.
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long size = 0, resident = 0;
  const int got = std::fscanf(f, "%llu %llu", &size, &resident);
  std::fclose(f);
  return got == 2 ? resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

bool PlatformIsHeadless() { return gBackend == PlatformBackend::Null; }

bool CreateMainWindow(const char* title) {
  if (gBackend == PlatformBackend::Null) return true;
  if (gWindow) return true;
  int w = 640, h = 480;
  GetDesktopSize(&w, &h);
  // Frames are drawn into the device's own buffer (with its depth) and only the finished
  // picture is copied into the window, so the window needs no depth or stencil of its own.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  // Hidden until the first frame is presented (ShowMainWindow): bringing the device up takes
  // seconds on a busy machine, and a window mapped meanwhile shows only black.
  gWindow = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_HIDDEN);
  if (!gWindow) {
    EndX11SetUpGuard();   // no device will be made
    std::fprintf(stderr, "SDL could not create the window: %s\n", SDL_GetError());
    return false;
  }
  SetWindowIcon(gWindow);
  WatchX11Window(gWindow);
  return true;
}

void DestroyMainWindow() {
  if (gWindow) SDL_DestroyWindow(gWindow);
  gWindow = nullptr;
  UnwatchX11Window();
}

bool MainWindowExists() { return gBackend == PlatformBackend::Null || gWindow != nullptr; }

void ShowMainWindow() {
  if (gWindow && (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_HIDDEN)) SDL_ShowWindow(gWindow);
}

bool MainWindowShown() {
  if (gBackend == PlatformBackend::Null) return true;
  return gWindow && !(SDL_GetWindowFlags(gWindow) & SDL_WINDOW_HIDDEN);
}

void GetDesktopSize(int* width, int* height) {
  *width = 1280;
  *height = 960;
  if (gBackend != PlatformBackend::Sdl) return;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
    *width = mode.w;
    *height = mode.h;
  }
}

// A window destroyed from outside ends the game as a close does.
bool TakeWindowGone() {
  if (!TakeX11WindowGone()) return false;
  gCloseRequested = true;
  return true;
}

PlatformMessage PumpOneMessage() {
  if (gBackend == PlatformBackend::Null) return TakePosted();
  if (TakeHangUp() || TakeWindowGone()) return PlatformMessage::Quit;
  SDL_Event e;
  const bool got = SDL_PollEvent(&e) != 0;
  if (TakeWindowGone()) return PlatformMessage::Quit;
  return got ? Translate(e) : PlatformMessage::None;
}

PlatformMessage WaitForMessage(uint32_t timeoutMs) {
  if (gBackend == PlatformBackend::Null) return TakePosted();
  if (TakeHangUp() || TakeWindowGone()) return PlatformMessage::Quit;
  SDL_Event e;
  if (!SDL_WaitEventTimeout(&e, static_cast<int>(timeoutMs)))
    return TakeHangUp() || TakeWindowGone() ? PlatformMessage::Quit : PlatformMessage::None;
  const PlatformMessage m = Translate(e);
  return TakeWindowGone() ? PlatformMessage::Quit : m;
}

bool PlatformCloseRequested() { return gCloseRequested; }
void PlatformRequestClose() { gCloseRequested = true; }
bool PlatformHasFocus() { return gFocused; }
void PlatformSetFocus(bool focused) { gFocused = focused; }

void PlatformPostMessage(PlatformMessage message) { gPosted.push_back(message); }

void PlatformSetDisplayLostHook(bool (*writeFiles)()) { SetX11DisplayLostHook(writeFiles); }
