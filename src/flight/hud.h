// The flight HUD of the player's ship. For now only its presence: the sprites come with the HUD
// itself.
#pragma once

struct PlayerState;

void CreateHUD(PlayerState* player);
void DestroyHUD(PlayerState* player);
