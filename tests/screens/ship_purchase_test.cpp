// Buying a ship with a trade-in and buying and selling hangar craft: the refusals in their
// order with nothing changed, what the new ship takes over and what the player keeps, the
// crew posted again, the sector's equipment lists, and the craft's crew and sale.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "engine/ui/ui_list_sources.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/ship_fixture.h"
#include "flight/ships/crew.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_outfit.h"
#include "galaxy/missions.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/station_economy.h"
#include "galaxy/traffic_record.h"
#include "screens/docked_service_fixture.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_windows.h"
#include "screens/ui_systems.h"
#include "support/drawn_text.h"
#include "support/headless_ship_screens.h"

namespace {

constexpr uint32_t kFirstRow = 3;
constexpr int32_t kRich = 100000000;

class ShipPurchase : public DockedServiceTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    HullDef* hull = HullForRole(kRoleTrader, true);
    DockPlayer(hull, hull->berths);
    player->role = kRoleTrader;
    player->seed = 4711;
    OutfitShipForRole(player);
    player->credits = kRich;
    pilot->flags |= kCrewIsPlayer;
  }

  // A hull other than the ones given, that traffic of the role flies.
  static HullDef* OtherHull(uint32_t role, std::initializer_list<const HullDef*> not_) {
    for (HullDef* h = gHullList; h; h = h->next) {
      if (h->spawnWeight[role - 4] <= 0) continue;
      bool taken = false;
      for (const HullDef* n : not_) taken |= n == h;
      if (!taken) return h;
    }
    ADD_FAILURE() << "no other hull of role " << role;
    std::abort();
  }
  static HullDef* NonPoliceHull(std::initializer_list<const HullDef*> not_) {
    for (HullDef* h = gHullList; h; h = h->next) {
      if (h->spawnWeight[kRoleTrader - 4] <= 0 || h->spawnWeight[kRolePolice - 4] != 0) continue;
      bool taken = false;
      for (const HullDef* n : not_) taken |= n == h;
      if (!taken) return h;
    }
    ADD_FAILURE() << "no other trader hull";
    std::abort();
  }
  // A ship for sale at the tail of the station's list, outfitted for its role.
  ShipRecord* ForSale(HullDef* hull, uint32_t seed, uint32_t role = kRoleTrader) {
    ShipRecord* s = NewShipRecord();
    s->hull = hull;
    s->seed = seed;
    s->role = role;
    OutfitShipForRole(s);
    ShipRecord** link = &station->market->shipsForSale;
    while (*link) link = &(*link)->next;
    *link = s;
    return s;
  }
  uint32_t ForSaleCount() const { return CountShips(station->market->shipsForSale); }
  bool Shows(const char* key, uint32_t l1, uint32_t l2 = 0) const {
    const UiWindowStackEntry& m = ui->shownMessage;
    return ui->currentWindow == kShipMessageWindow && std::string(m.messageKey) == key && m.messageLines[0] == l1 &&
           m.messageLines[1] == l2;
  }
  // Whatever the ship carries besides its equipment goes.
  void DropCargo() {
    for (;;) {
      ItemStack* s = player->items;
      while (s && s->item->type != kItemCommodity && s->item->type != kItemMissionCargo && s->item != gQuestItem) s = s->next;
      if (!s) return;
      RemoveItemUnit(player, s);
    }
  }
  static std::vector<uint32_t> ItemIds(const ShipRecord* s) {
    std::vector<uint32_t> v;
    for (const ItemStack* i = s->items; i; i = i->next) v.insert(v.end(), i->count, i->item->id);
    return v;
  }

};

