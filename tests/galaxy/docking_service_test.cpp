// The docking service: what a station does for the player (patched armour, a fresh board and
// prices, the ship screens) and for a computer ship (cargo sold, passengers and prisoners
// landed, the crew tended, everything repaired, a new load for traders and transports).
#include "galaxy/docking_service.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "flight/ship_fixture.h"
#include "flight/ships/crew.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_outfit.h"
#include "galaxy/missions.h"
#include "galaxy/player_state.h"
#include "galaxy/station_economy.h"

namespace {

// Runs ServiceDockedShip on ships parked in a station's hangar and compares ship, market and
// generator state before and after. The fixture gives each test a station with its own market and
// swaps the ship screen hook for one that records its arguments in the two globals here. Docked
// makes a ship of a chosen role, the test then damages, loads or crews it, and the counting
// helpers read the result. Tests that expect new cargo or passengers fix gRandState first, then
// replay the same generator steps to predict the load.
ShipRecord* gShownShip;
ShipRecord* gShownStation;

class DockingServiceTest : public ShipTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    // Saved after the base set-up, so TearDown hands the base class back the hooks it left.
    savedHooks_ = gFlightHooks;
    // The lambda captures nothing, so what it saw can only leave it through globals.
    gFlightHooks.showShipOnScreens = [](ShipRecord* shown, ShipRecord* station) {
      gShownShip = shown;
      gShownStation = station;
    };
    // Cleared for each test, so a pointer recorded by an earlier one cannot satisfy a check.
    gShownShip = gShownStation = nullptr;
    station_ = AppendNewShip();
    station_->role = kRoleTradeStation;
    station_->hull = HullForRole(kRoleTradeStation);
    station_->market = new StationMarket{};
    station_->market->economyType = 2;
    station_->market->demandedTier = 1;
  }
  void TearDown() override {
    gFlightHooks = savedHooks_;
    ShipTest::TearDown();
  }

  // An outfitted ship of the role docked in the station's hangar.
  ShipRecord* Docked(uint32_t role, uint32_t seed = 4711) {
    ShipRecord* s = AppendNewShip();
    s->role = role;
    // A craft borrows the trader's hull here.
    s->hull = HullForRole(role == kRoleCraft ? kRoleTrader : role);
    s->seed = seed;
    OutfitShipForRole(s);
    // Every berth counts as free, so each test knows how many people it can add.
    s->freeBerths = s->hull->berths;
    // EXPECT rather than ASSERT: gtest's fatal assertions return without a value, which a function
    // returning a pointer cannot do.
    EXPECT_TRUE(MoveShipToHangar(s, station_));
    s->owner = station_;
    return s;
  }

  // Sums over all stacks of the type, so goods split between several stacks are still counted in
  // full.
  static uint32_t Units(const ShipRecord* s, uint32_t type) {
    uint32_t n = 0;
    for (const ItemStack* st = s->items; st; st = st->next)
      if (st->item->type == type) n += st->count;
    return n;
  }
  static uint32_t People(const ShipRecord* s, uint8_t state) {
    uint32_t n = 0;
    for (const CrewMember* p = s->crew; p; p = p->next) n += p->state == state;
    return n;
  }
  // Gives the count of the first entry with this id; 0 means either no entry or an empty one.
  uint32_t OnSale(uint32_t id) const {
    for (const ItemStack* g = station_->market->goods; g; g = g->next)
      if (g->item->id == id) return g->count;
    return 0;
  }
  // The numbers are points missing from each quadrant's maximum, not points left: 3 on a quadrant
  // of 50 leaves 47.
  static void Wound(ShipRecord* s, const int32_t (&missing)[4]) {
    for (uint32_t q = 0; q < 4; ++q) s->armour[q] = s->armourMax[q] - missing[q];
  }
  static void ExpectFullArmour(const ShipRecord* s) {
    for (uint32_t q = 0; q < 4; ++q) EXPECT_EQ(s->armour[q], s->armourMax[q]) << "quadrant " << q;
  }

  ShipRecord* station_ = nullptr;
  FlightHooks savedHooks_{};
};

