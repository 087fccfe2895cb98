#include "screens/screen_lists.h"

#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "engine/fonts.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_windows.h"
#include "galaxy/graveyard.h"
#include "galaxy/save_list.h"

namespace {

// Two-line rows: line A above line B.
constexpr float kLineAOffset = 0.075f;
constexpr float kLineBOffset = 0.015f;

bool Section(const UiSystem* ui, const char* key, uint32_t* line) {
  return FindUiSection(&gTextBank, key, ui->sectionLine, line) && *line != 0;
}

void AppendSectionLine(uint32_t section, uint32_t offset) {
  if (static_cast<uint64_t>(section) + offset < gTextBank.lineCount) AppendTextLine(&gTextBank, section + offset);
}

uint32_t CountGraves(const UiSystem*) {
  uint32_t n = 0;
  while (n < kGraveyardSize && gGraveyard[n].cause != 0) ++n;
  return n;
}

void DrawGraveCell(UiSystem* ui, uint32_t entry, uint32_t column, float x, float y, uint32_t tag) {
  if (column != 1 || entry >= kGraveyardSize || gGraveyard[entry].cause == 0) return;
  const GraveRecord& g = gGraveyard[entry];
  uint32_t icons = 0;
  const bool haveIcons = Section(ui, "[GRAVEYARD ICONS]", &icons);
  // The cause texts by cause 1..9: causes 4 and 5 share a line.
  constexpr uint32_t kCauseLine[10] = {0, 1, 2, 3, 4, 4, 5, 6, 7, 8};
  ResetScratch(&gTextBank);
  AppendUnsigned(&gTextBank, entry + 1);
  AppendDot(&gTextBank);
  AppendSpace(&gTextBank);
  AppendString(&gTextBank, g.pilotName);
  AppendChar(&gTextBank, ',');
  AppendSpace(&gTextBank);
  if (haveIcons && g.cause <= 9) AppendSectionLine(icons, kCauseLine[g.cause]);
  // The killer's name of causes 3 to 5 comes with the person names.
  DrawScratchTextCentred(&gTextBank, tag, x, y + kLineAOffset);
  ResetScratch(&gTextBank);
  if (haveIcons) AppendSectionLine(icons, 9);
  AppendSpace(&gTextBank);
  AppendUnsigned(&gTextBank, g.score);
  AppendDot(&gTextBank);
  DrawScratchTextCentred(&gTextBank, tag, x, y + kLineBOffset);
}

uint32_t CountSaves(const UiSystem*) { return gSaveList ? gSaveCount : 0; }

void DrawSaveCell(UiSystem* ui, uint32_t entry, uint32_t column, float x, float y, uint32_t tag) {
  if (column != 1 || !gSaveList || entry >= gSaveCount) return;
  const SaveSummary& s = gSaveList[entry];
  uint32_t icons = 0;
  const bool haveIcons = Section(ui, "[SAVEGAME ICONS]", &icons);
  ResetScratch(&gTextBank);
  AppendString(&gTextBank, s.pilotName);
  AppendSpace(&gTextBank);
  if (haveIcons && s.character < 6) AppendSectionLine(icons, (s.questDisabled ? 8 : 2) + s.character);
  DrawScratchTextCentred(&gTextBank, tag, x, y + kLineAOffset);
  ResetScratch(&gTextBank);
  if (haveIcons) AppendSectionLine(icons, 1);
  AppendSpace(&gTextBank);
  AppendDate(&gTextBank, s.saveTime);
  DrawScratchTextCentred(&gTextBank, tag, x, y + kLineBOffset);
}

}  // namespace

void InstallScreenListSources() {
  gUiListSources[kUiListGraveyard] = {CountGraves, DrawGraveCell};
  gUiListSources[kUiListSavedGames] = {CountSaves, DrawSaveCell};
}
