// The radio calls: who answers, with which line, and what the answer does to the world.
#include "flight/pilots/radio.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "flight/combat/docking_ports.h"
#include "flight/radio_fixture.h"
#include "galaxy/traffic.h"

namespace {

using Radio = RadioTest;

void SetArmour(ShipRecord* s, int32_t each) {
  for (int32_t& a : s->armour) a = each;
}

TEST_F(Radio, TheSamePilotAnswersTheSameWayTwice) {
  std::vector<std::string> seen;
  for (uint32_t seed : {11u, 222u, 3333u, 44444u, 555555u, 6666666u, 77u, 8888u}) {
    SCOPED_TRACE(seed);
    ClearCrew(target);
    AddPerson(target, seed);
    std::string first;
    for (int round = 0; round < 2; ++round) {
      gGenState = 99u + static_cast<uint32_t>(round) * 12345u;   // whatever the draws did before
      OpenPanel(3);
      Hail(player);
      EXPECT_TRUE(Closed());
      if (round == 0) first = Reply();
      else EXPECT_EQ(Reply(), first);
    }
    seen.push_back(first);
  }
  // Different pilots do not all say the same.
  std::sort(seen.begin(), seen.end());
  EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 1);
}

TEST_F(Radio, HailAnswersByRoleAndTheDraw) {
  const std::string greeting = Spelled(RadioLine(40) + "Osprey.\"");
  struct Case {
    uint32_t role, r, r2;
    std::string said;
  };
  const Case cases[] = {
      {kRoleTrader, 0, 0, greeting},         {kRoleTrader, 64, 0, greeting},
      {kRoleTrader, 65, 0, Said(41)},        {kRoleTrader, 84, 0, Said(41)},
      {kRoleTrader, 85, 74, Said(42)},       {kRoleTrader, 99, 75, Said(41)},
      {kRoleTradeStation, 99, 99, greeting}, {kRolePoliceStation, 90, 0, greeting},
      {kRolePirate, 0, 10, Said(42)},        {kRolePirateBase, 10, 80, Said(41)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.role << " " << c.r << " " << c.r2);
    ClearCrew(target);
    AddPerson(target, SeedForDraws({{100, c.r}, {100, c.r2}}));
    target->role = c.role;
    OpenPanel(3);
    Hail(player);
    EXPECT_EQ(Reply(), c.said);
    EXPECT_TRUE(Closed());
  }
}

TEST_F(Radio, CallsToATargetWithoutACaptainOrWithoutATargetOnlyCloseTheRadio) {
  void (*const calls[])(ShipRecord*) = {Hail, DemandAbandonShip, DemandRelease, DemandCargo, RequestRepair};
  for (ShipRecord* t : {target, static_cast<ShipRecord*>(nullptr)}) {
    player->targets[0] = t;
    for (auto call : calls) {
      OpenPanel(1);
      gPlayerState.messageTimer = 0;
      call(player);
      EXPECT_TRUE(Closed());
      EXPECT_EQ(gPlayerState.messageTimer, 0u);
      EXPECT_EQ(pilot->finePoints, 0u);
    }
  }
  EXPECT_EQ(target->deathCountdown, 0);
}

// Demanding of a clean pilot is fined where the police can see it; a police player never pays.
TEST_F(Radio, HarassmentIsFinedOnlyWherePoliceArePresent) {
  struct Case {
    uint16_t police;
    uint32_t playerRole;
    uint16_t targetFine, before, after;
  };
  const Case cases[] = {
      {1, kRoleTrader, 0, 0, 15},          {0, kRoleTrader, 0, 0, 0},
      {1, kRolePolice, 0, 0, 0},           {1, kRoleTrader, 7, 0, 0},
      {1, kRoleTrader, 0, 65530, 65535},   {1, kRoleTrader, 0, 65535, 65535},
  };
  void (*const demands[])(ShipRecord*) = {DemandAbandonShip, DemandRelease, DemandCargo};
  SetArmour(target, 1000);   // they all refuse
  for (const Case& c : cases)
    for (auto demand : demands) {
      SCOPED_TRACE(testing::Message() << c.police << " " << c.playerRole << " " << c.targetFine << " " << c.before);
      gPoliceArrived = c.police;
      player->role = c.playerRole;
      pilot->finePoints = c.before;
      ClearCrew(target);
      AddPerson(target, 31, kCrewOnDuty, c.targetFine);
      demand(player);
      EXPECT_EQ(pilot->finePoints, c.after);
    }
  // A ship without a captain carries no fine: nothing to add to.
  ClearCrew(player);
  gPoliceArrived = 1;
  ClearCrew(target);
  AddPerson(target, 31);
  DemandCargo(player);
  EXPECT_TRUE(Closed());
}

