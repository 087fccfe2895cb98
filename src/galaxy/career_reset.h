// The end of a career: the player block and the galaxy it played in go back to what a new
// process has, each module clearing its own in a fixed order. A new game, a loaded game, the
// title and shut-down begin from it. What lives for the whole run stays: the catalogues with
// their price state and cheats, the graveyard, the saved-game list, the random streams, and the
// record of the career that ended last (galaxy/career.h), which the grave page reads after this.
// ResetGame ends the flight and the career together, the one way a whole game ends.
#pragma once

// Clears the player block, its game-over countdown, the game tick, the traffic
// table, the most-wanted list, the sector grid, the quest stations and the price walk's place.
// The flight's state (ships, sprites) is ResetFlight's and goes first.
void ResetCareer();

// The flight, then the career (ResetFlight, ResetCareer): what a loaded game, the title,
// shut-down and the test fixtures begin from.
void ResetGame();
