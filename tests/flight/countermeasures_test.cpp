/*
 * Sets up ships, items and shots by hand, makes one call to UseCountermeasure or
 * StartHyperspaceJump, and reads the result from the ship, the shots and the engine's globals. The
 * first fixture supplies the ships and item definitions; the second builds on it, laying out a
 * sector map and fitting a drive. A test fits an item first, then appends shots to the global
 * list, and uses the item last, because the effect works on whatever is in the lists at that
 * moment. Where chance plays a part, the generator state or table index is set just before the
 * call, so the outcome is known in advance.
 */
#include "flight/pilots/countermeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/effects.h"
#include "engine/game_globals.h"
#include "engine/model_slots.h"
#include "engine/random.h"
#include "engine/text_bank.h"
#include "flight/sim_fixture.h"
#include "galaxy/sector_grid.h"

namespace {

// A ship at the origin facing north (nose (0, 1)) with missiles and shots flying about it.
class Countermeasures : public SimTest {
 protected:
  ShipRecord* ship = nullptr;
  ShipRecord* enemy = nullptr;
  // Shots hold plain pointers to these definitions, and a change made after fitting still takes
  // effect, so they must live as long as the test rather than be locals of a helper.
  ItemDef flares{}, emp{}, reprogrammer{};
  ItemDef missile{}, hardMissile{}, gun{}, explosiveGun{};

  void SetUp() override {
    SimTest::SetUp();
    // With the ship at the origin, the coordinates of a shot are also its offset from the ship,
    // which keeps the distances in the tables easy to check.
    ship = Flying(&hull, 0.0f, 0.0f, 0);
    enemy = Flying(&hull, 0.0f, -30.0f, 0);
    flares = Item(kItemCountermeasure);
    flares.countermeasureMode = kCountermeasureFlares;
    flares.charges = 6;
    // Equal to the missile's hardening of 1, so the ordinary missile sits exactly on the limit and
    // is still affected, while hardMissile with 3 is not.
    flares.countermeasurePower = 1;
    flares.energyCost = 5;
    flares.size = 1;
    // The copy also carries over the 6 charges and the energy cost of 5; only the fields set below
    // differ.
    emp = flares;
    emp.countermeasureMode = kCountermeasureEmp;
    // A squared radius, so 36 means a reach of 6 units, and a shot at exactly 6 is out of reach.
    emp.effectRadiusSq = 36.0f;
    emp.countermeasurePower = 2;
    emp.size = 4;
    reprogrammer = emp;
    reprogrammer.countermeasureMode = kCountermeasureReprogrammer;
    missile = Item(kItemMissile);
    missile.hardening = 1;
    missile.explodes = -1;
    hardMissile = missile;
    hardMissile.hardening = 3;
    gun = Item(kItemForwardWeapon);
    gun.explodes = 0;
    explosiveGun = gun;
    explosiveGun.explodes = -1;
  }

