// Trading commodities a unit at a time with the station the player is docked at, and throwing
// cargo overboard in space. The callbacks are declared with the other ship-screen buttons.
#include <algorithm>
#include <cstdint>

#include "catalogues/item_defs.h"
#include "engine/sprite_lists.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_windows.h"
#include "flight/ships/crew.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_record.h"
#include "galaxy/accounts.h"
#include "galaxy/player_state.h"
#include "screens/screen_lists.h"
#include "screens/station/panels/info_panels.h"
#include "screens/station/services/service_kit.h"
#include "screens/station/ship_actions.h"

namespace {

constexpr const char* kBuyCargoSection = "[BUY CARGO]";
constexpr uint32_t kLineCannotAfford = 1;
constexpr uint32_t kLineNoRoom = 2;
// Fine points for throwing cargo out while the police are in the sector.
constexpr int64_t kJettisonFine = 10;

// The market stack of the goods row focused on the current page; null when the row shows none
// (or the player is not docked at a market).
ItemStack* FocusedGoods(UiSystem* ui) {
  uint32_t entry = 0;
  if (!DockedFor(ui, {.market = true})) return nullptr;
  if (!FocusedListEntry(ui, ui->currentWindow, &entry)) return nullptr;
  return ListStack(ui, kUiListMarketGoods, entry);
}

// Only the traded row and the ship panel change: the rest of the page stays as drawn.
void RedrawTradedRow(UiSystem* ui) {
  const uint32_t row = CurrentUiWindow(ui).focus;
  ClearWindowPanelSprites(ui);
  RemoveElementSprites(ui, row);
  DrawUiElement(ui, row);
  DrawWindowPanel(ui);
}

}  // namespace

void BuyCargoUnit(UiSystem* ui) {
  if (!ui) return;
  ShipRecord* ship = ui->shownShip;
  ItemStack* goods = FocusedGoods(ui);
  if (!goods || goods->count == 0) return;
  // Room is looked at before money.
  if (ship->freeCargo < goods->item->size) {
    Refuse(ui, kBuyCargoSection, kLineNoRoom);
    return;
  }
  if (ship->credits < goods->price) {
    Refuse(ui, kBuyCargoSection, kLineCannotAfford);
    return;
  }
  // A stack already at the most it can count takes no more: as good as a full hold.
  ItemStack* bought = AddItemUnit(ship, goods->item);
  if (!bought) {
    Refuse(ui, kBuyCargoSection, kLineNoRoom);
    return;
  }
  // A stack's price paid is that of the unit bought last.
  bought->price = goods->price;
  ship->credits = AddCredits(ship->credits, -int64_t{goods->price});
  goods->count -= 1;
  RedrawTradedRow(ui);
}

void SellCargoUnit(UiSystem* ui) {
  if (!ui) return;
  ShipRecord* ship = ui->shownShip;
  ItemStack* goods = FocusedGoods(ui);
  if (!goods) return;
  ItemStack* held = HeldStackOf(ship, goods->item);
  if (!held) return;
  ship->credits = AddCredits(ship->credits, goods->price);
  // Only a profit on the price paid counts towards the career.
  if (held->price < goods->price)
    gPlayerState.earnings = AddEarnings(gPlayerState.earnings, int64_t{goods->price} - held->price);
  RemoveItemUnit(ship, held);
  goods->count = static_cast<uint16_t>(std::min<uint32_t>(uint32_t{goods->count} + 1, kMaxStackCount));
  RedrawTradedRow(ui);
}

void JettisonCargo(UiSystem* ui) {
  if (!ui) return;
  ShipRecord* ship = ui->shownShip;
  ItemStack* chosen = ChosenStack(ui, kUiListCargo);
  // Cargo goes overboard only in space, and mission cargo never: the overlay offers the button
  // only then, and nothing else may get round it.
  if (!ship || !chosen || ui->dockedStation || chosen->item->type == kItemMissionCargo) return;
  SwapParkedSprites();
  const ShipRecord* pod = SpawnCargoPodFromStack(ship, chosen);
  SwapParkedSprites();
  if (!pod) return;   // nothing thrown out, nothing to fine
  if (ship->captain)
    ship->captain->finePoints = AddFinePoints(ship->captain->finePoints, kJettisonFine * gPoliceArrived);
  CloseServiceOverlay(ui);
}
