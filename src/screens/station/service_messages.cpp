/*
 * Closes a docked service's overlay and tells the result in the message window. Each row composed
 * in gTextBank's scratch string is copied into a ComposedMessage, so the scratch can be reused for
 * the next row before ShowComposedMessage draws them. The message's count must be 0 before its
 * first row is added.
 */
#include "screens/station/service_messages.h"

#include <cstring>

#include "engine/fonts.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"

namespace {
// The rows of the message window, as ShowMessage places its lines.
constexpr float kRowY[kComposedRowCount] = {0.125f, 0.1875f, 0.25f};
}  // namespace

void CloseServiceOverlay(UiSystem* ui) {
  CloseCurrentWindow(ui);
  ClearCurrentWindowSprites(ui);
  DrawCurrentWindow(ui);
}

void RefuseService(UiSystem* ui, const char* key, uint32_t line1, uint32_t line2) {
  CloseServiceOverlay(ui);
  ShowMessage(ui, key, line1, line2, 0);
}

uint32_t ServiceSectionLine(const UiSystem* ui, const char* key) {
  return FindTextSection(&gTextBank, key, ui->sectionLine);
}

void AddComposedRow(ComposedMessage* message) {
  if (message->count >= kComposedRowCount) return;
  char* row = message->rows[message->count++];
  std::strncpy(row, gTextBank.scratch, kComposedRowBytes - 1);
  row[kComposedRowBytes - 1] = 0;
}

void ShowComposedMessage(UiSystem* ui, const ComposedMessage& message) {
  ShowMessage(ui, nullptr, 0, 0, 0);
  const UiWindow& win = ui->windows[0];
  // The bank's font is shared, so it is put back after the rows; a window without a font uses the
  // one already set.
  FontGlyphTable* font = gTextBank.font;
  if (win.font) gTextBank.font = win.font;
  for (uint32_t i = 0; i < message.count && i < kComposedRowCount; ++i)
    if (message.rows[i][0])
      DrawTextStringCentred(&gTextBank, UiPanelTag(0), message.rows[i], win.originX + 0.5f, win.originY - kRowY[i]);
  gTextBank.font = font;
}