  // A live shot at the point, appended to the shot list.
  static ShotRecord* Shot(ItemDef* weapon, float x, float y, ShipRecord* target, ShipRecord* firer) {
    // Zeroed memory leaves next null, so the new shot ends the list and the walk below stops there
    // on the following call.
    auto* shot = static_cast<ShotRecord*>(std::calloc(1, sizeof(ShotRecord)));
    shot->self = shot;
    shot->weapon = weapon;
    shot->target = target;
    shot->firer = firer;
    shot->life = 100;
    shot->sprite = AddSprite(ModelOfSlot(1), kShipSpriteTag);
    shot->sprite->x = x;
    shot->sprite->y = y;
    // Any speed but zero will do: the EMP test later checks that a destroyed shot's sprite has
    // been stopped.
    shot->sprite->vx = 0.1f;
    shot->trail = AddSprite(ModelOfSlot(1), kShipSpriteTag);
    // Walking the links rather than the records lets an empty list need no special case. Appending
    // at the tail makes list order the same as call order, which the reprogrammer test depends on.
    ShotRecord** link = &gShotList;
    while (*link) link = &(*link)->next;
    *link = shot;
    return shot;
  }
  // The pointers are only compared, so a test can look for a destroyed shot here without reading
  // its record.
  static std::vector<ShotRecord*> LiveShots() {
    std::vector<ShotRecord*> shots;
    for (ShotRecord* s = gShotList; s; s = s->next) shots.push_back(s);
    return shots;
  }
  // Null for an empty list. The flare tests take the tail to be the newest ship, so this finds the
  // flare just launched.
  static ShipRecord* LastShip() {
    ShipRecord* s = gShipList;
    while (s && s->next) s = s->next;
    return s;
  }
  static std::string CrewLine(uint32_t line) { return TextLine(&gTextBank, gCrewMessagesTextLine + line); }
  // Tests that expect a crew message call this first, since they read the text and timer meant for
  // the player.
  void MakePlayer(ShipRecord* s) {
    s->controller = kControllerPlayer;
    gPlayerState.playerShip = s;
    gPlayerState.hudActive = 1;
  }
};

// ---- flares --------------------------------------------------------------------------------

TEST_F(Countermeasures, AFlareLeavesBehindTheShipAndCostsOneCharge) {
  ItemStack* launcher = Fit(ship, &flares);
  ASSERT_EQ(ship->countermeasureSlot, launcher);
  ASSERT_EQ(ship->flareCharges, 6);
  // Set beforehand so that the 0 expected below can only come from the launch.
  ship->missileAlert = -1;
  UseCountermeasure(ship);
  ShipRecord* flare = LastShip();
  // If nothing was launched, the checks below would be reading some older ship.
  ASSERT_NE(flare, enemy);
  EXPECT_EQ(flare->role, kRoleFlare);
  EXPECT_EQ(flare->flightMode, kFlightCoasting);
  EXPECT_EQ(flare->hull, gFlareHull);
  EXPECT_EQ(flare->controller, kControllerNone);
  EXPECT_EQ(flare->self, flare);
  EXPECT_STREQ(flare->name, TextLine(&gTextBank, gFlareHull->textLine + 1));
  ASSERT_NE(flare->body, nullptr);
  EXPECT_EQ(flare->body->model, ModelOfSlot(63));
  EXPECT_EQ(ModelSlotNames()[63].name, "ECMFlare");
  EXPECT_EQ(flare->body->effect, &gEffectDefinitions[27]);
  EXPECT_FLOAT_EQ(flare->body->x, 0.0f);
  // The nose points to (0, 1), so behind is negative y. The sum of both radii puts the flare where
  // the two circles just touch instead of overlapping.
  EXPECT_FLOAT_EQ(flare->body->y, -(hull.radius + gFlareHull->radius));
  EXPECT_FLOAT_EQ(flare->body->vx, 0.0f);
  EXPECT_FLOAT_EQ(flare->body->vy, -0.05f);
  EXPECT_EQ(ship->flareCharges, 5);
  EXPECT_EQ(ship->missileAlert, 0);
  // The launch takes the item's energyCost: 100 - 5.
  EXPECT_EQ(ship->energy, 95);
  EXPECT_EQ(ship->countermeasureSlot, launcher);
}

// u . nose < 0 decoys: strictly behind the line across the nose, hardening at most the power,
// and only missiles homing on this ship.
TEST_F(Countermeasures, FlaresDecoyTheMissilesComingFromBehind) {
  Fit(ship, &flares);
  // Gives one missile something else to home on, so that being behind the ship is not enough to
  // have it decoyed.
  ShipRecord* other = Flying(&hull, 40.0f, 0.0f, 0);
  struct Case {
    float x, y;
    ItemDef* weapon;
    bool onShip;
    bool decoyed;
  };
  // The edge is the sign of the y offset. At (3, 0) the product with the nose is 0 and the missile
  // keeps its target; at (3, -0.01) it is -0.01 and the missile is decoyed. A missile right on the
  // ship also gives 0 and is left alone.
  const Case cases[] = {
      {0.0f, -5.0f, &missile, true, true},      {3.0f, 0.0f, &missile, true, false},
      {3.0f, -0.01f, &missile, true, true},     {-4.0f, -1.0f, &missile, true, true},
      {0.0f, 5.0f, &missile, true, false},      {0.0f, -5.0f, &hardMissile, true, false},
      {0.0f, -5.0f, &missile, false, false},    {0.0f, 0.0f, &missile, true, false},
  };
  std::vector<ShotRecord*> shots;
  // All shots are in the list before the single use below, so one flare has to decide every case.
  for (const Case& c : cases) shots.push_back(Shot(c.weapon, c.x, c.y, c.onShip ? ship : other, enemy));
  UseCountermeasure(ship);
  ShipRecord* flare = LastShip();
  ASSERT_NE(flare, nullptr);
  ASSERT_EQ(flare->role, kRoleFlare);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(shots[i]->target, c.decoyed ? flare : (c.onShip ? ship : other)) << i;
  }
}

