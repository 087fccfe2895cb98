/*
 * Holds the one arcade wave state, zeroed until a game fills it.
 */
#include "flight/arcade_wave.h"

ArcadeWaveState gArcadeWave;

void ClearArcadeWave() { gArcadeWave = ArcadeWaveState{}; }
