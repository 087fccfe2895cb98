// The forward gun, the turrets and the missile launchers, driven update by update as the
// simulation step drives them, on ships of a real hull with weapons of known values.
#include <gtest/gtest.h>

#include <cmath>

#include "flight/combat/docking_ports.h"
#include "flight/hud/hud_models.h"
#include "flight/shot_fixture.h"
#include "galaxy/player_state.h"

namespace {

// Fires weapons by setting input fields on a ship and running the step, then compares the shot
// list, the energy and the sounds with worked-out numbers. An input of -1 means held and 0 means
// released. A shot record comes from the pool, or is newly made when the pool is empty, goes to
// the head of gShotList and returns to the pool when recycled. Missiles use the same step and
// lists but add launcher selection, a target lock and the return of cargo room.
class Weapons : public ShotTest {};

// The first shot falls on update 1 and the next ones a reload apart: with reload 3 they come at
// updates 1, 4 and 7, so 3 updates give one shot and 7 give three. Reloads of 0 and 1 both fire on
// every update. Two units fire one shot but pay for both: three shots at 2 x 5 take 30 and leave
// 970.
TEST_F(Weapons, TheGunFiresAtOnceThenEveryReloadAndEveryUnitOfTheStackCosts) {
  struct Case {
    uint16_t units;
    int32_t reload;
    int updates;
    uint32_t shots;
  } cases[] = {
      {1, 3, 1, 1}, {1, 3, 3, 1}, {1, 3, 4, 2}, {1, 3, 7, 3}, {2, 3, 7, 3}, {1, 0, 4, 4}, {2, 1, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.units << " units, reload " << c.reload << ", " << c.updates << " updates");
    ShipRecord* ship = Ship(0, 0, 0);
    ItemDef* gun = Weapon(kItemForwardWeapon, 5, c.reload, 40, 0.3f);
    for (uint16_t u = 0; u < c.units; ++u) AddItemUnit(ship, gun);
    ASSERT_EQ(ship->forwardWeaponSlot->count, c.units);
    // Fitting a gun starts its reload, which would push the first shot past update 1.
    ship->fireCooldown = 0;   // fitted long ago
    ship->fireInput = -1;
    for (int k = 0; k < c.updates; ++k) Step(ship);
    EXPECT_EQ(Count(gShotList), c.shots) << "one shot a time whatever the count";
    EXPECT_EQ(ship->energy, 1000 - 5 * c.units * static_cast<int32_t>(c.shots));
    EXPECT_EQ(ship->shotCounter, c.shots);
    EXPECT_EQ(ship->fireActive, -1);
    EXPECT_TRUE(Looping(ship->fireLoopSound));
    // Count takes in the whole shot list, so ships and shots must be gone before the next case.
    DeleteAllShips();
    RecycleAllShots();
  }
}

TEST_F(Weapons, LettingGoStopsTheLoopAndPlaysTheStopSoundOnceEvenWithoutAShot) {
  ShipRecord* ship = Ship(0, 0, 0);
  AddItemUnit(ship, Weapon(kItemForwardWeapon, 5, 10, 40, 0.3f));   // fitting starts the reload
  ship->fireInput = -1;
  // The held trigger starts the loop although the reload of 10 keeps the gun from firing.
  Step(ship);
  EXPECT_EQ(Count(gShotList), 0u) << "still reloading";
  EXPECT_TRUE(Looping(ship->fireLoopSound));
  ship->fireInput = 0;
  Step(ship);
  EXPECT_FALSE(Playing(ship->fireLoopSound));
  EXPECT_TRUE(Playing(ship->fireStopSound));
  EXPECT_EQ(ship->fireActive, 0);
  // The stop sound is silenced first, since otherwise one still playing could not be told from a
  // second start.
  Hush(ship);
  Step(ship);
  EXPECT_FALSE(Playing(ship->fireStopSound)) << "once";
}

// The gun asks for energy above zero, not for the full price: 1 - 5 = -4. With a reload of 0 the
// cooldown never holds it back, so the second shot fails for lack of energy alone. At 3 it fires
// again.
TEST_F(Weapons, EnergyIsCheckedAboveZeroAndMayBeDrivenBelowIt) {
  ShipRecord* ship = Ship(0, 0, 0);
  AddItemUnit(ship, Weapon(kItemForwardWeapon, 5, 0, 40, 0.3f));
  ship->fireCooldown = 0;
  ship->fireInput = -1;
  ship->energy = 1;
  Step(ship);
  EXPECT_EQ(Count(gShotList), 1u);
  EXPECT_EQ(ship->energy, -4);
  Step(ship);
  EXPECT_EQ(Count(gShotList), 1u) << "no energy, no shot";
  EXPECT_EQ(ship->fireActive, 0) << "the loop goes out although the trigger is held";
  EXPECT_TRUE(Playing(ship->fireStopSound));
  ship->energy = 3;
  Step(ship);
  EXPECT_EQ(Count(gShotList), 2u);
  EXPECT_EQ(ship->fireActive, -1);
}

TEST_F(Weapons, AGunShotLeavesTheMountAlongTheNoseWithTheWeaponsValues) {
  ShipRecord* ship = Ship(2.0f, -1.0f, 16384);   // the nose points along -x
  ItemDef* gun = Weapon(kItemForwardWeapon, 5, 0, 37, 0.3f);
  gun->hitRangeSq = 0.5f;
  gun->flashModel = ModelOfSlot(41);
  gun->flashFade = -0.125f;
  gun->trailModel = ModelOfSlot(42);
  gun->shotEffect = EffectDefinitionAt(3);
  AddItemUnit(ship, gun);
  ship->fireCooldown = 0;
  ship->fireInput = -1;
  ship->body->vx = 1.0f;   // the ship's own motion is not given to the shot
  Step(ship);
  ASSERT_EQ(Count(gShotList), 1u);
  const ShotRecord* shot = gShotList;
  // 16384 is a quarter of the 65536 steps in a full turn, so the sine is about 1 and the cosine
  // about 0. The nose is (-sine, cosine), and a speed of 0.3 becomes about (-0.3, 0).
  const float s = gSinTable[16384], c = gCosTable[16384];
  // The mount's offset is turned by the ship's heading before the ship's position is added.
  const float mx = 2.0f + hull->forwardX * c - hull->forwardY * s;
  const float my = -1.0f + hull->forwardX * s + hull->forwardY * c;
  ASSERT_NE(shot->sprite, nullptr);
  EXPECT_FLOAT_EQ(shot->sprite->x, mx);
  EXPECT_FLOAT_EQ(shot->sprite->y, my);
  EXPECT_EQ(shot->sprite->angleZ, 16384);
  EXPECT_FLOAT_EQ(shot->sprite->vx, -0.3f * s);
  EXPECT_FLOAT_EQ(shot->sprite->vy, 0.3f * c);
  EXPECT_EQ(shot->sprite->effect, EffectDefinitionAt(3));
  EXPECT_EQ(shot->life, 37);
  EXPECT_FLOAT_EQ(shot->speed, 0.3f);
  EXPECT_FLOAT_EQ(shot->fastHitRangeSq, 0.5f);
  EXPECT_EQ(shot->firer, ship);
  EXPECT_EQ(shot->weapon, gun);
  EXPECT_EQ(shot->target, nullptr);
  EXPECT_EQ(shot->mayHitFirer, 0);
  EXPECT_EQ(shot->laterMayHitFirer, 0) << "a gun never hits its own ship";
  EXPECT_EQ(shot->self, shot);
  ASSERT_NE(shot->trail, nullptr);
  EXPECT_EQ(shot->trail->model, ModelOfSlot(42));
  EXPECT_FLOAT_EQ(shot->trail->x, mx);
  EXPECT_FLOAT_EQ(shot->trail->vy, shot->sprite->vy);
  EXPECT_EQ(shot->trail->angleZ, 16384);
  int flashes = 0;
  for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next) {
    // The test holds no pointer to the flash, so it is found by its model; the count then shows
    // that one shot makes one flash.
    if (n->model != ModelOfSlot(41)) continue;
    ++flashes;
    EXPECT_FLOAT_EQ(n->x, mx);
    EXPECT_FLOAT_EQ(n->fadeRate, -0.125f);
    EXPECT_EQ(n->vx, 0.0f) << "the flash stays where it was fired";
  }
  EXPECT_EQ(flashes, 1);
}

