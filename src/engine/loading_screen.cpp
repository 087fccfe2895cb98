#include "engine/loading_screen.h"

#include "engine/engine_record.h"
#include "engine/messages.h"
#include "engine/model_files.h"
#include "engine/model_slots.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sprite_drawing.h"
#include "engine/sprite_lists.h"
#include "platform/graphics_device.h"

SpriteNode* gProgressBarSprite;
uint32_t gLoadCounter;

namespace {
SpriteNode* PlaceSprite(uint32_t slot, float x, float y, float z, float alpha) {
  SpriteNode* n = AddSprite(&gEngine.models[slot], 10);
  if (n) {
    n->x = x;
    n->y = y;
    n->z = z;
    n->alpha = alpha;
  }
  return n;
}

void DrawLoadingFrame() {
  GfxBeginScene();
  DrawSpriteList(gEngine.mainSprites);
  GfxEndScene();
  GfxPresent();
}
}  // namespace

void ShowLoadingScreen() {
  if (!SetFullViewport()) ShowErrorMessage("Can Not Set Full Screen Viewport");
  gEngine.projection[0] = 2.0f;
  gEngine.projection[1] = 8.0f / 3.0f;
  gEngine.projection[2] = 500.0f / 499.0f;
  gEngine.projection[3] = -500.0f / 499.0f;
  for (SceneLight& l : gEngine.lights) {
    l.x = 0.0f;
    l.y = 0.0f;
    l.z = -7.0f;
    l.w = 0.0f;
    l.r = l.g = l.b = 1.0f;
  }
  SetCamera(0.0f, 0.0f, -7.0f, 0, 0, 0);
  // Its frames only show progress: none waits for the display's refresh (EndLoadingScreen
  // brings the wait back).
  GfxSetPresentWaits(false);
  // Everything loads while this screen is up: the image buffers fault their pages in once
  // (a fresh page costs more than the texels written into it).
  HoldImageBuffers(true);
  GfxClear(0xFF000000u, 1.0f, 0);
  auto load = [](uint32_t slot) { LoadHecModel(&gEngine.models[slot], ModelSlotPath(slot).c_str(), 0); };
  if (gFirstRun) {
    load(kProgressFrameSlot);
    load(kProgressBarSlot);
    PlaceSprite(kProgressFrameSlot, 0.0f, -5.75f, 9.1f, 0.5f);
    gProgressBarSprite = PlaceSprite(kProgressBarSlot, 0.0f, -5.75f, 9.1f, 0.4f);
  } else {
    for (uint32_t slot = kIntroGlowBackSlot; slot <= kProgressBarSlot; ++slot) load(slot);
    PlaceSprite(kIntroGlowBackSlot, 0.0f, 0.0f, 9.1f, 0.25f);
    PlaceSprite(kIntroGlowFrontSlot, -1.0f, 0.0f, 9.1f, 0.75f);
    PlaceSprite(kIntroGlowFrontSlot, 1.0f, 0.0f, 9.1f, 0.75f);
    PlaceSprite(kIntroTitleSlot, 0.0f, 0.0f, 9.1f, 0.75f);
    PlaceSprite(kProgressFrameSlot, 0.0f, -5.75f, 9.1f, 0.35f);
    gProgressBarSprite = PlaceSprite(kProgressBarSlot, 0.0f, -5.75f, 9.1f, 0.25f);
  }
  gLoadCounter = 0;
  DrawLoadingFrame();
}

void TickLoadingScreen() {
  if (!gProgressBarSprite) return;
  if (++gLoadCounter % 10 != 0) return;
  gProgressBarSprite->x += 0.11976048f;
  GfxClear(0xFF000000u, 1.0f, 0);
  DrawLoadingFrame();
}

void ClearLoadingScreen() {
  gLoadCounter = 0;
  gProgressBarSprite = nullptr;
}

void EndLoadingScreen() {
  gProgressBarSprite = nullptr;
  HoldImageBuffers(false);
  GfxSetPresentWaits(true);
}
