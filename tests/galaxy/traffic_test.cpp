// The galaxy traffic: how a record is made (the draws in their order), what each kind does at its
// tick, the pickers, the hops and the arrival in the player's sector, and the walk of the tick
// order.
#include "galaxy/traffic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <set>
#include <utility>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/effects.h"
#include "engine/random.h"
#include "engine/sprite_lists.h"
#include "flight/ship_fixture.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_outfit.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic_record.h"

namespace {

constexpr uint32_t kStartRand = 0x2468ACE1u;

// Map points at the cell centres: neighbours lie 800 apart, diagonals 1131.
void RegularGrid() {
  for (int32_t y = 0; y < kSectorColumns; ++y)
    for (int32_t x = 0; x < kSectorColumns; ++x) {
      SectorRecord& s = gSectors[x + kSectorColumns * y];
      s = SectorRecord{};
      s.jitterX = s.jitterY = 0.5f;
      s.mapX = (static_cast<float>(x) + 0.5f) * 8.0f;
      s.mapY = (static_cast<float>(y) + 0.5f) * 8.0f;
    }
}

// The first position of the percentage table whose value the test wants next.
uint16_t PercentCursorBefore(bool (*wanted)(int32_t)) {
  for (uint32_t i = 1; i < kTableSize; ++i)
    if (wanted(gPercentTable[i])) return static_cast<uint16_t>(i - 1);
  ADD_FAILURE() << "no such percentage";
  return 0;
}

class TrafficTest : public ShipTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    for (uint32_t i = 0; i < kTrafficCount; ++i) gTrafficOrder[i] = i;
    gTrafficCursorIndex = 0;
    gTrafficCursor = &gTraffic[0];
    gTrafficSeedCounter = 3003;
    gNextGroupId = 14;
    RegularGrid();
    station_.size = 400;
    station_.maxDockSize = 100;
    station_.hangarCapacity = 3;
    ship_.size = 60;
    big_.size = 150;
  }

  // Record i, of the kind and state, in sector (x, y), with a hull of its own unless given.
  TrafficRecord& Put(uint32_t i, uint32_t kind, uint32_t state, int32_t x, int32_t y, HullDef* hull = nullptr) {
    TrafficRecord& r = gTraffic[i];
    r = TrafficRecord{};
    r.kind = kind;
    r.state = state;
    r.group = kind == kRolePolice || kind == kRolePoliceStation ? 1 : 100 + i;
    r.sectorX = x;
    r.sectorY = y;
    r.destX = r.destY = -1;
    r.seed = 5000 + i;
    r.jumpRange = 900;
    r.hull = hull ? hull : IsStationRole(kind) ? &station_ : &ship_;
    // Unarmed: records that meet here fight to a standstill and go on as they were.
    r.strength = 1;
    r.attack = 0;
    return r;
  }

  // Lets record i act once, whatever the cursor said.
  static void Tick(uint32_t i) {
    gTrafficOrder[0] = i;
    gTrafficOrder[i] = 0;
    gTrafficCursorIndex = 0;
    gTrafficCursor = &gTraffic[i];
    UpdateTrafficRecord();
    gTrafficOrder[0] = 0;
    gTrafficOrder[i] = i;
  }

  HullDef station_{}, ship_{}, big_{};
};

// --- Generation --------------------------------------------------------------------------------

// What a record of the kind must come out as when gRandState starts at kStartRand and the next
// percentage is `percent`: the draws replayed here in the order they are taken.
struct Expected {
  int32_t x, y;
  uint32_t state, group, contentsSeed;
  uint16_t contentsKind, bounty;
  HullDef* hull;
  uint32_t randAfter;
};

