// The launch of a new career into flight.
#pragma once

// Creates the player's ship of the new game and switches to flight.
void StartFlight();
