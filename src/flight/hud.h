// The flight HUD of the player's ship. For now its presence, the alert's timer and colour, the
// docking ring, the message line and its timer: the other sprites come with the HUD itself.
#pragma once
#include <cstdint>

struct PlayerState;

void CreateHUD(PlayerState* player);
void DestroyHUD(PlayerState* player);
// While the HUD is up: the docking ring at the approach point of the port the player's ship
// holds (PlayerState.hudDockingRing).
void ShowDockingApproachMarker(PlayerState* player);
// While the HUD is up: duration more updates of alert; a red request turns it red, a yellow one
// keeps the colour it has.
void RaiseAlert(PlayerState* player, int32_t red, uint32_t duration);
// Tells of the missile now armed in the player ship's selected launcher.
void ShowMissileArmed(PlayerState* player);
// Shows the key-help overlay when hidden, removes it when shown (PlayerState.keyHelpShown).
void ToggleKeyHelp(PlayerState* player);
// One update: the message line fades out when its timer runs down.
void UpdateHUD(PlayerState* player);
