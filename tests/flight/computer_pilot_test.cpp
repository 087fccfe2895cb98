/*
 * Runs the computer pilot one update at a time by calling UpdateAiShip and checks the state,
 * targets, steering and control inputs it leaves on the ship. A test writes aiState and aiTimer to
 * enter a state directly, places other ships or stations around it, and often uses Aim to give the
 * target's distance by hand, which may differ from the distance between the bodies. Many timers
 * are checked at their edge: the updates that count down to zero do nothing else, and the action
 * comes in the one after. Ships may point at item stacks or hulls that are locals of a test, so
 * those pointers are taken back before the test ends.
 */
#include "flight/pilots/computer_pilot.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "engine/model_slots.h"
#include "flight/combat/docking_ports.h"
#include "flight/pilot_fixture.h"
#include "flight/pilots/docking_autopilot.h"
#include "flight/ships/crew.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/sector_entry.h"

namespace {

class ComputerPilot : public PilotTest {};

// ---- restarts -------------------------------------------------------------------------------

TEST_F(ComputerPilot, StatesThatNeedATargetFallBackToDecidingWithoutOne) {
  // None of these ships is given a target. The beam is fitted so that collecting falls back for
  // want of a target and not for want of a beam.
  for (uint32_t state : {kAiApproach, kAiToApproachPoint, kAiCollect, kAiAttack, kAiShoot, kAiIntercept}) {
    ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
    Fit(s, &beam);
    s->aiState = state;
    // With time left on the timer, intercepting would only wait and never reach the target check.
    s->aiTimer = 0;
    UpdateAiShip(s);
    EXPECT_EQ(s->aiState, kAiDecide) << "state " << state;
    DestroyShip(s);
  }
}

TEST_F(ComputerPilot, AnUnknownStateRestartsAsDeciding) {
  for (uint32_t state : {0u, 12u, 77u, 0xFFFFFFFFu}) {
    ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
    s->aiState = state;
    UpdateAiShip(s);
    // The restart takes an update of its own. If the pilot also decided in the same call, the
    // trader would already be wandering here.
    EXPECT_EQ(s->aiState, kAiDecide) << "state " << state;
    UpdateAiShip(s);   // and decides in the next update: a trader with nowhere to go wanders
    EXPECT_EQ(s->aiState, kAiWander);
    DestroyShip(s);
  }
}

TEST_F(ComputerPilot, DecidingClearsTheControlsAndSwitchesTheSirensOff) {
  // Set before the ship is made, so that it is built with the two siren lights checked below.
  hull.sirenCount = 2;
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  ShipRecord* other = Flying(&hull, 5.0f, 0.0f, 0);
  s->role = kRoleCargoPod;   // decides nothing further
  s->thrustInput = s->fireInput = s->hooverInput = 1;
  s->launchInput = s->missileAlert = -1;
  s->turretFireInput[3] = -1;
  s->targets[0] = s->turretTargets[0] = other;
  s->sirensOn = -1;
  UpdateAiShip(s);
  // The OR is zero only if all five inputs are zero, whether they started as 1 or as -1.
  EXPECT_EQ(s->thrustInput | s->fireInput | s->hooverInput | s->launchInput | s->missileAlert, 0);
  EXPECT_EQ(s->turretFireInput[3], 0);
  EXPECT_EQ(s->targets[0], nullptr);
  EXPECT_EQ(s->turretTargets[0], nullptr);
  EXPECT_EQ(s->sirensOn, 0);
  for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(s->sirenLights[i]->spinZ, 0xFC00) << i;
  EXPECT_EQ(s->aiState, kAiDecide);
}

TEST_F(ComputerPilot, ALowGeneratorMakesTheShipWaitEvenWhenDamaged) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  Station(kRoleTradeStation, 5.0f, 0.0f);
  ItemStack* g = Fit(s, &generator);   // low level 10
  for (bool damaged : {false, true}) {
    g->flags = damaged ? kStackDamaged : 0;
    // Energy equal to the generator's low level still counts as low, so 10 waits and 11 is enough.
    s->energy = 10;
    UpdateAiShip(s);
    EXPECT_EQ(s->aiState, kAiDecide) << damaged;
    EXPECT_EQ(s->targets[0], nullptr);
  }
  // The generator is still damaged from the last pass of the loop, so one more unit of energy is
  // all that lets the ship decide.
  s->energy = 11;
  UpdateAiShip(s);
  EXPECT_EQ(s->aiState, kAiApproach);
}

// ---- deciding by role -----------------------------------------------------------------------

TEST_F(ComputerPilot, TradersPickATradeStationThatTakesThemOtherThanTheirOwnerElseWander) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  // Each station here fails for a different reason: home is the trader's owner, small can't take a
  // hull of size 10, and the last has the wrong role. With none left, the trader wanders.
  ShipRecord* home = Station(kRoleTradeStation, 20.0f, 0.0f);
  ShipRecord* small = Station(kRoleTradeStation, 30.0f, 0.0f);
  small->hull = &smallStationHull;   // docks hulls up to size 5 only
  Station(kRolePoliceStation, 40.0f, 0.0f);
  s->owner = home;
  UpdateAiShip(s);
  EXPECT_EQ(s->aiState, kAiWander);
  ShipRecord* other = Station(kRoleTradeStation, -20.0f, 0.0f);
  // The ship is wandering by now, so it has to be put back to deciding before it looks at the
  // stations again.
  s->aiState = kAiDecide;
  UpdateAiShip(s);
  EXPECT_EQ(s->aiState, kAiApproach);
  EXPECT_EQ(s->targets[0], other);
}