TEST_F(Radio, TheResistanceRollGivesInBelowFive) {
  struct Case {
    int32_t armourEach;      // the four pools alike
    bool generatorDamaged;
    bool policeSirens;
    uint32_t first, second;  // the pilot's draws: below armour sum + 1, then below 6
    bool abandon, lesser;    // gives in to the abandon demand, to release and cargo
  };
  const Case cases[] = {
      {1, false, false, 4, 0, true, true},      // armour sum 4: v is at most 4
      {25, false, false, 4, 0, true, true},     {25, false, false, 5, 0, false, false},
      {25, false, true, 9, 0, false, true},     // the siren halves 9 to 4, not for abandoning
      {25, false, true, 10, 0, false, false},   // 10 halves to 5
      {25, true, false, 90, 4, true, true},     // a failing generator: the second draw decides
      {25, true, false, 0, 5, false, false},
      {-20, false, false, 0, 0, true, true},    // armour below nothing: the bound stays 1
  };
  ItemDef* generator = ItemOfType(kItemGenerator);
  ASSERT_NE(generator, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.armourEach << " " << c.generatorDamaged << " " << c.policeSirens << " "
                                    << c.first << " " << c.second);
    const uint32_t bound = static_cast<uint32_t>(std::max(1, 4 * c.armourEach + 1));
    const uint32_t seed = c.armourEach < 0 ? 17u : SeedForDraws({{bound, c.first}, {6, c.second}});
    for (int demand = 0; demand < 3; ++demand) {
      DeleteAllShips();
      player = MakeShip(hull);
      player->controller = kControllerPlayer;
      pilot = AddPerson(player, 5);
      gPlayerState.playerShip = player;
      player->role = c.policeSirens ? kRolePolice : kRoleTrader;
      player->sirensOn = c.policeSirens ? -1 : 0;
      target = MakeShip(hull, 4.0f, 0.0f);
      player->targets[0] = target;
      SetArmour(target, c.armourEach);
      CrewMember* captain = AddPerson(target, seed);
      AddPerson(target, 400, kCrewPassenger);
      AddItemUnit(target, Commodity(0));
      if (c.generatorDamaged) {
        ItemStack* g = AddItemUnit(target, generator);
        ASSERT_NE(g, nullptr);
        g->flags |= kStackDamaged;
      }
      OpenPanel(3);
      if (demand == 0) {
        DemandAbandonShip(player);
        EXPECT_EQ(target->deathCountdown != 0, c.abandon);
        EXPECT_EQ(Aboard(target, captain), !c.abandon);
        if (c.abandon) {
          EXPECT_EQ(Reply(), Said(50));
        }
      } else if (demand == 1) {
        DemandRelease(player);
        EXPECT_EQ(CountPeople(target) == 1, c.lesser);
        if (c.lesser) {
          EXPECT_EQ(Reply(), Said(60));
        }
      } else {
        DemandCargo(player);
        EXPECT_EQ(CountRole(kRoleCargoPod) == 1, c.lesser);
        if (c.lesser) {
          EXPECT_EQ(Reply(), Said(120));
        }
      }
      EXPECT_TRUE(Closed());
    }
  }
}