// Two units share one stack. Firing the last charge takes one unit off the count and empties the
// slot; the unit left over does nothing until it is fitted again.
TEST_F(Countermeasures, TheLastFlareUsesTheUnitUp) {
  ItemStack* launcher = Fit(ship, &flares);
  ASSERT_NE(Fit(ship, &flares), nullptr);
  ASSERT_EQ(launcher->count, 2);
  MakePlayer(ship);
  // One unit of size 1 is used up, so exactly one unit of cargo room must come back.
  const int32_t freeBefore = ship->freeCargo;
  // Stands in for five launches, leaving the next one as the last.
  ship->flareCharges = 1;
  UseCountermeasure(ship);
  const ShipRecord* last = LastShip();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->role, kRoleFlare);   // the last flare still flies
  EXPECT_EQ(launcher->count, 1);
  EXPECT_EQ(ship->countermeasureSlot, nullptr);
  EXPECT_EQ(ship->freeCargo, freeBefore + 1);
  EXPECT_EQ(gPlayerState.messageTimer, 100u);
  EXPECT_EQ(std::string(gTextBank.scratch), CrewLine(kFlareLauncherUsedUpLine));
  // Two empty strings would also compare equal above, so the line itself must hold text.
  EXPECT_FALSE(CrewLine(kFlareLauncherUsedUpLine).empty());
  // The other unit fitted again: a full load, and its last flare takes the stack away.
  FitItemStack(ship, launcher);
  EXPECT_EQ(ship->flareCharges, 6);
  ship->flareCharges = 1;
  UseCountermeasure(ship);
  EXPECT_EQ(ship->items, nullptr);
  EXPECT_EQ(ship->countermeasureSlot, nullptr);
}

// Zero and a negative count behave alike: no flare is launched, but the unit is still used up. As
// the stack is gone after each round, the loop fits a new launcher every time.
TEST_F(Countermeasures, ALauncherCountingNoFlareLeftFiresNothing) {
  for (int32_t charges : {0, -3}) {
    ItemStack* launcher = Fit(ship, &flares);
    ASSERT_NE(launcher, nullptr);
    // Placed straight behind the ship, where a flare would decoy it, so an unchanged target
    // confirms that none was launched.
    ShotRecord* shot = Shot(&missile, 0.0f, -5.0f, ship, enemy);
    ship->flareCharges = charges;
    const uint32_t shipsBefore = CountShips(gShipList);
    UseCountermeasure(ship);
    EXPECT_EQ(CountShips(gShipList), shipsBefore) << charges;
    EXPECT_EQ(shot->target, ship) << charges;
    EXPECT_EQ(ship->countermeasureSlot, nullptr) << charges;   // the spent unit goes
    EXPECT_EQ(ship->items, nullptr) << charges;
  }
}

// ---- EMP -----------------------------------------------------------------------------------

