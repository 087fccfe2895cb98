// Entering a sector: the old sector's ships go back to the galaxy and the new one's come live.
#pragma once
#include <cstdint>

// Writes back every ship of the current sector but the player's and builds sector (x, y).
void EnterSector(int32_t x, int32_t y);
