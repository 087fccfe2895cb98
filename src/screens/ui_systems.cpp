#include "screens/ui_systems.h"

#include "engine/text_bank.h"

UiSystem gTitleUi;
UiSystem gShipUi;

namespace {
void ResetSystem(UiSystem* ui, const char* section) {
  ResetUiSystem(ui);
  ui->sectionLine = FindTextSection(&gTextBank, section, 0);
}
}  // namespace

void InitShipUi() { ResetSystem(&gShipUi, "[SHIP SYSTEM]"); }