TEST_F(ComputerPilot, PiratesHuntShipsAtLeastTheirSizeAndSellAFullHold) {
  gPiratesAttack = 0xFFFFFFFFu;
  ShipRecord* p = Flying(&hull, 0.0f, 0.0f, 0);
  p->role = kRolePirate;
  p->groupId = 3;
  ShipRecord* small = Flying(&smallHull, 2.0f, 0.0f, 0);   // in scan range but smaller
  small->role = kRoleTrader;
  UpdateAiShip(p);
  EXPECT_EQ(p->aiState, kAiWander);

  // Same hull as the pirate, which shows that equal size is enough to be attacked.
  ShipRecord* big = Flying(&hull, 3.0f, 0.0f, 0);
  big->role = kRoleTrader;
  p->aiState = kAiDecide;
  // The attack has to add at least 100 to reach the top value expected below.
  p->anger = UINT32_MAX - 100;   // anger saturates rather than wrapping to calm
  UpdateAiShip(p);
  EXPECT_EQ(p->aiState, kAiAttack);
  EXPECT_EQ(p->targets[0], big);
  EXPECT_EQ(p->anger, UINT32_MAX);

  // A full hold with goods aboard: to the first trade station or pirate base instead.
  ShipRecord* base = Station(kRolePirateBase, 50.0f, 0.0f);
  // The big trader is still in range, so choosing the base shows that selling a full hold comes
  // before hunting. The hold needs goods in it as well as no free space.
  p->freeCargo = 0;
  ItemStack goods{};
  goods.count = 1;
  goods.item = FindFirstItemOfType(kItemCommodity);
  p->items = &goods;
  p->aiState = kAiDecide;
  UpdateAiShip(p);
  // The stack is a local of this test, so it is detached as soon as the pilot has read it.
  p->items = nullptr;
  EXPECT_EQ(p->aiState, kAiApproach);
  EXPECT_EQ(p->targets[0], base);
}

TEST_F(ComputerPilot, PirateAttackOnThePlayerWarnsTheCrewAndRaisesAYellowAlert) {
  gPiratesAttack = 0xFFFFFFFFu;
  gPiratesSearchSector = 0xFFFFFFFFu;
  ShipRecord* p = Flying(&hull, 0.0f, 0.0f, 0);
  p->role = kRolePirate;
  ShipRecord* player = Flying(&hull, 40.0f, 0.0f, 0);   // far out of scan range
  player->role = kRoleTrader;
  gPlayerState.playerShip = player;
  gPlayerState.hudActive = 1;
  UpdateAiShip(p);
  EXPECT_EQ(p->aiState, kAiAttack);
  EXPECT_EQ(p->targets[0], player);
  // A yellow alert is a running alert timer with the red flag left at zero.
  EXPECT_EQ(gPlayerState.alertTimer, 500u);
  EXPECT_EQ(gPlayerState.alertRed, 0u);
  EXPECT_EQ(gPlayerState.messageTimer, 100u);
  EXPECT_STREQ(gTextBank.scratch, TextLine(&gTextBank, gCrewMessagesTextLine + 8));
}

TEST_F(ComputerPilot, PoliceTakePrisonersInCollectPodsAndAttackTheWanted) {
  ShipRecord* cop = Flying(&hull, 0.0f, 0.0f, 0);
  cop->role = kRolePolice;
  cop->groupId = 1;
  AddCrewMember(cop, 99, kCrewPrisoner);
  UpdateAiShip(cop);
  EXPECT_EQ(cop->aiState, kAiWander) << "no police station in the sector";
  ShipRecord* police = Station(kRolePoliceStation, 30.0f, 0.0f);
  cop->aiState = kAiDecide;
  UpdateAiShip(cop);
  EXPECT_EQ(cop->aiState, kAiApproach);
  EXPECT_EQ(cop->targets[0], police);

  // With the prisoner still aboard, the cop would go on heading for the police station and never
  // look at the criminal.
  ClearShipCrew(cop);
  ShipRecord* criminal = Flying(&hull, 3.0f, 0.0f, 0);
  criminal->captain = AddCrewMember(criminal, 5, kCrewOnDuty);
  criminal->captain->finePoints = 200;
  cop->aiState = kAiDecide;
  UpdateAiShip(cop);
  EXPECT_EQ(cop->aiState, kAiWander) << "200 fine points are not enough";
  // The limit is passed at 201: a captain with exactly 200 fine points is left alone.
  criminal->captain->finePoints = 201;
  cop->aiState = kAiDecide;
  UpdateAiShip(cop);
  EXPECT_EQ(cop->aiState, kAiAttack);
  EXPECT_EQ(cop->targets[0], criminal);

  ShipRecord* pod = Flying(&smallHull, 4.0f, 0.0f, 0);
  pod->role = kRoleLifePod;
  // The criminal is still wanted and nearer than the pod, at 3 against 4, so this shows that a cop
  // with a beam puts collecting before attacking.
  Fit(cop, &beam);
  cop->aiState = kAiDecide;
  UpdateAiShip(cop);
  EXPECT_EQ(cop->aiState, kAiCollect);
  EXPECT_EQ(cop->targets[0], pod);
}

TEST_F(ComputerPilot, MinersCollectWithTheBeamOrShootRocksTheBeamCannotTake) {
  ShipRecord* m = Flying(&hull, 0.0f, 0.0f, 0);
  m->role = kRoleMiner;
  UpdateAiShip(m);
  EXPECT_EQ(m->aiState, kAiWander);
  ShipRecord* rock = Flying(&hull, 30.0f, 0.0f, 0);   // size 10: too big for the beam
  rock->role = kRoleAsteroid;
  Fit(m, &beam);
  m->aiState = kAiDecide;
  UpdateAiShip(m);
  EXPECT_EQ(m->aiState, kAiShoot);
  EXPECT_EQ(m->targets[0], rock);
  // Farther away than the big rock, at 40 against 30, yet chosen first, because a rock the beam
  // can take goes before one that has to be shot.
  ShipRecord* pebble = Flying(&smallHull, 40.0f, 0.0f, 0);
  pebble->role = kRoleAsteroid;
  m->aiState = kAiDecide;
  UpdateAiShip(m);
  EXPECT_EQ(m->aiState, kAiCollect);
  EXPECT_EQ(m->targets[0], pebble);
}

