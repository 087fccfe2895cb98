// Starting a new game: a fresh player block with its game id and pilot name for each of the
// three kinds of game, the galaxy made for the chosen character and quest switch, and the
// arcade game's grid and flight. The title pages that lead here are screens of their own.
#pragma once
#include <cstdint>

#include "platform/clock.h"

struct SectorRecord;

// The id of a game started at the given UTC time: every month counted as 31 days and every
// year as 366, in 32-bit arithmetic that wraps; never 0.
uint32_t GameIdForTime(const SystemTime& utc);
// Whether a saved game in Games\ or a grave of the graveyard belongs to the game id, or the
// id was given to a game earlier in this run.
bool GameIdTaken(uint32_t gameId);
// The id for a game starting now: the clock's id, or the next free one after it when that
// one is already taken, so two games started in the same second stay apart.
uint32_t TakeNewGameId();

// Resets the career (ResetCareer) for a new game of the mode (1 standard, 2 custom, 3 arcade):
// a fresh game id, the pilot name made from it, no message showing.
void BeginNewPlayerBlock(uint32_t gameMode);
// Every sector the same asteroid field, each map point at the centre of its cell.
void FillArcadeSectorGrid(SectorRecord* grid);

// A standard or custom game's start once its character (below kCharacterCount) and quest
// switch are chosen: both stored, then the galaxy made (its quest stations follow the switch).
void BeginGalaxyGame(uint32_t character, bool questsOff);
// An arcade game's start: a fresh player block, the one-field grid, and into flight.
void BeginArcadeGame();
