// The flight HUD's radar rebuilt, from the docked screens, after the player's ship changed its
// radar: the HUD lives in the parked flight scene.
#pragma once

void RefreshParkedRadar();
