// Trading cargo on the ship screens: buying and selling a unit on the station's goods page with
// the price paid and the profit, the refusals and their order, the partial redraw, the held
// mouse button's stream of units, and jettisoning cargo in space with and without police.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/input.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_list_sources.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/ship_fixture.h"
#include "flight/ships/crew.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/player_state.h"
#include "galaxy/station_economy.h"
#include "screens/docked_service_fixture.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_windows.h"
#include "screens/ui_systems.h"
#include "support/headless_ship_screens.h"

namespace {

constexpr uint32_t kFirstRow = 3;   // the rows of a list page are its elements 3 to 12
constexpr uint32_t kFuel = 4000, kOre = 4001;

class CargoTrade : public DockedServiceTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    savedHooks_ = gUiHooks;
    DockPlayer(HullForRole(kRoleTrader), 4);
    player->freeCargo = 50;
    player->credits = 1000;
    // Equipment first: the goods rows count only the commodities.
    AddGoodsToMarket(station->market, FindFirstItemOfType(kItemForwardWeapon), 2)->price = 5000;
    Goods(kFuel)->count = 3;
    Goods(kFuel)->price = 100;
    AddGoodsToMarket(station->market, FindItemById(kOre), 0)->price = 50;
  }
  void TearDown() override {
    gUiHooks = savedHooks_;
    DockedServiceTest::TearDown();
  }

  ItemStack* Goods(uint32_t id) {
    for (ItemStack* s = station->market->goods; s; s = s->next)
      if (s->item->id == id) return s;
    return AddGoodsToMarket(station->market, FindItemById(id), 0);
  }
  ItemStack* Held(uint32_t id) const {
    for (ItemStack* s = player->items; s; s = s->next)
      if (s->item->id == id) return s;
    return nullptr;
  }
  uint32_t HeldUnits(uint32_t id) const {
    const ItemStack* s = Held(id);
    return s ? s->count : 0;
  }

  // The goods page drawn with the focus on a row.
  void OnGoodsPage(uint32_t row) {
    ResetUiWindowStack(ui);
    ui->currentWindow = ui->previousWindow = kGoodsMarketWindow;
    ui->windows[kGoodsMarketWindow].focus = kFirstRow + row;
    ClearSpriteLists();
    DrawCurrentWindow(ui);
  }

  static std::vector<const SpriteNode*> Tagged(uint32_t tag) {
    std::vector<const SpriteNode*> v;
    for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next)
      if (n->tag == tag) v.push_back(n);
    return v;
  }
  static void Keys(std::initializer_list<uint32_t> down) {
    gKeyHalf ^= 256u;
    uint8_t* cur = &gKeyState[0][0] + gKeyHalf;
    std::memset(cur, 0, 256);
    for (uint32_t c : down) cur[c] = 0x80;
    gMouseState.lX = gMouseState.lY = gMouseState.lZ = 0;
  }
  void PointAtBox(uint32_t element, uint32_t box) {
    const UiWindow& w = ui->windows[ui->currentWindow];
    const UiBox& b = w.elements[element].boxes[box];
    ui->cursorNode->x = w.originX + (b.left + b.right) * 0.5f;
    ui->cursorNode->y = w.originY - (b.top + b.bottom) * 0.5f;
  }
  bool ShowsMessage(uint32_t line) const {
    return ui->currentWindow == kShipMessageWindow && std::string(ui->shownMessage.messageKey) == "[BUY CARGO]" &&
           ui->shownMessage.messageLines[0] == line;
  }

  UiHooks savedHooks_{};
};

