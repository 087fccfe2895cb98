#include "screens/ui_systems.h"

#include <cstring>

#include "engine/messages.h"
#include "engine/text_bank.h"

#include <cstdio>

UiSystem gTitleUi;
UiSystem gShipUi;
UiSystem gGameloopUi;

namespace {
void ResetSystem(UiSystem* ui, const char* section) {
  std::memset(ui, 0, sizeof *ui);
  ui->self = ui;
  ui->sectionLine = FindTextSection(&gTextBank, section, 0);
}

// An option row: a focusable element whose value is one of count choices.
void DefineChoice(UiSystem* ui, uint32_t window, uint32_t element, uint32_t count) {
  UiElement& e = ui->windows[window].elements[element];
  e.defined = 0xFFFFFFFFu;
  e.shown = 0xFFFFFFFFu;
  e.focusable = 0xFFFFFFFFu;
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

bool CheckScreenTags(const UiSystem* ui, const char* name) {
  static_assert(UiElementTag(4, 19) == 255);
  for (uint32_t w = 0; w < kUiWindowCount; ++w)
    for (uint32_t e = 0; e < kUiElementCount; ++e)
      if (UiElementTag(w, e) == 255 && ui->windows[w].elements[e].defined) {
        char text[160];
        std::snprintf(text, sizeof text, "The %s screens define element %u of window %u, whose sprites would share "
                      "the lens flares' tag", name, e, w);
        ShowErrorMessage(text);
        return false;
      }
  return true;
}
