#include "platform/message_box.h"

#include <SDL.h>
#include <cstdio>
#include <cstdlib>

#include "platform/input_devices.h"
#include "platform/platform_internal.h"
#include "platform/window.h"

namespace {
std::vector<std::string> gShown;
}

void ShowErrorBox(const char* text) {
  const char* t = text ? text : "";
  gShown.emplace_back(t);
  std::fprintf(stderr, "Error: %s\n", t);
  // Unattended runs (tests, CI) must never wait on a box nobody can click.
  const char* quiet = std::getenv("KELDRAVIN_NO_MESSAGE_BOXES");
  if (!PlatformIsHeadless() && !(quiet && *quiet && *quiet != '0'))
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", t, PlatformSdlWindow());
  // The box took the mouse away from the game: it is the game's again once the box closes.
  InputAcquireMouse();
}

const std::vector<std::string>& ShownErrorBoxes() { return gShown; }
void ClearShownErrorBoxes() { gShown.clear(); }
