#include "flight/combat/ship_collisions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "flight/sim_fixture.h"

namespace {

class ShipCollisions : public SimTest {
 protected:
  // A body with a deep shield: every collision's damage shows in what the shield lost.
  ShipRecord* Body(HullDef* h, float x, float y, float vx, float vy) {
    ShipRecord* s = Flying(h, x, y, 0);
    s->shield = s->shieldMax = 1000;
    s->body->vx = vx;
    s->body->vy = vy;
    return s;
  }
  static int32_t Taken(const ShipRecord* s) { return 1000 - s->shield; }
};

TEST_F(ShipCollisions, TheImpulseIsBothMomentaAlongTheNormalAndTheLighterBodyMovesMore) {
  HullDef heavy = hull;
  heavy.size = 100;
  ShipRecord* b = Body(&heavy, 0.0f, 0.0f, 0.05f, 0.0f);
  ShipRecord* a = Body(&hull, 1.0f, 0.0f, -0.1f, 0.0f);   // the higher id: n points from b to a
  ASSERT_GT(a->id, b->id);
  ResolveShipCollisions();
  // J = 0.1 x 10 + 0.05 x 100 = 6: a gains 6 / 10 along n, b loses 6 / 100.
  EXPECT_FLOAT_EQ(a->body->vx, 0.5f);
  EXPECT_FLOAT_EQ(b->body->vx, -0.01f);
  EXPECT_EQ(a->body->vy, 0.0f);
  EXPECT_EQ(b->body->vy, 0.0f);
  EXPECT_EQ(Taken(a), 48);
  EXPECT_EQ(Taken(b), 48);
}

TEST_F(ShipCollisions, OneHundredStrikingTenAtTheSameSpeedGivesTenTimesTheChange) {
  HullDef heavy = hull;
  heavy.size = 100;
  ShipRecord* light = Body(&hull, 0.0f, 0.0f, 0.0f, 0.1f);
  ShipRecord* big = Body(&heavy, 0.6f, 0.8f, 0.0f, -0.1f);   // n = (0.6, 0.8)
  ResolveShipCollisions();
  // |v . n| = 0.08 for both: J = 0.8 + 8 = 8.8.
  EXPECT_NEAR(big->body->vx, 0.0528f, 1e-6f);
  EXPECT_NEAR(big->body->vy, -0.1f + 0.0704f, 1e-6f);
  EXPECT_NEAR(light->body->vx, -0.528f, 1e-6f);
  EXPECT_NEAR(light->body->vx / big->body->vx, -10.0f, 1e-4f);
  EXPECT_EQ(Taken(big), 70);   // trunc(70.4)
  EXPECT_EQ(Taken(light), 70);
}

TEST_F(ShipCollisions, OnlyOverlappingPairsOfDifferentTagsAndDistinctCentresCollide) {
  struct Case {
    float ax, ay, avx;
    bool sameTag;
    bool collides;
  };
  const Case cases[] = {
      {1.0f, 0.0f, -0.1f, false, true},
      {1.0f, 1.0f, -0.1f, false, false},   // d2 = 2 = the summed squared radii: apart
      {1.2f, 0.0f, -0.1f, false, true},    // d2 = 1.44
      {1.5f, 0.0f, -0.1f, false, false},   // within the summed radii, beyond the summed squares
      {1.0f, 0.0f, -0.1f, true, false},    // a shared tag passes through
      {0.0f, 0.0f, -0.1f, false, false},   // coincident centres: no normal
  };
  for (const Case& c : cases) {
    ShipRecord* b = Body(&hull, 0.0f, 0.0f, 0.0f, 0.0f);
    ShipRecord* a = Body(&hull, c.ax, c.ay, c.avx, 0.0f);
    if (c.sameTag) a->tag = b->tag;
    ResolveShipCollisions();
    EXPECT_EQ(a->body->vx != c.avx, c.collides) << c.ax << "," << c.ay;
    EXPECT_EQ(Taken(a) != 0, c.collides) << c.ax << "," << c.ay;
    DeleteAllShips();
  }
}

TEST_F(ShipCollisions, BodiesRestingInContactGetNoPushAndNoDamage) {
  ShipRecord* b = Body(&hull, 0.0f, 0.0f, 0.0f, 0.3f);   // moving across the normal only
  ShipRecord* a = Body(&hull, 1.0f, 0.0f, 0.0f, 0.0f);
  ResolveShipCollisions();
  EXPECT_EQ(a->body->vx, 0.0f);
  EXPECT_EQ(b->body->vx, 0.0f);
  EXPECT_EQ(b->body->vy, 0.3f);
  EXPECT_EQ(Taken(a), 0);
  EXPECT_EQ(Taken(b), 0);
}

TEST_F(ShipCollisions, AHullWithoutSizeIsNeverDividedBy) {
  HullDef massless = hull;
  massless.size = 0;
  ShipRecord* b = Body(&massless, 0.0f, 0.0f, 0.2f, 0.0f);
  ShipRecord* a = Body(&hull, 1.0f, 0.0f, -0.1f, 0.0f);
  ResolveShipCollisions();
  // J = 0.1 x 10 + 0.2 x 0 = 1: a is pushed, the sizeless body keeps its velocity.
  EXPECT_FLOAT_EQ(a->body->vx, 0.0f);
  EXPECT_EQ(b->body->vx, 0.2f);
  EXPECT_TRUE(std::isfinite(b->body->vx));
  EXPECT_EQ(Taken(a), 8);
  EXPECT_EQ(Taken(b), 8);
}

// Three bodies in a row, each touching its neighbour: the pairs are resolved in list order of
// the first body, so the order of the list decides how the impulses chain.
TEST_F(ShipCollisions, PairsAreResolvedInListOrderHigherIdFirst) {
  struct Result {
    float v1, v2, v3;
    int32_t d1, d2, d3;
  };
  for (bool reordered : {false, true}) {
    ShipRecord* s1 = Body(&hull, 0.0f, 0.0f, 0.1f, 0.0f);
    ShipRecord* s2 = Body(&hull, 0.9f, 0.0f, 0.0f, 0.0f);
    ShipRecord* s3 = Body(&hull, 1.8f, 0.0f, -0.1f, 0.0f);
    if (reordered) {   // list 3, 1, 2
      gShipList = s3;
      s3->next = s1;
      s1->next = s2;
      s2->next = nullptr;
    }
    ResolveShipCollisions();
    // In order 1, 2, 3: pair (2, 1) first with J = 1, then (3, 2) with J = 2.
    // In order 3, 1, 2: pair (3, 2) first with J = 1, then (2, 1) with J = 2.
    const Result want = reordered ? Result{-0.1f, 0.1f, 0.0f, 16, 24, 8} : Result{0.0f, -0.1f, 0.1f, 8, 24, 16};
    EXPECT_NEAR(s1->body->vx, want.v1, 1e-6f) << reordered;
    EXPECT_NEAR(s2->body->vx, want.v2, 1e-6f) << reordered;
    EXPECT_NEAR(s3->body->vx, want.v3, 1e-6f) << reordered;
    EXPECT_EQ(Taken(s1), want.d1) << reordered;
    EXPECT_EQ(Taken(s2), want.d2) << reordered;
    EXPECT_EQ(Taken(s3), want.d3) << reordered;
    DeleteAllShips();
  }
}

TEST_F(ShipCollisions, ObjectsWithoutABodyAreNotInTheScene) {
  ShipRecord* b = Body(&hull, 0.0f, 0.0f, 0.0f, 0.0f);
  ShipRecord* a = Body(&hull, 0.5f, 0.0f, -0.1f, 0.0f);
  RemoveSprite(b->body);
  b->body = nullptr;
  ResolveShipCollisions();
  EXPECT_EQ(a->body->vx, -0.1f);
  EXPECT_EQ(Taken(a), 0);
}

}  // namespace
