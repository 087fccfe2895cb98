/*
 * Defines the update counter and hook table, both zero at start.
 */
#include "flight/ships/flight_globals.h"

uint32_t gGameTick;

void ClearGameTick() { gGameTick = 0; }
FlightHooks gFlightHooks;
