// Cargo and equipment in one list: what fitting and unfitting a unit does to the slots and the
// ship's figures, the free space every unit takes, jettison and transfer, and the saved image.
#include "flight/ships/item_stacks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "flight/flight_fixture.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/item_stack_image.h"
#include "platform/byte_image.h"

namespace {

// Each test starts with one ship on a roomy hull with three turret mounts. The checks read the
// ship's own fields after each call, because adding or removing a unit has to keep the list, the
// slots, the derived figures and the free space in step.
class ItemStacks : public FlightFixture {
 protected:
  void SetUp() override {
    FlightFixture::SetUp();
    hull = RoomyHull(3);
    // A fatal failure here makes gtest skip the test body, so the tests can use hull without
    // checking it again.
    ASSERT_NE(hull, nullptr);
    ship = MakeShip(hull);
  }
  // Counts list nodes, not units: two units of one item in a single stack give 1.
  uint32_t CountStacks() const {
    uint32_t n = 0;
    for (const ItemStack* s = ship->items; s; s = s->next) ++n;
    return n;
  }
  HullDef* hull = nullptr;
  ShipRecord* ship = nullptr;
};

// Single-slot equipment: one fitted unit points the slot at its stack and sets the figures;
// removing it (whatever the count) clears both.
TEST_F(ItemStacks, SingleSlotEquipmentFitsAndUnfits) {
  // A pointer to member names the slot, so one loop can check slots held in different fields. The
  // two callbacks check the figures that go with the slot, and are null where the table has no
  // figure to check.
  struct Case {
    uint32_t type;
    ItemStack* ShipRecord::*slot;
    std::function<void(const ShipRecord*, const ItemDef*)> fitted;
    std::function<void(const ShipRecord*)> unfitted;
  };
  const Case cases[] = {
      {kItemForwardWeapon, &ShipRecord::forwardWeaponSlot,
       [](const ShipRecord* s, const ItemDef* i) { EXPECT_EQ(s->fireCooldown, i->reload); },
       [](const ShipRecord* s) { EXPECT_EQ(s->fireCooldown, 0); }},
      {kItemHyperdrive, &ShipRecord::hyperdriveSlot,
       [](const ShipRecord* s, const ItemDef* i) { EXPECT_EQ(s->hyperdriveCooldown, i->chargeTime); },
       [](const ShipRecord* s) { EXPECT_EQ(s->hyperdriveCooldown, 0); }},
      {kItemThruster, &ShipRecord::thrusterSlot,
       [](const ShipRecord* s, const ItemDef* i) { EXPECT_FLOAT_EQ(s->acceleration, i->thrust / s->hull->mass); },
       [](const ShipRecord* s) { EXPECT_EQ(s->acceleration, 0.0f); }},
      {kItemGenerator, &ShipRecord::generatorSlot,
       [](const ShipRecord* s, const ItemDef* i) {
         // Fitting raises the ceiling only: the store starts empty, as the shield does below.
         EXPECT_EQ(s->energy, 0);
         EXPECT_EQ(s->energyMax, i->capacity);
       },
       [](const ShipRecord* s) { EXPECT_EQ(s->energyMax, 0); }},
      {kItemShield, &ShipRecord::shieldSlot,
       [](const ShipRecord* s, const ItemDef* i) {
         EXPECT_EQ(s->shieldMax, i->shieldStrength);
         EXPECT_EQ(s->shield, 0);
       },
       [](const ShipRecord* s) {
         EXPECT_EQ(s->shieldMax, 0);
         EXPECT_EQ(s->shield, 0);
       }},
      {kItemCountermeasure, &ShipRecord::countermeasureSlot,
       [](const ShipRecord* s, const ItemDef* i) { EXPECT_EQ(s->flareCharges, i->charges); },
       [](const ShipRecord* s) { EXPECT_EQ(s->flareCharges, 0); }},
      {kItemBeam, &ShipRecord::hooverSlot, nullptr, nullptr},
      {kItemScanner, &ShipRecord::scannerSlot, nullptr, nullptr},
      {kItemRadar, &ShipRecord::radarSlot,
       [](const ShipRecord* s, const ItemDef* i) { EXPECT_EQ(s->scanRangeSq, i->radarRangeSq); },
       [](const ShipRecord* s) { EXPECT_EQ(s->scanRangeSq, 36.0f); }},
      {kItemEscapePod, &ShipRecord::escapePodSlot, nullptr, nullptr},
  };
  // The same ship goes through every row, so each row must end with an empty list and the starting
  // free space, or the next row would start from the wrong state.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The flareCharges check is made on a countermeasure of mode 0, so the item is picked by mode
    // as well as type.
    ItemDef* item = c.type == kItemCountermeasure
                        ? FindItem([](const ItemDef* i) { return i->type == kItemCountermeasure && i->countermeasureMode == 0; })
                        : ItemOfType(c.type);
    ASSERT_NE(item, nullptr);
    const int32_t space = ship->freeCargo;
    ItemStack* stack = AddItemUnit(ship, item);
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(ship->*c.slot, stack);
    EXPECT_EQ(ship->freeCargo, space - item->size);
    if (c.fitted) c.fitted(ship, item);
    ASSERT_EQ(AddItemUnit(ship, item), stack);   // a second unit joins the stack
    EXPECT_EQ(stack->count, 2);
    // Two units are counted here, yet the first removal already clears the slot and its figures.
    // The second removal then has to work with an empty slot, give back the last unit's space and
    // take the stack off the list.
    RemoveItemUnit(ship, stack);
    EXPECT_EQ(ship->*c.slot, nullptr) << "cleared while one unit stays counted";
    EXPECT_EQ(stack->count, 1);
    if (c.unfitted) c.unfitted(ship);
    RemoveItemUnit(ship, stack);
    EXPECT_EQ(ship->items, nullptr);
    EXPECT_EQ(ship->freeCargo, space);
  }
}

