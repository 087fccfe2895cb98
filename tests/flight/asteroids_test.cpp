/*
 * Checks the asteroid trees that BuildAsteroid makes, where each rock carries its fragments in its
 * own hangar list and only the outermost rock gets a sprite. One helper writes a tree as text, so
 * that sizes, nesting and order are compared in one step, and another flattens it for the checks
 * made on each body. The tests read the result from the head of gShipList, so the table test
 * empties the ships and sprites after each case.
 */
#include "flight/ships/asteroids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "flight/ship_fixture.h"

namespace {

class Asteroids : public ShipTest {
 protected:
  // The body and its fragments in hangar-list order, written as size(fragments).
  static std::string Tree(const ShipRecord* body) {
    // A body without fragments ends the recursion as a bare number: a 25 holding two 10s becomes
    // "25(10, 10)", a lone 10 stays "10".
    std::string s = std::to_string(body->hull->size);
    if (!body->hangar) return s;
    s += "(";
    for (const ShipRecord* f = body->hangar; f; f = f->next) s += Tree(f) + (f->next ? ", " : "");
    return s + ")";
  }
  // Adds a parent before its fragments and never clears the vector, so the caller passes an empty
  // one.
  static void Collect(const ShipRecord* body, std::vector<const ShipRecord*>* all) {
    all->push_back(body);
    for (const ShipRecord* f = body->hangar; f; f = f->next) Collect(f, all);
  }
};

TEST_F(Asteroids, EveryDesignAndSizeBuildsItsFixedTreeDepthFirst) {
  const struct {
    uint32_t design, sizeClass;
    const char* tree;
    size_t count;
  } cases[] = {
      {0, 0, "100(50(25(10, 10), 25(10, 10)), 50(25(10, 10), 25(10, 10)))", 15},
      {0, 1, "50(25(10, 10), 25(10, 10))", 7},
      {0, 2, "25(10, 10)", 3},
      {0, 3, "10", 1},
      {1, 0, "100(50(25(10, 10), 25(10, 10), 25(10, 10)), 50(25(10, 10), 25(10, 10), 25(10, 10)))", 21},
      {1, 1, "50(25(10, 10), 25(10, 10), 25(10, 10))", 10},
      {1, 2, "25(10, 10)", 3},
      {1, 3, "10", 1},
      {2, 0, "100(50(25(10, 10, 10, 10)), 25(10, 10))", 10},
      {2, 1, "50(25(10, 10, 10))", 5},
      {2, 2, "25(10, 10)", 3},
      {2, 3, "10", 1},
      {3, 0, "100(50(25(10, 10)), 25(10, 10), 25(10, 10), 25(10, 10))", 14},
      {3, 1, "50(25(10, 10))", 4},
      {3, 2, "25(10, 10)", 3},
      {3, 3, "10", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "design " << c.design << " size class " << c.sizeClass);
    BuildAsteroid(c.design, c.sizeClass);
    // Fragments hang below the root and don't count here. A failure stops the test before the root
    // is dereferenced.
    ASSERT_EQ(CountShips(gShipList), 1u);
    const ShipRecord* root = gShipList;
    EXPECT_EQ(Tree(root), c.tree);
    std::vector<const ShipRecord*> all;
    Collect(root, &all);
    EXPECT_EQ(all.size(), c.count);
    // Sets drop duplicates, so their sizes match the body count only if no two bodies share an id
    // or a tag.
    std::set<uint32_t> ids, tags;
    const uint32_t hullIdBase[4] = {10, 20, 30, 40};
    for (const ShipRecord* body : all) {
      ids.insert(body->id);
      tags.insert(body->tag);
      EXPECT_EQ(body->self, body);
      EXPECT_EQ(body->role, kRoleAsteroid);
      EXPECT_EQ(body->controller, kControllerNone);
      EXPECT_EQ(body->flightMode, kFlightDrifting);
      EXPECT_EQ(body->traffic, nullptr);
      // One design for every body: the hull's place in its size list.
      const uint32_t sizeClass = body->hull->size == 100 ? 0 : body->hull->size == 50 ? 1 : body->hull->size == 25 ? 2 : 3;
      // A size 25 body of design 2 must have hull id 30 + 2 = 32.
      EXPECT_EQ(body->hull->id, hullIdBase[sizeClass] + c.design);
      // Only the root is in the scene.
      EXPECT_EQ(body->body != nullptr, body == root);
    }
    EXPECT_EQ(ids.size(), c.count);
    EXPECT_EQ(tags.size(), c.count);
    DeleteAllShips();
    FreeAllSprites();
  }
}

TEST_F(Asteroids, DesignOrSizeClassAboveThreeBuildsNothing) {
  // The largest unsigned value would slip through as -1 if the limit were tested with signed
  // numbers.
  for (const auto& [design, sizeClass] : {std::pair{4u, 0u}, std::pair{0u, 4u}, std::pair{0xFFFFFFFFu, 3u}}) {
    BuildAsteroid(design, sizeClass);
    EXPECT_EQ(gShipList, nullptr);
    EXPECT_EQ(gEngine.mainSprites, nullptr);
  }
}

TEST_F(Asteroids, TheRootDriftsSpinsAndLiesInTheRing) {
  BuildAsteroid(2, 0);
  const ShipRecord* root = gShipList;
  ASSERT_NE(root->body, nullptr);
  const float r = std::sqrt(root->body->x * root->body->x + root->body->y * root->body->y);
  // The small margin absorbs float rounding in the squares and the root.
  EXPECT_GE(r, 5.0f - 1e-3f);
  EXPECT_LE(r, 35.0f + 1e-3f);
  for (uint16_t spin : {root->body->spinX, root->body->spinY, root->body->spinZ}) {
    EXPECT_GE(spin, 100);
    EXPECT_LE(spin, 400);
  }
  EXPECT_EQ(root->body->vx, root->body->vy);
  EXPECT_LE(root->body->vx, 0.5f / 100.0f);
}

}  // namespace
