#include "galaxy/career.h"

#include <cstring>

#include "flight/crew.h"
#include "flight/ship_list.h"
#include "galaxy/graveyard.h"
#include "galaxy/player_state.h"

uint32_t gGameOverTimer;

// Stand-in until the career's end itself comes: the grave record of the death and the
// countdown, once.
void GameOver(PlayerState* player, uint32_t cause, ShipRecord* killer) {
  if (!player || gGameOverTimer != 0) return;
  gLastGrave = GraveRecord{};
  gLastGrave.score = player->earnings;
  gLastGrave.gameId = player->gameId;
  std::memcpy(gLastGrave.pilotName, player->pilotName, sizeof gLastGrave.pilotName);
  gLastGrave.pilotName[sizeof gLastGrave.pilotName - 1] = 0;
  gLastGrave.character = player->character;
  gLastGrave.startTime = player->startTime;
  gLastGrave.cause = player->playerShip ? cause : 0;
  if (killer) {
    std::memcpy(gLastGrave.killerName, killer->name, sizeof gLastGrave.killerName);
    gLastGrave.killerName[sizeof gLastGrave.killerName - 1] = 0;
    gLastGrave.killerKind = killer->role;
    gLastGrave.killerPilotSeed = killer->captain ? killer->captain->seed : 0;
  }
  gGameOverTimer = kGameOverCountdown;
}