TEST_F(ComputerPilot, BountyHuntersAttackTheLiveShipOfTheirWantedRecord) {
  ShipRecord* h = Flying(&hull, 0.0f, 0.0f, 0);
  h->role = kRoleBountyHunter;
  UpdateAiShip(h);
  EXPECT_EQ(h->aiState, kAiWander) << "without a galaxy record";

  h->traffic = &gTraffic[0];
  // The hunter's record is in sector (1, 1) and the pirate's has x = 2, so the two are in
  // different sectors.
  gTraffic[0].sectorX = gTraffic[0].sectorY = 1;
  gTraffic[7].kind = kRolePirate;
  gTraffic[7].bounty = 300;
  gTraffic[7].sectorX = 2;
  h->aiState = kAiDecide;
  // This update only picks a wanted record and stores it as the hunter's target. The ship itself
  // still wanders, as there is nobody here to attack.
  UpdateAiShip(h);
  EXPECT_EQ(h->aiState, kAiWander);
  EXPECT_EQ(gTraffic[0].target, &gTraffic[7]) << "the only wanted record elsewhere";

  h->aiState = kAiDecide;
  UpdateAiShip(h);
  EXPECT_EQ(h->aiState, kAiWander) << "the wanted ship is not in the sector";
  ShipRecord* wanted = Flying(&hull, 30.0f, 0.0f, 0);
  // A live ship is matched to the wanted record through its traffic pointer, so this link is what
  // turns the hunter from wandering to attacking.
  wanted->traffic = &gTraffic[7];
  h->aiState = kAiDecide;
  UpdateAiShip(h);
  EXPECT_EQ(h->aiState, kAiAttack);
  EXPECT_EQ(h->targets[0], wanted);
}

TEST_F(ComputerPilot, CraftJoinTheirMotherShipsFightOrFlyHomeWhenAbleTo) {
  ShipRecord* mother = Flying(&hull, 0.0f, 0.0f, 0);
  ShipRecord* enemy = Flying(&hull, 10.0f, 0.0f, 0);
  ShipRecord* craft = Flying(&smallHull, 5.0f, 0.0f, 0);
  craft->role = kRoleCraft;
  craft->owner = mother;
  UpdateAiShip(craft);
  EXPECT_EQ(craft->aiState, kAiDecide) << "without a working generator and thruster";
  Fit(craft, &generator);
  craft->energy = 50;   // fitting leaves the store empty
  ItemStack* t = Fit(craft, &thruster);
  // Generator and energy are in order by now, so the damaged thruster alone keeps the craft
  // waiting.
  t->flags = kStackDamaged;
  UpdateAiShip(craft);
  EXPECT_EQ(craft->aiState, kAiDecide);
  t->flags = 0;
  UpdateAiShip(craft);
  EXPECT_EQ(craft->aiState, kAiApproach);
  EXPECT_EQ(craft->targets[0], mother);

  mother->targets[0] = enemy;
  // A second target shows that the craft takes over the mother's list slot by slot and not just
  // its first entry. The craft itself stands in for that second target.
  mother->targets[1] = craft;
  craft->aiState = kAiDecide;
  UpdateAiShip(craft);
  EXPECT_EQ(craft->aiState, kAiAttack);
  EXPECT_EQ(craft->targets[0], enemy);
  EXPECT_EQ(craft->targets[1], craft);
  EXPECT_EQ(craft->anger, 0u) << "joining a fight is no attack start";
}

TEST_F(ComputerPilot, AStationLaunchesOneDockedShipEvery1000UpdatesNeverACraft) {
  ShipRecord* station = Station(kRoleTradeStation, 0.0f, 0.0f);
  // The craft is docked first, so it is at the head of the hangar list and has to be passed over
  // to reach the traders.
  ShipRecord* fighter = Docked(station, kRoleCraft);
  ShipRecord* first = Docked(station, kRoleTrader);
  ShipRecord* second = Docked(station, kRoleTrader);
  UpdateAiShip(station);
  EXPECT_EQ(station->aiTimer, kStationLaunchInterval);
  // Ordinals count from 0. The station is first in gShipList and the launched ship is added behind
  // it.
  EXPECT_EQ(ShipOrdinal(gShipList, first), 1) << "launched into space";
  EXPECT_EQ(first->controller, kControllerAutopilot);
  EXPECT_EQ(first->aiState, kAiLaunchOut);
  EXPECT_EQ(first->portStation, station);
  EXPECT_EQ(ShipOrdinal(station->hangar, fighter), 0);
  // These updates only count the timer down to zero. The next launch comes in the update after
  // them, so the second trader is still behind the fighter in the hangar.
  for (int32_t i = 0; i < kStationLaunchInterval; ++i) UpdateAiShip(station);
  EXPECT_EQ(ShipOrdinal(station->hangar, second), 1) << "still waiting";
  UpdateAiShip(station);
  EXPECT_EQ(ShipOrdinal(gShipList, second), 2);
  EXPECT_EQ(ShipOrdinal(station->hangar, fighter), 0);
}

TEST_F(ComputerPilot, AStationNeverLaunchesThePlayersDockedShip) {
  ShipRecord* station = Station(kRoleTradeStation, 0.0f, 0.0f);
  ShipRecord* own = Docked(station, kRoleTrader);
  ShipRecord* other = Docked(station, kRoleTrader);
  gPlayerState.playerShip = own;
  UpdateAiShip(station);
  EXPECT_EQ(ShipOrdinal(station->hangar, own), 0) << "still docked";
  EXPECT_EQ(ShipOrdinal(gShipList, other), 1) << "the next one goes in its place";
  EXPECT_EQ(gPlayerState.hudActive, 0u);
  gPlayerState.playerShip = nullptr;
}

