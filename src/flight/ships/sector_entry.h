// Entering a sector of the galaxy grid: the scene of the sector left goes back into the galaxy
// records (or is lost), and the new sector's stations, ships, docked ships, asteroid field,
// cloud backdrop and perhaps music come in. The player's own ship stays in gShipList.
#pragma once
#include <cstdint>

// -1 while the sector's pirates go hunting, else 0.
extern uint32_t gPiratesAttack;
// -1 while hunting pirates pick victims anywhere in the sector, not only within radar range.
extern uint32_t gPiratesSearchSector;
// Both flags down, as before the first sector of a flight.
void ClearSectorFlags();

// Makes (x, y) the player's sector. A cell off the 29 x 29 grid is refused: nothing changes.
void EnterSector(int32_t x, int32_t y);
