#include "galaxy/career.h"

uint32_t gGameOverTimer;

// Stand-in until the career's end itself comes: only the countdown starts, once.
void GameOver(PlayerState* /*player*/, uint32_t /*cause*/, ShipRecord* /*killer*/) {
  if (gGameOverTimer == 0) gGameOverTimer = 400;
}