Expected Replay(uint32_t kind, int32_t percent, uint32_t nextGroup) {
  Expected e{};
  uint32_t s = kStartRand;
  e.x = static_cast<int32_t>(RandomBelow(&s, 29));
  e.y = static_cast<int32_t>(RandomBelow(&s, 29));
  auto wanted = [&](int32_t below) {
    if (percent < below) e.bounty = static_cast<uint16_t>(RandomBelow(&s, 300) + 1);
  };
  switch (kind) {
    case 4: e = {e.x, e.y, 3, nextGroup, StepGenerator(s), 5, 0, nullptr, 0}; s = e.contentsSeed; break;
    case 5: e = {e.x, e.y, 3, 1, StepGenerator(s), 6, 0, nullptr, 0}; s = e.contentsSeed; break;
    case 6:
      e = {e.x, e.y, 3, nextGroup, StepGenerator(s), 7, 0, nullptr, 0};
      s = e.contentsSeed;
      e.bounty = static_cast<uint16_t>(RandomBelow(&s, 201));
      break;
    case 7: e.state = 3; e.group = 1; break;
    case 8: case 9: e.state = 2; e.group = nextGroup; wanted(10); break;
    case 10:
      e.state = 3;
      e.group = RandomBelow(&s, 12) + 2;
      e.bounty = static_cast<uint16_t>(RandomBelow(&s, 300) + 1);
      break;
    case 11: e.state = 3; e.group = nextGroup; wanted(10); break;
    case 12: e.state = 2; e.group = nextGroup; wanted(20); break;
  }
  int64_t sum = 0;
  for (HullDef* h = gHullList; h; h = h->next) sum += std::max(h->spawnWeight[kind - 4], 0);
  int64_t k = int64_t{RandomBelow(&s, static_cast<uint32_t>(sum))} + 1;
  for (HullDef* h = gHullList; h && !e.hull; h = h->next)
    if ((k -= std::max(h->spawnWeight[kind - 4], 0)) <= 0) e.hull = h;
  e.randAfter = s;
  return e;
}

TEST_F(TrafficTest, GenerationTakesItsDrawsInOrderForEveryKind) {
  auto low = [](int32_t p) { return p < 10; };
  auto high = [](int32_t p) { return p >= 20; };
  const uint16_t lowCursor = PercentCursorBefore(low), highCursor = PercentCursorBefore(high);
  for (uint32_t kind = 4; kind <= 12; ++kind) {
    for (uint16_t cursor : {lowCursor, highCursor}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " percent " << gPercentTable[uint16_t(cursor + 1)]);
      TrafficRecord& rec = gTraffic[7];
      rec = TrafficRecord{};
      rec.target = &gTraffic[99];
      gRandState = kStartRand;
      gGenState = 0xABCDEF;
      gPercentIndex = cursor;
      gNextGroupId = 20;
      const uint32_t seed = gTrafficSeedCounter;
      GenerateTrafficRecord(&rec, static_cast<int32_t>(kind));

      const Expected e = Replay(kind, gPercentTable[uint16_t(cursor + 1)], 20);
      EXPECT_EQ(rec.sectorX, e.x);
      EXPECT_EQ(rec.sectorY, e.y);
      EXPECT_EQ(rec.kind, kind);
      EXPECT_EQ(rec.state, e.state);
      EXPECT_EQ(rec.group, e.group);
      EXPECT_EQ(gNextGroupId, e.group == 20 ? 21u : 20u);   // a group of its own is taken
      EXPECT_EQ(rec.contentsSeed, e.contentsSeed);
      EXPECT_EQ(rec.contentsKind, e.contentsKind);
      EXPECT_EQ(rec.bounty, e.bounty);
      EXPECT_EQ(rec.hull, e.hull);
      EXPECT_EQ(rec.seed, seed);
      EXPECT_EQ(gTrafficSeedCounter, seed + 1111);
      EXPECT_EQ(rec.destX, -1);
      EXPECT_EQ(rec.destY, -1);
      EXPECT_EQ(rec.reveal, 0);
      EXPECT_EQ(rec.target, &gTraffic[99]);
      // The stations and pirates draw no percentage; the rest exactly one.
      const bool draws = kind == 8 || kind == 9 || kind == 11 || kind == 12;
      EXPECT_EQ(gPercentIndex, static_cast<uint16_t>(cursor + (draws ? 1 : 0)));
      // The craft count comes from a private copy of the generator: gRandState has taken only
      // the draws above, and gGenState none at all.
      EXPECT_EQ(gRandState, e.randAfter);
      EXPECT_EQ(gGenState, 0xABCDEFu);
      uint32_t own = rec.seed;
      const uint32_t craft = e.hull->hangarCapacity > 0 ? RandomBelow(&own, e.hull->hangarCapacity + 1) : 0;
      EXPECT_EQ(rec.hangarCount, craft);
    }
  }
}

TEST_F(TrafficTest, GenerationAvoidsThePlayersSector) {
  uint32_t s = kStartRand;
  const int32_t x1 = static_cast<int32_t>(RandomBelow(&s, 29)), y1 = static_cast<int32_t>(RandomBelow(&s, 29));
  const int32_t x2 = static_cast<int32_t>(RandomBelow(&s, 29)), y2 = static_cast<int32_t>(RandomBelow(&s, 29));
  ASSERT_FALSE(x1 == x2 && y1 == y2);
  gCurrentSectorX = x1;
  gCurrentSectorY = y1;
  gRandState = kStartRand;
  GenerateTrafficRecord(&gTraffic[3], kRolePolice);
  EXPECT_EQ(gTraffic[3].sectorX, x2);
  EXPECT_EQ(gTraffic[3].sectorY, y2);
}

