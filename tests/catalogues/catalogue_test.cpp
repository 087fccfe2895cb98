/*
 * Builds the real item and hull catalogues and compares their records, links and derived figures
 * with expected values, mostly by exact equality. The Catalogues fixture loads the English texts
 * and then builds and links both lists, while DerivedFigures builds the items alone and tries the
 * hull rules on a hull of its own. Both fixtures work on the same global lists and free them in
 * TearDown, because the plain tests start from empty lists and an empty text bank. Later tests
 * take a byte image of the catalogues to show that a rebuild or a repeated derivation changes
 * nothing, and cut the allocations short to see a build stop.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "catalogues/catalogue_link.h"
#include "catalogues/catalogue_memory.h"
#include "engine/effects.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "engine/text_bank.h"
#include "support/test_support.h"

namespace {

// The English texts as the source tree holds them (the fixtures folder sits in tests/).
const std::string kTextPath =
    (std::filesystem::path(KELDRAVIN_FIXTURES).parent_path().parent_path() / "data/Data/Text0.txt")
        .string();

// A failed ASSERT leaves only this helper, not its caller. SetUp therefore still goes on to build
// the catalogues, and GoogleTest then skips the test body because a fatal failure was recorded.
void LoadEnglishTexts() {
  const std::string bytes = ReadHostFile(kTextPath);
  ASSERT_FALSE(bytes.empty()) << kTextPath;
  ASSERT_TRUE(LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(bytes.data()),
                                 bytes.size()));
}

// The order matters. Hull defaults and kits are taken from the items, so the items come first, and
// a link from an item to a hull, such as podHull, can exist only once both lists do.
void BuildCatalogues() {
  ASSERT_TRUE(BuildItemTable());
  ASSERT_TRUE(BuildHullTable());
  ASSERT_TRUE(LinkItemTable());
}

// The frees leave the lists and the well-known pointers empty on their own.
void FreeCatalogues() {
  // Hulls go before items, as in ShutDown, since the stacks of a hull's kit point at item records.
  FreeHullDefs();
  FreeItemDefs();
  EXPECT_EQ(gHullList, nullptr);
  EXPECT_EQ(gItemList, nullptr);
  EXPECT_EQ(gFirstCommodity, nullptr);
}

// Start-up order and shut-down order, around the English text bank.
class Catalogues : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadEnglishTexts();
    BuildCatalogues();
  }
  // GoogleTest runs this even when SetUp failed, so it has to cope with lists that are only partly
  // built.
  void TearDown() override {
    FreeCatalogues();
    // The bank is global. MissingKeysGiveLineZero loads no texts of its own and counts on finding
    // none left here.
    ClearTextBank(&gTextBank);
  }
};

// ASSERT macros work only in functions returning void, so an unknown id is recorded as a failure
// and null still goes back to the caller.
ItemDef* Item(uint32_t id) {
  ItemDef* item = FindItemById(id);
  EXPECT_NE(item, nullptr) << "item " << id;
  return item;
}

HullDef* Hull(uint32_t id) {
  HullDef* hull = FindHullById(id);
  EXPECT_NE(hull, nullptr) << "hull " << id;
  return hull;
}

// Gives the kit in list order, so a comparison with a vector checks the order and the length as
// well as the ids.
std::vector<uint32_t> KitIds(const HullDef* hull) {
  std::vector<uint32_t> ids;
  for (const ItemStack* s = hull->defaultKit; s; s = s->next) ids.push_back(s->item->id);
  return ids;
}

// Returning a std::string makes == compare the characters and not two pointers.
std::string Header(uint32_t line) { return TextLine(&gTextBank, line); }

// Six significant digits, as the figures are written.
bool SixDigits(float value, double expected) {
  // The tolerance is relative: for 0.109091 it is about 5.5e-7, which accepts the true 0.1090909.
  // An expected value of 0 would demand an exact 0.
  return std::fabs(static_cast<double>(value) - expected) <= std::fabs(expected) * 5e-6;
}

}  // namespace

// Starting previous at 0 with a strict comparison rules out id 0, duplicates and any step
// backwards in one check. After the loop it holds the last id.
TEST_F(Catalogues, ItemListHolds284RecordsInAscendingIdOrderWith194Keys) {
  uint32_t count = 0, previous = 0;
  std::set<uint32_t> lines;
  for (const ItemDef* d = gItemList; d; d = d->next, ++count) {
    EXPECT_GT(d->id, previous);
    previous = d->id;
    EXPECT_GE(d->type, 1u);
    EXPECT_LE(d->type, 17u);
    EXPECT_NE(d->textLine, 0u) << d->id;
    // rfind with position 0 can match only at the start of the string, so this is a starts-with
    // test.
    EXPECT_EQ(Header(d->textLine).rfind("[ITEM ", 0), 0u) << d->id;
    EXPECT_EQ(FindTextSection(&gTextBank, Header(d->textLine).c_str(), 0), d->textLine);
    EXPECT_STRNE(TextLine(&gTextBank, d->textLine + 1), "") << d->id;
    // The set keeps one entry per distinct line. Items of a series share a section, which is how
    // 284 records come down to 194 lines.
    lines.insert(d->textLine);
  }
  EXPECT_EQ(count, kItemCount);
  EXPECT_EQ(gItemList->id, 100u);
  EXPECT_EQ(previous, 4028u);
  EXPECT_EQ(lines.size(), 194u);
}

TEST_F(Catalogues, ItemCountsPerTypeMatchTheirIdRanges) {
  // Indexed by type, with entry 0 unused because types begin at 1. The 17 counts add up to the 284
  // records of the list, so adding an item means changing both tests.
  const uint32_t expected[18] = {0, 29, 36, 4, 26, 11, 24, 24, 41, 8, 10, 12, 10, 20, 7, 3, 8, 11};
  uint32_t counts[18] = {};
  for (const ItemDef* d = gItemList; d; d = d->next) ++counts[d->type];
  for (int t = 1; t <= 17; ++t) EXPECT_EQ(counts[t], expected[t]) << "type " << t;
}

TEST_F(Catalogues, CommodityChainCountsAndLinks) {
  ASSERT_NE(gFirstCommodity, nullptr);
  EXPECT_EQ(gFirstCommodity->id, 4000u);
  EXPECT_EQ(Header(gFirstCommodity->textLine), "[ITEM WATER]");
  uint32_t n = 0, id = 4000;
  const ItemDef* last = nullptr;
  // The expected id advances together with the chain, so a gap or a swapped pair fails at once.
  // From 4000 to 4028 that makes 29 links.
  for (const ItemDef* c = gFirstCommodity; c; c = c->nextCommodity, ++n, ++id) {
    EXPECT_EQ(c->id, id);
    EXPECT_EQ(c->trend, 0);
    EXPECT_EQ(c->priceFactor, 1.0f);
    // Each commodity starts at a neutral market: no trend, a price factor of 1 and a base price
    // equal to the listed price.
    EXPECT_EQ(c->smoothedFactor, 128.0f);
    EXPECT_EQ(c->basePrice, static_cast<float>(c->price));
    last = c;
  }
  EXPECT_EQ(n, 29u);
  EXPECT_EQ(gCommodityCount, 29u);
  EXPECT_EQ(last->id, 4028u);
  EXPECT_EQ(gMissionCargoCount, 36u);
  EXPECT_EQ(gMineableCommodityCount, 3u);
  for (const ItemDef* d = gItemList; d; d = d->next) {
    if (d->type != kItemCommodity) {
      EXPECT_EQ(d->nextCommodity, nullptr) << d->id;
    }
    const bool mineable = d->id >= 4001 && d->id <= 4003;
    const bool fixed = d->id == 2106 || d->id == 2107 || d->id == 2219 || d->id == 2221 ||
                       d->id == 2222 || d->id == 2823;
    // The whole flag word is compared, so a stray bit fails too: 4002 must hold kItemMineable
    // alone, 2107 kItemFixed alone, and an item in neither group 0.
    EXPECT_EQ(d->flags, (mineable ? kItemMineable : 0u) | (fixed ? kItemFixed : 0u)) << d->id;
  }
  // Refining is a single step to another record, and 4000 ends it: 4007 leads to 4000, which leads
  // nowhere. Pointers are compared, so the target must be the listed record itself.
  EXPECT_EQ(Item(4000)->refinedInto, nullptr);
  EXPECT_EQ(Item(4001)->refinedInto, Item(4002));
  EXPECT_EQ(Item(4003)->refinedInto, Item(4004));
  EXPECT_EQ(Item(4007)->refinedInto, Item(4000));
  EXPECT_EQ(Item(4024)->refinedInto, Item(4018));
}

TEST_F(Catalogues, WellKnownItemsAndHulls) {
  ASSERT_NE(gQuestItem, nullptr);
  EXPECT_EQ(gQuestItem->id, 3150u);
  EXPECT_EQ(gQuestItem->size, 2);
  EXPECT_EQ(Header(gQuestItem->textLine), "[ITEM QUEST]");
  ASSERT_NE(gMeatFishItem, nullptr);
  EXPECT_EQ(gMeatFishItem->id, 4006u);
  ASSERT_NE(gCargoPodHull, nullptr);
  EXPECT_EQ(gCargoPodHull->id, 1u);
  EXPECT_EQ(gLifePodHull->id, 2u);
  EXPECT_EQ(gFlareHull->id, 3u);
  HullDef** tables[4] = {gAsteroidHulls100, gAsteroidHulls50, gAsteroidHulls25, gAsteroidHulls10};
  const int32_t sizes[4] = {100, 50, 25, 10};
  for (uint32_t t = 0; t < 4; ++t) {
    for (uint32_t d = 0; d < 4; ++d) {
      ASSERT_NE(tables[t][d], nullptr);
      // The row gives the tens and the column the units: t = 2 and d = 3 is hull 33, of size 25.
      EXPECT_EQ(tables[t][d]->id, 10 * (t + 1) + d);
      EXPECT_EQ(tables[t][d]->size, sizes[t]);
      EXPECT_EQ(Header(tables[t][d]->textLine), "[HULL ASTEROID]");
    }
  }
  // The three pod items lead to hulls 50 to 52 in the same order, though the items are built
  // before any hull exists.
  EXPECT_EQ(Item(2900)->podHull, Hull(50));
  EXPECT_EQ(Item(2901)->podHull, Hull(51));
  EXPECT_EQ(Item(2902)->podHull, Hull(52));
}

TEST_F(Catalogues, HullListHolds133RecordsInAscendingIdOrderWith50Keys) {
  uint32_t count = 0, previous = 0;
  std::set<uint32_t> lines;
  for (const HullDef* h = gHullList; h; h = h->next, ++count) {
    EXPECT_GT(h->id, previous);
    previous = h->id;
    EXPECT_NE(h->textLine, 0u) << h->id;
    EXPECT_EQ(Header(h->textLine).rfind("[HULL ", 0), 0u) << h->id;
    EXPECT_EQ(FindTextSection(&gTextBank, Header(h->textLine).c_str(), 0), h->textLine);
    EXPECT_STRNE(TextLine(&gTextBank, h->textLine + 1), "") << h->id;
    lines.insert(h->textLine);
    // Mass and anger threshold both start as copies of the size, so a change to a hull's size must
    // reach all three.
    EXPECT_EQ(h->mass, static_cast<float>(h->size));
    EXPECT_EQ(h->angerThreshold, static_cast<uint32_t>(h->size));
    // Exact equality holds because both sides come from the same float multiplication. A square
    // typed in as a rounded decimal could miss it.
    EXPECT_EQ(h->radiusSq, h->radius * h->radius);
    EXPECT_LE(h->sirenCount, kMaxSirens);
    EXPECT_LE(h->launcherCount, kMaxLaunchers);
    EXPECT_LE(h->turretCount, kMaxTurrets);
    EXPECT_LE(h->portCount, kMaxPorts);
    const int32_t* s = h->armourShare;
    // The shares are percentages adding up to 100, or else all zero, as on flare hull 3. The OR of
    // the four is 0 only when each of them is 0.
    EXPECT_TRUE(s[0] + s[1] + s[2] + s[3] == 100 || (s[0] | s[1] | s[2] | s[3]) == 0) << h->id;
  }
  EXPECT_EQ(count, kHullCount);
  EXPECT_EQ(gHullList->id, 1u);
  EXPECT_EQ(previous, 3091u);
  EXPECT_EQ(lines.size(), 50u);
}

// Figures worked out by hand from the tables and series formulas.
TEST_F(Catalogues, ItemSpotChecks) {
  struct Case {
    uint32_t id, type;
    int32_t size, price, s0, s1, s2;
  };
  // Some rows can be checked against the series formulas. Item 2105 is the generator with k = 6,
  // so its size is 36 and its price 2275 x 36 = 81900.
  const Case cases[] = {
      {100, 4, 1, 1000, 50, 0, 50},      {203, 4, 25, 50000, 25, 0, 25},
      {150, 5, 1, 2000, 50, 0, 50},      {554, 5, 5, 375000, 25, 0, 25},
      {918, 6, 4, 3500, 15, 0, 5},       {2009, 12, 2, 75000, 10, 20, 20},
      {2105, 9, 36, 81900, 20, 0, 20},   {2240, 8, 100, 550000, 5, 0, 5},
      {2309, 10, 400, 1000000, 15, 10, 10}, {2401, 3, 1, 1880, 25, 25, 25},
      {2506, 14, 2, 31740, 15, 0, 0},    {2619, 13, 1, 22500, 0, 20, 20},
      {2744, 11, 36, 55000, 10, 0, 1},   {2822, 7, 220, 220000, 20, 0, 5},
      {2902, 15, 10, 120000, 25, 0, 0},  {3010, 16, 2, 1500, 3, 0, 1},
      {3103, 17, 0, 1000000, 1, 0, 1},   {3235, 2, 4, 0, 0, 0, 0},
      {4026, 1, 1, 2500, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const ItemDef* d = Item(c.id);
    // Stops the test before a missing record is dereferenced, since Item only notes the failure.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->type, c.type) << c.id;
    EXPECT_EQ(d->size, c.size) << c.id;
    EXPECT_EQ(d->price, c.price) << c.id;
    EXPECT_EQ(d->stockWeight[0], c.s0) << c.id;
    EXPECT_EQ(d->stockWeight[1], c.s1) << c.id;
    EXPECT_EQ(d->stockWeight[2], c.s2) << c.id;
  }

  const ItemDef* gun = Item(102);
  EXPECT_EQ(gun->lifetime, 40);
  EXPECT_EQ(gun->reload, 3);
  EXPECT_EQ(gun->loopSound, 11u);
  EXPECT_EQ(gun->stopSound, 14u);
  EXPECT_EQ(gun->sound, 12u);
  // ModelSlotOf turns the record's model pointer back into a slot number, which can be written
  // down here while the address cannot.
  EXPECT_EQ(ModelSlotOf(gun->flashModel), 17);
  EXPECT_EQ(gun->flashEffect, &gEffectDefinitions[1]);
  EXPECT_EQ(gun->shotEffect, nullptr);
  EXPECT_EQ(gun->trailModel, nullptr);
  EXPECT_EQ(gun->hitRangeSq, 0.09f);
  const ItemDef* rockets = Item(802);
  EXPECT_EQ(rockets->explodes, -1);
  EXPECT_EQ(ModelSlotOf(rockets->trailModel), 45);
  EXPECT_EQ(rockets->trailEffect, &gEffectDefinitions[21]);
  EXPECT_EQ(ModelSlotOf(rockets->shotModel), 51);
  EXPECT_EQ(Item(400)->stun, -1);
  EXPECT_EQ(Item(400)->hitRangeSq, 0.04f);

  const ItemDef* missile = Item(922);
  EXPECT_EQ(missile->hardening, 4);
  EXPECT_EQ(missile->homing, 2048.0f);
  EXPECT_EQ(missile->damage, 350);
  EXPECT_EQ(ModelSlotOf(missile->flashModel), 45);
  EXPECT_EQ(missile->flashFade, -0.01f);
  EXPECT_EQ(missile->sound, 34u);
  // In contrast to the rockets above, this one must leave both trail fields null.
  const ItemDef* mine = Item(914);
  EXPECT_EQ(mine->trailModel, nullptr);
  EXPECT_EQ(mine->trailEffect, nullptr);
  EXPECT_EQ(mine->sound, 35u);
  EXPECT_EQ(mine->hitRangeSq, 0.000004f);

  const ItemDef* beam = Item(2005);
  EXPECT_EQ(beam->beamFlags, kBeamPeopleToMeat | kBeamRefines);
  EXPECT_EQ(beam->pullSize, 10);
  EXPECT_EQ(beam->pulseInterval, 6);
  EXPECT_EQ(beam->beamFade, -0.075f);
  EXPECT_EQ(ModelSlotOf(beam->beamModel), 67);
  EXPECT_EQ(beam->beamEffect, &gEffectDefinitions[29]);
  EXPECT_EQ(beam->sound, 46u);

  // This generator stands outside the series: its capacity is 2 to the power 30, which still fits
  // an int32_t, and its low level is 0.
  EXPECT_EQ(Item(2107)->capacity, 1073741824);
  EXPECT_EQ(Item(2107)->lowEnergyLevel, 0);
  // Item 2104 is the generator with k = 4, so its capacity is 256 x 4 = 1024. The level expected
  // here is 960 of that, not 768.
  EXPECT_EQ(Item(2104)->threeQuarterEnergyLevel, 960);
  EXPECT_EQ(Item(2300)->energyCost, 2);
  EXPECT_EQ(Item(2305)->shieldStrength, 600);
  EXPECT_EQ(Item(2403)->armourPoints, 20);
  // Radar 2503 is r = 3 in the series, so its range is 10 + 6 x 3 = 28, and 28 squared is 784.
  EXPECT_EQ(Item(2503)->radarRangeSq, 784.0f);
  EXPECT_EQ(Item(2612)->scanFlags, 0x9eu);
  EXPECT_EQ(Item(2613)->energyCost, 300);
  EXPECT_EQ(Item(2823)->power, 96.0f);
  EXPECT_EQ(Item(2812)->chargeTime, 1750);
  EXPECT_EQ(Item(2901)->reliability, 90);
  EXPECT_EQ(Item(3002)->robotKind, kRobotMedical);
  EXPECT_EQ(Item(4021)->gradeCount, 6);
  EXPECT_EQ(Item(4013)->volatility, 6);
  EXPECT_EQ(Item(4022)->tier, 5);
}

TEST_F(Catalogues, SeriesFollowTheirFormulas) {
  for (uint32_t k = 2; k <= 5; ++k) {
    // The lasers begin at k = 2, hence the shift by 2 in the id and in n. For k = 5 this is item
    // 203: size 25, price 50000, energy cost 50 and damage 70.
    const ItemDef* laser = Item(200 + k - 2);
    const int32_t n = static_cast<int32_t>(k) - 2;
    EXPECT_EQ(laser->size, static_cast<int32_t>(k * k));
    EXPECT_EQ(laser->price, 2000 * laser->size);
    EXPECT_EQ(laser->energyCost, 26 + 8 * n);
    EXPECT_EQ(laser->damage, 25 + 15 * n);
    EXPECT_EQ(ModelSlotOf(laser->flashModel), k <= 3 ? 8 : 9);
    EXPECT_EQ(ModelSlotOf(laser->shotModel), static_cast<int32_t>(9 + k));
    EXPECT_EQ(laser->shotEffect, &gEffectDefinitions[1 + k]);
  }
  for (uint32_t k = 1; k <= 5; ++k) {
    const ItemDef* plasma = Item(500 + k - 1);
    const int32_t n = static_cast<int32_t>(k) - 1;
    // Here the price grows with the square of k while cost and damage grow in even steps: k = 5
    // gives 375000, the price its turret twin 554 shows in ItemSpotChecks.
    EXPECT_EQ(plasma->price, static_cast<int32_t>(15000 * k * k));
    EXPECT_EQ(plasma->energyCost, 32 + 6 * n);
    EXPECT_EQ(plasma->damage, 20 + 10 * n);
    EXPECT_EQ(ModelSlotOf(plasma->flashModel), static_cast<int32_t>(20 + k));
    EXPECT_EQ(plasma->shotEffect, &gEffectDefinitions[8 + k]);
  }
  for (uint32_t k = 1; k <= 6; ++k) {
    const ItemDef* gen = Item(2100 + k - 1);
    EXPECT_EQ(gen->size, static_cast<int32_t>(k * k));
    EXPECT_EQ(gen->price, 2275 * gen->size);
    EXPECT_EQ(gen->capacity, static_cast<int32_t>(256 * k));
    EXPECT_EQ(gen->halfEnergyLevel, static_cast<int32_t>(128 * k));
  }
  for (uint32_t k = 1; k <= 10; ++k) {
    const ItemDef* shield = Item(2300 + k - 1);
    // Size grows with the square of k but strength only in line with it: k = 10 takes size 400 for
    // a strength of 1000, and k = 5 takes 100 for 500.
    EXPECT_EQ(shield->size, static_cast<int32_t>(4 * k * k));
    EXPECT_EQ(shield->shieldStrength, static_cast<int32_t>(100 * k));
  }
  for (uint32_t id = 2800; id <= 2822; ++id) {
    EXPECT_EQ(Item(id)->price, 1000 * Item(id)->size);
    // Power follows size. Drive 2800 has size 4 and so power 320, the figure the range tests
    // further down start from.
    EXPECT_EQ(Item(id)->power, 80.0f * static_cast<float>(Item(id)->size));
  }
  for (uint32_t r = 0; r < 7; ++r) {
    // Ranges are whole numbers, which a float holds exactly, so == is enough. For r = 6 the range
    // is 46 and the price 15 x 46 x 46 = 31740.
    const float range = static_cast<float>(10 + 6 * r);
    EXPECT_EQ(Item(2500 + r)->radarRange, range);
    EXPECT_EQ(Item(2500 + r)->price, static_cast<int32_t>(15 * range * range));
  }
  // A series shares one text section; turrets repeat the figures of their forward twins.
  EXPECT_EQ(Item(200)->textLine, Item(203)->textLine);
  EXPECT_EQ(Item(2800)->textLine, Item(2812)->textLine);
  EXPECT_NE(Item(2812)->textLine, Item(2813)->textLine);
  // Each pair holds the turret's id first and its forward twin's second.
  const uint32_t twins[][2] = {{250, 200}, {251, 201}, {252, 202}, {253, 203}, {450, 400},
                               {550, 500}, {551, 501}, {552, 502}, {553, 503}, {554, 504}};
  for (const auto& t : twins) {
    ItemDef turret, forward;
    // The records are copied byte for byte, padding included, because memcmp below compares the
    // padding too and plain assignment need not carry it over.
    std::memcpy(&turret, Item(t[0]), sizeof turret);
    std::memcpy(&forward, Item(t[1]), sizeof forward);
    EXPECT_EQ(turret.type, kItemTurretWeapon);
    EXPECT_NE(turret.textLine, forward.textLine);
    // Only id, type, text line and the list link may differ between twins. They are made equal
    // here, so a difference in any other field shows up in memcmp.
    turret.id = forward.id;
    turret.type = forward.type;
    turret.textLine = forward.textLine;
    turret.next = forward.next = nullptr;
    EXPECT_EQ(std::memcmp(&turret, &forward, sizeof turret), 0) << t[0];
  }
  // These two are compared on damage and reload only, not byte by byte like the pairs above.
  const ItemDef* t150 = Item(150);
  const ItemDef* t104 = Item(104);
  EXPECT_EQ(t150->damage, t104->damage);
  EXPECT_EQ(t150->reload, t104->reload);
  EXPECT_NE(t150->textLine, t104->textLine);
}

TEST_F(Catalogues, ThrustIsTheNearestFloatOfTheSeriesFormula) {
  // Values written as short decimals are compared exactly, the others to six digits. The checked
  // figures from 2201 to 2209 fit steps of 1/110: 0.1 + 1/110 = 0.109091 and 0.1 + 8/110 =
  // 0.172727.
  EXPECT_EQ(Item(2201)->thrust, 0.1f);
  EXPECT_TRUE(SixDigits(Item(2202)->thrust, 0.109091));
  EXPECT_TRUE(SixDigits(Item(2209)->thrust, 0.172727));
  EXPECT_TRUE(SixDigits(Item(2224)->thrust, 0.136364));
  EXPECT_TRUE(SixDigits(Item(2240)->thrust, 1.07091));
  EXPECT_EQ(Item(2200)->thrust, 0.04f);
  EXPECT_EQ(Item(2222)->thrust, 0.03f);
  for (uint32_t id = 2200; id <= 2240; ++id) EXPECT_EQ(Item(id)->energyCost, 1) << id;
  EXPECT_EQ(ModelSlotOf(Item(2206)->flameModel), 245);
  EXPECT_EQ(Item(2206)->flameEffect, &gEffectDefinitions[25]);
  EXPECT_EQ(Item(2231)->sound, 38u);
  EXPECT_EQ(Item(2232)->sound, 39u);
}

// A flare launcher's figure is a count, an EMP's or reprogrammer's a radius squared: each in
// its own typed field.
TEST_F(Catalogues, CountermeasureFiguresKeepTheirTypes) {
  // The field that does not apply must stay zero: flares carry 6 charges and no radius, while the
  // others have no charges and 36, the square of a radius of 6.
  for (uint32_t id : {2700u, 2701u, 2702u, 2703u}) {
    EXPECT_EQ(Item(id)->countermeasureMode, kCountermeasureFlares);
    EXPECT_EQ(Item(id)->charges, 6);
    EXPECT_EQ(Item(id)->effectRadiusSq, 0.0f);
  }
  for (uint32_t id : {2720u, 2722u, 2740u, 2744u}) {
    EXPECT_NE(Item(id)->countermeasureMode, kCountermeasureFlares);
    EXPECT_EQ(Item(id)->charges, 0);
    EXPECT_EQ(Item(id)->effectRadiusSq, 36.0f);
  }
  EXPECT_EQ(Item(2722)->energyCost, 60);
  EXPECT_EQ(Item(2722)->countermeasurePower, 2);
  EXPECT_EQ(Item(2743)->energyCost, 1000);
  EXPECT_EQ(Item(2743)->countermeasurePower, 3);
}

TEST_F(Catalogues, HullSpotChecks) {
  struct Case {
    uint32_t id;
    // The last three are the default thruster, hyperdrive and generator sizes.
    int32_t size, tonnage, price, baseArmour, thr, hyp, gen;
    float turnRate;
    uint32_t explosionSound;
    float debrisSpeed;
    int32_t body;
  };
  const Case cases[] = {
      {1, 5, 0, 0, 40, 1, 0, 1, 5875.0f, 68, 0.005f, 86},
      {3, 1, 0, 0, 0, 0, 0, 0, 45075.0f, 68, 0.005f, 63},
      {12, 100, 100, 0, 400, 10, 20, 9, 327.0f, 72, 0.02f, 78},
      {33, 25, 21, 0, 100, 2, 4, 1, 1107.0f, 70, 0.01f, 84},
      {43, 10, 9, 0, 40, 1, 4, 1, 2775.0f, 68, 0.005f, 85},
      {52, 10, 0, 120000, 100, 1, 4, 1, 2775.0f, 68, 0.005f, 207},
      {1003, 20000, 2000, 60000000, 120000, 100, 220, 36, 76.25005f, 74, 0.04f, 96},
      {1010, 3500, 350, 10500000, 21000, 100, 220, 36, 0.0f, 74, 0.04f, 103},
      {2001, 60000, 6000, 180000000, 360000, 100, 220, 36, 0.0f, 74, 0.04f, 105},
      {2004, 80, 10, 240000, 480, 8, 16, 9, 0.0f, 70, 0.01f, 204},
      {3000, 25, 5, 75000, 140, 2, 4, 1, 1107.0f, 70, 0.01f, 162},
      {3008, 35, 7, 105000, 200, 3, 6, 4, 0.0f, 70, 0.01f, 184},
      {3007, 35, 5, 105000, 200, 3, 6, 4, 0.0f, 70, 0.01f, 183},
      {3041, 15, 3, 2000, 80, 1, 4, 1, 0.0f, 68, 0.005f, 155},
      {3046, 300, 30, 900000, 1800, 30, 60, 25, 0.0f, 72, 0.02f, 123},
      {3085, 900, 180, 2700000, 5400, 90, 180, 36, 0.0f, 74, 0.04f, 192},
      {3091, 10, 1, 30000, 100, 1, 4, 1, 2775.0f, 68, 0.005f, 201},
  };
  // Armour need not follow the size rule: hulls 33 and 43, of sizes 25 and 10, hold 100 and 40,
  // where BaseArmourForSize gives 140 and 100.
  for (const Case& c : cases) {
    const HullDef* h = Hull(c.id);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->size, c.size) << c.id;
    EXPECT_EQ(h->hullTonnage, c.tonnage) << c.id;
    EXPECT_EQ(h->price, c.price) << c.id;
    EXPECT_EQ(h->baseArmour, c.baseArmour) << c.id;
    EXPECT_EQ(h->defaultThrusterSize, c.thr) << c.id;
    EXPECT_EQ(h->defaultHyperdriveSize, c.hyp) << c.id;
    EXPECT_EQ(h->defaultGeneratorSize, c.gen) << c.id;
    // A turn rate of 0 in the table means that the row gives no figure to check, not that the hull
    // cannot turn.
    if (c.turnRate != 0.0f) {
      EXPECT_TRUE(SixDigits(h->turnRate, c.turnRate)) << c.id;
    }
    EXPECT_EQ(h->explosionSound, c.explosionSound) << c.id;
    EXPECT_EQ(h->debrisSpeed, c.debrisSpeed) << c.id;
    EXPECT_EQ(ModelSlotOf(h->bodyModel), c.body) << c.id;
  }

  const HullDef* police = Hull(2002);
  EXPECT_EQ(police->sirenCount, 2u);
  EXPECT_EQ(ModelSlotOf(police->sirenModel[1]), 239);
  // Entries past the count must stay empty: with two sirens, index 2 is the first unused one.
  EXPECT_EQ(police->sirenModel[2], nullptr);
  EXPECT_EQ(police->sirens.angle[1], 16384);
  EXPECT_EQ(police->sirenSound, 83u);
  EXPECT_EQ(police->forwardY, 0.22f);
  EXPECT_EQ(police->launchers.x[1], 0.15f);
  EXPECT_EQ(police->beamOffset, 0.22f);
  EXPECT_EQ(police->armourShare[0], 40);
  EXPECT_EQ(KitIds(police), (std::vector<uint32_t>{2610, 2003}));
  // 2003 differs from 2002 only in its body model and its kit.
  HullDef a, b;
  std::memcpy(&a, police, sizeof a);
  std::memcpy(&b, Hull(2003), sizeof b);
  // The copy still points at the catalogue's own stacks, which is fine for reading, but nothing
  // may be freed through it.
  EXPECT_EQ(KitIds(&b), (std::vector<uint32_t>{2610}));
  a.id = b.id;
  a.bodyModel = b.bodyModel;
  a.defaultKit = b.defaultKit;
  a.next = b.next;
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);

  const HullDef* star = Hull(1002);
  EXPECT_EQ(star->launcherCount, 12u);
  for (uint32_t i = 0; i < 12; ++i)
    EXPECT_EQ(star->launchers.angle[i], i % 2 ? 16384 : 49152) << i;
  EXPECT_EQ(star->turretCount, 4u);
  EXPECT_EQ(star->turrets.x[3], 2.4321f);
  // Index 4 is the first entry after the four turrets, so it must still be zero.
  EXPECT_EQ(star->turrets.x[4], 0.0f);
  EXPECT_EQ(ModelSlotOf(star->turretModel), 237);
  EXPECT_EQ(star->portCount, 1u);
  EXPECT_EQ(star->ports.y[0], -2.5f);
  EXPECT_EQ(star->ports.angle[0], 32768);
  EXPECT_EQ(star->maxDockSize, 1100);
  EXPECT_EQ(star->hangarCapacity, 24);
  EXPECT_EQ(star->spawnWeight[0], 100);

  const HullDef* multi = Hull(3074);
  EXPECT_EQ(multi->portCount, 4u);
  EXPECT_EQ(multi->ports.x[2], -0.45f);
  EXPECT_EQ(multi->ports.angle[3], 16384);

  const HullDef* pod = Hull(52);
  EXPECT_EQ(pod->forwardMount, 1);
  EXPECT_EQ(pod->forwardY, 0.2f);
  EXPECT_EQ(pod->flameY, -0.12f);
  EXPECT_EQ(KitIds(pod), (std::vector<uint32_t>{2106, 2222, 2823, 104}));
  EXPECT_EQ(Hull(50)->forwardMount, 0);

  const HullDef* enforcer = Hull(3003);
  // The weights are stored from number 4 upwards, so 8 - 4 reads entry 4 and 11 - 4 reads entry 7.
  // The subtraction keeps the original number readable.
  EXPECT_EQ(enforcer->spawnWeight[8 - 4], 25);
  EXPECT_EQ(enforcer->spawnWeight[9 - 4], 25);
  EXPECT_EQ(enforcer->spawnWeight[10 - 4], 100);
  EXPECT_EQ(enforcer->spawnWeight[11 - 4], 0);
  EXPECT_EQ(enforcer->hangarWeight[4 - 4], 25);
  EXPECT_EQ(Hull(3002)->hangarWeight[4 - 4], 0);
  EXPECT_EQ(Hull(3090)->saleWeight[0], 400);
  EXPECT_EQ(Hull(3090)->hangarWeight[7 - 4], 100);
  EXPECT_EQ(Hull(3088)->sirenSound, 84u);
  EXPECT_EQ(Hull(3014)->flameX, 0.11f);
  EXPECT_EQ(KitIds(Hull(3014)), (std::vector<uint32_t>{2219}));
}

TEST_F(Catalogues, EveryStationCarriesTheEverlastGenerator) {
  for (const HullDef* h = gHullList; h; h = h->next) {
    // The list also holds pods, asteroids and ships, so hulls outside 1000 to 2001 are passed
    // over.
    if (h->id < 1000 || h->id > 2001) continue;
    // The vector must match as a whole, so a station with a second kit item would fail as well.
    EXPECT_EQ(KitIds(h), (std::vector<uint32_t>{2107})) << h->id;
    EXPECT_EQ(h->beamOffset, -1.0f) << h->id;
    EXPECT_EQ(h->defaultThrusterSize, 100) << h->id;
    EXPECT_EQ(h->defaultHyperdriveSize, 220) << h->id;
    EXPECT_EQ(h->defaultGeneratorSize, 36) << h->id;
  }
  const HullDef* flare = Hull(3);
  EXPECT_EQ(flare->baseArmour, 0);
  for (int32_t s : flare->armourShare) EXPECT_EQ(s, 0);
}

TEST(HullRules, BaseArmourFollowsTheSize) {
  // The rows fit six points per unit of size, rounded down to a multiple of 20: 15 gives 90 and
  // then 80, 35 gives 210 and then 200, 1 gives 6 and then 0. Size 10 stands apart with 100 where
  // this would give 60.
  const int32_t cases[][2] = {{10, 100}, {15, 80},   {20, 120},     {25, 140},
                              {35, 200}, {1250, 7500}, {60000, 360000}, {1, 0}};
  for (const auto& c : cases) EXPECT_EQ(BaseArmourForSize(c[0]), c[1]) << c[0];
}

// Derived figures of hand-made hulls against a real item list.
class DerivedFigures : public ::testing::Test {
 protected:
  // Only the items are built, without texts or hulls, since these tests look items up by id and by
  // size.
  void SetUp() override { ASSERT_TRUE(BuildItemTable()); }
  void TearDown() override { FreeCatalogues(); }
  // Zeroed afresh for each test and never on gHullList, so FreeCatalogues does not reach it or a
  // kit hung on it.
  HullDef hull{};
};

TEST_F(DerivedFigures, DefaultSizesTieToTheEarlierItem) {
  hull.size = 25;
  hull.mass = 25.0f;
  hull.radius = 0.2f;
  // Hulls 33 and 3000 have the same size of 25 and show the same results in HullSpotChecks:
  // thruster 2, hyperdrive 4, generator 1 and turn rate 1107.
  DeriveHullDefaults(&hull);
  EXPECT_EQ(hull.defaultHyperdriveSize, 4);
  EXPECT_EQ(hull.defaultGeneratorSize, 1);
  EXPECT_EQ(hull.defaultThrusterSize, 2);
  EXPECT_EQ(hull.turnRate, 1107.0f);
  EXPECT_EQ(hull.angerThreshold, 25u);
  EXPECT_EQ(hull.explosionSound, 70u);
  EXPECT_EQ(hull.debrisSpeed, 0.01f);
  EXPECT_EQ(ModelSlotOf(hull.jumpFlashModel), 260);

  // The same hull is derived again, so the earlier 4, 1 and 2 must be overwritten. Size 1 gets 0
  // throughout, even though generator 2100 is itself of size 1.
  hull.size = 1;
  hull.mass = 1.0f;
  hull.radius = 1.0f;
  DeriveHullDefaults(&hull);
  EXPECT_EQ(hull.defaultHyperdriveSize, 0);
  EXPECT_EQ(hull.defaultGeneratorSize, 0);
  EXPECT_EQ(hull.defaultThrusterSize, 0);
  EXPECT_EQ(ModelSlotOf(hull.radarBlipModel), 284);
}

// A hull without mass neither turns nor accelerates, and a drive cannot jump it; nothing
// divides by zero.
TEST_F(DerivedFigures, ZeroMassAndZeroRangeDivideNothing) {
  hull.size = 0;
  hull.mass = 0.0f;
  DeriveHullDefaults(&hull);
  EXPECT_EQ(hull.turnRate, 0.0f);
  EXPECT_TRUE(std::isfinite(hull.turnRate));
  const ItemDef* drive = FindItemById(2800);
  const ItemDef* thruster = FindItemById(2203);
  EXPECT_EQ(HyperdriveRange(drive, 0.0f), 0);
  // With no range to divide by, the wait falls back to the drive's full charge time of 1750
  // updates, whatever the distance.
  EXPECT_EQ(HyperdriveChargeWait(drive, 0.0f, 500), 1750);
  EXPECT_EQ(ThrusterAcceleration(thruster, 0.0f), 0.0f);
  EXPECT_EQ(HyperdriveRange(nullptr, 25.0f), 0);
  EXPECT_EQ(ThrusterAcceleration(nullptr, 25.0f), 0.0f);
  // 320 / 25 x 100 = 1280; a jump of 640 needs 1750 x 640 / 1280 updates.
  EXPECT_EQ(HyperdriveRange(drive, 25.0f), 1280);
  EXPECT_EQ(HyperdriveChargeWait(drive, 25.0f, 640), 875);
  // The same rule with other figures: power 96 over mass 10, times 100, gives 960.
  EXPECT_EQ(HyperdriveRange(FindItemById(2823), 10.0f), 960);
  EXPECT_FLOAT_EQ(ThrusterAcceleration(thruster, 20.0f), FindItemById(2203)->thrust / 20.0f);
}

TEST_F(DerivedFigures, ItemsOfSizeZeroNeverDivideTheFreeSpace) {
  const ItemDef* cat = FindItemById(3104);
  ASSERT_EQ(cat->size, 0);
  // An item without size would fit without end, so the answer is 65535, the largest 16-bit count,
  // and not a division by zero.
  EXPECT_EQ(ItemUnitsFitting(cat, 7), 65535);
  // Whole units only: three items of size 2 fit in 7 and the last tonne stays free. A negative
  // free space, as on the next line, counts as none.
  EXPECT_EQ(ItemUnitsFitting(FindItemById(908), 7), 3);
  EXPECT_EQ(ItemUnitsFitting(FindItemById(908), -1), 0);
  EXPECT_EQ(ItemUnitsFitting(nullptr, 7), 0);
}

TEST_F(DerivedFigures, MountSettersAndArmourRefuseWhatDoesNotFit) {
  MountPoint launchers[kMaxLaunchers] = {};
  launchers[0] = {0.5f, 0.25f, 100};
  EXPECT_TRUE(SetHullLaunchers(&hull, 1, launchers));
  // The array has only kMaxLaunchers entries, so a count of 13 must be refused before any mount is
  // read. The refusal also leaves the earlier count of 1 in place.
  EXPECT_FALSE(SetHullLaunchers(&hull, 13, launchers));
  EXPECT_EQ(hull.launcherCount, 1u);
  MountPoint ports[kMaxPorts] = {};
  EXPECT_FALSE(SetHullDockingPorts(&hull, 5, ports));
  MountPoint turrets[kMaxTurrets] = {};
  // The count alone is enough for a refusal, so no turret model is needed here.
  EXPECT_FALSE(SetHullTurrets(&hull, 9, turrets, nullptr));
  MountPoint sirens[kMaxSirens] = {};
  ModelRecord* const models[kMaxSirens] = {};
  EXPECT_FALSE(SetHullSirens(&hull, 5, sirens, models));
  EXPECT_EQ(hull.portCount + hull.turretCount + hull.sirenCount, 0u);

  hull.size = 20;
  // Shares of 150 in total are refused and the base armour stays at 0. Four zeros are accepted, as
  // are 40 + 20 + 20 + 20 = 100, which for size 20 gives 120 points.
  EXPECT_FALSE(SetHullArmour(&hull, 50, 50, 50, 0));
  EXPECT_EQ(hull.baseArmour, 0);
  EXPECT_TRUE(SetHullArmour(&hull, 0, 0, 0, 0));
  EXPECT_TRUE(SetHullArmour(&hull, 40, 20, 20, 20));
  EXPECT_EQ(hull.baseArmour, 120);
  EXPECT_EQ(hull.armourShare[3], 20);
}

TEST_F(DerivedFigures, DefaultKitAppendsKnownItemsOnly) {
  // 99 lies just below the first item id. An unknown id must add nothing, not even an empty stack.
  EXPECT_EQ(AddHullDefaultItem(&hull, 99), nullptr);
  EXPECT_EQ(hull.defaultKit, nullptr);
  ItemStack* first = AddHullDefaultItem(&hull, 2610);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(hull.defaultKit, first);
  EXPECT_EQ(first->count, 1);
  EXPECT_EQ(first->price, 0);
  AddHullDefaultItem(&hull, 2003);
  AddHullDefaultItem(&hull, 2107);
  // New stacks go to the end, so the kit keeps the order of the calls and the newest has no
  // successor.
  ItemStack* fourth = AddHullDefaultItem(&hull, 100);
  EXPECT_EQ(KitIds(&hull), (std::vector<uint32_t>{2610, 2003, 2107, 100}));
  EXPECT_EQ(fourth->next, nullptr);
  // The hand-made hull's kit goes the way a catalogue hull's does.
  HullDef* listed = NewHullDef();
  ASSERT_NE(listed, nullptr);
  listed->defaultKit = hull.defaultKit;
  // Clearing the pointer leaves the stacks with one owner, the listed hull, which TearDown frees.
  hull.defaultKit = nullptr;
}

// No fixture here: the lists are empty because the tests before this one freed theirs. Linking and
// freeing must both accept that state.
TEST(ItemLookups, UnknownIdsAndEmptyListsGiveNull) {
  EXPECT_EQ(FindItemById(100), nullptr);
  EXPECT_EQ(FindHullById(1), nullptr);
  LinkItemTable();
  EXPECT_EQ(gFirstCommodity, nullptr);
  EXPECT_EQ(gCommodityCount, 0u);
  EXPECT_EQ(gMineableCommodityCount, 0u);
  EXPECT_EQ(gMissionCargoCount, 0u);
  FreeItemDefs();
  FreeHullDefs();
  EXPECT_EQ(gItemList, nullptr);
  EXPECT_EQ(gHullList, nullptr);
}

TEST_F(Catalogues, UnknownIdsGiveNull) {
  // The ids tried lie before the first record, just past the last one (4028 and 3091), and in the
  // gap after hull 3.
  EXPECT_EQ(FindItemById(0), nullptr);
  EXPECT_EQ(FindItemById(4029), nullptr);
  EXPECT_EQ(FindHullById(4), nullptr);
  EXPECT_EQ(FindHullById(3092), nullptr);
  // The list ascends by id, so the first radar met is the one with the lowest id.
  EXPECT_EQ(FindFirstItemOfType(kItemRadar)->id, 2500u);
  EXPECT_EQ(FindFirstItemOfType(99), nullptr);
}

namespace {

// Every record with its links replaced by the ids they lead to, for comparing two builds.
std::vector<uint8_t> Snapshot() {
  std::vector<uint8_t> bytes;
  // Appends raw bytes, so the records have to be copied with memcpy for their padding to match
  // between two snapshots.
  auto add = [&](const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes.insert(bytes.end(), b, b + n);
  };
  for (const ItemDef* d = gItemList; d; d = d->next) {
    ItemDef copy;
    std::memcpy(&copy, d, sizeof copy);
    // 0 can stand for no link because no record has that id.
    const uint32_t links[3] = {d->refinedInto ? d->refinedInto->id : 0,
                               d->nextCommodity ? d->nextCommodity->id : 0,
                               d->podHull ? d->podHull->id : 0};
    // These addresses change with each build, so they are cleared once their ids are noted. Model
    // and effect pointers stay in, as those tables are not rebuilt between snapshots.
    copy.refinedInto = copy.nextCommodity = copy.next = nullptr;
    copy.podHull = nullptr;
    add(&copy, sizeof copy);
    add(links, sizeof links);
  }
  for (const HullDef* h = gHullList; h; h = h->next) {
    HullDef copy;
    std::memcpy(&copy, h, sizeof copy);
    copy.defaultKit = nullptr;
    copy.next = nullptr;
    add(&copy, sizeof copy);
    // The kit's ids follow the record in order, so a changed, added or missing item alters the
    // bytes.
    for (uint32_t id : KitIds(h)) add(&id, sizeof id);
  }
  return bytes;
}

}  // namespace

TEST_F(Catalogues, RebuildingGivesTheSameCatalogue) {
  const std::vector<uint8_t> first = Snapshot();
  FreeCatalogues();
  // Freeing must also clear the pointers to single records, or they would point into freed memory
  // until the next build.
  EXPECT_EQ(gQuestItem, nullptr);
  EXPECT_EQ(gCargoPodHull, nullptr);
  BuildCatalogues();
  EXPECT_EQ(Snapshot(), first);
}

// The cheat that makes every item but the thrusters one tonne re-derives the hull defaults;
// putting the sizes back gives the same catalogue again.
TEST_F(Catalogues, DerivingAgainFollowsTheItemSizes) {
  const std::vector<uint8_t> before = Snapshot();
  std::vector<int32_t> sizes;
  for (ItemDef* d = gItemList; d; d = d->next) {
    sizes.push_back(d->size);
    // Sparing the thrusters is what lets the test tell the two cases apart: the drive and
    // generator defaults of hull 1004 fall from 220 and 36 to 1, while its thruster stays at 100.
    if (d->type != kItemThruster) d->size = 1;
  }
  DeriveAllHullDefaults();
  EXPECT_EQ(Hull(1004)->defaultHyperdriveSize, 1);
  EXPECT_EQ(Hull(1004)->defaultGeneratorSize, 1);
  EXPECT_EQ(Hull(1004)->defaultThrusterSize, 100);
  size_t i = 0;
  // Walking the list in the same order puts each size back on its own record, so the list must not
  // change in between.
  for (ItemDef* d = gItemList; d; d = d->next) d->size = sizes[i++];
  DeriveAllHullDefaults();
  // Shows that deriving depends on the current sizes alone and keeps nothing from the round
  // before.
  EXPECT_EQ(Snapshot(), before);
}

// Without the texts every record still builds, with text line 0.
TEST(CatalogueTexts, MissingKeysGiveLineZero) {
  ASSERT_TRUE(BuildItemTable());
  ASSERT_TRUE(BuildHullTable());
  ASSERT_TRUE(LinkItemTable());
  for (const ItemDef* d = gItemList; d; d = d->next) EXPECT_EQ(d->textLine, 0u);
  for (const HullDef* h = gHullList; h; h = h->next) EXPECT_EQ(h->textLine, 0u);
  // Records are linked by id and not by text, so pods find their hulls even without a text bank.
  EXPECT_EQ(Item(2901)->podHull, Hull(51));
  FreeCatalogues();
}

TEST_F(Catalogues, SectionsHoldNamesDescriptionsAndGrades) {
  for (const ItemDef* d = gItemList; d; d = d->next) {
    // The description panel draws eight lines after the name: none may run into the next key.
    for (uint32_t k = 2; k <= 9; ++k)
      EXPECT_EQ(std::strchr(TextLine(&gTextBank, d->textLine + k), '['), nullptr) << d->id;
    if (d->type == kItemCommodity) {
      for (int32_t k = 0; k < d->gradeCount; ++k)
        EXPECT_STRNE(TextLine(&gTextBank, d->textLine + 2 + k), "") << d->id;
    }
    if (d->type == kItemMissionCargo) {
      EXPECT_STRNE(TextLine(&gTextBank, d->textLine + 2), "");
    }
  }
  EXPECT_STREQ(TextLine(&gTextBank, Item(2240)->textLine + 1), "Sauros Thruster");
  EXPECT_STREQ(TextLine(&gTextBank, Hull(3048)->textLine + 1), "Gladius Mk II");
}

TEST(CommodityGrades, DrawnAmongTheFirstGradeCountBits) {
  ItemDef none{};
  EXPECT_EQ(DrawCommodityGrade(&none), 0);
  EXPECT_EQ(DrawCommodityGrade(nullptr), 0);
  ItemDef six{};
  six.gradeCount = 6;
  // A fixed seed makes the 400 draws the same on each run, so the check that all six grades turn
  // up cannot fail by chance.
  gRandState = 12345;
  uint16_t seen = 0;
  for (int i = 0; i < 400; ++i) {
    const uint16_t bit = DrawCommodityGrade(&six);
    // Clearing the lowest set bit leaves 0 for one bit or none. The next check rules out none, so
    // together they demand exactly one.
    EXPECT_EQ(bit & (bit - 1), 0) << "one bit at most";
    EXPECT_NE(bit & 0x7e, 0);
    seen |= bit;
  }
  // Six grades use bits 1 to 6, which is 0x7e, and bit 0 stays unused. Two grades use bits 1 and
  // 2, the 0x06 below.
  EXPECT_EQ(seen, 0x7e);
  ItemDef two{};
  two.gradeCount = 2;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(DrawCommodityGrade(&two) & ~0x06, 0);
}

#include "catalogues/section_index.h"

// The one-pass index finds each key on the line a search of the bank from line 0 finds it.
TEST(SectionIndexing, AgreesWithSearchingTheBank) {
  const std::string text =
      "[TITLE]\nsee [ITEM CAT] and [ITEM DOG] below\n[ITEM CATX]\n[ITEM CAT]\nCat\n"
      "[ITEM [ITEM TIGER]\n[ITEM BROKEN\n[HULL BAT]\n[ITEM DOG]\n";
  TextBank bank{};
  ASSERT_TRUE(LoadPlainTextBytes(&bank, reinterpret_cast<const uint8_t*>(text.data()),
                                 text.size()));
  SectionIndex index;
  IndexTextSections(&bank, "[ITEM ", &index);
  for (const char* key : {"[ITEM CAT]", "[ITEM DOG]", "[ITEM CATX]", "[ITEM TIGER]",
                          "[ITEM BROKEN]", "[ITEM MOUSE]", "[ITEM [ITEM TIGER]"})
    EXPECT_EQ(FindIndexedSection(index, key), FindTextSection(&bank, key, 0)) << key;
  EXPECT_EQ(FindIndexedSection(index, "[ITEM CAT]"), 1u);
  EXPECT_EQ(FindIndexedSection(index, "[HULL BAT]"), 0u);
  FreeTextBank(&bank);
  TextBank empty{};
  // The index still holds the keys of the first bank, so indexing an empty one must clear them.
  IndexTextSections(&empty, "[ITEM ", &index);
  EXPECT_TRUE(index.firstLine.empty());
}

#include "platform/message_box.h"

// Memory running out part-way stops the build with a message; what was made is freed as usual.
TEST(CatalogueMemory, RunningOutStopsTheBuildWithAMessage) {
  // The boxes shown so far are kept globally, so they are cleared for the count of one below to
  // mean this build.
  ClearShownErrorBoxes();
  // Each item record takes one allocation, so the 101st fails. The 100 already made stay on the
  // list, where FreeCatalogues finds them.
  gCatalogueAllocationsLeft = 100;
  EXPECT_FALSE(BuildItemTable());
  EXPECT_EQ(ShownErrorBoxes().size(), 1u);
  uint32_t made = 0;
  for (const ItemDef* d = gItemList; d; d = d->next) ++made;
  EXPECT_EQ(made, 100u);
  FreeCatalogues();

  // Out of memory at a hull record, then at a default-kit stack further on.
  for (int32_t allowed : {5, 140}) {
    ClearShownErrorBoxes();
    // -1 lifts the limit so that the items build in full. The allowance is set only afterwards and
    // so counts the hull build alone.
    gCatalogueAllocationsLeft = -1;
    ASSERT_TRUE(BuildItemTable());
    gCatalogueAllocationsLeft = allowed;
    EXPECT_FALSE(BuildHullTable()) << allowed;
    EXPECT_EQ(ShownErrorBoxes().size(), 1u);
    FreeCatalogues();
  }
  // The limit is global, and left in place it would make the builds of later tests fail.
  gCatalogueAllocationsLeft = -1;
  ClearShownErrorBoxes();
}
