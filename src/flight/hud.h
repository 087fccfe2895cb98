// The flight HUD of the player's ship. For now only its presence: the sprites come with the HUD
// itself.
#pragma once

struct PlayerState;

void CreateHUD(PlayerState* player);
void DestroyHUD(PlayerState* player);
// The scratch string of the text bank as the new message line, with the message sound.
void ShowFlightMessage(PlayerState* player);
