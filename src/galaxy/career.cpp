/*
 * Starts and ends a player's career. At the start, SetupCareerStart has BeginPlayerRecord reset
 * the dates, score and galaxy record, then picks a kind, hull and starting credits from a table
 * row chosen by character. At the end, GameOver copies what the grave needs out of the player and
 * the killer into gFinishedCareer, files the grave if the mode allows it, and closes the hyper
 * map. The random choices share gRandState, so the order of the draws decides what a given state
 * produces.
 */
#include "galaxy/career.h"

#include <cstring>

#include "catalogues/hull_defs.h"
#include "engine/engine_record.h"
#include "engine/random.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "flight/arcade_wave.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_record.h"
#include "galaxy/graveyard.h"
#include "galaxy/hyper_map.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic_record.h"
#include "platform/clock.h"

namespace {

struct CareerStart {
  uint32_t kind;            // the record's ShipRole
  uint32_t hullIds[11];     // a repeated id weighs more; 0 ends the list
  uint32_t creditsBase;
  uint32_t creditsSpread;   // credits = base + RandomBelow(spread + 1) when above 0
};

// Indexed by player->character. In the second row 3002 fills four of the eight places, so it comes
// up in half of the draws.
constexpr CareerStart kCareerStarts[kCharacterCount] = {
    {kRoleTrader, {3059, 3060, 3061}, 100, 0},
    {kRoleTrader, {3000, 3001, 3002, 3002, 3002, 3002, 3003, 3003}, 2500, 2500},
    {kRoleTrader, {3047, 3048, 3049, 3050, 3051, 3052, 3053}, 0, 0},
    {kRoleTrader, {3010, 3011, 3012, 3013, 3026, 3027, 3028, 3029, 3036, 3037, 3038}, 100, 100},
    {kRolePolice, {2002, 2003}, 0, 0},
    {kRoleTrader, {3043, 3044}, 50, 50},
};

// The limit of 11 matters as much as the ending 0: the fourth row fills every place and has no 0
// to stop at.
uint32_t HullCount(const CareerStart& start) {
  uint32_t n = 0;
  while (n < 11 && start.hullIds[n]) ++n;
  return n;
}

// The hyper map goes with the career: its sprites and its references to the ship and grid.
void CloseHyperMapForGameOver() {
  if (gHyperMap.open) CloseHyperMap(&gHyperMap);
}

}  // namespace

void BeginPlayerRecord(PlayerState* player, TrafficRecord* rec) {
  if (!player || !rec) return;
  GetLocalTime(&player->startTime);
  player->saveTime = SystemTime{};
  player->earnings = 0;
  player->finePayments = -10;

  rec->destX = rec->destY = -1;
  rec->state = kTrafficLive;
  rec->reveal = 0;
  rec->seed = NextTrafficSeed();
  rec->contentsSeed = 0;
  rec->contentsKind = 0;
  rec->bounty = 0;
  rec->attack = rec->strength = rec->jumpRange = 0;
  rec->sectorX = static_cast<int32_t>(RandomBelow(&gRandState, kSectorColumns));
  rec->sectorY = static_cast<int32_t>(RandomBelow(&gRandState, kSectorColumns));
}

void SetupCareerStart(PlayerState* player, TrafficRecord* rec) {
  if (!player || !rec) return;
  // Runs first because it draws the sector from gRandState before the hull and credits are drawn;
  // swapping them would change what a given random state yields.
  BeginPlayerRecord(player, rec);

  uint32_t credits = 0;
  if (player->character < kCharacterCount) {
    const CareerStart& start = kCareerStarts[player->character];
    rec->kind = start.kind;
    rec->group = gNextGroupId++;
    const uint32_t hullId = start.hullIds[RandomBelow(&gRandState, HullCount(start))];
    HullDef* hull = FindHullById(hullId);
    // An id missing from the catalogue falls back to the life pod, as an unknown character does
    // below.
    rec->hull = hull ? hull : gLifePodHull;
    credits = start.creditsBase;
    // With base 2500 and spread 2500 the draw is below 2501, giving 2500 to 5000 credits. A spread
    // of 0 skips the draw and leaves gRandState untouched.
    if (start.creditsSpread) credits += RandomBelow(&gRandState, start.creditsSpread + 1);
  } else {
    // No such character: a trader in a life pod without money, rather than a read past the table.
    rec->kind = kRoleTrader;
    rec->group = gNextGroupId++;
    rec->hull = gLifePodHull;
  }
  // Tested before the smaller cheat, so ten million wins when both are set.
  if (gCheatTenMillionCredits)
    credits = 10000000;
  else if (gCheatMillionCredits)
    credits = 1000000;
  player->startCredits = credits;
}

FinishedCareer gFinishedCareer;

void ClearFinishedCareer() { gFinishedCareer = FinishedCareer{}; }

uint32_t GameOverCause(const PlayerState* player, uint32_t cause, const ShipRecord* killer) {
  uint32_t c = cause;
  // A killer can override the caller's cause, and the first match decides: an asteroid counts as
  // one even if it has a captain, and the player's own ship is recognised before its captain is
  // looked at. Another piloted ship keeps the caller's cause unless it is a life pod.
  if (killer) {
    const ShipRecord* own = player ? player->playerShip : nullptr;
    if (killer->role == kRoleAsteroid)
      c = kCauseAsteroid;
    else if (own && killer == own)
      c = kCauseOwnShip;
    else if (killer->captain)
      c = killer->role == kRoleLifePod ? kCauseLifePodPilot : cause;
    else
      c = kCauseDestroyed;
  }
  // A real grave must never read as an empty slot, nor name a cause the pages cannot show.
  if (c == kCauseNone || c > kGraveCauseLast) c = kCauseDestroyed;
  return c;
}

void GameOver(PlayerState* player, uint32_t cause, ShipRecord* killer) {
  if (!player) return;
  // Starts zeroed, so without a killer the killer's name, kind and pilot seed stay empty.
  GraveRecord g{};
  g.score = player->earnings;
  g.gameId = player->gameId;
  std::memcpy(g.pilotName, player->pilotName, sizeof g.pilotName);
  // The copy takes the field's full size, so the last byte is forced to 0 to end a name that fills
  // it.
  g.pilotName[sizeof g.pilotName - 1] = 0;
  g.character = player->character;
  g.startTime = player->startTime;
  GetLocalTime(&g.deathTime);
  if (killer) {
    std::memcpy(g.killerName, killer->name, sizeof g.killerName);
    g.killerName[sizeof g.killerName - 1] = 0;
    g.killerKind = killer->role;
    g.killerPilotSeed = killer->captain ? killer->captain->seed : 0;
  }
  g.cause = GameOverCause(player, cause, killer);
  // Filled in every mode, including those whose grave is not filed below.
  gFinishedCareer.grave = g;
  gFinishedCareer.gameMode = player->gameMode;
  gFinishedCareer.questDisabled = player->questDisabled;
  gFinishedCareer.wave = gArcadeWave.wave;

  // Filed graves are written at once: a crash before shut-down must not lose the career.
  if (player->gameMode != kGameModeArcade && !player->questDisabled) {
    FileNewGrave(g);
    SaveGraveyard();
  }

  CloseHyperMapForGameOver();
}