TEST_F(CargoTrade, BuyingAndSellingMoveOneUnitAtTheMarketsPrice) {
  enum Op { kBuy, kSell };
  struct Case {
    const char* what;
    Op op;
    uint32_t row;
    int32_t marketPrice;
    int32_t credits, creditsAfter;
    uint32_t fuelHeldAfter;
    int32_t pricePaidAfter;   // of the fuel stack aboard; -1 when none is aboard
    uint16_t fuelOnSaleAfter;
    uint32_t earningsAfter;
  };
  // One road, each step from where the last left off: two units bought at different prices,
  // sold at a profit and at none, the last unit taking the stack with it.
  const Case road[] = {
      {"buy one", kBuy, 0, 100, 1000, 900, 1, 100, 2, 0},
      {"buy another at a new price", kBuy, 0, 120, 900, 780, 2, 120, 1, 0},
      {"sell at the price paid: no profit", kSell, 0, 120, 780, 900, 1, 120, 2, 0},
      {"sell below the price paid: no loss either", kSell, 0, 90, 900, 990, 0, -1, 3, 0},
      {"sell what is not aboard", kSell, 0, 90, 990, 990, 0, -1, 3, 0},
      {"buy back cheap", kBuy, 0, 60, 990, 930, 1, 60, 2, 0},
      {"sell at a profit", kSell, 0, 95, 930, 1025, 0, -1, 3, 35},
      {"a row past the goods", kBuy, 2, 95, 1025, 1025, 0, -1, 3, 35},
  };
  gPlayerState.earnings = 0;
  for (const Case& c : road) {
    SCOPED_TRACE(c.what);
    Goods(kFuel)->price = c.marketPrice;
    ASSERT_EQ(player->credits, c.credits);
    OnGoodsPage(c.row);
    const int32_t freeBefore = player->freeCargo;
    const uint32_t heldBefore = HeldUnits(kFuel);
    if (c.op == kBuy) BuyCargoUnit(ui);
    else SellCargoUnit(ui);
    EXPECT_EQ(player->credits, c.creditsAfter);
    EXPECT_EQ(HeldUnits(kFuel), c.fuelHeldAfter);
    const ItemStack* fuel = Held(kFuel);
    EXPECT_EQ(fuel ? fuel->price : -1, c.pricePaidAfter);
    EXPECT_EQ(Goods(kFuel)->count, c.fuelOnSaleAfter);
    EXPECT_EQ(gPlayerState.earnings, c.earningsAfter);
    EXPECT_EQ(player->freeCargo, freeBefore - (static_cast<int32_t>(HeldUnits(kFuel)) - static_cast<int32_t>(heldBefore)) *
                                                  FindItemById(kFuel)->size);
    EXPECT_EQ(ui->currentWindow, kGoodsMarketWindow);   // no sale or purchase shows a message
  }
  // A sale needs no stock: the count of a commodity the station had none of rises from 0.
  ASSERT_TRUE(AddItemUnit(player, FindItemById(kOre)));
  OnGoodsPage(1);
  SellCargoUnit(ui);
  EXPECT_EQ(Goods(kOre)->count, 1);
  EXPECT_EQ(HeldUnits(kOre), 0u);
}

