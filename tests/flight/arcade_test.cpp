// Arcade mode's parts: the arcade player and its fixed outfit, the waves' figures and hulls,
// the top-up between waves, the arrival checks and the self-repair of a few pirates.
#include "flight/arcade.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/frame.h"
#include "engine/game_globals.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "flight/combat/game_over.h"
#include "flight/combat/ship_death.h"
#include "flight/ship_fixture.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "galaxy/career.h"
#include "galaxy/most_wanted.h"
#include "galaxy/new_game.h"
#include "galaxy/traffic_record.h"
#include "platform/clock.h"
#include "platform/input_devices.h"
#include "platform/window.h"

namespace {

constexpr ArcadeWaveState kStart = {-1, 1, 1, 400, 150, 5, nullptr};

class Arcade : public ShipTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    FindCachedSectionLines();
    gArcadeWave = kStart;
  }
  // The arcade player's ship as the arcade start makes it, on the given hull id.
  static ShipRecord* ArcadePlayer(uint32_t hullId = 3010) {
    gPlayerState.gameId = 4242;
    InitArcadePlayer(&gPlayerState, &gTraffic[0], hullId, 2);
    CreateArcadePlayerShip(&gPlayerState, &gTraffic[0]);
    return gPlayerState.playerShip;
  }
  static ItemStack* Stack(ShipRecord* ship, uint32_t id) {
    for (ItemStack* s = ship->items; s; s = s->next)
      if (s->item->id == id) return s;
    return nullptr;
  }
  static uint32_t ComputerShips() {
    uint32_t n = 0;
    for (const ShipRecord* s = gShipList; s; s = s->next) n += s->controller == kControllerComputer;
    return n;
  }
};

TEST_F(Arcade, ThePlayerFliesAWaspWithTheFixedOutfitAndAMissingHullGivesThePod) {
  gTrafficSeedCounter = 5000;
  ShipRecord* ship = ArcadePlayer();
  ASSERT_NE(ship, nullptr);
  EXPECT_EQ(ship->hull->id, 3010u);
  EXPECT_EQ(ship->controller, kControllerPlayer);
  EXPECT_EQ(ship->captain->seed, 4242u);
  EXPECT_EQ(ship->captain->flags, kCrewIsPlayer);
  EXPECT_EQ(gPlayerState.character, 2u);
  EXPECT_EQ(gPlayerState.finePayments, -10);
  EXPECT_EQ(gTraffic[0].seed, 5000u);
  EXPECT_EQ(gTrafficSeedCounter, 6111u);
  std::vector<uint32_t> ids;
  int32_t used = 0;
  for (const ItemStack* s = ship->items; s; s = s->next) {
    ids.push_back(s->item->id);
    used += s->item->size * s->count;
  }
  EXPECT_EQ(ids, (std::vector<uint32_t>{2100, 2201, 2300, 2501, 200, 2703, 907}));
  EXPECT_EQ(Stack(ship, 907)->count, 3);
  EXPECT_EQ(ship->freeCargo, ship->hull->size - ship->hull->hullTonnage - used);
  EXPECT_EQ(ship->energy, ship->energyMax);
  EXPECT_GT(ship->energyMax, 0);
  EXPECT_NE(gPlayerState.starLayer, nullptr);
  DeleteAllShips();

  InitArcadePlayer(&gPlayerState, &gTraffic[0], 999999, 2);
  EXPECT_EQ(gTraffic[0].hull, gLifePodHull);
}

// The two starts share their first steps: neither leaves the last game's countdown running, so a
// new game is never sent back to the title by the game over before it.
// Both starts begin with the new player block, whose career reset leaves no game over pending.
TEST_F(Arcade, ANewArcadeOrCareerStartLeavesNoGameOverPending) {
  gGameOverTimer = 137;
  BeginNewPlayerBlock(kGameModeArcade);
  InitArcadePlayer(&gPlayerState, &gTraffic[0], 3010, 2);
  EXPECT_EQ(gGameOverTimer, 0u);
  gGameOverTimer = 137;
  BeginNewPlayerBlock(kGameModeStandard);
  gPlayerState.character = 0;
  SetupCareerStart(&gPlayerState, &gTraffic[0]);
  EXPECT_EQ(gGameOverTimer, 0u);
}

