// The popups of the shipyard as the text their sprites spell, row by row, for fixture items
// and ships: an item's figures by kind with its price, resale value and repair cost, its
// description, and a ship for sale's hull figures, price with trade-in and fitted equipment.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/model_files.h"
#include "engine/settings.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_windows.h"
#include "flight/ships/ship_outfit.h"
#include "flight/ships/ship_record.h"
#include "screens/station/panels/hull_panels.h"
#include "screens/station/panels/upgrade_panels.h"
#include "support/drawn_text.h"

namespace {

// Rows keyed by their place: popup row n for the figures, n + 100 for a description line.
using Rows = std::map<int, std::string>;

// Each test builds its own ships, market, texts and popup through SetUp, then picks a page by
// ui->previousWindow and a row by Choose. It calls one panel function and reads the sprites back
// with Drawn, so the checks cover both wording and placement.
class EquipmentPanels : public ::testing::Test {
 protected:
  UiSystem* ui = nullptr;
  // The records below point at one another and all live in the fixture, so the lists need no
  // freeing. Only ui is allocated, and TearDown deletes it.
  ShipRecord player{}, station{}, forSale[3]{};
  StationMarket market{};
  HullDef hull{}, small{}, large{};
  ItemDef gun{}, other{};
  ItemStack goods[2]{};
  ItemStack fitted{};
  // These two globals outlive a test, so SetUp keeps their old values here and TearDown puts them
  // back for whatever test runs next.
  uint32_t savedDamagedLine = 0, savedMsPerFrame = 0;

  void SetUp() override {
    FreeAllModels();
    ClearSpriteLists();
    LoadFontGlyphs(&gTahomaFont, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0);
    LoadFontGlyphs(&gSubTahomaFont, "Fonts\\SubTahoma\\", gTahomaWidths.data(), kSubTahomaFirstSlot, 0);
    // This comes after both fonts are loaded, so the glyph slots get the same nonzero vertex count
    // as the rest, whatever the loading left in them.
    for (uint32_t s = 0; s < kModelSlotCount; ++s) gEngine.models[s].vertexCount = 4;
    // The labels have no keys of their own: a line is known only by its place under its section
    // heading. Adding, dropping or swapping a line here shifts the labels after it and changes the
    // rows the tests expect.
    std::string t =
        "[SHIP SYSTEM]\n[UPGRADE INFO]\nSize\nUnits\nArmour\nEnergy\nShots\nDamage\nCapacity\nUse\nThrust\nRating\n"
        "Beam use\nPulls\nAny size\nShield use\nRecharge\nStrength\nFlare launcher\nEMP\nReprogrammer\nPer use\n"
        "Range\nPower\nMender\nMedic\nPrice\nResale\nRepair\nReliability\nH0\nH1\nH2\nH3\nH4\nFlares\n"
        "[UPGRADE DESCRIPTION]\nNo words\n"
        "[HULL INFO]\nModel\nSize\nRoom\nPosts\nTurrets\nHangar\nLargest\nTraded\nPrice\n"
        "[HULL EQUIPMENT FITTED]\nNone\nDrive\nThruster\nGun\nShield\nArmour\nBeam\nScanner\nRadar\n"
        "[EQUIPMENT DAMAGED]\n(worn)\n[ITEM GUN]\nBlaster\n";
    // Eight description lines, d1 to d8, follow the name Blaster in the gun's own section, and the
    // next heading ends them. The description test expects exactly these eight, without the name.
    for (int n = 1; n <= 8; ++n) {
      t += "d";
      t += std::to_string(n);
      t += "\n";
    }
    t += "[HULL VIPER]\nViper\n[HULL MOTH]\nMoth\n";
    ASSERT_TRUE(LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(t.data()), t.size()));
    MeasureTextLines(&gTextBank, &gTahomaFont);
    // Tahoma is bound before any panel runs. The popup draws in the small font, so the later
    // checks on gTextBank.font show that a panel has bound Tahoma again.
    gTextBank.font = &gTahomaFont;
    savedDamagedLine = gEquipmentDamagedTextLine;
    // The damage note is found through a global line number, which has to be looked up anew
    // because the bank now holds this fixture's texts.
    gEquipmentDamagedTextLine = FindTextSection(&gTextBank, "[EQUIPMENT DAMAGED]", 0);
    savedMsPerFrame = gMsPerFrame;
    // Shots a minute depend on the length of an update, so it is fixed at 20 ms, which makes 50
    // updates a second.
    gMsPerFrame = 20;