TEST_F(ShipPurchase, ATradeInIsRefusedForTheFirstReasonAndNothingChanges) {
  HullDef* smallHull = NonPoliceHull({player->hull});
  ShipRecord* craft = nullptr;
  struct Case {
    const char* what;
    std::function<void(HullDef*)> prepare;   // given the hull of the ship for sale
    uint32_t l1, l2;
  };
  const Case cases[] = {
      {"too little money and too many aboard: the money is named",
       [&](HullDef* h) { player->credits = PriceAfterTradeIn(station->market->shipsForSale, player) - 1; player->freeBerths = player->hull->berths - h->berths - 1; }, 1, 0},
      {"too many aboard", [&](HullDef* h) { player->freeBerths = player->hull->berths - h->berths - 1; }, 2, 3},
      {"one unit of mission cargo", [&](HullDef*) { AddItemUnit(player, FindFirstItemOfType(kItemMissionCargo)); }, 4, 5},
      {"a commodity", [&](HullDef*) { AddItemUnit(player, FindFirstItemOfType(kItemCommodity)); }, 4, 5},
      {"the quest item", [&](HullDef*) { AddItemUnit(player, gQuestItem); }, 6, 7},
      {"more craft than its hangar holds", [&](HullDef* h) { h->hangarCapacity = 0; }, 9, 10},
      {"a craft too large for its hangar",
       [&](HullDef* h) { h->hangarCapacity = 4; h->maxDockSize = craft->hull->size - 1; }, 9, 10},
  };
  HullDef* craftHull = nullptr;
  for (HullDef* h = gHullList; h && !craftHull; h = h->next)
    if (h->size > 1 && h->size <= player->hull->maxDockSize && h->crewPosts > 0) craftHull = h;
  ASSERT_NE(craftHull, nullptr);
  craft = CreateHangarCraft(player, craftHull, 1, 0);
  ASSERT_NE(craft, nullptr);
  player->freeCargo = 1000;
  const HullDef smallAsBuilt = *smallHull;
  const int32_t freeBerthsAsBuilt = player->freeBerths;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *smallHull = smallAsBuilt;
    smallHull->hangarCapacity = 4;
    smallHull->maxDockSize = craftHull->size;
    smallHull->berths = 3;
    ForSale(smallHull, 99);
    c.prepare(smallHull);
    const int32_t credits = player->credits, freeBerths = player->freeBerths, freeCargo = player->freeCargo;
    const std::vector<uint32_t> items = ItemIds(player);
    char name[kShipNameBytes];
    std::memcpy(name, player->name, sizeof name);
    OpenRowPopup(ui, kShipsForSaleWindow, ForSaleCount() - 1, kShipForSalePopup);
    BuyShip(ui);
    EXPECT_TRUE(Shows("[BUY SHIP]", c.l1, c.l2)) << ui->shownMessage.messageKey << " " << ui->shownMessage.messageLines[0];
    EXPECT_NE(player->hull, smallHull);
    EXPECT_EQ(player->credits, credits);
    EXPECT_EQ(player->freeBerths, freeBerths);
    EXPECT_EQ(player->freeCargo, freeCargo);
    EXPECT_EQ(ItemIds(player), items);
    EXPECT_EQ(std::memcmp(name, player->name, sizeof name), 0);
    EXPECT_EQ(player->hangar, craft);
    EXPECT_EQ(player->seed, 4711u);
    EXPECT_EQ(station->market->shipsForSale ? CountShips(station->market->shipsForSale) : 0u, ForSaleCount());
    DropCargo();
    player->credits = kRich;
    player->freeBerths = freeBerthsAsBuilt;
  }
}