TEST_F(Arcade, WavesGrowQuickenAndTakeBiggerHullsWithTheBattlestationEveryTenth) {
  HullDef* battlestation = FindHullById(kArcadeBattlestationHull);
  ASSERT_NE(battlestation, nullptr);
  ArcadeWaveState w = kStart;
  for (int32_t n = 0; n < 25; ++n) {
    SCOPED_TRACE(n);
    gTrafficSeedCounter = 100;
    AdvanceArcadeWave(&w);
    ASSERT_EQ(w.wave, n);
    ASSERT_EQ(w.waveSize, static_cast<uint32_t>(n) + 2);
    ASSERT_EQ(w.spawnDelay, static_cast<uint32_t>(std::max(100, 400 - 15 * (n + 1))));
    ASSERT_EQ(w.maxSize, 5 * (n + 2));
    ASSERT_EQ(w.spawned, 0u);
    ASSERT_EQ(w.countdown, 25u);
    if ((n + 1) % 10 == 0) {
      ASSERT_EQ(w.hull, battlestation);
    } else if (w.hull) {
      ASSERT_LE(w.hull->size, w.maxSize);
      ASSERT_GT(w.hull->spawnWeight[kRolePirate - 4], 0);
    }
    for (uint32_t i = 1; i <= w.waveSize; ++i) {
      const TrafficRecord& r = gTraffic[i];
      ASSERT_EQ(r.hull, w.hull);
      ASSERT_EQ(r.kind, kRolePirate);
      ASSERT_EQ(r.state, kTrafficInSector);
      ASSERT_EQ(r.group, 2u);
      ASSERT_EQ(r.bounty, 50);
      ASSERT_EQ(r.sectorX, -1);
      ASSERT_EQ(r.destY, -1);
      ASSERT_EQ(r.seed, 100 + 1111 * (i - 1));
      if (w.hull) {
        ASSERT_EQ(r.hangarCount, static_cast<uint32_t>(w.hull->hangarCapacity));
      }
    }
    ASSERT_EQ(gTraffic[w.waveSize + 1].kind, 0u) << "only the wave's records";
    for (const TrafficRecord* slot : gMostWanted) ASSERT_EQ(slot, &gWantedSentinel);
  }
  // The size stops at 5999.
  w.waveSize = kArcadeMaxWaveSize;
  AdvanceArcadeWave(&w);
  EXPECT_EQ(w.waveSize, kArcadeMaxWaveSize);

  // No hull small enough: the records get none.
  w = kStart;
  w.maxSize = -100;
  gTraffic[1].hangarCount = 7;
  AdvanceArcadeWave(&w);
  EXPECT_EQ(w.hull, nullptr);
  EXPECT_EQ(gTraffic[1].hull, nullptr);
  EXPECT_EQ(gTraffic[1].hangarCount, 7u);
}

TEST_F(Arcade, BetweenWavesTheMissilesAreToppedUpToThreeAndTheCountermeasureComesBack) {
  ShipRecord* ship = ArcadePlayer();
  ASSERT_NE(ship, nullptr);
  ship->freeCargo = 1000;
  ItemDef* missile = FindItemById(907);
  struct Case {
    int have;   // -1: no stack at all
    uint16_t after;
  };
  for (const Case c : {Case{-1, 3}, Case{1, 3}, Case{2, 3}, Case{3, 3}, Case{5, 5}}) {
    SCOPED_TRACE(c.have);
    while (ItemStack* s = Stack(ship, 907)) RemoveItemUnit(ship, s);
    for (int i = 0; i < c.have; ++i) AddItemUnit(ship, missile);
    StartNextArcadeWave();
    const ItemStack* stack = Stack(ship, 907);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->count, c.after);
  }
  RemoveItemUnit(ship, Stack(ship, 2703));
  ASSERT_EQ(Stack(ship, 2703), nullptr);
  StartNextArcadeWave();
  ASSERT_NE(Stack(ship, 2703), nullptr);
  EXPECT_EQ(Stack(ship, 2703)->count, 1);
  StartNextArcadeWave();
  EXPECT_EQ(Stack(ship, 2703)->count, 1) << "one there is enough";
  // A full hold takes what fits and no more.
  while (ItemStack* s = Stack(ship, 907)) RemoveItemUnit(ship, s);
  ship->freeCargo = 0;
  StartNextArcadeWave();
  EXPECT_EQ(Stack(ship, 907), nullptr);
}