// The counter is raised first and its low bit then picks the sound: 1, 2 and 3 give sounds 1, 0
// and 1. Three shots a step is an odd number, so on the next step 4, 5 and 6 give each weapon its
// other sound.
TEST_F(Weapons, GunAndTurretsAlternateTheirShotSoundsThroughOneCounter) {
  ShipRecord* ship = Ship(0, 0, 0);
  AddItemUnit(ship, Weapon(kItemForwardWeapon, 1, 0, 40, 0.3f));
  ItemDef* turret = Weapon(kItemTurretWeapon, 1, 0, 40, 0.3f);
  AddItemUnit(ship, turret);
  AddItemUnit(ship, turret);
  // Units of one turret type share a stack, and each mount points at it, so equal pointers still
  // mean two turrets.
  ASSERT_EQ(ship->turretSlots[0], ship->turretSlots[1]);
  ship->fireCooldown = 0;
  ship->fireInput = ship->turretFireInput[0] = ship->turretFireInput[1] = -1;
  Step(ship);
  // Gun first (counter 1), then turret 0 (2) and turret 1 (3).
  EXPECT_EQ(ship->shotCounter, 3u);
  EXPECT_TRUE(Playing(ship->shotSounds[1]));
  EXPECT_FALSE(Playing(ship->shotSounds[0]));
  EXPECT_TRUE(Playing(ship->turretShotSounds[0][0]));
  EXPECT_FALSE(Playing(ship->turretShotSounds[0][1]));
  EXPECT_TRUE(Playing(ship->turretShotSounds[1][1]));
  EXPECT_FALSE(Playing(ship->turretShotSounds[1][0]));
  Hush(ship);
  Step(ship);
  EXPECT_EQ(ship->shotCounter, 6u);
  EXPECT_TRUE(Playing(ship->shotSounds[0]));
  EXPECT_TRUE(Playing(ship->turretShotSounds[0][1]));
  EXPECT_TRUE(Playing(ship->turretShotSounds[1][0]));
  EXPECT_EQ(Count(gShotList), 6u);
}

