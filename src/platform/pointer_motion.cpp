// The mouse's relative motion comes in window units, but the game moves its pointer in pixels
// of its own picture, which the window shows scaled to the desktop: unscaled, the pointer would
// run ahead of the hand by the scale (1.6 times for a 640 x 480 picture on a 1024 x 768 desktop).
#include <SDL.h>

#include "platform/picture_fit.h"
#include "platform/platform_internal.h"

namespace {
int64_t gCarryX = 0, gCarryY = 0;
}  // namespace

void PointerMotionToPicturePixels(int* dx, int* dy) {
  SDL_Window* window = PlatformSdlWindow();
  uint32_t pw = 0, ph = 0;
  PlatformBackBufferSize(&pw, &ph);
  if (!window || pw == 0 || ph == 0) return;
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window, &ww, &wh);
  const PictureFit fit = FitPicture(ww, wh, pw, ph);
  *dx = MotionInPicturePixels(*dx, fit.width, pw, &gCarryX);
  *dy = MotionInPicturePixels(*dy, fit.height, ph, &gCarryY);
}

void ForgetPointerMotionCarry() { gCarryX = gCarryY = 0; }