    gun.textLine = FindTextSection(&gTextBank, "[ITEM GUN]", 0);
    gun.type = kItemForwardWeapon;
    gun.size = 2;
    // An odd price shows how fractions are dropped: half of 1001 is 500 and a quarter is 250.
    gun.price = 1001;
    gun.energyCost = 3;
    gun.reload = 7;
    gun.damage = 12;
    other = gun;
    other.textLine = 0;   // its key is missing from the texts
    // The 4 and the 900 of this stack appear in no expected row. An item for sale shows its size
    // rather than a unit count, and its price row comes from gun.price, 1001.
    goods[0] = {4, 0, 900, &gun, &goods[1]};
    goods[1] = {1, 0, 50, &other, nullptr};
    market.goods = &goods[0];
    station.market = &market;
    // This one stack is shared: it is the player's only item and also the gun of the second ship
    // for sale. Changing its count or flags changes both ships.
    fitted = {3, 0, 0, &gun, nullptr};
    player.items = &fitted;
    // Differs from the 5 charges given to the launcher items, so a test can tell the ship's own
    // flares from the item's.
    player.flareCharges = 9;

    hull.textLine = FindTextSection(&gTextBank, "[HULL VIPER]", 0);
    hull.size = 40;
    hull.hullTonnage = 15;
    hull.crewPosts = 3;
    hull.berths = 6;
    hull.turretCount = 2;
    hull.hangarCapacity = 1;
    hull.portCount = 2;
    hull.maxDockSize = 20;
    hull.price = 1000;
    // The copies are taken only after the hull's figures are set, so small and large share its
    // tonnage, crew posts, turrets and dock limit of 20 and differ just in the fields assigned
    // below.
    small = hull;
    small.textLine = FindTextSection(&gTextBank, "[HULL MOTH]", 0);
    small.size = 10;
    small.price = 300;
    large = hull;
    large.size = 60;
    large.price = 5000;
    player.hull = &hull;
    player.hangar = nullptr;
    forSale[0].hull = &large;   // too big for the player's hangar
    forSale[1].hull = &small;
    forSale[1].forwardWeaponSlot = &fitted;
    forSale[1].items = &fitted;
    forSale[2].hull = &hull;
    forSale[0].next = &forSale[1];
    forSale[1].next = &forSale[2];
    market.shipsForSale = &forSale[0];

    ui = new UiSystem;
    ResetUiSystem(ui);
    ui->sectionLine = FindTextSection(&gTextBank, "[SHIP SYSTEM]", 0);
    ui->shownShip = &player;
    ui->dockedStation = &station;
    // The popup is window 26 and reads its choice from the page beneath it. The tests use page 11
    // for items on sale, 3 for fitted items, 12 for ships on sale and 13 for ships bound for the
    // hangar.
    ui->previousWindow = 11;
    ui->currentWindow = 26;
    UiWindow& popup = ui->windows[26];
    popup.font = &gSubTahomaFont;
    popup.originX = -9.0f / 32;
    popup.originY = -1.0f / 8;
    Choose(0);
  }
  void TearDown() override {
    delete ui;
    gEquipmentDamagedTextLine = savedDamagedLine;
    gMsPerFrame = savedMsPerFrame;
    FreeAllSprites();
    FreeTextBank(&gTextBank);
    FreeAllModels();
  }

  // The list row under the popup shows entry k.
  void Choose(uint32_t entry) {
    // The entry is written to the page that previousWindow names at this moment. A test that
    // changes the page must therefore call this again afterwards, or the new page has no chosen
    // row.
    UiWindow& page = ui->windows[ui->previousWindow];
    page.focus = 3;
    page.elements[3].active = kUiYes;
    page.elements[3].listRow = kUiYes;
    page.elements[3].value = entry;
  }
  // Every drawn line by its place: popup rows are (n + 1.5)/12 down from the top, the
  // description's lines (keyed n + 100) 1/8 + n/16 down.
  Rows Drawn(bool description = false) const {
    Rows rows;
    const UiWindow& w = ui->windows[26];
    for (const DrawnLine& l : DrawnLines(gEngine.mainSprites, UiPanelTag(26), gSubTahomaFont)) {
      EXPECT_NEAR(l.x, w.originX + 1.0f / 32, 1e-5) << l.text;
      const float popupRow = (w.originY - l.y) * 12 - 1.5f;
      const float descriptionLine = (w.originY - 1.0f / 8 - l.y) * 16;
      // Float error is allowed up to a thousandth of a row. A line lying further off fails the
      // test instead of being rounded into a neighbouring row.
      if (!description && std::fabs(popupRow - std::round(popupRow)) < 1e-3f)
        rows[static_cast<int>(std::lround(popupRow))] = l.text;
      else if (description && std::fabs(descriptionLine - std::round(descriptionLine)) < 1e-3f)
        rows[100 + static_cast<int>(std::lround(descriptionLine))] = l.text;
      else ADD_FAILURE() << "off the rows: " << l.text;
    }
    return rows;
  }
  Rows Info(int32_t mode) {
    // The panels add to the sprite list, so without this the rows of an earlier call would be read
    // together with the new ones.
    ClearSpriteLists();
    DrawUpgradeInfoPanel(ui, mode);
    EXPECT_EQ(gTextBank.font, &gTahomaFont);
    return Drawn();
  }
};

