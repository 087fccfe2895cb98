/*
 * Runs one step of screen input, chosen by the system's input state. In the menus, keys and mouse
 * first move the focus, then at most one action runs: one of the focused element's, or the
 * window's back action. RunUiAction turns an action into a callback, a window change, a scroll, an
 * option step or an edit. Key capture and the galaxy map take over by setting inputState and hand
 * back by setting it to the menus state. Bindings live in gControlKeys, which the controls list
 * also reads.
 */
#include "engine/ui/ui_input.h"

#include <algorithm>
#include <cmath>

#include "engine/fonts.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_text_entry.h"
#include "engine/ui/ui_windows.h"

namespace {

constexpr uint32_t kKeyUp = 200, kKeyDown = 208, kKeyLeft = 203, kKeyRight = 205, kKeyEnter = 28, kKeyEsc = 1;

void Play(uint32_t slot) { PlaySoundOnce(&gSoundSlots[slot]); }

// Null when the focus lies outside the elements; callers then have nothing to act on.
UiElement* FocusedElement(UiSystem* ui) {
  UiWindow& win = CurrentUiWindow(ui);
  return win.focus < kUiElementCount ? &win.elements[win.focus] : nullptr;
}

// Drawing adds sprites, so the old ones must go first or both would show. Both calls ignore an
// element number out of range, so an old focus needs no check.
void Redraw(UiSystem* ui, uint32_t element) {
  RemoveElementSprites(ui, element);
  DrawUiElement(ui, element);
}

bool ElementHoldsCursor(const UiSystem* ui, const UiElement& e) {
  for (const UiBox& b : e.boxes)
    if (UiBoxHoldsCursor(ui, b)) return true;
  return false;
}

void MouseFocus(UiSystem* ui) {
  UiWindow& win = CurrentUiWindow(ui);
  for (uint32_t i = 0; i < kUiElementCount; ++i) {
    const UiElement& e = win.elements[i];
    if (!e.active || !e.inUse || !e.focusable || !ElementHoldsCursor(ui, e)) continue;
    if (win.focus != i) {
      const uint32_t old = win.focus;
      // The focus is set before the redraws because DrawUiElement compares against it to choose
      // the focused or normal look.
      win.focus = i;
      Redraw(ui, old);
      Redraw(ui, i);
    }
    return;
  }
}

// Acts on the focused element, which the button press chose in MouseFocus; a release outside its
// boxes does nothing. The first box under the cursor decides, even when its clickAction is none of
// the three.
void Click(UiSystem* ui) {
  UiElement* e = FocusedElement(ui);
  if (!e) return;
  for (const UiBox& b : e->boxes) {
    if (!UiBoxHoldsCursor(ui, b)) continue;
    if (b.clickAction == 1) PerformLeftAction(ui);
    else if (b.clickAction == 2) PerformEnterAction(ui);
    else if (b.clickAction == 3) PerformRightAction(ui);
    return;
  }
}

void MoveFocus(UiSystem* ui, int32_t step) {
  Play(kSoundMenuMove);
  UiWindow& win = CurrentUiWindow(ui);
  const uint32_t start = win.focus % kUiElementCount;
  for (uint32_t k = 1; k <= kUiElementCount; ++k) {
    // From start 0 with step -1 the first try is kUiElementCount - 1: the product wraps as
    // unsigned, and the added count keeps the sum from falling below zero. The last round comes
    // back to the start, so a lone focusable element keeps the focus.
    const uint32_t i = (start + kUiElementCount + static_cast<uint32_t>(step) * k) % kUiElementCount;
    if (!win.elements[i].focusable) continue;
    if (i != win.focus) {
      const uint32_t old = win.focus;
      win.focus = i;
      Redraw(ui, old);
      Redraw(ui, i);
    }
    return;
  }
}

// Closing returns to the menus even without a close hook, so input cannot stay stuck in the map
// state. Opening needs its hook; without one there is no sound and no change of state.
void ToggleGalaxyMap(UiSystem* ui) {
  if (ui->inputState == kUiInputGalaxyMap) {
    Play(kSoundRadioOff);
    if (gUiHooks.closeGalaxyMap) gUiHooks.closeGalaxyMap(ui);
    ui->inputState = kUiInputMenus;
    return;
  }
  if (!gUiHooks.openGalaxyMap) return;   // no map to show
  Play(kSoundRadioOn);
  gUiHooks.openGalaxyMap(ui);
  ui->inputState = kUiInputGalaxyMap;
}

// Mouse button 1 held over the buy or sell box of a goods row buys or sells one unit every
// fourth counted step.
void MarketAutoRepeat(UiSystem* ui) {
  UiElement* e = FocusedElement(ui);
  if (!e) return;
  for (uint32_t box = 2; box <= 3; ++box) {
    if (!UiBoxHoldsCursor(ui, e->boxes[box])) continue;
    // The counter advances only while the cursor is on one of the two boxes. It is not reset here,
    // so how soon the first unit goes through depends on where it was left.
    if (++gRepeatCounter % 4 != 0) continue;
    Play(kSoundMenuSelect);
    UiCallback unit = box == 2 ? gUiHooks.buyCargoUnit : gUiHooks.sellCargoUnit;
    if (unit) unit(ui->self);
  }
}

void UpdateMenus(UiSystem* ui) {
  // The cursor moves first, so the box tests below use this step's position.
  MoveUiCursor(ui);
  if (gMouseState.lZ > 0) ScrollListRowsBack(ui);
  else if (gMouseState.lZ < 0) ScrollListRowsForward(ui);
  if (IsKeyNewlyPressed(kKeyUp)) MoveFocusUp(ui);
  if (IsKeyNewlyPressed(kKeyDown)) MoveFocusDown(ui);
  if (IsKeyNewlyPressed(kKeyMouse0) || IsKeyNewlyPressed(kKeyMouse1)) MouseFocus(ui);
  // From here the first match ends the step. An action may change the window or the input state,
  // and a second one would then act on the new window.
  if (IsKeyNewlyPressed(kKeyEsc)) return PerformBackAction(ui);
  if (IsKeyNewlyPressed(kKeyRight)) return PerformRightAction(ui);
  if (IsKeyNewlyPressed(kKeyLeft)) return PerformLeftAction(ui);
  if (IsKeyNewlyPressed(kKeyEnter)) return PerformEnterAction(ui);
  if (IsKeyNewlyPressed(gControlKeys[kActionMap]) && gUiHooks.gameRunning && gUiHooks.gameRunning())
    return ToggleGalaxyMap(ui);
  // Returning here means that button 0 clicks are not looked at while button 1 is held on a goods
  // list.
  if (IsKeyHeld(kKeyMouse1) && CurrentUiWindow(ui).listKind == kUiListMarketGoods) return MarketAutoRepeat(ui);
  if (IsKeyNewlyReleased(kKeyMouse0)) Click(ui);
}

void UpdateKeyCapture(UiSystem* ui) {
  MoveUiCursor(ui);
  // The lowest newly pressed code wins, and Esc is bound like any other key. Code 255 is left out
  // because it marks the binding being captured.
  for (uint32_t code = 0; code < 255; ++code) {
    if (!IsKeyNewlyPressed(code)) continue;
    Play(kSoundMenuMove);
    if (ui->rebindAction < kControlActionCount) gControlKeys[ui->rebindAction] = code;
    ui->inputState = kUiInputMenus;
    ui->rebindAction = 0;
    MeasureTextLines(&gTextBank, &gTahomaFont);
    MeasureTextLines(&gHeadingBank, &gHeadingFont);
    // Redrawn after the binding is stored, since the controls list finds the key's name through
    // gControlKeys.
    Redraw(ui, CurrentUiWindow(ui).focus);
    return;
  }
}

void UpdateGalaxyMap(UiSystem* ui) {
  if (gUiHooks.updateGalaxyMap) gUiHooks.updateGalaxyMap(ui);
  // The state is the map's here, so the toggle closes it; returning keeps the legend key from
  // acting on a closed map.
  if (IsKeyNewlyPressed(gControlKeys[kActionMap]) || IsKeyNewlyReleased(kKeyMouse0)) return ToggleGalaxyMap(ui);
  if (IsKeyNewlyPressed(gControlKeys[kActionMapLegend]) && gUiHooks.toggleGalaxyMapLegend)
    gUiHooks.toggleGalaxyMapLegend(ui);
}

}  // namespace

