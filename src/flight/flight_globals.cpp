/*
 * Holds the update counter and screen hooks, zero until set.
 */
#include "flight/flight_globals.h"

uint32_t gGameTick;
FlightHooks gFlightHooks;
