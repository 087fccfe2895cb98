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

// A frame is the still picture (glow, title and the bar's frame: every node the list draws
// before the bar) with the bar drawn over it. The device keeps the still picture once drawn,
// so a later frame puts it back and draws the bar alone: the loads it reports, not the frame,
// take the start-up's time. The copy stands only while the list holds what it was made of.
struct StillPicture {
  bool kept = false;
  uint32_t spriteSerial = 0;   // no node added since
  uint32_t nodes = 0;          // and none taken away
};
StillPicture gStill;

uint32_t NodesBeforeBar() {
  uint32_t n = 0;
  for (const SpriteNode* s = gEngine.mainSprites; s && s != gProgressBarSprite; s = s->next) ++n;
  return n;
}

// The bar is the list's last node (its texture sorts last): only then is the picture under it
// still from one frame to the next.
bool BarDrawnLast() { return gProgressBarSprite && !gProgressBarSprite->next; }

void DrawWholeFrame(bool cleared) {
  if (!cleared) GfxClear(0xFF000000u, 1.0f, 0);
  GfxBeginScene();
  if (!BarDrawnLast()) {
    gStill.kept = false;
    DrawSpriteList(gEngine.mainSprites);
    GfxEndScene();
    return;
  }
  for (const SpriteNode* n = gEngine.mainSprites; n != gProgressBarSprite; n = n->next) DrawSprite(n);
  GfxEndScene();
  gStill.kept = GfxKeepBackBuffer();
  gStill.spriteSerial = gEngine.spriteSerial;
  gStill.nodes = NodesBeforeBar();
  GfxBeginScene();
  DrawSprite(gProgressBarSprite);
  GfxEndScene();
}

// cleared: the back buffer was cleared for this frame already.
void DrawLoadingFrame(bool cleared) {
  const bool still =
      gStill.kept && BarDrawnLast() && gStill.spriteSerial == gEngine.spriteSerial && gStill.nodes == NodesBeforeBar();
  if (still && GfxRestoreKeptBackBuffer()) {
    GfxBeginScene();
    DrawSprite(gProgressBarSprite);
    GfxEndScene();
  } else {
    DrawWholeFrame(cleared);
  }
  GfxPresent();
}

void ForgetStillPicture() {
  if (gStill.kept) GfxDropKeptBackBuffer();
  gStill = StillPicture{};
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
  ForgetStillPicture();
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
  DrawLoadingFrame(true);
}

void TickLoadingScreen() {
  if (!gProgressBarSprite) return;
  if (++gLoadCounter % 10 != 0) return;
  gProgressBarSprite->x += 0.11976048f;
  DrawLoadingFrame(false);
}

void ClearLoadingScreen() {
  gLoadCounter = 0;
  gProgressBarSprite = nullptr;
  ForgetStillPicture();
}

void EndLoadingScreen() {
  gProgressBarSprite = nullptr;
  ForgetStillPicture();
  HoldImageBuffers(false);
  GfxSetPresentWaits(true);
}
