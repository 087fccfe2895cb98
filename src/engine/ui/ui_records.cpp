/*
 * Builds and validates the screen records. ResetUiSystem zeroes a system and sets its self
 * pointer, the box and behaviour initialisers then fill elements in place, and
 * CheckScreenDefinition walks the finished system and reports the first fault it meets through
 * ShowErrorMessage. The reset has to come first: it wipes whatever was filled in, and the check
 * refuses a system whose self is not its own address.
 */
#include "engine/ui/ui_records.h"

#include <cstdio>
#include <cstring>

#include "engine/messages.h"
#include "engine/model_slots.h"
#include "engine/render_core.h"

uint32_t gRepeatCounter;
UiHooks gUiHooks;

namespace {

struct BoxSize {
  float width, height;
};
// Indexed by UiBoxSize, so the rows must stay in the order of that enum. The units are those of
// the box corners: 0.0625 is one column of 16 and 1/12 one row of 12, so class 8, 0.75 wide, spans
// twelve columns.
constexpr BoxSize kBoxSizes[kUiBoxSizeCount] = {
    {0.0625f, 1.0f / 12}, {0.0625f, 1.0f / 12}, {0.09375f, 0.125f}, {0.09375f, 0.125f},
    {0.125f, 1.0f / 12},  {0.25f, 1.0f / 12},   {0.375f, 1.0f / 12}, {0.5f, 1.0f / 12},
    {0.75f, 1.0f / 12},   {1.0f, 1.0f / 12},    {1.28125f, 1.0f / 6}, {0.25f, 1.0f / 12},
};

void InitFreeBox(UiBox* box, float col0, float row0, float col1, float row1, UiTextKind kind, uint32_t line) {
  std::memset(box, 0, sizeof *box);
  box->present = kUiYes;
  box->left = col0 / 16;
  box->top = row0 / 12;
  box->right = col1 / 16;
  box->bottom = row1 / 12;
  box->textX = (box->left + box->right) * 0.5f;
  box->textY = box->bottom - 0.01f;
  box->textKind = kind;
  box->text.line = line;
}

bool TakesWindow(UiActionKind kind) {
  return kind == kUiActionReplace || kind == kUiActionOpenOverlay || kind == kUiActionCloseAndOpen;
}

// What is wrong with one action, or null.
const char* ActionFault(UiActionKind kind, const UiArgument& argument) {
  if (kind > kUiActionQuit) return "an action kind past the table";
  // The argument is a union, so the kind decides which member may be read: the callback for a
  // call, the window for the three kinds of TakesWindow.
  if (kind == kUiActionCall && !argument.callback) return "a call without a routine";
  if (TakesWindow(kind) && argument.window >= kUiWindowCount) return "an action to a window past the 48";
  return nullptr;
}

// Shows the fault and returns false, so a check can report and fail in one statement. A negative
// element marks a fault of the window itself.
bool Refuse(const char* name, uint32_t window, int32_t element, const char* what, const char* fault) {
  char text[256];
  if (element < 0)
    std::snprintf(text, sizeof text, "FATAL ERROR: The %s screen definition is broken: window %u has %s (%s)", name,
                  window, fault, what);
  else
    std::snprintf(text, sizeof text, "FATAL ERROR: The %s screen definition is broken: window %u, element %d has %s (%s)",
                  name, window, element, fault, what);
  ShowErrorMessage(text);
  return false;
}

}  // namespace

float UiBoxWidth(uint32_t sizeClass) { return sizeClass < kUiBoxSizeCount ? kBoxSizes[sizeClass].width : 0.0f; }
float UiBoxHeight(uint32_t sizeClass) { return sizeClass < kUiBoxSizeCount ? kBoxSizes[sizeClass].height : 0.0f; }

void InitButtonBox(UiBox* box, float col, float row, uint32_t sizeClass, UiTextKind kind) {
  std::memset(box, 0, sizeof *box);
  box->present = kUiYes;
  box->left = col / 16;
  box->top = row / 12;
  box->right = box->left + UiBoxWidth(sizeClass);
  box->bottom = box->top + UiBoxHeight(sizeClass);
  box->textX = (box->left + box->right) * 0.5f;
  box->textY = box->bottom - 0.00625f;
  box->textKind = kind;
  if (sizeClass < kUiBoxSizeCount) {
    // Looks lie in pairs: class 5 takes slot 378 for normal and 379 for focused. A class past the
    // table keeps null models and a box of no size.
    box->normalModel = &gEngine.models[kUiFirstLookSlot + 2 * sizeClass];
    box->focusedModel = &gEngine.models[kUiFirstLookSlot + 2 * sizeClass + 1];
  }
}