TEST_F(ComputerPilot, AStationWithoutAFreePortLaunchesNothing) {
  ShipRecord* station = Station(kRoleTradeStation, 0.0f, 0.0f);
  ShipRecord* waiting = Docked(station, kRoleTrader);
  for (ShipRecord*& p : station->portOccupants) p = station;   // all four held
  UpdateAiShip(station);
  EXPECT_EQ(ShipOrdinal(station->hangar, waiting), 0);
  // The full interval starts again even though nothing could be launched, so the station doesn't
  // try again in each update.
  EXPECT_EQ(station->aiTimer, kStationLaunchInterval);
  for (ShipRecord*& p : station->portOccupants) p = nullptr;
}

// ---- the approach ---------------------------------------------------------------------------

TEST_F(ComputerPilot, TheApproachStopsThrustingEarlierTheFasterTheShipGoes) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  Fit(s, &thruster);
  ShipRecord* station = Station(kRoleTradeStation, 0.0f, 20.0f);
  struct Case {
    float dist, speed;
    int32_t thrust;
  };
  // Near is 3 x (1 + 1) = 6; the cut-off adds 200 x speed^2.
  const Case cases[] = {{10.0f, 0.0f, 1}, {10.0f, 0.14f, 1}, {10.0f, 0.15f, 0}, {6.5f, 0.0f, 1}, {6.5f, 0.05f, 0}};
  // At speed 0.14 the cut-off is 6 + 200 x 0.0196 = 9.92, just under a distance of 10, so the ship
  // thrusts. At 0.15 it is 10.5 and the thrust stops. At 6.5 and 0.05 distance and cut-off are
  // equal, which already counts as too close.
  for (const Case& c : cases) {
    Aim(s, station, c.dist);
    s->body->vy = c.speed;
    s->aiState = kAiApproach;
    s->aiTimer = 9;
    UpdateAiShip(s);
    EXPECT_EQ(s->thrustInput, c.thrust) << c.dist << " at " << c.speed;
    // Farther out than the near distance the timer is cleared, so the first port request doesn't
    // have to wait once the ship is close.
    EXPECT_EQ(s->aiTimer, 0);
    EXPECT_FLOAT_EQ(s->steerSin, 0.0f);
    EXPECT_FLOAT_EQ(s->steerCos, 1.0f);
  }
  // Turned away from the station it does not thrust at all.
  SetShipPose(s, 0.0f, 0.0f, 32768);
  // 32768 is half a turn of the 65536-step circle. The heading's sine and cosine are stored on the
  // ship and set here by hand, so that they agree with the new pose.
  s->headingSin = gSinTable[32768];
  s->headingCos = gCosTable[32768];
  Aim(s, station, 10.0f);
  UpdateAiShip(s);
  EXPECT_EQ(s->thrustInput, 0);
}

TEST_F(ComputerPilot, CloseToTheStationTheShipAsksForAPortEvery200Updates) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  Fit(s, &thruster);
  ShipRecord* station = Station(kRoleTradeStation, 0.0f, 5.0f);
  for (ShipRecord*& p : station->portOccupants) p = station;   // none free: refused
  // A distance of 5 is inside the near distance of 6, so the ship stops thrusting and asks for a
  // port instead.
  Aim(s, station, 5.0f);
  s->aiState = kAiApproach;
  s->thrustInput = 1;
  UpdateAiShip(s);
  EXPECT_EQ(s->thrustInput, 0);
  EXPECT_EQ(s->aiTimer, kPortRequestInterval);
  for (ShipRecord*& p : station->portOccupants) p = nullptr;
  // The refused request set the timer to the full interval. These updates bring it to zero, and
  // the one after them asks again, now with the ports free.
  for (int32_t i = 0; i < kPortRequestInterval; ++i) UpdateAiShip(s);
  EXPECT_EQ(s->aiState, kAiApproach) << "the timer has only just run out";
  EXPECT_EQ(s->portStation, nullptr);
  UpdateAiShip(s);
  EXPECT_EQ(s->aiState, kAiToApproachPoint);
  EXPECT_EQ(s->portStation, station);
}

TEST_F(ComputerPilot, ToTheApproachPointThrustsOnlyWhenFacingItAndHandsOverCloseBy) {
  ShipRecord* station = Station(kRoleTradeStation, 0.0f, 0.0f);
  ShipRecord* s = Flying(&hull, 0.0f, -10.0f, 0);
  Fit(s, &thruster);
  ASSERT_TRUE(AssignDockingPort(s, station));
  // Port 0 faces along -y (angle 32768) and its approach point lies at (0, -3).
  ASSERT_NEAR(s->approachX, 0.0f, 1e-4f);
  ASSERT_NEAR(s->approachY, -3.0f, 1e-4f);
  s->aiState = kAiToApproachPoint;
  Aim(s, station, 10.0f);
  UpdateAiShip(s);
  // On the port's side of the station: straight at the point, nose already there.
  EXPECT_NEAR(s->steerSin, 0.0f, 1e-5f);
  EXPECT_NEAR(s->steerCos, 1.0f, 1e-5f);
  EXPECT_EQ(s->thrustInput, 1);
  // The limit for thrusting lies between the two headings tried here: a cosine of 0.981 still
  // thrusts and 0.971 doesn't.
  SetShipPose(s, 0.0f, -10.0f, 2000);   // facing off by about 11 degrees: cos 0.981
  s->headingSin = gSinTable[2000];
  s->headingCos = gCosTable[2000];
  UpdateAiShip(s);
  EXPECT_EQ(s->thrustInput, 1);
  SetShipPose(s, 0.0f, -10.0f, 2500);   // cos 0.971
  s->headingSin = gSinTable[2500];
  s->headingCos = gCosTable[2500];
  UpdateAiShip(s);
  EXPECT_EQ(s->thrustInput, 0);
  EXPECT_EQ(s->controller, kControllerComputer);

  // This puts the ship 0.19 short of the approach point at (0, -3), close enough for the autopilot
  // to take over.
  SetShipPose(s, 0.0f, -3.19f, 0);
  Aim(s, station, 3.19f);
  UpdateAiShip(s);
  EXPECT_EQ(s->controller, kControllerAutopilot);
  EXPECT_EQ(s->aiState, kAiDockIn);
  // On the handover the ship takes the station's tag.
  EXPECT_EQ(s->tag, station->tag);
}

