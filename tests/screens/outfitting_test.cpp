// Outfitting at the station: a unit of equipment fitted with the slot checks in their order,
// sold back at half or a quarter of its price, a damaged stack repaired whole, the quest
// item's stations, the tracking scanner's marks and the HUD's radar kept to what is fitted.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/sprite_lists.h"
#include "engine/ui/ui_list_sources.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/hud/hud_services.h"
#include "flight/ship_fixture.h"
#include "flight/ships/crew.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/missions.h"
#include "galaxy/player_state.h"
#include "galaxy/station_economy.h"
#include "galaxy/station_stock.h"
#include "galaxy/traffic_record.h"
#include "screens/docked_service_fixture.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_windows.h"
#include "screens/ui_systems.h"
#include "support/headless_ship_screens.h"

namespace {

constexpr uint32_t kFirstRow = 3;   // the rows of a list page are its elements 3 to 12
constexpr int32_t kRich = 50000000;

// Each test fills the station's market, opens an overlay over a row and calls the overlay's
// service directly, then reads the result from the ship, the market stack and the UI. The ship,
// station and UI are shared by all cases of one test, so a loop over cases has to put back
// whatever the case before it changed.
class Outfitting : public DockedServiceTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    DockPlayer(HullForRole(kRoleTrader), 4);
    // The quest item test writes this same number into gQuestStations to mean the docked station,
    // so the two must change together.
    station->seed = 9001;
    Refit();
  }

  // An empty ship with room and money to spare.
  void Refit() {
    // The stacks go first, so cargo room and credits end at these figures whatever the clearing
    // did to them. Hull fields and item prices are not put back here; a test that edits the hull
    // between cases restores it itself.
    ClearItemStacks(player);
    player->freeCargo = 10000;
    player->credits = kRich;
  }
  // The station sells only this (the first row of its equipment page), with a commodity
  // before it that the equipment rows do not count.
  ItemStack* SellOnly(ItemDef* item, uint16_t count) {
    // Because the commodity stands first in the market but not among the equipment rows, row 0
    // finds the item only if rows are counted over equipment alone. The returned stack lets a test
    // read the stock left; take it anew after each call, since the market is cleared first.
    ClearMarketGoods(station->market);
    AddGoodsToMarket(station->market, FindFirstItemOfType(kItemCommodity), 5);
    return AddGoodsToMarket(station->market, item, count);
  }
  // Rows count from 0. This overlay lies over the station's sale page and serves both fitting and
  // removing, while OverFittedRow opens the one over the ship's own equipment, used for repairs.
  void OverSaleRow(uint32_t row) { OpenRowPopup(ui, kEquipmentForSaleWindow, row, kEquipmentForSalePopup); }
  void OverFittedRow(uint32_t row) { OpenRowPopup(ui, kShipEquipmentWindow, row, kEquipmentPopup); }

  ItemStack* Held(const ItemDef* item) const {
    for (ItemStack* s = player->items; s; s = s->next)
      if (s->item == item) return s;
    return nullptr;
  }
  // Reads the first stack of the item only, so it gives the full number as long as all units of
  // one item share a stack. An item not carried gives 0.
  uint32_t Units(const ItemDef* item) const {
    const ItemStack* s = Held(item);
    return s ? s->count : 0;
  }
  bool Shows(const char* key, uint32_t l1, uint32_t l2 = 0, uint32_t l3 = 0) const {
    // The window is compared first, so the key is read only when the message window is up. Leaving
    // out l2 or l3 still checks something: those lines must then be 0.
    const UiWindowStackEntry& m = ui->shownMessage;
    return ui->currentWindow == kShipMessageWindow && std::string(m.messageKey) == key && m.messageLines[0] == l1 &&
           m.messageLines[1] == l2 && m.messageLines[2] == l3;
  }
  static ItemDef* Nth(uint32_t type, uint32_t n) {
    // The countdown comes last in the condition, so only items of the right type that are not
    // built in use it up. With n = 1 the first match lowers n to 0 and the second is returned.
    for (ItemDef* d = gItemList; d; d = d->next)
      if (d->type == type && !(d->flags & kItemFixed) && n-- == 0) return d;
    ADD_FAILURE() << "no item " << n << " of type " << type;
    // Callers use the result unchecked, so the run stops here instead of handing back a null item.
    std::abort();
  }

};