bool UiBoxHoldsCursor(const UiSystem* ui, const UiBox& box) {
  if (!box.present || !ui->cursorNode) return false;
  const UiWindow& win = ui->windows[CurrentUiWindowIndex(ui)];
  const float px = ui->cursorNode->x, py = ui->cursorNode->y;
  // Top and bottom are distances down from the origin: with originY 1, top 0.25 and bottom 0.5, py
  // must lie between 0.5 and 0.75.
  return win.originX + box.left < px && px < win.originX + box.right && win.originY - box.bottom < py &&
         py < win.originY - box.top;
}

// The kind decides whether the argument is read as a callback or a window. The current window may
// be another one afterwards, so callers must fetch it again.
void RunUiAction(UiSystem* ui, UiActionKind kind, const UiArgument& argument) {
  switch (kind) {
    case kUiActionCall:
      if (argument.callback) argument.callback(ui->self);
      break;
    case kUiActionScrollBack: ScrollListRowsBack(ui); break;
    case kUiActionScrollForward: ScrollListRowsForward(ui); break;
    case kUiActionNextChoice: SelectNextChoice(ui); break;
    case kUiActionPreviousChoice: SelectPreviousChoice(ui); break;
    case kUiActionEdit: BeginTextEntry(ui); break;
    case kUiActionReplace: ReplaceCurrentWindow(ui, argument.window); break;
    case kUiActionOpenOverlay: OpenWindow(ui, argument.window); break;
    case kUiActionCloseOverlay: CloseCurrentWindow(ui); break;
    case kUiActionCloseAndOpen: CloseAndOpenWindow(ui, argument.window); break;
    case kUiActionQuit:
      if (gUiHooks.requestQuit) gUiHooks.requestQuit();
      break;
    default: break;
  }
}

