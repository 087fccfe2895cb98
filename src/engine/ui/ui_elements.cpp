/*
 * Turns one element of the current window into sprites: for each present box a look, then the text
 * its kind calls for, all under one tag made from window and element. Removal goes by that same
 * tag, so a redraw is a removal followed by a draw. Captions are kept as offsets and resolved
 * through the bank's "[ICONS]" section at every draw. Hiding and showing change only the flags of
 * elements that lead to a window; their sprites stay as they are.
 */
#include "engine/ui/ui_elements.h"

#include <cstring>

#include "engine/fonts.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_list_sources.h"

namespace {

// A caption's line: the icon block of the bank plus the offsets; false when the block or the
// line is missing, so a caption never reads another section's line or past the bank.
bool CaptionLine(const TextBank* bank, uint32_t fromLine, uint64_t offset, uint32_t* line) {
  uint32_t icons = 0;
  if (!FindUiSection(bank, "[ICONS]", fromLine, &icons)) return false;
  // The sum is taken in 64 bits, so a large offset fails the range check instead of wrapping round
  // to a low line.
  const uint64_t l = icons + offset;
  if (l >= bank->lineCount) return false;
  *line = static_cast<uint32_t>(l);
  return true;
}

void DrawBoxText(UiSystem* ui, const UiWindow& win, const UiElement& el, const UiBox& box, uint32_t tag) {
  const float ax = win.originX + box.textX;
  // Box offsets grow downwards while screen y grows upwards, hence the minus.
  const float ay = win.originY - box.textY;
  uint32_t line = 0;
  switch (box.textKind) {
    case kUiTextLine:
      if (CaptionLine(&gTextBank, ui->sectionLine, box.text.line, &line)) DrawTextLineCentred(&gTextBank, tag, line, ax, ay);
      break;
    case kUiTextHeading:
      // The heading bank is searched from its start, because sectionLine is a line of the text
      // bank.
      if (CaptionLine(&gHeadingBank, 0, box.text.line, &line)) DrawTextLineCentred(&gHeadingBank, tag, line, ax, ay);
      break;
    case kUiTextOption:
      // A row without options shows none of them.
      if (el.choiceCount > 0 && el.value < el.choiceCount &&
          CaptionLine(&gTextBank, ui->sectionLine, static_cast<uint64_t>(box.text.line) + el.value, &line))
        DrawTextLineCentred(&gTextBank, tag, line, ax, ay);
      break;
    case kUiTextBuffer:
      if (box.text.buffer) DrawTextStringCentred(&gTextBank, tag, box.text.buffer, ax, ay);
      break;
    case kUiTextListCell:
      // For a list row the value is the entry it shows, so rows past the end of a short list stay
      // blank.
      if (el.value < win.listLength && win.listKind < kUiListKindCount && gUiListSources[win.listKind].drawCell)
        gUiListSources[win.listKind].drawCell(ui, el.value, box.text.column, ax, ay, tag);
      break;
    default:
      break;
  }
}

// The kind is tested before the window is read, since other kinds use the argument as a callback.
bool OpensWindow(UiActionKind kind, const UiArgument& argument, uint32_t window) {
  return (kind == kUiActionReplace || kind == kUiActionOpenOverlay || kind == kUiActionCloseOverlay) &&
         argument.window == window;
}

void SetElementsOpeningWindow(UiSystem* ui, uint32_t window, int32_t flag) {
  for (UiWindow& win : ui->windows)
    for (UiElement& e : win.elements)
      if (OpensWindow(e.leftAction, e.leftArgument, window) || OpensWindow(e.enterAction, e.enterArgument, window) ||
          OpensWindow(e.rightAction, e.rightArgument, window)) {
        e.inUse = flag;
        e.focusable = flag;
      }
}

}  // namespace

bool FindUiSection(const TextBank* bank, const char* key, uint32_t fromLine, uint32_t* line) {
  const uint32_t l = FindTextSection(bank, key, fromLine);
  if (l != 0 || (fromLine == 0 && bank->lineCount > 0 && std::strstr(TextLine(bank, 0), key))) {
    *line = l;
    return true;
  }
  return false;
}

void DrawUiElement(UiSystem* ui, uint32_t element) {
  if (element >= kUiElementCount) return;
  const uint32_t w = CurrentUiWindowIndex(ui);
  const UiWindow& win = ui->windows[w];
  const UiElement& el = win.elements[element];
  const uint32_t tag = UiElementTag(w, element);
  // The font is shared state of the bank: it must be put back at the end, or later text would be
  // drawn in this window's font.
  gTextBank.font = win.font;
  for (const UiBox& box : el.boxes) {
    if (!box.present) continue;
    ModelRecord* look = element == win.focus ? box.focusedModel : box.normalModel;
    if (look) {
      if (SpriteNode* n = AddSprite(look, tag)) {
        n->x = win.originX + box.left;
        n->y = win.originY - box.top;
      }
    }
    DrawBoxText(ui, win, el, box, tag);
  }
  gTextBank.font = &gTahomaFont;
}

void RemoveElementSprites(UiSystem* ui, uint32_t element) {
  if (element < kUiElementCount) RemoveSpritesByTag(UiElementTag(CurrentUiWindowIndex(ui), element));
}

void HideElementsOpeningWindow(UiSystem* ui, uint32_t window) { SetElementsOpeningWindow(ui, window, 0); }
void ShowElementsOpeningWindow(UiSystem* ui, uint32_t window) { SetElementsOpeningWindow(ui, window, kUiYes); }