TEST_F(ShipPurchase, TheNewShipTakesTheHullSeedAndEquipmentAndThePlayerKeepsTheRest) {
  HullDef* newHull = NonPoliceHull({player->hull});
  newHull->crewPosts = 2;
  newHull->turretCount = 1;
  newHull->berths = 10;
  newHull->hangarCapacity = 4;
  newHull->maxDockSize = 1000;
  ShipRecord* bought = ForSale(newHull, 123456);
  ASSERT_NE(bought->items, nullptr);
  bought->items->flags |= kStackDamaged;   // arrives as new
  const std::vector<uint32_t> boughtItems = ItemIds(bought);
  // Four on duty, one off duty, a passenger and a prisoner aboard; fines on the pilot.
  player->freeBerths = 20;
  std::vector<CrewMember*> onDuty = {pilot};
  for (uint32_t seed : {21u, 22u, 23u}) {
    onDuty.push_back(AddCrewMember(player, seed, kCrewOnDuty));
    AssignCrewToPost(player, onDuty.back());
  }
  CrewMember* resting = AddCrewMember(player, 24, kCrewOffDuty);
  CrewMember* passenger = AddCrewMember(player, 25, kCrewPassenger);
  CrewMember* prisoner = AddCrewMember(player, 26, kCrewPrisoner);
  pilot->finePoints = 500;
  const int32_t occupied = player->hull->berths - player->freeBerths;
  ShipRecord* craft = CreateHangarCraft(player, OtherHull(kRoleTrader, {}), 0, 0);
  ASSERT_NE(craft, nullptr);
  auto* mission = new MissionRecord{};
  player->missions = mission;
  const uint32_t id = player->id;
  // The craft stay aboard: the trade-in pays for the hull and equipment only.
  ShipRecord bare = *player;
  bare.hangar = nullptr;
  const int32_t price = ComputeShipPrice(bought, &bare);
  EXPECT_EQ(PriceAfterTradeIn(bought, player), price);
  // Another station of the sector lists equipment out of stock, in stock, and a commodity.
  ShipRecord* other = AppendNewShip();
  other->role = kRoleTradeStation;
  other->market = new StationMarket{};
  ItemDef* gone = nullptr;
  for (ItemDef* d = gItemList; d && !gone; d = d->next)
    if (d->type == kItemShield &&
        std::find(boughtItems.begin(), boughtItems.end(), d->id) == boughtItems.end()) gone = d;
  ASSERT_NE(gone, nullptr);
  ItemDef* stocked = FindFirstItemOfType(kItemRobot);
  ItemDef* fuel = FindFirstItemOfType(kItemCommodity);
  AddGoodsToMarket(other->market, gone, 0);
  AddGoodsToMarket(other->market, stocked, 2);
  AddGoodsToMarket(other->market, fuel, 0);

  OpenRowPopup(ui, kShipsForSaleWindow, 0, kShipForSalePopup);
  BuyShip(ui);

  EXPECT_EQ(player->credits, kRich - price);
  EXPECT_EQ(player->hull, newHull);
  EXPECT_EQ(player->seed, 123456u);
  EXPECT_EQ(player->id, id);
  EXPECT_EQ(player->role, static_cast<uint32_t>(kRoleTrader));
  EXPECT_EQ(player->hangar, craft);
  EXPECT_EQ(player->missions, mission);
  EXPECT_EQ(ItemIds(player), boughtItems);
  for (const ItemStack* s = player->items; s; s = s->next) EXPECT_FALSE(s->flags & kStackDamaged);
  int32_t carried = 0;
  for (const ItemStack* s = player->items; s; s = s->next) carried += s->item->size * s->count;
  EXPECT_EQ(player->freeCargo, newHull->size - newHull->hullTonnage - carried);
  EXPECT_EQ(player->energy, player->energyMax);
  EXPECT_EQ(player->armour[0], player->armourMax[0]);
  // The same people aboard in the berths of the new hull; the first two on duty keep posts.
  EXPECT_EQ(newHull->berths - player->freeBerths, occupied);
  EXPECT_EQ(player->captain, pilot);
  EXPECT_EQ(player->gunners[0], onDuty[1]);
  EXPECT_EQ(pilot->finePoints, 0);
  EXPECT_EQ(onDuty[1]->state, kCrewOnDuty);
  for (CrewMember* c : {onDuty[2], onDuty[3], resting}) {
    EXPECT_EQ(c->state, kCrewOffDuty);
    for (uint32_t t = 0; t < kShipTurretSlots; ++t) EXPECT_NE(player->gunners[t], c);
  }
  EXPECT_EQ(passenger->state, kCrewPassenger);
  EXPECT_EQ(prisoner->state, kCrewPrisoner);
  // Named by the traffic's rule from the new seed.
  TrafficRecord seeded{};
  seeded.seed = 123456;
  char expected[kShipNameBytes] = {};
  MakeTrafficCallsign(&seeded, expected);
  EXPECT_STREQ(player->name, expected);
  // The sale record is gone; the ship's page shows with the yard's list under it.
  EXPECT_EQ(station->market->shipsForSale, nullptr);
  EXPECT_EQ(ui->currentWindow, kShipPage);
  EXPECT_EQ(ui->previousWindow, kShipsForSaleWindow);
  // Every station lists the new ship's equipment, unstocked, and no longer what it has none of.
  for (ShipRecord* st : {station, other}) {
    std::vector<uint32_t> listed;
    for (const ItemStack* g = st->market->goods; g; g = g->next) {
      listed.push_back(g->item->id);
      if (g->item->type != kItemCommodity && g->item != stocked) {
        EXPECT_EQ(g->count, 0);
        EXPECT_EQ(g->price, g->item->price);
      }
    }
    for (uint32_t want : boughtItems) EXPECT_NE(std::find(listed.begin(), listed.end(), want), listed.end()) << want;
    if (st == other) {
      EXPECT_EQ(std::find(listed.begin(), listed.end(), gone->id), listed.end());
      EXPECT_NE(std::find(listed.begin(), listed.end(), stocked->id), listed.end());
      EXPECT_NE(std::find(listed.begin(), listed.end(), fuel->id), listed.end());
    }
  }
}

