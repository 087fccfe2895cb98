// Game-wide values set once at start-up and read across the game: cached section lines of
// the text bank, the fade ramp and the countdown table.
#pragma once
#include <cstdint>

extern uint32_t gScannerTextLine, gHudTextLine, gCrewMessagesTextLine, gHyperMapTextLine, gRadioTextLine,
    gMissionsTextLine, gEquipmentDamagedTextLine, gArcadeTextLine;
extern float gFadeRamp[100];        // 0.1 at 0 rising to 1.0 at 99
extern float gCountdownTable[60];   // 15104 - 256 i

// Finds the cached section lines again (start-up, and after a change of language).
void FindCachedSectionLines();
