#include "screens/title_state.h"

#include "engine/engine_record.h"
#include "engine/frame.h"
#include "engine/input.h"
#include "engine/model_slots.h"
#include "engine/music.h"
#include "engine/render_core.h"
#include "engine/sprite_lists.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "galaxy/career_reset.h"
#include "platform/graphics_types.h"
#include "screens/title_actions.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"

namespace {

constexpr uint32_t kBackdropSlot = 362;
constexpr uint32_t kTitleMusicTrack = 1;

// Set by EnterTitle, cleared by the title's first update: a second entry in between would
// only build the same scene again.
bool gTitleEntryPending = false;

// Whatever a game leaves goes, the flight first: the title begins where a new process does.
void EndGame() { ResetGame(); }

void AddTitleScene() {
  AddSprite(&gEngine.models[kBackdropSlot], 1);
  AddCursorSprites(&gTitleUi);
  CancelKeyCapture(&gTitleUi);
  gTitleUi.inputState = kUiInputMenus;
  ResetUiWindowStack(&gTitleUi);
}

void FinishEntry() {
  if (gMusicPlayer.current != kTitleMusicTrack + 1) PlayMusicTrack(kTitleMusicTrack);
  // The keys down now are not newly pressed in the first title update.
  PollInput();
  SetDestBlendDirect(kBlendInvSrcAlpha);
  gSystemFrameFn = RunTitleFrame;
  gLastFrameTick = 0;
}

}  // namespace

void EnterTitle() {
  if (gTitleEntryPending && gSystemFrameFn == RunTitleFrame) return;
  EndGame();
  SetCamera(0.0f, 0.0f, -7.0f, 0, 0, 0);
  AddTitleScene();
  gTitleUi.currentWindow = kTitleMainMenu;
  gTitleUi.previousWindow = kTitleMainMenu;
  DrawCurrentWindow(&gTitleUi);
  if (SpriteNode* flash = AddSprite(&gEngine.models[kScreenWhiteSlot], 1)) {
    flash->alpha = 0.75f;
    flash->fadeRate = -0.025f;
  }
  FinishEntry();
  gTitleEntryPending = true;
}

void ReturnToTitleAfterGame() {
  // The grave page and its close read the finished career's own record, which the game over
  // filled: the career's state goes now, before the page is drawn.
  EndGame();
  AddTitleScene();
  gTitleUi.currentWindow = kTitleGraveyardWindow;
  DrawCurrentWindow(&gTitleUi);
  gTitleUi.previousWindow = kTitleGraveyardWindow;
  gTitleUi.currentWindow = kTitleOwnGraveWindow;
  DrawCurrentWindow(&gTitleUi);
  FinishEntry();
  gTitleEntryPending = false;
}

void RunTitleFrame() {
  if (BeginFrame()) {
    gTitleEntryPending = false;
    BeginUpdateStep(false);
    UpdateUiInput(&gTitleUi);
    EndUpdateStep();
  }
  FinishFrame();
}