TEST_F(ShipPurchase, APoliceHullMakesAPoliceShipAndATradeInWorthMorePaysThePlayer) {
  HullDef* police = nullptr;
  for (HullDef* h = gHullList; h && !police; h = h->next)
    if (h->spawnWeight[kRolePolice - 4] != 0 && h != player->hull) police = h;
  ASSERT_NE(police, nullptr);
  police->berths = 10;
  police->hangarCapacity = 10;
  police->maxDockSize = 1000;
  ForSale(police, 5, kRolePolice);
  OpenRowPopup(ui, kShipsForSaleWindow, 0, kShipForSalePopup);
  BuyShip(ui);
  ASSERT_EQ(player->hull, police);
  EXPECT_EQ(player->role, static_cast<uint32_t>(kRolePolice));
  EXPECT_TRUE(Shows("[BUY SHIP]", 8));

  // The old hull is worth more than the new ship: the credits rise, and stop at their most.
  HullDef* cheap = NonPoliceHull({police});
  cheap->berths = 10;
  cheap->hangarCapacity = 10;
  cheap->maxDockSize = 1000;
  police->price = 2000000000;
  ShipRecord* forSale = ForSale(cheap, 6);
  ASSERT_LT(PriceAfterTradeIn(forSale, player), 0);
  player->credits = INT_MAX - 10;
  CloseCurrentWindow(ui);
  OpenRowPopup(ui, kShipsForSaleWindow, 0, kShipForSalePopup);
  BuyShip(ui);
  EXPECT_EQ(player->hull, cheap);
  EXPECT_EQ(player->role, static_cast<uint32_t>(kRoleTrader));
  EXPECT_EQ(player->credits, INT_MAX);
  EXPECT_EQ(ui->currentWindow, kShipPage);

  // A row with no ship, or a ship for sale without a hull, buys nothing.
  ShipRecord* hulless = ForSale(cheap, 7);
  hulless->hull = nullptr;
  const int32_t credits = player->credits;
  for (uint32_t row : {0u, 3u}) {
    OpenRowPopup(ui, kShipsForSaleWindow, row, kShipForSalePopup);
    BuyShip(ui);
    EXPECT_EQ(player->hull, cheap);
    EXPECT_EQ(player->credits, credits);
    EXPECT_EQ(ui->currentWindow, kShipForSalePopup);
  }
}

// The yard's list prices a ship as the purchase takes it: the craft aboard stay with the
// player, so their worth is not taken off the price shown either.
TEST_F(ShipPurchase, TheYardsListShowsThePriceThePurchaseTakes) {
  HullDef* newHull = NonPoliceHull({player->hull});
  newHull->berths = 10;
  newHull->hangarCapacity = 4;
  newHull->maxDockSize = 1000;
  ForSale(newHull, 123456);
  ASSERT_NE(CreateHangarCraft(player, OtherHull(kRoleTrader, {}), 0, 0), nullptr);
  const int32_t price = PriceAfterTradeIn(station->market->shipsForSale, player);
  ASSERT_NE(price, ComputeShipPrice(station->market->shipsForSale, player)) << "the craft are worth nothing";
  ResetScratch(&gTextBank);
  AppendMoney(&gTextBank, price);
  const std::string shown = gTextBank.scratch;

  constexpr uint32_t kPriceTag = 4242;
  ClearSpriteLists();
  gUiListSources[kUiListShipsForSale].drawCell(ui, 0, 2, 0.5f, 0.5f, kPriceTag);
  EXPECT_EQ(DrawnTexts(gEngine.mainSprites, kPriceTag), std::vector<std::string>{shown});

  // Exactly the price shown buys the ship, and leaves nothing.
  player->credits = price;
  OpenRowPopup(ui, kShipsForSaleWindow, 0, kShipForSalePopup);
  BuyShip(ui);
  EXPECT_EQ(player->hull, newHull);
  EXPECT_EQ(player->credits, 0);
}