TEST_F(EquipmentPanels, AnItemShowsItsFiguresPriceResaleValueAndRepairCost) {
  // For sale: the size, the shots a minute at 20 ms an update, half the price back.
  EXPECT_EQ(Info(kUpgradeForSale), (Rows{{0, "Blaster"},
                                          {1, "Size 2t"},
                                          {2, "Energy 3"},
                                          {3, "Shots 428"},
                                          {4, "Damage 12"},
                                          {5, "Price $1,001"},
                                          {6, "Resale $500"}}));
  // Three fitted units, damaged: the count, the damage note, a quarter back and a repair.
  fitted.flags = kStackDamaged;
  // The fitted mode counts entries along the player's items rather than the market's goods, so the
  // page changes and the row is chosen again.
  ui->previousWindow = 3;
  Choose(0);
  EXPECT_EQ(Info(kUpgradeFitted), (Rows{{0, "Blaster (worn)"},
                                        {1, "Units 3"},
                                        {2, "Energy 3"},
                                        {3, "Shots 428"},
                                        {4, "Damage 12"},
                                        {5, "Price $1,001"},
                                        {6, "Resale $250"},
                                        {7, "Repair $250"}}));
  // A built-in item has no price and no resale value, only its repair cost.
  gun.flags = kItemFixed;
  // With price and resale left out, the repair cost moves up from row 7 to row 5, straight after
  // the damage figure. The stack is still damaged here, which is why a repair is offered at all.
  const Rows fixedRows = Info(kUpgradeFitted);
  EXPECT_EQ(fixedRows.at(5), "Repair $250");
  EXPECT_EQ(fixedRows.count(6), 0u);
  // One unit fitted shows its size.
  fitted.count = 1;
  EXPECT_EQ(Info(kUpgradeFitted).at(1), "Size 2t");
  // A row with no stack draws nothing and returns none.
  Choose(5);
  ClearSpriteLists();
  EXPECT_EQ(DrawUpgradeInfoPanel(ui, kUpgradeFitted), nullptr);
  EXPECT_EQ(gEngine.mainSprites, nullptr);
}