// Who turns hostile on a refusal: a pilot with a record may, a clean one never, except that two
// of the four cargo refusals anger anybody.
TEST_F(Radio, RefusalsAndWhoTurnsHostile) {
  struct Case {
    int demand;              // 0 abandon, 1 release, 2 cargo
    uint32_t playerRole;
    uint16_t fine;
    uint32_t v, k, anger;    // draws: the roll (bound 101), the refusal line or anger, the anger draw
    uint32_t line;
    bool hostile;
  };
  const Case cases[] = {
      {0, kRoleTrader, 0, 50, 2, 0, 53, false},      {0, kRoleTrader, 9, 50, 3, 49, 54, true},
      {0, kRoleTrader, 9, 50, 0, 50, 51, false},     {0, kRolePolice, 9, 50, 1, 99, 56, true},
      {0, kRolePolice, 0, 50, 1, 0, 52, false},
      {1, kRoleTrader, 0, 7, 0, 0, 62, false},       {1, kRoleTrader, 9, 7, 49, 0, 62, true},
      {1, kRoleTrader, 9, 7, 50, 0, 62, false},
      {2, kRoleTrader, 0, 50, 0, 0, 123, false},     {2, kRolePolice, 0, 50, 0, 0, 122, false},
      {2, kRoleTrader, 0, 50, 1, 0, 124, false},     {2, kRoleTrader, 0, 50, 2, 0, 125, true},
      {2, kRoleTrader, 0, 50, 3, 0, 126, true},
  };
  SetArmour(target, 25);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.demand << " " << c.playerRole << " " << c.fine << " " << c.k);
    player->role = c.playerRole;
    ClearCrew(target);
    std::fill(std::begin(target->targets), std::end(target->targets), nullptr);
    target->aiState = kAiDecide;
    const uint32_t second = c.demand == 1 ? 100u : 4u;
    AddPerson(target, SeedForDraws({{101, c.v}, {second, c.k}, {100, c.anger}}), kCrewOnDuty, c.fine);
    OpenPanel(3);
    (c.demand == 0 ? DemandAbandonShip : c.demand == 1 ? DemandRelease : DemandCargo)(player);
    EXPECT_EQ(Reply(), Said(c.line));
    EXPECT_EQ(HostileTowards(target, player) == 1, c.hostile);
    EXPECT_EQ(target->deathCountdown, 0);
  }
}

TEST_F(Radio, ReleaseAndCargoEmptyTheWholeListsAndSayWhenThereIsNothing) {
  AddPerson(target, 50);                       // the captain stays
  AddPerson(target, 51, kCrewPassenger);
  AddPerson(target, 52, kCrewPrisoner);
  AddPerson(target, 53);                       // crew stays
  AddPerson(target, 54, kCrewPassenger);
  AddItemUnit(target, Commodity(0));
  ItemDef* gun = ItemOfType(kItemForwardWeapon);
  AddItemUnit(target, gun);
  AddItemUnit(target, Commodity(1));
  AddItemUnit(target, Commodity(2));
  DemandRelease(player);
  EXPECT_EQ(Reply(), Said(60));
  EXPECT_EQ(CountPeople(target), 2);
  EXPECT_EQ(CountRole(kRoleLifePod), 3);
  DemandCargo(player);
  EXPECT_EQ(Reply(), Said(120));
  EXPECT_EQ(CountRole(kRoleCargoPod), 3);
  ASSERT_NE(target->items, nullptr);
  EXPECT_EQ(target->items->item, gun);
  EXPECT_EQ(target->items->next, nullptr);
  // Asked again: nobody and nothing left.
  DemandRelease(player);
  EXPECT_EQ(Reply(), Said(61));
  DemandCargo(player);
  EXPECT_EQ(Reply(), Said(121));
  // Refusing with v of 10 or more while holding people is the firmer line.
  SetArmour(target, 25);
  ClearCrew(target);
  AddPerson(target, SeedForDraws({{101, 10}, {100, 99}}));
  AddPerson(target, 56, kCrewPassenger);
  DemandRelease(player);
  EXPECT_EQ(Reply(), Said(63));
}