TEST_F(ItemStacks, ArmourUnitsAddAndTakeTheirShareOfEveryPool) {
  ItemDef* plate = ItemOfType(kItemArmour);
  ASSERT_NE(plate, nullptr);
  int32_t bonus[4];
  // The share is a percentage, cut to a whole number per plate. With 50 points and a 25 percent
  // share, one plate gives 12, so two give 24 and not 25. The checks therefore multiply the
  // rounded value.
  for (uint32_t q = 0; q < 4; ++q) bonus[q] = plate->armourPoints * hull->armourShare[q] / 100;
  ItemStack* stack = AddItemUnit(ship, plate);
  AddItemUnit(ship, plate);
  for (uint32_t q = 0; q < 4; ++q) {
    // Twice the bonus is the whole pool, which holds only if this hull brings no armour of its
    // own.
    EXPECT_EQ(ship->armourMax[q], 2 * bonus[q]);
    EXPECT_EQ(ship->armour[q], 2 * bonus[q]);
  }
  // Worn down to 1 point on one side: removing a plate never leaves current armour below 0.
  ship->armour[2] = 1;
  // With a bonus of 12, the side worn to 1 would come to -11 and is held at 0, while its maximum
  // drops by the full 12.
  RemoveItemUnit(ship, stack);
  EXPECT_EQ(ship->armourSlot, stack) << "one plate still fitted";
  for (uint32_t q = 0; q < 4; ++q) EXPECT_EQ(ship->armourMax[q], bonus[q]);
  EXPECT_EQ(ship->armour[2], std::max(1 - bonus[2], 0));
  // The maximum is not clamped: a hull with no armour of its own goes below 0.
  ship->armourMax[0] = 0;
  RemoveItemUnit(ship, stack);
  // Unlike single-slot equipment, the armour slot stays set until the last plate goes.
  EXPECT_EQ(ship->armourSlot, nullptr);
  EXPECT_EQ(ship->armourMax[0], -bonus[0]);
  EXPECT_GE(ship->armour[0], 0);
}

