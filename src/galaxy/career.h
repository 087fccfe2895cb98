// A career's start and end: the player's galaxy record and starting money by character; and the
// game over, which files the pilot's grave. Reaches no flight procedure, so the flight code that
// ends a career can call it; the game-over line and the countdown back to the title are
// flight's (flight/combat/game_over.h).
#pragma once
#include <cstdint>

#include "galaxy/graveyard.h"   // the causes a career ends by

struct PlayerState;
struct ShipRecord;
struct TrafficRecord;

extern uint32_t gCheatUsed[4];

// Set by the pilot-name phrases of the title screens; they replace the starting credits.
inline uint32_t& gCheatMillionCredits = gCheatUsed[0];
inline uint32_t& gCheatTenMillionCredits = gCheatUsed[1];

// Career start of the player block and of the player's galaxy record (record 0): dates, score,
// fine payments, the record's sector and seed, its kind, group and hull by character, and the
// starting credits. Draws on gRandState.
void SetupCareerStart(PlayerState* player, TrafficRecord* rec);
// What a career and an arcade game begin with alike: the start time, no save time, earnings 0,
// fine payments -10, no game over pending, and the player's record (rec) live with a fresh seed,
// nothing aboard and no destination, in a sector drawn on gRandState (column, then row).
void BeginPlayerRecord(PlayerState* player, TrafficRecord* rec);
// The career that ended last, as its game over left it: the dead pilot's own grave page shows it
// and closing that page settles its saves. The career's own state is reset on the way to the
// title; this record outlives that reset and holds the last death until the next one (or the
// end of the run).
struct FinishedCareer {
  GraveRecord grave;        // gLastGrave
  uint32_t gameMode;        // PlayerState.gameMode
  uint32_t questDisabled;   // PlayerState.questDisabled
  int32_t wave;             // the arcade wave reached, counted from 0 (-1 before the first)
};
extern FinishedCareer gFinishedCareer;
inline GraveRecord& gLastGrave = gFinishedCareer.grave;
// No career has ended yet: as a run begins and ends.
void ClearFinishedCareer();

// Ends the career: fills gFinishedCareer (the grave, the mode, the quest switch and the wave),
// files the grave into the graveyard (not in arcade mode, not with quests off) and writes the
// graveyard at once, and closes the hyper map. killer may be null. Flight ends a career through
// EndCareerInFlight, which calls this once per career.
void GameOver(PlayerState* player, uint32_t cause, ShipRecord* killer);
// The cause a grave stores for the cause a caller passes and the killer: an asteroid (6), the
// player's own ship (8), a life pod's pilot (5), a killer without a pilot (2). Never 0: a cause
// outside 1..9 counts as destroyed with no one to blame.
uint32_t GameOverCause(const PlayerState* player, uint32_t cause, const ShipRecord* killer);
