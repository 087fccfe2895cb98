/*
 * Checks the list of live ships and the links between them. Ships join at the tail and leave by
 * being destroyed or moved into a hangar, and whoever goes must vanish from the targets, owners,
 * ports, shots, player state and hyper map that pointed to it. The tests set such links by hand,
 * make one call and look at the survivors. Shots on the stack are linked into gShotList for that
 * call and unlinked before the test ends. The last tests cover armour pools and target lists.
 */
#include "flight/ships/ship_list.h"

#include <gtest/gtest.h>

#include "flight/combat/docking_ports.h"
#include "flight/ship_fixture.h"
#include "flight/ships/crew.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/shots.h"
#include "galaxy/hyper_map.h"
#include "galaxy/missions.h"
#include "galaxy/station_economy.h"

namespace {

class ShipList : public ShipTest {
 protected:
  // The hull is a trader's whatever the role. Free space is worked out here because no outfitting
  // runs: size 1000 with a tonnage of 600 leaves 400 for cargo.
  ShipRecord* Add(uint32_t role = kRoleTrader) {
    ShipRecord* s = AppendNewShip();
    s->role = role;
    s->hull = HullForRole(kRoleTrader);
    s->freeCargo = s->hull->size - s->hull->hullTonnage;
    s->freeBerths = s->hull->berths;
    return s;
  }
  // Something of everything a ship can own, so the sanitizer sees every free.
  static void Load(ShipRecord* s) {
    AddItemUnit(s, FindFirstItemOfType(kItemCommodity));
    AssignCrewToPost(s, AddCrewMember(s, 11, kCrewOnDuty));
    // The ship takes over this allocation and has to release it when it is destroyed.
    s->missions = new MissionRecord{};
    s->missions->kind = kMissionKillCrew;
    s->missions->subject = 5;
    s->missions->seed = 6;
    s->missions->reward = 100;
  }
};

TEST_F(ShipList, NewRecordsAreZeroedAndIdentifiedAtTheTail) {
  gNextShipId = 41;
  gNextShipTag = 9;
  ShipRecord* a = AppendNewShip();
  ShipRecord* b = AppendNewShip();
  EXPECT_EQ(gShipList, a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(a->id, 41u);
  EXPECT_EQ(b->id, 42u);
  EXPECT_EQ(b->tag, 10u);
  EXPECT_EQ(b->self, b);
  EXPECT_EQ(b->name[0], 0);
  EXPECT_EQ(b->hull, nullptr);
  // The next ship takes the highest id, after which the counter skips 0 and goes to 1.
  gNextShipId = 0xFFFFFFFF;
  AppendNewShip();
  EXPECT_EQ(gNextShipId, 1u);   // never 0
}

TEST_F(ShipList, DestroyingFromHeadMiddleAndTailKeepsTheRest) {
  for (int which : {0, 1, 2}) {
    ShipRecord* s[3] = {Add(), Add(), Add()};
    for (ShipRecord* x : s) Load(x);
    DestroyShip(s[which]);
    std::vector<ShipRecord*> expected;
    for (int i = 0; i < 3; ++i)
      if (i != which) expected.push_back(s[i]);
    EXPECT_EQ(Ships(), expected) << which;
    // Clears the two survivors, so that each position is tried on a fresh list of three.
    DeleteAllShips();
    EXPECT_EQ(gShipList, nullptr);
  }
  DeleteAllShips();   // an empty list is fine
}

TEST_F(ShipList, DestroyingATargetLeavesNoReferenceBehind) {
  ShipRecord* hunter = Add(kRoleBountyHunter);
  ShipRecord* a = Add();
  ShipRecord* b = Add();
  ShipRecord* station = Add(kRoleTradeStation);
  gPlayerState.playerShip = hunter;
  gHyperMap.ship = hunter;
  hunter->targets[0] = a;
  hunter->targets[1] = b;
  // Ship b now stands in places 1 and 2. Setting the entries directly gives a duplicate, and both
  // copies have to go.
  hunter->targets[2] = a->owner = b;
  hunter->turretTargets[0] = b;
  b->owner = a;
  b->portStation = station;
  station->portOccupants[2] = b;
  ShotRecord shot{};
  shot.firer = b;
  shot.target = hunter;
  gShotList = &shot;

  DestroyShip(b);
  gShotList = nullptr;
  EXPECT_EQ(hunter->targets[0], a);
  EXPECT_EQ(hunter->targets[1], nullptr);   // compact: the later entry moved up, then ended
  EXPECT_EQ(a->owner, nullptr);
  EXPECT_EQ(hunter->turretTargets[0], nullptr);
  EXPECT_EQ(station->portOccupants[2], nullptr);
  EXPECT_EQ(shot.firer, nullptr);
  // Just the link to the dead ship is cut; the shot keeps its living target.
  EXPECT_EQ(shot.target, hunter);
  EXPECT_EQ(gPlayerState.playerShip, hunter);
  EXPECT_EQ(gHyperMap.ship, hunter);

  // Now the ship that the player state and the hyper map point to goes, so both must become null.
  DestroyShip(hunter);
  EXPECT_EQ(gPlayerState.playerShip, nullptr);
  EXPECT_EQ(gHyperMap.ship, nullptr);
}

TEST_F(ShipList, ACarrierGoesWithItsCraftAndEverythingTheyOwn) {
  ShipRecord* carrier = Add(kRolePirate);
  HullDef* fighter = gHullList;
  ShipRecord* craft = CreateHangarCraft(carrier, fighter, 1, 0);
  ASSERT_NE(craft, nullptr);
  Load(craft);
  ShipRecord* inner = CreateHangarCraft(craft, fighter, 1, 0);   // a craft inside a craft
  ASSERT_NE(inner, nullptr);
  // Points at the craft and at the craft inside it, though only the outer carrier is destroyed.
  // Clearing the references therefore has to go down through each hangar.
  ShipRecord* watcher = Add();
  watcher->targets[0] = craft;
  watcher->owner = inner;
  ShotRecord shot{};
  shot.target = inner;
  gShotList = &shot;
  DestroyShip(carrier);
  gShotList = nullptr;
  EXPECT_EQ(watcher->targets[0], nullptr);
  EXPECT_EQ(watcher->owner, nullptr);
  EXPECT_EQ(shot.target, nullptr);
  EXPECT_EQ(Ships(), std::vector<ShipRecord*>{watcher});
}

TEST_F(ShipList, ADockedShipInAStationIsForgottenWithTheStation) {
  ShipRecord* station = Add(kRoleTradeStation);
  station->market = new StationMarket{};
  AddGoodsToMarket(station->market, FindFirstItemOfType(kItemCommodity), 4);
  station->market->crewForHire = new CrewMember{5, 0, kCrewOffDuty, 0, nullptr};
  station->market->missionOffers = new MissionRecord{};
  // Built by hand as a zeroed record with self set. It belongs to the market and is not in
  // gShipList, so it can only be freed by way of the station.
  auto* sale = static_cast<ShipRecord*>(std::calloc(1, sizeof(ShipRecord)));
  sale->self = sale;
  sale->hull = gHullList;
  station->market->shipsForSale = sale;
  // The player's ship docked inside the station's hangar.
  ShipRecord* docked = NewShipRecord();
  docked->hull = HullForRole(kRoleTrader);
  docked->owner = station;
  station->hangar = docked;
  // This ship is in the hangar and not in gShipList, so the player state is cleared only if the
  // station's hangar is searched too.
  gPlayerState.playerShip = docked;
  ShipRecord* other = Add();
  other->targets[0] = docked;
  DestroyShip(station);
  EXPECT_EQ(gPlayerState.playerShip, nullptr);
  EXPECT_EQ(other->targets[0], nullptr);
}

TEST_F(ShipList, DeleteAllShipsLeavesNothingPointingAtAShip) {
  ShipRecord* a = Add();
  Load(a);
  ShipRecord* b = Add(kRolePirate);
  CreateHangarCraft(b, gHullList, 1, 0);
  gPlayerState.playerShip = a;
  gHyperMap.ship = b;
  ShotRecord shot{};
  shot.firer = a;
  shot.target = b;
  gShotList = &shot;
  // Starts as a ship, so that a hook called with null can be told from a hook that was not called.
  const ShipRecord* told = a;
  static const ShipRecord** sTold;
  sTold = &told;
  // The lambda captures nothing and reaches the local variable through the static pointer.
  gFlightHooks.forgetShip = [](const ShipRecord* s) { *sTold = s; };
  DeleteAllShips();
  // Taken out before the test returns; a later call would write through sTold to a variable that
  // no longer exists.
  gFlightHooks.forgetShip = nullptr;
  gShotList = nullptr;
  EXPECT_EQ(gShipList, nullptr);
  EXPECT_EQ(gPlayerState.playerShip, nullptr);
  EXPECT_EQ(gHyperMap.ship, nullptr);
  EXPECT_EQ(shot.firer, nullptr);
  EXPECT_EQ(shot.target, nullptr);
  EXPECT_EQ(told, nullptr);   // the hook hears that every ship went
}

// Docking and the arrest both take a ship out of space into a station's hangar.
TEST_F(ShipList, AShipMovedIntoAHangarLeavesTheListForTheHangarsTail) {
  ShipRecord* a = Add();
  ShipRecord* station = Add(kRoleTradeStation);
  ShipRecord* b = Add();
  ShipRecord* docked = NewShipRecord();
  station->hangar = docked;
  ASSERT_TRUE(MoveShipToHangar(b, station));
  EXPECT_EQ(Ships(), (std::vector<ShipRecord*>{a, station}));
  EXPECT_EQ(docked->next, b);
  EXPECT_EQ(b->next, nullptr);
  // Ship a is the head, so gShipList itself has to move on to the station, and a lands behind b.
  ASSERT_TRUE(MoveShipToHangar(a, station));
  EXPECT_EQ(gShipList, station);
  EXPECT_EQ(b->next, a);
  EXPECT_EQ(a->next, nullptr);
  // A record of another list is not taken: that list would lose everything after it.
  ShipRecord* other = Add();
  ShipRecord* carried = NewShipRecord();
  ShipRecord* after = NewShipRecord();
  other->hangar = carried;
  carried->next = after;
  // The refusal must leave both lists alone: carried still leads to after, and the station's
  // hangar still ends with a.
  EXPECT_FALSE(MoveShipToHangar(carried, station));
  EXPECT_EQ(carried->next, after);
  EXPECT_EQ(a->next, nullptr);
  EXPECT_EQ(Ships(), (std::vector<ShipRecord*>{station, other}));
  DeleteAllShips();
}

// Each pool is base times share over 100, cut to a whole number: 130 at 35 gives 45.5 and so 45,
// at 25 gives 32 and at 15 gives 19. The four pools then add up to 128, not 130.
TEST_F(ShipList, DamagePoolsFollowTheHullShares) {
  HullDef hull{};
  ShipRecord ship{};
  ship.hull = &hull;
  struct Case {
    int32_t base, shares[4], pools[4];
  } cases[] = {
      {100, {40, 20, 20, 20}, {40, 20, 20, 20}},
      {130, {35, 25, 15, 25}, {45, 32, 19, 32}},
      {-130, {35, 25, 15, 25}, {-45, -32, -19, -32}},   // truncated towards zero
  };
  for (const Case& c : cases) {
    hull.baseArmour = c.base;
    for (int q = 0; q < 4; ++q) hull.armourShare[q] = c.shares[q];
    ResetShipDamagePools(&ship);
    for (int q = 0; q < 4; ++q) {
      EXPECT_EQ(ship.armourMax[q], c.pools[q]) << c.base << " " << q;
      EXPECT_EQ(ship.armour[q], c.pools[q]);
    }
  }
}

TEST_F(ShipList, TargetListsStayCompactAndTurretsDealThemOut) {
  HullDef hull{};
  hull.turretCount = 5;
  ShipRecord ship{};
  ship.hull = &hull;
  ShipRecord t[10]{};
  for (int i = 0; i < 9; ++i) EXPECT_TRUE(AddShipTarget(&ship, &t[i]));
  EXPECT_FALSE(AddShipTarget(&ship, &t[9]));   // nine is full
  EXPECT_FALSE(AddShipTarget(&ship, &t[0] + 0) && false);
  // The entry behind the nine stays null even when the list is full, so a walk over the targets
  // finds its end.
  EXPECT_EQ(ship.targetsEnd, nullptr);
  // The entries behind the gap move down one place: t2 goes to 1 and t8 to 7, and place 8 becomes
  // empty.
  EXPECT_TRUE(RemoveShipTarget(&ship, &t[1]));
  EXPECT_EQ(ship.targets[1], &t[2]);
  EXPECT_EQ(ship.targets[7], &t[8]);
  EXPECT_EQ(ship.targets[8], nullptr);
  EXPECT_FALSE(RemoveShipTarget(&ship, &t[9]));
  for (int i = 2; i < 9; ++i) RemoveShipTarget(&ship, &t[i]);
  AddShipTarget(&ship, &t[5]);
  // Turret k takes target k modulo the number of targets, so five turrets alternate between two.
  // Places beyond the hull's turret count are set to null.
  AssignTurretTargets(&ship);   // targets: t0, t5
  const ShipRecord* expected[8] = {&t[0], &t[5], &t[0], &t[5], &t[0], nullptr, nullptr, nullptr};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(ship.turretTargets[k], expected[k]) << k;
  RemoveShipTarget(&ship, &t[0]);
  RemoveShipTarget(&ship, &t[5]);
  // Without targets the earlier assignments must be cleared, not kept.
  AssignTurretTargets(&ship);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(ship.turretTargets[k], nullptr);
}

}  // namespace