void InitLabelBox(UiBox* box, float col0, float row0, float col1, float row1, uint32_t line) {
  InitFreeBox(box, col0, row0, col1, row1, kUiTextLine, line);
}

void InitHeadingBox(UiBox* box, float col0, float row0, float col1, float row1, uint32_t line) {
  InitFreeBox(box, col0, row0, col1, row1, kUiTextHeading, line);
}

// Clears all three arguments, so callbacks and target windows have to be assigned after this call.
// Boxes and choiceCount are left alone.
void SetElementBehaviour(UiElement* element, int32_t focusable, int32_t listRow, UiActionKind leftAction,
                         UiActionKind enterAction, UiActionKind rightAction, uint32_t value) {
  element->active = kUiYes;
  element->inUse = kUiYes;
  element->focusable = focusable;
  element->listRow = listRow;
  element->leftAction = leftAction;
  element->enterAction = enterAction;
  element->rightAction = rightAction;
  element->value = value;
  element->leftArgument = {};
  element->enterArgument = {};
  element->rightArgument = {};
}

void ResetUiSystem(UiSystem* ui) {
  std::memset(ui, 0, sizeof *ui);
  ui->self = ui;
}

void ClearRepeatCounter() { gRepeatCounter = 0; }

// Leaves self null, so CheckScreenDefinition refuses the system until it has been reset.
void ClearUiSystem(UiSystem* ui) { std::memset(ui, 0, sizeof *ui); }

bool CheckScreenDefinition(const UiSystem* ui, const char* name) {
  if (ui->self != ui) return Refuse(name, 0, -1, "self", "a record that does not point at itself");
  for (uint32_t w = 0; w < kUiWindowCount; ++w) {
    const UiWindow& win = ui->windows[w];
    if (const char* f = ActionFault(win.backAction, win.backArgument)) return Refuse(name, w, -1, "back action", f);
    if (win.listKind >= kUiListKindCount) return Refuse(name, w, -1, "list", "a list kind past the table");
    if (win.panelKind >= kUiPanelKindCount) return Refuse(name, w, -1, "panel", "a panel kind past the table");
    // Neither formula reaches 255 as the tags are laid out: window 3 ends with panel tag 235, and
    // window 4 has 268 and 269. This trips only if the layout changes.
    if (UiBackgroundTag(w) == kFlareTag || UiPanelTag(w) == kFlareTag)
      return Refuse(name, w, -1, "tags", "a sprite tag of the lens flares");
    for (uint32_t e = 0; e < kUiElementCount; ++e) {
      const UiElement& el = win.elements[e];
      if (!el.active) continue;
      const int32_t i = static_cast<int32_t>(e);
      if (UiElementTag(w, e) == kFlareTag) return Refuse(name, w, i, "tag", "the sprite tag of the lens flares");
      if (const char* f = ActionFault(el.leftAction, el.leftArgument)) return Refuse(name, w, i, "Left action", f);
      if (const char* f = ActionFault(el.enterAction, el.enterArgument)) return Refuse(name, w, i, "Enter action", f);
      if (const char* f = ActionFault(el.rightAction, el.rightArgument)) return Refuse(name, w, i, "Right action", f);
      for (const UiBox& b : el.boxes) {
        if (b.textKind > kUiTextListCell) return Refuse(name, w, i, "box", "a text kind past the table");
        if (b.clickAction > 3) return Refuse(name, w, i, "box", "a click action past the three actions");
        // The text kind and click action are checked on absent boxes too, the buffer only on a
        // present one.
        if (b.present && b.textKind == kUiTextBuffer && !b.text.buffer)
          return Refuse(name, w, i, "box", "an edit field without a buffer");
      }
    }
  }
  return true;
}

// The stored currentWindow is not corrected; only the index handed out is kept within the table.
uint32_t CurrentUiWindowIndex(const UiSystem* ui) {
  return ui->currentWindow < kUiWindowCount ? ui->currentWindow : 0;
}
