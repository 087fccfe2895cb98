// The ship screens' save button: the career written to its file in Games\, beside the old save
// and renamed into place, and the outcome told in a message.
#include "screens/station/ship_actions.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine_record.h"
#include "engine/frame.h"
#include "engine/messages.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "galaxy/player_state.h"
#include "galaxy/save_list.h"
#include "galaxy/save_writer.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "screens/station/ship_screen_switch.h"

namespace {

constexpr const char* kSaveSection = "[SAVE GAME]";
constexpr uint32_t kLineNotSaved = 1;   // and the next
constexpr uint32_t kLineSaved = 3;

}   // namespace

void SaveGame(UiSystem* ui) {
  // The flight scene waits parked while the ship screens show; the file holds that scene.
  const SpriteNode* scene =
      gSystemFrameFn == RunShipScreenFrame ? gEngine.parkedSprites : gEngine.mainSprites;
  char path[256];
  bool saved = SavedGamePathFor(ui->shownShip, path);
  // Every failure is told on stderr with its reason, as every other failed write is.
  if (!saved)
    std::fprintf(stderr, "The career could not be saved: the pilot's name makes a file name longer than 255 characters; nothing was written.\n");
  if (saved) {
    // The save's time goes into the file; a save that fails leaves the career as it was.
    const SystemTime before = gPlayerState.saveTime;
    GetLocalTime(&gPlayerState.saveTime);
    std::vector<uint8_t> bytes;
    if (!ComposeSavedGame(ui->dockedStation, ui->shownShip, scene, &bytes)) {
      std::fprintf(stderr, "The career could not be saved: a part of it does not fit the saved game; %s is left as it is.\n",
                   ShownPath(path).c_str());
      saved = false;
    } else {
      std::string why;
      saved = WriteSavedGameFile(path, bytes, &why);
      if (!saved)
        std::fprintf(stderr, "%s could not be written (%s); the old file is left as it is.\n", ShownPath(path).c_str(),
                     why.c_str());
    }
    if (!saved) gPlayerState.saveTime = before;
  }
  if (saved) ListSaveGames();
  ClearCurrentWindowSprites(ui);
  std::swap(ui->currentWindow, ui->previousWindow);
  if (saved) ShowMessage(ui, kSaveSection, kLineSaved, 0, 0);
  else ShowMessage(ui, kSaveSection, kLineNotSaved, kLineNotSaved + 1, 0);
}
