#include "screens/ui_systems.h"

#include "engine/text_bank.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_windows.h"

UiSystem gTitleUi;
UiSystem gShipUi;
UiSystem gGameloopUi;

namespace {
void ResetSystem(UiSystem* ui, const char* section) {
  ResetUiSystem(ui);
  ui->sectionLine = FindTextSection(&gTextBank, section, 0);
}

// An option row: a focusable element whose value is one of count choices.
void DefineChoice(UiSystem* ui, uint32_t window, uint32_t element, uint32_t count) {
  UiElement& e = ui->windows[window].elements[element];
  SetElementBehaviour(&e, kUiYes, 0, kUiActionPreviousChoice, kUiActionNone, kUiActionNextChoice, 0);
  e.choiceCount = count;
}
}  // namespace

// The pages themselves (boxes, captions, actions) come with the title screens; what stands
// here are the option rows with their choice counts, which the settings fill at start-up.
void InitTitleUi() {
  UiSystem* ui = &gTitleUi;
  ResetSystem(ui, "[TITLE SYSTEM]");
  DefineChoice(ui, kTitleDisplayWindow, 0, 2);
  DefineChoice(ui, kTitleDisplayWindow, 1, 4);
  for (uint32_t e = 0; e < 4; ++e) DefineChoice(ui, kTitleSoundWindow, e, 5);
  DefineChoice(ui, kTitleSoundWindow, 4, 2);
  DefineChoice(ui, kTitleSoundWindow, 5, 3);
  DefineChoice(ui, kTitleCharacterWindow, 0, 7);
  DefineChoice(ui, kTitleCharacterWindow, 1, 2);
  DefineChoice(ui, kTitleGalaxyWindow, 1, 5);
  DefineChoice(ui, kTitleGalaxyWindow, 3, 3);
  DefineChoice(ui, kTitleGalaxyWindow, 5, 3);
  DefineChoice(ui, kTitleGalaxyWindow, 7, 3);
  DefineChoice(ui, kTitleGalaxyWindow, 10, 7);
  DefineChoice(ui, kTitleGalaxyWindow, 11, 7);
}

void InitShipUi() { ResetSystem(&gShipUi, "[SHIP SYSTEM]"); }

void InitGameloopUi() { ResetSystem(&gGameloopUi, "[GAMELOOP SYSTEM]"); }

void BeginKeyRebind(UiSystem* ui) {
  uint32_t action = 0;
  const uint32_t w = ui->currentWindow;
  if (w >= kUiWindowCount || !FocusedListEntry(ui, w, &action)) return;
  BeginKeyCapture(ui, action);
  if (ui->inputState != kUiInputKeyCapture) return;
  RemoveElementSprites(ui, ui->windows[w].focus);
  DrawUiElement(ui, ui->windows[w].focus);
}
