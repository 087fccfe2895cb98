// Message popups and opening and closing windows from code. Every overlay and message
// remembers the window it was opened over, so closing it returns there: a message over an
// overlay, or over another message, never comes back to an empty message box.
#pragma once
#include <cstdint>

#include "engine/ui/ui_records.h"

// Makes the given window current over the current one, whose sprites stay, and draws it.
void OpenWindow(UiSystem* ui, uint32_t window);
// Removes the current window's sprites and returns to the window it was opened over (or,
// for a window that was not opened over another, exchanges it with the previous window).
void CloseCurrentWindow(UiSystem* ui);
// Opens window 0, the message box, over the current window with up to three lines of the
// key's section (offsets, 0 for none), found from the system's own section onwards.
void ShowMessage(UiSystem* ui, const char* key, uint32_t line1, uint32_t line2, uint32_t line3);

// The replace and close-and-open actions: the current window swapped for another.
void ReplaceCurrentWindow(UiSystem* ui, uint32_t window);
void CloseAndOpenWindow(UiSystem* ui, uint32_t window);
// For the entries of a screen state: forget the windows overlays were opened over.
void ResetUiWindowStack(UiSystem* ui);
