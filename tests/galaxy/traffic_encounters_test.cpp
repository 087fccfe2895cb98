// Off-screen encounters: who loses (at once on strength 0, both at once, neither when no side
// can hurt the other), what exposure does to the odds, and what the winner takes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "catalogues/hull_defs.h"
#include "engine/random.h"
#include "flight/ship_fixture.h"
#include "galaxy/most_wanted.h"
#include "galaxy/traffic.h"

namespace {

constexpr uint32_t kFreshSeeds = 900000;

class TrafficEncounterTest : public ShipTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    gTrafficSeedCounter = kFreshSeeds;
    gNextGroupId = 14;
    small_.size = 2;
    huge_.size = INT32_MAX;
  }

  static TrafficRecord& Put(uint32_t i, uint32_t kind, HullDef* hull, uint32_t strength, uint32_t attack) {
    TrafficRecord& r = gTraffic[i];
    r = TrafficRecord{};
    r.state = kTrafficInSector;
    r.kind = kind;
    r.group = 100 + i;
    r.sectorX = 7;
    r.sectorY = 9;
    r.destX = r.destY = -1;
    r.seed = 1000 + i;
    r.hull = hull;
    r.strength = strength;
    r.attack = attack;
    return r;
  }

  // Regenerated records take the next seeds of the counter; survivors keep theirs.
  static bool Regenerated(const TrafficRecord& r) { return r.seed >= kFreshSeeds; }

  HullDef small_{}, huge_{};
};

