// The three screen systems: the title menus, the docked ship screens and the in-flight popup.
#pragma once
#include "engine/ui/ui_records.h"

extern UiSystem gTitleUi;
extern UiSystem gShipUi;
extern UiSystem gGameloopUi;

// Title windows holding the option rows that the settings bridge reads and writes (the title
// menus themselves are defined with the title screens).
constexpr uint32_t kTitleDisplayWindow = 4;
constexpr uint32_t kTitleSoundWindow = 6;
constexpr uint32_t kTitleCharacterWindow = 8;
constexpr uint32_t kTitleGalaxyWindow = 9;

void InitShipUi();
void InitGameloopUi();