TEST_F(Weapons, ATurretFiresAlongItsOwnHeadingFromJustAheadOfItsMount) {
  ShipRecord* ship = Ship(1.0f, 2.0f, 8192);
  ItemDef* turret = Weapon(kItemTurretWeapon, 7, 4, 40, 0.25f);
  AddItemUnit(ship, turret);
  AddItemUnit(ship, turret);
  AddItemUnit(ship, turret);   // with every mount taken a unit is carried: it still costs once
  const uint16_t aim = 40000;
  ship->turretSprites[1]->angleZ = aim;
  ship->turretFireInput[1] = -1;
  gListenerPos[0] = 40.0f;   // far enough that the turret count divides the volume
  // No cooldown is cleared here as it is for the gun: the turret fires on update 1 and, with a
  // reload of 4, again on update 5.
  for (int k = 0; k < 5; ++k) Step(ship);
  ASSERT_EQ(Count(gShotList), 2u) << "at once, then after the reload of 4";
  // Unlike the gun, a turret pays for one unit a shot, though three are aboard: 2 x 7 = 14.
  EXPECT_EQ(ship->energy, 1000 - 2 * 7);
  const ShotRecord* shot = gShotList->next;   // the first, pushed before the second
  const float s = ship->headingSin, c = ship->headingCos;
  const float tx = hull->turrets.x[1], ty = hull->turrets.y[1];
  // The mount turns with the ship, but the last 0.1 runs along the turret's own aim, so both
  // angles enter the position.
  EXPECT_FLOAT_EQ(shot->sprite->x, 1.0f + tx * c - ty * s + 0.1f * -gSinTable[aim]);
  EXPECT_FLOAT_EQ(shot->sprite->y, 2.0f + tx * s + ty * c + 0.1f * gCosTable[aim]);
  EXPECT_EQ(shot->sprite->angleZ, aim);
  EXPECT_FLOAT_EQ(shot->sprite->vx, 0.25f * -gSinTable[aim]);
  EXPECT_EQ(Count(gShotList), 2u);
  // The turret count divides the index into the volume table, in whole numbers, and not the volume
  // itself.
  const uint32_t index = SoundDistanceIndex(1.0f, 2.0f) / hull->turretCount;
  EXPECT_EQ(AudioGetVolume(ship->turretLoopSounds[1].buffer), gEffectDistanceVolume[index]);
  EXPECT_EQ(ship->turretFireActive[0], 0) << "only the turret asked fires";
  ship->turretFireInput[1] = 0;
  Step(ship);
  EXPECT_EQ(ship->turretFireActive[1], 0);
  EXPECT_TRUE(Playing(ship->turretStopSounds[1]));
}

