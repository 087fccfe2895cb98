// The shot step: ageing and expiry, hits in list order, leaving the firer, fast shots, homing
// and bursts, on shots placed by hand among ships of a real hull.
#include "flight/combat/shot_updates.h"

#include <gtest/gtest.h>

#include <cmath>

#include "flight/shot_fixture.h"

namespace {

// Places shots and ships by hand and runs UpdateShots on them. Sprites are not moved between
// updates, so a shot is tested exactly where the test put it.
class ShotUpdates : public ShotTest {
 protected:
  // A live shot of the weapon at (x, y) with the heading, moving as a fired one would.
  ShotRecord* Shot(ItemDef* w, float x, float y, uint16_t heading, ShipRecord* firer, int32_t life = 50) {
    // New records go to the head of gShotList, so the shot made last is updated first.
    ShotRecord* shot = TakeShotRecord();
    shot->sprite = AddSprite(ModelOfSlot(40), 1);
    shot->sprite->x = x;
    shot->sprite->y = y;
    shot->sprite->angleZ = heading;
    // Heading 0 flies along +y, and growing headings turn towards -x.
    shot->sprite->vx = -gSinTable[heading] * w->speed;
    shot->sprite->vy = gCosTable[heading] * w->speed;
    shot->life = life;
    shot->speed = w->speed;
    shot->fastHitRangeSq = w->hitRangeSq;
    shot->firer = firer;
    shot->weapon = w;
    // Says whether the shot may hit its firer once it has flown clear of it: yes for a missile, no
    // for guns and turrets.
    shot->laterMayHitFirer = w->type == kItemMissile ? -1 : 0;
    return shot;
  }
  SpriteNode* Trail(ShotRecord* shot) {
    shot->trail = AddSprite(ModelOfSlot(42), 1);
    shot->trail->vx = shot->sprite->vx;
    shot->trail->vy = shot->sprite->vy;
    return shot->trail;
  }
  // A ship that takes hits on a shield big enough to show the damage exactly.
  ShipRecord* Shielded(float x, float y) {
    ShipRecord* s = Ship(x, y, 0);
    // Far more than any damage used here, so each hit can be read straight off the shield.
    s->shield = s->shieldMax = 10000;
    return s;
  }
  ItemDef* Gun(int32_t damage = 12) {
    ItemDef* w = Weapon(kItemForwardWeapon, 1, 0, 40, 0.05f);
    w->damage = damage;
    return w;
  }
  // Compares addresses and never reads through the given pointer, so it may be asked about a shot
  // that has already been recycled.
  static bool Live(const ShotRecord* shot) {
    for (const ShotRecord* s = gShotList; s; s = s->next)
      if (s == shot) return true;
    return false;
  }
};

// The life is counted down first and the shot ends when nothing is left: a life of 5 survives four
// updates and goes in the fifth, while 1, 0 and negative values go in the first.
TEST_F(ShotUpdates, AShotLivesItsUpdatesAndALifeOfZeroOrOneEndsAtOnce) {
  struct Case {
    int32_t life;
    int updatesAlive;   // updates after which the shot is still live
  } cases[] = {{-5, 0}, {0, 0}, {1, 0}, {2, 1}, {5, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.life);
    ShotRecord* shot = Shot(Gun(), 30, 30, 0, nullptr, c.life);
    SpriteNode* sprite = shot->sprite;
    SpriteNode* trail = Trail(shot);
    int alive = 0;
    for (int k = 0; k < 10 && Live(shot); ++k) {
      UpdateShots();
      if (Live(shot)) ++alive;
    }
    EXPECT_EQ(alive, c.updatesAlive);
    // The record went back to the pool instead of being freed.
    EXPECT_EQ(gShotPoolCount, 1u);
    EXPECT_EQ(sprite->vx, 0.0f) << "the sprite stops and fades";
    EXPECT_EQ(sprite->vy, 0.0f);
    // The fade rates tell the endings apart. A plain shot fades at -0.5 and a bursting one at
    // -0.05; a trail fades at -0.1 when the shot runs out and at -0.3 when it hits.
    EXPECT_FLOAT_EQ(sprite->fadeRate, -0.5f);
    EXPECT_EQ(sprite->effect, nullptr) << "an unguided shot does not burst";
    EXPECT_FLOAT_EQ(trail->fadeRate, -0.1f);
    EXPECT_EQ(trail->vy, 0.0f);
    TakeShotRecord();   // empty the pool again for the next case
    RecycleAllShots();
    FreeShotPool();
  }
}

TEST_F(ShotUpdates, AHomingShotThatRunsOutBurstsAndIsNotTestedForHits) {
  ShipRecord* target = Shielded(0, 0);
  ItemDef* missile = Weapon(kItemMissile, 1, 0, 300, 0.1f);
  missile->damage = 50;
  // With a life of 1 it runs out in this update. Expiry comes before the hit test, so the target
  // keeps its whole shield although the shot is on top of it.
  ShotRecord* shot = Shot(missile, 0, 0, 0, nullptr, 1);   // right inside the target
  shot->target = target;
  SpriteNode* sprite = shot->sprite;
  UpdateShots();
  EXPECT_FALSE(Live(shot));
  EXPECT_EQ(target->shield, 10000);
  EXPECT_EQ(sprite->effect, EffectDefinitionAt(kShotBurstEffect));
  EXPECT_FLOAT_EQ(sprite->fadeRate, -0.05f);
}

TEST_F(ShotUpdates, TheFirstShipInListOrderIsHitAndADyingOneIsPassedThrough) {
  ShipRecord* dying = Shielded(0, 0);
  // Any non-zero countdown marks a ship as dying and makes shots ignore it.
  dying->deathCountdown = 20;
  ShipRecord* first = Shielded(0.1f, 0);
  ShipRecord* second = Shielded(-0.1f, 0);
  // All three ships are in reach. The shot must skip the first in the list, hit the next and stop
  // there, although the third is just as near.
  ShotRecord* shot = Shot(Gun(12), 0, 0, 0, nullptr);
  SpriteNode* sprite = shot->sprite;
  SpriteNode* trail = Trail(shot);
  UpdateShots();
  EXPECT_FALSE(Live(shot));
  EXPECT_EQ(gShotPoolCount, 1u);
  EXPECT_EQ(dying->shield, 10000);
  EXPECT_EQ(first->shield, 10000 - 12);
  EXPECT_EQ(second->shield, 10000);
  EXPECT_FLOAT_EQ(sprite->fadeRate, -0.5f);
  EXPECT_EQ(sprite->vx, 0.0f);
  EXPECT_FLOAT_EQ(trail->fadeRate, -0.3f);
  EXPECT_EQ(trail->vy, 0.0f);
}

TEST_F(ShotUpdates, AnExplosiveShotBurstsWhereItHits) {
  ShipRecord* ship = Shielded(0, 0);
  ItemDef* shell = Gun(80);
  // The weapon's own flag is enough for the burst; this shot has no target and is not a missile.
  shell->explodes = -1;
  ShotRecord* shot = Shot(shell, 0.2f, 0, 0, nullptr);
  SpriteNode* sprite = shot->sprite;
  UpdateShots();
  EXPECT_EQ(ship->shield, 10000 - 80);
  EXPECT_EQ(sprite->effect, EffectDefinitionAt(kShotBurstEffect));
  EXPECT_FLOAT_EQ(sprite->fadeRate, -0.05f);
}

TEST_F(ShotUpdates, AFastShotIsTestedAgainstItsOwnRangeNotTheHull) {
  const float r = hull->radius;
  // Distances are multiples of the hull radius r and ranges are squares: 4r² reaches 2r and so
  // hits at 1.5r, while 0.01r² reaches only 0.1r and misses at 0.5r. In the slow cases the range
  // is chosen to give the opposite answer, which proves that it is not used.
  struct Case {
    float speed, rangeSq, distance;
    bool hits;
  } cases[] = {
      // Slower than the hull is wide: the hull's radius counts.
      {r * 0.5f, 0.0001f, r * 0.9f, true},
      {r * 0.5f, 100.0f * r * r, r * 1.1f, false},
      {r, 0.0001f, r * 0.9f, true},   // exactly as fast as the radius is not fast
      // Faster: its own squared range, wider or narrower than the hull.
      {r * 2.0f, 4.0f * r * r, r * 1.5f, true},
      {r * 2.0f, 0.01f * r * r, r * 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << ", range² " << c.rangeSq << ", at " << c.distance);
    ShipRecord* ship = Shielded(0, 0);
    ItemDef* w = Gun(5);
    w->speed = c.speed;
    w->hitRangeSq = c.rangeSq;
    ShotRecord* shot = Shot(w, c.distance, 0, 0, nullptr);
    UpdateShots();
    EXPECT_EQ(ship->shield, c.hits ? 10000 - 5 : 10000);
    EXPECT_EQ(Live(shot), !c.hits);
    // A ship left behind would stand first in the list and take the next case's hit.
    DeleteAllShips();
    RecycleAllShots();
  }
}

// Each case takes three updates: inside the firer, clear of it, and back over it. While
// mayHitFirer is 0 the firer is skipped; the first update that finds the shot clear copies
// laterMayHitFirer into it, which is -1 for the missile and 0 for the other two.
TEST_F(ShotUpdates, AShotPassesThroughItsFirerAndOnceClearTakesItsLaterRule) {
  struct Case {
    uint32_t type;
    bool hitsOnReturn;
  } cases[] = {{kItemForwardWeapon, false}, {kItemTurretWeapon, false}, {kItemMissile, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ShipRecord* firer = Shielded(0, 0);
    ItemDef* w = Weapon(c.type, 1, 0, 300, 0.05f);
    w->damage = 7;
    ShotRecord* shot = Shot(w, 0.1f, 0, 0, firer);
    UpdateShots();
    EXPECT_TRUE(Live(shot)) << "inside its firer it hits nothing";
    EXPECT_EQ(firer->shield, 10000);
    EXPECT_EQ(shot->mayHitFirer, 0) << "still inside";
    // Moved by hand, since waiting for the shot to fly there at 0.05 an update would outlast its
    // life of 50.
    shot->sprite->x = 20.0f;   // clear of the firer
    UpdateShots();
    EXPECT_EQ(shot->mayHitFirer, c.hitsOnReturn ? -1 : 0);
    shot->sprite->x = 0.1f;    // back over it
    UpdateShots();
    EXPECT_EQ(firer->shield, c.hitsOnReturn ? 10000 - 7 : 10000);
    EXPECT_EQ(Live(shot), !c.hitsOnReturn);
    DeleteAllShips();
    RecycleAllShots();
  }
}

TEST_F(ShotUpdates, AShotInsideItsFirerStillHitsAnotherShipThere) {
  ShipRecord* firer = Shielded(0, 0);
  ShipRecord* docked = Shielded(0.1f, 0);
  // Within reach of both ships. Only the firer is exempt, so the search has to go on to the next
  // ship instead of ending there.
  ShotRecord* shot = Shot(Gun(9), 0.05f, 0, 0, firer);
  UpdateShots();
  EXPECT_FALSE(Live(shot));
  EXPECT_EQ(firer->shield, 10000);
  EXPECT_EQ(docked->shield, 10000 - 9);
}

// Anger grows by four times the damage, here 4 * 15 = 60. That takes a ship under computer or
// autopilot control, a known firer and two different groups; the last four cases each break one of
// these conditions.
TEST_F(ShotUpdates, AComputerDrivenShipOfAnotherGroupIsProvoked) {
  struct Case {
    uint32_t controller;
    uint32_t group;   // the firer's group is 40
    bool withFirer;
    uint32_t anger;
  } cases[] = {
      {kControllerComputer, 41, true, 4 * 15},  {kControllerAutopilot, 41, true, 4 * 15},
      {kControllerPlayer, 41, true, 0},         {kControllerNone, 41, true, 0},
      {kControllerComputer, 40, true, 0},       {kControllerComputer, 41, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "controller " << c.controller << ", group " << c.group);
    // Stands far from the shot, so it only serves as the one to blame.
    ShipRecord* firer = Ship(20, 20, 0);
    firer->groupId = 40;
    firer->controller = kControllerPlayer;
    ShipRecord* hit = Shielded(0, 0);
    hit->controller = c.controller;
    hit->groupId = c.group;
    Shot(Gun(15), 0.1f, 0, 0, c.withFirer ? firer : nullptr);
    UpdateShots();
    EXPECT_EQ(hit->shield, 10000 - 15);
    EXPECT_EQ(hit->anger, c.anger);
    DeleteAllShips();
    RecycleAllShots();
  }
}

// The turn of one update is the homing rate times the sine of the angle to the target, cut to a
// whole number. For the target at (5, 5) that is 1000 * 0.7071 = 707, negative because +x lies to
// the right.
TEST_F(ShotUpdates, AHomingShotTurnsByTheSineOfItsErrorAndKeepsItsSpeed) {
  ItemDef* missile = Weapon(kItemMissile, 1, 0, 300, 0.1f);
  missile->homing = 1000.0f;
  struct Case {
    float tx, ty;       // the target, the shot standing at the origin heading 0 (nose +y)
    int32_t turn;
  } cases[] = {
      {5.0f, 5.0f, -707},   // ahead and to the right (+x): sin 45° x 1000, clockwise
      {-5.0f, 5.0f, 707},
      {0.0f, 9.0f, 0},      // dead ahead
      {3.0f, 0.0f, -1000},  // square to the right: full rate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tx << ", " << c.ty);
    ShipRecord* target = Ship(c.tx, c.ty, 0);
    ShotRecord* shot = Shot(missile, 0, 0, 0, nullptr);
    SpriteNode* trail = Trail(shot);
    shot->target = target;
    shot->mayHitFirer = -1;
    UpdateShots();
    ASSERT_TRUE(Live(shot));
    // Headings are 16 bits and wrap: -707 becomes 64829.
    const uint16_t h = static_cast<uint16_t>(c.turn);
    EXPECT_EQ(shot->sprite->angleZ, h);
    // The velocity is rebuilt from the new heading and the weapon's speed, so turning neither
    // slows nor speeds up the shot.
    EXPECT_FLOAT_EQ(shot->sprite->vx, -gSinTable[h] * 0.1f);
    EXPECT_FLOAT_EQ(shot->sprite->vy, gCosTable[h] * 0.1f);
    EXPECT_EQ(trail->vx, shot->sprite->vx);
    // The trail has to be given the new velocity as well, or it would drift off the shot in a
    // turn.
    EXPECT_EQ(trail->vy, shot->sprite->vy);
    DeleteAllShips();
    RecycleAllShots();
  }
}

TEST_F(ShotUpdates, AHomingShotOnItsTargetsCentreOrWithoutATargetFliesStraight) {
  ItemDef* missile = Weapon(kItemMissile, 1, 0, 300, 0.1f);
  missile->homing = 1000.0f;
  ShipRecord* target = Shielded(2, 2);
  target->deathCountdown = 5;   // dying: passed through, still steered at
  // On the centre there is no direction to steer in, so heading and velocity must come through
  // unchanged.
  ShotRecord* onCentre = Shot(missile, 2, 2, 123, nullptr);
  onCentre->target = target;
  // A life of 2 allows one update to check the heading and a second in which the shot runs out.
  ShotRecord* lost = Shot(missile, -4, 0, 123, nullptr, 2);
  lost->target = target;
  lost->target = nullptr;   // its target left the sector
  const float vx = onCentre->sprite->vx, vy = onCentre->sprite->vy;
  SpriteNode* lostSprite = lost->sprite;
  UpdateShots();
  EXPECT_EQ(onCentre->sprite->angleZ, 123);
  EXPECT_EQ(onCentre->sprite->vx, vx);
  EXPECT_EQ(onCentre->sprite->vy, vy);
  EXPECT_EQ(lost->sprite->angleZ, 123);
  UpdateShots();
  EXPECT_FALSE(Live(lost));
  // A missile that runs out bursts only while it still has a target.
  EXPECT_EQ(lostSprite->effect, nullptr) << "fades out instead of bursting";
  EXPECT_FLOAT_EQ(lostSprite->fadeRate, -0.5f);
}

TEST_F(ShotUpdates, AShipKilledByOneShotIsPassedThroughByTheNextInTheSameUpdate) {
  ShipRecord* victim = Ship(0, 0, 0);   // no shield, no armour, nobody aboard: one hit kills
  ShipRecord* behind = Shielded(0.05f, 0);
  // Made first and therefore updated second, behind the shot that kills. The two asserts below pin
  // that order, since the test means nothing without it.
  ShotRecord* second = Shot(Gun(30), 0.02f, 0, 0, nullptr);
  ShotRecord* first = Shot(Gun(30), 0.02f, 0, 0, nullptr);
  ASSERT_EQ(gShotList, first);
  ASSERT_EQ(first->next, second);
  UpdateShots();
  // The countdown starts during the hit itself and not at the ship's next step, which is why the
  // second shot already sees it.
  EXPECT_NE(victim->deathCountdown, 0);
  EXPECT_EQ(behind->shield, 10000 - 30) << "the second shot found the victim dying";
  EXPECT_EQ(gShotList, nullptr);
}

TEST_F(ShotUpdates, TheWalkGoesOnPastShotsThatLeaveTheList) {
  ShipRecord* ship = Shielded(0, 0);
  ItemDef* gun = Gun(1);
  // Pushed at the head: the list reads far2, hit2, far1, spent, hit1.
  ShotRecord* hit1 = Shot(gun, 0.1f, 0, 0, nullptr);
  ShotRecord* spent = Shot(gun, 30, 0, 0, nullptr, 1);
  ShotRecord* far1 = Shot(gun, 30, 5, 0, nullptr);
  ShotRecord* hit2 = Shot(gun, -0.1f, 0, 0, nullptr);
  ShotRecord* far2 = Shot(gun, 30, 10, 0, nullptr);
  // Covers a removal between two shots that stay and two in a row at the tail. The walk must not
  // lose its place when a record goes to the pool, or far1 would miss its update.
  UpdateShots();
  EXPECT_EQ(ship->shield, 10000 - 2);
  ASSERT_EQ(gShotList, far2);
  EXPECT_EQ(far2->next, far1);
  EXPECT_EQ(far1->next, nullptr);
  // 50 less one: each survivor was aged exactly once.
  EXPECT_EQ(far1->life, 49);
  EXPECT_EQ(far2->life, 49);
  EXPECT_EQ(gShotPoolCount, 3u);
  EXPECT_FALSE(Live(hit1) || Live(spent) || Live(hit2));
}

// Without a sprite there is no position to test, so the shot cannot hit even with its weapon in
// reach of the ship. Its life of 3 still runs down to 2 and 1, and it goes in the third update.
TEST_F(ShotUpdates, AShotWithoutASpriteOnlyAges) {
  ShipRecord* ship = Shielded(0, 0);
  ShotRecord* shot = Shot(Gun(4), 0, 0, 0, nullptr, 3);
  // The sprite is removed while the shot still points to it, and the pointer is cleared straight
  // after so that the update does not follow it.
  RemoveSprite(shot->sprite);
  shot->sprite = nullptr;
  UpdateShots();
  EXPECT_EQ(ship->shield, 10000);
  EXPECT_EQ(shot->life, 2);
  UpdateShots();
  UpdateShots();
  EXPECT_FALSE(Live(shot));
}

}  // namespace