TEST_F(Radio, RepairRequests) {
  ItemDef* generator = ItemOfType(kItemGenerator);
  ItemDef* radar = FindItem([](const ItemDef* i) { return i->type == kItemRadar && i->radarRangeSq > 0.0f; });
  ItemDef* armour = ItemOfType(kItemArmour);
  ASSERT_TRUE(generator && radar && armour);
  AddItemUnit(target, generator);
  // v below 150 with all of the player's kit sound: 9 helps, 10 does not.
  AddPerson(target, SeedForDraws({{150, 10}}));
  RequestRepair(player);
  EXPECT_EQ(Reply(), Said(72, "Kestrel", 73));
  EXPECT_TRUE(Closed());
  ClearCrew(target);
  AddPerson(target, SeedForDraws({{150, 9}}));
  RequestRepair(player);
  EXPECT_EQ(Reply(), Said(70, "Kestrel", 71));
  // Only armour is damaged: there is nothing it would repair.
  ItemStack* plates = AddItemUnit(player, armour);
  ASSERT_NE(plates, nullptr);
  plates->flags |= kStackDamaged;
  RequestRepair(player);
  EXPECT_EQ(Reply(), Said(70, "Kestrel", 71));
  EXPECT_TRUE(plates->flags & kStackDamaged);
  // A damaged radar is fixed and gets its range back.
  ItemStack* scanner = AddItemUnit(player, radar);
  ASSERT_NE(scanner, nullptr);
  scanner->flags |= kStackDamaged;
  player->scanRangeSq = 1.0f;
  RequestRepair(player);
  EXPECT_EQ(Reply(), Spelled(RadioLine(74) + TextLine(&gTextBank, radar->textLine + 1) + RadioLine(75)));
  EXPECT_FALSE(scanner->flags & kStackDamaged);
  EXPECT_FLOAT_EQ(player->scanRangeSq, radar->radarRangeSq);
  EXPECT_TRUE(plates->flags & kStackDamaged);
  // A damaged generator of the player's makes help likelier: the draw is below 30.
  ItemStack* power = AddItemUnit(player, generator);
  ASSERT_NE(power, nullptr);
  power->flags |= kStackDamaged;
  ClearCrew(target);
  AddPerson(target, SeedForDraws({{30, 9}}));
  RequestRepair(player);
  EXPECT_FALSE(power->flags & kStackDamaged);
  // The helper's own state comes first: fighting, then its generator.
  target->aiState = kAiAttack;
  target->targets[0] = player;
  RequestRepair(player);
  EXPECT_EQ(Reply(), Said(76));
  target->aiState = kAiDecide;
  target->generatorSlot->flags |= kStackDamaged;
  RequestRepair(player);
  EXPECT_EQ(Reply(), Said(77));
  target->generatorSlot = nullptr;
  RequestRepair(player);
  EXPECT_EQ(Reply(), Said(77));
}

// The sector's ships as the distress call and the police calls see them.
class RadioSector : public RadioTest {
 protected:
  ShipRecord* Other(uint32_t role, uint32_t group, uint32_t seed, uint16_t fine = 0) {
    ShipRecord* s = MakeShip(hull, 10.0f + static_cast<float>(gShipList ? CountRole(role) : 0), 10.0f);
    s->role = role;
    s->groupId = group;
    s->seed = seed;
    AddPerson(s, seed, kCrewOnDuty, fine);
    std::snprintf(s->name, sizeof s->name, "Ship%u", seed);
    return s;
  }
  static ShipRecord* Attacking(ShipRecord* s, ShipRecord* victim) {
    s->aiState = kAiAttack;
    s->targets[0] = victim;
    return s;
  }
  static bool SentOver(const ShipRecord* s, const ShipRecord* to) {
    return s->aiState == kAiIntercept && s->aiTimer == 1 && s->targets[0] == to && s->targets[1] == nullptr;
  }
  TrafficRecord* Far(uint32_t i, uint32_t kind, uint32_t group, uint16_t contents = 0) {
    TrafficRecord& r = gTraffic[i];
    r = Record(kind, 900 + i, HullForRole(kind == kRolePolice ? kRolePolice : kRoleTrader), contents);
    r.group = group;
    r.sectorX = 9;
    return &r;
  }
  void SetUp() override {
    RadioTest::SetUp();
    player->sectorX = 3;
    player->sectorY = 4;
    player->groupId = 500;
    player->traffic = &gTraffic[5999];
    player->targets[0] = nullptr;
    OpenPanel(2);
  }
};