TEST_F(TrafficEncounterTest, StrengthZeroLosesAtOnceAndBothSidesCanLose) {
  struct Case {
    const char* what;
    uint32_t strengthA, strengthB;
    bool aLoses, bLoses;
  };
  const Case cases[] = {
      {"the attacker without strength", 0, 50, true, false},
      {"the defender without strength", 50, 0, false, true},
      {"both without strength", 0, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gTrafficSeedCounter = kFreshSeeds;
    TrafficRecord& a = Put(10, kRolePirate, &small_, c.strengthA, 5);
    TrafficRecord& b = Put(11, kRoleTrader, &small_, c.strengthB, 5);
    a.contentsKind = 0;
    b.contentsKind = 1;
    b.contentsSeed = 4444;
    ResolveTrafficEncounter(&a, 1, &b, 0);
    EXPECT_EQ(Regenerated(a), c.aLoses);
    EXPECT_EQ(Regenerated(b), c.bLoses);
    // The loser is made anew as its own kind, the attacker first.
    if (c.aLoses) {
      EXPECT_EQ(a.seed, kFreshSeeds);
      EXPECT_EQ(a.kind, kRolePirate);
    }
    if (c.bLoses) {
      EXPECT_EQ(b.seed, c.aLoses ? kFreshSeeds + 1111 : kFreshSeeds);
      EXPECT_EQ(b.kind, kRoleTrader);
    }
    // A surviving winner took the victim's goods and a bounty for an innocent victim.
    if (!c.aLoses) {
      EXPECT_EQ(a.contentsKind, 1);
      EXPECT_EQ(a.contentsSeed, 4444u);
      EXPECT_EQ(a.bounty, 100);
      EXPECT_EQ(a.strength, c.strengthA);   // the fight runs on copies
    }
  }
}

TEST_F(TrafficEncounterTest, TheWinnerTakesByItsMode) {
  struct Case {
    const char* what;
    uint32_t mode;
    uint16_t winnerContents, loserBounty, winnerBounty;
    uint16_t contentsAfter;
    uint32_t contentsSeedAfter;
    uint16_t bountyAfter;
  };
  const Case cases[] = {
      {"a pirate takes the goods", 1, 0, 0, 0, 3, 7777, 100},
      {"police take the pilot", 3, 0, 250, 0, 4, 1011, 0},
      {"the attacked side takes nothing", 0, 0, 0, 40, 0, 55, 140},
      {"a full hold takes nothing", 1, 2, 0, 0, 2, 55, 100},
      {"a hunter with a prisoner takes no other", 3, 4, 10, 0, 4, 55, 0},
      {"the bounty is held at its most", 1, 1, 0, 65480, 1, 55, 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrafficRecord& w = Put(10, kRolePolice, &small_, 30, 5);
    TrafficRecord& l = Put(11, kRolePassengerTransport, &small_, 0, 5);
    w.contentsKind = c.winnerContents;
    w.contentsSeed = 55;
    w.bounty = c.winnerBounty;
    l.contentsKind = 3;
    l.contentsSeed = 7777;
    l.bounty = c.loserBounty;
    ResolveTrafficEncounter(&w, c.mode, &l, 0);
    EXPECT_FALSE(Regenerated(w));
    EXPECT_TRUE(Regenerated(l));
    EXPECT_EQ(w.contentsKind, c.contentsAfter);
    EXPECT_EQ(w.contentsSeed, c.contentsSeedAfter);
    EXPECT_EQ(w.bounty, c.bountyAfter);
  }
  // The defender wins by its own mode against an attacker without strength.
  TrafficRecord& a = Put(10, kRolePirate, &small_, 0, 5);
  TrafficRecord& d = Put(11, kRoleTrader, &small_, 30, 5);
  a.contentsKind = 1;
  a.bounty = 50;
  ResolveTrafficEncounter(&a, 1, &d, 0);
  EXPECT_EQ(d.contentsKind, 0);
  EXPECT_EQ(d.bounty, 0);   // the pirate had a bounty: no bounty for the trader
}

TEST_F(TrafficEncounterTest, AFightNoSideCanWinEndsWithNeitherLost) {
  struct Case {
    const char* what;
    HullDef* hullA;
    HullDef* hullB;
    uint32_t attackA, attackB;
    bool draws;
  };
  const Case cases[] = {
      // Neither gun does damage: nothing is drawn at all.
      {"no damage either way", &small_, &small_, 0, 0, false},
      // a does no damage, and b's shots land once in hundreds of millions of draws.
      {"every shot that could tell misses", &small_, &huge_, 0, 9, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrafficRecord& a = Put(10, kRoleBountyHunter, c.hullA, 40, c.attackA);
    TrafficRecord& b = Put(11, kRolePirate, c.hullB, 40, c.attackB);
    a.bounty = 20;
    b.bounty = 30;
    gRandState = 1;
    ResolveTrafficEncounter(&a, 3, &b, 0);
    EXPECT_FALSE(Regenerated(a));
    EXPECT_FALSE(Regenerated(b));
    EXPECT_EQ(a.contentsKind, 0);
    EXPECT_EQ(a.bounty, 20);
    EXPECT_EQ(b.bounty, 30);
    EXPECT_EQ(gRandState != 1, c.draws);
    // Both are filed on the list as they stand.
    EXPECT_EQ(gMostWanted[0], &b);
    EXPECT_EQ(gMostWanted[1], &a);
    ClearMostWantedList();
  }
}

TEST_F(TrafficEncounterTest, ASideThatCannotHurtLosesToOneThatCan) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    TrafficRecord& a = Put(10, kRolePirate, &small_, 1000, 0);
    TrafficRecord& b = Put(11, kRoleMiner, &small_, 30, 1);
    gRandState = seed;
    ResolveTrafficEncounter(&a, 1, &b, 0);
    ASSERT_TRUE(Regenerated(a));
    ASSERT_FALSE(Regenerated(b));
  }
}

// Exposure: a bigger hull is hit more; turrets, craft and group members at hand shelter a side.
TEST_F(TrafficEncounterTest, ShelterTipsTheOddsOfAnEvenFight) {
  HullDef turreted = small_;
  turreted.turretCount = 1;   // (2 + 2/2) = 3 against 4
  HullDef bigger = small_;
  bigger.size = 6;
  auto winsOfA = [&](const std::function<void(TrafficRecord&, TrafficRecord&)>& arrange) {
    uint32_t wins = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
      for (uint32_t i = 20; i < 24; ++i) gTraffic[i] = TrafficRecord{};
      gTrafficSeedCounter = kFreshSeeds;
      TrafficRecord& a = Put(10, kRolePirate, &small_, 3, 1);
      TrafficRecord& b = Put(11, kRoleTrader, &small_, 3, 1);
      arrange(a, b);
      gRandState = seed * 2654435761u;
      ResolveTrafficEncounter(&a, 1, &b, 0);
      wins += !Regenerated(a) && Regenerated(b);
    }
    return wins;
  };
  auto groupMember = [&](uint32_t i, const TrafficRecord& of, int32_t x) {
    TrafficRecord& m = Put(i, kRoleTrader, &small_, 1, 1);
    m.group = of.group;
    m.sectorX = x;
  };
  const uint32_t even = winsOfA([](TrafficRecord&, TrafficRecord&) {});
  struct Case {
    const char* what;
    std::function<void(TrafficRecord&, TrafficRecord&)> arrange;
    bool betterForA;
  };
  const Case cases[] = {
      {"a has turrets", [&](TrafficRecord& a, TrafficRecord&) { a.hull = &turreted; }, true},
      {"b has turrets", [&](TrafficRecord&, TrafficRecord& b) { b.hull = &turreted; }, false},
      {"a carries craft", [](TrafficRecord& a, TrafficRecord&) { a.hangarCount = 2; }, true},
      {"b carries craft", [](TrafficRecord&, TrafficRecord& b) { b.hangarCount = 3; }, false},
      {"a has company", [&](TrafficRecord& a, TrafficRecord&) { groupMember(20, a, a.sectorX); }, true},
      {"b has company", [&](TrafficRecord&, TrafficRecord& b) { groupMember(20, b, b.sectorX); }, false},
      {"b is bigger", [&](TrafficRecord&, TrafficRecord& b) { b.hull = &bigger; }, true},
      {"a is bigger", [&](TrafficRecord& a, TrafficRecord&) { a.hull = &bigger; }, false},
  };
  for (const Case& c : cases) {
    const uint32_t wins = winsOfA(c.arrange);
    if (c.betterForA) EXPECT_GT(wins, even + 30) << c.what << " (even: " << even << ")";
    else EXPECT_LT(wins + 30, even) << c.what << " (even: " << even << ")";
  }
  // Company in another sector, or of another group, shelters nobody.
  const uint32_t away = winsOfA([&](TrafficRecord&, TrafficRecord& b) {
    groupMember(20, b, b.sectorX + 1);
    TrafficRecord& stranger = Put(21, kRoleTrader, &small_, 1, 1);
    stranger.group = 5;
  });
  EXPECT_EQ(away, even);
}

TEST_F(TrafficEncounterTest, AWinnerWithANewBountyIsFiledOnTheMostWantedList) {
  TrafficRecord& pirate = Put(10, kRolePirate, &small_, 10, 5);
  TrafficRecord& victim = Put(11, kRoleTrader, &small_, 0, 5);
  ResolveTrafficEncounter(&pirate, 1, &victim, 0);
  EXPECT_EQ(gMostWanted[0], &pirate);
  EXPECT_EQ(pirate.bounty, 100);
}

}  // namespace