// Turret weapons and missiles take one mount per unit, from the first; units past the last mount
// are carried unmounted; removing a unit frees the highest mount that holds the stack.
TEST_F(ItemStacks, MountedUnitsFillMountsInOrderAndFreeTheHighest) {
  struct Case {
    uint32_t type;
    ItemStack* (ShipRecord::*slots)[kMaxLaunchers];
    uint32_t mounts;
  };
  ItemDef* turret = ItemOfType(kItemTurretWeapon);
  // Each missile takes its size from the hold, so a small one lets every launcher fill, with one
  // unit over, before space becomes the limit.
  ItemDef* missile = FindItem([](const ItemDef* i) { return i->type == kItemMissile && i->size <= 2; });
  ASSERT_NE(turret, nullptr);
  ASSERT_NE(missile, nullptr);
  // The mount numbers below are written out for exactly three turrets.
  ASSERT_EQ(hull->turretCount, 3u);

  ItemStack* guns = AddItemUnit(ship, turret);
  AddItemUnit(ship, turret);
  EXPECT_EQ(ship->turretSlots[0], guns);
  EXPECT_EQ(ship->turretSlots[1], guns);
  EXPECT_EQ(ship->turretSlots[2], nullptr);
  // A cooldown other than 0 shows that freeing the mount resets it too.
  ship->turretCooldown[1] = 7;
  RemoveItemUnit(ship, guns);
  EXPECT_EQ(ship->turretSlots[0], guns);
  EXPECT_EQ(ship->turretSlots[1], nullptr);
  EXPECT_EQ(ship->turretCooldown[1], 0);
  // Four units on three mounts: the fourth is carried, and the first removal frees mount 2.
  for (int i = 0; i < 3; ++i) AddItemUnit(ship, turret);
  EXPECT_EQ(guns->count, 4);
  for (uint32_t m = 0; m < 3; ++m) EXPECT_EQ(ship->turretSlots[m], guns) << m;
  EXPECT_EQ(ship->turretSlots[3], nullptr) << "past the hull's mounts";
  // Three units are still counted but only mounts 0 and 1 hold the stack: the carried unit does
  // not move up into the mount just freed.
  RemoveItemUnit(ship, guns);
  EXPECT_EQ(ship->turretSlots[2], nullptr);

  const uint32_t launchers = hull->launcherCount;
  ItemStack* rack = nullptr;
  // The loop runs launchers + 1 times, and rack keeps the last result, so the null check below
  // proves that the unit without a launcher was accepted as well.
  for (uint32_t i = 0; i <= launchers; ++i) rack = AddItemUnit(ship, missile);
  ASSERT_NE(rack, nullptr);
  EXPECT_EQ(rack->count, launchers + 1);
  for (uint32_t m = 0; m < launchers; ++m) EXPECT_EQ(ship->launcherSlots[m], rack) << m;
  for (uint32_t m = launchers; m < kMaxLaunchers; ++m) EXPECT_EQ(ship->launcherSlots[m], nullptr) << m;
  RemoveItemUnit(ship, rack);
  // This check and the next agree only on a hull with two or more launchers; with one, slot 0
  // would be the slot just freed.
  EXPECT_EQ(ship->launcherSlots[launchers - 1], nullptr);
  EXPECT_EQ(ship->launcherSlots[0], rack);
}

