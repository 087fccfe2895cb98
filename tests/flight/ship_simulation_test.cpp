/*
 * Builds small scenes of ships, runs the flight simulation on them one update at a time and
 * compares the resulting state with numbers worked out by hand. A test places ships, fits
 * equipment and sets inputs or countdowns, then calls UpdateShip, which returns the ship to step
 * next, or nullptr when the walk over the ship list has to stop. Tests about that stop use Walk,
 * which reports the ids of the ships it stepped. Much of the state is global (the player state,
 * the game-over timer, the traffic table, the random state), so loops over cases put back what the
 * next case depends on. Crew events are steered by choosing a random seed whose draws come out in
 * the wanted order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/text_bank.h"
#include "flight/combat/game_over.h"
#include "flight/ships/crew.h"
#include "flight/sim_fixture.h"
#include "galaxy/person_names.h"

namespace {

class ShipSimulation : public SimTest {};

// ---- movement -------------------------------------------------------------------------------

TEST_F(ShipSimulation, TurningFollowsTheSineOfTheWantedAngleTimesTheTurnRate) {
  struct Case {
    // Angles are 16-bit and a full circle is 65536, so they wrap without special handling: turning
    // right by 1000 from 0 gives 65536 - 1000 = 64536.
    uint16_t from, wanted, after;
  };
  // The step is the turn rate of 1000 times the sine of the angle still to go. In the last row
  // that angle is 28192 - 20000 = 8192, an eighth of a circle, so the step is 707 and the ship
  // ends at 20707.
  const Case cases[] = {
      {0, 0, 0},              // already there
      {0, 16384, 1000},       // a quarter turn left: full rate
      {0, 49152, 64536},      // a quarter turn right
      {0, 32768, 0},          // straight behind: the sine is (nearly) 0, no turn
      {20000, 28192, 20707},  // 45 degrees: trunc(1000 x 0.7071)
  };
  for (const Case& c : cases) {
    ShipRecord* s = Flying(&hull, 0.0f, 0.0f, c.from);
    Steer(s, c.wanted);
    UpdateShip(s);
    EXPECT_EQ(s->body->angleZ, c.after) << c.from << " -> " << c.wanted;
    // The stored sine and cosine must belong to the angle after the turn. A heading left over from
    // before it would make thrust in the same update push along the old nose.
    EXPECT_EQ(s->headingSin, gSinTable[c.after]);
    EXPECT_EQ(s->headingCos, gCosTable[c.after]);
    EXPECT_EQ(s->body->angleX, 0);   // this hull does not bank
    DestroyShip(s);
  }
}

// The tilt is computed from the heading the ship has after the turn. From the old heading of 0 the
// sine would be 0 and angleX would stay 0. The negative tilt of -1568 is stored in an unsigned
// angle as 63968.
TEST_F(ShipSimulation, ABankingHullTiltsIntoTheTurn) {
  hull.banks = -1;
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  Steer(s, 16384);
  UpdateShip(s);
  EXPECT_EQ(s->body->angleZ, 1000);
  EXPECT_EQ(s->body->angleX, static_cast<uint16_t>(-1568));   // trunc(sin(1000) x -16384)
  EXPECT_EQ(s->body->angleY, 16308);                          // trunc(cos(1000) x 16384)
}

TEST_F(ShipSimulation, ThrustWeakensWithSpeedAndDragSetsTheTopSpeed) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);   // nose along +y
  Fit(s, &thruster);
  // The speeds expected below are worked out for this acceleration, so the test stops here if
  // fitting the thruster gives another one.
  ASSERT_FLOAT_EQ(s->acceleration, 0.01f);
  // Inputs use -1 for on and 0 for off, and the active flags checked below follow the same
  // convention.
  s->thrustInput = -1;
  // Each update adds a / (v^2 + 1) and then keeps 95 percent. From rest that is 0.95 x 0.01 =
  // 0.0095. The next update adds 0.01 / 1.00009 and gives 0.95 x 0.019499 = 0.018524.
  const float expected[] = {0.0095f, 0.018524142f, 0.027094675f};
  for (float vy : expected) {
    UpdateShip(s);
    EXPECT_FLOAT_EQ(s->body->vy, vy);
    EXPECT_EQ(s->body->vx, 0.0f);
  }
  EXPECT_EQ(s->energy, 97);   // one point an update, no generator
  EXPECT_EQ(s->thrustActive, -1);
  ASSERT_NE(s->thrustFlame, nullptr);
  // The flame sits behind the body on the hull's flame mount.
  EXPECT_FLOAT_EQ(s->thrustFlame->x, s->body->x);
  // The nose points along +y, so behind the body means a smaller y.
  EXPECT_FLOAT_EQ(s->thrustFlame->y, s->body->y - 1.0f);
  // Thrust costs a point an update, so the 97 points left would run out long before the 3000
  // updates below. The settled speed can be checked by hand: 0.183791^3 + 0.183791 = 0.0062 +
  // 0.1838 = 0.19, which is 19 x 0.01.
  s->energy = 1000000;
  for (int i = 0; i < 3000; ++i) UpdateShip(s);
  // v = 0.95 (v + a / (v^2 + 1)) settles where v^3 + v = 19 a.
  EXPECT_NEAR(s->body->vy, 0.183791f, 1e-5f);
}

TEST_F(ShipSimulation, ThrustOnTheLastEnergySpendsBelowZeroThenPutsTheFlameOut) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  Fit(s, &thruster);
  // The cost is changed after the thruster is fitted and still applies, because the update charges
  // what the item definition says at that moment.
  thruster.energyCost = 5;
  s->energy = 1;
  s->thrustInput = -1;
  UpdateShip(s);
  // Thrust needs energy above 0, not enough for the whole cost: 1 - 5 = -4, and the push is still
  // a full one.
  EXPECT_EQ(s->energy, -4);
  EXPECT_FLOAT_EQ(s->body->vy, 0.0095f);
  // The ship drops its own pointer when the flame goes out, so the test keeps one to look at the
  // sprite, which stays in the scene and fades.
  SpriteNode* flame = s->thrustFlame;
  ASSERT_NE(flame, nullptr);
  UpdateShip(s);   // the input still stands, the energy does not
  EXPECT_EQ(s->thrustActive, 0);
  EXPECT_EQ(s->thrustFlame, nullptr);
  EXPECT_EQ(flame->fadeRate, -0.1f);
  EXPECT_EQ(s->energy, -4);
  EXPECT_FLOAT_EQ(s->body->vy, 0.0095f * 0.95f);   // drag only
  EXPECT_EQ(s->thrustInput, -1);
}

TEST_F(ShipSimulation, AnInputWithoutItsEquipmentIsAnInputThatIsOff) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  // Set by hand, so that the missing thruster is the one thing that can keep the ship at rest.
  s->acceleration = 0.01f;
  s->thrustInput = s->hooverInput = -1;
  UpdateShip(s);
  EXPECT_EQ(s->body->vy, 0.0f);
  EXPECT_EQ(s->energy, 100);
  EXPECT_EQ(s->thrustActive, 0);
  EXPECT_EQ(s->hooverActive, 0);
}

TEST_F(ShipSimulation, DriftingObjectsWrapAtTheSectorEdgeOnlyAwayFromTheCameraAndUntargeted) {
  ShipRecord* player = Flying(&hull, 0.0f, 0.0f, 0);
  gPlayerState.playerShip = player;
  // listenerX moves the camera along x. The last two inputs decide whether the player aims at the
  // object and whether there is a player ship at all.
  struct Case {
    float x, y, listenerX;
    bool targeted, playerShip;
    float afterX, afterY;
  };
  // An object past 50 is put exactly on the opposite edge and its overshoot is dropped: 51 becomes
  // -50, not -49. Landing on the edge counts as inside, so the object does not jump back at the
  // next update.
  const Case cases[] = {
      {51.0f, 0.0f, 0.0f, false, true, -50.0f, 0.0f},
      {-51.0f, 3.0f, 0.0f, false, true, 50.0f, 3.0f},
      {4.0f, 50.5f, 0.0f, false, true, 4.0f, -50.0f},
      {4.0f, -50.5f, 0.0f, false, true, 4.0f, 50.0f},
      {50.0f, 0.0f, 0.0f, false, true, 50.0f, 0.0f},     // on the edge: inside
      {51.0f, 0.0f, 43.0f, false, true, 51.0f, 0.0f},    // 8 units from the camera: d2 = 64
      {51.0f, 0.0f, 42.9f, false, true, -50.0f, 0.0f},   // just beyond
      {51.0f, 0.0f, 0.0f, true, true, 51.0f, 0.0f},      // the player's target
      {51.0f, 0.0f, 0.0f, false, false, 51.0f, 0.0f},    // no player ship
      {51.0f, 51.0f, 0.0f, false, true, -50.0f, 51.0f},  // beyond a corner: one axis a step
  };
  for (const Case& c : cases) {
    ShipRecord* rock = Flying(&smallHull, c.x, c.y, 0);
    rock->flightMode = kFlightDrifting;
    // A small velocity shows two things at once: UpdateShip does not add it to the position, and a
    // drifting object is not slowed by drag.
    rock->body->vx = 0.01f;
    rock->body->vy = -0.02f;
    gListenerPos[0] = c.listenerX;
    player->targets[0] = c.targeted ? rock : nullptr;
    gPlayerState.playerShip = c.playerShip ? player : nullptr;
    EXPECT_EQ(UpdateShip(rock), rock->next);
    EXPECT_EQ(rock->body->x, c.afterX) << c.x << "," << c.y;
    EXPECT_EQ(rock->body->y, c.afterY) << c.x << "," << c.y;
    EXPECT_EQ(rock->body->vx, 0.01f);   // nothing but the place changes
    EXPECT_EQ(rock->body->vy, -0.02f);
    player->targets[0] = nullptr;
    DestroyShip(rock);
  }
  // The corner case over two updates: the first moves x to -50 and leaves y at 51. In the second x
  // is on the edge and therefore inside, so y gets its turn.
  ShipRecord* rock = Flying(&smallHull, 51.0f, 51.0f, 0);
  rock->flightMode = kFlightDrifting;
  gPlayerState.playerShip = player;
  UpdateShip(rock);
  UpdateShip(rock);
  EXPECT_EQ(rock->body->x, -50.0f);
  EXPECT_EQ(rock->body->y, -50.0f);
}

TEST_F(ShipSimulation, CoastingObjectsRefreshTheirHeadingAndSlowDown) {
  ShipRecord* pod = Flying(&smallHull, 0.0f, 0.0f, 0);
  pod->flightMode = kFlightCoasting;
  // Turned directly on the body, so the stored heading is out of date until the update looks it up
  // again.
  pod->body->angleZ = 12345;
  pod->body->vx = 0.2f;
  pod->body->vy = -0.4f;
  // The pod has a thruster, energy and the input switched on, so the plain 5 percent loss of speed
  // below (0.2 to 0.19) shows that coasting skips thrust altogether.
  pod->thrustInput = -1;
  Fit(pod, &thruster);
  pod->energy = 50;
  UpdateShip(pod);
  EXPECT_EQ(pod->headingSin, gSinTable[12345]);
  EXPECT_EQ(pod->headingCos, gCosTable[12345]);
  EXPECT_FLOAT_EQ(pod->body->vx, 0.19f);
  EXPECT_FLOAT_EQ(pod->body->vy, -0.38f);
  EXPECT_EQ(pod->energy, 50);   // a coasting object runs no systems
}

// The direction is ship minus target, divided by the distance. For the first target that is (1 -
// 4, 1 - 5) / 5 = (-0.6, -0.8), which points the way a beam has to pull the target.
TEST_F(ShipSimulation, TargetGeometryIsTheUnitVectorFromEachTargetToTheShip) {
  ShipRecord* s = Flying(&hull, 1.0f, 1.0f, 0);
  ShipRecord* a = Flying(&hull, 4.0f, 5.0f, 0);
  ShipRecord* b = Flying(&hull, 1.0f, 1.0f, 0);   // on the spot: d itself, 0
  s->targets[0] = a;
  s->targets[1] = b;
  // A marker in an empty target slot, which a loop running on past the filled slots would
  // overwrite.
  s->targetDist[2] = 99.0f;
  UpdateShip(s);
  EXPECT_FLOAT_EQ(s->targetDist[0], 5.0f);
  EXPECT_FLOAT_EQ(s->targetDirX[0], -0.6f);
  EXPECT_FLOAT_EQ(s->targetDirY[0], -0.8f);
  // With both ships on one spot there is no direction to normalise. The result has to be plain
  // zeros, since dividing by the distance would give values that are not numbers.
  EXPECT_EQ(s->targetDist[1], 0.0f);
  EXPECT_EQ(s->targetDirX[1], 0.0f);
  EXPECT_EQ(s->targetDist[2], 99.0f);   // past the last target nothing is written
}

// ---- energy, shield, generator --------------------------------------------------------------

TEST_F(ShipSimulation, TheGeneratorChargesFasterPastEachLevelAndNeverAboveTheMaximum) {
  struct Case {
    int32_t before, after;
  };
  // The gain grows with the charge: 1 point at 0 and at 9, 2 at 10, 3 at 20 and 4 at 29. A
  // negative charge, which thrust can leave behind, climbs back one point at a time, and a full
  // store stays at 100.
  const Case cases[] = {
      {0, 1}, {-5, -4}, {9, 10}, {10, 12}, {20, 23}, {29, 33}, {96, 100}, {100, 100},
  };
  for (const Case& c : cases) {
    ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
    Fit(s, &generator);
    s->energyMax = 100;
    s->energy = c.before;
    UpdateShip(s);
    EXPECT_EQ(s->energy, c.after) << c.before;
    DestroyShip(s);
  }
}

TEST_F(ShipSimulation, ADamagedGeneratorGivesNothingAndSparks) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  ItemStack* g = Fit(s, &generator);
  g->flags |= kStackDamaged;
  s->energyMax = 100;
  s->energy = 50;
  const uint32_t sprites = MainSpriteCount();
  // The sparks take their angles from a shared running index, so its advance tells how many were
  // drawn. The cast to 16 bits below keeps the difference right even if the index wraps in
  // between.
  const uint16_t angles = gRandomAngleIndex;
  UpdateShip(s);
  EXPECT_EQ(s->energy, 50);
  EXPECT_EQ(MainSpriteCount(), sprites + 1);
  EXPECT_EQ(static_cast<uint16_t>(gRandomAngleIndex - angles), 2);   // place and heading
  UpdateShip(s);
  EXPECT_EQ(MainSpriteCount(), sprites + 2);
}

TEST_F(ShipSimulation, TheShieldCostsEveryUpdateBelowItsMaximumAndGainsEveryFourth) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  Fit(s, &shield);
  s->shieldMax = 2;
  s->energy = 100;
  // The recharge costs 2 points an update whether or not the shield gains in it. Two shield points
  // therefore take eight updates and 16 energy, from 100 to 84, after which nothing more is
  // charged.
  const int32_t expectShield[] = {0, 0, 0, 1, 1, 1, 1, 2, 2, 2};
  const int32_t expectEnergy[] = {98, 96, 94, 92, 90, 88, 86, 84, 84, 84};   // full: no cost
  for (int i = 0; i < 10; ++i) {
    UpdateShip(s);
    EXPECT_EQ(s->shield, expectShield[i]) << i;
    EXPECT_EQ(s->energy, expectEnergy[i]) << i;
  }
  // Out of energy or damaged: no recharge.
  s->shield = 0;
  s->energy = 0;
  UpdateShip(s);
  EXPECT_EQ(s->energy, 0);
  // Energy is back, so the damage alone must now hold the recharge off.
  s->energy = 100;
  s->shieldSlot->flags |= kStackDamaged;
  UpdateShip(s);
  EXPECT_EQ(s->energy, 100);
}

TEST_F(ShipSimulation, TheShieldFlashFollowsTheBodyAndIsForgottenWhenFaded) {
  ShipRecord* s = Flying(&hull, 2.0f, 3.0f, 0);
  ItemStack* sh = Fit(s, &shield);
  sh->flags |= kStackDamaged;   // it still fades
  s->shieldFlash = AddSprite(hull.bodyModel, 1);
  // Low enough that one update leaves the flash visible at 0.025 and the next removes it.
  s->shieldFlash->alpha = 0.05f;
  s->body->angleZ = 777;
  UpdateShip(s);
  ASSERT_NE(s->shieldFlash, nullptr);
  EXPECT_EQ(s->shieldFlash->x, 2.0f);
  EXPECT_EQ(s->shieldFlash->y, 3.0f);
  EXPECT_EQ(s->shieldFlash->angleZ, 777);
  EXPECT_FLOAT_EQ(s->shieldFlash->alpha, 0.025f);
  const uint32_t sprites = MainSpriteCount();
  UpdateShip(s);
  // The pointer must be cleared in the same update that removes the sprite, or the following
  // update would move a sprite that no longer exists.
  EXPECT_EQ(s->shieldFlash, nullptr);
  EXPECT_EQ(MainSpriteCount(), sprites - 1);
}

TEST_F(ShipSimulation, CooldownsAndAngerCountDownToZero) {
  struct Case {
    int32_t hyper, fire;
    // Anger is unsigned, so counting down from 0 would wrap to a huge value. The rows that start
    // at 0 check that this does not happen.
    uint32_t anger, aiState;
    int32_t hyperAfter, fireAfter;
    uint32_t angerAfter, aiAfter;
  };
  // The attack ends only in the update in which anger drops from 1 to 0. A ship that attacks with
  // anger already at 0 keeps attacking, as the third row shows.
  const Case cases[] = {
      {3, 2, 2, kAiAttack, 2, 1, 1, kAiAttack},
      {1, 1, 1, kAiAttack, 0, 0, 0, kAiDecide},   // the attack ends with the anger
      {0, 0, 0, kAiAttack, 0, 0, 0, kAiAttack},   // nothing below 0
      {0, 0, 1, kAiEvade, 0, 0, 0, kAiEvade},     // other states stay
  };
  for (const Case& c : cases) {
    ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
    s->hyperdriveCooldown = c.hyper;
    s->fireCooldown = c.fire;
    s->anger = c.anger;
    s->aiState = c.aiState;
    UpdateShip(s);
    EXPECT_EQ(s->hyperdriveCooldown, c.hyperAfter);
    EXPECT_EQ(s->fireCooldown, c.fireAfter);
    EXPECT_EQ(s->anger, c.angerAfter);
    EXPECT_EQ(s->aiState, c.aiAfter);
    DestroyShip(s);
  }
}

// ---- tractor beam ---------------------------------------------------------------------------

TEST_F(ShipSimulation, TheBeamPullsWhatItCanHoldAndLetsItGoWithAFreshTag) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  ShipRecord* pod = Flying(&smallHull, 0.0f, 5.0f, 0);   // straight ahead, 5 units out
  pod->flightMode = kFlightCoasting;
  Fit(s, &beam);
  s->targets[0] = pod;
  // The pod itself is never stepped in this test, so its velocity is purely what the beam gave it,
  // without drag.
  s->hooverInput = -1;
  const uint32_t sprites = MainSpriteCount();
  UpdateShip(s);
  // Holding works by giving the target the tag of the ship that pulls it.
  EXPECT_EQ(pod->tag, s->tag);   // held: the two no longer collide
  EXPECT_EQ(s->hooverActive, -1);
  EXPECT_EQ(s->energy, 97);
  EXPECT_FLOAT_EQ(pod->body->vy, -0.004f);   // (0, -1) / 5 x 1 x 0.04 / 2
  EXPECT_EQ(pod->body->vx, 0.0f);
  EXPECT_EQ(s->hooverPulse, 4);                  // the first pulse left at once
  EXPECT_EQ(MainSpriteCount(), sprites + 1);
  UpdateShip(s);
  EXPECT_EQ(s->hooverPulse, 3);
  EXPECT_EQ(MainSpriteCount(), sprites + 1);
  // Read before the release, because letting go hands the pod this number and moves the counter on
  // by one.
  const uint32_t nextTag = gNextShipTag;
  s->hooverInput = 0;
  UpdateShip(s);
  EXPECT_EQ(s->hooverActive, 0);
  EXPECT_EQ(pod->tag, nextTag);
  EXPECT_EQ(gNextShipTag, nextTag + 1);
}

TEST_F(ShipSimulation, TheBeamTakesInWhatItHoldsOnlyInFrontAndWithinTheRadii) {
  struct Case {
    float x, y;
    bool absorbed;
  };
  // Two conditions must hold together: the distance is within the sum of the radii, 1.5 here, and
  // the cosine of the angle off the nose is above that of 45 degrees. The point (1, 1) is 1.414
  // away, close enough, but lies exactly on the angle limit and so is only pulled.
  const Case cases[] = {
      {0.0f, 1.5f, true},     // ahead, within 1 + 0.5
      {0.0f, 1.6f, false},    // just out of reach: pulled
      {1.2f, 0.5f, false},    // within reach, but 67 degrees off the nose
      {1.0f, 1.0f, false},    // within reach at exactly 45 degrees (a = 0.70710677): pulled
      {0.0f, -1.0f, false},   // behind
  };
  for (const Case& c : cases) {
    ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
    ShipRecord* pod = Flying(&smallHull, c.x, c.y, 0);
    pod->flightMode = kFlightCoasting;
    Fit(s, &beam);
    s->targets[0] = pod;
    s->hooverInput = -1;
    // An absorbed pod is gone after the update, so its id is saved first and the list is searched
    // by id instead of reading through the old pointer.
    const uint32_t podId = pod->id;
    UpdateShip(s);
    bool present = false;
    for (const ShipRecord* p = gShipList; p; p = p->next) present |= p->id == podId;
    EXPECT_EQ(!present, c.absorbed) << c.x << "," << c.y;
    if (c.absorbed) {
      EXPECT_EQ(s->targets[0], nullptr);
    }
    DeleteAllShips();
  }
}

// A pirate's beam that takes the player's ship in ends the career, and the walk with it: the
// ship after it waits for the next update. With a game over already counting nothing more
// ends, and the walk goes on.
TEST_F(ShipSimulation, ABeamThatEndsTheCareerEndsTheWalk) {
  for (const bool alreadyOver : {false, true}) {
    SCOPED_TRACE(alreadyOver);
    ShipRecord* pirate = Flying(&hull, 0.0f, 0.0f, 0);
    pirate->role = kRolePirate;
    ShipRecord* player = Flying(&smallHull, 0.0f, 1.5f, 0);
    player->controller = kControllerPlayer;
    // Stands after the player in the list. Its cooldown serves as a witness: 4 afterwards means it
    // was stepped, 5 means the walk ended before it.
    ShipRecord* later = Flying(&hull, 20.0f, 20.0f, 0);
    later->hyperdriveCooldown = 5;
    gPlayerState.playerShip = player;
    Fit(pirate, &beam);
    pirate->targets[0] = player;
    pirate->hooverInput = -1;
    gGameOverTimer = alreadyOver ? 100 : 0;
    const std::vector<uint32_t> visited = Walk();
    EXPECT_EQ(gPlayerState.playerShip, nullptr);   // taken in either way
    if (alreadyOver) {
      EXPECT_EQ(gGameOverTimer, 100u);
      // The player's ship is missing from the visited ids because it was taken in before its own
      // turn came.
      EXPECT_EQ(visited, (std::vector<uint32_t>{pirate->id, later->id}));
      EXPECT_EQ(later->hyperdriveCooldown, 4);
    } else {
      EXPECT_EQ(gGameOverTimer, kGameOverCountdown);
      EXPECT_EQ(visited, std::vector<uint32_t>{pirate->id});
      EXPECT_EQ(later->hyperdriveCooldown, 5);
    }
    // The timer is global and would otherwise carry over into the next pass or the next test.
    gGameOverTimer = 0;
    DeleteAllShips();
  }
}

TEST_F(ShipSimulation, ATargetTooBigForTheBeamIsPulledWeaklyButNeverHeldOrTakenIn) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  // The ship is straight ahead and within the radii, 1.5 against 1 + 1, so its size alone keeps it
  // from being taken in. The pull is divided by the size of 10: 0.04 / 1.5 / 10, about 0.00267.
  ShipRecord* big = Flying(&hull, 0.0f, 1.5f, 0);   // size 10 over a pull size of 5
  Fit(s, &beam);
  s->targets[0] = big;
  s->hooverInput = -1;
  const uint32_t tag = big->tag;
  UpdateShip(s);
  ASSERT_EQ(s->targets[0], big);
  EXPECT_EQ(big->tag, tag);
  EXPECT_FLOAT_EQ(big->body->vy, -1.0f / 1.5f * 0.04f / 10.0f);
  s->hooverInput = 0;
  UpdateShip(s);
  // Switching the beam off gives a fresh tag only to a target that was held, and this one keeps
  // the tag it had.
  EXPECT_EQ(big->tag, tag);
}

// The pull is divided by the target's size. Without a check for 0 the push along y would be
// infinite, and the one along x would be 0 / 0, which is not a number.
TEST_F(ShipSimulation, AHullWithoutSizeIsNeverPulled) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  smallHull.size = 0;
  ShipRecord* pod = Flying(&smallHull, 0.0f, 4.0f, 0);
  Fit(s, &beam);
  s->targets[0] = pod;
  s->hooverInput = -1;
  UpdateShip(s);
  EXPECT_EQ(pod->body->vy, 0.0f);
  EXPECT_FALSE(std::isnan(pod->body->vx));
}

// ---- the jump -------------------------------------------------------------------------------

TEST_F(ShipSimulation, TheJumpGlowsLeapsAtTenAndWritesTheShipBackAtZero) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  ShipRecord* after = Flying(&hull, 9.0f, 9.0f, 0);
  TrafficRecord* rec = &gTraffic[7];
  rec->kind = kRoleTrader;
  rec->hull = &hull;
  s->traffic = rec;
  s->sectorX = 1;
  s->sectorY = 2;
  s->jumpSectorX = 5;
  s->jumpSectorY = 6;
  s->jumpCountdown = kJumpCountdownStart;
  const uint32_t sprites = MainSpriteCount();
  // The countdown starts at 60, so 49 updates bring it to 11, the last value before the leap.
  for (int i = 0; i < 49; ++i) EXPECT_EQ(UpdateShip(s), after);
  EXPECT_EQ(s->jumpCountdown, 11);
  EXPECT_EQ(MainSpriteCount(), sprites + 49);   // a glow every update
  EXPECT_EQ(s->body->vy, 0.0f);
  UpdateShip(s);
  EXPECT_EQ(s->jumpCountdown, 10);
  // The order matters: the leap adds 0.25 first and drag then leaves 0.2375.
  EXPECT_FLOAT_EQ(s->body->vy, 0.25f * 0.95f);   // the leap, then this update's drag
  for (int i = 0; i < 9; ++i) UpdateShip(s);
  EXPECT_EQ(s->jumpCountdown, 1);
  // The ship is removed during this call, so from here on the test reads only its traffic record
  // and the ship that followed it.
  EXPECT_EQ(UpdateShip(s), after);   // gone: the walk goes on with the ship that followed
  EXPECT_EQ(gShipList, after);
  // The record receives the jump's destination (5, 6), not the sector (1, 2) the ship left, and so
  // the trader lives on in the galaxy without a live ship.
  EXPECT_EQ(rec->sectorX, 5);
  EXPECT_EQ(rec->sectorY, 6);
  EXPECT_EQ(rec->state, kTrafficInSector);
}

TEST_F(ShipSimulation, APoliceShipLeavingTakesThePolicePresenceWithItUnlessStationsRemain) {
  // One other ship stays behind in each pass. A station of either kind or a second police ship
  // keeps the police present, and only the trader lets the flag drop to 0.
  for (uint32_t other : {kRoleTrader, kRoleTradeStation, kRolePoliceStation, kRolePolice}) {
    ShipRecord* cop = Flying(&hull, 0.0f, 0.0f, 0);
    cop->role = kRolePolice;
    cop->traffic = &gTraffic[3];
    cop->jumpCountdown = 1;
    Flying(&hull, 5.0f, 5.0f, 0)->role = other;
    gPoliceArrived = 1;
    UpdateShip(cop);
    EXPECT_EQ(gPoliceArrived, other == kRoleTrader ? 0 : 1) << other;
    DeleteAllShips();
  }
}

// With no traffic record there is nothing to write the destination back to, yet the craft must
// still leave the list and the walk must go on.
TEST_F(ShipSimulation, ACraftWithoutAGalaxyRecordJumpingOutStillLeaves) {
  ShipRecord* craft = Flying(&hull, 0.0f, 0.0f, 0);
  craft->role = kRoleCraft;
  craft->jumpCountdown = 1;
  ShipRecord* after = Flying(&hull, 5.0f, 5.0f, 0);
  EXPECT_EQ(UpdateShip(craft), after);
  EXPECT_EQ(ListIds(), std::vector<uint32_t>{after->id});
}

TEST_F(ShipSimulation, ThePlayerArrivesInTheNewSectorAndTheWalkStops) {
  ShipRecord* p = Flying(&hull, 10.0f, 10.0f, 0);
  p->controller = kControllerPlayer;
  gPlayerState.playerShip = p;
  p->traffic = &gTraffic[2];
  p->jumpSectorX = 8;
  p->jumpSectorY = 9;
  p->jumpCountdown = 1;
  p->inputMode = kInputNone;
  // A ship follows the player in the list, so the nullptr below means the walk was stopped and not
  // merely that it ran out of ships.
  Flying(&hull, 30.0f, 30.0f, 0);
  EXPECT_EQ(UpdateShip(p), nullptr);
  EXPECT_EQ(gPlayerState.playerShip, p);
  EXPECT_EQ(p->sectorX, 8);
  EXPECT_EQ(p->sectorY, 9);
  EXPECT_EQ(gTraffic[2].state, kTrafficLive);
  EXPECT_EQ(gTraffic[2].sectorX, 8);
  // The arrival point is checked by its distance from the centre alone, because its direction is
  // not fixed by this test.
  EXPECT_NEAR(std::hypot(p->body->x, p->body->y), 3.0f, 1e-5f);
  EXPECT_EQ(gPlayerState.heading, p->body->angleZ);
  EXPECT_EQ(p->inputMode, kInputFlight);
  EXPECT_EQ(gGameOverTimer, 0u);
}

TEST_F(ShipSimulation, OnlyFourSoundUnitsOfTheQuestItemInOneStackWinTheGame) {
  ASSERT_NE(gQuestItem, nullptr);
  struct Case {
    uint16_t count, flags;
    bool wins;
  };
  // The count must be exactly four: five units fail just as three do, and so does a damaged stack
  // of four.
  const Case cases[] = {{4, 0, true}, {3, 0, false}, {5, 0, false}, {4, kStackDamaged, false}};
  for (const Case& c : cases) {
    ShipRecord* p = Flying(&hull, 10.0f, 10.0f, 0);
    p->controller = kControllerPlayer;
    gPlayerState.playerShip = p;
    gPlayerState.earnings = 1234;
    p->traffic = &gTraffic[2];
    p->jumpCountdown = 1;
    // Plenty of room, so that cargo space cannot limit how many units are added.
    p->freeCargo = 1000;
    ItemStack* quest = nullptr;
    for (uint16_t k = 0; k < c.count; ++k) quest = AddItemUnit(p, gQuestItem);
    ASSERT_NE(quest, nullptr);
    // Makes sure that the units piled up in one stack, since the winning condition looks at a
    // single stack.
    ASSERT_EQ(quest->count, c.count);
    quest->flags |= c.flags;
    gGameOverTimer = 0;
    EXPECT_EQ(UpdateShip(p), nullptr);
    EXPECT_EQ(gGameOverTimer != 0, c.wins) << c.count << " " << c.flags;
    EXPECT_EQ(gPlayerState.playerShip, c.wins ? nullptr : p);
    // Winning adds ten million to the earnings: 1234 becomes 10001234.
    EXPECT_EQ(gPlayerState.earnings, c.wins ? 10001234u : 1234u);
    gPlayerState.playerShip = nullptr;
    DeleteAllShips();
  }
}

// ---- crew events ----------------------------------------------------------------------------

class CrewEvents : public SimTest {
 protected:
  // The first draw of an event picks its kind out of three: 0 is a violent passenger, 1 a repair
  // and 2 the healing of a wounded person.
  static uint32_t SeedForEvent(uint32_t e) {
    return SeedWhere([e](uint32_t* s) { return RandomBelow(s, 3) == e; });
  }
  // A person of the speciality: the first seed from start whose one draw of 3 gives it.
  static uint32_t SeedOfSpeciality(uint32_t speciality, uint32_t start) {
    for (uint32_t seed = start;; ++seed) {
      uint32_t s = seed;
      if (RandomBelow(&s, 3) == speciality) return seed;
    }
  }
  std::string Scratch() const { return gTextBank.scratch; }
  // Crew messages are consecutive lines of the text bank, and k counts from the first of them.
  std::string CrewLine(uint32_t k) const { return TextLine(&gTextBank, gCrewMessagesTextLine + k); }
  static std::string Name(const CrewMember* p) {
    char out[kPersonTextSize];
    MakePersonName(p, out);
    return out;
  }
};

TEST_F(CrewEvents, TheTimerFiresOnlyWhenItsCountReachesZero) {
  struct Case {
    int32_t timer;
    bool fires;
  };
  // A timer of 0 on entry (hangar craft, life pods) or below it never fires; the lowest count
  // wraps instead of overflowing.
  const Case cases[] = {{3, false}, {2, false}, {1, true}, {0, false}, {-7, false}, {INT32_MIN, false}};
  for (const Case& c : cases) {
    ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
    s->eventTimer = c.timer;
    // An event shows itself by moving the random state, so comparing the state before and after
    // tells whether one took place.
    const uint32_t state = gRandState;
    UpdateShip(s);
    EXPECT_EQ(gRandState != state, c.fires) << c.timer;   // every event draws its kind
    // A timer that fires restarts at the full interval. The others go down by one in unsigned
    // arithmetic, because subtracting from INT32_MIN as a signed number would be undefined.
    EXPECT_EQ(s->eventTimer, c.fires ? kCrewEventInterval
                                     : static_cast<int32_t>(static_cast<uint32_t>(c.timer) - 1u))
        << c.timer;
    DestroyShip(s);
  }
}

TEST_F(CrewEvents, ARobotRepairsADamagedItemButNeverArmour) {
  struct Case {
    ItemDef* item;
    bool repaired;
  };
  ItemDef armour = Item(kItemArmour);
  armour.size = 0;
  robot.robotKind = kRobotMaintenance;
  const Case cases[] = {{&generator, true}, {&radar, true}, {&armour, false}};
  for (const Case& c : cases) {
    ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
    gPlayerState.playerShip = s;
    Fit(s, &robot);
    ItemStack* broken = Fit(s, c.item);
    broken->flags |= kStackDamaged;
    // A reduced range. Repairing the radar must also work the range out again, giving 400, or the
    // ship would stay half blind with a sound radar.
    s->scanRangeSq = 36.0f;
    s->eventTimer = 1;
    // Fixing the kind of event is enough, because there is just one robot and one damaged item to
    // choose from.
    gRandState = SeedForEvent(1);
    gPlayerState.messageTimer = 0;
    UpdateShip(s);
    EXPECT_EQ((broken->flags & kStackDamaged) == 0, c.repaired) << c.item->type;
    if (c.item == &radar) {
      EXPECT_EQ(s->scanRangeSq, 400.0f);
    }
    if (c.repaired) {
      EXPECT_EQ(Scratch(), std::string(TextLine(&gTextBank, c.item->textLine + 1)) + " " + CrewLine(1));
      EXPECT_EQ(gPlayerState.messageTimer, 100u);
    } else {
      EXPECT_EQ(gPlayerState.messageTimer, 0u);
    }
    gPlayerState.playerShip = nullptr;
    DeleteAllShips();
  }
}

TEST_F(CrewEvents, NobodyAbleToRepairMeansNothingIsDrawnOrRepaired) {
  robot.robotKind = kRobotMaintenance;
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  ItemStack* bot = Fit(s, &robot);
  bot->flags |= kStackDamaged;   // a broken robot does not count
  ItemStack* broken = Fit(s, &generator);
  broken->flags |= kStackDamaged;
  s->eventTimer = 1;
  gRandState = SeedForEvent(1);
  // The same draw is replayed on a copy of the state. If the event drew anything more before
  // finding nobody able to repair, the two states would differ.
  uint32_t expected = gRandState;
  RandomBelow(&expected, 3);   // the kind is the only draw
  UpdateShip(s);
  EXPECT_EQ(gRandState, expected);
  EXPECT_NE(broken->flags & kStackDamaged, 0);
}

TEST_F(CrewEvents, AWoundedCaptainIsAlwaysHealedAndAnyoneElseDiesOneTimeInTen) {
  robot.robotKind = kRobotMedical;
  struct Case {
    bool captain;
    bool lowPercent;
    bool dies;
  };
  const Case cases[] = {{true, true, false}, {true, false, false}, {false, true, true}, {false, false, false}};
  for (const Case& c : cases) {
    ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
    gPlayerState.playerShip = s;
    Fit(s, &robot);
    CrewMember* captain = AddCrewMember(s, 1001, kCrewOnDuty);
    AssignCrewToPost(s, captain);
    CrewMember* mate = AddCrewMember(s, 1002, kCrewOnDuty);
    CrewMember* patient = c.captain ? captain : mate;
    patient->flags |= kCrewWounded;
    // Taken before the update, because a patient who dies is removed from the crew and can no
    // longer be read.
    const std::string name = Name(patient);
    s->eventTimer = 1;
    // Kind 2, then a medic among the assistants (only the robot is one), then the one wounded.
    gRandState = SeedWhere([](uint32_t* st) {
      return RandomBelow(st, 3) == 2 && RandomBelow(st, 2) < 1;
    });
    // Percentages come from their own running index, not from the random state, so the chance of
    // dying is steered separately. A value below 10 kills the mate but must leave the captain
    // unharmed.
    gPercentIndex = PercentIndexWhere([&c](int32_t p) { return c.lowPercent ? p < 10 : p >= 10; });
    const int32_t berths = s->freeBerths;
    UpdateShip(s);
    if (c.dies) {
      EXPECT_EQ(s->crew, captain);
      EXPECT_EQ(captain->next, nullptr);
      // A death frees the berth the person had taken.
      EXPECT_EQ(s->freeBerths, berths + 1);
      EXPECT_EQ(Scratch(), name + " " + CrewLine(6));
    } else {
      EXPECT_EQ(patient->flags & kCrewWounded, 0);
      EXPECT_EQ(Scratch(), name + " " + CrewLine(2));
    }
    EXPECT_EQ(s->captain, captain);
    gPlayerState.playerShip = nullptr;
    DeleteAllShips();
  }
}

// Passengers: the captain (seed 2001), a wanted passenger and an innocent one.
struct ViolentCase {
  // The list order is captain, culprit, innocent, so the number drawn for the victim is also the
  // position in it. The culprit can be drawn too, which is the case of being shot.
  uint32_t victim;   // index in the crew list
  uint32_t line;     // the message: 3 captain murdered, 4 the culprit shot, 5 another murdered
};

class ViolentPassenger : public CrewEvents, public ::testing::WithParamInterface<ViolentCase> {};

TEST_P(ViolentPassenger, KillsTheDrawnVictimAndTheCaptainsDeathEndsTheCareerAndTheWalk) {
  const ViolentCase c = GetParam();
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  s->controller = kControllerPlayer;
  gPlayerState.playerShip = s;
  CrewMember* captain = AddCrewMember(s, 2001, kCrewOnDuty);
  AssignCrewToPost(s, captain);
  CrewMember* culprit = AddPassenger(s, 2002);
  // Fine points mark a passenger as wanted. The innocent one has none, which leaves a single
  // possible culprit.
  culprit->finePoints = 50;
  CrewMember* innocent = AddPassenger(s, 2003);
  innocent->finePoints = 0;
  CrewMember* people[] = {captain, culprit, innocent};
  // Both names are made now because the victim is gone after the update, and in one case the
  // victim is the culprit.
  const std::string culpritName = Name(culprit), victimName = Name(people[c.victim]);
  ShipRecord* later = Flying(&hull, 20.0f, 20.0f, 0);
  later->hyperdriveCooldown = 5;
  s->eventTimer = 1;
  // The predicate makes the event's draws in the event's order: the kind, the chance of violence,
  // the culprit and the victim among the three aboard. The culprit draw has one possible result
  // but must stay, since it takes its place in the sequence.
  gRandState = SeedWhere([&c](uint32_t* st) {
    return RandomBelow(st, 3) == 0 && RandomBelow(st, 1000) < 5 && RandomBelow(st, 1) == 0 &&
           RandomBelow(st, 3) == c.victim;
  });
  const std::vector<uint32_t> visited = Walk();
  // The captain's murder is reported under the murderer's name, the other two messages under the
  // name of the person who died.
  EXPECT_EQ(Scratch(), (c.line == 3 ? culpritName : victimName) + " " + CrewLine(c.line));
  uint32_t aboard = 0;
  for (const CrewMember* p = s->crew; p; p = p->next) ++aboard;
  EXPECT_EQ(aboard, 2u);
  if (c.victim == 0) {
    // The pilot died aboard: the career ends and nobody after the ship is stepped.
    EXPECT_EQ(s->captain, nullptr);
    EXPECT_EQ(gGameOverTimer, 400u);
    EXPECT_EQ(visited, std::vector<uint32_t>{s->id});
    // The ship behind was not stepped, so its cooldown still has the value set above.
    EXPECT_EQ(later->hyperdriveCooldown, 5);
  } else {
    EXPECT_EQ(s->captain, captain);
    EXPECT_EQ(gGameOverTimer, 0u);
    EXPECT_EQ(visited, (std::vector<uint32_t>{s->id, later->id}));
    EXPECT_EQ(later->hyperdriveCooldown, 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Victims, ViolentPassenger,
                         ::testing::Values(ViolentCase{0, 3}, ViolentCase{1, 4}, ViolentCase{2, 5}));

TEST_F(CrewEvents, AComputerShipWhoseCaptainIsMurderedDies) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  CrewMember* captain = AddCrewMember(s, 2001, kCrewOnDuty);
  AssignCrewToPost(s, captain);
  AddPassenger(s, 2002)->finePoints = 50;
  s->eventTimer = 1;
  // Only the captain and the passenger are aboard, so the victim is drawn from two here and 0 is
  // the captain.
  gRandState = SeedWhere([](uint32_t* st) {
    return RandomBelow(st, 3) == 0 && RandomBelow(st, 1000) < 5 && RandomBelow(st, 1) == 0 &&
           RandomBelow(st, 2) == 0;
  });
  UpdateShip(s);
  EXPECT_EQ(s->captain, nullptr);
  // The ship is not the player's, so losing its captain sets it dying and leaves the game-over
  // timer alone.
  EXPECT_EQ(s->flightMode, kFlightDying);
  EXPECT_EQ(gGameOverTimer, 0u);
}

// ---- dying and the arrest -------------------------------------------------------------------

TEST_F(ShipSimulation, ADyingShipIsFreedWhenItsCountdownReachesOne) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  ShipRecord* after = Flying(&hull, 5.0f, 0.0f, 0);
  s->flightMode = kFlightDying;
  s->deathCountdown = 3;
  EXPECT_EQ(UpdateShip(s), after);
  EXPECT_EQ(s->deathCountdown, 2);
  // The countdown goes from 2 to 1 and the ship is freed in this very call, so afterwards only the
  // list is examined.
  EXPECT_EQ(UpdateShip(s), after);
  EXPECT_EQ(ListIds(), std::vector<uint32_t>{after->id});
}

TEST_F(ShipSimulation, AnUnknownFlightModeDoesNothing) {
  ShipRecord* s = Flying(&hull, 0.0f, 0.0f, 0);
  s->flightMode = 5;
  // Would drop to 2 in an ordinary update, so an unchanged value shows that the whole step was
  // skipped.
  s->hyperdriveCooldown = 3;
  EXPECT_EQ(UpdateShip(s), nullptr);   // the last ship
  EXPECT_EQ(s->hyperdriveCooldown, 3);
  EXPECT_EQ(UpdateShip(nullptr), nullptr);
}

TEST_F(ShipSimulation, AnArrestWithoutAPoliceStationElsewhereEndsTheCareer) {
  ShipRecord* p = Flying(&hull, 0.0f, 0.0f, 0);
  gPlayerState.playerShip = p;
  p->sectorX = 4;
  p->sectorY = 4;
  // A station in the sector where the arrest happens does not count, so the search comes up empty.
  gTraffic[10].kind = kRolePoliceStation;   // only in the player's own sector
  gTraffic[10].sectorX = 4;
  gTraffic[10].sectorY = 4;
  Flying(&hull, 9.0f, 9.0f, 0);
  p->flightMode = kFlightArrested;
  EXPECT_EQ(UpdateShip(p), nullptr);
  // The mode is put back to flying even though no station was found, so the arrest is handled once
  // and not again at the next update.
  EXPECT_EQ(p->flightMode, kFlightFlying);
  EXPECT_EQ(gGameOverTimer, 400u);
  EXPECT_EQ(gShipScreenRequest, 0u);
}

TEST_F(ShipSimulation, TheArrestedPlayerIsDockedAtAPoliceStationThatCanTakeTheShip) {
  HullDef stationHull = hull;
  stationHull.portCount = 1;
  // The ship's size is 10, so a limit of 10 just admits it while the 9 of the other station turns
  // it away.
  stationHull.maxDockSize = 10;
  HullDef tooSmall = stationHull;
  tooSmall.maxDockSize = 9;
  ShipRecord* p = Flying(&hull, 0.0f, 0.0f, 0);
  gPlayerState.playerShip = p;
  p->sectorX = p->sectorY = 4;
  // Two police stations in sector (11, 12), the first too small for the ship; they come live
  // when the arrest enters that sector.
  for (uint32_t i : {9u, 10u}) {
    gTraffic[i].kind = kRolePoliceStation;
    gTraffic[i].state = kTrafficInSector;
    gTraffic[i].group = 1;
    gTraffic[i].seed = 1000 + i;
    gTraffic[i].sectorX = 11;
    gTraffic[i].sectorY = 12;
    gTraffic[i].destX = gTraffic[i].destY = -1;
  }
  gTraffic[9].hull = &tooSmall;
  gTraffic[10].hull = &stationHull;
  p->flightMode = kFlightArrested;
  EXPECT_EQ(UpdateShip(p), nullptr);
  // The stations become ships only during the update, so the right one is found by the traffic
  // record it points back to.
  ShipRecord* station = gShipList;
  while (station && station->traffic != &gTraffic[10]) station = station->next;
  ASSERT_NE(station, nullptr);
  EXPECT_EQ(p->sectorX, 11);
  EXPECT_EQ(p->jumpSectorY, 12);
  // Docking moves the ship from the sector's list into the station's hangar. It must be in one
  // list only, hence the empty next pointer and the position of -1 in the ship list.
  EXPECT_EQ(station->hangar, p);
  EXPECT_EQ(p->next, nullptr);
  EXPECT_EQ(p->owner, station);
  EXPECT_EQ(ShipOrdinal(gShipList, p), -1);
  EXPECT_EQ(gShipScreenRequest, 0xFFFFFFFFu);
  EXPECT_EQ(gPlayerState.playerShip, p);
  EXPECT_EQ(gGameOverTimer, 0u);
}

}  // namespace