TEST_F(Countermeasures, AnEmpDestroysExplosiveShotsInRangeWhoeverFiredThem) {
  Fit(ship, &emp);
  // Copied from the missile, so it explodes, is soft enough and lies in reach; its type alone
  // keeps it from being destroyed.
  ItemDef mine = missile;
  mine.type = kItemCommodity;   // not a weapon type at all
  struct Case {
    ItemDef* weapon;
    float x, y;
    ShipRecord* firer;
    bool destroyed;
  };
  // Reach is compared in squares: 5.9 gives 34.81, below 36, and the shot is destroyed, while 6
  // gives 36 and it survives. The ship's own explosive shot is destroyed like the enemy's.
  const Case cases[] = {
      {&explosiveGun, 3.0f, 0.0f, enemy, true}, {&gun, 3.0f, 0.0f, enemy, false},
      {&missile, 0.0f, -5.9f, enemy, true},     {&hardMissile, 0.0f, -2.0f, enemy, false},
      {&missile, 0.0f, 6.0f, enemy, false},     {&explosiveGun, 1.0f, 1.0f, ship, true},
      {&mine, 1.0f, 0.0f, enemy, false},
  };
  std::vector<ShotRecord*> shots;
  // Kept aside because a destroyed shot's record goes back to the pool, while its sprites stay to
  // fade out and are checked afterwards.
  std::vector<SpriteNode*> sprites, trails;
  for (const Case& c : cases) {
    shots.push_back(Shot(c.weapon, c.x, c.y, nullptr, c.firer));
    sprites.push_back(shots.back()->sprite);
    trails.push_back(shots.back()->trail);
  }
  hardMissile.hardening = 3;   // above the EMP's power of 2
  const uint32_t poolBefore = gShotPoolCount;
  // Picks a state whose draw is not 0, which keeps the burn-out from emptying the energy checked
  // at the end.
  gRandState = SeedWhere([](uint32_t* s) { return RandomBelow(s, kEmpBurnOutChance) != 0; });
  UseCountermeasure(ship);
  const std::vector<ShotRecord*> live = LiveShots();
  uint32_t destroyed = 0;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const bool alive = std::find(live.begin(), live.end(), shots[i]) != live.end();
    EXPECT_EQ(!alive, cases[i].destroyed) << i;
    if (!cases[i].destroyed) continue;
    ++destroyed;
    EXPECT_FLOAT_EQ(sprites[i]->vx, 0.0f) << i;
    EXPECT_FLOAT_EQ(sprites[i]->fadeRate, -0.05f) << i;
    EXPECT_EQ(sprites[i]->effect, &gEffectDefinitions[22]) << i;
    // The trail fades six times as fast as the shot's own sprite: 0.3 against 0.05 per step.
    EXPECT_FLOAT_EQ(trails[i]->fadeRate, -0.3f) << i;
  }
  // Every destroyed shot returns its record to the pool, here three of the seven.
  EXPECT_EQ(gShotPoolCount, poolBefore + destroyed);
  EXPECT_EQ(ship->energy, 95);
}

TEST_F(Countermeasures, OneBurstInFiveHundredBurnsOutTheGenerator) {
  Fit(ship, &emp);
  ItemStack* gen = Fit(ship, &generator);
  MakePlayer(ship);
  ship->thrustActive = 1;
  // Kept in a variable because the second use below has to repeat exactly this draw.
  const uint32_t burning = SeedWhere([](uint32_t* s) { return RandomBelow(s, kEmpBurnOutChance) == 0; });
  gRandState = burning;
  UseCountermeasure(ship);
  EXPECT_NE(gen->flags & kStackDamaged, 0);
  // Burning out empties the energy altogether instead of just taking the cost of 5.
  EXPECT_EQ(ship->energy, 0);
  EXPECT_EQ(ship->thrustActive, 0);
  EXPECT_EQ(std::string(gTextBank.scratch), CrewLine(kEmpGeneratorBurntLine));
  EXPECT_FALSE(CrewLine(kEmpGeneratorBurntLine).empty());
  // Already burnt: the same draw changes nothing and says nothing.
  gTextBank.scratch[0] = 0;
  // Some energy is needed to tell the outcomes apart: a second burn-out would leave 0, an ordinary
  // use leaves 50 - 5 = 45.
  ship->energy = 50;
  gRandState = burning;
  UseCountermeasure(ship);
  EXPECT_EQ(ship->energy, 45);
  EXPECT_EQ(gTextBank.scratch[0], 0);
}

// ---- reprogrammer --------------------------------------------------------------------------

TEST_F(Countermeasures, AReprogrammerTurnsTheFirstMissileInReachOnTheShipsTarget) {
  Fit(ship, &reprogrammer);
  ShipRecord* victim = Flying(&hull, 20.0f, 0.0f, 0);
  // The first target slot is the one the captured missile is sent to.
  ship->targets[0] = victim;
  ShotRecord* far = Shot(&missile, 0.0f, -6.0f, ship, enemy);         // not below 36
  ShotRecord* hard = Shot(&hardMissile, 0.0f, -3.0f, ship, enemy);    // above the power
  ShotRecord* other = Shot(&missile, 0.0f, -3.0f, victim, enemy);     // not at this ship
  ShotRecord* first = Shot(&missile, 0.0f, -4.0f, ship, enemy);
  // Closer than first, at 2 units against 4, yet left alone: the order in the list decides, not
  // the distance, and one use turns a single missile.
  ShotRecord* second = Shot(&missile, 0.0f, -2.0f, ship, enemy);
  UseCountermeasure(ship);
  EXPECT_EQ(first->target, victim);
  EXPECT_EQ(first->firer, ship);
  EXPECT_EQ(victim->missileAlert, -1);
  for (ShotRecord* s : {far, hard, second}) {
    EXPECT_EQ(s->target, ship);
    EXPECT_EQ(s->firer, enemy);
  }
  EXPECT_EQ(other->target, victim);
  EXPECT_EQ(other->firer, enemy);
}

