// Outfitting at a stocked trade station: a unit of equipment fitted or sold back from the
// equipment popup, each closing the popup over the equipment page drawn anew, and the popup
// itself drawn with its figures and prices.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "engine/sprite_lists.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_outfit.h"
#include "galaxy/player_state.h"
#include "galaxy/station_economy.h"
#include "galaxy/station_stock.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_windows.h"
#include "screens/ui_systems.h"
#include "support/docked_player.h"

namespace {

constexpr uint32_t kFirstRow = 3;

// The player docked at a stocked trade station with money and room, the equipment page drawn
// with the focus on the row of a robot (which takes no slot, so it can always be fitted).
bool SetUpEquipmentPage() {
  static bool ready = false;
  if (ready) return true;
  ShipRecord* station = DockAtStockedTradeStation(2000000000, 100000);
  if (!station) return false;
  uint32_t row = 0, robotRow = UINT32_MAX;
  for (ItemStack* s = station->market->goods; s; s = s->next) {
    if (s->item->type == kItemCommodity || s->item->type == kItemMissionCargo) continue;
    if (robotRow == UINT32_MAX && s->item->type == kItemRobot) {
      robotRow = row;
      s->count = 60000;
    }
    ++row;
  }
  if (robotRow == UINT32_MAX || robotRow >= 10) {
    // The station's stock had no robot among its first rows: put one first.
    ItemDef* robot = FindFirstItemOfType(kItemRobot);
    if (!robot) return false;
    station->market->goods = new (std::nothrow) ItemStack{60000, 0, robot->price, robot, station->market->goods};
    robotRow = 0;
  }
  ResetUiWindowStack(&gShipUi);
  gShipUi.currentWindow = gShipUi.previousWindow = kEquipmentForSaleWindow;
  gShipUi.windows[kEquipmentForSaleWindow].focus = kFirstRow + robotRow;
  DrawCurrentWindow(&gShipUi);
  ready = true;
  return true;
}

void FittingOneUnit(benchmark::State& state) {
  if (!SetUpEquipmentPage()) {
    state.SkipWithError("the English texts were not found (build the game folder first)");
    return;
  }
  bool fit = true;
  for (auto _ : state) {
    // Fitted and sold back in turn: the ship and the market stay about as they were.
    if (fit) FitUpgradeFromList(&gShipUi);
    else RemoveUpgradeFromList(&gShipUi);
    fit = !fit;
  }
  if (gShipUi.currentWindow != kEquipmentForSaleWindow) state.SkipWithError("a fitting was refused: nothing was measured");
  state.counters["goal_ms"] = 1.0;
  state.SetLabel("the popup opened, one unit fitted or sold back, the page drawn anew");
}
BENCHMARK(FittingOneUnit)->Unit(benchmark::kMicrosecond);

void DrawingTheEquipmentPopup(benchmark::State& state) {
  if (!SetUpEquipmentPage()) {
    state.SkipWithError("the English texts were not found (build the game folder first)");
    return;
  }
  OpenWindow(&gShipUi, kEquipmentForSalePopup);
  for (auto _ : state) {
    ClearWindowPanelSprites(&gShipUi);
    DrawWindowPanel(&gShipUi);
  }
  CloseCurrentWindow(&gShipUi);
  state.counters["goal_ms"] = 0.2;
  state.SetLabel("the equipment popup's panel drawn: name, figures and prices");
}
BENCHMARK(DrawingTheEquipmentPopup)->Unit(benchmark::kMicrosecond);

}  // namespace
