// Starting a new game from the title menus: a fresh player block with its game id and pilot
// name for each of the three kinds of game, the character page's confirmation (with its
// random character), and the step on to the new-pilot page once the galaxy is made.
#pragma once
#include <cstdint>

#include "platform/clock.h"

struct SectorRecord;
struct UiSystem;

// Title windows the new-game actions open and read.
constexpr uint32_t kNewGameCharacterWindow = 8;
constexpr uint32_t kNewGameCustomWindow = 9;
constexpr uint32_t kNewGameRandomCharacterWindow = 10;
constexpr uint32_t kNewGamePilotWindow = 11;
// The character page's elements: the character (0..5, 6 random) and the quest switch (1 off).
constexpr uint32_t kCharacterChoiceElement = 0;
constexpr uint32_t kQuestChoiceElement = 1;
constexpr uint32_t kRandomCharacterChoice = 6;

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

// Actions of the title's new-game pages.
void StartStandardGalaxyGame(UiSystem* ui);
void StartCustomGalaxyGame(UiSystem* ui);
void StartArcadeGame(UiSystem* ui);
void ConfirmCharacterSelection(UiSystem* ui);
void ContinueAfterRandomCharacter(UiSystem* ui);
