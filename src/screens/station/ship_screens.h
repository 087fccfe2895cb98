// The docked ship screens as a screen system: the pages of the player's ship, the station's
// pages and the popups in which every docked service is chosen. Built once at start-up.
#pragma once

#include "screens/station/ship_windows.h"

// Fills gShipUi (after the text banks and the models are loaded).
void InitShipUi();
