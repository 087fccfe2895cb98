// The HUD read-out of the player's target. For now what a target leaving the scene needs.
#pragma once

struct PlayerState;

// The read-out shows the player's remaining targets (the first target is leaving).
void ShowTargetListInfo(PlayerState* player);
// No target: the target texts, bracket and navigation box go; the scanner read-out is hidden.
void ClearTargetInfo(PlayerState* player);