TEST_F(CargoTrade, ABuyerShortOfRoomOrMoneyIsToldWhichAndNothingChanges) {
  struct Case {
    const char* what;
    int32_t credits, freeCargo;
    uint16_t stock;
    uint32_t line;   // 0: no message
  };
  const int32_t size = FindItemById(kFuel)->size;
  ASSERT_GT(size, 0);
  const Case cases[] = {
      {"too little money", 99, 50, 3, 1},
      {"too little room", 1000, size - 1, 3, 2},
      {"short of both: the room is named", 10, size - 1, 3, 2},
      {"nothing in stock: not a word", 1000, 50, 0, 0},
      {"debt and a full hold", -5, -1, 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player->credits = c.credits;
    player->freeCargo = c.freeCargo;
    Goods(kFuel)->count = c.stock;
    OnGoodsPage(0);
    BuyCargoUnit(ui);
    EXPECT_EQ(player->credits, c.credits);
    EXPECT_EQ(player->freeCargo, c.freeCargo);
    EXPECT_EQ(Goods(kFuel)->count, c.stock);
    EXPECT_EQ(HeldUnits(kFuel), 0u);
    if (c.line) EXPECT_TRUE(ShowsMessage(c.line));
    else EXPECT_EQ(ui->currentWindow, kGoodsMarketWindow);
  }
  // A stack that counts all it can takes no more, as a full hold.
  player->credits = 1000;
  player->freeCargo = 50;
  Goods(kFuel)->count = 3;
  ASSERT_TRUE(AddItemUnit(player, FindItemById(kFuel)));
  ItemStack* fuel = Held(kFuel);
  ASSERT_NE(fuel, nullptr);
  fuel->count = kMaxStackCount;
  OnGoodsPage(0);
  BuyCargoUnit(ui);
  EXPECT_TRUE(ShowsMessage(2));
  EXPECT_EQ(player->credits, 1000);
  EXPECT_EQ(Goods(kFuel)->count, 3);
}

TEST_F(CargoTrade, ATradeRedrawsOnlyItsRowAndTheShipPanel) {
  OnGoodsPage(0);
  const uint32_t rowTag = UiElementTag(kGoodsMarketWindow, kFirstRow);
  const uint32_t otherRowTag = UiElementTag(kGoodsMarketWindow, kFirstRow + 1);
  const uint32_t panelTag = UiPanelTag(kGoodsMarketWindow);
  const auto otherRow = Tagged(otherRowTag);
  const auto row = Tagged(rowTag);
  ASSERT_FALSE(otherRow.empty());
  ASSERT_FALSE(Tagged(panelTag).empty());
  BuyCargoUnit(ui);
  ASSERT_EQ(HeldUnits(kFuel), 1u);
  EXPECT_EQ(Tagged(otherRowTag), otherRow);   // untouched
  EXPECT_NE(Tagged(rowTag), row);             // drawn anew
  // What is drawn now is what a whole new page would draw: nothing left over, nothing twice.
  const size_t rowSprites = Tagged(rowTag).size(), panelSprites = Tagged(panelTag).size();
  SellCargoUnit(ui);
  BuyCargoUnit(ui);
  EXPECT_EQ(Tagged(rowTag).size(), rowSprites);
  ClearCurrentWindowSprites(ui);
  DrawCurrentWindow(ui);
  EXPECT_EQ(Tagged(rowTag).size(), rowSprites);
  EXPECT_EQ(Tagged(panelTag).size(), panelSprites);
}

TEST_F(CargoTrade, AHeldBuyArrowBuysEveryFourthStepUntilTheFirstRefusal) {
  gUiHooks.buyCargoUnit = BuyCargoUnit;
  gUiHooks.sellCargoUnit = SellCargoUnit;
  Goods(kFuel)->count = 100;
  player->credits = 350;   // three units' worth
  OnGoodsPage(0);
  AddCursorSprites(ui);
  gRepeatCounter = 0;
  PointAtBox(kFirstRow, 2);
  Keys({kKeyMouse1});
  UpdateUiInput(ui);   // the press focuses the row
  std::vector<uint32_t> boughtAt;
  for (uint32_t step = 1; step <= 40; ++step) {
    const uint32_t before = HeldUnits(kFuel);
    Keys({kKeyMouse1});
    UpdateUiInput(ui);
    if (HeldUnits(kFuel) != before) boughtAt.push_back(step);
  }
  EXPECT_EQ(boughtAt.size(), 3u);
  for (size_t i = 1; i < boughtAt.size(); ++i) EXPECT_EQ(boughtAt[i] - boughtAt[i - 1], 4u);
  EXPECT_EQ(player->credits, 50);
  // The fourth try was refused: its message box has no goods list, so the stream stopped.
  EXPECT_TRUE(ShowsMessage(1));

  // The sell arrow, held, sells the units back one by one and then finds nothing more to sell.
  CloseCurrentWindow(ui);
  ASSERT_EQ(ui->currentWindow, kGoodsMarketWindow);
  PointAtBox(kFirstRow, 3);
  for (uint32_t step = 0; step < 40; ++step) {
    Keys({kKeyMouse1});
    UpdateUiInput(ui);
  }
  EXPECT_EQ(HeldUnits(kFuel), 0u);
  EXPECT_EQ(player->credits, 350);
  EXPECT_EQ(ui->currentWindow, kGoodsMarketWindow);
}

class Jettison : public CargoTrade {
 protected:
  void SetUp() override {
    CargoTrade::SetUp();
    // In space: the flight scene with the player's ship is parked under the ship screens.
    ui->dockedStation = nullptr;
    CreateShipSprites(player, 0.0f, 0.0f, 0);
    SwapParkedSprites();
  }
  // The cargo page, a row's overlay opened over it.
  void OverlayOfCargoRow(uint32_t row) {
    ResetUiWindowStack(ui);
    ui->currentWindow = ui->previousWindow = kShipCargoWindow;
    ui->windows[kShipCargoWindow].focus = kFirstRow + row;
    ClearCurrentWindowSprites(ui);
    DrawCurrentWindow(ui);
    OpenWindow(ui, kCargoPopup);
  }
  static bool InList(const SpriteNode* head, const SpriteNode* node) {
    for (; head; head = head->next)
      if (head == node) return true;
    return false;
  }
  std::vector<ShipRecord*> Pods() const {
    std::vector<ShipRecord*> v;
    for (ShipRecord* s = gShipList; s; s = s->next)
      if (s->role == kRoleCargoPod && s->hull == gCargoPodHull) v.push_back(s);
    return v;
  }
};

TEST_F(Jettison, CargoGoesOverboardIntoTheFlightSceneAndThePoliceFineIt) {
  struct Case {
    const char* what;
    uint16_t police;
    bool captain;
    uint16_t finesBefore, finesAfter;
  };
  const Case cases[] = {
      {"no police about", 0, true, 7, 7},
      {"police about: ten points whatever the load", 1, true, 7, 17},
      {"the points stop at their most", 1, true, 65530, 65535},
      {"nobody to fine", 1, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t i = 0; i < 12; ++i) ASSERT_TRUE(AddItemUnit(player, FindItemById(kOre)));
    if (!c.captain) UnassignCrew(player, pilot);
    pilot->finePoints = c.finesBefore;
    gPoliceArrived = c.police;
    const size_t podsBefore = Pods().size();
    OverlayOfCargoRow(0);
    JettisonCargo(ui);
    ASSERT_EQ(Pods().size(), podsBefore + 1);
    const ShipRecord* pod = Pods().back();
    EXPECT_EQ(HeldUnits(kOre) + (pod->items ? pod->items->count : 0), 12u);
    // The pod joins the parked flight scene, not the ship screens' sprites.
    EXPECT_TRUE(InList(gEngine.parkedSprites, pod->body));
    EXPECT_FALSE(InList(gEngine.mainSprites, pod->body));
    EXPECT_EQ(pilot->finePoints, c.finesAfter);
    // The overlay is closed and the page drawn again.
    EXPECT_EQ(ui->currentWindow, kShipCargoWindow);
    EXPECT_TRUE(Tagged(UiElementTag(kCargoPopup, 0)).empty());
    EXPECT_FALSE(Tagged(UiPanelTag(kShipCargoWindow)).empty());
    if (!c.captain) AssignCrewToPost(player, pilot);
    while (player->items) RemoveItemUnit(player, player->items);
    player->freeCargo = 50;
  }
}

TEST_F(Jettison, MissionCargoAndCargoAtAStationStayAboard) {
  ItemDef* parcel = FindFirstItemOfType(kItemMissionCargo);
  ASSERT_NE(parcel, nullptr);
  player->freeCargo = 500;
  ASSERT_TRUE(AddItemUnit(player, parcel));
  gPoliceArrived = 1;
  OverlayOfCargoRow(0);
  JettisonCargo(ui);
  EXPECT_TRUE(Pods().empty());
  EXPECT_EQ(player->crew->finePoints, 0);

  ASSERT_TRUE(AddItemUnit(player, FindItemById(kOre)));
  ui->dockedStation = station;
  OverlayOfCargoRow(1);
  JettisonCargo(ui);
  EXPECT_TRUE(Pods().empty());
  EXPECT_EQ(HeldUnits(kOre), 1u);

  // A row with no cargo under it does nothing.
  ui->dockedStation = nullptr;
  OverlayOfCargoRow(5);
  JettisonCargo(ui);
  EXPECT_TRUE(Pods().empty());
}

}  // namespace
