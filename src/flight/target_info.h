// The HUD read-out of the player's target. For now its state flags and the radio page redrawn:
// the texts and markers come with the HUD itself.
#pragma once

struct PlayerState;

// The read-out shows the player's remaining targets (the first target is leaving).
void ShowTargetListInfo(PlayerState* player);
// No target: the target texts, bracket and navigation box go; the scanner read-out is hidden.
void ClearTargetInfo(PlayerState* player);
// The read-out of the new first target (the scanner read-out hidden).
void ShowTargetInfo(PlayerState* player);
// The scanner read-out of the first target; the caller has tested target, scanner and energy.
void ScanTarget(PlayerState* player);
// Back from the scanner read-out to the ordinary one.
void HideScanReadout(PlayerState* player);