TEST_F(TrafficTest, SizingComesFromABareOutfitOfKindAndHull) {
  for (uint32_t kind : {4u, 8u, 10u, 12u}) {
    SCOPED_TRACE(kind);
    // RANMAR as the measurement found it, for the bare outfit below to draw the same armour.
    SeedRanmar(static_cast<int32_t>(kind), 99);
    GenerateTrafficRecord(&gTraffic[1], static_cast<int32_t>(kind));
    TrafficRecord& rec = gTraffic[1];
    // The same hull again, under another seed, measures the same.
    TrafficRecord again = rec;
    again.seed += 777;
    GenerateTrafficRecord(&gTraffic[2], static_cast<int32_t>(kind));
    gTraffic[2].hull = rec.hull;

    ShipRecord ship{};
    ship.role = kind;
    ship.hull = rec.hull;
    SeedRanmar(static_cast<int32_t>(kind), 99);
    OutfitShipForRole(&ship);
    int64_t armour = 0;
    for (int32_t a : ship.armourMax) armour += a;
    EXPECT_EQ(rec.strength, static_cast<uint32_t>(armour));
    EXPECT_GT(rec.strength, 0u);
    if (IsStationRole(kind)) {
      EXPECT_EQ(rec.jumpRange, 0u);   // stations carry no drive and no forward gun
      EXPECT_EQ(rec.attack, 1u);
    } else {
      ASSERT_NE(ship.hyperdriveSlot, nullptr);
      EXPECT_EQ(rec.jumpRange, static_cast<uint32_t>(HyperdriveRange(ship.hyperdriveSlot->item, rec.hull->mass)));
      EXPECT_EQ(rec.attack, ship.forwardWeaponSlot ? static_cast<uint32_t>(ship.forwardWeaponSlot->item->damage) : 1u);
    }
    ClearItemStacks(&ship);
  }
}

TEST_F(TrafficTest, GenerationWithoutAHullOrKindLeavesAnEmptyRecordOffTheList) {
  for (HullDef* h = gHullList; h; h = h->next) h->spawnWeight[kRolePirate - 4] = 0;
  for (int32_t kind : {int32_t{kRolePirate}, 0, 3, 13, -1}) {
    SCOPED_TRACE(kind);
    TrafficRecord& rec = gTraffic[5];
    rec = TrafficRecord{};
    rec.state = kTrafficInSector;
    rec.bounty = 250;
    rec.target = &gTraffic[9];
    rec.hull = gHullList;
    UpdateMostWantedList(&rec);
    ASSERT_EQ(gMostWanted[0], &rec);
    GenerateTrafficRecord(&rec, kind);
    EXPECT_EQ(rec.state, kTrafficEmpty);
    EXPECT_EQ(rec.kind, 0u);
    EXPECT_EQ(rec.sectorX, -1);
    EXPECT_EQ(rec.sectorY, -1);
    EXPECT_EQ(rec.hull, nullptr);
    EXPECT_EQ(rec.target, nullptr);
    EXPECT_EQ(gMostWanted[0], &gWantedSentinel);
    // An empty record never acts.
    const uint32_t rand = gRandState;
    Tick(5);
    EXPECT_EQ(rec.state, kTrafficEmpty);
    EXPECT_EQ(gRandState, rand);
  }
}

TEST_F(TrafficTest, SizingDrawsFromRanmarAsTheOutfitDoesInABatchOrNot) {
  // A hundred and sixty records of four kinds one by one, then the same in a sizing batch that
  // reuses the measure of a hull met before: every record must be sized as its own outfit
  // sizes it (its armour count drawn from RANMAR), and RANMAR must come out where the separate
  // outfits left it.
  struct Sized {
    const HullDef* hull;
    uint32_t jumpRange, attack, strength;
    bool operator==(const Sized&) const = default;
  };
  auto generate = [](bool batch) {
    SeedRanmar(3003, 35334);
    gRandState = 4242;
    gPercentIndex = 0;
    gTrafficSeedCounter = 1;
    gNextGroupId = 20;
    if (batch) BeginTrafficSizingBatch();
    std::vector<Sized> out;
    const uint32_t kinds[] = {kRoleTrader, kRolePirate, kRolePolice, kRoleBountyHunter};
    for (uint32_t i = 1; i <= 160; ++i) {
      GenerateTrafficRecord(&gTraffic[i], kinds[i % 4]);
      out.push_back({gTraffic[i].hull, gTraffic[i].jumpRange, gTraffic[i].attack, gTraffic[i].strength});
    }
    if (batch) EndTrafficSizingBatch();
    return std::make_pair(out, NextRanmar());
  };
  const auto alone = generate(false);
  ASSERT_GT(alone.first[0].jumpRange, 0u);   // it hops: its outfit fitted a drive
  const auto batched = generate(true);
  EXPECT_EQ(alone.second, batched.second);
  ASSERT_EQ(alone.first.size(), batched.first.size());
  for (size_t i = 0; i < alone.first.size(); ++i) EXPECT_TRUE(alone.first[i] == batched.first[i]) << "record " << i + 1;
  // The armour count is drawn: one hull met twice or more comes out with more than one strength.
  bool varied = false;
  for (size_t i = 0; i < alone.first.size() && !varied; ++i)
    for (size_t j = i + 1; j < alone.first.size() && !varied; ++j)
      varied = alone.first[i].hull == alone.first[j].hull && alone.first[i].strength != alone.first[j].strength;
  EXPECT_TRUE(varied) << "no hull's strength varied with its armour draw";
  SeedRanmar(3003, 35334);
  EXPECT_NE(alone.second, NextRanmar());   // the outfits drew
}