TEST_F(ItemStacks, CommodityStacksTakeOneGradeWhenFresh) {
  ItemDef* graded = FindItem([](const ItemDef* i) { return i->type == kItemCommodity && i->gradeCount == 3; });
  ItemDef* plain = FindItem([](const ItemDef* i) { return i->type == kItemCommodity && i->gradeCount == 0; });
  ASSERT_NE(graded, nullptr);
  ASSERT_NE(plain, nullptr);
  // A new ship for each seed means a fresh stack and a new draw. The loop checks that every draw
  // is a permitted grade, not that all three turn up.
  for (uint32_t seed = 1; seed < 40; ++seed) {
    gRandState = seed * 7919u;
    ShipRecord* hold = MakeShip(hull);
    ItemStack* stack = AddItemUnit(hold, graded);
    // The grade is a single bit in flags, 2, 4 or 8 for an item with three grades, and is read
    // before the second unit is added.
    const uint16_t grade = stack->flags;
    EXPECT_TRUE(grade == 2 || grade == 4 || grade == 8) << grade;
    AddItemUnit(hold, graded);
    EXPECT_EQ(stack->flags, grade) << "later units join the grade";
    // An unchanged generator state shows that adding the plain commodity used no random number.
    const uint32_t before = gRandState;
    EXPECT_EQ(AddItemUnit(hold, plain)->flags, 0);
    EXPECT_EQ(gRandState, before) << "no draw without grades";
    DestroyShip(hold);
  }
}

TEST_F(ItemStacks, FreeSpaceRefusalsAndTheStackCountLimit) {
  // A size of at least 2 leaves a hold that is one short of enough but not empty, so the refusal
  // comes from comparing sizes and not from a full hold.
  ItemDef* big = FindItem([](const ItemDef* i) { return i->size >= 2 && i->type == kItemMissionCargo; });
  ASSERT_NE(big, nullptr);
  ship->freeCargo = big->size - 1;
  EXPECT_EQ(AddItemUnit(ship, big), nullptr);
  EXPECT_EQ(ship->freeCargo, big->size - 1);
  EXPECT_EQ(ship->items, nullptr);

  // Size 0 takes no room and is always taken, even into a full hold, up to the counter's limit.
  ItemDef weightless = *ItemOfType(kItemPersonal);
  // The change is made to a local copy, so the item definition other tests use keeps its size.
  weightless.size = 0;
  weightless.id = 99999;
  ship->freeCargo = 0;
  ItemStack* stack = AddItemUnit(ship, &weightless);
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(ship->freeCargo, 0);
  // The count is set directly to one below the limit, so one add reaches it and the next is
  // refused. Free space stays right because the units take none.
  stack->count = kMaxStackCount - 1;
  EXPECT_EQ(AddItemUnit(ship, &weightless), stack);
  EXPECT_EQ(stack->count, kMaxStackCount);
  EXPECT_EQ(AddItemUnit(ship, &weightless), nullptr) << "a full counter refuses";
  EXPECT_EQ(stack->count, kMaxStackCount);
  // The item is a local variable, so its stack must go before the function returns, or the ship
  // would be left with a pointer to a dead object.
  ClearItemStacks(ship);
}

TEST_F(ItemStacks, NewUnitsJoinADamagedStackAndForeignStacksAreLeftAlone) {
  ItemDef* gun = ItemOfType(kItemForwardWeapon);
  ItemStack* stack = AddItemUnit(ship, gun);
  stack->flags |= kStackDamaged;
  stack->price = 900;
  EXPECT_EQ(AddItemUnit(ship, gun), stack);
  EXPECT_EQ(CountStacks(), 1u);
  EXPECT_EQ(stack->count, 2);
  EXPECT_EQ(stack->flags & kStackDamaged, kStackDamaged);

  ShipRecord* other = MakeShip(hull);
  ItemStack* theirs = AddItemUnit(other, gun);
  const int32_t space = ship->freeCargo;
  // Both ships carry the same item, so a removal that matched by item would take a gun from this
  // ship. Nothing may change on either, because the stack is not in this ship's list.
  RemoveItemUnit(ship, theirs);
  EXPECT_EQ(theirs->count, 1);
  EXPECT_EQ(other->forwardWeaponSlot, theirs);
  EXPECT_EQ(ship->freeCargo, space);
}

