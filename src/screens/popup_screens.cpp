/*
 * Sets up the single-window screen system shown over flight. The system is reset and given its
 * cursor models, input state and text section, then window 0 gets its place, font, Esc action and
 * two buttons.
 */
#include "screens/popup_screens.h"

#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_records.h"
#include "flight/flight_launch.h"

namespace {

constexpr float kPopupOriginX = -0.5f;
constexpr float kPopupOriginY = 2.0f / 3.0f;
constexpr float kButtonColumn = 11.5f, kButtonRow = 3.5f;
constexpr uint32_t kButtonCaptionLine = 1;

// Both buttons get the same box and caption line, so they lie on one another and differ only in
// the callback that kUiActionCall runs.
void DefineButton(UiElement* e, UiCallback action) {
  InitButtonBox(&e->boxes[0], kButtonColumn, kButtonRow, kUiBoxPopupButton, kUiTextLine);
  e->boxes[0].clickAction = 2;
  e->boxes[0].text.line = kButtonCaptionLine;
  SetElementBehaviour(e, kUiYes, 0, kUiActionNone, kUiActionCall, kUiActionNone, 0);
  e->enterArgument.callback = action;
}

}  // namespace

void InitGameloopUi() {
  UiSystem* ui = &gGameloopUi;
  // The reset comes before every assignment, so nothing set below can be lost to it.
  ResetUiSystem(ui);
  ui->cursorModel = &gEngine.models[kUiCursorSlot];
  ui->cursorTwinModel = &gEngine.models[kUiCursorTwinSlot];
  ui->inputState = kUiInputMenus;
  ui->sectionLine = FindTextSection(&gTextBank, "[GAMELOOP SYSTEM]", 0);

  UiWindow& w = ui->windows[0];
  w.originX = kPopupOriginX;
  w.originY = kPopupOriginY;
  w.background = &gEngine.models[kUiMessageBackgroundSlot];
  w.font = &gSubTahomaFont;
  // Esc closes the popup into flight, as its last button does; a bare close of the overlay
  // would leave the frozen popup state running with nothing shown.
  w.backAction = kUiActionCall;
  w.backArgument.callback = CloseWelcomePopup;
  DefineButton(&w.elements[kWelcomeNextButton], ShowNextWelcomePage);
  DefineButton(&w.elements[kWelcomeCloseButton], CloseWelcomePopup);
}