// --- The tick ------------------------------------------------------------------------------

TEST_F(TrafficTest, StationsGrowCraftWhileBelowCapacity) {
  TrafficRecord& base = Put(4, kRolePirateBase, kTrafficEmpty, 2, 2);   // stations act in any state
  gPercentIndex = PercentCursorBefore([](int32_t p) { return p < 25; });
  Tick(4);
  EXPECT_EQ(base.hangarCount, 1u);
  gPercentIndex = PercentCursorBefore([](int32_t p) { return p >= 25; });
  Tick(4);
  EXPECT_EQ(base.hangarCount, 1u);
  base.hangarCount = 3;   // full: no percentage is drawn
  const uint16_t cursor = gPercentIndex;
  Tick(4);
  EXPECT_EQ(base.hangarCount, 3u);
  EXPECT_EQ(gPercentIndex, cursor);
  EXPECT_EQ(base.state, kTrafficEmpty);
}

// One tick of record 1 in sector (5, 5) among a few others, by kind, state and contents.
TEST_F(TrafficTest, EachKindActsByStateAndContents) {
  enum Goal { kNone, kTradeStation, kPoliceStation, kTradeOrBase, kWanted, kKept };
  struct Case {
    const char* what;
    uint32_t kind, state;
    uint16_t contents;
    bool hasTarget;           // else it starts without one
    uint32_t neighbour;       // a record placed in sector (5, 5) beside it; 0 none
    uint16_t neighbourBounty;
    uint32_t stateAfter;
    uint16_t contentsAfter;
    Goal goal;
  };
  const Case cases[] = {
      {"police leaving", 7, 2, 4, true, 0, 0, 4, 0, kPoliceStation},
      {"police with a prisoner at a police station", 7, 3, 4, false, 5, 0, 2, 4, kNone},
      {"police with a prisoner, no police station", 7, 3, 4, false, 4, 0, 4, 4, kPoliceStation},
      {"police with a prisoner and a goal", 7, 3, 4, true, 4, 0, 4, 4, kKept},
      {"police meets the badly wanted", 7, 3, 0, true, 10, 201, 3, 0, kKept},
      {"police passes a bounty of 200", 7, 3, 0, false, 10, 200, 4, 0, kPoliceStation},
      {"trader loads goods", 8, 2, 0, true, 0, 0, 4, 1, kTradeStation},
      {"liner boards passengers", 9, 2, 0, true, 0, 0, 4, 3, kTradeStation},
      {"trader docks at a trade station", 8, 3, 1, true, 4, 0, 2, 1, kKept},
      {"empty trader docks too", 8, 3, 0, false, 4, 0, 2, 0, kNone},
      {"trader passes a police station", 8, 3, 1, true, 5, 0, 4, 1, kKept},
      {"trader without a goal", 9, 3, 3, false, 0, 0, 4, 3, kTradeStation},
      {"pirate leaves without a goal", 10, 2, 1, true, 0, 0, 4, 0, kNone},
      {"pirate with loot at a pirate base", 10, 3, 1, true, 6, 0, 2, 1, kKept},
      {"pirate with loot, no base", 10, 3, 1, false, 0, 0, 4, 1, kTradeOrBase},
      {"pirate meets a trader", 10, 3, 0, true, 8, 0, 3, 0, kKept},
      {"pirate finds only a pirate base", 10, 3, 0, false, 6, 0, 4, 0, kNone},
      {"miner leaves", 11, 2, 2, true, 0, 0, 4, 0, kNone},
      {"miner with ore at a trade station", 11, 3, 2, true, 4, 0, 2, 2, kKept},
      {"miner with ore, no station", 11, 3, 2, false, 0, 0, 4, 2, kTradeStation},
      {"miner without a field", 11, 3, 0, true, 0, 0, 4, 0, kKept},
      {"hunter leaves", 12, 2, 4, true, 0, 0, 4, 0, kWanted},
      {"hunter with a prisoner at a police station", 12, 3, 4, true, 5, 0, 2, 4, kKept},
      {"hunter with a prisoner, no station", 12, 3, 4, false, 0, 0, 4, 4, kPoliceStation},
      {"hunter without a target", 12, 3, 0, false, 0, 0, 4, 0, kWanted},
      {"hunter with a target elsewhere", 12, 3, 0, true, 0, 0, 4, 0, kKept},
      {"police in the player's sector (live)", 7, 1, 0, true, 0, 0, 1, 0, kKept},
      {"trader, empty state", 8, 0, 0, true, 0, 0, 0, 0, kKept},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearTraffic();
    // The goals elsewhere, one of each sort, then the record and its neighbour.
    Put(100, kRoleTradeStation, 3, 9, 9);
    Put(101, kRolePoliceStation, 3, 9, 8);
    Put(102, kRolePirateBase, 3, 8, 9);
    TrafficRecord& wanted = Put(103, kRoleTrader, 3, 7, 7);
    wanted.bounty = 50;
    TrafficRecord& r = Put(1, c.kind, c.state, 5, 5);
    r.contentsKind = c.contents;
    r.target = c.hasTarget ? &gTraffic[50] : nullptr;   // "kept": it still has it
    if (c.neighbour) {
      TrafficRecord& n = Put(2, c.neighbour, 3, 5, 5, c.neighbour == 8 ? &big_ : nullptr);
      n.bounty = c.neighbourBounty;
    }
    gRandState = kStartRand;
    Tick(1);
    EXPECT_EQ(r.state, c.stateAfter);
    EXPECT_EQ(r.contentsKind, c.contentsAfter);
    const TrafficRecord* goal[] = {nullptr, &gTraffic[100], &gTraffic[101], nullptr, &gTraffic[103], &gTraffic[50]};
    if (c.goal == kTradeOrBase)
      EXPECT_TRUE(r.target == &gTraffic[100] || r.target == &gTraffic[102]);
    else
      EXPECT_EQ(r.target, goal[c.goal]);
    EXPECT_EQ(r.sectorX, 5);   // acting never moves a record; only a hop does
  }
}

