// The three screen systems: the title menus, the docked ship screens and the in-flight popup.
#pragma once
#include "engine/ui/ui_records.h"
#include "screens/popup_screens.h"   // gGameloopUi and InitGameloopUi
#include "screens/title_windows.h"

extern UiSystem gTitleUi;
extern UiSystem gShipUi;