TEST_F(RadioSector, DistressCallSendsAnAllyOverOrAtTheAttacker) {
  ShipRecord* ally = Other(kRoleTrader, 600, SeedForDraws({{100, 24}}));
  DistressCall(player);
  EXPECT_TRUE(SentOver(ally, player));
  EXPECT_EQ(Reply(), Said(82, "Kestrel", 83));
  EXPECT_TRUE(Closed());
  // With an attacker with a record the draw of 24 stays below 50: the ally takes it on.
  ShipRecord* pirate = Attacking(Other(kRolePirate, 2, 77, 40), player);
  ally->aiState = kAiDecide;
  ally->targets[0] = nullptr;
  DistressCall(player);
  EXPECT_EQ(Reply(), Said(80, "Ship" + std::to_string(ally->seed), 81));
  EXPECT_EQ(HostileTowards(ally, pirate), 1);
  // A clean attacker doubles the draw to 48, a caller with a record doubles it again: refused.
  pirate->captain->finePoints = 0;
  pilot->finePoints = 1;
  std::fill(std::begin(ally->targets), std::end(ally->targets), nullptr);
  gPlayerState.messageTimer = 0;
  DistressCall(player);
  EXPECT_EQ(HostileTowards(ally, pirate), 0);
  EXPECT_EQ(gPlayerState.messageTimer, 0u);
  // Nobody but a pirate takes on the police, however the draw falls.
  pilot->finePoints = 0;
  pirate->captain->finePoints = 40;
  pirate->role = kRolePolice;
  DistressCall(player);
  EXPECT_EQ(HostileTowards(ally, pirate), 0);
  EXPECT_EQ(gPlayerState.messageTimer, 0u);
}

TEST_F(RadioSector, DistressCallByPiratesAndFromAfar) {
  // A pirate that hears the call may turn on the caller.
  ShipRecord* pirate = Other(kRolePirate, 2, SeedForDraws({{100, 10}}));
  SetNextPercent(49);
  DistressCall(player);
  EXPECT_EQ(Reply(), Said(88));
  EXPECT_EQ(HostileTowards(pirate, player), 1);
  pirate->deathCountdown = 5;   // no longer anybody's ally
  // Nobody here: the first police, pirate or group record of another sector comes.
  Far(0, kRoleTrader, 14);
  gTraffic[1] = gTraffic[0];
  gTraffic[1].sectorX = 3;      // the player's own sector
  gTraffic[1].kind = kRolePolice;
  TrafficRecord* comes = Far(2, kRoleTrader, 500);
  DistressCall(player);
  EXPECT_EQ(comes->target, player->traffic);
  EXPECT_EQ(gTraffic[0].target, nullptr);
  char callsign[256];
  MakeTrafficCallsign(comes, callsign);
  EXPECT_EQ(Reply(), Spelled(RadioLine(84) + callsign + RadioLine(85)));
  // Nobody anywhere: no answer. An empty record is nobody, whatever group its zeros name.
  ClearTraffic();
  player->groupId = 0;
  gPlayerState.messageTimer = 0;
  DistressCall(player);
  EXPECT_EQ(gPlayerState.messageTimer, 0u);
  EXPECT_TRUE(Closed());
}

TEST_F(RadioSector, ReportingToThePolice) {
  ShipRecord* police = Other(kRolePolice, 1, 0);
  police->seed = SeedForDraws({{100, 74}});
  ShipRecord* pirate = Attacking(Other(kRolePirate, 2, 88, 30), player);
  ReportToPolice(player);
  EXPECT_EQ(Reply(), Said(96, "Kestrel", 97));
  EXPECT_EQ(HostileTowards(police, pirate), 1);
  // The police themselves attacking the caller: no help.
  ReportToPolice(player);
  std::fill(std::begin(police->targets), std::end(police->targets), nullptr);
  Attacking(police, player);
  ReportToPolice(player);
  EXPECT_EQ(Reply(), Said(90, "Kestrel", 91));
  // Nobody attacking: the patrol comes over.
  police->aiState = kAiDecide;
  pirate->deathCountdown = 3;
  ReportToPolice(player);
  EXPECT_EQ(Reply(), Said(92, "Kestrel", 93));
  EXPECT_TRUE(SentOver(police, player));
  // A wanted caller is told so and attacked.
  police->aiState = kAiDecide;
  pilot->finePoints = 201;
  ReportToPolice(player);
  EXPECT_EQ(Reply(), Spelled(NameOf(pilot) + "," + RadioLine(94)));
  EXPECT_EQ(HostileTowards(police, player), 1);
}