TEST_F(DockingServiceTest, ThePlayerPaysForArmourGetsAFreshBoardAndPricesAndTheShipScreens) {
  ShipRecord* player = Docked(kRoleTrader);
  // The role is the same as the computer trader's in the next test; this pointer is what makes the
  // ship the player's, so its cargo is not sold.
  gPlayerState.playerShip = player;
  station_->market->economyType = station_->market->demandedTier = 0;   // every price the walked one
  ItemDef* fuel = FindItemById(4000);
  ASSERT_TRUE(AddItemUnit(player, fuel));
  ASSERT_TRUE(AddPassenger(player, 99));
  AddGoodsToMarket(station_->market, fuel, 12);
  auto* stale = new MissionRecord{};
  // A marker reward, by which the old offer would be recognised if it were still on the board
  // afterwards.
  stale->reward = -4242;
  station_->market->missionOffers = stale;
  struct Case {
    int32_t credits;
    int32_t missing[4];
    bool armourItem;
    int32_t creditsAfter;
    int32_t paidTold;   // what the ship screens are given to tell
  };
  // One credit buys one point: 10 + 5 missing cost 15, leaving 985. In the third row 31 points are
  // missing and only 10 credits are there, yet the armour is still made full. The armour item row
  // has to stay last, because the plate fitted for it remains on the ship for any row after it.
  const Case cases[] = {
      {1000, {10, 0, 5, 0}, false, 985, 15},
      {1000, {0, 0, 0, 0}, false, 1000, 0},
      {10, {10, 20, 0, 1}, false, 0, 10},       // no further than the money goes
      {-50, {0, 0, 0, 0}, false, -50, 0},       // nothing patched, nothing paid
      {-50, {3, 0, 0, 0}, false, 0, 0},         // a debt is written off, not paid
      {1000, {10, 0, 5, 0}, true, 1000, 0},     // an armour item is repaired, not patched
  };
  ItemDef* plate = FindFirstItemOfType(kItemArmour);
  ASSERT_NE(plate, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.credits);
    if (c.armourItem && !player->armourSlot) {
      ASSERT_TRUE(AddItemUnit(player, plate));
    }
    player->credits = c.credits;
    // Comes after the plate is fitted, so the damage is measured from the maxima then in force.
    Wound(player, c.missing);
    // Reset for each case, so the request seen below was made by this call.
    gShipScreenRequest = 0;
    ServiceDockedShip(player);
    EXPECT_EQ(player->credits, c.creditsAfter);
    EXPECT_EQ(TakeArmourRepairPaid(), c.paidTold);
    // Reading the amount also clears it, so the screens cannot report one payment twice.
    EXPECT_EQ(TakeArmourRepairPaid(), 0) << "told once";
    if (c.armourItem) {
      // The 10 points stay missing: with an armour item fitted, the player's quadrants are not
      // patched and nothing is charged.
      EXPECT_EQ(player->armour[0], player->armourMax[0] - c.missing[0]);
    } else {
      ExpectFullArmour(player);
    }
    EXPECT_EQ(gShipScreenRequest, 0xFFFFFFFFu);
    EXPECT_EQ(gShownShip, player);
    EXPECT_EQ(gShownStation, station_);
  }
  for (const MissionRecord* m = station_->market->missionOffers; m; m = m->next) EXPECT_NE(m->reward, -4242);
  // The factor is widened to double before the product, and the cast then drops the fraction.
  EXPECT_EQ(station_->market->goods->price, static_cast<int32_t>(double{fuel->priceFactor} * fuel->basePrice));
  // Nothing else happens for the player: the cargo and the passenger stay aboard.
  EXPECT_EQ(Units(player, kItemCommodity), 1u);
  EXPECT_EQ(People(player, kCrewPassenger), 1u);
  EXPECT_EQ(OnSale(4000), 12u);
}