// A pilot given a port keeps it when it leaves the approach for a fight, a pick-up or a
// summons (its next request, the station turning on it, the write-back or the jump give it
// back), but a ship that cannot fly neither takes a port nor keeps one. Each case starts with a
// ship on its way to the point of port 0 (or close to the station asking, for the last ones),
// changes one thing and runs two updates of the pilot.
TEST_F(ComputerPilot, APilotKeepsItsPortThroughAFightOrASummonsButNotOnceItCannotFly) {
  struct Case {
    const char* what;
    uint32_t state;                          // where the ship starts: 3, or 2 asking
    std::function<void(ShipRecord*, ShipRecord*)> change;
    bool holds;                              // the port after the two updates
  };
  const std::vector<Case> cases = {
      {"flying to the point", kAiToApproachPoint, [](ShipRecord*, ShipRecord*) {}, true},
      {"the generator empty but working", kAiToApproachPoint, [](ShipRecord* s, ShipRecord*) { s->energy = 0; }, true},
      {"turned on an attacker", kAiToApproachPoint,
       [this](ShipRecord* s, ShipRecord*) { AddShipTarget(s, Flying(&hull, 30.0f, 0.0f, 0)); }, true},
      {"sent to hail the player", kAiToApproachPoint,
       [](ShipRecord* s, ShipRecord*) {
         // The timer outlasts the two updates of the test, so the ship is still waiting to hail
         // when its port is checked.
         s->aiState = kAiIntercept;
         s->aiTimer = 50;
       },
       true},
      {"off to pick something up", kAiToApproachPoint, [](ShipRecord* s, ShipRecord*) { s->aiState = kAiCollect; },
       true},
      {"the station turned on it", kAiToApproachPoint, [](ShipRecord* s, ShipRecord* st) { AddShipTarget(st, s); },
       false},
      {"its thruster damaged", kAiToApproachPoint,
       [](ShipRecord* s, ShipRecord*) { s->thrusterSlot->flags |= kStackDamaged; }, false},
      {"its generator out and no energy left", kAiToApproachPoint,
       [](ShipRecord* s, ShipRecord*) {
         // An empty store alone keeps the port, as an earlier case shows. It is lost when the
         // generator is out as well, since the energy can't come back.
         s->generatorSlot->flags |= kStackDamaged;
         s->energy = 0;
       },
       false},
      {"in a fight, its thruster shot away", kAiToApproachPoint,
       [this](ShipRecord* s, ShipRecord*) {
         // The fight alone would leave the port with the ship, so losing it here comes from the
         // damaged thruster.
         AddShipTarget(s, Flying(&hull, 30.0f, 0.0f, 0));
         s->thrusterSlot->flags |= kStackDamaged;
       },
       false},
      {"asking, able to fly", kAiApproach, [](ShipRecord*, ShipRecord*) {}, true},
      {"asking without a working thruster", kAiApproach,
       [](ShipRecord* s, ShipRecord*) { s->thrusterSlot->flags |= kStackDamaged; }, false},
  };
  for (const Case& c : cases) {
    ShipRecord* station = Station(kRoleTradeStation, 0.0f, 0.0f);
    ShipRecord* s = Flying(&hull, 0.0f, -5.0f, 0);
    Fit(s, &thruster);
    Fit(s, &generator);
    // Near enough to ask at once, which the last two cases rely on. With the timer at 0 their
    // first update makes the request.
    Aim(s, station, 5.0f);
    s->aiState = c.state;
    s->aiTimer = 0;
    if (c.state == kAiToApproachPoint) {
      ASSERT_TRUE(AssignDockingPort(s, station));
    }
    c.change(s, station);
    UpdateAiShip(s);
    UpdateAiShip(s);
    // Both ends of the link are checked, the ship's station and the station's occupant, because a
    // port freed on one side only would stay blocked or be used twice.
    EXPECT_EQ(s->portStation == station, c.holds) << c.what;
    EXPECT_EQ(station->portOccupants[0] == s, c.holds) << c.what;
    if (c.state == kAiApproach && !c.holds) {
      // The first update set the full interval and the second took one off, so a ship that can't
      // fly waits like any other that gets no port.
      EXPECT_EQ(s->aiTimer, kPortRequestInterval - 1) << c.what;
    }
    DestroyShip(s);
    DestroyShip(station);
  }
}

// ---- the fight ------------------------------------------------------------------------------

TEST_F(ComputerPilot, TurretsTurnTowardsTheirTargetAndFireOnlyWhenManned) {
  // The hull is changed before the ship is made, so that its two turret sprites exist.
  hull.turretCount = 2;
  hull.turretModel = hull.bodyModel;
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  ShipRecord* enemy = Flying(&hull, 10.0f, 0.0f, 0);
  Fit(s, &generator);
  // One stack serves both slots, so a flag set on it later affects whichever turret holds it.
  ItemStack turretGun{};
  turretGun.count = 1;
  turretGun.item = &turretWeapon;
  s->turretSlots[0] = s->turretSlots[1] = &turretGun;
  s->captain = AddCrewMember(s, 1, kCrewOnDuty);
  // Only the second turret gets a gunner. The first has the same weapon and is there to show that
  // an unmanned turret neither turns nor fires.
  s->gunners[1] = AddCrewMember(s, 2, kCrewOnDuty);
  s->targets[0] = enemy;
  // Turrets aim by their own target list, so it is filled after the ship's target has been set.
  AssignTurretTargets(s);
  Aim(s, enemy, 10.0f);
  s->aiState = kAiAttack;
  s->energy = 50;
  UpdateAiShip(s);
  EXPECT_EQ(s->turretSprites[0]->angleZ, 0) << "no gunner: no turn";
  EXPECT_EQ(s->turretFireInput[0], 0);
  // The enemy lies to the right (heading 49152): sin(b - a) = -1.
  EXPECT_EQ(s->turretSprites[1]->angleZ, static_cast<uint16_t>(-1024));
  // The turret turned by 1024 steps, about 5.6 degrees, and is still far from the enemy's bearing,
  // yet it fires.
  EXPECT_EQ(s->turretFireInput[1], -1);
  s->turretSlots[0] = s->turretSlots[1] = nullptr;

  // Whatever its angle, a manned turret fires again; with low energy nothing fires.
  s->turretSlots[1] = &turretGun;
  UpdateAiShip(s);
  EXPECT_EQ(s->turretFireInput[1], -1);
  // Equal to the generator's low level, which counts as low.
  s->energy = 10;
  UpdateAiShip(s);
  EXPECT_EQ(s->turretFireInput[1], 0);
  turretGun.flags = kStackDamaged;
  // Energy is back above the low level, so the damage alone holds the fire.
  s->energy = 50;
  s->turretFireInput[1] = 0;
  UpdateAiShip(s);
  EXPECT_EQ(s->turretFireInput[1], 0) << "a damaged turret weapon does not fire";
  s->turretSlots[1] = nullptr;
}