TEST_F(TrafficTest, LoadingTakesTheNextGeneratorValueAsContentsSeed) {
  Put(100, kRoleTradeStation, 3, 9, 9);
  TrafficRecord& trader = Put(1, kRoleTrader, kTrafficDocked, 5, 5, gHullList);
  gRandState = kStartRand;
  Tick(1);
  EXPECT_EQ(trader.contentsSeed, StepGenerator(kStartRand));
  // Leaving re-derives the craft from the seed.
  EXPECT_EQ(trader.hangarCount, TrafficHangarCount(trader.seed, gHullList));
}

TEST_F(TrafficTest, MinersFillUpOnlyInAnAsteroidField) {
  Put(100, kRoleTradeStation, 3, 9, 9);
  TrafficRecord& miner = Put(1, kRoleMiner, kTrafficInSector, 5, 5);
  gSectors[5 + 29 * 5].flags = kSectorAsteroids;
  gRandState = kStartRand;
  Tick(1);
  EXPECT_EQ(miner.state, kTrafficInTransit);
  EXPECT_EQ(miner.contentsKind, kContentsOre);
  EXPECT_EQ(miner.contentsSeed, StepGenerator(kStartRand));
  EXPECT_EQ(miner.target, &gTraffic[100]);
}

TEST_F(TrafficTest, HuntersMeetTheirTargetInTheirSector) {
  TrafficRecord& hunter = Put(1, kRoleBountyHunter, kTrafficInSector, 5, 5);
  TrafficRecord& prey = Put(2, kRolePirate, kTrafficInSector, 5, 5);
  hunter.target = &prey;
  Tick(1);
  EXPECT_EQ(hunter.state, kTrafficInSector);   // the meeting, not a departure
  EXPECT_EQ(hunter.target, &prey);
  prey.sectorX = 6;
  Tick(1);
  EXPECT_EQ(hunter.state, kTrafficInTransit);
  EXPECT_EQ(hunter.target, &prey);
}