TEST_F(EquipmentPanels, FiguresByKindStandOneUnderAnother) {
  struct Case {
    const char* what;
    void (*set)(ItemDef&);
    Rows figures;   // rows 2 onward, before the prices
  };
  // The values are picked for their edges. Fractions are cut, not rounded: power 7.9 shows 7 and
  // range 3999.9 shows 3999. Thrust is shown in thousandths, 0.25 giving 250. Homing is held
  // within the five lines H0 to H4, and robot kind 3 gives both robot lines.
  const Case cases[] = {
      {"armour", [](ItemDef& d) { d.type = kItemArmour; d.armourPoints = 70; }, {{2, "Armour 70"}}},
      {"a homing missile", [](ItemDef& d) { d.type = kItemMissile; d.homing = 1024.0f; d.hardening = 2; },
       {{2, "H2"}, {3, "Rating 2"}, {4, "Damage 12"}}},
      {"homing past the keenest line", [](ItemDef& d) { d.type = kItemMissile; d.homing = 1e9f; }, {{2, "H4"}, {3, "Rating 0"}, {4, "Damage 12"}}},
      {"homing below none", [](ItemDef& d) { d.type = kItemMissile; d.homing = -600.0f; }, {{2, "H0"}, {3, "Rating 0"}, {4, "Damage 12"}}},
      {"a hyperdrive", [](ItemDef& d) { d.type = kItemHyperdrive; d.power = 7.9f; }, {{2, "Power 7Kq"}}},
      {"a thruster", [](ItemDef& d) { d.type = kItemThruster; d.thrust = 0.25f; }, {{2, "Use 3"}, {3, "Thrust 250MN"}}},
      {"a generator", [](ItemDef& d) { d.type = kItemGenerator; d.capacity = 800; }, {{2, "Capacity 800"}}},
      {"a shield", [](ItemDef& d) { d.type = kItemShield; d.shieldStrength = 40; },
       {{2, "Shield use 3"}, {3, "Recharge 1500"}, {4, "Strength 40"}}},
      {"a flare launcher for sale", [](ItemDef& d) { d.type = kItemCountermeasure; d.charges = 5; d.countermeasurePower = 1; },
       {{2, "Flare launcher"}, {3, "Flares 5"}, {4, "Rating 1"}}},
      {"an EMP", [](ItemDef& d) { d.type = kItemCountermeasure; d.countermeasureMode = 1; d.countermeasurePower = 3; },
       {{2, "EMP"}, {3, "Per use 3"}, {4, "Rating 3"}}},
      {"an unknown countermeasure: its rating on row 4", [](ItemDef& d) { d.type = kItemCountermeasure; d.countermeasureMode = 7; },
       {{4, "Rating 0"}}},
      {"a beam of any size", [](ItemDef& d) { d.type = kItemBeam; }, {{2, "Beam use 3"}, {3, "Any size"}}},
      {"a beam of a size", [](ItemDef& d) { d.type = kItemBeam; d.pullSize = 30; }, {{2, "Beam use 3"}, {3, "Pulls 30t"}}},
      {"a scanner", [](ItemDef& d) { d.type = kItemScanner; }, {}},
      {"a radar", [](ItemDef& d) { d.type = kItemRadar; d.radarRange = 3999.9f; }, {{2, "Range 3999"}}},
      {"an escape pod", [](ItemDef& d) { d.type = kItemEscapePod; d.reliability = 95; }, {{2, "Reliability 95%"}}},
      {"a robot of both kinds", [](ItemDef& d) { d.type = kItemRobot; d.robotKind = 3; }, {{2, "Mender"}, {3, "Medic"}}},
      {"a personal item", [](ItemDef& d) { d.type = kItemPersonal; }, {}},
  };
  const ItemDef asBuilt = gun;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starting again from the saved gun keeps a field set by one case, such as charges or homing,
    // from leaking into the next.
    gun = asBuilt;
    gun.energyCost = 3;
    c.set(gun);
    // The price rows are worked out from the highest figure row. Armour ends on row 2, so its
    // price is on row 3; a scanner has no figures, so its price takes row 2; the unknown
    // countermeasure fills only row 4, so its price is on row 5.
    Rows want = c.figures;
    want[0] = "Blaster";
    want[1] = "Size 2t";
    // The prices follow the last figure, however many there were.
    const int after = c.figures.empty() ? 2 : c.figures.rbegin()->first + 1;
    want[after] = "Price $1,001";
    want[after + 1] = "Resale $500";
    EXPECT_EQ(Info(kUpgradeForSale), want);
  }
  // A fitted flare launcher counts the ship's own flares.
  gun = asBuilt;
  gun.type = kItemCountermeasure;
  gun.charges = 5;
  ui->previousWindow = 3;
  Choose(0);
  EXPECT_EQ(Info(kUpgradeFitted).at(3), "Flares 9");
}

TEST_F(EquipmentPanels, ShotsAMinuteNeverDivideByZero) {
  struct Case {
    uint32_t ms;
    int32_t reload;
    uint32_t shots;
  };
  // An update length of 0 and a reload below 1 both count as 1. Whole updates a second are taken
  // first: 20 ms gives 50, and 50 * 60 / 7 is 428. That is why 2000 ms gives 0 and not 30, since
  // 1000 / 2000 is already 0.
  const Case cases[] = {{20, 7, 428}, {20, 1, 3000}, {20, 0, 3000}, {20, -5, 3000}, {0, 7, 8571}, {1000, 1, 60}, {2000, 1, 0}};
  for (const Case& c : cases) EXPECT_EQ(ShotsPerMinute(c.ms, c.reload), c.shots) << c.ms << " ms, reload " << c.reload;
  gMsPerFrame = 0;
  // Both divisors are now 0 and count as 1, so the panel shows 1000 * 60 / 1 = 60000.
  gun.reload = 0;
  EXPECT_EQ(Info(kUpgradeForSale).at(3), "Shots 60000");
}