TEST_F(RadioSector, AReportThePatrolDeclinesGoesToThePoliceElsewhereAndPiratesMayHear) {
  ShipRecord* police = Other(kRolePolice, 1, 0);
  police->seed = SeedForDraws({{100, 75}});
  Far(0, kRolePolice, 1, 3);    // carrying something: not sent
  TrafficRecord* patrol = Far(1, kRolePolice, 1);
  Far(2, kRolePirate, 2);
  TrafficRecord* pirates = Far(3, kRolePirate, 3);
  SetNextPercent(19);
  gPercentTable[static_cast<uint16_t>(gPercentIndex + 2)] = 10;   // the first pirates do not hear
  gPercentTable[static_cast<uint16_t>(gPercentIndex + 3)] = 9;
  ReportToPolice(player);
  EXPECT_EQ(Reply(), Said(95));
  EXPECT_EQ(patrol->target, player->traffic);
  EXPECT_EQ(gTraffic[0].target, nullptr);
  EXPECT_EQ(gTraffic[2].target, nullptr);
  EXPECT_EQ(pirates->target, player->traffic);
  EXPECT_FALSE(SentOver(police, player));
  // Without any police here or elsewhere there is no answer.
  ClearTraffic();
  police->deathCountdown = 1;
  gPlayerState.messageTimer = 0;
  ReportToPolice(player);
  EXPECT_EQ(gPlayerState.messageTimer, 0u);
  EXPECT_TRUE(Closed());
}

TEST_F(RadioSector, PoliceBackup) {
  player->role = kRolePolice;
  player->groupId = 1;
  // No police here, none elsewhere.
  CallPoliceBackup(player);
  EXPECT_EQ(Reply(), Said(102, "Kestrel", 103));
  TrafficRecord* far = Far(0, kRolePolice, 1);
  CallPoliceBackup(player);
  EXPECT_EQ(Reply(), Said(100, "Kestrel", 101));
  EXPECT_EQ(far->target, player->traffic);
  // No enemy in sight: the first police ship here comes over.
  ShipRecord* backup = Other(kRolePolice, 1, 61);
  CallPoliceBackup(player);
  EXPECT_EQ(Reply(), Said(104, "Ship61", 108));
  EXPECT_TRUE(SentOver(backup, player));
  // A wanted enemy is attacked, with one of four answers.
  ShipRecord* pirate = Attacking(Other(kRolePirate, 2, 62, 50), player);
  backup->aiState = kAiDecide;
  backup->targets[0] = nullptr;
  gRandState = SeedForDraws({{4, 2}});
  CallPoliceBackup(player);
  EXPECT_EQ(Reply(), Spelled(RadioLine(104) + "Ship61." + RadioLine(107)));
  EXPECT_EQ(HostileTowards(backup, pirate), 1);
  // Refused to a wanted officer.
  pilot->finePoints = 250;
  CallPoliceBackup(player);
  EXPECT_EQ(Reply(), Said(109));
}

TEST_F(RadioSector, RecallFightersCallsBackOnlyThePlayersCraftInSpace) {
  player->aiState = kAiLaunchFighters;
  player->aiTimer = 9;
  gPlayerState.messageTimer = 0;
  RecallFighters(player);
  EXPECT_EQ(player->aiState, kAiDecide);
  EXPECT_EQ(player->aiTimer, 0);
  EXPECT_EQ(gPlayerState.messageTimer, 0u);   // nobody out there
  EXPECT_TRUE(Closed());
  ShipRecord* mine = Other(kRoleCraft, 500, 70);
  mine->owner = player;
  Attacking(mine, target);
  mine->turretTargets[0] = target;
  ShipRecord* docking = Other(kRoleCraft, 500, 71);
  docking->owner = player;
  docking->controller = kControllerAutopilot;
  docking->aiState = kAiDockIn;
  ShipRecord* theirs = Other(kRoleCraft, 600, 72);
  theirs->owner = target;
  theirs->aiState = kAiAttack;
  RecallFighters(player);
  EXPECT_EQ(Reply(), Said(110));
  EXPECT_EQ(mine->aiState, kAiApproach);
  EXPECT_EQ(mine->targets[0], player);
  EXPECT_EQ(mine->turretTargets[0], nullptr);
  EXPECT_EQ(docking->aiState, kAiDockIn);
  EXPECT_EQ(theirs->aiState, kAiAttack);
}

}  // namespace
