/*
 * Draws the current window as tagged sprites, keeps its list and option rows within their data,
 * and moves the focus and the cursor. DrawCurrentWindow recounts the list, which settles the
 * elements in use, then sets the depth and adds background, panel and elements;
 * ClearCurrentWindowSprites removes them by the same tags. Both go by inUse, so a window has to be
 * cleared before a recount switches a row off, or the clear passes over that row's sprites.
 */
#include "engine/ui/ui_windows.h"

#include <algorithm>
#include <cmath>

#include "engine/fonts.h"
#include "engine/input.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sprite_drawing.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_list_sources.h"

namespace {

bool HasAction(const UiElement& e, UiActionKind a, UiActionKind b) {
  return e.leftAction == a || e.leftAction == b || e.enterAction == a || e.enterAction == b ||
         e.rightAction == a || e.rightAction == b;
}

bool IsListRow(const UiElement& e) { return e.active && e.listRow; }

// The depth of a window about to be drawn: a step nearer than every other window that has
// sprites on the screen, so that it covers what it opens over whichever way it was opened
// (every system keeps its own record of what lies under what, and some pages are put under a
// popup by hand); with none under it, a step in front of the sprites of no window. It never
// comes as near as the cursors.
void LayWindowDepth(uint32_t w) {
  float depth = kScreenBackDepth - kScreenDepthStep;
  for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next) {
    const uint32_t v = UiWindowOfTag(n->tag);
    // A smaller depth is nearer. The window's own sprites are left out, since counting them would
    // bring it a step nearer at every redraw.
    if (v < kUiWindowCount && v != w) depth = std::min(depth, ScreenTagDepth(UiBackgroundTag(v)) - kScreenDepthStep);
  }
  depth = std::max(depth, kScreenFrontDepth + kScreenDepthStep);
  // All 34 tags of a window get one depth, which is why the background tag can stand for the whole
  // window in the loop above, even for a window without a background.
  for (uint32_t e = 0; e < kUiElementCount; ++e) SetScreenTagDepth(UiElementTag(w, e), depth);
  SetScreenTagDepth(UiBackgroundTag(w), depth);
  SetScreenTagDepth(UiPanelTag(w), depth);
}

}  // namespace

UiCallback gUiPanelRoutines[kUiPanelKindCount];

// A kind of 0, past the table or without a count routine gives 0, and a length of 0 hides every
// list row in UpdateWindowListRows.
uint32_t CountUiListEntries(const UiSystem* ui, uint32_t listKind) {
  if (listKind == 0 || listKind >= kUiListKindCount || !gUiListSources[listKind].count) return 0;
  return gUiListSources[listKind].count(ui);
}

UiWindow& CurrentUiWindow(UiSystem* ui) { return ui->windows[CurrentUiWindowIndex(ui)]; }

// Tag 1 lies below the window tags, which start at 100, so clearing a window does not touch the
// cursors.
SpriteNode* AddCursorSprites(UiSystem* ui) {
  ui->cursorNode = AddSprite(ui->cursorModel, 1);
  ui->cursorTwinNode = AddSprite(ui->cursorTwinModel, 1);
  return ui->cursorTwinNode;
}

// Drops the pointers without removing any sprite. MoveUiCursor does nothing while cursorNode is
// null, so it cannot write to nodes that are gone.
void ForgetCursorSprites(UiSystem* ui) {
  ui->cursorNode = nullptr;
  ui->cursorTwinNode = nullptr;
}

void MoveUiCursor(UiSystem* ui) {
  SpriteNode* c = ui->cursorNode;
  const float hw = gScreenSizeF[0], hh = gScreenSizeF[1];
  if (!c || hw <= 0 || hh <= 0) return;
  // The step is cut to a whole number before it is divided back: with a size of 640, a reading of
  // 3 gives 9.6, cut to 9, and x moves by 9/640.
  c->x += std::trunc(static_cast<float>(gMouseState.lX) * hw * 0.005f) / hw;
  c->y -= std::trunc(static_cast<float>(gMouseState.lY) * hh * 0.005f) / hh;
  c->x = std::clamp(c->x, -1.0f, 1.0f);
  c->y = std::clamp(c->y, -1.0f, 1.0f);
  if (ui->cursorTwinNode) {
    ui->cursorTwinNode->x = c->x;
    ui->cursorTwinNode->y = c->y;
  }
}

void StepListRowsBack(UiSystem* ui) {
  UiWindow& win = CurrentUiWindow(ui);
  // The first pass makes sure no row in use is at entry 0, so the second cannot wrap an unsigned
  // value, and the rows move together or not at all.
  for (const UiElement& e : win.elements)
    if (e.listRow && e.inUse && e.value == 0) return;
  for (UiElement& e : win.elements)
    if (e.listRow && e.inUse) --e.value;
}