TEST_F(DockingServiceTest, ATraderSellsItsWholeCargoAndLoadsANewOneFromAFreshSeed) {
  ShipRecord* trader = Docked(kRoleTrader);
  trader->freeCargo += 500;   // room for what it sells
  ItemDef* fuel = FindItemById(4000);
  ItemDef* ore = FindItemById(4003);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(AddItemUnit(trader, fuel));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(AddItemUnit(trader, ore));
  // Ore is already on sale and fuel is not, which covers both adding to an entry (10 + 3 = 13) and
  // making a new one (5).
  AddGoodsToMarket(station_->market, ore, 10);
  const uint32_t equipment = Units(trader, kItemForwardWeapon) + Units(trader, kItemHyperdrive);
  // The space once all eight units are sold, which is where the new load starts from.
  const int32_t room = trader->freeCargo + 5 * fuel->size + 3 * ore->size;
  gRandState = 8642;
  ServiceDockedShip(trader);
  EXPECT_EQ(OnSale(4000), 5u);
  EXPECT_EQ(OnSale(4003), 13u);
  EXPECT_EQ(trader->contentsSeed, StepGenerator(8642));   // the next value of gRandState
  // The new load: the commodities a generator from the new seed names, until one does not fit.
  uint32_t g = trader->contentsSeed;
  int32_t space = room;
  std::vector<uint32_t> expected;
  // Each draw picks a commodity by its position in the linked list. Loading ends at the first one
  // too large, even if a smaller one would still fit; one that fills the space exactly is taken.
  for (;;) {
    uint32_t k = RandomBelow(&g, gCommodityCount);
    const ItemDef* c = gFirstCommodity;
    while (k--) c = c->nextCommodity;
    if (c->size > space) break;
    space -= c->size;
    expected.push_back(c->id);
  }
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(trader->freeCargo, space);
  EXPECT_EQ(Units(trader, kItemCommodity), expected.size());
  EXPECT_EQ(Units(trader, kItemForwardWeapon) + Units(trader, kItemHyperdrive), equipment);
  // The goods sold bring the trader no credits.
  EXPECT_EQ(trader->credits, 0);
}

TEST_F(DockingServiceTest, ATraderWithAFullHoldKeepsTheNewSeedButLoadsNothing) {
  ShipRecord* trader = Docked(kRoleTrader);
  // With no space the first commodity drawn already fails to fit, but the seed has been taken from
  // gRandState by then.
  trader->freeCargo = 0;   // full of equipment
  gRandState = 77;
  ServiceDockedShip(trader);
  EXPECT_EQ(trader->contentsSeed, StepGenerator(77));
  EXPECT_EQ(Units(trader, kItemCommodity), 0u);
  EXPECT_EQ(trader->freeCargo, 0);
}

TEST_F(DockingServiceTest, ATransportLandsItsPassengersAndFillsEveryBerthAgain) {
  ShipRecord* transport = Docked(kRolePassengerTransport);
  // Leaves room for the pilot and at least two passengers, so the chain of seeds below has more
  // than one link.
  ASSERT_GT(transport->hull->berths, 2);
  CrewMember* pilot = AddCrewMember(transport, transport->seed + 1, kCrewOnDuty);
  AssignCrewToPost(transport, pilot);
  pilot->flags = kCrewWounded;
  while (transport->freeBerths > 0) ASSERT_TRUE(AddPassenger(transport, 50 + transport->freeBerths));
  gRandState = 31;
  ServiceDockedShip(transport);
  EXPECT_EQ(transport->freeBerths, 0);
  EXPECT_EQ(transport->captain, pilot);
  EXPECT_EQ(pilot->flags, 0);
  uint32_t g = transport->contentsSeed;
  EXPECT_EQ(g, StepGenerator(31));
  uint32_t boarded = 0;
  for (const CrewMember* p = transport->crew; p; p = p->next) {
    if (p == pilot) continue;
    ++boarded;
    EXPECT_EQ(p->state, kCrewPassenger);
    // The assignment inside the check moves g on: the first passenger's seed is one step from
    // contentsSeed, the next one step from that, in crew list order.
    EXPECT_EQ(p->seed, g = StepGenerator(g));
    EXPECT_EQ(p->finePoints, PassengerFinePoints(p->seed));
    EXPECT_EQ(p->flags, 0);
  }
  // The pilot keeps one berth.
  EXPECT_EQ(boarded, static_cast<uint32_t>(transport->hull->berths - 1));
}