TEST_F(ItemStacks, ClearingEmptiesEverySlotAndRestoresTheHold) {
  // Two units of each type cover the shared armour slot, the numbered mounts and the single slots
  // in one pass.
  for (uint32_t type : {kItemArmour, kItemTurretWeapon, kItemMissile, kItemRadar, kItemGenerator, kItemShield}) {
    ItemDef* item = ItemOfType(type);
    AddItemUnit(ship, item);
    AddItemUnit(ship, item);
  }
  ClearItemStacks(ship);
  EXPECT_EQ(ship->items, nullptr);
  EXPECT_EQ(ship->freeCargo, hull->size - hull->hullTonnage);
  EXPECT_EQ(ship->armourSlot, nullptr);
  EXPECT_EQ(ship->radarSlot, nullptr);
  // An empty radar slot means a range of 36 squared units, not 0.
  EXPECT_EQ(ship->scanRangeSq, 36.0f);
  for (uint32_t i = 0; i < kMaxTurrets; ++i) EXPECT_EQ(ship->turretSlots[i], nullptr);
  for (uint32_t i = 0; i < kMaxLaunchers; ++i) EXPECT_EQ(ship->launcherSlots[i], nullptr);
  for (uint32_t q = 0; q < 4; ++q) EXPECT_EQ(ship->armourMax[q], 0);
}

TEST_F(ItemStacks, TransferMovesFreshUnitsAndLeavesNoSlotBehind) {
  ItemDef* missile = FindItem([](const ItemDef* i) { return i->type == kItemMissile && i->size <= 2; });
  ItemStack* rack = AddItemUnit(ship, missile);
  AddItemUnit(ship, missile);
  // The damage flag and price are set so that a stack moved over whole could be told from units
  // added afresh.
  rack->flags |= kStackDamaged;
  rack->price = 120;
  ShipRecord* dest = MakeShip(hull);
  TransferCargo(dest, ship, rack);
  EXPECT_EQ(ship->items, nullptr);
  EXPECT_EQ(ship->launcherSlots[0], nullptr);
  EXPECT_EQ(ship->launcherSlots[1], nullptr);
  EXPECT_EQ(ship->freeCargo, hull->size - hull->hullTonnage);
  ASSERT_NE(dest->items, nullptr);
  EXPECT_EQ(dest->items->count, 2);
  EXPECT_EQ(dest->items->flags, 0) << "damage and price paid stay behind";
  EXPECT_EQ(dest->items->price, 0);
  // The units are fitted on arrival like any others: the second takes launcher 1.
  EXPECT_EQ(dest->launcherSlots[1], dest->items);
}

