#include "screens/pilot_name.h"

#include <cstring>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/font_tables.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_text_entry.h"
#include "flight/ships/crew.h"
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

// A byte the name field could hold: what typing and pasting let through (letters, digits,
// punctuation other than path and wildcard characters, the accented letters' codes).
bool NameByte(uint8_t b) {
  if (b >= ' ' && b < 123) return !std::strchr("/\\:*?\"<>|&", b);
  for (const AccentCode& a : kAccentCodes)
    if (a.code == b) return true;
  return false;
}

// The name as the field lets it be typed, whatever put it there: no byte the field refuses,
// at most the field's length. Blanks stay where they were typed.
void SanitisePilotName(char* name) {
  char clean[sizeof gPlayerState.pilotName] = {};
  size_t n = 0;
  for (const char* p = name; *p && n < kMaxEditCharacters; ++p) {
    const auto b = static_cast<uint8_t>(*p);
    if (NameByte(b)) clean[n++] = static_cast<char>(b);
  }
  std::memcpy(name, clean, sizeof clean);
}

}  // namespace

void ApplyPilotNameRules(UiSystem* ui) {
  if (ui != &gTitleUi || ui->currentWindow != kCharacterPageWindow) return;
  char* name = gPlayerState.pilotName;
  SanitisePilotName(name);
  if (name[0] == 0) {
    // No name typed: the new game's pilot is the person whose seed is the next game id (the
    // field showed itself empty while typing; Esc would have given the old name back).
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
