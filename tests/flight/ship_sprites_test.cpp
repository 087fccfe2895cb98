/*
 * Checks that a ship's body, turret and siren sprites are made, moved, stopped and placed
 * together. The fixture appends a ship with a hull but no sprites, and CreateShipSprites has to
 * run before the ship is posed or placed. Random placement moves gRandomAngleIndex on by one for
 * each try, so the tests read the number of tries from that shared index. A ship whose body could
 * not be made stays in the ship list, and every call has to pass over it.
 */
#include "flight/ships/ship_sprites.h"

#include <gtest/gtest.h>

#include <cmath>

#include "flight/ship_fixture.h"

namespace {

class ShipSprites : public ShipTest {
 protected:
  ShipRecord* Ship(HullDef* hull) {
    ShipRecord* s = AppendNewShip();
    s->hull = hull;
    return s;
  }
  // A hull with turrets, given a siren light as police hulls have.
  HullDef mounted{};
  // Returns a copy of the first hull with turrets, or null if there is none, so the siren is not
  // added to the catalogue's own hull. The copy lives in the fixture and is overwritten by the
  // next call.
  HullDef* WithMounts() {
    for (HullDef* h = gHullList; h; h = h->next) {
      if (h->turretCount == 0) continue;
      mounted = *h;
      mounted.next = nullptr;
      mounted.sirenCount = 1;
      mounted.sirenModel[0] = h->bodyModel;
      mounted.sirens.x[0] = 0.5f;
      mounted.sirens.angle[0] = 0x1234;
      return &mounted;
    }
    return nullptr;
  }
};

TEST_F(ShipSprites, MountSpritesStartOnTheBodyAndFollowThePose) {
  HullDef* hull = WithMounts();
  ASSERT_NE(hull, nullptr);
  ShipRecord* s = Ship(hull);
  CreateShipSprites(s, 2.0f, 3.0f, 0x4000);
  ASSERT_NE(s->body, nullptr);
  EXPECT_EQ(s->body->tag, kShipSpriteTag);
  // A new record's heading pair is (0, 0): the mounts sit on the body until the first step.
  ASSERT_NE(s->turretSprites[0], nullptr);
  EXPECT_EQ(s->turretSprites[0]->x, 2.0f);
  EXPECT_EQ(s->turretSprites[0]->y, 3.0f);
  // 0xFC00 is -1024 in 16 bits; with 65536 units to the circle, that is a 64th of a turn
  // backwards.
  EXPECT_EQ(s->sirenLights[0]->spinZ, 0xFC00);
  EXPECT_EQ(s->sirenLights[0]->angleZ, hull->sirens.angle[0]);
  EXPECT_EQ(s->headingSin, gSinTable[0x4000]);
  EXPECT_EQ(s->steerCos, gCosTable[0x4000]);
  for (uint32_t k = hull->turretCount; k < kShipTurretSlots; ++k) EXPECT_EQ(s->turretSprites[k], nullptr);

  SetShipPose(s, 0.0f, 0.0f, 0);   // heading 0: (s, c) = (0, 1)
  // The expected place uses heading 0x4000, given at creation, and not the 0 passed just above:
  // the mounts are set from the heading pair the record already held, so they trail the body by
  // one call.
  EXPECT_FLOAT_EQ(s->turretSprites[0]->x, hull->turrets.x[0] * gCosTable[0x4000] - hull->turrets.y[0] * gSinTable[0x4000]);
  SetShipVelocity(s, 0.5f, -0.25f);
  EXPECT_EQ(s->sirenLights[0]->vy, -0.25f);
  StopShip(s);
  EXPECT_EQ(s->body->vx, 0.0f);
  EXPECT_EQ(s->turretSprites[0]->vx, 0.0f);
  EXPECT_EQ(s->sirenLights[0]->vy, 0.0f);
}

TEST_F(ShipSprites, RandomPlacementFacesAwayFromTheCentreOnTheRing) {
  ShipRecord* s = Ship(HullForRole(kRoleTrader));
  CreateShipSprites(s, 0.0f, 0.0f, 0);
  const uint16_t angleIndex = gRandomAngleIndex;
  PlaceShipRandomly(s, 10.0f, 10.0f);
  EXPECT_EQ(gRandomAngleIndex, static_cast<uint16_t>(angleIndex + 1));   // empty sector: first try
  const uint16_t a = s->body->angleZ;
  // With both limits at 10 the ring has no width and the distance is fixed.
  EXPECT_NEAR(std::hypot(s->body->x, s->body->y), 10.0f, 1e-4);
  // Heading 0 points along +y, so (-sin, cos) is the direction of the nose and the ship looks
  // outwards from where it stands.
  EXPECT_NEAR(s->body->x, -10.0f * gSinTable[a], 1e-5);
  EXPECT_NEAR(s->body->y, 10.0f * gCosTable[a], 1e-5);
}

TEST_F(ShipSprites, ACrowdedRingStillPlacesTheShip) {
  HullDef big = *HullForRole(kRoleTrader);
  // The square root is 1000, far more than a ring of 5 to 6 can clear, so every try collides.
  big.radiusSq = 1.0e6f;
  big.next = nullptr;
  ShipRecord* blocker = Ship(&big);
  CreateShipSprites(blocker, 0.0f, 0.0f, 0);
  ShipRecord* s = Ship(&big);
  CreateShipSprites(s, 0.0f, 0.0f, 0);
  const uint16_t angleIndex = gRandomAngleIndex;
  PlaceShipRandomly(s, 5.0f, 6.0f);
  // After 128 failed tries the search gives up and the ship stays on the ring even though it
  // overlaps.
  EXPECT_EQ(gRandomAngleIndex, static_cast<uint16_t>(angleIndex + 128));
  EXPECT_GT(std::hypot(s->body->x, s->body->y), 4.9f);

  ShipRecord* pod = Ship(&big);
  CreateShipSprites(pod, 0.0f, 0.0f, 0);
  PlaceShipBeside(pod, s);
  const float d = std::hypot(pod->body->x - s->body->x, pod->body->y - s->body->y);
  // The gap comes from the plain radius, which was left unchanged, and not from the enlarged
  // square.
  EXPECT_NEAR(d, 2 * big.radius + 0.1f, 1e-3);
}

TEST_F(ShipSprites, WithoutABodyModelAShipHasNoSpritesAndIsSkipped) {
  // Called for its side effect of filling in the mounted hull, which is copied next.
  ASSERT_NE(WithMounts(), nullptr);
  HullDef bare = mounted;
  bare.bodyModel = nullptr;   // AddSprite gives nothing
  bare.next = nullptr;
  ShipRecord* s = Ship(&bare);
  CreateShipSprites(s, 1.0f, 1.0f, 0);
  EXPECT_EQ(s->body, nullptr);
  for (SpriteNode* t : s->turretSprites) EXPECT_EQ(t, nullptr);
  PlaceShipRandomly(s, 1.0f, 2.0f);
  SetShipPose(s, 1.0f, 2.0f, 3);
  SetShipVelocity(s, 1.0f, 1.0f);
  FadeOutShipSprites(s);

  // Another ship's placement ignores it.
  ShipRecord* other = Ship(HullForRole(kRoleTrader));
  CreateShipSprites(other, 0.0f, 0.0f, 0);
  const uint16_t angleIndex = gRandomAngleIndex;
  // The ring has radius 0, so the ship lands on the origin at the first try although the bodiless
  // ship comes before it in the list.
  PlaceShipRandomly(other, 0.0f, 0.0f);
  EXPECT_EQ(gRandomAngleIndex, static_cast<uint16_t>(angleIndex + 1));
}

}  // namespace
