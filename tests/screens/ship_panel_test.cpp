// The ship panel as the text its sprites spell, line by line from the top, with each run's
// place, for a fixture ship; the panels' shared rows and the chosen entry of each list kind.
#include "screens/station/panels/ship_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/model_files.h"
#include "engine/render_core.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_windows.h"
#include "flight/pilots/docking_autopilot.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_record.h"
#include "galaxy/graveyard.h"
#include "galaxy/most_wanted.h"
#include "screens/screen_lists.h"
#include "screens/station/panels/info_panels.h"
#include "screens/station/panels/screen_panels.h"

namespace {

struct TextRun {
  std::string text;
  float start, end;
};

class ShipPanel : public ::testing::Test {
 protected:
  UiSystem* ui = nullptr;
  ShipRecord ship{}, craftA{}, pod{}, craftB{};
  HullDef hull{};
  ItemDef drive{}, missile{};
  ItemStack driveStack{1, 0, 0, &drive, nullptr}, missileStack{1, 0, 0, &missile, nullptr};

  void SetUp() override {
    FreeAllModels();
    ClearSpriteLists();
    LoadFontGlyphs(&gTahomaFont, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0);
    LoadFontGlyphs(&gSubTahomaFont, "Fonts\\SubTahoma\\", gTahomaWidths.data(), kSubTahomaFirstSlot, 0);
    for (uint32_t s = 0; s < kModelSlotCount; ++s) gEngine.models[s].vertexCount = 4;
    const std::string t =
        "[TITLE SYSTEM]\n[SHIP INFO]\nwrong\n[SHIP SYSTEM]\n[ICONS]\nOK\n[SHIP INFO]\nShip\nHull\nSize\nThrust\nJump\n"
        "NoDrive\nArmour\nFront\nRight\nLeft\nRear\nCargo\nAboard\nLaunch\nHangar\nCredits\n[HULL VIPER]\nViper\n";
    ASSERT_TRUE(LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(t.data()), t.size()));
    MeasureTextLines(&gTextBank, &gTahomaFont);
    gTextBank.font = &gTahomaFont;

    hull.textLine = FindTextSection(&gTextBank, "[HULL VIPER]", 0);
    hull.size = 40;
    hull.hullTonnage = 15;
    hull.defaultThrusterSize = 6;
    hull.mass = 2.0f;
    hull.berths = 6;
    hull.launcherCount = 3;
    hull.hangarCapacity = 4;
    drive.power = 6.5f;
    std::strcpy(ship.name, "XYZ-07 Pelican");
    ship.hull = &hull;
    ship.hyperdriveSlot = &driveStack;
    for (int q = 0; q < 4; ++q) {
      ship.armour[q] = 10 * (q + 1);
      ship.armourMax[q] = 10 * (q + 1) + 1;
    }
    ship.freeCargo = 5;
    ship.freeBerths = 2;
    // Slots 0 and 2 of three mounts; slot 3 lies past the hull's mounts.
    ship.launcherSlots[0] = ship.launcherSlots[2] = ship.launcherSlots[3] = &missileStack;
    craftA.role = kRoleCraft;
    pod.role = kRoleCargoPod;
    craftB.role = kRoleCraft;
    ship.hangar = &craftA;
    craftA.next = &pod;
    pod.next = &craftB;
    ship.credits = 1234567;

    ui = new UiSystem;
    ResetUiSystem(ui);
    ui->sectionLine = FindTextSection(&gTextBank, "[SHIP SYSTEM]", 0);
    ui->shownShip = &ship;
    ui->currentWindow = 1;
    ui->windows[1].font = &gTahomaFont;
    ui->windows[1].originX = 0.25f;   // the panel stands where it stands, whatever the origin
    ui->windows[1].originY = 0.5f;
  }

  void TearDown() override {
    delete ui;
    for (UiCallback& r : gUiPanelRoutines) r = nullptr;
    FreeAllSprites();
    FreeTextBank(&gTextBank);
    FreeAllModels();
  }

