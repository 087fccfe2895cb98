/*
 * One counter is both the clock and the mark that the career is over: EndCareerInFlight files the
 * grave, shows the line and sets it, and StepGameOverCountdown takes it down to 0 and then calls
 * the hook back to the title.
 */
#include "flight/combat/game_over.h"

#include "engine/fonts.h"
#include "engine/input.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "flight/ships/flight_globals.h"
#include "galaxy/career.h"
#include "galaxy/player_state.h"

uint32_t gGameOverTimer;

void ClearGameOverTimer() { gGameOverTimer = 0; }

namespace {
constexpr uint32_t kGameOverShortCountdown = 25;
constexpr uint32_t kEscScanCode = 1;
}  // namespace

bool EndCareerInFlight(uint32_t cause, ShipRecord* killer) {
  if (gGameOverTimer != 0) return false;
  GameOver(&gPlayerState, cause, killer);
  DrawTextLineCentred(&gTextBank, kGameOverLineTag, FindTextSection(&gTextBank, "[GAME OVER]", 0) + 1, 0.0f, 0.0f);
  gGameOverTimer = kGameOverCountdown;
  return true;
}

bool StepGameOverCountdown(bool escShortens) {
  if (gGameOverTimer == 0) return false;
  --gGameOverTimer;
  if (escShortens && IsKeyNewlyPressed(kEscScanCode)) gGameOverTimer = kGameOverShortCountdown;
  // Reached by counting or by Esc, 25 leaves time for the fade: at 0.05 a step a full alpha of 1
  // is gone in 20.
  if (gGameOverTimer == kGameOverShortCountdown) FadeSpritesByTag(kGameOverLineTag, 1.0f, -0.05f);
  if (gGameOverTimer != 0 || !gFlightHooks.returnToTitleAfterGame) return false;
  gFlightHooks.returnToTitleAfterGame();
  return true;
}
