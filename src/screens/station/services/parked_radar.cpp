/*
 * Refreshes the radar display with the parked sprites swapped in.
 */
#include "screens/station/services/parked_radar.h"

#include "engine/sprite_lists.h"
#include "flight/hud/hud.h"
#include "galaxy/player_state.h"

void RefreshParkedRadar() {
  SwapParkedSprites();
  RefreshRadarDisplay(&gPlayerState);
  // A second swap undoes the first.
  SwapParkedSprites();
}
