#include "screens/intro.h"

#include "catalogues/item_defs.h"
#include "engine/effects.h"
#include "engine/fonts.h"
#include "engine/frame.h"
#include "engine/input.h"
#include "engine/model_slots.h"
#include "engine/music.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "screens/title_state.h"

int32_t gSequenceFrame;
uint32_t gIntroScriptRunning;
uint32_t gIntroTextLine;
uint16_t gTunnelAngle;
int16_t gTunnelSpin;
float gTunnelRingAlpha;
SpriteNode* gIntroTitleSprite;

namespace {

constexpr int32_t kCloudsSlot = 404;

// Tags of the scene's groups: the text lines 1 to 6 (1 also the tunnel), 8 line 7, 2 also
// the title scene.
constexpr uint32_t kTunnelTag = 1;
constexpr uint32_t kTitleSceneTag = 2;
constexpr uint32_t kLastLineTag = 8;

constexpr uint32_t kSkipKeys[] = {1, 57, 0xF0, 29, 0xF7};   // Esc, Space, mouse 0, left Ctrl, joystick 0

SpriteNode* Add(int32_t slot, uint32_t tag) { return AddSprite(ModelOfSlot(slot), tag); }

// A sprite that starts at the camera's plane and flies into the scene.
SpriteNode* AddFlying(int32_t slot, uint32_t tag) {
  SpriteNode* s = Add(slot, tag);
  if (s) {
    s->z = -7.0f;
    s->vz = 0.75f;
  }
  return s;
}

void AddFading(int32_t slot, uint32_t tag, float fadeRate) {
  if (SpriteNode* s = Add(slot, tag)) s->fadeRate = fadeRate;
}

float MeasuredWidth(uint32_t line) {
  return line < gTextBank.lineCount && gTextBank.lineWidths ? gTextBank.lineWidths[line] : 0.0f;
}

void TextLinesIn(int32_t n) {
  if (n < 0 || n > 400 || n % 100 != 0) return;
  const uint32_t k = static_cast<uint32_t>(n / 100);
  if (k < 4) {
    static constexpr float kRowY[4] = {0.8f, 0.725f, 0.65f, 0.575f};
    DrawTextLine(&gTextBank, k + 1, gIntroTextLine + k + 1, -0.9f, kRowY[k]);
    FadeSpritesByTag(k + 1, 0.0f, 0.1f);
    return;
  }
  // Line 6 goes on from the end of line 5, on the same row.
  DrawTextLine(&gTextBank, 5, gIntroTextLine + 5, -0.9f, 0.5f);
  DrawTextLine(&gTextBank, 6, gIntroTextLine + 6, MeasuredWidth(gIntroTextLine + 5) - 0.9f, 0.5f);
  FadeSpritesByTag(5, 0.0f, 0.1f);
  FadeSpritesByTag(6, 0.0f, 0.1f);
}

void AddRing(float alpha) {
  if (SpriteNode* ring = AddFlying(kIntroTunnelSlot, kTunnelTag)) {
    ring->alpha = alpha;
    ring->fadeRate = -0.0075f;
    ring->angleZ = gTunnelAngle;
  }
}

void AddFlare() {
  SpriteNode* flare = AddFlying(kIntroFlareSlot, kTunnelTag);
  // The draws are made whether or not the model is there, so the sequence stays the same.
  const float x = NextRanmar() * 8.0f - 4.0f;
  const float y = NextRanmar() * 8.0f - 4.0f;
  if (flare) {
    flare->fadeRate = -0.01f;
    flare->x = x;
    flare->y = y;
    flare->spinZ = static_cast<uint16_t>(gTunnelSpin);
  }
  if (NextPercent() < 5) {
    if (flare) AttachEffect(flare, EffectDefinitionAt(0));
    AddFading(kScreenWhiteSlot, kTunnelTag, -0.1f);
  }
  TwistTunnel(&NextPercent);
}

void TitleArrives() {
  // Track 1 takes over on the main stream from the start of its prepared buffer.
  PromoteMusicTrackB();
  if (SpriteNode* back = Add(kIntroGlowBackSlot, kTitleSceneTag)) {
    back->fadeRate = -0.005f;
    back->vz = 0.02f;
  }
  if (gIntroTitleSprite) {
    gIntroTitleSprite->z = 2.0f;
    gIntroTitleSprite->vz = 0.02f;
  }
  for (float x : {-1.0f, 1.0f}) {
    if (SpriteNode* glow = Add(kIntroGlowFrontSlot, kTitleSceneTag)) {
      glow->x = x;
      glow->z = 1.9f;
      glow->vz = 0.02f;
      glow->fadeRate = -0.01f;
    }
  }
  if (SpriteNode* flash = Add(kScreenWhiteSlot, kTitleSceneTag)) {
    flash->alpha = 0.5f;
    flash->fadeRate = -0.1f;
  }
}

// The stream can still bring the end: it plays a track that is still being decoded.
bool StreamCountsTowardsTheEnd() {
  const MusicPlayer& m = gMusicPlayer;
  return m.buffer && m.current != 0 && m.decoder && !m.draining;
}

void EndScript(int32_t n) {
  if (gMusicPlayer.bytesDecoded < kIntroEndDecodedBytes &&
      (n < kIntroSilentEndStep || StreamCountsTowardsTheEnd()))
    return;
  AddFading(kStarsSlot, kTitleSceneTag, -0.002f);
  AddFading(kCloudsSlot, kTitleSceneTag, -0.002f);
  AddFading(kScreenWhiteSlot, kTitleSceneTag, -0.01f);
  gIntroScriptRunning = 0;
  gSequenceFrame = 0;
}

bool SkipKeyPressed() {
  for (uint32_t code : kSkipKeys)
    if (IsKeyNewlyPressed(code)) return true;
  return false;
}

}  // namespace