TEST_F(Arcade, TheFirstAnnouncementReadsWaveOne) {
  ArcadePlayer();
  StartNextArcadeWave();
  EXPECT_EQ(gArcadeWave.wave, 0);
  EXPECT_EQ(std::string(gTextBank.scratch), "Incoming pirates, wave 1");
  StartNextArcadeWave();
  EXPECT_EQ(std::string(gTextBank.scratch), "Incoming pirates, wave 2");
  EXPECT_EQ(gPlayerState.messageTimer, 100u);
}

TEST_F(Arcade, ShipsArriveOnTheCountdownAndASpentWaveWaitsForItsCheck) {
  ArcadePlayer();
  AdvanceArcadeWave(&gArcadeWave);   // wave 0: two ships, the first after 25 updates
  ASSERT_NE(gArcadeWave.hull, nullptr);
  for (int i = 0; i < 24; ++i) StepArcadeWaveSpawner(&gArcadeWave, false);
  EXPECT_EQ(ComputerShips(), 0u);
  StepArcadeWaveSpawner(&gArcadeWave, false);
  EXPECT_EQ(gArcadeWave.spawned, 1u);
  ASSERT_EQ(ComputerShips(), 1u);
  EXPECT_EQ(gArcadeWave.countdown, 385u);
  // Ships still to arrive keep the wave open even with no pirate in the sector.
  gArcadeWave.countdown = 1;
  StepArcadeWaveSpawner(&gArcadeWave, false);
  EXPECT_EQ(gArcadeWave.spawned, 2u);
  EXPECT_EQ(gArcadeWave.wave, 0);
  // Spent, and every pirate gone at once: the next wave still waits for the countdown.
  for (uint32_t i = 0; i < 384; ++i) StepArcadeWaveSpawner(&gArcadeWave, false);
  EXPECT_EQ(gArcadeWave.wave, 0);
  StepArcadeWaveSpawner(&gArcadeWave, true);   // a pirate left: no announcement
  EXPECT_EQ(gArcadeWave.wave, 0);
  EXPECT_EQ(gArcadeWave.countdown, 385u);
  gArcadeWave.countdown = 0;   // as a damaged save could hold it: due at once
  StepArcadeWaveSpawner(&gArcadeWave, false);
  EXPECT_EQ(gArcadeWave.wave, 1);
  // A count past the wave (a damaged save) is a spent wave, never a record past the table.
  gArcadeWave.spawned = 7000;
  gArcadeWave.countdown = 1;
  StepArcadeWaveSpawner(&gArcadeWave, false);
  EXPECT_EQ(gArcadeWave.wave, 2);
  // A wave without a hull brings nobody.
  gArcadeWave.hull = nullptr;
  for (uint32_t i = 1; i <= gArcadeWave.waveSize; ++i) gTraffic[i].hull = nullptr;
  const uint32_t before = ComputerShips();
  gArcadeWave.countdown = 1;
  StepArcadeWaveSpawner(&gArcadeWave, false);
  EXPECT_EQ(gArcadeWave.spawned, 1u);
  EXPECT_EQ(ComputerShips(), before);
}

