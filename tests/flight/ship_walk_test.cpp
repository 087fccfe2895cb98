#include <gtest/gtest.h>

#include <vector>

#include "flight/sim_fixture.h"

namespace {

// The walk over gShipList follows what UpdateShip returns. In one update a ship may take
// another in with its beam (freed before its own turn), jump out (written back and freed) or
// finish dying (freed): the walk must visit every ship still there exactly once and nothing
// that was freed.
class ShipWalk : public SimTest {};

TEST_F(ShipWalk, VisitsExactlyTheShipsLeftWhenOneAbsorbsAnotherOneJumpsAndOneDies) {
  ShipRecord* collector = Flying(&hull, 0.0f, 0.0f, 0);
  Fit(collector, &beam);
  collector->hooverInput = -1;

  ShipRecord* jumper = Flying(&hull, 20.0f, 0.0f, 0);
  jumper->traffic = &gTraffic[5];
  gTraffic[5].kind = kRoleTrader;
  gTraffic[5].hull = &hull;
  jumper->jumpSectorX = 3;
  jumper->jumpSectorY = 7;
  jumper->jumpCountdown = 1;

  ShipRecord* dying = Flying(&hull, -20.0f, 0.0f, 0);
  dying->flightMode = kFlightDying;
  dying->deathCountdown = 2;

  ShipRecord* pod = Flying(&smallHull, 0.0f, 1.5f, 0);   // ahead of the collector, in reach
  pod->flightMode = kFlightCoasting;
  pod->role = kRoleCargoPod;
  collector->targets[0] = pod;

  ShipRecord* bystander = Flying(&hull, 0.0f, 20.0f, 0);
  bystander->hyperdriveCooldown = 9;
  // The jumper and the dying ship aim at what goes: their references must be gone, not dangle.
  bystander->targets[0] = pod;
  bystander->targets[1] = jumper;

  const uint32_t ids[] = {collector->id, jumper->id, dying->id, pod->id, bystander->id};
  const std::vector<uint32_t> visited = Walk();
  EXPECT_EQ(visited, (std::vector<uint32_t>{ids[0], ids[1], ids[2], ids[4]}));
  EXPECT_EQ(ListIds(), (std::vector<uint32_t>{ids[0], ids[4]}));
  EXPECT_EQ(bystander->hyperdriveCooldown, 8);   // stepped once
  EXPECT_EQ(collector->targets[0], nullptr);
  EXPECT_EQ(bystander->targets[0], nullptr);
  EXPECT_EQ(bystander->targets[1], nullptr);
  EXPECT_EQ(gTraffic[5].sectorX, 3);
  EXPECT_EQ(gTraffic[5].sectorY, 7);

  // The next update walks the two that are left.
  EXPECT_EQ(Walk(), (std::vector<uint32_t>{ids[0], ids[4]}));
}

TEST_F(ShipWalk, TheLastShipLeavingEndsTheWalk) {
  ShipRecord* first = Flying(&hull, 0.0f, 0.0f, 0);
  ShipRecord* last = Flying(&hull, 9.0f, 0.0f, 0);
  last->flightMode = kFlightDying;
  last->deathCountdown = 2;
  EXPECT_EQ(Walk(), (std::vector<uint32_t>{first->id, last->id}));
  EXPECT_EQ(ListIds(), std::vector<uint32_t>{first->id});
}

TEST_F(ShipWalk, ACollectorTakingInTheShipRightAfterItContinuesWithTheOneAfterThat) {
  ShipRecord* collector = Flying(&hull, 0.0f, 0.0f, 0);
  Fit(collector, &beam);
  collector->hooverInput = -1;
  ShipRecord* pod = Flying(&smallHull, 0.0f, 1.5f, 0);
  pod->flightMode = kFlightCoasting;
  collector->targets[0] = pod;
  ShipRecord* after = Flying(&hull, 0.0f, 20.0f, 0);
  EXPECT_EQ(UpdateShip(collector), after);
}

}  // namespace