TEST_F(TrafficTest, AStationTakesOnlyHullsItsDockHolds) {
  TrafficRecord& trader = Put(1, kRoleTrader, kTrafficInSector, 5, 5, &big_);
  Put(2, kRoleTradeStation, kTrafficInSector, 5, 5);   // docks up to 100
  Tick(1);
  EXPECT_EQ(trader.state, kTrafficInTransit);
  trader.state = kTrafficInSector;
  big_.size = 100;
  Tick(1);
  EXPECT_EQ(trader.state, kTrafficDocked);
}

// --- Pickers -------------------------------------------------------------------------------

TEST_F(TrafficTest, PickersChooseTheKthQualifyingRecordElsewhere) {
  TrafficRecord& rec = Put(0, kRoleBountyHunter, kTrafficInSector, 5, 5);
  // Sector (5, 5) is rec's own: nothing there qualifies. Everything else does by its sort.
  Put(1, kRoleTradeStation, 3, 5, 5);
  Put(2, kRoleTradeStation, kTrafficEmpty, 5, 6);   // state does not matter
  Put(3, kRolePirateBase, 3, 6, 5);
  Put(4, kRolePoliceStation, 3, 0, 0);
  Put(5, kRoleTradeStation, 3, 28, 28);
  Put(6, kRolePirate, 3, 1, 1).bounty = 9;
  Put(7, kRolePolice, 3, 1, 1).bounty = 9;   // police are never wanted
  Put(8, kRoleTrader, 3, 5, 5).bounty = 9;   // in rec's sector
  Put(9, kRoleMiner, 3, 2, 1).bounty = 1;
  struct Case {
    void (*pick)(TrafficRecord*);
    std::vector<uint32_t> qualifying;
  };
  const Case cases[] = {
      {PickTradeStationDestination, {2, 5}},
      {PickPoliceStationDestination, {4}},
      {PickTradeOrPirateBaseDestination, {2, 3, 5}},
      {PickWantedTargetDestination, {6, 9}},
  };
  for (const Case& c : cases) {
    for (uint32_t start : {1u, 2u, 3u, 4u, 5u, 6u}) {
      gRandState = start * 0x9E3779B9u;
      uint32_t s = gRandState;
      const uint32_t k = RandomBelow(&s, static_cast<uint32_t>(c.qualifying.size()));
      c.pick(&rec);
      EXPECT_EQ(rec.target, &gTraffic[c.qualifying[k]]);
      EXPECT_EQ(gRandState, s);
    }
  }
  // Nothing else in the table.
  ClearTraffic();
  TrafficRecord& alone = Put(0, kRoleBountyHunter, kTrafficInSector, 5, 5);
  alone.target = &gTraffic[3];
  const uint32_t rand = gRandState;
  PickTradeStationDestination(&alone);
  EXPECT_EQ(alone.target, nullptr);
  EXPECT_EQ(gRandState, rand);   // nothing to choose from: no draw
}

TEST_F(TrafficTest, ClearingDestinationRefsForgetsOnlyThatRecord) {
  Put(1, kRoleTrader, 3, 1, 1).target = &gTraffic[9];
  Put(2, kRoleTrader, 3, 1, 1).target = &gTraffic[8];
  Put(5999, kRolePolice, 3, 1, 1).target = &gTraffic[9];
  ClearTrafficDestinationRefs(&gTraffic[9]);
  EXPECT_EQ(gTraffic[1].target, nullptr);
  EXPECT_EQ(gTraffic[2].target, &gTraffic[8]);
  EXPECT_EQ(gTraffic[5999].target, nullptr);
}

// --- Hops ------------------------------------------------------------------------------------

