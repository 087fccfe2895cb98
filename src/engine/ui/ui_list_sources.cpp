/*
 * Holds the table, indexed by list kind, that gives each list its entry count and cell drawing.
 * Only the controls list is filled in here; the other entries start null and must be tested before
 * a call.
 */
#include "engine/ui/ui_list_sources.h"

#include "engine/fonts.h"
#include "engine/settings.h"
#include "engine/text_bank.h"

namespace {

// The controls list: always the 32 control actions, the action's name and its key's name.
uint32_t CountControls(const UiSystem*) { return kControlActionCount; }

void DrawControlCell(UiSystem* ui, uint32_t entry, uint32_t column, float x, float y, uint32_t tag) {
  if (entry >= kControlActionCount || (column != 1 && column != 2)) return;
  const char* key = column == 1 ? "[CONTROL ACTIONS]" : "[CONTROL KEYS]";
  const uint32_t section = FindTextSection(&gTextBank, key, ui->sectionLine);
  if (section == 0) return;
  // Key names are indexed by key code: code 28 is 29 lines below the section key.
  const uint64_t line = static_cast<uint64_t>(section) + 1 + (column == 1 ? entry : gControlKeys[entry]);
  if (line >= gTextBank.lineCount) return;
  DrawTextLineCentred(&gTextBank, tag, static_cast<uint32_t>(line), x, y);
}

}  // namespace

// The position of the filled entry must equal the controls list's kind number.
UiListSource gUiListSources[kUiListKindCount] = {
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {CountControls, DrawControlCell}, {}, {},
};