void TwistTunnel(int32_t (*percent)()) {
  gTunnelAngle = static_cast<uint16_t>(gTunnelAngle + gTunnelSpin);
  if (percent() >= 25) return;
  int32_t spin = gTunnelSpin;
  if (spin <= -4096) spin += 512;
  else if (spin >= 4096) spin -= 512;
  else spin += percent() < 50 ? -512 : 512;
  gTunnelSpin = static_cast<int16_t>(spin);
}

void ClearIntroState() {
  gSequenceFrame = 0;
  gIntroScriptRunning = 0;
  gIntroTextLine = 0;
  gTunnelAngle = 0;
  gTunnelSpin = 0;
  gTunnelRingAlpha = 0.0f;
  gIntroTitleSprite = nullptr;
}

void EnterIntro() {
  EmptySpriteList(&gEngine.mainSprites);
  SetCamera(0.0f, 0.0f, -7.0f, 0, 0, 0);
  gSequenceFrame = -100;
  gTunnelAngle = 0;
  gTunnelSpin = 0;
  gTunnelRingAlpha = 0.0f;
  gIntroScriptRunning = 0xFFFFFFFFu;
  gIntroTitleSprite = nullptr;
  gIntroTextLine = FindTextSection(&gTextBank, "[INTRO]", 0);
  PrepareMusicTrackB(1);
  PlayMusicTrack(0);
  SetDestBlendDirect(kBlendInvSrcAlpha);
  gSystemFrameFn = RunIntroFrame;
  gLastFrameTick = 0;
}

void StepIntroTimeline() {
  const int32_t n = ++gSequenceFrame;
  TextLinesIn(n);
  if (n >= 200 && n <= 701 && n % 100 == 0) FadeSpritesByTag(static_cast<uint32_t>((n - 200) / 100 + 1), 1.0f, -0.01f);
  if (n == 750) {
    DrawTextLineCentred(&gTextBank, kLastLineTag, gIntroTextLine + 7, 0.0f, 0.0f);
    FadeSpritesByTag(kLastLineTag, 0.0f, 0.05f);
  }
  if (n == 850) FadeSpritesByTag(kLastLineTag, 1.0f, -0.05f);
  if (n >= 650 && n % 5 == 0) {
    // The tunnel brightens ring by ring over its first 40 rings.
    if (n < 850) {
      AddRing(gTunnelRingAlpha);
      gTunnelRingAlpha += 0.025f;
    } else {
      AddRing(1.0f);
    }
  }
  if (n >= 900 && n % 5 == 0) AddFlare();
  if (n == 888) gIntroTitleSprite = AddFlying(kIntroTitleSlot, kTitleSceneTag);
  if (n == 900) TitleArrives();
  if (n == 1100) {
    FadeSpritesByTag(kTitleSceneTag, 1.0f, -0.01f);
    gIntroTitleSprite = nullptr;   // fading out: the sprite step recycles it
  }
  EndScript(n);
}

void RunIntroFrame() {
  if (BeginFrame()) {
    BeginUpdateStep(true);
    bool titleEntered = false;
    if (gIntroScriptRunning) {
      StepIntroTimeline();
    } else if (++gSequenceFrame == kIntroFinalSceneSteps) {
      gIntroTitleSprite = nullptr;   // the title empties the lists
      EnterTitle();
      titleEntered = true;
    }
    EndUpdateStep();
    // A skip key in the update that ended the final scene must not build the title twice.
    if (!titleEntered && SkipKeyPressed() && !(gFirstRun && gSequenceFrame <= kIntroFirstRunSkipAfter)) {
      gIntroTitleSprite = nullptr;
      EnterTitle();
    }
  }
  FinishFrame();
}
