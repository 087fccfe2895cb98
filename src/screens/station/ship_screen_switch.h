// The switch from flight to the ship screens. For now the ship screens are not built: the switch
// returns to flight at once.
#pragma once

void EnterShipScreen();
