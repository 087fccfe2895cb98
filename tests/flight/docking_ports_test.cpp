#include "flight/combat/docking_ports.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/text_bank.h"
#include "flight/ships/crew.h"
#include "flight/sim_fixture.h"

namespace {

// A station of radius 2 with two ports, one on each side along its axis, and a ship of radius
// 1 beside it; the station faces north, so its frame is the world's shifted to its body.
class DockingPorts : public SimTest {
 protected:
  HullDef stationHull{};
  ShipRecord* station = nullptr;
  ShipRecord* ship = nullptr;

  void SetUp() override {
    SimTest::SetUp();
    hull.angerThreshold = 0;
    stationHull = hull;
    stationHull.radius = 2.0f;
    stationHull.radiusSq = 4.0f;
    stationHull.size = 1000;
    stationHull.maxDockSize = 10;
    stationHull.portCount = 2;
    stationHull.ports.x[0] = 0.0f;
    stationHull.ports.y[0] = 2.0f;
    stationHull.ports.angle[0] = 0;        // out along +y
    stationHull.ports.x[1] = 0.0f;
    stationHull.ports.y[1] = -2.0f;
    stationHull.ports.angle[1] = 0x8000;   // out along -y
    stationHull.angerThreshold = 100;
    station = Flying(&stationHull, 0.0f, 0.0f, 0);
    station->role = kRoleTradeStation;
    ship = Flying(&hull, 10.0f, 0.0f, 0);
    SeedRanmar(1802, 9373);
  }

