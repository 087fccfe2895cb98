/*
 * Checks how a ship gets its equipment and what that equipment is worth. The tests append a bare
 * ship with role, hull and seed, let the outfitting fill its items, and then look at the slots,
 * which point to the fitted stacks, and at the running values taken from them. The choice of items
 * follows the ship's seed, while the armour count is drawn from RANMAR, so tests that compare
 * counts seed that generator first. The price test builds its ships and stacks on the stack
 * instead.
 */
#include "flight/ships/ship_outfit.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/random.h"
#include "flight/ship_fixture.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/item_stacks.h"

namespace {

class ShipOutfit : public ShipTest {
 protected:
  // Leaves freeCargo at zero. The tests that add items directly set it themselves first, or
  // nothing would fit.
  static ShipRecord* Ship(uint32_t role, HullDef* hull, uint32_t seed) {
    ShipRecord* s = AppendNewShip();
    s->role = role;
    s->hull = hull;
    s->seed = seed;
    return s;
  }
  // The outfit as (item id, count) pairs, armour included.
  static std::vector<std::pair<uint32_t, uint32_t>> Outfit(const ShipRecord* s) {
    // Pairs keep the order of the list, so comparing two outfits also compares the order of their
    // stacks.
    std::vector<std::pair<uint32_t, uint32_t>> v;
    for (const ItemStack* st = s->items; st; st = st->next) v.emplace_back(st->item->id, st->count);
    return v;
  }
};

TEST_F(ShipOutfit, TheSameHullRoleAndSeedGiveTheSameOutfitWhateverTheGeneratorHeld) {
  for (uint32_t role : {kRoleTradeStation, kRolePolice, kRoleTrader, kRolePirate, kRoleMiner}) {
    HullDef* hull = HullForRole(role);
    ASSERT_NE(hull, nullptr) << role;
    gGenState = 1;
    SeedRanmar(11, 22);
    ShipRecord* a = Ship(role, hull, 4242 + role);
    OutfitShipForRole(a);
    // The outfit draws from its own seed and must then put the shared state back.
    EXPECT_EQ(gGenState, 1u) << "left as found";
    gGenState = 99999;
    SeedRanmar(11, 22);   // RANMAR where it was: the armour count comes out the same
    ShipRecord* b = Ship(role, hull, 4242 + role);
    OutfitShipForRole(b);
    EXPECT_EQ(Outfit(a), Outfit(b)) << role;
    EXPECT_FALSE(Outfit(a).empty()) << role;
    EXPECT_GE(a->freeCargo, 0);
  }
}

// The armour count is the outfit's first draw from RANMAR: trunc(fraction x (size / 5 + 1)),
// so the same ship met again carries another count, never more than a fifth of its size.
TEST_F(ShipOutfit, TheArmourCountIsDrawnFromRanmar) {
  HullDef* hull = HullForRole(kRoleTrader);
  ASSERT_NE(hull, nullptr);
  bool varied = false;
  // A seed may give an outfit without armour, or one whose count does not vary, so up to 60 are
  // tried and the first that varies is enough.
  for (uint32_t seed = 1; seed <= 60 && !varied; ++seed) {
    std::set<uint32_t> counts;
    for (int draw = 0; draw < 12; ++draw) {
      SeedRanmar(static_cast<int32_t>(100 + draw), 7);
      const uint32_t drawn = RanmarBelow(ArmourDrawSpan(hull));   // the draw the outfit will make
      // Reading the draw moved the generator on; seeding it again makes the outfit meet the same
      // number.
      SeedRanmar(static_cast<int32_t>(100 + draw), 7);
      ShipRecord* s = Ship(kRoleTrader, hull, seed * 7919);
      OutfitShipForRole(s);
      uint32_t armour = 0;
      for (const ItemStack* st = s->items; st; st = st->next)
        if (st->item->type == kItemArmour) armour += st->count;
      if (s->armourSlot) {
        EXPECT_LE(armour, drawn) << "more armour than the draw";
        // A hull of size 1000 has a span of 201, so the draw lies in 0 to 200. Fewer units may be
        // fitted than were drawn, hence an upper bound.
        EXPECT_LE(armour, static_cast<uint32_t>(hull->size / 5));
        counts.insert(armour);
      }
      // Up to 720 ships are made here, so each goes before the next one comes.
      DestroyShip(s);
    }
    varied = counts.size() > 1;
  }
  EXPECT_TRUE(varied) << "no seed's armour count followed RANMAR";
}

TEST_F(ShipOutfit, StationsGetAGeneratorAndArmedTurretsButNoDriveThrusterOrGun) {
  for (uint32_t role : {kRoleTradeStation, kRolePoliceStation, kRolePirateBase}) {
    HullDef* hull = HullForRole(role);
    for (uint32_t seed = 1; seed < 6; ++seed) {
      ShipRecord* s = Ship(role, hull, seed * 7919);
      OutfitShipForRole(s);
      EXPECT_EQ(s->hyperdriveSlot, nullptr);
      EXPECT_EQ(s->thrusterSlot, nullptr);
      EXPECT_EQ(s->forwardWeaponSlot, nullptr);
      ASSERT_NE(s->generatorSlot, nullptr) << role;
      EXPECT_EQ(s->energy, s->generatorSlot->item->capacity);
      EXPECT_EQ(s->energyMax, s->energy);
      if (hull->launcherCount > 0 && s->launcherSlots[0]) {
        // A station's launcher has to carry homing missiles.
        EXPECT_NE(s->launcherSlots[0]->item->homing, 0.0f);
      }
      if (s->turretSlots[0]) {
        // Turrets are armed all or none: once the first has a weapon, the others up to turretCount
        // must have one too.
        for (uint32_t k = 0; k < hull->turretCount; ++k) EXPECT_NE(s->turretSlots[k], nullptr) << k;
      }
      DestroyShip(s);
    }
  }
}

TEST_F(ShipOutfit, ShipsGetTheirCoreSystemsAndRunningValues) {
  for (uint32_t role : {kRolePolice, kRoleTrader, kRolePassengerTransport, kRolePirate, kRoleBountyHunter}) {
    ShipRecord* s = Ship(role, HullForRole(role), 31337);
    OutfitShipForRole(s);
    ASSERT_NE(s->hyperdriveSlot, nullptr) << role;
    ASSERT_NE(s->thrusterSlot, nullptr) << role;
    ASSERT_NE(s->generatorSlot, nullptr) << role;
    EXPECT_EQ(s->hyperdriveSlot->item->size, s->hull->defaultHyperdriveSize);
    EXPECT_GE(s->hyperdriveCooldown, 0);
    // The drive starts at a random point of its charge, from ready at 0 to the full charge time.
    EXPECT_LE(s->hyperdriveCooldown, s->hyperdriveSlot->item->chargeTime);
    // Ranges are kept squared, so 36 without a radar means a range of 6.
    EXPECT_EQ(s->scanRangeSq, s->radarSlot ? s->radarSlot->item->radarRangeSq : 36.0f);
    if (s->shieldSlot) {
      EXPECT_EQ(s->shieldMax, s->shieldSlot->item->shieldStrength);
    }
  }
}

TEST_F(ShipOutfit, AHullWhoseSizesMatchNothingKeepsItsKitAndStillStartsCharged) {
  HullDef odd = *HullForRole(kRoleTrader);
  odd.next = nullptr;
  // The drive cannot be matched, which ends the picking early. The generator chosen by then stays,
  // and the energy and scan range still have to be set.
  odd.defaultHyperdriveSize = 12345;   // no drive of this size exists
  ShipRecord* s = Ship(kRoleTrader, &odd, 5);
  OutfitShipForRole(s);
  EXPECT_EQ(s->hyperdriveSlot, nullptr);
  ASSERT_NE(s->generatorSlot, nullptr);   // the generator pick came before the failure counted
  EXPECT_EQ(s->energy, s->generatorSlot->item->capacity);
  EXPECT_EQ(s->scanRangeSq, 36.0f);
  // The ship points at the hull copy on the stack, so it goes while that copy still exists.
  DestroyShip(s);
}

TEST_F(ShipOutfit, CoreSystemsForANewCareerShip) {
  ShipRecord* s = Ship(kRoleTrader, HullForRole(kRoleTrader), 77);
  OutfitShipCoreSystems(s);
  ASSERT_NE(s->thrusterSlot, nullptr);
  EXPECT_LT(s->thrusterSlot->item->id, 2219u);
  ASSERT_NE(s->generatorSlot, nullptr);
  EXPECT_EQ(s->energy, s->generatorSlot->item->capacity);
  EXPECT_NE(s->hyperdriveSlot, nullptr);
}

TEST_F(ShipOutfit, StartingKitPicksAFreeSlotAndCountsByKind) {
  ShipRecord* s = Ship(kRoleTrader, HullForRole(kRoleTrader), 1);
  s->freeCargo = 1000;
  // A list has ten ids, with 0 in the unused places.
  const uint32_t radarOnly[10] = {2500, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  AddRandomItemFromList(s, radarOnly);
  ASSERT_NE(s->radarSlot, nullptr);
  const ItemStack* radar = s->radarSlot;
  AddRandomItemFromList(s, radarOnly);   // the only single-slot item is fitted: nothing
  EXPECT_EQ(radar->count, 1);
  // The second call must neither raise the count nor add another stack behind the radar.
  EXPECT_EQ(s->items->next, nullptr);

  HullDef launchers = *s->hull;
  // The number of missiles handed out is limited by the launchers, so 1 to 3 may come.
  launchers.launcherCount = 3;
  ShipRecord* m = Ship(kRoleTrader, &launchers, 2);
  m->freeCargo = 1000;
  const uint32_t missile[10] = {907};
  for (int i = 0; i < 20; ++i) {
    // Emptied and given the same room each round, so the count is that of a single pick.
    ClearShipItems(m);
    m->freeCargo = 1000;
    AddRandomItemFromList(m, missile);
    ASSERT_NE(m->items, nullptr);
    EXPECT_GE(m->items->count, 1);
    EXPECT_LE(m->items->count, 3);
  }
  ClearShipItems(m);
  const uint32_t none[10] = {1, 2, 3};   // ids without items
  AddRandomItemFromList(m, none);
  EXPECT_EQ(m->items, nullptr);
}

TEST_F(ShipOutfit, PricesCountEquipmentAndCraftTradeInHalves) {
  HullDef hull{};
  hull.price = 10001;
  hull.size = 1000;
  HullDef craftHull{};
  craftHull.price = 2001;
  craftHull.size = 100;
  ItemDef gun{};
  gun.type = kItemForwardWeapon;
  gun.price = 1001;
  gun.id = 1;
  ItemDef ore{};
  ore.type = kItemCommodity;
  ore.price = 50;
  ItemStack oreStack{10, 0, 0, &ore, nullptr};
  // The gun stack leads on to the ore, whose 10 units at 50 must not enter the price, as
  // commodities are not equipment.
  ItemStack guns{2, kStackDamaged, 0, &gun, &oreStack};
  ShipRecord ship{};
  ship.hull = &hull;
  ship.items = &guns;
  ItemStack craftGun{1, kStackDamaged, 0, &gun, nullptr};
  ShipRecord craft{};
  craft.role = kRoleCraft;
  craft.hull = &craftHull;
  craft.items = &craftGun;
  ShipRecord pod{};   // not a craft: not counted
  pod.role = kRoleLifePod;
  pod.hull = &craftHull;
  // The pod hangs behind the craft in the same hangar. Its hull costs 2001 too, so counting it by
  // mistake would change the sums.
  craft.next = &pod;
  ship.hangar = &craft;

  // Own damaged stack in full; the craft's loses a quarter of a unit.
  EXPECT_EQ(ComputeShipPrice(&ship, nullptr), 10001 + 2 * 1001 + 2001 + 1001 - 250);
  // Halves, and a quarter off once per damaged stack, for the ship and its craft alike.
  const int32_t tradeIn = 5000 + 500 * 2 - 250 + 1000 + 500 - 250;
  // Halves are cut before they are multiplied: 10001 gives 5000, 1001 gives 500 and 2001 gives
  // 1000. The ship brings 5750 and the craft 1250, together 7000.
  EXPECT_EQ(ComputeShipTradeInValue(&ship), tradeIn);
  ShipRecord cheap{};
  cheap.hull = &craftHull;
  // The old ship is worth more than the new one: 2001 - 7000 = -4999.
  EXPECT_EQ(ComputeShipPrice(&cheap, &ship), 2001 - tradeIn);   // may be negative
  EXPECT_LT(ComputeShipPrice(&cheap, &ship), 0);

  // Sums past 32 bits are held at the limit rather than wrapping.
  gun.price = 2000000000;
  // 60000 guns at 2000000000 make 120 million million, far past 32 bits, so the sum needs a wider
  // type before it is limited.
  guns.count = 60000;
  EXPECT_EQ(ComputeShipPrice(&ship, nullptr), INT32_MAX);
  EXPECT_EQ(ComputeShipTradeInValue(&ship), INT32_MAX);
  // The limit applies to the trade-in before it is subtracted; the result, -2147481646, still fits
  // in 32 bits.
  EXPECT_EQ(ComputeShipPrice(&cheap, &ship), 2001 - INT32_MAX);
}

}  // namespace