// The ship's target is handed over even when it is null, so the missile stops homing on the ship,
// and it still changes firer.
TEST_F(Countermeasures, AReprogrammedMissileOfAShipWithoutATargetFliesOnBlind) {
  Fit(ship, &reprogrammer);
  ShotRecord* shot = Shot(&missile, 0.0f, -3.0f, ship, enemy);
  UseCountermeasure(ship);
  EXPECT_EQ(shot->target, nullptr);
  EXPECT_EQ(shot->firer, ship);
}

// ---- hyperspace jump -----------------------------------------------------------------------

class HyperspaceJump : public Countermeasures {
 protected:
  ItemDef drive{};
  ItemStack* driveStack = nullptr;

  void SetUp() override {
    Countermeasures::SetUp();
    for (int32_t y = 0; y < kSectorColumns; ++y)
      for (int32_t x = 0; x < kSectorColumns; ++x) {
        // Cells are stored row by row, so x moves by one and y by a whole row.
        SectorRecord& s = gSectors[x + kSectorColumns * y];
        s = SectorRecord{};
        // Each sector sits at the centre of a cell 8 units wide: column 3 lies at 28 and column 4
        // at 36. The distance is given in hundredths, so neighbours are 800 apart and diagonal
        // ones 1131.
        s.mapX = (static_cast<float>(x) + 0.5f) * 8.0f;
        s.mapY = (static_cast<float>(y) + 0.5f) * 8.0f;
      }
    drive = Item(kItemHyperdrive);
    // The divisor is hull.mass, which is 10 here, so changing either value changes the range.
    drive.power = 80.0f;   // range trunc(80 / 10 x 100) = 800: one cell
    drive.chargeTime = 1750;
    drive.energyCost = 30;
    drive.size = 0;
    driveStack = Fit(ship, &drive);
    ship->sectorX = ship->sectorY = 3;
    ship->jumpSectorX = 4;
    ship->jumpSectorY = 3;
    // A leftover destination, so that the jump can be seen to clear it to -1.
    ship->destSectorX = ship->destSectorY = 7;
  }
  // The sector table is global and outlives the test, so it is emptied for whatever runs next.
  void TearDown() override {
    for (SectorRecord& s : gSectors) s = SectorRecord{};
    Countermeasures::TearDown();
  }
};

TEST_F(HyperspaceJump, AJumpOverTheFullRangeCostsTheWholeChargeTime) {
  // Every input is switched on first; otherwise the zeros expected after the jump would prove
  // nothing.
  ship->thrustInput = ship->fireInput = ship->hooverInput = ship->launchInput = 1;
  ship->turretFireInput[7] = -1;
  ship->thrustActive = 1;
  ship->inputMode = kInputFlight;
  ASSERT_EQ(SectorDistance(gSectors, 3, 3, 4, 3), 800);
  StartHyperspaceJump(ship);
  EXPECT_EQ(ship->jumpCountdown, 60);
  EXPECT_EQ(ship->hyperdriveCooldown, 1750);
  EXPECT_EQ(ship->energy, 70);
  EXPECT_EQ(ship->inputMode, kInputNone);
  // The combined value is 0 only if each of the four inputs is 0.
  EXPECT_EQ(ship->thrustInput | ship->fireInput | ship->hooverInput | ship->launchInput, 0);
  EXPECT_EQ(ship->turretFireInput[7], 0);
  EXPECT_EQ(ship->thrustActive, 0);
  EXPECT_EQ(ship->destSectorX, -1);
  EXPECT_EQ(ship->destSectorY, -1);
}

