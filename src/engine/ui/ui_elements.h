// Screen element drawing: one element of the current window as the sprites of its boxes (a
// look, and a caption, an option, an edit field's text or a list cell), removed by its tag.
#pragma once
#include <cstdint>

#include "engine/ui/ui_records.h"

struct TextBank;

void DrawUiElement(UiSystem* ui, uint32_t element);
void RemoveElementSprites(UiSystem* ui, uint32_t element);
// Takes away (or gives back) every element of the system, in all 48 windows, whose Left,
// Enter or Right action replaces by, opens or closes towards the window. Nothing is redrawn.
void HideElementsOpeningWindow(UiSystem* ui, uint32_t window);
void ShowElementsOpeningWindow(UiSystem* ui, uint32_t window);

// The line of a section key at or after a line; false when the bank lacks it (a key on line
// 0 counts only when the search starts there).
bool FindUiSection(const TextBank* bank, const char* key, uint32_t fromLine, uint32_t* line);