  static char Glyph(const SpriteNode* n, const FontGlyphTable& font) {
    const uint32_t slot = static_cast<uint32_t>(n->model - gEngine.models);
    for (int k = 0; k < 128; ++k)
      if (font.present[k] && font.modelSlot[k] == slot) return static_cast<char>(k);
    return '?';
  }

  // The drawn texts by line (y in sixteenths of the half screen, top first): runs of glyphs
  // split where a gap opens between them. Every sprite must carry the tag.
  std::map<int, std::vector<TextRun>, std::greater<int>> Dump(uint32_t tag, const FontGlyphTable& font = gTahomaFont) {
    std::map<int, std::vector<std::pair<float, char>>, std::greater<int>> glyphs;
    for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next) {
      EXPECT_EQ(n->tag, tag);
      const float y16 = n->y * 16;
      EXPECT_NEAR(y16, std::round(y16), 1e-4) << "a line off the sixteenths";
      glyphs[static_cast<int>(std::lround(y16))].push_back({n->x, Glyph(n, font)});
    }
    std::map<int, std::vector<TextRun>, std::greater<int>> lines;
    for (auto& [y, g] : glyphs) {
      std::sort(g.begin(), g.end());
      std::vector<TextRun>& runs = lines[y];
      float pen = -99;
      for (auto& [x, c] : g) {
        if (runs.empty() || x > pen + 0.04f) runs.push_back({"", x, x});
        runs.back().text += c;
        pen = x + font.advance[static_cast<unsigned char>(c)];
        runs.back().end = pen;
      }
    }
    return lines;
  }
  std::map<int, std::string, std::greater<int>> Texts(uint32_t tag = UiPanelTag(1)) {
    std::map<int, std::string, std::greater<int>> out;
    for (auto& [y, runs] : Dump(tag)) {
      std::string s;
      for (const TextRun& r : runs) s += (s.empty() ? "" : "|") + r.text;
      out[y] = s;
    }
    return out;
  }
  // Each line's glyphs in the order they were drawn (the list takes new sprites at its head),
  // for texts that run into each other.
  std::map<int, std::string, std::greater<int>> DrawOrder() {
    std::map<int, std::string, std::greater<int>> out;
    for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next)
      out[static_cast<int>(std::lround(n->y * 16))].insert(0, 1, Glyph(n, gTahomaFont));
    return out;
  }
  std::map<int, std::string, std::greater<int>> Redraw() {
    ClearSpriteLists();
    DrawShipInfoPanel(ui);
    return Texts();
  }
};

TEST_F(ShipPanel, ShowsTheShipLineByLineWithItsLabelsValuesAndCentredLines) {
  DrawShipInfoPanel(ui);
  const std::map<int, std::string, std::greater<int>> expected = {
      {10, "Ship"},          {9, "XYZ-07"},       {8, "Pelican"},       {6, "Hull"},
      {5, "Viper"},          {3, "Size|40t"},     {2, "Thrust|6t"},     {1, "Jump|3.25pc"},
      {-1, "Armour"},        {-2, "Front|10/11"}, {-3, "Right|20/21"},  {-4, "Left|40/41"},
      {-5, "Rear|30/31"},    {-7, "Cargo|20/25"}, {-8, "Aboard|4/6"},   {-10, "Launch|2/3"},
      {-11, "Hangar|2/4"},   {-13, "Credits"},    {-14, "$1,234,567"},
  };
  EXPECT_EQ(Texts(), expected);
  // Labels start at one column, values end at another, the rest is centred on the quarter.
  for (auto& [y, runs] : Dump(UiPanelTag(1))) {
    if (runs.size() == 2) {
      EXPECT_NEAR(runs[0].start, -29.0f / 32, 1e-5) << y;
      EXPECT_NEAR(runs[1].end, -19.0f / 32, 1e-5) << y;
    } else {
      ASSERT_EQ(runs.size(), 1u) << y;
      EXPECT_NEAR((runs[0].start + runs[0].end) / 2, -0.75f, 1e-5) << y;
    }
  }
  EXPECT_EQ(gTextBank.font, &gTahomaFont);
}