// After a step with every trigger held, FireTurret is called directly, so it must itself turn down
// empty slots and the index 99.
TEST_F(Weapons, NothingFiresWithoutAWeaponInTheSlotOrPastTheHullsTurrets) {
  ShipRecord* ship = Ship(0, 0, 0);
  ship->fireInput = -1;
  for (int32_t& t : ship->turretFireInput) t = -1;
  Step(ship);
  for (uint32_t i = 0; i < kShipTurretSlots; ++i) FireTurret(ship, i);
  FireTurret(ship, 99);
  EXPECT_EQ(Count(gShotList), 0u);
  EXPECT_EQ(ship->energy, 1000);
  EXPECT_EQ(ship->fireActive, 0);
  EXPECT_FALSE(Looping(ship->fireLoopSound));
  for (int32_t a : ship->turretFireActive) EXPECT_EQ(a, 0);
  // There is no result to check for a null ship; these calls pass by returning.
  FireForwardGun(nullptr);
  FireTurret(nullptr, 0);
  FireMissile(nullptr);
}

// --- Missiles, torpedoes and mines --------------------------------------------------------

class Missiles : public ShotTest {
 protected:
  ShipRecord* ship = nullptr;
  // SetUp makes the record but fits none, so a test adds the units it needs.
  ItemDef* missile = nullptr;
  void SetUp() override {
    ShotTest::SetUp();
    ship = Ship(0, 0, 0);
    missile = Weapon(kItemMissile, 9, 0, 300, 0.1f);
    // The room one unit takes, which each launch gives back to freeCargo.
    missile->size = 2;
  }
  // Arms launcher k (1-based) and fires it through the step.
  void Launch(int32_t k) {
    // Set again for every launch, because firing puts the selection back to 0. Launcher k uses
    // slot k - 1.
    ship->selectedLauncher = k;
    ship->launchInput = -1;
    Step(ship);
  }
};