TEST_F(Outfitting, EachKindOfEquipmentNeedsItsSlotAndTheFirstReasonIsTheOneGiven) {
  HullDef* hull = player->hull;
  // The cases edit the player's hull in place, so this copy is what each one starts from.
  const HullDef hullAsBuilt = *hull;
  ItemDef* gun = Nth(kItemForwardWeapon, 0);
  ItemDef* thruster = Nth(kItemThruster, 0);
  ItemDef* armour = Nth(kItemArmour, 0);
  ItemDef* otherArmour = Nth(kItemArmour, 1);
  // Puts a unit straight onto the ship, without payment and without touching the market. A failed
  // ASSERT leaves only this lambda, so the case would still run on.
  auto fit = [this](ItemDef* d) { ASSERT_TRUE(AddItemUnit(player, d)); };
  struct Case {
    const char* what;
    ItemDef* item;
    std::function<void()> prepare;
    uint32_t l1, l2, l3;   // l1 0: fitted
  };
  const Case cases[] = {
      {"a gun on a hull with a mount", gun, [&] { hull->forwardMount = -1; }, 0, 0, 0},
      {"a second gun, even without a mount: the fitted one is named", gun,
       [&] { hull->forwardMount = -1; fit(gun); hull->forwardMount = 0; }, 3, 4, 0},
      {"a gun on a hull without a mount", gun, [&] { hull->forwardMount = 0; }, 5, 6, 0},
      {"a thruster of the hull's size", thruster, [&] { hull->defaultThrusterSize = thruster->size; }, 0, 0, 0},
      {"a thruster of the wrong size", thruster, [&] { hull->defaultThrusterSize = thruster->size + 1; }, 13, 14, 15},
      {"a second thruster of the wrong size: the fitted one is named", thruster,
       [&] { hull->defaultThrusterSize = thruster->size; fit(thruster); hull->defaultThrusterSize = thruster->size + 1; }, 11, 12, 0},
      {"more of the fitted armour", armour, [&] { fit(armour); }, 0, 0, 0},
      {"another armour", otherArmour, [&] { fit(armour); }, 30, 31, 0},
      {"a turret weapon without turrets", Nth(kItemTurretWeapon, 0), [&] { hull->turretCount = 0; }, 8, 0, 0},
      {"a missile without launchers", Nth(kItemMissile, 0), [&] { hull->launcherCount = 0; }, 7, 0, 0},
      {"a missile with a launcher free", Nth(kItemMissile, 0), [&] { hull->launcherCount = 1; }, 0, 0, 0},
      {"a second hyperdrive", Nth(kItemHyperdrive, 0), [&] { fit(Nth(kItemHyperdrive, 0)); }, 9, 10, 0},
      {"a second generator", Nth(kItemGenerator, 0), [&] { fit(Nth(kItemGenerator, 0)); }, 16, 17, 0},
      {"a second shield", Nth(kItemShield, 1), [&] { fit(Nth(kItemShield, 0)); }, 18, 19, 0},
      {"a second countermeasure", Nth(kItemCountermeasure, 0), [&] { fit(Nth(kItemCountermeasure, 0)); }, 20, 21, 0},
      {"a second utility beam", Nth(kItemBeam, 0), [&] { fit(Nth(kItemBeam, 0)); }, 22, 23, 0},
      {"a second scanner", Nth(kItemScanner, 0), [&] { fit(Nth(kItemScanner, 0)); }, 24, 25, 0},
      {"a second radar", Nth(kItemRadar, 0), [&] { fit(Nth(kItemRadar, 0)); }, 26, 27, 0},
      {"a second escape pod", Nth(kItemEscapePod, 0), [&] { fit(Nth(kItemEscapePod, 0)); }, 28, 29, 0},
      {"robots take no slot", Nth(kItemRobot, 0), [&] { fit(Nth(kItemRobot, 0)); }, 0, 0, 0},
      {"nor does the quest item", gQuestItem, [&] { fit(gQuestItem); }, 0, 0, 0},
      {"no room comes before no money and a taken slot", gun,
       [&] { fit(gun); player->freeCargo = gun->size - 1; player->credits = 0; }, 1, 0, 0},
      {"no money comes before a taken slot", gun, [&] { fit(gun); player->credits = gun->price - 1; }, 2, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *hull = hullAsBuilt;
    // Must run before prepare, because some cases lower the cargo room or the credits there.
    Refit();
    c.prepare();
    ItemStack* onSale = SellOnly(c.item, 3);
    // Read after prepare, so a unit that the case itself fitted is not taken for a bought one.
    const uint32_t unitsBefore = Units(c.item);
    const int32_t credits = player->credits, freeCargo = player->freeCargo;
    OverSaleRow(0);
    FitUpgrade(ui);
    // A fitted unit moves all four figures together: one more aboard, price and size taken off,
    // and the stock down from 3 to 2.
    if (c.l1 == 0) {
      EXPECT_EQ(Units(c.item), unitsBefore + 1);
      EXPECT_EQ(player->credits, credits - c.item->price);
      EXPECT_EQ(player->freeCargo, freeCargo - c.item->size);
      EXPECT_EQ(onSale->count, 2);
      EXPECT_EQ(ui->currentWindow, kEquipmentForSaleWindow);   // closed over the redrawn page
    } else {
      // A refusal must name its reason and leave units, credits, cargo room and stock as they
      // were.
      EXPECT_TRUE(Shows("[FIT UPGRADE]", c.l1, c.l2, c.l3))
          << ui->shownMessage.messageKey << " " << ui->shownMessage.messageLines[0];
      EXPECT_EQ(Units(c.item), unitsBefore);
      EXPECT_EQ(player->credits, credits);
      EXPECT_EQ(player->freeCargo, freeCargo);
      EXPECT_EQ(onSale->count, 3);
    }
  }
  // Armour bought onto the fitted armour adds to the pools.
  *hull = hullAsBuilt;
  Refit();
  ResetShipDamagePools(player);
  ASSERT_TRUE(AddItemUnit(player, armour));
  // Taken with one unit fitted, so the purchase of the second has to raise it. Only the rise is
  // checked, not its amount.
  const int32_t front = player->armourMax[0];
  SellOnly(armour, 1);
  OverSaleRow(0);
  FitUpgrade(ui);
  EXPECT_EQ(Units(armour), 2u);
  EXPECT_GT(player->armourMax[0], front);
}

TEST_F(Outfitting, NothingToBuyLeavesTheOverlayOpenWithoutAWord) {
  ItemDef* gun = Nth(kItemForwardWeapon, 0);
  // The item stays listed with a count of 0, so the row exists but has nothing to sell.
  ItemStack* onSale = SellOnly(gun, 0);
  // The Left key on the page's row opens the overlay, which stays open over a sold-out row.
  ResetUiWindowStack(ui);
  ui->currentWindow = ui->previousWindow = kEquipmentForSaleWindow;
  // Focus is an element index, not a row number: element 3 is row 0.
  ui->windows[kEquipmentForSaleWindow].focus = kFirstRow;
  DrawCurrentWindow(ui);
  FitUpgradeFromList(ui);
  EXPECT_EQ(ui->currentWindow, kEquipmentForSalePopup);
  EXPECT_EQ(Units(gun), 0u);
  // Right on a row whose item the ship does not carry: the same.
  CloseCurrentWindow(ui);
  // With a unit in stock again, the only thing missing is a gun aboard to remove. The count
  // staying at 1 shows that nothing was sold to the station.
  onSale->count = 1;
  RemoveUpgradeFromList(ui);
  EXPECT_EQ(ui->currentWindow, kEquipmentForSalePopup);
  EXPECT_EQ(onSale->count, 1);
  // A row past the list, and a ship no longer docked, do nothing either.
  OverSaleRow(4);
  FitUpgrade(ui);
  EXPECT_EQ(ui->currentWindow, kEquipmentForSalePopup);
  OverSaleRow(0);
  // Cleared after the overlay is open over a row with one gun for sale and money enough, so only
  // the missing station can stop the purchase.
  ui->dockedStation = nullptr;
  FitUpgrade(ui);
  EXPECT_EQ(Units(gun), 0u);
  EXPECT_EQ(player->credits, kRich);
}

TEST_F(Outfitting, EquipmentSellsBackForHalfItsPriceOrAQuarterWhenDamaged) {
  ItemDef* gun = Nth(kItemForwardWeapon, 0);
  struct Case {
    int32_t price;
    bool damaged;
    int32_t refund;
  };
  // The odd prices pin the rounding. Half of 7 is 3.5 and pays 3, yet a quarter of 7 is 1.75 and
  // pays 2, so the quarter is not simply cut down like the half. For 1001 the quarter is 250.25
  // and pays 250, and for 1 both refunds are 0.
  const Case cases[] = {{1000, false, 500}, {1000, true, 250}, {1001, false, 500}, {1001, true, 250},
                        {7, false, 3},      {7, true, 2},      {1, false, 0},      {1, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.price << (c.damaged ? " damaged" : ""));
    Refit();
    // The price is set on the item definition itself, which ship and market stacks both refer to.
    gun->price = c.price;
    ASSERT_TRUE(AddItemUnit(player, gun));
    ItemStack* held = Held(gun);
    ASSERT_NE(held, nullptr);
    if (c.damaged) held->flags |= kStackDamaged;
    ItemStack* onSale = SellOnly(gun, 4);
    const int32_t freeCargo = player->freeCargo;
    OverSaleRow(0);
    RemoveUpgrade(ui);
    EXPECT_EQ(player->credits, kRich + c.refund);
    EXPECT_EQ(Units(gun), 0u);
    // The slot must be emptied along with the stack, or the ship would still count a gun as
    // fitted.
    EXPECT_EQ(player->forwardWeaponSlot, nullptr);
    EXPECT_EQ(player->freeCargo, freeCargo + gun->size);
    EXPECT_EQ(onSale->count, 5);
    EXPECT_EQ(ui->currentWindow, kEquipmentForSaleWindow);
  }
  // The refund never takes the credits past what they hold.
  Refit();
  ASSERT_TRUE(AddItemUnit(player, gun));
  // Half the price is 1000000000, which added to 2147000000 would pass the largest int32_t,
  // 2147483647. The sum must stop at that limit instead of wrapping to a negative balance.
  gun->price = 2000000000;
  player->credits = 2147000000;
  SellOnly(gun, 0);
  OverSaleRow(0);
  RemoveUpgrade(ui);
  EXPECT_EQ(player->credits, 2147483647);

  // A built-in item stays, with its reason.
  ItemDef* fixed = nullptr;
  // Takes the first built-in item that is equipment; commodities and mission cargo are left out.
  for (ItemDef* d = gItemList; d && !fixed; d = d->next)
    if ((d->flags & kItemFixed) && d->type != kItemCommodity && d->type != kItemMissionCargo) fixed = d;
  ASSERT_NE(fixed, nullptr);
  Refit();
  // The item found may be a thruster, so the hull is given its size to rule out a mismatch.
  player->hull->defaultThrusterSize = fixed->size;
  ASSERT_TRUE(AddItemUnit(player, fixed));
  ItemStack* onSale = SellOnly(fixed, 0);
  OverSaleRow(0);
  RemoveUpgrade(ui);
  // The gun's removal above shows the normal path; here units, stock and credits must all stay
  // put, with no refund paid.
  EXPECT_TRUE(Shows("[REMOVE UPGRADE]", 1, 2));
  EXPECT_EQ(Units(fixed), 1u);
  EXPECT_EQ(onSale->count, 0);
  EXPECT_EQ(player->credits, kRich);
}

TEST_F(Outfitting, ARepairMendsAWholeStackForAQuarterOfOneUnitsPrice) {
  ItemDef* armour = Nth(kItemArmour, 0);
  // A quarter of 1001 is 250.25, charged as 250. Three units are fitted below, and a charge per
  // unit would come to three times that.
  armour->price = 1001;
  ResetShipDamagePools(player);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(AddItemUnit(player, armour));
  ItemStack* stack = Held(armour);
  ASSERT_NE(stack, nullptr);
  stack->flags |= kStackDamaged;
  // Nearly empty pools, so that finding them full later can only be the repair's doing.
  for (int32_t& a : player->armour) a = 1;
  // Too little money: refused, nothing mended.
  player->credits = 249;
  OverFittedRow(0);
  RepairUpgrade(ui);
  EXPECT_TRUE(Shows("[REPAIR UPGRADE]", 1, 2));
  EXPECT_TRUE(stack->flags & kStackDamaged);
  EXPECT_EQ(player->credits, 249);
  // Enough: all three units mended and every pool full.
  player->credits = 250;
  OverFittedRow(0);
  RepairUpgrade(ui);
  EXPECT_EQ(player->credits, 0);
  EXPECT_FALSE(stack->flags & kStackDamaged);
  EXPECT_EQ(stack->count, 3);
  for (uint32_t q = 0; q < 4; ++q) EXPECT_EQ(player->armour[q], player->armourMax[q]);
  EXPECT_EQ(ui->currentWindow, kShipEquipmentWindow);
  // Nothing is charged for mending what is sound, nor away from a station.
  player->credits = 1000;
  OverFittedRow(0);
  RepairUpgrade(ui);
  EXPECT_EQ(player->credits, 1000);
  stack->flags |= kStackDamaged;
  // The stack is damaged again and 1000 credits cover the 250, so the missing station alone must
  // prevent the repair.
  ui->dockedStation = nullptr;
  OverFittedRow(0);
  RepairUpgrade(ui);
  EXPECT_EQ(player->credits, 1000);
  EXPECT_TRUE(stack->flags & kStackDamaged);

  // A mended radar sees as far as a new one.
  ui->dockedStation = station;
  ItemDef* radar = Nth(kItemRadar, 0);
  ASSERT_TRUE(AddItemUnit(player, radar));
  ItemStack* heldRadar = Held(radar);
  ASSERT_NE(heldRadar, nullptr);
  heldRadar->flags |= kStackDamaged;
  // A range no repair would leave behind, so the check below passes only if the repair writes the
  // radar's own range back to the ship.
  player->scanRangeSq = 1.0f;
  // The armour holds row 0 of the ship's equipment, and the radar added after it is row 1. The
  // 1000 credits left from above pay for the repair.
  OverFittedRow(1);
  RepairUpgrade(ui);
  EXPECT_EQ(player->scanRangeSq, radar->radarRangeSq);
}

TEST_F(Outfitting, TheQuestItemLeavesTheStationsThatSoldItAndJoinsThoseThatBuyItOnce) {
  ASSERT_NE(gQuestItem, nullptr);
  // Entries hold station seeds, and 0 marks an empty one. The docked station has seed 9001, so
  // buying must clear entry 1 and leave the 5 alone.
  gQuestStations[0] = 5;
  gQuestStations[1] = 9001;
  gQuestStations[2] = 0;
  gQuestStations[3] = 9001;   // only the first of two entries goes
  SellOnly(gQuestItem, 2);
  OverSaleRow(0);
  FitUpgrade(ui);
  ASSERT_EQ(Units(gQuestItem), 1u);
  EXPECT_EQ(gQuestStations[0], 5u);
  EXPECT_EQ(gQuestStations[1], 0u);
  EXPECT_EQ(gQuestStations[2], 0u);
  EXPECT_EQ(gQuestStations[3], 9001u);
  // Sold back at another station: it takes the first empty entry.
  station->seed = 77;
  // With the unit bought above this makes two aboard, one for each of the two sales below.
  ASSERT_TRUE(AddItemUnit(player, gQuestItem));
  OverSaleRow(0);
  RemoveUpgrade(ui);
  // Entry 1, emptied by the purchase, comes before the empty entry 2.
  EXPECT_EQ(gQuestStations[1], 77u);
  // A second sale there lists it no second time.
  OverSaleRow(0);
  RemoveUpgrade(ui);
  EXPECT_EQ(Units(gQuestItem), 0u);
  EXPECT_EQ(gQuestStations[0], 5u);
  EXPECT_EQ(gQuestStations[1], 77u);
  EXPECT_EQ(gQuestStations[2], 0u);
  EXPECT_EQ(gQuestStations[3], 9001u);
}

TEST_F(Outfitting, ATrackingScannerTracksTheHiddenTargetsOfManhuntsAndForgetsOnlyThose) {
  ItemDef* tracker = nullptr;
  for (ItemDef* d = gItemList; d && !tracker; d = d->next)
    if (d->type == kItemScanner && (d->scanFlags & kScanTracking)) tracker = d;
  ASSERT_NE(tracker, nullptr);
  struct Case {
    uint32_t kind;
    int32_t before, fitted, removed;
  };
  // Fitting turns a reveal of 0 into -2 for the three manhunt kinds, and removing turns -2 back
  // into 0. A target already at -1 keeps it both times, so removal undoes only the scanner's own
  // mark. Delivery and passenger missions are left at 0.
  const Case cases[] = {
      {kMissionFreePrisoner, 0, -2, 0}, {kMissionBringInPilot, 0, -2, 0}, {kMissionKillCrew, 0, -2, 0},
      {kMissionKillCrew, -1, -1, -1},   {kMissionDeliver, 0, 0, 0},      {kMissionPassenger, 0, 0, 0},
  };
  // Sized once and not grown afterwards, because the missions keep pointers to its elements.
  std::vector<TrafficRecord> targets(std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    targets[i].reveal = cases[i].before;
    auto* m = new MissionRecord{};
    m->kind = cases[i].kind;
    m->target = &targets[i];
    m->next = player->missions;
    player->missions = m;
  }
  // A mission whose target record is gone is passed over.
  auto* lost = new MissionRecord{};
  lost->kind = kMissionKillCrew;
  lost->next = player->missions;
  player->missions = lost;

  SellOnly(tracker, 1);
  OverSaleRow(0);
  FitUpgrade(ui);
  ASSERT_EQ(Units(tracker), 1u);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(targets[i].reveal, cases[i].fitted) << i;
  // The purchase took the last unit, but the sold-out row remains, so the same row serves for the
  // removal.
  OverSaleRow(0);
  RemoveUpgrade(ui);
  ASSERT_EQ(Units(tracker), 0u);
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(targets[i].reveal, cases[i].removed) << i;
  // An ordinary scanner marks nothing.
  ItemDef* plain = nullptr;
  for (ItemDef* d = gItemList; d && !plain; d = d->next)
    if (d->type == kItemScanner && !(d->scanFlags & kScanTracking)) plain = d;
  ASSERT_NE(plain, nullptr);
  // The tracker is off the ship by now, which leaves the scanner slot free for this one.
  SellOnly(plain, 1);
  OverSaleRow(0);
  FitUpgrade(ui);
  ASSERT_EQ(Units(plain), 1u);
  // Target 0 belongs to a free-prisoner mission and is back at 0, so a tracking scanner would have
  // made it -2.
  EXPECT_EQ(targets[0].reveal, 0);
}

TEST_F(Outfitting, TheFlightHudsRadarFollowsTheRadarFittedOrRemoved) {
  // The flight scene with its HUD is parked under the ship screens.
  CreateShipSprites(player, 0.0f, 0.0f, 0);
  CreateHUD(&gPlayerState);
  // No radar is fitted yet, so the HUD starts without one and any radar seen later comes from the
  // purchase.
  ASSERT_EQ(gPlayerState.hudRadar, nullptr);
  // Moves the flight scene's sprites to the parked list, as they stand while the ship screens are
  // shown.
  SwapParkedSprites();
  // Compares addresses only and does not look into the node it is given.
  auto parked = [](const SpriteNode* n) {
    for (const SpriteNode* p = gEngine.parkedSprites; p; p = p->next)
      if (p == n) return true;
    return false;
  };
  ItemDef* radar = Nth(kItemRadar, 0);
  SellOnly(radar, 1);
  OverSaleRow(0);
  FitUpgrade(ui);
  ASSERT_EQ(Units(radar), 1u);
  ASSERT_NE(gPlayerState.hudRadar, nullptr);
  // The new radar must join the parked flight scene, not the sprites of the screen now on show.
  EXPECT_TRUE(parked(gPlayerState.hudRadar));
  OverSaleRow(0);
  RemoveUpgrade(ui);
  ASSERT_EQ(Units(radar), 0u);
  // Taken down once the radar is off the ship, not rebuilt from it just before.
  EXPECT_EQ(gPlayerState.hudRadar, nullptr);
  EXPECT_EQ(gPlayerState.hudRadarSweep, nullptr);
}

}  // namespace
