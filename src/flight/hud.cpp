#include "flight/hud.h"

#include "galaxy/player_state.h"

void CreateHUD(PlayerState* player) {
  if (player) player->hudActive = 1;
}

void DestroyHUD(PlayerState* player) {
  if (player) player->hudActive = 0;
}