TEST_F(DockingServiceTest, AShipIsHealedRepairedAndRidOfItsPassengersAndPrisoners) {
  ShipRecord* pirate = Docked(kRolePirate);
  // A fitted armour item would be repaired free of charge, and the payment checked below would not
  // occur.
  ASSERT_EQ(pirate->armourSlot, nullptr);
  // Pilot, gunner, passenger and prisoner take one berth each.
  ASSERT_GE(pirate->hull->berths, 4);
  CrewMember* pilot = AddCrewMember(pirate, 1, kCrewOnDuty);
  AssignCrewToPost(pirate, pilot);
  CrewMember* gunner = AddCrewMember(pirate, 2, kCrewOnDuty);
  gunner->flags = kCrewWounded;
  CrewMember* passenger = AddPassenger(pirate, 3);
  AssignCrewToPost(pirate, passenger);   // even someone at a post goes ashore
  AddPrisoner(pirate, 4);
  // Taken with all four aboard, so landing the passenger and the prisoner must add exactly two.
  const int32_t berthsFree = pirate->freeBerths;
  ItemDef* radar = FindFirstItemOfType(kItemRadar);
  ASSERT_NE(radar, nullptr);
  ItemStack* radarStack = AddItemUnit(pirate, radar);
  ASSERT_NE(radarStack, nullptr);
  radarStack->flags |= kStackDamaged;
  // An arbitrary range, so the check below shows that repairing the radar restores its own value.
  pirate->scanRangeSq = 36.0f;
  for (ItemStack* s = pirate->items; s; s = s->next) s->flags |= kStackDamaged;
  pirate->credits = 500;
  Wound(pirate, {3, 4, 5, 6});
  const uint32_t contents = pirate->contentsSeed;
  const uint32_t rand = gRandState;
  // Discards any amount still waiting, so the 0 expected below concerns this ship alone.
  TakeArmourRepairPaid();
  ServiceDockedShip(pirate);
  // 3 + 4 + 5 + 6 = 18 points, paid from 500.
  EXPECT_EQ(pirate->credits, 482);
  EXPECT_EQ(TakeArmourRepairPaid(), 0) << "only the player's repairs are told";
  ExpectFullArmour(pirate);
  EXPECT_EQ(People(pirate, kCrewPassenger) + People(pirate, kCrewPrisoner), 0u);
  EXPECT_EQ(pirate->freeBerths, berthsFree + 2);
  EXPECT_EQ(pirate->captain, pilot);
  EXPECT_EQ(gunner->flags, 0);
  for (const ItemStack* s = pirate->items; s; s = s->next) EXPECT_EQ(s->flags & kStackDamaged, 0) << s->item->id;
  EXPECT_EQ(pirate->scanRangeSq, radar->radarRangeSq);
  // A pirate takes on nothing new and draws nothing.
  EXPECT_EQ(pirate->contentsSeed, contents);
  EXPECT_EQ(gRandState, rand);
}

TEST_F(DockingServiceTest, ADamagedArmourItemIsRepairedToFullWithoutPayment) {
  ShipRecord* police = Docked(kRolePolice);
  ItemDef* plate = FindFirstItemOfType(kItemArmour);
  // Uses the armour the outfit gave the ship, if any, and fits a plate otherwise.
  ItemStack* stack = police->armourSlot ? police->armourSlot : AddItemUnit(police, plate);
  ASSERT_NE(stack, nullptr);
  stack->flags |= kStackDamaged;
  police->credits = 100;
  Wound(police, {20, 0, 0, 7});
  ServiceDockedShip(police);
  // The 27 missing points come back without the charge a ship with no armour item pays.
  EXPECT_EQ(police->credits, 100);
  ExpectFullArmour(police);
  EXPECT_EQ(stack->flags & kStackDamaged, 0);
}

TEST_F(DockingServiceTest, ACraftKeepsItsWoundedAndAShipWithoutAMarketKeepsItsCargo) {
  ShipRecord* craft = Docked(kRoleCraft);
  CrewMember* pilot = AddCrewMember(craft, 1, kCrewOnDuty);
  pilot->flags = kCrewWounded;
  ServiceDockedShip(craft);
  // The pirate's gunner, also without a post, was healed; the craft role makes the difference.
  EXPECT_EQ(pilot->flags, kCrewWounded);

  ShipRecord* trader = Docked(kRoleTrader);
  // The ship is still in station_'s hangar, so this shows that the market is found through owner.
  trader->owner = nullptr;   // docked somewhere without a market
  ASSERT_TRUE(AddItemUnit(trader, FindItemById(4000)));
  ServiceDockedShip(trader);
  EXPECT_EQ(OnSale(4000), 0u);
  EXPECT_GE(Units(trader, kItemCommodity), 1u);   // kept, and loaded on top
  // A null ship must simply be ignored; returning from the call is the whole check.
  ServiceDockedShip(nullptr);
}

}  // namespace