// The cool-down is chargeTime x distance / range, rounded down. With power 160 the range is 1600,
// so one cell costs 1750 x 800 / 1600 = 875.
TEST_F(HyperspaceJump, TheCoolDownIsTheShareOfTheRangeInWholeUpdates) {
  struct Case {
    float power;
    int32_t jx, jy;
    int32_t cooldown;
  };
  const Case cases[] = {
      {160.0f, 4, 3, 875},    // half the range
      {240.0f, 4, 3, 583},    // a third: 1750 x 800 / 2400, rounded down
      {80.0f, 3, 3, 0},       // the current sector: no distance, still a jump
      {80.0f, 4, 4, 2474},    // farther than the range (the callers refuse it): 1750 x 1131 / 800
  };
  for (const Case& c : cases) {
    drive.power = c.power;
    // A ship already counting down refuses to jump, so the countdown left by the previous case
    // must be cleared.
    ship->jumpCountdown = 0;
    ship->jumpSectorX = c.jx;
    ship->jumpSectorY = c.jy;
    StartHyperspaceJump(ship);
    EXPECT_EQ(ship->jumpCountdown, 60) << c.power;
    EXPECT_EQ(ship->hyperdriveCooldown, c.cooldown) << c.power;
  }
}

TEST_F(HyperspaceJump, RefusalsLeaveTheShipAsItWas) {
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  // Mass divides the power to give the range, and the range divides the distance, so neither may
  // be 0. A power of 0.001 gives 0.01, which truncates to a range of 0.
  const Case cases[] = {
      {"counting down", [&] { ship->jumpCountdown = 12; }},
      {"no drive", [&] { ship->hyperdriveSlot = nullptr; }},
      {"damaged drive", [&] { driveStack->flags |= kStackDamaged; }},
      {"no mass", [&] { hull.mass = 0.0f; }},
      {"no range", [&] { drive.power = 0.001f; }},
      {"off the grid", [&] { ship->jumpSectorX = 29; }},
  };
  for (const Case& c : cases) {
    const ShipRecord before = *ship;
    c.make();
    // Two copies are needed: this one, taken after the case's own change, is what the refusal must
    // leave intact, while the earlier one restores the ship for the next case.
    const ShipRecord made = *ship;
    StartHyperspaceJump(ship);
    EXPECT_EQ(std::memcmp(&made, ship, sizeof made), 0) << c.what;
    *ship = before;
    // These values live outside the ship record, so copying the ship back does not restore them.
    hull.mass = 10.0f;
    drive.power = 80.0f;
    driveStack->flags = 0;
  }
}

TEST_F(HyperspaceJump, HalfOfTheGroupFollows) {
  std::vector<ShipRecord*> group;
  for (int i = 0; i < 8; ++i) {
    ShipRecord* s = Flying(&hull, 10.0f * static_cast<float>(i + 1), 0.0f, 0);
    s->destSectorX = s->destSectorY = -1;
    // Members and outsiders alternate in the list, so a draw wasted on an outsider would shift the
    // results of the members after it.
    if (i % 2 == 0) {
      s->groupId = ship->groupId;
      group.push_back(s);
    }
  }
  enemy->groupId = ship->groupId + 1000;
  // The index moves on before each read, so the first member gets entry 4322. Four members leave
  // it at 4325.
  gPercentIndex = 4321;
  std::vector<bool> follows;
  // Worked out before the jump, in the order the members were made; an entry below 50 means the
  // ship follows. The mask wraps the index as its 16-bit type does.
  for (size_t k = 0; k < group.size(); ++k) follows.push_back(gPercentTable[(4322 + k) & 0xFFFF] < 50);
  StartHyperspaceJump(ship);
  EXPECT_EQ(gPercentIndex, static_cast<uint16_t>(4321 + group.size()));   // one draw per member, none for others
  for (size_t k = 0; k < group.size(); ++k) {
    EXPECT_EQ(group[k]->destSectorX, follows[k] ? 4 : -1) << k;
    EXPECT_EQ(group[k]->destSectorY, follows[k] ? 3 : -1) << k;
  }
  // Outsiders may hold any other destination, but must not have been given the jump's column.
  for (ShipRecord* s = gShipList; s; s = s->next)
    if (s != ship && s->groupId != ship->groupId) {
      EXPECT_NE(s->destSectorX, 4);
    }
}

}  // namespace