void UpdateWindowListRows(UiSystem* ui) {
  UiWindow& win = CurrentUiWindow(ui);
  win.listLength = 0;
  win.listLength = CountUiListEntries(ui, win.listKind);
  const uint32_t length = win.listLength;

  uint32_t past = 0;
  for (const UiElement& e : win.elements)
    if (IsListRow(e) && e.value >= length) ++past;
  // Rows holding entries 3 to 7 of a list cut to 6 have two past the end, so two steps back leave
  // them on 1 to 5. Cut to 3, the steps stop once the first row reaches entry 0, and the rows
  // still past the end are hidden below.
  for (uint32_t i = 0; i < past; ++i) StepListRowsBack(ui);

  bool anyShown = false;
  uint32_t lowest = 0, highest = 0;
  for (UiElement& e : win.elements) {
    if (!IsListRow(e)) continue;
    const int32_t shown = e.value < length ? kUiYes : 0;
    e.inUse = shown;
    e.focusable = shown;
    if (!shown) continue;
    // The first shown row sets both ends; without anyShown, the starting 0 would win every
    // comparison for the lowest.
    lowest = anyShown && lowest < e.value ? lowest : e.value;
    highest = anyShown && highest > e.value ? highest : e.value;
    anyShown = true;
  }
  // Scrolling is offered when entries lie beyond the last shown row or before the first. Five rows
  // on 0 to 4 of five entries need none. The 64-bit sum keeps the + 1 from wrapping.
  const bool scrolls = length > static_cast<uint64_t>(highest) + 1 || lowest != 0;
  for (UiElement& e : win.elements) {
    if (e.active && HasAction(e, kUiActionScrollBack, kUiActionScrollForward)) {
      e.inUse = scrolls ? kUiYes : 0;
      e.focusable = scrolls ? kUiYes : 0;
    }
    if (HasAction(e, kUiActionNextChoice, kUiActionPreviousChoice)) {
      // An option row without options offers no arrow; a stray value shows as the last option.
      if (e.choiceCount == 0) e.value = 0;
      else if (e.value >= e.choiceCount) e.value = e.choiceCount - 1;
      // Box 0 shows while there is an earlier choice and box 2 while there is a later one: choice
      // 0 of 3 shows only box 2. The count is tested first because 0 - 1 would wrap and let box 2
      // show.
      e.boxes[0].present = e.value > 0 ? kUiYes : 0;
      e.boxes[2].present = e.choiceCount > 0 && e.value != e.choiceCount - 1 ? kUiYes : 0;
    }
  }
}

void DrawWindowPanel(UiSystem* ui) {
  UiWindow& win = CurrentUiWindow(ui);
  if (win.panelKind >= 1 && win.panelKind < kUiPanelKindCount && gUiPanelRoutines[win.panelKind]) {
    gUiPanelRoutines[win.panelKind](ui);
    // The text bank's font is shared, so whatever the panel routine left there is replaced before
    // the elements are drawn.
    gTextBank.font = &gTahomaFont;
  }
  // The recount may have hidden the focused row, so the focus moves on here, before
  // DrawCurrentWindow draws the elements.
  if (win.focus < kUiElementCount && win.elements[win.focus].active && !win.elements[win.focus].focusable)
    FocusNextElement(ui);
}

void DrawCurrentWindow(UiSystem* ui) {
  UpdateWindowListRows(ui);
  const uint32_t w = CurrentUiWindowIndex(ui);
  UiWindow& win = ui->windows[w];
  LayWindowDepth(w);
  if (win.background) {
    if (SpriteNode* n = AddSprite(win.background, UiBackgroundTag(w))) {
      n->x = win.originX;
      n->y = win.originY;
      if (gTransparentWindows) n->alpha = 0.65f;
    }
  }
  DrawWindowPanel(ui);
  for (uint32_t e = 0; e < kUiElementCount; ++e)
    if (win.elements[e].inUse) DrawUiElement(ui, e);
}

void ClearWindowPanelSprites(UiSystem* ui) { RemoveSpritesByTag(UiPanelTag(CurrentUiWindowIndex(ui))); }

void ClearCurrentWindowSprites(UiSystem* ui) {
  const uint32_t w = CurrentUiWindowIndex(ui);
  const UiWindow& win = ui->windows[w];
  for (uint32_t e = 0; e < kUiElementCount; ++e)
    if (win.elements[e].inUse) RemoveSpritesByTag(UiElementTag(w, e));
  RemoveSpritesByTag(UiPanelTag(w));
  if (win.background) RemoveSpritesByTag(UiBackgroundTag(w));
}

// Searches from the element after the focus and wraps, trying the starting one last: from 30 it
// goes 31, 0, 1 and on to 30. With nothing focusable the focus stays as it was.
void FocusNextElement(UiSystem* ui) {
  UiWindow& win = CurrentUiWindow(ui);
  const uint32_t start = win.focus % kUiElementCount;
  for (uint32_t step = 1; step <= kUiElementCount; ++step) {
    const uint32_t i = (start + step) % kUiElementCount;
    if (win.elements[i].focusable) {
      win.focus = i;
      return;
    }
  }
}

// Counts the list afresh, since listLength dates from the last draw and the list may have shrunk.
// The entry is written only when the result is true.
bool FocusedListEntry(const UiSystem* ui, uint32_t window, uint32_t* entry) {
  if (window >= kUiWindowCount) return false;
  const UiWindow& win = ui->windows[window];
  if (win.focus >= kUiElementCount) return false;
  const UiElement& e = win.elements[win.focus];
  if (!e.active || !e.listRow) return false;
  if (e.value >= CountUiListEntries(ui, win.listKind)) return false;
  *entry = e.value;
  return true;
}