TEST_F(ShipPanel, SplitsARegistrationFromTheNameAndNeverReadsPastAShortName) {
  struct Case {
    const char* name;
    const char* upper;
    const char* lower;
  } cases[] = {
      {"Harbour", "Harbour", ""},        // a station: the whole name above
      {"ABC-12 Heron", "ABC-12", "Heron"},
      {"ABC-12 ", "ABC-12", ""},          // nothing after the blank
      {"ABC-12", "ABC-12", ""},
      {"ABC-1", "ABC-1", ""},
      {"AB-", "AB-", ""},                 // the dash not fourth: one line
      {"ABC-", "ABC-", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    std::memset(ship.name, 'x', sizeof ship.name);
    std::strcpy(ship.name, c.name);
    auto t = Redraw();
    EXPECT_EQ(t[9], c.upper) << c.name;
    EXPECT_EQ(t[8], c.lower) << c.name;
  }
  // A name that fills the record is shown up to its terminator.
  std::memset(ship.name, 'N', sizeof ship.name);
  ship.name[kShipNameBytes - 1] = 0;
  EXPECT_EQ(Redraw()[9], std::string(kShipNameBytes - 1, 'N'));
}

TEST_F(ShipPanel, JumpRangeIsZeroWithoutAWorkingDriveOrAHullOfMassAndNoDriveShowsItsLine) {
  EXPECT_EQ(ShipJumpRange(&ship), 325);
  for (float mass : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    hull.mass = mass;
    EXPECT_EQ(Redraw()[1], "Jump|0.00pc") << mass;
  }
  hull.mass = 2.0f;
  driveStack.flags = kStackDamaged;
  EXPECT_EQ(Redraw()[1], "Jump|0.00pc");
  driveStack.flags = 0;
  drive.power = 3.0f;
  hull.mass = 7.0f;   // 42.857...: truncated
  EXPECT_EQ(ShipJumpRange(&ship), 42);
  drive.power = 1e30f;
  hull.mass = 1e-30f;
  EXPECT_EQ(ShipJumpRange(&ship), INT32_MAX);
  drive.power = std::numeric_limits<float>::quiet_NaN();
  hull.mass = 1.0f;
  EXPECT_EQ(ShipJumpRange(&ship), 0);
  ship.hyperdriveSlot = nullptr;
  EXPECT_EQ(Redraw()[1], "NoDrive");
  EXPECT_EQ(ShipJumpRange(nullptr), 0);
}

TEST_F(ShipPanel, CreditsAndFiguresKeepTheirSignAndTheirIntegerRange) {
  struct Case {
    int32_t credits;
    const char* shown;
  } cases[] = {{0, "$0"},       {999, "$999"}, {1000, "$1,000"}, {-1500, "-$1,500"},
               {-999999, "-$999,999"}, {INT32_MIN, "-$2,147,483,648"}, {INT32_MAX, "$2,147,483,647"}};
  for (const Case& c : cases) {
    ship.credits = c.credits;
    EXPECT_EQ(Redraw()[-14], c.shown) << c.credits;
  }
  // Room and use past the integer range are shown at its ends, never wrapped.
  hull.size = INT32_MAX;
  hull.hullTonnage = INT32_MIN;
  ship.freeCargo = INT32_MAX;
  hull.berths = INT32_MIN;
  ship.freeBerths = INT32_MAX;
  Redraw();
  auto t = DrawOrder();
  EXPECT_EQ(t[-7], "Cargo2147483647/2147483647");
  EXPECT_EQ(t[-8], "Aboard-2147483648/-2147483648");
  EXPECT_EQ(t[3], "Size2147483647t");
  hull.size = -5;
  EXPECT_EQ(Redraw()[3], "Size|0t");
  // More mounts than the ship has slots: only the slots are counted.
  hull.launcherCount = 40;
  EXPECT_EQ(Redraw()[-10], "Launch|3/40");
}

TEST_F(ShipPanel, DrawsUnderTheCurrentWindowsTagInItsFontAndNothingWithoutAShip) {
  ui->currentWindow = 3;
  ui->windows[3].font = &gSubTahomaFont;
  DrawShipInfoPanel(ui);
  EXPECT_EQ(Dump(UiPanelTag(3), gSubTahomaFont)[9].at(0).text, "XYZ-07");
  EXPECT_EQ(gTextBank.font, &gTahomaFont);
  ClearSpriteLists();
  ui->shownShip = nullptr;
  gTextBank.font = &gSubTahomaFont;
  DrawShipInfoPanel(ui);
  EXPECT_EQ(gEngine.mainSprites, nullptr);
  EXPECT_EQ(gTextBank.font, &gSubTahomaFont);
}

TEST_F(ShipPanel, AMissingSectionReadsFromTheFilesFirstLinesAndNeverPastTheBank) {
  ui->sectionLine = FindTextSection(&gTextBank, "[HULL VIPER]", 0);   // no panel key after it
  auto t = Redraw();
  EXPECT_EQ(t[-2], "Hull|10/11");   // line 0 + 8
  EXPECT_EQ(t[9], "XYZ-07");
  ship.hull = nullptr;
  t = Redraw();
  EXPECT_EQ(t[-11], "Right|2/0");   // line 0 + 15: the craft, with no hull to count against
  EXPECT_EQ(t[5], "");               // no hull name
}

TEST_F(ShipPanel, ThePagesDispatchTheirPanelKindToTheShipPanel) {
  InstallScreenPanels();
  ui->windows[1].panelKind = kUiPanelShip;
  DrawWindowPanel(ui);
  EXPECT_EQ(Texts()[9], "XYZ-07");
  for (uint32_t k = 1; k < kUiPanelKindCount; ++k) EXPECT_NE(gUiPanelRoutines[k], nullptr) << "no panel for kind " << k;
  // The popups' panels with no entry chosen, and the graveyard's without a grave chosen, draw
  // nothing (the career panels of the current game and the last grave always draw).
  for (uint32_t k : {2u, 3u, 4u, 5u, 7u, 10u, 11u, 12u, 13u, 14u, 15u, 16u, 17u, 18u, 19u, 22u}) {
    ClearSpriteLists();
    ui->windows[1].panelKind = static_cast<UiPanelKind>(k);
    DrawWindowPanel(ui);
    EXPECT_EQ(gEngine.mainSprites, nullptr) << k;
  }
}

TEST_F(ShipPanel, PopupRowsStepDownATwelfthFromAnEighthBelowTheTop) {
  UiWindow& w = ui->windows[4];
  w.originX = -9.0f / 32;
  w.originY = -1.0f / 8;
  const float below[8] = {1.0f / 8, 5.0f / 24, 7.0f / 24, 3.0f / 8, 11.0f / 24, 13.0f / 24, 5.0f / 8, 17.0f / 24};
  for (uint32_t r = 0; r < 8; ++r) EXPECT_NEAR(PopupRowY(w, r), w.originY - below[r], 1e-6) << r;
  EXPECT_NEAR(PopupRowX(w), -8.0f / 32, 1e-6);
  // A labelled value at row 2 of the popup, under the popup's tag.
  ui->currentWindow = 4;
  BeginLabelledValue(FindInfoPanelSection(ui, "[SHIP INFO]"), 12);
  AppendPair(3, -4);
  DrawPanelScratchRow(ui, 2);
  DrawPanelLine(ui, FindInfoPanelSection(ui, "[SHIP INFO]"), 999, 3);   // past the bank: nothing
  std::string s;
  float y = 0;
  for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next) {
    EXPECT_EQ(n->tag, UiPanelTag(4));
    s.insert(0, 1, Glyph(n, gTahomaFont));
    y = n->y;
  }
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  EXPECT_EQ(s, "Cargo3/-4");
  EXPECT_NEAR(y, w.originY - 7.0f / 24, 1e-6);
}

