// The window half of the screen framework: a window turned into sprites and taken down again,
// its list rows matched to the game list they show, its information panel, and where the
// focus goes when its element stops being focusable.
#pragma once
#include <cstdint>

#include "engine/ui/ui_records.h"

// One list kind's source: how many entries it has, and one column of an entry drawn centred
// on (x, y) with the tag (nothing for an entry or column it does not have). The game lists
// live above the framework, so their layers install the sources; the controls list is the
// framework's own. A kind without a source counts 0 entries.
struct UiListSource {
  uint32_t (*count)(const UiSystem* ui);
  void (*drawCell)(UiSystem* ui, uint32_t entry, uint32_t column, float x, float y, uint32_t tag);
};
extern UiListSource gUiListSources[kUiListKindCount];
// The panel routine of each panel kind: draws the panel of the current window under its panel
// tag and applies the panel's changes to the window's elements. Null: no panel.
extern UiCallback gUiPanelRoutines[kUiPanelKindCount];

uint32_t CountUiListEntries(const UiSystem* ui, uint32_t listKind);

// The current window (window 0 should the index ever be out of range).
UiWindow& CurrentUiWindow(UiSystem* ui);
uint32_t CurrentUiWindowIndex(const UiSystem* ui);

// Adds the two cursor sprites (tag 1) and keeps them; returns the second.
SpriteNode* AddCursorSprites(UiSystem* ui);
void UpdateWindowListRows(UiSystem* ui);
void DrawCurrentWindow(UiSystem* ui);
void ClearCurrentWindowSprites(UiSystem* ui);
void DrawWindowPanel(UiSystem* ui);
void ClearWindowPanelSprites(UiSystem* ui);
void StepListRowsBack(UiSystem* ui);
void FocusNextElement(UiSystem* ui);

// The entry of the list row focused in a window, for a popup's callback: false when the
// focused element is no list row or its entry is past the list as it stands now (the list
// may have shrunk since the popup opened).
bool FocusedListEntry(const UiSystem* ui, uint32_t window, uint32_t* entry);