TEST_F(ComputerPilot, TheForwardGunFiresInRangeOnAClearLineAndBreaksOffWhenBlocked) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  ShipRecord* enemy = Flying(&hull, 0.0f, 5.0f, 0);
  Fit(s, &thruster);
  Fit(s, &generator);
  ItemStack gun{};
  gun.count = 1;
  gun.item = &forwardWeapon;   // range 8
  s->forwardWeaponSlot = &gun;
  s->targets[0] = enemy;
  s->aiState = kAiAttack;
  s->energy = 50;
  // Reach is the target's radius of 1 plus the weapon's range of 8. At 9.5 the ship holds its fire
  // and closes in.
  Aim(s, enemy, 9.5f);   // beyond 1 + 8: closes in
  UpdateAiShip(s);
  EXPECT_EQ(s->fireInput, 0);
  EXPECT_EQ(s->thrustInput, 1);
  Aim(s, enemy, 9.0f);   // exactly at reach: fires
  UpdateAiShip(s);
  EXPECT_EQ(s->fireInput, 1);

  // Half a unit to the side of the straight line to the enemy, so the line passes through this
  // ship's radius of 1.
  ShipRecord* inTheWay = Flying(&hull, 0.5f, 3.0f, 0);
  UpdateAiShip(s);
  EXPECT_EQ(s->fireInput, 0);
  EXPECT_EQ(s->thrustInput, 1);
  // The turn may go to either side, so only the size of the sine is checked.
  EXPECT_FLOAT_EQ(std::fabs(s->steerSin), 1.0f) << "a tangent, at right angles to the line";
  inTheWay->flightMode = kFlightCoasting;   // only flying ships block
  UpdateAiShip(s);
  EXPECT_EQ(s->fireInput, 1);
  s->forwardWeaponSlot = nullptr;
}

TEST_F(ComputerPilot, AttackersKeepTheirDistanceAndTurnOutOfATailChase) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  ShipRecord* enemy = Flying(&hull, 0.0f, -5.0f, 0);   // behind, same heading: on our tail
  Fit(s, &thruster);
  s->targets[0] = enemy;
  s->aiState = kAiAttack;
  Aim(s, enemy, 5.0f);   // too close (< 6): away, thrust when facing
  // The enemy is straight behind, so the way out is straight ahead. The ship already faces it and
  // can thrust at once.
  UpdateAiShip(s);
  EXPECT_FLOAT_EQ(s->steerSin, 0.0f);
  EXPECT_FLOAT_EQ(s->steerCos, 1.0f);
  EXPECT_EQ(s->thrustInput, 1);
  Aim(s, enemy, 8.0f);   // between 6 and 12 with the target on the tail: a tangent
  s->thrustInput = 1;
  UpdateAiShip(s);
  EXPECT_FLOAT_EQ(std::fabs(s->steerSin), 1.0f);
  // Beyond 12 the ship turns back towards its target. That is directly behind it, hence the cosine
  // of -1.
  Aim(s, enemy, 13.0f);   // far: towards it, no thrust while facing away
  UpdateAiShip(s);
  EXPECT_EQ(s->thrustInput, 0);
  EXPECT_FLOAT_EQ(s->steerCos, -1.0f);
}

TEST_F(ComputerPilot, ACarrierLaunchesEveryFighterForWhichAPortIsFreeAndWaits50Updates) {
  hull.hangarCapacity = 4;
  // With a single port, the two fighters have to leave one after the other.
  hull.portCount = 1;
  ShipRecord* carrier = Flying(&hull, 0.0f, 0.0f, 0);
  ShipRecord* enemy = Flying(&hull, 0.0f, 30.0f, 0);
  ShipRecord* a = Docked(carrier, kRoleCraft);
  ShipRecord* b = Docked(carrier, kRoleCraft);
  carrier->targets[0] = enemy;
  carrier->aiState = kAiAttack;
  Aim(carrier, enemy, 30.0f);
  // The first update only changes to the launching state. Fighters leave from the next one on.
  UpdateAiShip(carrier);
  EXPECT_EQ(carrier->aiState, kAiLaunchFighters);
  UpdateAiShip(carrier);
  EXPECT_EQ(ShipOrdinal(gShipList, a), 2);
  // The launched craft gets the carrier's target, so it joins the fight without having to choose.
  EXPECT_EQ(a->targets[0], enemy);
  EXPECT_EQ(a->turretTargets[0], nullptr) << "the craft's hull has no turrets";
  EXPECT_EQ(ShipOrdinal(carrier->hangar, b), 0) << "the one port is taken";
  EXPECT_EQ(carrier->aiTimer, kFighterPortWait);
  EXPECT_EQ(carrier->aiState, kAiLaunchFighters);
  // The port is freed by hand on both sides, on the carrier and on the craft, since nothing here
  // flies the craft clear of it.
  carrier->portOccupants[0] = nullptr;   // the first craft has cleared the port
  a->portStation = nullptr;
  for (int32_t i = 0; i < kFighterPortWait; ++i) UpdateAiShip(carrier);
  EXPECT_EQ(ShipOrdinal(carrier->hangar, b), 0);
  // The wait has run out and the port is free, so the second fighter leaves. The hangar is then
  // empty and the carrier goes back to attacking.
  UpdateAiShip(carrier);
  EXPECT_EQ(ShipOrdinal(gShipList, b), 3);
  EXPECT_EQ(carrier->aiState, kAiAttack);
}

