#include "flight/sector_entry.h"

uint32_t gPiratesAttack;
uint32_t gPiratesSearchSector;

// Stand-in until sector entry itself comes: the scene stays as it is.
void EnterSector(int32_t /*x*/, int32_t /*y*/) {}
