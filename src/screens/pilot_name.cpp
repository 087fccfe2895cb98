#include "screens/pilot_name.h"

#include <cstring>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_messages.h"
#include "flight/crew.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"
#include "screens/ui_systems.h"

namespace {

struct CheatPhrase {
  const char* phrase;
  uint32_t firstLine;
};
constexpr CheatPhrase kCheats[4] = {
    {"Red Lantern Quickly", 1}, {"Six Sparrow Kettles", 3}, {"Silver Harbor", 5}, {"Two Elk Blankets", 7}};

void DoubleWeaponDamage() {
  for (ItemDef* d = gItemList; d; d = d->next)
    if (d->type == 4 || d->type == 5 || d->type == 6) d->damage *= 2;
}

void MakeEveryItemOneTonne() {
  for (ItemDef* d = gItemList; d; d = d->next)
    if (d->type != 8) d->size = 1;
  DeriveAllHullDefaults();
}

}  // namespace

void ApplyPilotNameRules(UiSystem* ui) {
  if (ui != &gTitleUi || ui->currentWindow != kCharacterPageWindow) return;
  char* name = gPlayerState.pilotName;
  if (name[0] == 0) {
    // The new game's pilot: the person whose seed is the next game id.
    ++gPlayerState.gameId;
    const CrewMember pilot{gPlayerState.gameId, 0, 0, 0, nullptr};
    MakePersonName(&pilot, name);
    RemoveElementSprites(ui, ui->windows[kCharacterPageWindow].focus);
    DrawUiElement(ui, ui->windows[kCharacterPageWindow].focus);
  }
  for (uint32_t i = 0; i < 4; ++i) {
    if (std::strcmp(name, kCheats[i].phrase) != 0 || gCheatUsed[i]) continue;
    ShowMessage(&gTitleUi, "[CHEATS]", kCheats[i].firstLine, kCheats[i].firstLine + 1, 0);
    gCheatUsed[i] = 0xFFFFFFFFu;
    if (i == 2) DoubleWeaponDamage();
    if (i == 3) MakeEveryItemOneTonne();
  }
}
