// Trading one unit of cargo on the station's goods page: the unit bought or sold and the partial
// redraw that follows it (the traded row and the ship panel as sprites; nothing else of the page
// is drawn again). The held buy arrow calls it every fourth update.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <new>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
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

// The player docked at a stocked trade station with money and room, the goods page drawn with
// the focus on its first row.
bool SetUpGoodsPage() {
  static bool ready = false;
  if (ready) return true;
  ShipRecord* station = DockAtStockedTradeStation(1000000, 1000);
  if (!station) return false;
  gShipUi.shownShip->role = 0;
  // Plenty of the first commodity, so the stream of units never runs dry.
  for (ItemStack* s = station->market->goods; s; s = s->next)
    if (s->item->type == kItemCommodity) {
      s->count = 60000;
      break;
    }
  PriceMarketGoods(station->market);
  gShipUi.currentWindow = gShipUi.previousWindow = kGoodsMarketWindow;
  gShipUi.windows[kGoodsMarketWindow].focus = kFirstRow;
  DrawCurrentWindow(&gShipUi);
  ready = true;
  return true;
}

void TradingOneUnit(benchmark::State& state) {
  if (!SetUpGoodsPage()) {
    state.SkipWithError("the English texts were not found (build the game folder first)");
    return;
  }
  bool buy = true;
  for (auto _ : state) {
    // Bought and sold in turn: the hold and the market stay as they were.
    if (buy) BuyCargoUnit(&gShipUi);
    else SellCargoUnit(&gShipUi);
    buy = !buy;
  }
  if (gShipUi.currentWindow != kGoodsMarketWindow) state.SkipWithError("a trade was refused: nothing was measured");
  state.counters["goal_ms"] = 0.2;
  state.SetLabel("one unit bought or sold, its row and the ship panel redrawn");
}
BENCHMARK(TradingOneUnit)->Unit(benchmark::kMicrosecond);

}  // namespace