TEST_F(TrafficTest, HopsReachTheTargetAtJumpRangeAndAimTowardsItBeyond) {
  struct Case {
    uint32_t range;
    int32_t toX, toY;
    bool keepsTarget;
  };
  // Target three cells east: 2400 away.
  const Case cases[] = {
      {2400, 3, 0, true},    // exactly in reach: straight there (and it stands in its sector)
      {2399, 2, 0, true},    // the reachable cell nearest the far aim point on the target's side
      {801, 1, 0, true},
      {5000, 3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    TrafficRecord& target = Put(9, kRoleTradeStation, 3, 3, 0);
    TrafficRecord& r = Put(1, kRoleTrader, kTrafficInTransit, 0, 0);
    r.jumpRange = c.range;
    r.target = &target;
    r.destX = 20;
    r.destY = 20;
    Tick(1);
    EXPECT_EQ(r.sectorX, c.toX);
    EXPECT_EQ(r.sectorY, c.toY);
    EXPECT_EQ(r.state, kTrafficInSector);
    EXPECT_EQ(r.destX, -1);   // every hop clears the destination
    EXPECT_EQ(r.destY, -1);
    EXPECT_EQ(r.target, &target);
  }
}

TEST_F(TrafficTest, ATraderBetweenStationsKeepsItsTargetAndHopsOn) {
  TrafficRecord& goal = Put(9, kRoleTradeStation, 3, 3, 0);
  TrafficRecord& r = Put(1, kRoleTrader, kTrafficInTransit, 0, 0);
  r.contentsKind = kContentsGoods;
  r.jumpRange = 1600;
  r.target = &goal;
  Tick(1);   // to (2, 0), where no station is
  EXPECT_EQ(r.sectorX, 2);
  Tick(1);   // no station takes it: on its way again, the target kept
  EXPECT_EQ(r.state, kTrafficInTransit);
  EXPECT_EQ(r.target, &goal);
  Tick(1);
  EXPECT_EQ(r.sectorX, 3);
  Tick(1);
  EXPECT_EQ(r.state, kTrafficDocked);
  // Next time in transit, a target in its own sector counts as reached.
  r.state = kTrafficInTransit;
  gRandState = kStartRand;
  Tick(1);
  EXPECT_EQ(r.target, nullptr);
  EXPECT_EQ(r.state, kTrafficInSector);
  EXPECT_FALSE(r.sectorX == 3 && r.sectorY == 0);
}

TEST_F(TrafficTest, WithoutATargetHopsToTheDestinationOrAnywhereInReach) {
  TrafficRecord& r = Put(1, kRoleMiner, kTrafficInTransit, 10, 10);
  r.jumpRange = 1131;   // the eight cells around it
  r.destX = 11;
  r.destY = 11;
  Tick(1);
  EXPECT_EQ(r.sectorX, 11);
  EXPECT_EQ(r.sectorY, 11);

  // Out of reach: a random one of the eight, in row-then-column order.
  r.state = kTrafficInTransit;
  r.sectorX = r.sectorY = 10;
  r.destX = 20;
  r.destY = 20;
  const int32_t around[8][2] = {{9, 9}, {10, 9}, {11, 9}, {9, 10}, {11, 10}, {9, 11}, {10, 11}, {11, 11}};
  gRandState = kStartRand;
  uint32_t s = kStartRand;
  const uint32_t k = RandomBelow(&s, 8);
  Tick(1);
  EXPECT_EQ(r.sectorX, around[k][0]);
  EXPECT_EQ(r.sectorY, around[k][1]);
  EXPECT_EQ(gRandState, s);
}

TEST_F(TrafficTest, JumpRangeZeroWaitsUnlessTheDestinationIsHere) {
  TrafficRecord& r = Put(1, kRolePirate, kTrafficInTransit, 4, 4);
  r.jumpRange = 0;
  r.target = &Put(9, kRoleTradeStation, 3, 5, 4);
  const uint32_t rand = gRandState;
  for (int i = 0; i < 3; ++i) Tick(1);
  EXPECT_EQ(r.state, kTrafficInTransit);
  EXPECT_EQ(r.sectorX, 4);
  EXPECT_EQ(gRandState, rand);
  r.target = nullptr;
  r.destX = 6;
  r.destY = 4;
  Tick(1);
  EXPECT_EQ(r.state, kTrafficInTransit);
  r.destX = 4;   // its own sector, distance 0: it simply stops here
  Tick(1);
  EXPECT_EQ(r.state, kTrafficInSector);
  EXPECT_EQ(r.sectorX, 4);
  EXPECT_EQ(r.destX, -1);
}

TEST_F(TrafficTest, ARecordOrTargetOffTheGridNeverIndexesTheGrid) {
  TrafficRecord& r = Put(1, kRoleTrader, kTrafficInTransit, 4, 4);
  TrafficRecord& gone = Put(9, 0, kTrafficEmpty, -1, -1);
  r.target = &gone;
  r.destX = 40;   // a destination off the grid is no destination
  r.destY = 4;
  r.jumpRange = 800;
  Tick(1);
  EXPECT_EQ(r.target, nullptr);
  EXPECT_EQ(r.state, kTrafficInSector);
  EXPECT_TRUE(SectorInGrid(r.sectorX, r.sectorY));
  EXPECT_EQ(SectorDistance(gSectors, 4, 4, r.sectorX, r.sectorY), 800);
  for (int32_t bad : {-1, 29, -30, 1000000}) {
    TrafficRecord& off = Put(2, kRoleTrader, kTrafficInTransit, bad, 3);
    off.jumpRange = 100000;
    Tick(2);
    EXPECT_EQ(off.state, kTrafficInTransit);
    EXPECT_EQ(off.sectorX, bad);
    MoveTrafficToSector(&off, &off, 3, bad);
    EXPECT_EQ(off.sectorY, 3);
  }
}

TEST_F(TrafficTest, AHopIntoThePlayersSectorArrivesAsALiveShip) {
  gCurrentSectorX = 6;
  gCurrentSectorY = 6;
  HullDef* hull = HullForRole(kRolePolice);
  ASSERT_NE(hull, nullptr);
  ASSERT_NE(hull->jumpFlashModel, nullptr);
  TrafficRecord& r = Put(1, kRolePolice, kTrafficInTransit, 5, 6, hull);
  r.target = &Put(9, kRolePoliceStation, 3, 6, 6);
  r.destX = 1;
  r.destY = 1;
  Tick(1);
  EXPECT_EQ(r.state, kTrafficLive);
  EXPECT_EQ(r.sectorX, 6);
  EXPECT_EQ(r.destX, -1);
  EXPECT_EQ(gPoliceArrived, 1);
  ASSERT_NE(gShipList, nullptr);
  ShipRecord* ship = gShipList;
  EXPECT_EQ(ship->next, nullptr);
  EXPECT_EQ(ship->traffic, &r);
  EXPECT_EQ(ship->self, ship);
  EXPECT_EQ(ship->role, kRolePolice);
  ASSERT_NE(ship->body, nullptr);
  EXPECT_NEAR(std::hypot(ship->body->x, ship->body->y), 3.0f, 1e-4f);
  // The arrival flash where the ship came out.
  const SpriteNode* flash = nullptr;
  for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next)
    if (n->model == hull->jumpFlashModel) flash = n;
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->tag, 1u);
  EXPECT_EQ(flash->x, ship->body->x);
  EXPECT_EQ(flash->y, ship->body->y);
  EXPECT_EQ(flash->spinZ, 0x200);
  EXPECT_EQ(flash->fadeRate, -0.025f);
  EXPECT_EQ(flash->effect, &gEffectDefinitions[32]);
  // Live: it no longer acts off screen.
  Tick(1);
  EXPECT_EQ(CountShips(gShipList), 1u);
}

