#include "screens/extro.h"

#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/frame.h"
#include "engine/input.h"
#include "engine/music.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_windows.h"
#include "screens/intro.h"
#include "screens/title_state.h"

uint32_t gExtroTextLine;

namespace {

constexpr uint32_t kBackgroundColour = 0xFFDD9922u;   // an orange
constexpr uint32_t kRingTag = 1;
constexpr uint32_t kExitKeys[] = {1, 29, 0xF0, 0xF7};   // Esc, left Ctrl, mouse 0, joystick 0

// The credit lines: the step each comes in at, its tag, its line of the section and its row.
struct CreditLine {
  int32_t step;
  uint32_t tag;
  uint32_t line;
  float y;
};
constexpr CreditLine kCredits[] = {
    {0, 2, 1, 0.8f},        {100, 4, 3, 0.575f},   {150, 5, 4, 0.5f},     {200, 6, 5, 0.35f},
    {250, 7, 6, 0.275f},    {300, 8, 7, 0.125f},   {350, 9, 8, 0.05f},    {400, 10, 9, -0.1f},
    {450, 11, 10, -0.175f}, {500, 12, 11, -0.25f}, {550, 13, 12, -0.4f},  {600, 14, 13, -0.475f},
};

int32_t RandomPercentOfTheState() { return static_cast<int32_t>(RandomBelow(&gRandState, 100)); }

bool ExitKeyPressed() {
  for (uint32_t code : kExitKeys)
    if (IsKeyNewlyPressed(code)) return true;
  return false;
}

}  // namespace

void ClearExtroState() { gExtroTextLine = 0; }

void EnterExtro(UiSystem* ui) {
  if (ui) ForgetCursorSprites(ui);   // the title scene goes with the main list
  EmptySpriteList(&gEngine.mainSprites);
  SetCamera(0.0f, 0.0f, -7.0f, 0, 0, 0);
  // The click or key that chose the extro is then old in its first update.
  PollInput();
  gExtroTextLine = FindTextSection(&gTextBank, "[EXTRO]", 0);
  gSequenceFrame = -1;
  gTunnelAngle = 0;
  gTunnelSpin = 0;
  SetDestBlendDirect(kBlendInvSrcAlpha);
  gSystemFrameFn = RunExtroFrame;
  gLastFrameTick = 0;
}

void StepExtroTimeline() {
  const int32_t n = ++gSequenceFrame;
  if (n == 0) PlayMusicTrack(2);
  if (n % 2 == 1) {
    if (SpriteNode* ring = AddSprite(ModelOfSlot(kIntroTunnelThinSlot), kRingTag)) {
      ring->z = -7.0f;
      ring->angleZ = gTunnelAngle;
      ring->vz = 1.0f;
      ring->fadeRate = -0.01f;
    }
    TwistTunnel(&RandomPercentOfTheState);
  }
  for (const CreditLine& c : kCredits) {
    if (c.step != n) continue;
    DrawTextLine(&gTextBank, c.tag, gExtroTextLine + c.line, -0.9f, c.y);
    FadeSpritesByTag(c.tag, 0.0f, 0.05f);
  }
}

void RunExtroFrame() {
  if (BeginFrame(kBackgroundColour)) {
    BeginUpdateStep(true);
    StepExtroTimeline();
    EndUpdateStep();
    if (ExitKeyPressed()) EnterTitle();
  }
  FinishFrame();
}
