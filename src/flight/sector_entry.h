// Entering a sector: the old sector's ships go back to the galaxy and the new one's come live.
#pragma once
#include <cstdint>

// Set on entry from the sector's roles and draws (0 or -1): the pirates go hunting, and choose
// their victims anywhere in the sector rather than within radar range.
extern uint32_t gPiratesAttack;
extern uint32_t gPiratesSearchSector;

// Writes back every ship of the current sector but the player's and builds sector (x, y).
void EnterSector(int32_t x, int32_t y);