TEST_F(ShipPurchase, ACraftIsBoughtWithoutCrewForTheHangarAndSoldBackToTheYard) {
  HullDef* hull = player->hull;
  ASSERT_GT(hull->hangarCapacity, 0);
  // The hangar list counts only ships the hangar takes: row 0 is the second ship for sale.
  HullDef* big = nullptr;
  HullDef* small = nullptr;
  for (HullDef* h = gHullList; h; h = h->next) {
    if (h->spawnWeight[kRoleTrader - 4] <= 0 && h->spawnWeight[kRolePirate - 4] <= 0) continue;
    if (!big && h->size > hull->maxDockSize) big = h;
    if (!small && h->size <= hull->maxDockSize && h->berths > 0 && h->crewPosts > 0) small = h;
  }
  ASSERT_NE(big, nullptr);
  ASSERT_NE(small, nullptr);
  ShipRecord* tooBig = ForSale(big, 1);
  ShipRecord* fits = ForSale(small, 2);
  const int32_t price = ComputeShipPrice(fits, nullptr);
  ASSERT_GT(price, 0);
  struct Case {
    const char* what;
    uint32_t ports;
    int32_t capacity, credits;
    uint32_t row;
    uint32_t l1, l2;
  };
  const Case refusals[] = {
      {"no docking port, whatever the row", 0, 4, 0, 7, 1, 0},
      {"a full hangar, before the price", 1, 0, 0, 0, 2, 3},
      {"too little money", 1, 4, price - 1, 0, 4, 0},
  };
  const uint32_t ports = hull->portCount;
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.what);
    hull->portCount = c.ports;
    hull->hangarCapacity = c.capacity;
    player->credits = c.credits;
    OpenRowPopup(ui, kCraftForSaleWindow, c.row, kCraftForSalePopup);
    BuyHangarCraft(ui);
    EXPECT_TRUE(Shows("[BUY FIGHTER]", c.l1, c.l2));
    EXPECT_EQ(player->hangar, nullptr);
    EXPECT_EQ(player->credits, c.credits);
    EXPECT_EQ(ForSaleCount(), 2u);
  }
  hull->portCount = ports;
  hull->hangarCapacity = 4;
  player->credits = price;
  OpenRowPopup(ui, kCraftForSaleWindow, 0, kCraftForSalePopup);
  BuyHangarCraft(ui);
  ShipRecord* craft = player->hangar;
  ASSERT_NE(craft, nullptr);
  EXPECT_EQ(craft->hull, small);
  EXPECT_EQ(craft->role, static_cast<uint32_t>(kRoleCraft));
  EXPECT_EQ(player->credits, 0);
  EXPECT_EQ(station->market->shipsForSale, tooBig);
  EXPECT_EQ(tooBig->next, nullptr);
  EXPECT_EQ(ui->currentWindow, kCraftForSaleWindow);
  // Nobody aboard: the player crews it from the mother ship.
  EXPECT_EQ(craft->crew, nullptr);
  EXPECT_EQ(craft->freeBerths, small->berths);
  player->freeBerths = 5;
  CrewMember* hand = AddCrewMember(player, 77, kCrewOffDuty);
  ASSERT_TRUE(TransferCrewMember(craft, player, hand));
  hand->state = kCrewOnDuty;
  AssignCrewToPost(craft, hand);
  EXPECT_EQ(craft->captain, hand);
  (void)fits;

  // In space the sell button does nothing, even when something calls it.
  ui->dockedStation = nullptr;
  OpenRowPopup(ui, kShipHangarWindow, 0, kHangarCraftPopup);
  SellHangarCraft(ui);
  EXPECT_EQ(player->hangar, craft);
  // Docked: the crew leave the game, the trade-in is paid, and the craft is offered last.
  ui->dockedStation = station;
  ui->selectedCraft = craft;
  const int32_t value = ComputeShipTradeInValue(craft);
  OpenRowPopup(ui, kShipHangarWindow, 0, kHangarCraftPopup);
  SellHangarCraft(ui);
  EXPECT_EQ(player->hangar, nullptr);
  EXPECT_EQ(player->credits, value);
  EXPECT_EQ(tooBig->next, craft);
  EXPECT_EQ(craft->next, nullptr);
  EXPECT_EQ(craft->crew, nullptr);
  EXPECT_EQ(craft->captain, nullptr);
  EXPECT_EQ(craft->freeBerths, small->berths);
  EXPECT_EQ(craft->owner, nullptr);
  EXPECT_EQ(ui->selectedCraft, nullptr);
  EXPECT_EQ(ui->currentWindow, kShipHangarWindow);
  // A row past the hangar sells nothing.
  OpenRowPopup(ui, kShipHangarWindow, 0, kHangarCraftPopup);
  SellHangarCraft(ui);
  EXPECT_EQ(player->credits, value);
}

}  // namespace
