#include "engine/frame.h"

#include "engine/device_recovery.h"
#include "engine/engine_record.h"
#include "engine/input.h"
#include "engine/music.h"
#include "engine/settings.h"
#include "engine/sprite_animation.h"
#include "engine/sprite_drawing.h"
#include "platform/clock.h"
#include "platform/graphics_device.h"

uint32_t gLastFrameTick;
void (*gSystemFrameFn)();

void ClearFrameState() {
  gLastFrameTick = 0;
  gSystemFrameFn = nullptr;
}

bool BeginFrame(uint32_t clearColour) {
  GfxClear(clearColour, 1.0f, 0);
  // Unsigned differences: the clock wrapping past 2^32 does not stop updates.
  const uint32_t now = ClockMs();
  if (now - gLastFrameTick < gMsPerFrame) return false;
  // World time keeps to one step per gMsPerFrame on average: the next step falls due a step
  // after this one fell due, not a step after the frame that ran it, or 60 Hz presents would
  // run a 20 ms step only on every second frame. A frame more than a step late still runs just
  // one step, and the schedule starts again from it: no burst of catching up.
  const uint32_t due = gLastFrameTick + gMsPerFrame;
  gLastFrameTick = now - due < gMsPerFrame ? due : ClockMs();
  return true;
}

void BeginUpdateStep(bool withDepth) { UpdateSpriteList(withDepth); }

void EndUpdateStep(uint32_t worldStep) {
  PollInput(worldStep);
  RecoverLostDevice();
}

void FinishFrame(void (*drawScene)()) {
  UpdateMusicStream();
  if (drawScene) {
    drawScene();
  } else {
    GfxBeginScene();
    DrawSpriteList(gEngine.mainSprites);
    GfxEndScene();
  }
  GfxPresent();
}
