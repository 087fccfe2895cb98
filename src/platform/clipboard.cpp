/*
 * Answers from SDL, or from values set by hand when the platform is headless.
 */
#include "platform/clipboard.h"

#include <SDL.h>

#include "platform/window.h"

namespace {
bool gHandHasText = false;
std::string gHandText;
bool gHandCapsLock = false;
}  // namespace

bool ReadClipboardText(std::string* utf8) {
  if (PlatformIsHeadless()) {
    if (!gHandHasText) return false;
    *utf8 = gHandText;
    return true;
  }
  if (!SDL_HasClipboardText()) return false;
  // SDL allocates this text, so it is freed on both outcomes below. An empty string counts as no
  // text and leaves the caller's string untouched.
  char* text = SDL_GetClipboardText();
  if (!text) return false;
  const bool any = *text != 0;
  if (any) *utf8 = text;
  SDL_free(text);
  return any;
}

bool IsCapsLockOn() {
  if (PlatformIsHeadless()) return gHandCapsLock;
  return (SDL_GetModState() & KMOD_CAPS) != 0;
}

void SetHandClipboardText(const char* utf8) {
  gHandHasText = utf8 != nullptr;
  gHandText = utf8 ? utf8 : "";
}

void SetHandCapsLock(bool on) { gHandCapsLock = on; }