// --- The tick order ---------------------------------------------------------------------------

TEST_F(TrafficTest, AFullCycleLetsEveryRecordActOnceInTheOrder) {
  // Pirates just docked: each one's first act sends it into transit, a second would hop it on.
  for (uint32_t i = 0; i < kTrafficCount; ++i) Put(i, kRolePirate, kTrafficDocked, 14, 14).jumpRange = 800;
  std::vector<uint32_t> order(kTrafficCount);
  std::iota(order.begin(), order.end(), 0u);
  uint32_t s = 99;
  for (uint32_t i = kTrafficCount - 1; i > 0; --i) std::swap(order[i], order[RandomBelow(&s, i + 1)]);
  std::copy(order.begin(), order.end(), gTrafficOrder);
  gTrafficCursorIndex = 0;
  gTrafficCursor = &gTraffic[order[0]];

  std::vector<uint32_t> acted;
  for (uint32_t t = 0; t < kTrafficCount; ++t) {
    acted.push_back(TrafficIndex(gTrafficCursor));
    UpdateTrafficRecord();
    ASSERT_EQ(gTrafficCursor, &gTraffic[gTrafficOrder[gTrafficCursorIndex]]);
  }
  EXPECT_EQ(acted, order);
  EXPECT_EQ(gTrafficCursorIndex, 0u);
  EXPECT_EQ(gTrafficCursor, &gTraffic[order[0]]);
  for (const TrafficRecord& r : gTraffic) {
    EXPECT_EQ(r.state, kTrafficInTransit);
    EXPECT_EQ(r.sectorX, 14);
    if (HasFailure()) return;
  }
}

TEST_F(TrafficTest, ACursorLeftUnsetActsOnTheRecordAtTheCursorIndex) {
  TrafficRecord& pirate = Put(42, kRolePirate, kTrafficDocked, 3, 3);
  gTrafficOrder[7] = 42;
  gTrafficOrder[42] = 7;
  gTrafficCursorIndex = 7;
  gTrafficCursor = nullptr;
  UpdateTrafficRecord();
  EXPECT_EQ(pirate.state, kTrafficInTransit);
  EXPECT_EQ(gTrafficCursorIndex, 8u);
  EXPECT_EQ(gTrafficCursor, &gTraffic[8]);
  // The last position wraps to the first.
  gTrafficCursorIndex = kTrafficCount - 1;
  gTrafficCursor = &gTraffic[kTrafficCount - 1];
  UpdateTrafficRecord();
  EXPECT_EQ(gTrafficCursorIndex, 0u);
  EXPECT_EQ(gTrafficCursor, &gTraffic[0]);
}

}  // namespace