  // A ship that can fly: its thruster and its generator working.
  ShipRecord* Blocker(float x, float y) {
    ShipRecord* b = Flying(&hull, x, y, 0);
    Fit(b, &thruster);
    Fit(b, &generator);
    return b;
  }
  static CrewMember* Captain(ShipRecord* s, uint16_t finePoints) {
    auto* person = new CrewMember{};
    person->seed = 77;
    person->finePoints = finePoints;
    s->crew = s->captain = person;
    return person;
  }
};

TEST_F(DockingPorts, AGrantedPortGivesTheApproachPointInFrontOfIt) {
  ASSERT_EQ(RequestDockingPort(ship, station), kDockGranted);
  EXPECT_EQ(station->portOccupants[0], ship);
  EXPECT_EQ(station->portOccupants[1], nullptr);
  EXPECT_EQ(ship->portStation, station);
  EXPECT_FLOAT_EQ(ship->portX, 0.0f);
  EXPECT_FLOAT_EQ(ship->portY, 2.0f);
  EXPECT_EQ(ship->portAngle, 0);
  // 1.5 x (2 + 1) in front of the port, in the station's frame.
  EXPECT_FLOAT_EQ(ship->approachX, 0.0f);
  EXPECT_FLOAT_EQ(ship->approachY, 6.5f);

  ReleaseDockingPort(ship);
  EXPECT_EQ(station->portOccupants[0], nullptr);
  EXPECT_EQ(ship->portStation, nullptr);
  EXPECT_FLOAT_EQ(ship->approachY, 6.5f);   // the last values stay
}

// Every reason to refuse at once, then taken away one by one in the order of the checks: each
// step gives the next answer code.
TEST_F(DockingPorts, TheAnswerCodesComeInTheOrderOfTheChecks) {
  ShipRecord* craft = Flying(&hull, 50.0f, 50.0f, 0);
  ShipRecord* elsewhere = Flying(&stationHull, -50.0f, -50.0f, 0);
  stationHull.portCount = 0;
  station->targets[0] = ship;
  SetShipPose(ship, 12.5f, 0.0f, 0);
  hull.size = 11;
  ship->selectedLauncher = 1;
  ship->portOccupants[2] = craft;
  station->portStation = elsewhere;
  station->portOccupants[0] = craft;
  station->portOccupants[1] = elsewhere;
  struct Step {
    uint32_t expected;
    std::function<void()> clear;   // takes the reason away
  };
  const std::vector<Step> steps = {
      {kDockNoPorts, [&] { stationHull.portCount = 2; }},
      {kDockHostile, [&] { station->targets[0] = nullptr; }},
      {kDockTooFar, [&] { SetShipPose(ship, 12.0f, 0.0f, 0); }},   // exactly 4 x (1 + 2)
      {kDockTooLarge, [&] { hull.size = 10; }},
      {kDockMissileArmed, [&] { ship->selectedLauncher = 0; }},
      {kDockOwnPortsBusy, [&] { ship->portOccupants[2] = nullptr; }},
      {kDockStationHoldsPort, [&] { station->portStation = nullptr; }},
      {kDockNoFreePort, [&] { station->portOccupants[1] = nullptr; }},
      {kDockGranted, [] {}},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(RequestDockingPort(ship, station), step.expected);
    if (step.expected != kDockGranted) {
      EXPECT_EQ(ship->portStation, nullptr) << step.expected;
    }
    step.clear();
  }
  EXPECT_EQ(station->portOccupants[1], ship);   // the one port left free
}

TEST_F(DockingPorts, ARequestGivesBackThePortHeldElsewhereEvenWhenRefused) {
  ShipRecord* other = Flying(&stationHull, 14.0f, 0.0f, 0);
  ASSERT_EQ(RequestDockingPort(ship, other), kDockGranted);
  ship->selectedLauncher = 2;
  EXPECT_EQ(RequestDockingPort(ship, station), kDockMissileArmed);
  EXPECT_EQ(other->portOccupants[0], nullptr);
  EXPECT_EQ(ship->portStation, nullptr);
}

// Port 0 opens north: P = (0, 2), the path runs 1.5 x 3 + 0.4 = 4.9 to (0, 6.9). A ship lies
// across it when its foot on the path falls strictly inside and its centre is within the two
// radii (2) of the path.
TEST_F(DockingPorts, ShipsAcrossTheApproachPathSendTheRequestToTheNextPort) {
  struct Case {
    float x, y;
    bool blocks;
  };
  const Case cases[] = {
      {0.0f, 4.0f, true},  {2.0f, 4.0f, true},   {2.01f, 4.0f, false}, {-1.5f, 6.5f, true},
      {0.0f, 7.0f, false}, {1.0f, 1.9f, false},  {0.0f, 6.8f, true},
  };
  for (const Case& c : cases) {
    ShipRecord* blocker = Blocker(c.x, c.y);
    ASSERT_EQ(RequestDockingPort(ship, station), kDockGranted) << c.x << "," << c.y;
    EXPECT_EQ(ship->portStation == station && station->portOccupants[1] == ship, c.blocks) << c.x << "," << c.y;
    ReleaseDockingPort(ship);
    DestroyShip(blocker);
  }
}

// Only what can still move off closes the way in: a pod or a flare coasts to a stop and would
// stand on the path for good, and so would a ship whose thruster or generator is knocked out
// (the ship docking slides past it); a dying ship is gone within a second. Port 0's path is
// closed by each of these standing on it at (0, 4), or not.
TEST_F(DockingPorts, WhatCannotMoveOffTheApproachPathLeavesItOpen) {
  struct Case {
    const char* what;
    std::function<void(ShipRecord*)> make;
    bool blocks;
  };
  const std::vector<Case> cases = {
      {"a ship that can fly", [](ShipRecord*) {}, true},
      {"a ship out of energy, its generator working", [](ShipRecord* s) { s->energy = 0; }, true},
      {"a drifting rock",
       [](ShipRecord* s) {
         s->flightMode = kFlightDrifting;
         s->role = kRoleAsteroid;
       },
       true},
      {"another station", [](ShipRecord* s) { s->role = kRolePoliceStation; s->thrusterSlot->flags |= kStackDamaged; }, true},
      {"a cargo pod",
       [](ShipRecord* s) {
         s->flightMode = kFlightCoasting;
         s->role = kRoleCargoPod;
       },
       false},
      {"a life pod",
       [](ShipRecord* s) {
         s->flightMode = kFlightCoasting;
         s->role = kRoleLifePod;
       },
       false},
      {"a flare",
       [](ShipRecord* s) {
         s->flightMode = kFlightCoasting;
         s->role = kRoleFlare;
       },
       false},
      {"a dying ship", [](ShipRecord* s) { s->flightMode = kFlightDying; }, false},
      {"a ship with its thruster knocked out", [](ShipRecord* s) { s->thrusterSlot->flags |= kStackDamaged; }, false},
      {"a ship out of energy, its generator knocked out",
       [](ShipRecord* s) {
         s->generatorSlot->flags |= kStackDamaged;
         s->energy = 0;
       },
       false},
  };
  for (const Case& c : cases) {
    ShipRecord* thing = Blocker(0.0f, 4.0f);
    c.make(thing);
    ASSERT_EQ(RequestDockingPort(ship, station), kDockGranted) << c.what;
    EXPECT_EQ(station->portOccupants[c.blocks ? 1 : 0], ship) << c.what;
    ReleaseDockingPort(ship);
    DestroyShip(thing);
  }
}

TEST_F(DockingPorts, WithEveryPathBlockedAboutOneRequestInAHundredGetsThrough) {
  Blocker(0.0f, 4.0f);
  Blocker(0.0f, -4.0f);
  // The same draws again decide which tries succeed.
  SeedRanmar(1802, 9373);
  std::vector<uint32_t> expected;
  for (int i = 0; i < 1000; ++i) expected.push_back(RanmarBelow(100) == 0 ? kDockGranted : kDockNoFreePort);
  SeedRanmar(1802, 9373);
  uint32_t granted = 0;
  for (int i = 0; i < 1000; ++i) {
    const uint32_t answer = RequestDockingPort(ship, station);
    ASSERT_EQ(answer, expected[static_cast<size_t>(i)]) << i;
    if (answer == kDockGranted) {
      ++granted;
      EXPECT_EQ(station->portOccupants[0], ship);   // the first free port, blocked or not
    }
  }
  EXPECT_GT(granted, 2u);
  EXPECT_LT(granted, 25u);
}

TEST_F(DockingPorts, AssignTakesTheFirstFreePortWithoutChecks) {
  ShipRecord* a = Flying(&hull, 99.0f, 0.0f, 0);
  a->selectedLauncher = 3;
  EXPECT_TRUE(AssignDockingPort(a, station));
  EXPECT_TRUE(AssignDockingPort(ship, station));
  EXPECT_EQ(station->portOccupants[0], a);
  EXPECT_EQ(station->portOccupants[1], ship);
  EXPECT_FLOAT_EQ(ship->approachY, -6.5f);   // port 1 opens south
  ShipRecord* third = Flying(&hull, 0.0f, 30.0f, 0);
  EXPECT_FALSE(AssignDockingPort(third, station));
  EXPECT_EQ(third->portStation, nullptr);
}

TEST_F(DockingPorts, ReleasingAPortTheStationDoesNotHoldForTheShipChangesNothing) {
  ShipRecord* other = Flying(&hull, 0.0f, 30.0f, 0);
  ASSERT_TRUE(AssignDockingPort(other, station));
  ship->portStation = station;   // a claim the station does not know of
  ReleaseDockingPort(ship);
  EXPECT_EQ(station->portOccupants[0], other);
  EXPECT_EQ(ship->portStation, station);
  ReleaseDockingPort(nullptr);
  ShipRecord* none = Flying(&hull, 0.0f, 40.0f, 0);
  ReleaseDockingPort(none);
  EXPECT_EQ(none->portStation, nullptr);
}

// ---- targets -----------------------------------------------------------------------------

TEST_F(DockingPorts, AShipThatWasNotAttackingDropsEverythingForItsNewTarget) {
  hull.sirenCount = 2;
  hull.sirenModel[0] = hull.sirenModel[1] = hull.bodyModel;
  hull.turretCount = 3;
  ShipRecord* police = Flying(&hull, 0.0f, 20.0f, 0);
  ShipRecord* old = Flying(&hull, 5.0f, 20.0f, 0);
  police->aiState = kAiWander;
  police->targets[0] = police->targets[1] = old;
  police->turretTargets[5] = old;
  police->thrustInput = police->fireInput = police->hooverInput = police->launchInput = 1;
  police->turretFireInput[4] = -1;
  ASSERT_TRUE(AddShipTarget(police, ship));
  EXPECT_EQ(police->aiState, kAiAttack);
  EXPECT_EQ(police->targets[0], ship);
  for (uint32_t k = 1; k < kShipTargetSlots; ++k) EXPECT_EQ(police->targets[k], nullptr) << k;
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(police->turretTargets[k], ship) << k;
  for (uint32_t k = 3; k < kShipTurretSlots; ++k) EXPECT_EQ(police->turretTargets[k], nullptr) << k;
  EXPECT_EQ(police->thrustInput | police->fireInput | police->hooverInput | police->launchInput, 0);
  EXPECT_EQ(police->turretFireInput[4], 0);
  EXPECT_EQ(police->sirensOn, -1);
  for (uint32_t i = 0; i < 2; ++i) {
    ASSERT_NE(police->sirenLights[i], nullptr);
    EXPECT_EQ(police->sirenLights[i]->spinZ, 0xF000);
  }
}

TEST_F(DockingPorts, AnAttackingShipAddsTargetsUpToNine) {
  std::vector<ShipRecord*> others;
  for (int i = 0; i < 10; ++i) others.push_back(Flying(&hull, 30.0f + static_cast<float>(i) * 3.0f, 0.0f, 0));
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(AddShipTarget(ship, others[static_cast<size_t>(i)])) << i;
  ship->thrustInput = 1;
  EXPECT_FALSE(AddShipTarget(ship, others[0]));   // already there
  EXPECT_FALSE(AddShipTarget(ship, others[9]));   // a tenth
  EXPECT_EQ(ship->thrustInput, 1);                // still attacking: nothing dropped
  for (int i = 0; i < 9; ++i) EXPECT_EQ(ship->targets[i], others[static_cast<size_t>(i)]);
  EXPECT_EQ(ship->targetsEnd, nullptr);
  EXPECT_EQ(ship->sirensOn, 0);                    // no sirens on this hull
}

TEST_F(DockingPorts, AStationTurningOnAShipTakesBackItsPort) {
  ASSERT_EQ(RequestDockingPort(ship, station), kDockGranted);
  ASSERT_TRUE(AddShipTarget(station, ship));
  EXPECT_EQ(station->portOccupants[0], nullptr);
  EXPECT_EQ(ship->portStation, nullptr);
  EXPECT_EQ(RequestDockingPort(ship, station), kDockHostile);
}

// ---- provocation -----------------------------------------------------------------------------

TEST_F(DockingPorts, AComputerPilotsStrayShotProvokesNobody) {
  ShipRecord* pirate = Flying(&hull, 0.0f, 30.0f, 0);
  ShipRecord* other = Flying(&hull, 0.0f, 40.0f, 0);
  pirate->aiState = kAiAttack;
  pirate->targets[0] = other;
  ship->aiState = kAiWander;
  ProvokeShip(ship, pirate, 100);
  EXPECT_EQ(ship->anger, 0u);
  // Only the first eight targets count.
  for (uint32_t k = 1; k < 8; ++k) pirate->targets[k] = Flying(&hull, 0.0f, 50.0f + static_cast<float>(k), 0);
  pirate->targets[8] = ship;
  ProvokeShip(ship, pirate, 100);
  EXPECT_EQ(ship->anger, 0u);
  pirate->targets[7] = ship;
  ProvokeShip(ship, pirate, 100);
  EXPECT_EQ(ship->anger, 400u);
  EXPECT_EQ(ship->targets[0], pirate);   // threshold 0 on this hull: it fights back
}

TEST_F(DockingPorts, AngerBelowTheThresholdOnlyGrowsAndSaturatesAtTheTop) {
  ShipRecord* player = Flying(&hull, 0.0f, 30.0f, 0);
  player->controller = kControllerPlayer;
  station->aiState = kAiDecide;
  ProvokeShip(station, player, 25);   // 100: not above the threshold of 100
  EXPECT_EQ(station->anger, 100u);
  ProvokeShip(station, player, -5);   // no such thing as calming damage
  EXPECT_EQ(station->anger, 100u);
  EXPECT_EQ(station->targets[0], nullptr);
  station->anger = UINT32_MAX - 10;
  ProvokeShip(station, player, INT32_MAX);
  EXPECT_EQ(station->anger, UINT32_MAX);   // never round to "innocent"
  EXPECT_EQ(station->targets[0], player);
}

TEST_F(DockingPorts, AShipBeingDockedTurnsItsStationOnTheAttacker) {
  ShipRecord* player = Flying(&hull, 0.0f, 30.0f, 0);
  player->controller = kControllerPlayer;
  CrewMember* captain = Captain(player, 65500);
  ASSERT_TRUE(AssignDockingPort(ship, station));
  ship->controller = kControllerAutopilot;
  ship->aiState = kAiDockIn;
  ProvokeShip(ship, player, 10);
  EXPECT_EQ(station->targets[0], player);
  EXPECT_EQ(station->anger, 1500u);
  EXPECT_EQ(captain->finePoints, 65535);   // 65550 held at the top
  EXPECT_EQ(ship->targets[0], nullptr);    // the docking ship itself does not turn
  EXPECT_EQ(ship->aiState, kAiDockIn);
}

TEST_F(DockingPorts, ADockingStateWithoutAPortIsAnOrdinaryProvocation) {
  ShipRecord* player = Flying(&hull, 0.0f, 30.0f, 0);
  player->controller = kControllerPlayer;
  ship->aiState = kAiLaunchOut;   // the port already given up
  ProvokeShip(ship, player, 10);
  EXPECT_EQ(ship->targets[0], player);
  EXPECT_EQ(ship->aiState, kAiAttack);
  // Approaching without a station to approach: guarded the same way.
  ShipRecord* approaching = Flying(&hull, 0.0f, 60.0f, 0);
  approaching->aiState = kAiApproach;
  ProvokeShip(approaching, player, 10);
  EXPECT_EQ(approaching->targets[0], player);
}

TEST_F(DockingPorts, AShipApproachingCloseByCallsItsStationIn) {
  ShipRecord* player = Flying(&hull, 0.0f, 30.0f, 0);
  player->controller = kControllerPlayer;
  CrewMember* captain = Captain(player, 0);
  struct Case {
    float dist;
    bool stationJoins;
  };
  for (const Case c : {Case{9.0f, true}, Case{9.01f, false}}) {
    station->aiState = kAiDecide;
    station->targets[0] = nullptr;
    station->anger = 0;
    ship->aiState = kAiToApproachPoint;
    ship->targets[0] = station;
    ship->targetDist[0] = c.dist;   // 3 x (2 + 1) = 9 still counts
    ProvokeShip(ship, player, 10);
    EXPECT_EQ(station->targets[0] == player, c.stationJoins) << c.dist;
    EXPECT_EQ(ship->targets[0], player) << c.dist;
  }
  EXPECT_EQ(captain->finePoints, 50);
}

TEST_F(DockingPorts, AProvokedPoliceShipsGroupJoinsButNotItsStations) {
  ShipRecord* pirate = Flying(&hull, 0.0f, 30.0f, 0);
  pirate->aiState = kAiAttack;
  ShipRecord* victim = Flying(&hull, 0.0f, 40.0f, 0);
  ShipRecord* wingman = Flying(&hull, 0.0f, 50.0f, 0);
  ShipRecord* policeStation = Flying(&stationHull, 0.0f, 60.0f, 0);
  ShipRecord* playerPolice = Flying(&hull, 0.0f, 70.0f, 0);
  ShipRecord* outsider = Flying(&hull, 0.0f, 80.0f, 0);
  for (ShipRecord* s : {victim, wingman, policeStation, playerPolice}) s->groupId = 1;
  victim->role = wingman->role = kRolePolice;
  policeStation->role = kRolePoliceStation;
  playerPolice->controller = kControllerPlayer;
  pirate->targets[0] = victim;
  wingman->anger = 200;
  ProvokeShip(victim, pirate, 10);
  EXPECT_EQ(victim->targets[0], pirate);
  EXPECT_EQ(victim->anger, 40u);
  EXPECT_EQ(wingman->targets[0], pirate);
  EXPECT_EQ(wingman->anger, 1500u);   // set, not raised
  EXPECT_EQ(policeStation->targets[0], nullptr);
  EXPECT_EQ(playerPolice->targets[0], nullptr);
  EXPECT_EQ(outsider->targets[0], nullptr);
}

TEST_F(DockingPorts, AMissileFiredAtAShipAlertsItAndRaisesItsGroup) {
  ShipRecord* pirate = Flying(&hull, 0.0f, 30.0f, 0);
  ShipRecord* wingman = Flying(&hull, 0.0f, 50.0f, 0);
  wingman->groupId = ship->groupId;
  wingman->anger = 200;
  ReactToAttack(ship, pirate);
  EXPECT_EQ(ship->missileAlert, -1);
  EXPECT_EQ(ship->anger, 1500u);
  EXPECT_EQ(ship->targets[0], pirate);
  EXPECT_EQ(wingman->anger, 1700u);   // raised, not set
  EXPECT_EQ(wingman->targets[0], pirate);
}

TEST_F(DockingPorts, AMissileAtThePlayerRaisesARedAlertAndNothingElse) {
  ShipRecord* pirate = Flying(&hull, 0.0f, 30.0f, 0);
  ship->controller = kControllerPlayer;
  gPlayerState.playerShip = ship;
  gPlayerState.hudActive = 1;
  ReactToAttack(ship, pirate);
  EXPECT_EQ(gPlayerState.alertTimer, 200u);
  EXPECT_NE(gPlayerState.alertRed, 0u);
  EXPECT_EQ(ship->missileAlert, 0);
  EXPECT_EQ(ship->targets[0], nullptr);
}

TEST_F(DockingPorts, AMissileFromNobodyOrAFriendChangesNothing) {
  ShipRecord* friendly = Flying(&hull, 0.0f, 30.0f, 0);
  friendly->groupId = ship->groupId;
  ReactToAttack(ship, nullptr);
  ReactToAttack(ship, friendly);
  EXPECT_EQ(ship->missileAlert, 0);
  EXPECT_EQ(ship->anger, 0u);
  EXPECT_EQ(ship->targets[0], nullptr);
}

TEST_F(DockingPorts, AMissileAtAShipBeingLaunchedTurnsItsStation) {
  ShipRecord* pirate = Flying(&hull, 0.0f, 30.0f, 0);
  ASSERT_TRUE(AssignDockingPort(ship, station));
  ship->controller = kControllerAutopilot;
  ship->aiState = kAiLaunchOut;
  ReactToAttack(ship, pirate);
  EXPECT_EQ(station->targets[0], pirate);
  EXPECT_EQ(station->anger, 1500u);
  EXPECT_EQ(ship->missileAlert, 0);   // done at the station
}

}  // namespace

namespace {

// The radio tells the player each answer with line 29 + code of its section.
TEST_F(DockingPorts, EveryAnswerCodeHasItsRadioLine) {
  ASSERT_NE(gRadioTextLine, 0u);
  std::vector<std::string> lines;
  for (uint32_t code = kDockGranted; code <= kDockNoPorts; ++code) {
    const std::string line = TextLine(&gTextBank, gRadioTextLine + 29 + code);
    EXPECT_FALSE(line.empty()) << code;
    EXPECT_NE(line.front(), '[') << code;   // not the next section's key
    for (const std::string& earlier : lines) EXPECT_NE(line, earlier) << code;
    lines.push_back(line);
  }
}

}  // namespace
