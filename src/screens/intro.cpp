#include "screens/intro.h"

#include "engine/frame.h"
#include "engine/music.h"
#include "engine/render_core.h"
#include "engine/sprite_lists.h"

void EnterIntro() {
  ClearSpriteLists();
  SetCamera(0.0f, 0.0f, -7.0f, 0, 0, 0);
  PrepareMusicTrackB(1);
  PlayMusicTrack(0);
  gLastFrameTick = 0;
  gSystemFrameFn = RunIntroFrame;
}

// The intro's scene and script come with the intro itself; until then the state keeps the
// frame contract with an empty scene.
void RunIntroFrame() {
  if (BeginFrame()) {
    BeginUpdateStep(true);
    EndUpdateStep();
  }
  FinishFrame();
}
