// The load page's rows: the chosen saved game read whole and checked before it replaces the
// world, then resumed where it was saved, on the docked ship screens or in flight.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/frame.h"
#include "engine/input.h"
#include "engine/messages.h"
#include "engine/music.h"
#include "engine/render_core.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/arcade.h"
#include "flight/flight_frame.h"
#include "galaxy/career_reset.h"
#include "galaxy/player_state.h"
#include "galaxy/save_list.h"
#include "galaxy/save_loader.h"
#include "platform/files.h"
#include "platform/graphics_types.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/title_actions.h"
#include "screens/ui_systems.h"

namespace {

constexpr uint32_t kFlightMusicTrack = 4;

// The file of the focused row, staged whole; null when there is none or it is no saved game.
StagedGame* StageChosenSave(UiSystem* ui) {
  uint32_t entry = 0;
  if (!FocusedListEntry(ui, CurrentUiWindowIndex(ui), &entry) || !gSaveList || entry >= gSaveCount) return nullptr;
  std::vector<uint8_t> bytes;
  if (ReadWholeFile(gSaveList[entry].path, bytes, kMaxSavedGameBytes) != FileStatus::Ok) return nullptr;
  return StageSavedGame(bytes.data(), bytes.size());
}

}  // namespace

void LoadSavedGame(UiSystem* ui) {
  StagedGame* staged = StageChosenSave(ui);
  if (!staged) {
    // Nothing of the world or the career was touched: the load page gives way to the page its
    // Back returns to, drawn again as Back draws it, and the reason is shown over that page,
    // which is there when the message closes.
    const UiWindow& page = CurrentUiWindow(ui);
    if (page.backAction == kUiActionReplace) {
      ReplaceCurrentWindow(ui, page.backArgument.window);
    } else {
      ClearCurrentWindowSprites(ui);
      std::swap(ui->currentWindow, ui->previousWindow);
    }
    ShowMessage(ui, "[LOAD GAME]", 1, 2, 0);
    return;
  }
  ForgetCursorSprites(ui);   // the title scene goes with the main list
  ResetGame();
  const LoadedPlace place = InstallStagedGame(staged);
  StopMainMusicStream();
  RestartSavedSoundEffects();
  gShipUi.dockedStation = place.dockedStation;
  gShipUi.shownShip = place.playerShip;
  if (place.dockedStation) {
    EnterShipScreen();
    return;
  }
  // In space the saved scene is the scene: no sector entry.
  PlayMusicTrack(kFlightMusicTrack);
  PollInput();
  UpdateCameraFromPlayerShip();
  SetDestBlendDirect(kBlendInvSrcAlpha);
  gSystemFrameFn = gPlayerState.gameMode == kGameModeArcade ? RunArcadeFrame : RunFlightFrame;
  gLastFrameTick = 0;
}
