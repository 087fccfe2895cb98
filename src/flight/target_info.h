// What the HUD shows of the player's target: its name in the top left corner (tag 2) with the
// scanner's hint, the bracket on it and the navigation box beside the player's ship (tag 9),
// and, on the scan key, the scanner's read-out of the target in place of the short text. Kept
// in step with the first entry of the player ship's target list by the callers that change it.
#pragma once

struct PlayerState;

// The short text and the marks for the first target.
void ShowTargetInfo(PlayerState* player);
// The same for the second target, just before the first leaves the list, so the display
// already shows the one that moves up.
void ShowNextTargetInfo(PlayerState* player);
// No target: the texts and marks go, and a radio page that names or talks to the target is
// redrawn without it or closed.
void ClearTargetInfo(PlayerState* player);
// The scanner read-out of the first target; the scan key has checked the scanner and paid its
// energy.
void ScanTarget(PlayerState* player);
// Back from the read-out to the short text.
void HideScanReadout(PlayerState* player);
