// The end of a flight: everything that lives only while the player is in space goes back to
// what a new process has, each module clearing its own in a fixed order. The career (the player
// block, the galaxy) is ResetCareer's (galaxy/career_reset.h).
#pragma once

// Empties the main, parked and map sprite lists, frees every live ship (the screens, the hyper
// map and the player block forget them), returns the live shots to the pool, and clears the
// arcade wave, the sector's flags, the police arrival, the explosion toggle and the dock
// request. The shot pool and the sprite free list stay for the next flight.
void ResetFlight();
