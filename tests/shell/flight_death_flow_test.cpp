// The fight-and-death recording replayed with a look at the game after every pass: its hashes
// alone would stay green if the road stopped short (no death, no game over, the title never
// coming back), so this says the road is really travelled to its end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_record.h"
#include "engine/sprite_lists.h"
#include "flight/combat/game_over.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_record.h"
#include "flight/ships/shots.h"
#include "galaxy/career.h"
#include "galaxy/graveyard.h"
#include "galaxy/player_state.h"
#include "platform/byte_image.h"
#include "platform/files.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "support/replay.h"
#include "support/test_support.h"

namespace {

uint32_t GameOverLineSprites() {
  uint32_t n = 0;
  for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next) n += s->tag == kGameOverLineTag;
  return n;
}

int32_t ArmourLeft(const ShipRecord* ship) {
  int32_t sum = 0;
  for (int32_t a : ship->armour) sum += a;
  return sum;
}

// What the passes showed, in the order the road goes.
struct Road {
  uint32_t flightFrom = 0;
  int32_t armourAtStart = -1, armourLeast = -1;
  bool playerFired = false;
  uint32_t gameOverAt = 0;         // the first pass with the countdown running
  GraveRecord grave{};             // the career's last grave then (the title resets the career)
  uint32_t lineAtGameOver = 0;     // the game-over line's glyphs then
  bool lineFadingAtEnd = false;    // and in the countdown's last updates
  uint32_t titleAgainAt = 0;       // the first title pass after the game over
  uint32_t windowOnReturn = 0, previousOnReturn = 0;
  bool flightLeftBehind = false;   // ships, shots or the player's ship still there on the title
  bool careerLeftBehind = false;   // the player block still there on the title
  GraveRecord graveOnTitle{};      // the finished career's grave there
  uint32_t gameId = 0;
  bool graveOnDisk = false;        // the file held the grave before shut-down
  uint32_t lastWindow = 0;
};

bool AfterPass(uint32_t pass, void* ctx) {
  Road& r = *static_cast<Road*>(ctx);
  const std::string state = FrameStateName();
  if (state == "flight" && !r.gameOverAt) {
    if (!r.flightFrom) r.flightFrom = pass;
    if (const ShipRecord* p = gPlayerState.playerShip) {
      r.gameId = gPlayerState.gameId;
      const int32_t left = ArmourLeft(p);
      if (r.armourAtStart < 0) r.armourAtStart = left;
      if (r.armourLeast < 0 || left < r.armourLeast) r.armourLeast = left;
      for (const ShotRecord* s = gShotList; s; s = s->next) r.playerFired |= s->firer == p;
    }
  }
  if (r.flightFrom && !r.gameOverAt && gGameOverTimer != 0) {
    r.gameOverAt = pass;
    r.grave = gLastGrave;
    r.lineAtGameOver = GameOverLineSprites();
  }
  if (r.gameOverAt && gGameOverTimer == 10) {
    r.lineFadingAtEnd = GameOverLineSprites() > 0;
    for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next)
      if (s->tag == kGameOverLineTag) r.lineFadingAtEnd &= s->fadeRate < 0.0f;
  }
  if (r.gameOverAt && !r.titleAgainAt && state == "title") {
    r.titleAgainAt = pass;
    r.windowOnReturn = gTitleUi.currentWindow;
    r.previousOnReturn = gTitleUi.previousWindow;
    r.flightLeftBehind = gShipList || gShotList || gPlayerState.playerShip || gGameOverTimer != 0;
    r.careerLeftBehind = gPlayerState.gameId != 0 || gPlayerState.playerShip != nullptr;
    r.graveOnTitle = gFinishedCareer.grave;
    std::vector<uint8_t> bytes;
    if (ReadWholeFile("Data\\Graveyard.dat", bytes, kGraveyardFileBytes) == FileStatus::Ok && bytes.size() == kGraveyardFileBytes) {
      ByteReader in(bytes.data(), bytes.size());
      GraveRecord first{};
      r.graveOnDisk = ReadGraveRecord(in, &first) && first.gameId == r.gameId && first.cause == kCauseKilled;
    }
  }
  if (r.titleAgainAt) r.lastWindow = gTitleUi.currentWindow;
  return true;
}

// Named among the recordings' own tests, so that it too runs in a process of its own.
class RecordingRoad : public testing::TestWithParam<std::string> {};

TEST_P(RecordingRoad, FightsDiesAndComesBackToTheGraveyardWithTheNewGrave) {
  ReplayScript script;
  std::string error;
  ASSERT_TRUE(ParseRecording(ReadHostFile(std::string(KELDRAVIN_RECORDINGS) + "/" + GetParam() + ".txt"), &script, &error))
      << error;
  Road road;
  ReplayHooks hooks;
  hooks.afterPass = AfterPass;
  hooks.ctx = &road;
  const ReplayResult run = Replay(script, hooks);
  ASSERT_EQ(run.error, "");

  ASSERT_NE(road.flightFrom, 0u) << "never in flight";
  EXPECT_TRUE(road.playerFired) << "the player never fired";
  EXPECT_LT(road.armourLeast, road.armourAtStart) << "nobody's fire ever reached the player's hull";
  ASSERT_NE(road.gameOverAt, 0u) << "no game over";
  EXPECT_GT(road.lineAtGameOver, 0u) << "no game-over line";
  EXPECT_TRUE(road.lineFadingAtEnd) << "the game-over line does not fade out before the title";
  // One world update a pass: the countdown ran out in full (Esc never pressed), the update
  // of the death itself counting as its first.
  ASSERT_NE(road.titleAgainAt, 0u) << "the countdown never brought the title back";
  EXPECT_EQ(road.titleAgainAt - road.gameOverAt + 1, kGameOverCountdown);
  EXPECT_EQ(road.windowOnReturn, kTitleOwnGraveWindow);
  EXPECT_EQ(road.previousOnReturn, kTitleGraveyardWindow);
  EXPECT_FALSE(road.flightLeftBehind);
  EXPECT_FALSE(road.careerLeftBehind);
  EXPECT_TRUE(road.graveOnDisk) << "the game over did not write the grave at once";
  EXPECT_EQ(road.lastWindow, kTitleGraveyardWindow) << "the own grave did not close to the graveyard";

  // The career scored (a pirate's bounty), so its grave is filed: first, as the graveyard was
  // empty, with the second pirate, whose pilot killed the player's, named.
  EXPECT_EQ(road.grave.gameId, road.gameId);
  EXPECT_EQ(road.grave.cause, kCauseKilled);
  EXPECT_EQ(road.grave.killerKind, kRolePirate);
  EXPECT_NE(road.grave.killerName[0], 0);
  EXPECT_GT(road.grave.score, 0u);
  EXPECT_EQ(gGraveyard[0].gameId, road.gameId);
  EXPECT_EQ(std::memcmp(&gGraveyard[0], &road.grave, sizeof road.grave), 0);
  EXPECT_EQ(gGraveyard[1].cause, kCauseNone);
  // The career's own state is gone on the title; the record of the finished career, which the
  // grave page reads, is not.
  EXPECT_EQ(std::memcmp(&road.graveOnTitle, &road.grave, sizeof road.grave), 0);
}

std::string RoadName(const testing::TestParamInfo<std::string>& param) { return param.param; }

INSTANTIATE_TEST_SUITE_P(Recordings, RecordingRoad, testing::Values("flight_fight_death"), RoadName);

}  // namespace