// The sound plays even when no element has the focus or its action does nothing.
void PerformLeftAction(UiSystem* ui) {
  Play(kSoundMenuUp);
  if (UiElement* e = FocusedElement(ui)) RunUiAction(ui, e->leftAction, e->leftArgument);
}

void PerformEnterAction(UiSystem* ui) {
  Play(kSoundMenuSelect);
  if (UiElement* e = FocusedElement(ui)) RunUiAction(ui, e->enterAction, e->enterArgument);
}

void PerformRightAction(UiSystem* ui) {
  Play(kSoundMenuUp);
  if (UiElement* e = FocusedElement(ui)) RunUiAction(ui, e->rightAction, e->rightArgument);
}

// The back action belongs to the window, so it works without a focused element.
void PerformBackAction(UiSystem* ui) {
  Play(kSoundMenuEscape);
  const UiWindow& win = CurrentUiWindow(ui);
  RunUiAction(ui, win.backAction, win.backArgument);
}

void MoveFocusUp(UiSystem* ui) { MoveFocus(ui, -1); }
void MoveFocusDown(UiSystem* ui) { MoveFocus(ui, 1); }

// All rows move or none does, so the check runs before any change. Rows showing 3, 4, 5 become 2,
// 3, 4; with a row at 0 nothing moves, which also keeps the unsigned value from wrapping.
void ScrollListRowsBack(UiSystem* ui) {
  UiWindow& win = CurrentUiWindow(ui);
  for (const UiElement& e : win.elements)
    if (e.listRow && e.inUse && e.value == 0) return;
  for (uint32_t i = 0; i < kUiElementCount; ++i) {
    UiElement& e = win.elements[i];
    if (!e.listRow || !e.inUse) continue;
    RemoveElementSprites(ui, i);
    --e.value;
    DrawUiElement(ui, i);
  }
}

void ScrollListRowsForward(UiSystem* ui) {
  UiWindow& win = CurrentUiWindow(ui);
  // With 10 entries, rows 6, 7, 8 move to 7, 8, 9 and then stop. The 64-bit sum keeps the largest
  // value from wrapping to 0 and passing the test.
  for (const UiElement& e : win.elements)
    if (e.listRow && e.inUse && static_cast<uint64_t>(e.value) + 1 >= win.listLength) return;
  for (uint32_t i = 0; i < kUiElementCount; ++i) {
    UiElement& e = win.elements[i];
    if (!e.listRow || !e.inUse) continue;
    RemoveElementSprites(ui, i);
    ++e.value;
    DrawUiElement(ui, i);
  }
}