TEST_F(ShipPanel, TheChosenEntryIsCountedOverTheListAndIsNullPastIt) {
  UiWindow& page = ui->windows[5];
  ui->previousWindow = 5;
  page.focus = 2;
  page.elements[2].active = kUiYes;
  uint32_t entry = 0;
  EXPECT_FALSE(ChosenEntryIndex(ui, &entry));   // the focus is no list row
  page.elements[2].listRow = kUiYes;
  auto choose = [&](uint32_t v) { page.elements[2].value = v; };

  // The hangar counts every node; craft for sale only what the hangar takes.
  choose(2);
  EXPECT_EQ(ChosenShip(ui, kUiListHangar), &craftB);
  choose(3);
  EXPECT_EQ(ChosenShip(ui, kUiListHangar), nullptr);
  ShipRecord station{}, big{}, small{};
  StationMarket market{};
  HullDef bigHull{}, smallHull{};
  bigHull.size = 50;
  smallHull.size = 3;
  hull.maxDockSize = 5;
  big.hull = &bigHull;
  small.hull = &smallHull;
  big.next = &small;
  market.shipsForSale = &big;
  station.market = &market;
  choose(0);
  EXPECT_EQ(ChosenShip(ui, kUiListCraftForSale), nullptr);   // not docked
  ui->dockedStation = &station;
  EXPECT_EQ(ChosenShip(ui, kUiListCraftForSale), &small);
  EXPECT_EQ(ChosenShip(ui, kUiListShipsForSale), &big);
  choose(1);
  EXPECT_EQ(ChosenShip(ui, kUiListCraftForSale), nullptr);
  EXPECT_EQ(ChosenShip(ui, kUiListCargo), nullptr);   // a kind that lists no ships

  // People of the shown ship, of the selected craft (none selected) and for hire.
  CrewMember b{6, 0, 0, 0, nullptr}, a{5, 0, 0, 0, &b};
  ship.crew = &a;
  market.crewForHire = &b;
  EXPECT_EQ(ChosenPerson(ui, kUiListCrew), &b);
  EXPECT_EQ(ChosenPerson(ui, kUiListCraftCrew), nullptr);
  EXPECT_EQ(ChosenPerson(ui, kUiListCrewForHire), nullptr);
  choose(0);
  EXPECT_EQ(ChosenPerson(ui, kUiListCrewForHire), &b);
  ship.crew = nullptr;

  // Stacks skip the entries the list does not show: cargo is not equipment.
  ItemDef ore{};
  ore.type = 1;
  ItemStack oreStack{4, 0, 0, &ore, nullptr};
  missileStack.next = &oreStack;
  ship.items = &missileStack;
  EXPECT_EQ(ChosenStack(ui, kUiListEquipment), &missileStack);
  EXPECT_EQ(ChosenStack(ui, kUiListCargo), &oreStack);
  choose(1);
  EXPECT_EQ(ChosenStack(ui, kUiListEquipment), nullptr);
  missileStack.next = nullptr;
  ship.items = nullptr;

  // The most wanted and the graveyard end at their first empty slot.
  ClearMostWantedList();
  TrafficRecord wanted{};
  gMostWanted[0] = &wanted;
  gMostWanted[2] = &wanted;
  choose(0);
  EXPECT_EQ(ChosenWanted(ui), &wanted);
  choose(2);
  EXPECT_EQ(ChosenWanted(ui), nullptr);
  choose(kMostWantedCount);
  EXPECT_EQ(ChosenWanted(ui), nullptr);
  ClearMostWantedList();
  ClearGraveyard();
  gGraveyard[0].cause = 2;
  gGraveyard[2].cause = 2;
  choose(0);
  EXPECT_EQ(ChosenGrave(ui), &gGraveyard[0]);
  choose(2);
  EXPECT_EQ(ChosenGrave(ui), nullptr);
  choose(kGraveyardSize);
  EXPECT_EQ(ChosenGrave(ui), nullptr);
  ClearGraveyard();
  // A previous window out of range chooses nothing.
  ui->previousWindow = kUiWindowCount;
  EXPECT_FALSE(ChosenEntryIndex(ui, &entry));
}

}  // namespace
