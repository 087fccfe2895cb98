// Commodity prices: the walk of a commodity's factor between its bounds, the price a station asks
// by its economy, and the economy a station draws from its seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "flight/ships/ship_record.h"
#include "galaxy/career_reset.h"
#include "galaxy/station_economy.h"
#include "support/random_tables.h"

namespace {

// A state word whose next draw below n comes out 0 (zero) or not.
uint32_t StateDrawing(uint32_t n, bool zero) {
  for (uint32_t s = 1;; ++s) {
    uint32_t copy = s;
    if ((RandomBelow(&copy, n) == 0) == zero) return s;
  }
}

// The cursor from which the next percentage is below 50 (low) or not.
uint16_t PercentCursor(bool low) {
  for (uint32_t i = 1; i < kTableSize; ++i)
    if ((gPercentTable[i] < 50) == low) return static_cast<uint16_t>(i - 1);
  ADD_FAILURE() << "no such percentage";
  return 0;
}

class CommodityPriceTest : public ::testing::Test {
 protected:
  void SetUp() override { FirstBuiltRandomTables(); }

  static ItemDef Commodity(int32_t volatility, int32_t trend, float factor) {
    ItemDef c{};
    c.type = kItemCommodity;
    c.tier = 1;
    c.basePrice = 100.0f;
    c.volatility = volatility;
    c.trend = trend;
    c.priceFactor = factor;
    c.smoothedFactor = 128.0f;
    return c;
  }
};

TEST_F(CommodityPriceTest, FallIsTheFloatNearestTheInverseOfTheRise) {
  // The walk must come back to where it was after one step up and one down, to the float.
  EXPECT_EQ(0.99502486f, static_cast<float>(1.0 / 1.005));
}

TEST_F(CommodityPriceTest, OneStepTurnsTheTrendByTheDrawAndTheBoundsAndMovesTheFactor) {
  constexpr float kUp = 1.005f, kDown = 0.99502486f;
  struct Case {
    const char* what;
    int32_t trend;
    float factor;
    bool turns;        // the draw below volatility + 1 comes out 0
    bool percentLow;   // the percentage that picks a new trend is below 50
    int32_t trendAfter;
    float factorAfter;
  };
  const Case cases[] = {
      {"still, no turn", 0, 1.0f, false, true, 0, 1.0f},
      {"still turns up", 0, 1.0f, true, true, 1, 1.0f * kUp},
      {"still turns down", 0, 1.0f, true, false, -1, 1.0f * kDown},
      {"rising goes on", 1, 1.2f, false, true, 1, 1.2f * kUp},
      {"rising stops", 1, 1.2f, true, true, 0, 1.2f},
      {"falling stops", -1, 0.8f, true, false, 0, 0.8f},
      {"at the ceiling a rise is turned down", 1, 1.75f, false, true, -1, 1.75f * kDown},
      {"at the ceiling a new rise is turned down", 0, 1.75f, true, true, -1, 1.75f * kDown},
      {"at the ceiling even a stop falls", 1, 1.75f, true, true, -1, 1.75f * kDown},
      {"at the floor a fall is turned up", -1, 0.25f, false, true, 1, 0.25f * kUp},
      {"at the floor a new fall is turned up", 0, 0.25f, true, false, 1, 0.25f * kUp},
      {"just inside the ceiling goes on rising", 1, 1.7499999f, false, true, 1, 1.7499999f * kUp},
      {"just inside the floor goes on falling", -1, 0.25000003f, false, true, -1, 0.25000003f * kDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ItemDef next{};
    ItemDef item = Commodity(3, c.trend, c.factor);
    item.nextCommodity = &next;
    gRandState = StateDrawing(4, c.turns);
    gPercentIndex = PercentCursor(c.percentLow);
    const uint16_t percentBefore = gPercentIndex;
    EXPECT_EQ(StepCommodityPrice(&item), &next);
    EXPECT_EQ(item.trend, c.trendAfter);
    EXPECT_EQ(item.priceFactor, c.factorAfter);
    EXPECT_EQ(item.smoothedFactor, 128.0f - 128.0f * 0.0078125f + c.factorAfter);
    // A percentage is taken only to pick the trend of a still commodity that turns.
    EXPECT_EQ(gPercentIndex, static_cast<uint16_t>(percentBefore + (c.turns && c.trend == 0 ? 1 : 0)));
  }
}

TEST_F(CommodityPriceTest, WithVolatilityZeroTheTrendTurnsAtEveryStep) {
  ItemDef item = Commodity(0, 0, 1.0f);
  gRandState = 99;
  gPercentIndex = 0;
  std::vector<int32_t> trends;
  for (int i = 0; i < 6; ++i) {
    StepCommodityPrice(&item);
    trends.push_back(item.trend);
  }
  for (size_t i = 0; i < trends.size(); ++i) EXPECT_EQ(trends[i] == 0, i % 2 == 1) << "step " << i;
}

TEST_F(CommodityPriceTest, TheFactorStaysNearItsBoundsOverALongWalk) {
  ItemDef chain[3] = {Commodity(0, 0, 1.0f), Commodity(2, 0, 1.0f), Commodity(6, 0, 1.0f)};
  chain[0].nextCommodity = &chain[1];
  chain[1].nextCommodity = &chain[2];
  gRandState = 4242;
  float low = 2.0f, high = 0.0f;
  for (int step = 0; step < 300000; ++step) {
    ItemDef* c = &chain[0];
    while (c) c = StepCommodityPrice(c);
    for (const ItemDef& item : chain) {
      low = std::min(low, item.priceFactor);
      high = std::max(high, item.priceFactor);
      // A bound turns the trend; the factor never goes more than one step beyond it.
      ASSERT_LE(item.priceFactor, 1.75f * 1.005f);
      ASSERT_GE(item.priceFactor, 0.25f * 0.99502486f);
      ASSERT_GT(item.smoothedFactor, 0.0f);
    }
  }
  EXPECT_LT(low, 0.9f);   // the walk does move
  EXPECT_GT(high, 1.1f);
}

TEST_F(CommodityPriceTest, AStationPricesByItsEconomy) {
  ItemDef fuel{}, gun{};
  fuel.id = 4000;
  fuel.type = kItemCommodity;
  fuel.basePrice = 100.0f;
  gun.id = 200;
  gun.type = kItemForwardWeapon;
  gun.price = 950;
  gun.tier = 2;   // a tier on something other than a commodity means nothing
  struct Case {
    const char* what;
    uint32_t economyType, demandedTier;
    int32_t tier;
    float factor, basePrice;
    int32_t price;
  };
  const Case cases[] = {
      {"demanded: 100 x 1.15f is just below 115", 2, 3, 3, 1.0f, 100.0f, 114},
      {"produced", 2, 3, 2, 1.0f, 100.0f, 86},
      {"neither", 2, 3, 4, 1.0f, 100.0f, 100},
      {"demanded with the factor: 60 x 1.15f", 1, 4, 4, 1.5f, 40.0f, 68},
      {"produced with the factor: 115 x 0.86956525f is just above 100", 1, 4, 1, 0.5f, 230.0f, 100},
      {"at a police station", 0, 0, 1, 1.2f, 33.0f, 39},
      {"at a pirate base the demanded tier", 0, 5, 5, 1.0f, 200.0f, 229},
      {"at a pirate base another tier", 0, 5, 1, 1.0f, 200.0f, 200},
      {"a price that is no number", 2, 3, 4, std::numeric_limits<float>::quiet_NaN(), 10.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fuel.tier = c.tier;
    fuel.priceFactor = c.factor;
    fuel.basePrice = c.basePrice;
    StationMarket market{};
    market.economyType = c.economyType;
    market.demandedTier = c.demandedTier;
    AddGoodsToMarket(&market, &gun, 0);
    AddGoodsToMarket(&market, &fuel, 7);
    PriceMarketGoods(&market);
    ASSERT_NE(market.goods, nullptr);
    ASSERT_NE(market.goods->next, nullptr);
    EXPECT_EQ(market.goods->price, 950);
    EXPECT_EQ(market.goods->next->price, c.price);
    EXPECT_EQ(market.goods->next->count, 7);
    ClearMarketGoods(&market);
    EXPECT_EQ(market.goods, nullptr);
  }
}

TEST_F(CommodityPriceTest, GoodsOfOneItemShareAStack) {
  ItemDef a{}, b{}, a2{};
  a.id = 4001;
  b.id = 4002;
  a2.id = 4001;   // another record of the same id still joins the stack
  StationMarket market{};
  AddGoodsToMarket(&market, &a, 3);
  AddGoodsToMarket(&market, &b, 0);
  AddGoodsToMarket(&market, &a2, 4);
  AddGoodsToMarket(&market, &a, 65530);
  ASSERT_NE(market.goods, nullptr);
  EXPECT_EQ(market.goods->item, &a);
  EXPECT_EQ(market.goods->count, 65535);   // held at the most a stack counts
  ASSERT_NE(market.goods->next, nullptr);
  EXPECT_EQ(market.goods->next->count, 0);
  EXPECT_EQ(market.goods->next->next, nullptr);
  ClearMarketGoods(&market);
}

TEST_F(CommodityPriceTest, AStationsEconomyFollowsFromItsSeedAndNeverDemandsWhatItMakes) {
  uint32_t seen[6][6] = {};
  for (uint32_t seed = 1; seed < 4000; ++seed) {
    StationMarket first{}, again{};
    gGenState = seed * 2654435761u;
    ChooseStationEconomy(&first);
    gGenState = seed * 2654435761u;
    ChooseStationEconomy(&again);
    ASSERT_EQ(first.economyType, again.economyType);
    ASSERT_EQ(first.demandedTier, again.demandedTier);
    ASSERT_GE(first.economyType, 1u);
    ASSERT_LE(first.economyType, 5u);
    ASSERT_GE(first.demandedTier, 1u);
    ASSERT_LE(first.demandedTier, 5u);
    ASSERT_NE(first.demandedTier, first.economyType);
    seen[first.economyType][first.demandedTier] += 1;
  }
  // Each produced tier demands exactly the tiers its row allows, every one of them in turn.
  const bool allowed[6][6] = {{}, {0, 0, 1, 1, 1, 1}, {0, 1, 0, 0, 0, 0}, {0, 1, 1, 0, 0, 0},
                              {0, 1, 1, 1, 0, 0}, {0, 1, 1, 1, 1, 0}};
  for (uint32_t e = 1; e <= 5; ++e)
    for (uint32_t d = 1; d <= 5; ++d) EXPECT_EQ(seen[e][d] > 0, allowed[e][d]) << e << " demands " << d;
}

TEST_F(CommodityPriceTest, ResettingTheCareerForgetsTheWalksPlace) {
  ItemDef item{};
  gPriceWalkCursor = &item;
  ResetCareer();
  EXPECT_EQ(gPriceWalkCursor, nullptr);
}

}  // namespace
