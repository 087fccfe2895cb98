// Whole scenarios in a small sector: the controllers, the simulation walk and the sprite pass
// run together as the flight frame runs them, update after update.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/sprite_animation.h"
#include "flight/pilot_fixture.h"
#include "flight/pilots/computer_pilot.h"
#include "flight/pilots/docking_autopilot.h"

namespace {

// Ships are set up by hand and then left to their controllers; the tests step the world and watch
// the states that come up. The loops are bounded, so a pilot that gets stuck fails the test
// instead of hanging it.
class PilotScenario : public PilotTest {
 protected:
  // One world update: every controller, then the ship walk, then the sprites move.
  static void Step() {
    for (ShipRecord* s = gShipList; s;) {
      // The link is read before the controller runs, because afterwards it may lead into a
      // station's hangar instead of along the flying ships.
      ShipRecord* next = s->next;   // docking takes a ship out of the list
      if (s->controller == kControllerComputer) UpdateAiShip(s);
      else if (s->controller == kControllerAutopilot) UpdateDockingAutopilot(s);
      s = next;
    }
    // The walk goes on from the ship UpdateShip hands back, not from s->next, as s may have left
    // the list during the call.
    for (ShipRecord* s = gShipList; s;) s = UpdateShip(s);
    UpdateSpriteList();
  }
  static float Distance(const ShipRecord* a, const ShipRecord* b) {
    return std::hypot(a->body->x - b->body->x, a->body->y - b->body->y);
  }
  ShipRecord* Pilot(HullDef* h, uint32_t role, float x, float y, uint16_t heading) {
    ShipRecord* s = Flying(h, x, y, heading);
    s->role = role;
    Fit(s, &thruster);
    s->energy = s->energyMax = 1000000;   // no generator: a store that lasts the scenario
    return s;
  }
};

TEST_F(PilotScenario, ATraderDocksAtAStationAndIsLaunchedAgain) {
  ShipRecord* station = Station(kRoleTradeStation, 0.0f, 0.0f);
  // The trader starts on the station's -y side, which port 0 faces, with its nose along +y towards
  // the station.
  ShipRecord* trader = Pilot(&hull, kRoleTrader, 4.0f, -20.0f, 0);
  bool sawApproachPoint = false, sawDockIn = false;
  int updates = 0;
  for (; updates < 4000 && ShipOrdinal(station->hangar, trader) < 0; ++updates) {
    Step();
    // The states pass during the flight, so they are noted after every step; at the end only the
    // docked ship would be seen.
    sawApproachPoint |= trader->aiState == kAiToApproachPoint;
    sawDockIn |= trader->controller == kControllerAutopilot && trader->aiState == kAiDockIn;
  }
  ASSERT_EQ(ShipOrdinal(station->hangar, trader), 0) << "not docked after " << updates << " updates";
  EXPECT_TRUE(sawApproachPoint);
  EXPECT_TRUE(sawDockIn);
  EXPECT_EQ(trader->owner, station);
  EXPECT_EQ(station->portOccupants[0], nullptr);
  EXPECT_EQ(ShipOrdinal(gShipList, trader), -1);

  // The station sends it out again within its launch interval.
  for (updates = 0; updates <= kStationLaunchInterval + 1 && ShipOrdinal(gShipList, trader) < 0; ++updates) Step();
  ASSERT_GE(ShipOrdinal(gShipList, trader), 0);
  EXPECT_EQ(trader->controller, kControllerAutopilot);
  EXPECT_EQ(trader->aiState, kAiLaunchOut);
  EXPECT_EQ(trader->tag, station->tag);
  for (updates = 0; updates < 500 && trader->controller == kControllerAutopilot; ++updates) Step();
  EXPECT_EQ(trader->controller, kControllerComputer);
  EXPECT_EQ(trader->portStation, nullptr);
  // Both hulls have radius 1, so this is one and a half radius sums: 1.5 x 2 = 3.
  EXPECT_GE(Distance(trader, station), 3.0f);
  // The tag is shared with the station only while the ship passes out through the port.
  EXPECT_NE(trader->tag, station->tag);
  // Its only station is the one it came from: it wanders off.
  Step();
  Step();
  EXPECT_EQ(trader->aiState, kAiWander);
}

TEST_F(PilotScenario, APirateAttacksKeepsOffItsVictimsHullAndBreaksOffWhenItsAngerIsSpent) {
  gPiratesAttack = 0xFFFFFFFFu;
  ShipRecord* pirate = Pilot(&hull, kRolePirate, 0.0f, 0.0f, 0);
  pirate->groupId = 4;
  ItemStack gun{};
  gun.count = 1;
  gun.item = &forwardWeapon;
  pirate->forwardWeaponSlot = &gun;
  Fit(pirate, &generator);
  pirate->energy = 1000000;
  // The distance is 5, from 3 and 4: inside the weapon's range of 8 and already closer than the 6
  // at which the pirate turns off.
  ShipRecord* trader = Pilot(&hull, kRoleTrader, 3.0f, 4.0f, 0);
  trader->aiState = kAiWander;   // on its way, unaware
  Step();
  ASSERT_EQ(pirate->aiState, kAiAttack);
  ASSERT_EQ(pirate->targets[0], trader);
  EXPECT_EQ(pirate->anger, kAttackAnger - 1) << "the step has cooled it once";
  bool fired = false, keptOff = false;
  for (int i = 0; i < 600; ++i) {
    Step();
    fired |= pirate->fireInput != 0;
    // The target direction points from the target to the ship, and a heading's nose is (-sin,
    // cos). With the ship at (0, 0) and the target at (3, 4) the direction is (-0.6, -0.8), so
    // steering away means sin 0.6 and cos -0.8.
    if (pirate->targetDist[0] < 6.0f && pirate->aiState == kAiAttack)
      keptOff |= pirate->steerSin == -pirate->targetDirX[0] && pirate->steerCos == pirate->targetDirY[0];
  }
  EXPECT_TRUE(fired);
  EXPECT_TRUE(keptOff) << "closer than three radius sums it steers away";
  // Cleared before the anger runs out, so that the pirate's next decision is to wander and not to
  // attack again.
  gPiratesAttack = 0;
  // Each step cools the anger by one, so two steps spend it and the third makes the new decision.
  pirate->anger = 2;
  Step();
  Step();
  EXPECT_EQ(pirate->aiState, kAiDecide) << "the attack ends when the anger runs out";
  Step();
  EXPECT_EQ(pirate->aiState, kAiWander);
  EXPECT_EQ(pirate->targets[0], nullptr);
  // The gun is a local of this test, so the ship must let go of it before it goes out of scope.
  // The same holds for the miner below.
  pirate->forwardWeaponSlot = nullptr;
}

TEST_F(PilotScenario, PolicePursueAWantedPilotInScanRange) {
  ShipRecord* cop = Pilot(&hull, kRolePolice, 0.0f, 0.0f, 0);
  cop->groupId = 1;
  // A scan range of 20, squared. The wanted ship is 9 + 225 = 234 away in squares, about 15.3, so
  // it is in range from the start.
  cop->scanRangeSq = 400.0f;
  ShipRecord* wanted = Pilot(&smallHull, kRoleTrader, 3.0f, -15.0f, 32768);
  // Step runs no pilot for this controller, so the thrust input stays as the test sets it. Heading
  // 32768 is half a turn: the nose points along -y, away from the police ship.
  wanted->controller = kControllerNone;   // flies straight on
  wanted->thrustInput = 1;
  wanted->captain = AddCrewMember(wanted, 42, kCrewOnDuty);
  wanted->captain->finePoints = 900;
  Step();
  ASSERT_EQ(cop->aiState, kAiAttack);
  ASSERT_EQ(cop->targets[0], wanted);
  wanted->thrustInput = 0;   // it gives up running
  // The least distance of the whole chase counts, since the police ship need not be at its closest
  // when the loop ends.
  float closest = INFINITY;
  for (int i = 0; i < 600; ++i) {
    Step();
    closest = std::min(closest, Distance(cop, wanted));
  }
  // Six radius sums are 6 x 1.5 = 9, well under the 15.3 at the start.
  EXPECT_LT(closest, 6.0f * (1.0f + 0.5f)) << "the police ship closed in";
  EXPECT_EQ(cop->aiState, kAiAttack);
}

TEST_F(PilotScenario, AMinerShootsAtAnAsteroidWithinReach) {
  ShipRecord* miner = Pilot(&hull, kRoleMiner, 0.0f, 0.0f, 0);
  ItemStack gun{};
  gun.count = 1;
  gun.item = &forwardWeapon;
  miner->forwardWeaponSlot = &gun;
  // About 28.3 away, while the shot reaches 9 (the range of 8 and the rock's radius of 1), so the
  // miner has to fly there first.
  ShipRecord* rock = Flying(&hull, 20.0f, 20.0f, 0);
  rock->role = kRoleAsteroid;
  rock->controller = kControllerNone;
  rock->flightMode = kFlightCoasting;
  Step();
  ASSERT_EQ(miner->aiState, kAiShoot);
  bool fired = false;
  // The loop ends on the first shot, so the distance checked below is the one it was fired from.
  for (int i = 0; i < 600 && !fired; ++i) {
    Step();
    fired = miner->fireInput != 0;
  }
  EXPECT_TRUE(fired);
  EXPECT_LT(Distance(miner, rock), 1.0f + forwardWeapon.range);
  miner->forwardWeaponSlot = nullptr;
}

TEST_F(PilotScenario, AWanderingShipJumpsOutToASectorInReachAndLeavesTheSector) {
  ShipRecord* s = Pilot(&hull, kRoleTrader, 0.0f, 0.0f, 0);
  Fit(s, &hyperdrive);
  s->hyperdriveCooldown = 0;   // fitted charged
  s->sectorX = s->sectorY = 10;
  s->destSectorX = s->destSectorY = -1;
  // The traffic record stands for the ship once it has left the sector, and the destination is
  // read from there at the end.
  s->traffic = &gTraffic[5];
  gTraffic[5].state = kTrafficLive;
  gTraffic[5].kind = kRoleTrader;
  gTraffic[5].hull = &hull;
  s->aiState = kAiWander;
  // One update is left of the wandering leg, so the first step ends it and makes the draw.
  s->aiTimer = 1;
  // The leg's end draws under 35: jump out.
  gPercentIndex = PercentIndexWhere([](int32_t p) { return p < 35; });
  Step();
  ASSERT_EQ(s->aiState, kAiJumpOut);
  Step();
  ASSERT_EQ(s->jumpCountdown, kJumpCountdownStart - 1) << "the jump began and counts down";
  const int32_t jx = s->jumpSectorX, jy = s->jumpSectorY;
  // Neighbouring sectors are 400 apart, so a reach of 1200 is three cells along a row.
  EXPECT_LE(SectorDistance(gSectors, 10, 10, jx, jy), 1200);
  // The id and the jump sector are copied while the ship is still listed; after the loop nothing
  // is read through s.
  const uint32_t id = s->id;
  // One count is already gone, so this many steps leave one to spare.
  for (int i = 0; i < kJumpCountdownStart && ShipOrdinal(gShipList, s) >= 0; ++i) Step();
  bool stillHere = false;
  for (const ShipRecord* r = gShipList; r; r = r->next) stillHere |= r->id == id;
  EXPECT_FALSE(stillHere);
  EXPECT_EQ(gTraffic[5].sectorX, jx);
  EXPECT_EQ(gTraffic[5].sectorY, jy);
}

}  // namespace
