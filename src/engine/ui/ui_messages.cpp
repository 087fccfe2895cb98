/*
 * Keeps the windows opened over one another on a stack and shows messages in window 0. Opening
 * pushes the current window along with the one opened over it, and closing pops only when that
 * pair matches the window being closed. Since messages share window 0, the one on show lives in
 * shownMessage and is copied to the stack when something opens over it. Opening another window
 * leaves the sprites beneath in place; replacing or closing clears the current window's first.
 */
#include "engine/ui/ui_messages.h"

#include <cstring>

#include "engine/fonts.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_windows.h"

namespace {

constexpr float kMessageLineY[3] = {0.125f, 0.1875f, 0.25f};

void DrawMessageLines(UiSystem* ui) {
  const UiWindowStackEntry& m = ui->shownMessage;
  const uint32_t section = FindTextSection(&gTextBank, m.messageKey, ui->sectionLine);
  if (section == 0) return;
  const UiWindow& win = ui->windows[0];
  gTextBank.font = win.font;
  for (uint32_t i = 0; i < 3; ++i) {
    const uint64_t line = static_cast<uint64_t>(section) + m.messageLines[i];
    // Offset 0 would be the section key itself, so it stands for an unused line.
    if (m.messageLines[i] == 0 || line >= gTextBank.lineCount) continue;
    DrawTextLineCentred(&gTextBank, UiPanelTag(0), static_cast<uint32_t>(line), win.originX + 0.5f,
                        win.originY - kMessageLineY[i]);
  }
  gTextBank.font = &gTahomaFont;
}

void DrawMessage(UiSystem* ui) {
  DrawCurrentWindow(ui);
  DrawMessageLines(ui);
}

// Remembers the current window under the one about to open; the oldest is forgotten when
// the stack is full.
void PushCurrentWindow(UiSystem* ui, uint32_t opened) {
  if (ui->windowStackDepth >= kUiWindowStackDepth) {
    // The entries overlap as they move down one place, so memmove is needed rather than memcpy.
    std::memmove(&ui->windowStack[0], &ui->windowStack[1], sizeof ui->windowStack[0] * (kUiWindowStackDepth - 1));
    ui->windowStackDepth = kUiWindowStackDepth - 1;
  }
  UiWindowStackEntry& e = ui->windowStack[ui->windowStackDepth++];
  // Only window 0 has message text to save; other windows get a blank entry.
  e = CurrentUiWindowIndex(ui) == 0 ? ui->shownMessage : UiWindowStackEntry{};
  e.window = CurrentUiWindowIndex(ui);
  e.opened = opened;
}

}  // namespace

void ResetUiWindowStack(UiSystem* ui) { ui->windowStackDepth = 0; }

void OpenWindow(UiSystem* ui, uint32_t window) {
  if (window >= kUiWindowCount) return;
  if (window == CurrentUiWindowIndex(ui)) {
    // The same window over itself would share its tags: draw it afresh instead.
    ClearCurrentWindowSprites(ui);
    DrawCurrentWindow(ui);
    return;
  }
  // Pushed before currentWindow changes, because the push records the window that is current.
  PushCurrentWindow(ui, window);
  ui->previousWindow = CurrentUiWindowIndex(ui);
  ui->currentWindow = window;
  DrawCurrentWindow(ui);
}

void CloseCurrentWindow(UiSystem* ui) {
  const uint32_t closed = CurrentUiWindowIndex(ui);
  ClearCurrentWindowSprites(ui);
  // A top entry that names another window belongs to a different opening and must not be popped
  // for this one.
  if (ui->windowStackDepth > 0 && ui->windowStack[ui->windowStackDepth - 1].opened == closed) {
    const UiWindowStackEntry under = ui->windowStack[--ui->windowStackDepth];
    ui->currentWindow = under.window;
    // With A under B under C, closing C makes B current and A previous. Windows other than 0 are
    // not redrawn, as their sprites were left in place.
    ui->previousWindow = ui->windowStackDepth > 0 ? ui->windowStack[ui->windowStackDepth - 1].window : closed;
    if (under.window == 0) {
      // A message under the closed one lost its sprites to it (the same tags): show it again.
      ui->shownMessage = under;
      DrawMessage(ui);
    }
    return;
  }
  // Not opened over anything this system remembers: the plain exchange.
  ui->windowStackDepth = 0;
  ui->currentWindow = ui->previousWindow < kUiWindowCount ? ui->previousWindow : 0;
  ui->previousWindow = closed;
}

void ShowMessage(UiSystem* ui, const char* key, uint32_t line1, uint32_t line2, uint32_t line3) {
  if (CurrentUiWindowIndex(ui) == 0) ClearCurrentWindowSprites(ui);   // the older message goes under
  // This must come before shownMessage is cleared, since the push saves the older message from it.
  PushCurrentWindow(ui, 0);
  ui->previousWindow = CurrentUiWindowIndex(ui);
  ui->currentWindow = 0;
  UiWindowStackEntry& m = ui->shownMessage;
  m = UiWindowStackEntry{};
  // The entry was just zeroed and one byte is held back, so a key that is too long is cut but
  // still ends in a NUL.
  if (key) std::strncpy(m.messageKey, key, sizeof m.messageKey - 1);
  m.messageLines[0] = line1;
  m.messageLines[1] = line2;
  m.messageLines[2] = line3;
  DrawMessage(ui);
}

void ReplaceCurrentWindow(UiSystem* ui, uint32_t window) {
  if (window >= kUiWindowCount) return;
  const uint32_t w = CurrentUiWindowIndex(ui);
  ClearCurrentWindowSprites(ui);
  // The stack entry follows the replacement: if A opened B and B is replaced by C, closing C still
  // returns to A.
  if (ui->windowStackDepth > 0 && ui->windowStack[ui->windowStackDepth - 1].opened == w)
    ui->windowStack[ui->windowStackDepth - 1].opened = window;
  ui->previousWindow = w;
  ui->currentWindow = window;
  DrawCurrentWindow(ui);
}

// Works like ReplaceCurrentWindow, except that previousWindow keeps its value, so the window
// closed here is not recorded as the previous one.
void CloseAndOpenWindow(UiSystem* ui, uint32_t window) {
  if (window >= kUiWindowCount) return;
  const uint32_t w = CurrentUiWindowIndex(ui);
  ClearCurrentWindowSprites(ui);
  if (ui->windowStackDepth > 0 && ui->windowStack[ui->windowStackDepth - 1].opened == w)
    ui->windowStack[ui->windowStackDepth - 1].opened = window;
  ui->currentWindow = window;
  DrawCurrentWindow(ui);
}