TEST_F(ComputerPilot, ArmingStepsToTheNextLoadedLauncherAndClampsABadSelection) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  ItemStack missile{};
  missile.count = 1;
  struct Case {
    int32_t from;
    uint32_t loaded;   // 1-based slot holding a stack, 0 for none
    int32_t to;
  };
  const Case cases[] = {{0, 12, 12}, {0, 0, 0}, {12, 12, 0}, {3, 5, 5}, {5, 5, 0},
                        {40, 3, 3}, {-7, 3, 3}, {13, 1, 1}, {INT_MIN, 2, 2}};
  // The search starts after the current slot and doesn't wrap: from 3 it finds 5, but from 5 with
  // only 5 loaded it ends at 0, nothing armed. A selection outside 0 to 12 starts over from 0, so
  // 40 still finds slot 3; held at 12 instead, it would find nothing.
  for (const Case& c : cases) {
    for (ItemStack*& l : s->launcherSlots) l = nullptr;
    // Selections count from 1 and the array from 0.
    if (c.loaded) s->launcherSlots[c.loaded - 1] = &missile;
    s->selectedLauncher = c.from;
    ArmNextLauncher(s);
    EXPECT_EQ(s->selectedLauncher, c.to) << c.from << " with slot " << c.loaded;
  }
  for (ItemStack*& l : s->launcherSlots) l = nullptr;
}

TEST_F(ComputerPilot, DisarmingAboardThePlayersShipTurnsTheMarkersGreen) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  gPlayerState.playerShip = s;
  gPlayerState.hudActive = 1;
  SpriteNode* box = AddSprite(hull.bodyModel, 9);
  gPlayerState.hudGyroBox = box;
  // No launcher is loaded, so the step ends at 0 and counts as disarming even though nothing was
  // armed before.
  s->selectedLauncher = 0;
  ArmNextLauncher(s);
  EXPECT_EQ(s->selectedLauncher, 0);
  ASSERT_NE(box->model, nullptr);
  // The model is traced back to its slot to compare it by name. The slot is checked first, because
  // a negative one would be used as an index.
  const int32_t slot = ModelSlotOf(box->model);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(ModelSlotNames()[static_cast<uint32_t>(slot)].name, "HUDGyroBoxGreen");
  gPlayerState.hudGyroBox = nullptr;
}

// ---- the rest of the states -----------------------------------------------------------------

TEST_F(ComputerPilot, CollectingThrustsFarOffAndSwitchesTheBeamOnWhenAligned) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  ShipRecord* pod = Flying(&smallHull, 0.0f, 5.0f, 0);
  Fit(s, &thruster);
  ItemStack* b = Fit(s, &beam);
  s->targets[0] = pod;
  s->aiState = kAiCollect;
  Aim(s, pod, 5.0f);
  UpdateAiShip(s);
  EXPECT_EQ(s->thrustInput, 1);
  EXPECT_EQ(s->hooverInput, 1);
  // Somewhere between 5 and 4 the thrust goes off, so that the ship doesn't run into the pod.
  Aim(s, pod, 4.0f);
  UpdateAiShip(s);
  EXPECT_EQ(s->thrustInput, 0);
  // The pod is still the target, so the broken beam alone ends the collecting.
  b->flags = kStackDamaged;
  UpdateAiShip(s);
  EXPECT_EQ(s->aiState, kAiDecide);
}

TEST_F(ComputerPilot, EvadingRunsTheTimerDownThenDecides) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  ShipRecord* enemy = Flying(&hull, 0.0f, -5.0f, 0);
  Fit(s, &thruster);
  s->targets[0] = enemy;
  s->aiState = kAiEvade;
  // Two updates use up the timer while the ship still evades. The change to deciding comes in the
  // third, which finds the timer at zero.
  s->aiTimer = 2;
  Aim(s, enemy, 5.0f);
  UpdateAiShip(s);
  EXPECT_EQ(s->thrustInput, 1);
  EXPECT_FLOAT_EQ(s->steerCos, 1.0f) << "away from the enemy behind";
  UpdateAiShip(s);
  EXPECT_EQ(s->aiTimer, 0);
  EXPECT_EQ(s->aiState, kAiEvade);
  UpdateAiShip(s);
  EXPECT_EQ(s->aiState, kAiDecide);
}

TEST_F(ComputerPilot, MinersWithoutAWorkingGunWanderAndShootInRangeOtherwise) {
  ShipRecord* m = Flying(&hull, 0.0f, 0.0f, 0);
  ShipRecord* rock = Flying(&hull, 0.0f, 8.0f, 0);
  m->role = kRoleMiner;
  m->targets[0] = rock;
  m->aiState = kAiShoot;
  // Set beforehand so that the test shows the thrust being switched off when the miner gives up
  // the rock.
  m->thrustInput = 1;
  Aim(m, rock, 8.0f);
  UpdateAiShip(m);
  EXPECT_EQ(m->aiState, kAiWander);
  EXPECT_EQ(m->targets[0], nullptr);
  EXPECT_EQ(m->thrustInput, 0);

  ItemStack gun{};
  gun.count = 1;
  gun.item = &forwardWeapon;   // range 8: reach 9, closing in beyond 6.75
  m->forwardWeaponSlot = &gun;
  Fit(m, &thruster);
  m->targets[0] = rock;
  m->aiState = kAiShoot;
  // At 8 the miner is inside its reach of 9 but beyond 6.75, so it fires and closes in at the same
  // time.
  Aim(m, rock, 8.0f);
  UpdateAiShip(m);
  EXPECT_EQ(m->thrustInput, 1);
  EXPECT_EQ(m->fireInput, 1);
  // Exactly at reach a miner holds its fire, whereas an attacking ship at the same distance fires.
  Aim(m, rock, 9.0f);
  UpdateAiShip(m);
  EXPECT_EQ(m->fireInput, 0) << "out of reach: closing in only";
  m->forwardWeaponSlot = nullptr;
}

