// A station's economy: the tier it produces and the tier it pays more for, its goods and their
// prices, and the clearing of its market's lists.
#pragma once
#include <cstdint>

struct ItemDef;
struct ItemStack;
struct StationMarket;

// Draws economyType 1..5 and demandedTier from gGenState, which the caller has loaded with the
// station's seed.
void ChooseStationEconomy(StationMarket* market);
// Sets the unit price of every goods stack.
void PriceMarketGoods(StationMarket* market);
// count units more of the item's stack (matched by id), or a new stack at the tail; null when
// memory ran out. The count stays within 65535.
ItemStack* AddGoodsToMarket(StationMarket* market, ItemDef* item, uint16_t count);
// Each deletes its list, the last first. Freeing a whole market, with its ships for sale, is
// the ship list's (FreeStationMarket in flight/ships/ship_list.h).
void ClearMarketGoods(StationMarket* market);
void ClearMarketCrew(StationMarket* market);

// The commodity whose price the flight frame steps next; null starts again at the first.
extern ItemDef* gPriceWalkCursor;
// The walk starts again at the first commodity. The commodities' price state lives in the
// catalogue for the whole run: a new game keeps it, a loaded game brings its own.
void ClearPriceWalk();
// One step of the commodity's price walk on gRandState: the trend turns now and then (the more
// volatile, the less often it holds), the factor moves half a percent with it between 0.25 and
// 1.75, and the smoothed sum follows. Returns the next commodity of the chain (null after the
// last).
ItemDef* StepCommodityPrice(ItemDef* commodity);
