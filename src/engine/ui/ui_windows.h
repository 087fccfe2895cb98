// The window half of the screen framework: a window turned into sprites and taken down again,
// its list rows matched to the game list they show, its information panel, and where the
// focus goes when its element stops being focusable.
#pragma once
#include <cstdint>

#include "engine/ui/ui_records.h"

// The panel routine of each panel kind: draws the panel of the current window under its panel
// tag and applies the panel's changes to the window's elements. Null: no panel.
extern UiCallback gUiPanelRoutines[kUiPanelKindCount];

uint32_t CountUiListEntries(const UiSystem* ui, uint32_t listKind);

// The current window (window 0 should the index ever be out of range: CurrentUiWindowIndex).
UiWindow& CurrentUiWindow(UiSystem* ui);

// Adds the two cursor sprites (tag 1) and keeps them; returns the second.
SpriteNode* AddCursorSprites(UiSystem* ui);
// Forgets the two cursor sprites without touching them: for a system whose scene is about to go
// with the main list (the title left for a game or the extro), so no handle outlives its node.
void ForgetCursorSprites(UiSystem* ui);
// Moves the cursor sprite by the last mouse motion, in whole pixels, inside the screen; the
// twin sprite follows.
void MoveUiCursor(UiSystem* ui);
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
