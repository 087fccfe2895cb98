#include "flight/sector_entry.h"

// Stand-in until sector entry itself comes: the scene stays as it is.
void EnterSector(int32_t /*x*/, int32_t /*y*/) {}
