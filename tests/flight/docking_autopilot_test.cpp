/*
 * Tests the docking autopilot, which takes over a ship holding a station port, slides it into the
 * hangar or out to open space and hands it back, and the choice of sector for a ship's next jump.
 * UpdateDockingAutopilot acts on aiState, kAiDockIn or kAiLaunchOut, and sets the speed without
 * moving the body, so the docking tests move the ship themselves between calls. The jump tests put
 * a goal on the traffic record or a destination on the ship, call ChooseNextJumpSector and read
 * the sector chosen, setting jumpCountdown back to 0 before calling again after a jump has
 * started.
 */
#include "flight/pilots/docking_autopilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flight/combat/docking_ports.h"
#include "flight/pilot_fixture.h"

namespace {

class DockingAutopilot : public PilotTest {
 protected:
  // A ship holding port 0 of a station at the origin (approach point (0, -3)), at the pose.
  ShipRecord* station = nullptr;
  ShipRecord* Holding(float x, float y, uint16_t heading) {
    // Built at the first call and shared by later ones. Port 0 must be free again by then, since
    // AssignDockingPort takes the first free port and the poses used here are laid out for port 0.
    if (!station) station = Station(kRoleTradeStation, 0.0f, 0.0f);
    ShipRecord* s = Flying(&hull, x, y, heading);
    // EXPECT rather than ASSERT, because gtest's fatal checks need a function that returns void.
    EXPECT_TRUE(AssignDockingPort(s, station));
    return s;
  }
};

// The approach point is (0, -3): at y = -3.4 the ship is 0.4 away and is refused, at -3.39 it is
// 0.39 away and accepted.
TEST_F(DockingAutopilot, TheHandOverNeedsAHeldPortAndTheApproachPointWithin04) {
  ShipRecord* s = Holding(0.0f, -3.4f, 0);
  gPlayerState.playerShip = s;
  InitiateDockingSequence(s);
  EXPECT_EQ(s->controller, kControllerComputer);
  EXPECT_EQ(gPlayerState.messageTimer, 100u) << "told to come closer";

  SetShipPose(s, 0.0f, -3.39f, 0);
  ShipRecord* other = Flying(&hull, 9.0f, 0.0f, 0);
  // Orders, targets and speed left from ordinary flight, all of which the hand-over must clear.
  // The inputs are OR-ed together further down, which gives 0 only if each one is 0.
  s->thrustInput = s->fireInput = 1;
  s->turretFireInput[2] = -1;
  s->targets[0] = s->turretTargets[0] = other;
  s->body->vx = 0.3f;
  InitiateDockingSequence(s);
  EXPECT_EQ(s->controller, kControllerAutopilot);
  EXPECT_EQ(s->aiState, kAiDockIn);
  EXPECT_EQ(s->tag, station->tag);
  EXPECT_EQ(s->thrustInput | s->fireInput | s->turretFireInput[2], 0);
  EXPECT_EQ(s->targets[0], nullptr);
  EXPECT_EQ(s->turretTargets[0], nullptr);
  EXPECT_EQ(s->body->vx, 0.0f);

  // Without a port the player is told so, and nothing else happens.
  gPlayerState.playerShip = other;
  gPlayerState.messageTimer = 0;
  InitiateDockingSequence(other);
  EXPECT_STREQ(gTextBank.scratch, TextLine(&gTextBank, gCrewMessagesTextLine + 11));
  EXPECT_EQ(gPlayerState.messageTimer, 100u);
  EXPECT_EQ(other->controller, kControllerComputer);
}

TEST_F(DockingAutopilot, DockingSlidesInAndCompletesWithinOneTenthOfThePort) {
  ShipRecord* s = Holding(0.0f, -3.0f, 0);
  ShipRecord* earlier = Docked(station, kRoleTrader);
  InitiateDockingSequence(s);
  ASSERT_EQ(s->aiState, kAiDockIn);
  UpdateDockingAutopilot(s);
  EXPECT_FLOAT_EQ(s->body->vy, 0.025f);
  EXPECT_FLOAT_EQ(s->body->vx, 0.0f);
  EXPECT_FLOAT_EQ(s->steerCos, 1.0f);
  SetShipPose(s, 0.0f, -0.1f, 0);   // exactly 0.1: not yet
  UpdateDockingAutopilot(s);
  // Place 1 in the list, behind the station; the trader made as docked sits in the hangar and is
  // not counted here.
  EXPECT_EQ(ShipOrdinal(gShipList, s), 1);
  SetShipPose(s, 0.0f, -0.099f, 0);
  UpdateDockingAutopilot(s);
  EXPECT_EQ(ShipOrdinal(gShipList, s), -1);
  EXPECT_EQ(ShipOrdinal(station->hangar, s), 1) << "after the ship docked before it";
  EXPECT_EQ(ShipOrdinal(station->hangar, earlier), 0);
  EXPECT_EQ(s->next, nullptr);
  EXPECT_EQ(s->portStation, nullptr);
  EXPECT_EQ(station->portOccupants[0], nullptr);
  EXPECT_EQ(s->owner, station);
  EXPECT_EQ(s->aiState, kAiDecide);
  EXPECT_EQ(s->controller, kControllerAutopilot) << "it keeps the autopilot in the hangar";
  EXPECT_EQ(gShipScreenRequest, 0u) << "only the player's docking opens the ship screens";
}

TEST_F(DockingAutopilot, ThePlayersDockingAsksForTheShipScreens) {
  // Starts 0.05 from the port, inside the limit of 0.1, so one update docks it. Controller and
  // state are set directly because the hand-over wants the ship near the approach point.
  ShipRecord* s = Holding(0.0f, -0.05f, 0);
  gPlayerState.playerShip = s;
  s->controller = kControllerAutopilot;
  s->aiState = kAiDockIn;
  UpdateDockingAutopilot(s);
  EXPECT_EQ(ShipOrdinal(station->hangar, s), 0);
  EXPECT_NE(gShipScreenRequest, 0u);
  EXPECT_EQ(gPlayerState.playerShip, s);
}

TEST_F(DockingAutopilot, ALaunchWithoutAThrusterDriftsOutAndStopsDeadAtOneAndAHalfRadii) {
  ShipRecord* s = Holding(0.0f, 0.0f, 32768);
  s->controller = kControllerAutopilot;
  s->aiState = kAiLaunchOut;
  s->tag = station->tag;
  int updates = 0;
  // The limit of 1000 keeps a launch that never ends from hanging the test. 120 steps of 0.025
  // cover the 3 units and one more update sees that the distance is reached, hence 121, give or
  // take one for float rounding. That last update zeroes the speed, so the speed is checked only
  // while the autopilot still holds the ship.
  while (s->controller == kControllerAutopilot && updates < 1000) {
    UpdateDockingAutopilot(s);
    if (s->controller == kControllerAutopilot) {
      EXPECT_FLOAT_EQ(s->body->vy, -0.025f);
      s->body->y += s->body->vy;
    }
    ++updates;
  }
  // 3 units out at 0.025 per update.
  EXPECT_NEAR(updates, 121, 1);
  EXPECT_EQ(s->body->vx, 0.0f);
  EXPECT_EQ(s->body->vy, 0.0f);
  EXPECT_EQ(s->controller, kControllerComputer);
  EXPECT_EQ(s->aiState, kAiDecide) << "no target: it decides by role";
  EXPECT_EQ(s->portStation, nullptr);
  EXPECT_EQ(station->portOccupants[0], nullptr);
  EXPECT_NE(s->tag, station->tag);
}

TEST_F(DockingAutopilot, TheHandBackAttacksATargetGivesThePlayerTheControlsAndSurvivesALostPort) {
  struct Case {
    bool player, target, thruster;
    uint32_t controller, state;
    int32_t thrust;
  };
  // In the thrust column -1 is left over from the launch, 1 is set when the hand-back turns to
  // attack with a thruster, and 0 means there is no thruster to use. The player's ship is not sent
  // to attack even with a target.
  const Case cases[] = {{false, true, true, kControllerComputer, kAiAttack, 1},
                        {false, true, false, kControllerComputer, kAiAttack, 0},
                        {false, false, true, kControllerComputer, kAiDecide, -1},
                        {true, true, true, kControllerPlayer, kAiDecide, -1}};
  for (const Case& c : cases) {
    ShipRecord* s = Holding(0.0f, -3.0f, 32768);   // already out at 1.5 x (1 + 1)
    ShipRecord* enemy = Flying(&hull, 20.0f, 0.0f, 0);
    if (c.thruster) Fit(s, &thruster);
    if (c.target) s->targets[0] = enemy;
    gPlayerState.playerShip = c.player ? s : nullptr;
    s->controller = kControllerAutopilot;
    s->aiState = kAiLaunchOut;
    UpdateDockingAutopilot(s);
    EXPECT_EQ(s->controller, c.controller) << c.player << c.target << c.thruster;
    EXPECT_EQ(s->aiState, c.state);
    EXPECT_EQ(s->thrustInput, c.thrust) << "a launch with a thruster thrusts (-1) until the hand-back";
    DestroyShip(enemy);
    DestroyShip(s);
  }

  // The port taken away meanwhile: a fresh tag and the hand-back, in both states.
  for (uint32_t state : {kAiDockIn, kAiLaunchOut}) {
    ShipRecord* s = Holding(0.0f, -1.0f, 0);
    s->controller = kControllerAutopilot;
    s->aiState = state;
    // The station's tag is set by hand so that the check for a fresh one means something. With the
    // port gone the autopilot has nothing to steer by and gives up at its next update.
    s->tag = station->tag;
    ReleaseDockingPort(s);
    UpdateDockingAutopilot(s);
    EXPECT_EQ(s->controller, kControllerComputer) << state;
    EXPECT_NE(s->tag, station->tag);
    DestroyShip(s);
  }
}

TEST_F(DockingAutopilot, OtherStatesAreLeftAlone) {
  ShipRecord* s = Holding(0.0f, -1.0f, 0);
  s->controller = kControllerAutopilot;
  s->aiState = kAiAttack;
  UpdateDockingAutopilot(s);
  EXPECT_EQ(s->controller, kControllerAutopilot);
  EXPECT_EQ(s->portStation, station);
}

// ---- the jump choice ------------------------------------------------------------------------

class JumpChoice : public PilotTest {
 protected:
  ShipRecord* ship = nullptr;
  ItemStack* drive = nullptr;
  void SetUp() override {
    PilotTest::SetUp();
    ship = Flying(&hull, 0.0f, 0.0f, 0);
    drive = Fit(ship, &hyperdrive);   // reach 1200: three cells straight, two diagonally
    ship->sectorX = ship->sectorY = 10;
    ship->destSectorX = ship->destSectorY = -1;
    ship->traffic = &gTraffic[0];
    ship->aiState = kAiJumpOut;
  }
  std::pair<int32_t, int32_t> Chosen() const { return {ship->jumpSectorX, ship->jumpSectorY}; }
};

TEST_F(JumpChoice, WithoutARecordOrADriveThereIsNoJump) {
  ship->traffic = nullptr;
  ChooseNextJumpSector(ship);
  EXPECT_EQ(ship->aiState, kAiDecide);
  EXPECT_EQ(ship->jumpCountdown, 0);

  ship->traffic = &gTraffic[0];
  for (bool damaged : {true, false}) {
    ship->aiState = kAiJumpOut;
    if (damaged)
      drive->flags = kStackDamaged;
    else
      ship->hyperdriveSlot = nullptr;
    ChooseNextJumpSector(ship);
    EXPECT_EQ(ship->aiState, kAiDecide) << damaged;
    EXPECT_EQ(ship->jumpCountdown, 0);
  }
}

TEST_F(JumpChoice, AGoalOutOfReachIsApproachedAlongTheRangeAsAMapLength) {
  // The goal lies 10 columns over, 4000 units at 400 a cell, far past the reach of 1200, so the
  // jump can only go part of the way.
  gTraffic[9].sectorX = 20;
  gTraffic[9].sectorY = 14;
  gTraffic[0].target = &gTraffic[9];
  ChooseNextJumpSector(ship);
  // Aiming 12 map units out would pick (12, 11); 1200 units out it is (13, 10).
  EXPECT_EQ(Chosen(), std::make_pair(13, 10));
  EXPECT_EQ(ship->jumpCountdown, kJumpCountdownStart);

  ship->jumpCountdown = 0;
  gTraffic[9].sectorX = 12;
  gTraffic[9].sectorY = 12;   // 1131 away: in reach
  ChooseNextJumpSector(ship);
  EXPECT_EQ(Chosen(), std::make_pair(12, 12));

  ship->jumpCountdown = 0;
  gTraffic[9].sectorX = gTraffic[9].sectorY = 10;   // arrived: the goal is cleared
  ship->destSectorX = ship->destSectorY = 10;       // and the destination is here: a jump of 0
  // The ship already stands in the goal's sector, so the goal is dropped and the ship's own
  // destination decides, even though it is the same sector.
  ChooseNextJumpSector(ship);
  EXPECT_EQ(gTraffic[0].target, nullptr);
  EXPECT_EQ(Chosen(), std::make_pair(10, 10));
}

TEST_F(JumpChoice, ADestinationOutOfRangeGivesWayToARandomReachableCell) {
  ship->destSectorX = 20;
  ship->destSectorY = 10;
  // A single random pick might be in reach by luck, so forty are checked. Column 20 is 4000 units
  // away; column 13, used after the loop, is exactly 1200 and still counts as in reach.
  for (int i = 0; i < 40; ++i) {
    ship->destSectorX = 20;
    ship->destSectorY = 10;
    ship->jumpCountdown = 0;
    ChooseNextJumpSector(ship);
    const auto [x, y] = Chosen();
    EXPECT_FALSE(x == 10 && y == 10);
    EXPECT_LE(SectorDistance(gSectors, 10, 10, x, y), 1200) << x << "," << y;
  }
  ship->destSectorX = 13;   // each jump start forgets the destination: set it again
  ship->destSectorY = 10;
  ship->jumpCountdown = 0;
  ChooseNextJumpSector(ship);
  EXPECT_EQ(Chosen(), std::make_pair(13, 10));
}

TEST_F(JumpChoice, AGoalSectorOffTheGridIsNeverUsedAsAnIndex) {
  gTraffic[9].sectorX = -1;
  gTraffic[9].sectorY = 40;
  gTraffic[0].target = &gTraffic[9];
  // The goal (-1, 40) names no cell, so the choice has to fall back to a sector within reach of
  // (10, 10).
  ChooseNextJumpSector(ship);
  EXPECT_LE(SectorDistance(gSectors, 10, 10, ship->jumpSectorX, ship->jumpSectorY), 1200);
  ship->sectorX = 29;   // a ship off the grid does not jump at all
  ship->jumpCountdown = 0;
  ChooseNextJumpSector(ship);
  EXPECT_EQ(ship->aiState, kAiDecide);
}

}  // namespace
