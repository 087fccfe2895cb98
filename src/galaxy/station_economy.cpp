/*
 * Draws a station's two tiers, keeps its goods list and walks the commodity prices.
 * PriceMarketGoods combines the tiers with each commodity's current priceFactor, which
 * StepCommodityPrice moves; stacks already priced keep their price until it runs again. A newly
 * added stack also waits for it.
 */
#include "galaxy/station_economy.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_record.h"

namespace {

template <typename T>
void FreeListLastFirst(T** head) {
  // Each pass walks to the last node again, so the time grows with the square of the length.
  while (*head) {
    T** link = head;
    while ((*link)->next) link = &(*link)->next;
    delete *link;
    *link = nullptr;
  }
}

}  // namespace

void ChooseStationEconomy(StationMarket* market) {
  if (!market) return;
  // The ranges below never let demandedTier equal economyType. Type 2 takes no second draw, which
  // shifts whatever is drawn from gGenState next.
  market->economyType = RandomBelow(&gGenState, 5) + 1;
  switch (market->economyType) {
    case 1: market->demandedTier = RandomBelow(&gGenState, 4) + 2; break;
    case 2: market->demandedTier = 1; break;
    case 3: market->demandedTier = RandomBelow(&gGenState, 2) + 1; break;
    case 4: market->demandedTier = RandomBelow(&gGenState, 3) + 1; break;
    default: market->demandedTier = RandomBelow(&gGenState, 4) + 1; break;
  }
}

void PriceMarketGoods(StationMarket* market) {
  if (!market) return;
  for (ItemStack* s = market->goods; s; s = s->next) {
    const ItemDef* item = s->item;
    if (!item) continue;
    if (item->type != kItemCommodity) {
      s->price = item->price;
      continue;
    }
    // At factor 1 and base price 100, a demanded commodity costs 114 (1.15f lies just under 1.15
    // and the cast truncates), a produced one 86. The clamp keeps the cast within int32_t; NaN
    // would pass through it, hence the separate test.
    double base = static_cast<double>(item->priceFactor) * item->basePrice;
    if (item->tier == static_cast<int32_t>(market->demandedTier))
      base *= static_cast<double>(1.15f);
    else if (item->tier == static_cast<int32_t>(market->economyType))
      base *= static_cast<double>(0.86956525f);
    // A factor or base price that is no number (a damaged saved game) prices the goods at 0.
    s->price = std::isnan(base) ? 0 : static_cast<int32_t>(std::clamp(base, -2147483648.0, 2147483647.0));
  }
}

ItemStack* AddGoodsToMarket(StationMarket* market, ItemDef* item, uint16_t count) {
  if (!market || !item) return nullptr;
  ItemStack** link = &market->goods;
  for (; *link; link = &(*link)->next) {
    ItemStack* s = *link;
    if (s->item && s->item->id == item->id) {
      // Summed in 32 bits and capped before narrowing: 65530 + 10 gives 65535, not 4.
      s->count = static_cast<uint16_t>(std::min<uint32_t>(uint32_t{s->count} + count, 65535));
      return s;
    }
  }
  *link = new (std::nothrow) ItemStack{count, 0, 0, item, nullptr};
  return *link;
}

void ClearMarketGoods(StationMarket* market) {
  if (market) FreeListLastFirst(&market->goods);
}

void ClearMarketCrew(StationMarket* market) {
  if (market) FreeListLastFirst(&market->crewForHire);
}

ItemDef* gPriceWalkCursor;

void ClearPriceWalk() { gPriceWalkCursor = nullptr; }

namespace {

constexpr float kPriceCeiling = 1.75f;
constexpr float kPriceFloor = 0.25f;
constexpr float kRise = 1.005f;
constexpr float kFall = 0.99502486f;    // the float nearest 1 / 1.005
constexpr float kSmoothing = 0.0078125f;   // 1/128: smoothed / 128 is the recent average factor

}  // namespace

ItemDef* StepCommodityPrice(ItemDef* commodity) {
  if (!commodity) return nullptr;
  // The trend changes once in volatility + 1 steps on average: 9 means one in ten, 0 or less means
  // every step. A larger value therefore makes changes rarer.
  const uint32_t chances = commodity->volatility > 0 ? static_cast<uint32_t>(commodity->volatility) + 1 : 1;
  if (RandomBelow(&gRandState, chances) == 0) {
    if (commodity->trend == 0) commodity->trend = NextPercent() < 50 ? 1 : -1;
    else commodity->trend = 0;
  }
  // The limits override the drawn trend but are tested before the move, so the factor can
  // overshoot by one step: 1.749 rises to about 1.758 and falls from the next step on.
  if (commodity->priceFactor >= kPriceCeiling) commodity->trend = -1;
  else if (commodity->priceFactor <= kPriceFloor) commodity->trend = 1;
  if (commodity->trend == 1) commodity->priceFactor *= kRise;
  else if (commodity->trend == -1) commodity->priceFactor *= kFall;
  // At a steady factor f the sum settles at 128 x f, where the 1/128 taken off equals the f added.
  commodity->smoothedFactor = commodity->smoothedFactor - commodity->smoothedFactor * kSmoothing + commodity->priceFactor;
  return commodity->nextCommodity;
}