void RewindListRows(UiSystem* ui, uint32_t window) {
  if (window >= kUiWindowCount) return;
  UiWindow& win = ui->windows[window];
  bool any = false;
  uint32_t lowest = 0;
  for (const UiElement& e : win.elements)
    if (e.listRow && e.inUse) {
      // The flag makes the first row set the minimum; otherwise the initial 0 would win each time.
      // Rows at 5, 6, 7 become 0, 1, 2, and drawing them is left to the caller.
      lowest = any ? std::min(lowest, e.value) : e.value;
      any = true;
    }
  if (!any || lowest == 0) return;
  for (UiElement& e : win.elements)
    if (e.listRow && e.inUse) e.value -= lowest;
}

namespace {
// Steps the focused option row by one choice, never past either end; the arrows show where
// further choices lie.
void StepChoice(UiSystem* ui, bool next) {
  UiElement* e = FocusedElement(ui);
  if (!e || e->choiceCount == 0) return;   // a row without options offers nothing
  const uint32_t last = e->choiceCount - 1;
  // A value past the end is pulled in first: with 3 choices and value 7, next settles on 2 and
  // previous gives 1.
  const uint32_t from = std::min(e->value, last);
  if (next ? from == last : from == 0) {
    e->value = from;
    return;
  }
  e->value = next ? from + 1 : from - 1;
  // Boxes 0 and 2 are the arrows: of three choices, the first shows only box 2, the middle one
  // both, the last only box 0.
  e->boxes[0].present = e->value > 0 ? kUiYes : 0;
  e->boxes[2].present = e->value < last ? kUiYes : 0;
  RemoveElementSprites(ui, CurrentUiWindow(ui).focus);
  // The hook runs after the new value is stored and before the row is drawn, so the drawing
  // reflects what the hook changes.
  if (gUiHooks.optionsChanged) gUiHooks.optionsChanged();
  DrawUiElement(ui, CurrentUiWindow(ui).focus);
}
}  // namespace

void SelectNextChoice(UiSystem* ui) { StepChoice(ui, true); }
void SelectPreviousChoice(UiSystem* ui) { StepChoice(ui, false); }

void BeginKeyCapture(UiSystem* ui, uint32_t action) {
  // Refusing to start outside the menus state also stops a second call during a capture from
  // saving 255 as the old key.
  if (action >= kControlActionCount || ui->inputState != kUiInputMenus) return;
  ui->rebindAction = action;
  ui->rebindOldKey = gControlKeys[action];
  gControlKeys[action] = 255;
  ui->inputState = kUiInputKeyCapture;
}

void CancelKeyCapture(UiSystem* ui) {
  // Needed because rebindAction rests at 0, a real action: without this test a stray call would
  // overwrite its binding with a stale key.
  if (ui->inputState != kUiInputKeyCapture) return;
  if (ui->rebindAction < kControlActionCount) gControlKeys[ui->rebindAction] = ui->rebindOldKey;
  ui->inputState = kUiInputMenus;
  ui->rebindAction = 0;
}

// One state is served per step, so a change of state made here takes effect at the next call.
void UpdateUiInput(UiSystem* ui) {
  switch (ui->inputState) {
    case kUiInputMenus: UpdateMenus(ui); break;
    case kUiInputTextEntry: UpdateTextEntry(ui); break;
    case kUiInputKeyCapture: UpdateKeyCapture(ui); break;
    case kUiInputGalaxyMap: UpdateGalaxyMap(ui); break;
    default: break;
  }
}

// Ignores inputState, and has no wheel, map key or auto-repeat. As in the menus, the first
// matching key ends the step.
void UpdateGameloopUiInput(UiSystem* ui) {
  MoveUiCursor(ui);
  if (IsKeyNewlyPressed(kKeyUp)) MoveFocusUp(ui);
  if (IsKeyNewlyPressed(kKeyDown)) MoveFocusDown(ui);
  if (IsKeyNewlyPressed(kKeyMouse0)) MouseFocus(ui);
  if (IsKeyNewlyPressed(kKeyEsc)) return PerformEnterAction(ui);   // the popup has no back action
  if (IsKeyNewlyPressed(kKeyRight)) return PerformRightAction(ui);
  if (IsKeyNewlyPressed(kKeyLeft)) return PerformLeftAction(ui);
  if (IsKeyNewlyPressed(kKeyEnter)) return PerformEnterAction(ui);
  if (IsKeyNewlyReleased(kKeyMouse0)) Click(ui);
}
