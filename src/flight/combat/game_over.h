// The game over as flight shows it: the end of the player's career puts the game-over line in
// the middle of the screen and starts a countdown of world updates; the flight frames count it
// down and return to the title at its end. While it counts the career has ended, and a further
// end does nothing.
#pragma once
#include <cstdint>

struct ShipRecord;

// World updates left before the flight frame returns to the title; 0 while the career runs.
extern uint32_t gGameOverTimer;
constexpr uint32_t kGameOverCountdown = 400;
void ClearGameOverTimer();
// The sprites of the game-over line.
constexpr uint32_t kGameOverLineTag = 6;

// Ends the player's career in flight: GameOver files the grave of gPlayerState with the cause
// and the killer (may be null), then the line shows and the countdown starts. True when the
// career ended now; false, with nothing done, while a game over already counts. A ship's step
// that ends the career ends the simulation walk with it.
bool EndCareerInFlight(uint32_t cause, ShipRecord* killer);

// The countdown of one update; escShortens lets a new press of Esc cut it to 25 (normal
// flight; the arcade has no such shortcut). At 25 the line fades out. True when the countdown
// ended this update and the return to the title has run.
bool StepGameOverCountdown(bool escShortens);
