// The ship panel on the left of every page of the ship screens: the shown ship's name, hull,
// sizes, jump range, armour by quadrant, cargo, berths, launchers, hangar craft and credits.
#pragma once
#include <cstdint>

#include "engine/ui/ui_records.h"

// Draws under the current window's panel tag; nothing when no ship is shown.
void DrawShipInfoPanel(UiSystem* ui);