TEST_F(ComputerPilot, WanderingLegsLast200To800UpdatesThenJumpDecideOrGoOn) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  s->aiState = kAiWander;
  // The length of a leg is drawn when the timer is at 0. It varies, so fifty legs are tried
  // against the limits.
  for (int i = 0; i < 50; ++i) {
    s->aiTimer = 0;
    UpdateAiShip(s);
    EXPECT_GE(s->aiTimer, 200);
    EXPECT_LE(s->aiTimer, 800);
  }
  struct Case {
    int32_t first, second;
    uint32_t state;
  };
  // The first percentage jumps below 35. Otherwise the second decides below 50 and wanders on from
  // 50 up, so the pairs sit right at both limits.
  const Case cases[] = {{34, 0, kAiJumpOut}, {35, 49, kAiDecide}, {35, 50, kAiWander}};
  for (const Case& c : cases) {
    s->aiState = kAiWander;
    // This update takes the timer to 0, which ends the leg and makes the draws.
    s->aiTimer = 1;
    // A cursor position whose next two percentages make the wanted pair of draws.
    bool found = false;
    // The cursor moves on before each read, so a start at i draws entries i + 1 and i + 2. The
    // loop stops early enough for both to lie inside the table.
    for (uint32_t i = 0; i + 2 < kTableSize && !found; ++i) {
      const int32_t p1 = gPercentTable[(i + 1) & 0xFFFF], p2 = gPercentTable[(i + 2) & 0xFFFF];
      const bool firstOk = (p1 < 35) == (c.first < 35);
      const bool secondOk = (p2 < 50) == (c.second < 50);
      // A jump needs only the first draw, so the second may be anything.
      if (firstOk && (c.state == kAiJumpOut || secondOk)) {
        gPercentIndex = static_cast<uint16_t>(i);
        found = true;
      }
    }
    ASSERT_TRUE(found);
    UpdateAiShip(s);
    EXPECT_EQ(s->aiState, c.state);
    EXPECT_EQ(s->aiTimer, 0);
  }
}

TEST_F(ComputerPilot, InterceptingHailsThePlayerOnceWithinReach) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  std::strcpy(s->name, "Dolen Vy");
  ShipRecord* player = Flying(&hull, 0.0f, 10.0f, 0);
  gPlayerState.playerShip = player;
  Fit(s, &thruster);
  s->targets[0] = player;
  s->aiState = kAiIntercept;
  s->aiTimer = 1;
  Aim(s, player, 10.0f);
  UpdateAiShip(s);
  EXPECT_EQ(s->aiTimer, 0);
  EXPECT_EQ(s->thrustInput, 0) << "the first update only waits";
  UpdateAiShip(s);
  EXPECT_EQ(s->thrustInput, 1);
  // The hail goes out at a distance of exactly 8, so the limit itself is within reach.
  Aim(s, player, 8.0f);   // within 4 x (1 + 1)
  UpdateAiShip(s);
  EXPECT_EQ(s->aiState, kAiDecide);
  // The message is two radio lines with the hailing ship's name between them.
  const std::string expected = std::string(TextLine(&gTextBank, gRadioTextLine + 86)) + " Dolen Vy " +
                               TextLine(&gTextBank, gRadioTextLine + 87);
  EXPECT_EQ(std::string(gTextBank.scratch), expected);
  EXPECT_EQ(gPlayerState.messageTimer, 100u);
}

TEST_F(ComputerPilot, JumpingOutNeedsARecordAWorkingDriveEnergyAndACooledDrive) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  ItemStack* drive = Fit(s, &hyperdrive);
  s->sectorX = s->sectorY = 10;
  s->traffic = &gTraffic[3];
  struct Case {
    bool record, damaged;
    int32_t energy, cooldown;
    uint32_t state;
  };
  const Case cases[] = {{false, false, 100, 0, kAiDecide},
                        {true, true, 100, 0, kAiDecide},
                        {true, false, 0, 0, kAiDecide},
                        {true, false, 100, 5, kAiDecide},
                        {true, false, 100, 0, kAiJumpOut}};
  // Each of the first four cases lacks one condition and the last meets them all, so a failure
  // points at a single check.
  for (const Case& c : cases) {
    s->traffic = c.record ? &gTraffic[3] : nullptr;
    drive->flags = c.damaged ? kStackDamaged : 0;
    s->energy = c.energy;
    s->hyperdriveCooldown = c.cooldown;
    // A countdown left over from before would hide whether this case started one.
    s->jumpCountdown = 0;
    s->aiState = kAiJumpOut;
    UpdateAiShip(s);
    EXPECT_EQ(s->aiState, c.state) << c.record << c.damaged << c.energy << c.cooldown;
    EXPECT_EQ(s->jumpCountdown != 0, c.state == kAiJumpOut);
  }
  // An escape capsule wanders instead.
  HullDef capsule = hull;
  capsule.id = 51;
  s->hull = &capsule;
  s->jumpCountdown = 0;
  UpdateAiShip(s);
  EXPECT_EQ(s->aiState, kAiWander);
  // The copied hull is a local, so the ship gets the fixture's hull back before the copy goes
  // away.
  s->hull = &hull;
}

}  // namespace
