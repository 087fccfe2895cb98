// The small builders the screen definitions (the title's and the ship's) write their windows
// with: actions' arguments, buttons, labels, headings, scroll arrows and the message box frame.
#pragma once
#include <cstdint>

#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/ui/ui_records.h"

// Fills one element slot, or the frame, of a UiWindow in place. The element helpers lay out box 0
// and then set the element's behaviour: buttons and scroll arrows get an Enter action, while
// labels and headings get none. Call and To wrap the callback or the window number that an action
// takes as its argument, so the one used must suit the action kind passed beside it. The caller
// picks the slot e, which must be a valid index into w.elements.
inline UiArgument Call(UiCallback callback) {
  UiArgument a{};
  a.callback = callback;
  return a;
}

inline UiArgument To(uint32_t window) {
  UiArgument a{};
  a.window = window;
  return a;
}

// A button whose Enter action (and a click on it) runs the action.
inline void Button(UiWindow& w, uint32_t e, float col, float row, uint32_t size, uint32_t line, UiActionKind kind,
                   UiArgument argument) {
  UiElement& el = w.elements[e];
  InitButtonBox(&el.boxes[0], col, row, size, kUiTextLine);
  el.boxes[0].text.line = line;
  el.boxes[0].clickAction = 2;
  SetElementBehaviour(&el, kUiYes, 0, kUiActionNone, kind, kUiActionNone, 0);
  el.enterArgument = argument;
}

inline void MenuButton(UiWindow& w, uint32_t e, float row, uint32_t line, UiActionKind kind, UiArgument argument) {
  Button(w, e, 10, row, kUiBoxMenu, line, kind, argument);
}

inline void BackButton(UiWindow& w, uint32_t e, uint32_t window) {
  Button(w, e, 27, 22, kUiBoxSmallButton, 2, kUiActionReplace, To(window));
}

inline void Label(UiWindow& w, uint32_t e, float col0, float row0, float col1, float row1, uint32_t line) {
  UiElement& el = w.elements[e];
  InitLabelBox(&el.boxes[0], col0, row0, col1, row1, line);
  SetElementBehaviour(&el, 0, 0, kUiActionNone, kUiActionNone, kUiActionNone, 0);
}

inline void TitleLabel(UiWindow& w, uint32_t e, uint32_t line) { Label(w, e, 10, 3.5f, 22, 4.5f, line); }
// The two footer boxes overlap by 0.2 of a row, from 22.25 to 22.45, so moving one means checking
// the other.
inline void Footer(UiWindow& w, uint32_t e, uint32_t line) { Label(w, e, 8, 21.45f, 24, 22.45f, line); }
inline void SecondFooter(UiWindow& w, uint32_t e, uint32_t line) { Label(w, e, 8, 22.25f, 24, 23.25f, line); }

inline void Heading(UiWindow& w, uint32_t e, uint32_t line) {
  UiElement& el = w.elements[e];
  InitHeadingBox(&el.boxes[0], 8, 1, 24, 3, line);
  SetElementBehaviour(&el, 0, 0, kUiActionNone, kUiActionNone, kUiActionNone, 0);
}

// The flag picks the box style and the scroll action together, which keeps the picture and the
// direction in step.
inline void ScrollArrow(UiWindow& w, uint32_t e, float col, float row, bool up) {
  UiElement& el = w.elements[e];
  InitButtonBox(&el.boxes[0], col, row, up ? kUiBoxScrollUp : kUiBoxScrollDown, kUiTextNone);
  el.boxes[0].clickAction = 2;
  SetElementBehaviour(&el, kUiYes, 0, kUiActionNone, up ? kUiActionScrollBack : kUiActionScrollForward,
                      kUiActionNone, 0);
}

inline void MessageBox(UiWindow& w) {
  w.originX = -0.5f;
  w.originY = 2.0f / 3.0f;
  w.background = &gEngine.models[kUiMessageBackgroundSlot];
  w.font = &gSubTahomaFont;
  w.backAction = kUiActionCloseOverlay;
}