// The spawner counts only computer pilots, so the next wave can come while a ship of the last
// one is still in space: dying (no controller), in a life pod of its own, or a craft with nobody
// at the helm. The new wave's records are its own: none is still held, and when the old ship
// ends it leaves the new wave's record as the wave wrote it.
TEST_F(Arcade, ANewWaveTakesNoRecordAShipInSpaceStillHolds) {
  ArcadePlayer();
  AdvanceArcadeWave(&gArcadeWave);
  ASSERT_NE(gArcadeWave.hull, nullptr);
  gArcadeWave.countdown = 1;
  StepArcadeWaveSpawner(&gArcadeWave, false);   // record 1 comes in
  gArcadeWave.countdown = 1;
  StepArcadeWaveSpawner(&gArcadeWave, false);   // and record 2
  ShipRecord* dying = nullptr;
  ShipRecord* pilotless = nullptr;
  for (ShipRecord* s = gShipList; s; s = s->next) {
    if (s->traffic == &gTraffic[1]) dying = s;
    if (s->traffic == &gTraffic[2]) pilotless = s;
  }
  ASSERT_NE(dying, nullptr);
  ASSERT_NE(pilotless, nullptr);
  KillShip(dying, nullptr, kNoFineDue);
  pilotless->controller = kControllerNone;
  ShipRecord* carried = NewShipRecord();   // a craft in the hangar of a ship of the last wave
  ASSERT_NE(carried, nullptr);
  carried->next = pilotless->hangar;
  pilotless->hangar = carried;
  carried->traffic = &gTraffic[1];

  StartNextArcadeWave();
  ASSERT_EQ(gArcadeWave.wave, 1);
  const TrafficRecord wave1 = gTraffic[1], wave2 = gTraffic[2];
  for (const ShipRecord* s = gShipList; s; s = s->next) {
    SCOPED_TRACE(s->name);
    EXPECT_TRUE(s->traffic == nullptr || s->traffic == &gTraffic[0]);
  }
  EXPECT_EQ(carried->traffic, nullptr);

  // The dying ship ends; the pilotless one is written back as if it jumped out. Neither touches
  // the new wave's records.
  for (ShipRecord* s = gShipList; s; s = s->next)
    if (s->deathCountdown > 0) {
      s->deathCountdown = kExplosionLossFrame;
      UpdateShipExplosion(s);
    }
  if (pilotless->traffic) StoreShipToTrafficRecord(pilotless, pilotless->traffic, false);
  EXPECT_EQ(std::memcmp(&gTraffic[1], &wave1, sizeof wave1), 0);
  EXPECT_EQ(std::memcmp(&gTraffic[2], &wave2, sizeof wave2), 0);
  EXPECT_EQ(gTraffic[1].state, kTrafficInSector);

  // The wave's first ship comes in on its own record, its only holder, live.
  gArcadeWave.countdown = 1;
  StepArcadeWaveSpawner(&gArcadeWave, false);
  uint32_t holders = 0;
  for (const ShipRecord* s = gShipList; s; s = s->next) holders += s->traffic == &gTraffic[1];
  EXPECT_EQ(holders, 1u);
  EXPECT_EQ(gTraffic[1].state, kTrafficLive);
  EXPECT_EQ(gTraffic[1].seed, wave1.seed);
}

class ArcadeFrame : public Arcade {
 protected:
  void SetUp() override {
    Arcade::SetUp();
    PlatformInit(PlatformBackend::Null);
    ResetHandInput();
    ASSERT_TRUE(CreateInputDevices());
    SetHandClock(true, 0);
    gMsPerFrame = 20;
    gGameTick = 0;
  }
  void TearDown() override {
    ReleaseInputDevices();
    SetHandClock(false);
    PlatformShutdown();
    Arcade::TearDown();
  }
};

TEST_F(ArcadeFrame, TwoPiratesInAThousandShakeOffGeneratorAndThrusterDamageAtOnce) {
  ArcadePlayer();
  AdvanceArcadeWave(&gArcadeWave);
  gArcadeWave.countdown = 1000;
  // Seeds whose draw makes a ship one of the two in a thousand, and one whose draw does not.
  uint32_t lucky = 0, plain = 0;
  for (uint32_t seed = 1; lucky == 0 || plain == 0; ++seed) {
    uint32_t s = seed;
    (RandomBelow(&s, 1000) < 2 ? lucky : plain) = seed;
  }
  std::vector<ShipRecord*> pirates;
  for (uint32_t seed : {lucky, plain}) {
    ShipRecord* p = AppendNewShip();
    InstantiateArcadeShip(p, &gTraffic[1]);
    p->seed = seed;
    p->freeCargo += 100;
    ItemStack* g = p->generatorSlot ? p->generatorSlot : AddItemUnit(p, FindItemById(2100));
    ItemStack* t = p->thrusterSlot ? p->thrusterSlot : AddItemUnit(p, FindItemById(2201));
    ASSERT_TRUE(g && t);
    g->flags |= kStackDamaged;
    t->flags |= kStackDamaged;
    pirates.push_back(p);
  }
  SetHandClockMs(20);
  RunArcadeFrame();
  EXPECT_EQ(gGameTick, 1u);
  EXPECT_EQ(pirates[0]->generatorSlot->flags & kStackDamaged, 0);
  EXPECT_EQ(pirates[0]->thrusterSlot->flags & kStackDamaged, 0);
  EXPECT_NE(pirates[1]->generatorSlot->flags & kStackDamaged, 0);
  EXPECT_NE(pirates[1]->thrusterSlot->flags & kStackDamaged, 0);
}

}  // namespace