// Twelve itself is still in range. Beyond it the missile leaves all the same, but without a
// target, and the ship aimed at is neither alerted nor angered.
TEST_F(Missiles, ALockNeedsTheTargetWithinTwelveUnits) {
  struct Case {
    float distance;
    bool locks;
  } cases[] = {{0.5f, true}, {12.0f, true}, {12.01f, false}, {30.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    ShipRecord* target = Ship(0, c.distance, 0);
    target->controller = kControllerComputer;
    target->groupId = 200;
    ship->groupId = 300;
    ship->targets[0] = target;
    AddItemUnit(ship, missile);
    Launch(1);
    ASSERT_NE(gShotList, nullptr);
    EXPECT_EQ(gShotList->target, c.locks ? target : nullptr);
    EXPECT_EQ(target->missileAlert, c.locks ? -1 : 0) << "a locked-on flying ship is told";
    EXPECT_EQ(target->anger, c.locks ? 1500u : 0u);
    // The shot and the target list both hold pointers to the target, so they are cleared before it
    // is destroyed.
    RecycleShot(gShotList);
    ship->targets[0] = nullptr;
    DestroyShip(target);
  }
}

// At distance 3 the coasting ship is locked on like any other, so its flight mode alone keeps the
// alert at 0.
TEST_F(Missiles, OnlyAFlyingTargetIsToldOfTheLock) {
  ShipRecord* pod = Ship(0, 3.0f, 0);
  pod->flightMode = kFlightCoasting;
  pod->controller = kControllerComputer;
  pod->groupId = 7;
  ship->targets[0] = pod;
  AddItemUnit(ship, missile);
  Launch(1);
  EXPECT_EQ(gShotList->target, pod);
  EXPECT_EQ(pod->missileAlert, 0);
}

// The three units share one stack, and slots 0 to 2 each point at it. A launch clears the slot it
// used and lowers the count by one; the last one also takes the stack off the ship. Each gives
// back a size of 2, so three give 6.
TEST_F(Missiles, TheLastUnitTakesItsStackAndAnotherLeavesAnEmptyLauncher) {
  for (int k = 0; k < 3; ++k) AddItemUnit(ship, missile);
  ItemStack* stack = ship->launcherSlots[0];
  ASSERT_NE(stack, nullptr);
  ASSERT_EQ(ship->launcherSlots[1], stack);
  const int32_t room = ship->freeCargo;
  Launch(2);
  EXPECT_EQ(stack->count, 2);
  EXPECT_EQ(ship->launcherSlots[1], nullptr);
  EXPECT_EQ(ship->launcherSlots[0], stack) << "the other units stay in their launchers";
  EXPECT_EQ(ship->freeCargo, room + 2);
  EXPECT_EQ(ship->selectedLauncher, 0) << "disarmed";
  EXPECT_EQ(ship->energy, 1000 - 9);
  // The stack still holds two units, but slot 1 is empty: the slot decides, not the count.
  Launch(2);
  EXPECT_EQ(Count(gShotList), 1u) << "an empty launcher fires nothing";
  Launch(1);
  Launch(3);
  EXPECT_EQ(Count(gShotList), 3u);
  EXPECT_EQ(ship->items, nullptr) << "the last unit went with its stack";
  EXPECT_EQ(ship->freeCargo, room + 6);
  for (const ItemStack* s : ship->launcherSlots) EXPECT_EQ(s, nullptr);
}

TEST_F(Missiles, ASelectionOutsideTheLaunchersFiresNothing) {
  AddItemUnit(ship, missile);
  // The last value is the hull's highest launcher, a valid choice that is empty here because the
  // single missile sits in launcher 1. On a hull with one launcher it would fire, so it is
  // skipped.
  for (int32_t k : {0, -1, 13, 1000, static_cast<int32_t>(hull->launcherCount)}) {
    SCOPED_TRACE(k);
    if (k == static_cast<int32_t>(hull->launcherCount) && k == 1) continue;   // that one holds the missile
    ship->selectedLauncher = k;
    // Called directly instead of through the step, so the function itself has to turn the
    // selection down.
    FireMissile(ship);
    EXPECT_EQ(gShotList, nullptr);
    EXPECT_EQ(ship->energy, 1000);
    EXPECT_EQ(ship->launcherSlots[0]->count, 1);
  }
}

TEST_F(Missiles, ALauncherAngleTurnsTheShotAndMissilesMayLaterHitTheirFirer) {
  // The launcher table is changed through a pointer to the hull record that ships use, so a copy
  // is kept to put back.
  HullDef saved = *hull;
  hull->launchers.x[1] = 0.5f;
  hull->launchers.y[1] = -1.0f;
  hull->launchers.angle[1] = 32768;   // fires backwards
  SetShipPose(ship, 0, 0, 1000);
  // Wanted and present heading are made equal, so the step does not turn the ship away from 1000
  // before it fires.
  ship->headingSin = ship->steerSin = gSinTable[1000];
  ship->headingCos = ship->steerCos = gCosTable[1000];
  AddItemUnit(ship, missile);
  AddItemUnit(ship, missile);
  Launch(2);
  ASSERT_NE(gShotList, nullptr);
  const ShotRecord* shot = gShotList;
  // The launcher's angle is taken off the heading and wraps in 16 bits: 1000 - 32768 = -31768,
  // which is 33768.
  EXPECT_EQ(shot->sprite->angleZ, static_cast<uint16_t>(1000 - 32768));
  EXPECT_FLOAT_EQ(shot->sprite->x, 0.5f * ship->headingCos + 1.0f * ship->headingSin);
  EXPECT_FLOAT_EQ(shot->sprite->y, 0.5f * ship->headingSin - 1.0f * ship->headingCos);
  EXPECT_EQ(shot->mayHitFirer, 0);
  EXPECT_EQ(shot->laterMayHitFirer, -1);
  EXPECT_EQ(shot->life, 300);
  *hull = saved;
}

// The mine has no trail model, so its shot gets no trail sprite. The expected values are read from
// the catalogue record itself.
TEST_F(Missiles, AMineFromTheCatalogueIsLaidLikeAnyMissile) {
  ItemDef* mine = FindItemById(914);
  ASSERT_NE(mine, nullptr);
  ASSERT_EQ(mine->type, kItemMissile);
  ASSERT_EQ(mine->trailModel, nullptr);
  ASSERT_TRUE(AddItemUnit(ship, mine));
  // Read once the mine is aboard, so the launch must raise it by the mine's size.
  const int32_t room = ship->freeCargo;
  Launch(1);
  ASSERT_NE(gShotList, nullptr);
  EXPECT_EQ(gShotList->weapon, mine);
  EXPECT_EQ(gShotList->trail, nullptr);
  EXPECT_EQ(gShotList->life, mine->lifetime);
  EXPECT_FLOAT_EQ(gShotList->speed, mine->speed);
  EXPECT_EQ(gShotList->laterMayHitFirer, -1);
  EXPECT_EQ(ship->energy, 1000 - mine->energyCost);
  EXPECT_EQ(ship->freeCargo, room + mine->size);
}

// The launch disarms the ship and swaps the models of the marks already on screen, keeping the
// same sprites. A mark that is not shown must stay null.
TEST_F(Missiles, ThePlayersHudMarkersTurnGreenAgain) {
  gPlayerState.playerShip = ship;
  gPlayerState.hudActive = 1;
  SpriteNode* gyro = AddSprite(ModelOfSlot(269), 9);   // red
  SpriteNode* target = AddSprite(ModelOfSlot(271), 9);
  gPlayerState.hudGyroBox = gyro;
  gPlayerState.hudTargetBox = target;   // no navigation box shown
  AddItemUnit(ship, missile);
  Launch(1);
  EXPECT_EQ(gyro->model, ModelOfSlot(kHudGyroBoxGreenSlot));
  EXPECT_EQ(target->model, ModelOfSlot(kHudTargetBoxGreenSlot));
  EXPECT_EQ(gPlayerState.hudNavBox, nullptr);
}

// --- The pool -----------------------------------------------------------------------------

TEST_F(Weapons, AnEmptyPoolGrowsByExactlyOneRecordAndSpentRecordsAreUsedAgain) {
  ShipRecord* ship = Ship(0, 0, 0);
  AddItemUnit(ship, Weapon(kItemForwardWeapon, 1, 0, 40, 0.3f));
  ship->fireCooldown = 0;
  ship->fireInput = -1;
  // The counts below hold only from an empty pool.
  ASSERT_EQ(gShotPoolCount, 0u);
  // The record made for an empty pool is handed out at once, so the count stays at 0.
  Step(ship);
  EXPECT_EQ(gShotPoolCount, 0u);
  EXPECT_EQ(gShotPool, nullptr);
  ShotRecord* first = gShotList;
  ASSERT_NE(first, nullptr);
  Step(ship);
  ShotRecord* second = gShotList;
  EXPECT_EQ(second->next, first) << "new shots go at the head";
  // The pool is a queue, filled at the tail and emptied at the head, so the record returned first
  // is used first. Recycling wipes the shot's data, but self must point at the record again.
  RecycleShot(first);
  RecycleShot(second);
  EXPECT_EQ(gShotPoolCount, 2u);
  EXPECT_EQ(gShotPool, first) << "returned at the tail";
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(first->self, first);
  EXPECT_EQ(first->firer, nullptr) << "nothing of the old shot stays";
  Step(ship);
  EXPECT_EQ(gShotList, first) << "taken from the head";
  EXPECT_EQ(gShotPoolCount, 1u);
  EXPECT_EQ(gShotList->firer, ship);
  // The live shot goes back first, so both records are in the pool when it is freed and the shot
  // list keeps neither.
  RecycleShot(first);
  FreeShotPool();
  EXPECT_EQ(gShotPool, nullptr);
  EXPECT_EQ(gShotPoolCount, 0u);
}

}  // namespace
