// The end of a career.
#pragma once
#include <cstdint>

struct PlayerState;
struct ShipRecord;

// GraveCause
constexpr uint32_t kCauseArrested = 1;
constexpr uint32_t kCauseDestroyed = 2;
constexpr uint32_t kCauseTakenByBeam = 3;
constexpr uint32_t kCauseKilled = 4;
constexpr uint32_t kCausePilotDiedAboard = 7;
constexpr uint32_t kCauseWon = 9;

// Updates of the game-over line before the title comes back.
constexpr uint32_t kGameOverCountdown = 400;
// Updates left of the game-over countdown; 0 while the career runs.
extern uint32_t gGameOverTimer;

// Ends the career with the cause and the killer (or null): the grave record of the death, and
// the countdown starts. The player's ship stays.
void GameOver(PlayerState* player, uint32_t cause, ShipRecord* killer);
