// The title menus as a screen system: the main menu, the option pages, the control keys, the
// new-game pages, the saved games, the graveyard and its popups. Built once at start-up.
#pragma once

#include "screens/title_windows.h"

// Fills gTitleUi (after the text banks and the models are loaded).
void InitTitleUi();
