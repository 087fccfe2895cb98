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

bool BeginFrame(uint32_t clearColour) {
  GfxClear(clearColour, 1.0f, 0);
  // Unsigned difference: the clock wrapping past 2^32 does not stop updates.
  if (ClockMs() - gLastFrameTick < gMsPerFrame) return false;
  gLastFrameTick = ClockMs();
  return true;
}

void BeginUpdateStep(bool withDepth) { UpdateSpriteList(withDepth); }

void EndUpdateStep() {
  PollInput();
  RecoverLostDevice();
}

void FinishFrame() {
  UpdateMusicStream();
  GfxBeginScene();
  DrawSpriteList(gEngine.mainSprites);
  GfxEndScene();
  GfxPresent();
}