TEST_F(EquipmentPanels, TheDescriptionIsTheItemsOwnLinesOrTheWordForNone) {
  ClearSpriteLists();
  EXPECT_EQ(DrawUpgradeDescriptionPanel(ui, kUpgradeForSale), &goods[0]);
  Rows want;
  for (int n = 0; n < 8; ++n) {
    const std::string number = std::to_string(n + 1);
    want[100 + n] = "d" + number;
  }
  EXPECT_EQ(Drawn(true), want);
  Choose(1);
  ClearSpriteLists();
  EXPECT_EQ(DrawUpgradeDescriptionPanel(ui, kUpgradeForSale), &goods[1]);
  EXPECT_EQ(Drawn(true), (Rows{{100, "No words"}}));
  EXPECT_EQ(gTextBank.font, &gTahomaFont);
}

TEST_F(EquipmentPanels, AShipForSaleShowsItsHullAndItsPriceAfterTheTradeIn) {
  ui->previousWindow = 12;
  Choose(2);
  // The player's ship is worth more than the one for sale: the price is below nothing.
  player.hull = &large;
  ClearSpriteLists();
  DrawHullInfoPanel(ui, kHullEveryShip);
  const int32_t price = PriceAfterTradeIn(&forSale[2], &player);
  // Half the large hull's 5000 is 2500. The guns are halved one by one, 3 * 500 = 1500, where
  // halving their total of 3003 would give 1501. So 1000 - 4000 leaves -3000.
  ASSERT_EQ(price, 1000 - (5000 / 2 + 3 * (1001 / 2)));
  EXPECT_EQ(ComputeShipPrice(&forSale[2], &player), price);   // no craft aboard to keep
  // Room is size less tonnage, 40 - 15 = 25. Posts pairs the crew posts with the berths, and
  // Hangar pairs the capacity with the ports.
  EXPECT_EQ(Drawn(), (Rows{{0, "Model Viper"},
                           {1, "Size 40t"},
                           {2, "Room 25"},
                           {3, "Posts 3/6"},
                           {4, "Turrets 2"},
                           {5, "Hangar 1/2"},
                           {6, "Largest 20"},
                           {7, "Traded -$3,000"}}));
  // The hangar list counts only the ships it takes: its first row is the second ship.
  player.hull = &hull;
  // The player's hull now takes craft up to size 20. Of the sizes 60, 10 and 40 on sale only the
  // 10 fits, so entry 0 is forSale[1].
  ui->previousWindow = 13;
  Choose(0);
  ClearSpriteLists();
  DrawHullInfoPanel(ui, kHullForHangar);
  // Room may be negative: 10 - 15 = -5. This mode has no hangar rows and no trade-in, so the price
  // is the hull plus its three guns in full, 300 + 3 * 1001 = 3303.
  EXPECT_EQ(Drawn(), (Rows{{0, "Model Moth"},
                           {1, "Size 10t"},
                           {2, "Room -5"},
                           {3, "Posts 3/6"},
                           {4, "Turrets 2"},
                           {5, "Price $3,303"}}));
  ClearSpriteLists();
  DrawHullEquipmentPanel(ui, kHullForHangar);
  // Every kind keeps its row even when nothing is fitted, so the gun stays on row 2 whatever the
  // slots around it hold.
  EXPECT_EQ(Drawn(), (Rows{{0, "Drive None"},
                           {1, "Thruster None"},
                           {2, "Gun Blaster"},
                           {3, "Shield None"},
                           {4, "Armour None"},
                           {5, "Beam None"},
                           {6, "Scanner None"},
                           {7, "Radar None"}}));
  // No ship on the row, or a ship without a hull: nothing at all.
  forSale[1].hull = nullptr;
  // Entry 1 of the full list is the ship that just lost its hull, and entry 3 is past the three
  // ships on sale. The hangar list has no entry 0 left, as the other two ships are too big for it.
  const struct {
    int32_t mode;
    uint32_t page, entry;
  } none[] = {{kHullEveryShip, 12, 1}, {kHullEveryShip, 12, 3}, {kHullForHangar, 13, 0}};
  for (const auto& c : none) {
    ui->previousWindow = c.page;
    Choose(c.entry);
    ClearSpriteLists();
    DrawHullInfoPanel(ui, c.mode);
    DrawHullEquipmentPanel(ui, c.mode);
    EXPECT_EQ(gEngine.mainSprites, nullptr) << c.mode << " " << c.entry;
  }
}

}  // namespace