TEST_F(ItemStacks, JettisonFillsAPodBesideTheShipAndKeepsTheRest) {
  ItemDef* ore = FindItem([](const ItemDef* i) { return i->type == kItemCommodity && i->size == 1; });
  const int32_t podRoom = gCargoPodHull->size - gCargoPodHull->hullTonnage;
  ASSERT_GT(podRoom, 0);
  ItemStack* stack = nullptr;
  // The stack is four units larger than the pod can hold. With room for 10, 14 are loaded, 10
  // leave and 4 stay.
  for (int32_t i = 0; i < podRoom + 4; ++i) stack = AddItemUnit(ship, ore);
  // The pod is placed relative to the ship's body, so the ship needs one first. A position away
  // from the origin shows that the offset is taken from the ship.
  ship->body = AddSprite(&model, 1);
  ship->body->x = 3.0f;
  ship->body->y = -2.0f;
  // Read after loading, so the later difference is exactly the space the jettisoned units gave
  // back.
  const int32_t space = ship->freeCargo;

  ShipRecord* pod = SpawnCargoPodFromStack(ship, stack);
  ASSERT_NE(pod, nullptr);
  EXPECT_EQ(stack->count, 4);
  EXPECT_EQ(ship->freeCargo, space + podRoom);
  ASSERT_NE(pod->items, nullptr);
  EXPECT_EQ(pod->items->count, podRoom);
  EXPECT_EQ(pod->freeCargo, 0);
  EXPECT_EQ(pod->role, kRoleCargoPod);
  EXPECT_EQ(pod->flightMode, kFlightCoasting);
  EXPECT_EQ(pod->owner, ship);
  EXPECT_EQ(pod->controller, kControllerNone);
  EXPECT_STREQ(pod->name, TextLine(&gTextBank, gCargoPodHull->textLine + 1));
  // In gShipList, drifting straight away from the ship at 0.01 a step, spinning.
  EXPECT_EQ(gShipList->next, pod);
  ASSERT_NE(pod->body, nullptr);
  const float dx = pod->body->x - ship->body->x, dy = pod->body->y - ship->body->y;
  const float speed = std::hypot(pod->body->vx, pod->body->vy);
  EXPECT_NEAR(speed, 0.01f, 1e-6f);
  // This is the cosine of the angle between the pod's offset and its velocity. An offset of (3, 4)
  // and a velocity of (0.006, 0.008) give 0.05 / (5 * 0.01) = 1, straight away from the ship; a
  // pod drifting towards it would give -1.
  EXPECT_NEAR((dx * pod->body->vx + dy * pod->body->vy) / (std::hypot(dx, dy) * speed), 1.0f, 1e-4f);
  EXPECT_EQ(pod->body->spinX, 800);
  EXPECT_EQ(pod->body->spinY, 600);
  EXPECT_EQ(pod->body->spinZ, 400);
}

TEST_F(ItemStacks, ImageRoundTripAtItsOffsets) {
  ItemDef* ore = FindItem([](const ItemDef* i) { return i->type == kItemCommodity && i->gradeCount > 0; });
  // The two bytes of 513 differ, so a swapped byte order would show. The next pointer is made up
  // and never followed; it is there to prove that the image stores 0 in its place.
  const ItemStack stack{513, 0x0005, -77, ore, reinterpret_cast<ItemStack*>(0x1234)};
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  WriteItemStackImage(w, stack);
  ASSERT_EQ(bytes.size(), kItemStackImageSize);
  EXPECT_EQ(bytes[0], 0x01);   // count 513 = 0x0201
  EXPECT_EQ(bytes[1], 0x02);
  EXPECT_EQ(bytes[2], 0x05);   // flags
  // As a 32-bit value -77 is 0xFFFFFFB3, lowest byte first, so byte 4 is B3 and byte 7 is FF.
  EXPECT_EQ(bytes[4], 0xB3);   // price -77
  EXPECT_EQ(bytes[7], 0xFF);
  // The item is stored by its id, not its address, and reading looks the id up again to restore
  // the pointer.
  ByteReader idAt(bytes.data() + 8, 4);
  EXPECT_EQ(idAt.U32(), ore->id);
  for (size_t i = 12; i < 16; ++i) EXPECT_EQ(bytes[i], 0) << "next";

  ByteReader r(bytes.data(), bytes.size());
  ItemStack back{};
  ASSERT_TRUE(ReadItemStackImage(r, &back));
  EXPECT_EQ(back.count, 513);
  EXPECT_EQ(back.flags, 5);
  EXPECT_EQ(back.price, -77);
  EXPECT_EQ(back.item, ore);
  EXPECT_EQ(back.next, nullptr);

  // One byte short, so the cut falls in the last field, and the read must still fail.
  ByteReader shortImage(bytes.data(), 15);
  EXPECT_FALSE(ReadItemStackImage(shortImage, &back));
  bytes[8] = bytes[9] = bytes[10] = bytes[11] = 0xEE;   // an id no item has
  ByteReader unknown(bytes.data(), bytes.size());
  EXPECT_FALSE(ReadItemStackImage(unknown, &back));
}

}  // namespace
