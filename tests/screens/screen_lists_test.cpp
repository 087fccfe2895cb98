// The game lists behind the screen rows: what each kind counts from the shown ship, the
// docked station's market, the graveyard and the saved games, and the cells the rows draw.
#include "screens/screen_lists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/model_files.h"
#include "engine/render_core.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_list_sources.h"
#include "engine/ui/ui_windows.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_list.h"
#include "galaxy/graveyard.h"
#include "galaxy/save_list.h"
#include "screens/station/panels/screen_panels.h"

namespace {

// Builds one small game state around a shown ship and a docked station, installs the list sources,
// and checks what the lists count, draw and allow. SetUp fills the text bank and font before the
// definitions look up their lines, then lays out a four-cell row in window 3. The counting tests
// ask the sources directly, while the drawing tests go through Row or AllText, which draw the row
// and turn its sprites back into text. The popup test puts window 4 over window 3 and reads the
// button flags that the panels leave behind. Text bank, sprites, sources and graveyard are
// globals, so whatever a test changes there has to be undone.
class ScreenLists : public ::testing::Test {
 protected:
  // Starts null because a failed ASSERT in SetUp returns early and TearDown still runs, where
  // deleting null does nothing.
  UiSystem* ui = nullptr;
  ShipRecord ship{}, station{}, craft{}, bigShip{}, smallShip{};
  StationMarket market{};
  HullDef shipHull{}, bigHull{}, smallHull{};
  ItemDef ore{}, gun{}, parcel{};
  std::vector<ItemStack*> stacks;

  // The vector owns the stack until TearDown, so the ship's and the market's lists only borrow it.
  // A null item is allowed.
  ItemStack* Stack(ItemDef* item, uint16_t count, uint16_t flags = 0, int32_t price = 0) {
    stacks.push_back(new ItemStack{count, flags, price, item, nullptr});
    return stacks.back();
  }
  // Walks the address of the link to fill next, so the head and the later links are written the
  // same way. The last stack keeps its own next, null from Stack, and that ends the list.
  static void Chain(std::initializer_list<ItemStack*> list, ItemStack** head) {
    ItemStack** at = head;
    for (ItemStack* s : list) {
      *at = s;
      at = &s->next;
    }
  }

  void SetUp() override {
    FreeAllModels();
    ClearSpriteLists();
    LoadFontGlyphs(&gTahomaFont, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0);
    for (uint32_t s = 0; s < kModelSlotCount; ++s) gEngine.models[s].vertexCount = 4;
    // The order of lines under a key matters, since texts are picked by their distance from it:
    // asteroids is the fifth line after [GRAVEYARD ICONS], rough the second after Ore.
    const std::string t =
        "[TITLE SYSTEM]\n[ICONS]\n[GRAVEYARD ICONS]\narrested\nkilled\ntractor\ndestroyed by\nasteroids\naboard\n"
        "own ship\nlegend\nScore:\n[SAVEGAME ICONS]\nSaved\nc0\nc1\nc2\nc3\nc4\nc5\nq0\nq1\nq2\nq3\nq4\nq5\n"
        "[EQUIPMENT DAMAGED]\ndamaged\n[ITEM ORE]\nOre\nfine\nrough\npure\n[ITEM GUN]\nGun\n[ITEM PARCEL]\nParcel\n"
        "[HULL BIG]\nBig\n[HULL SMALL]\nSmall\n";
    ASSERT_TRUE(LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(t.data()), t.size()));
    MeasureTextLines(&gTextBank, &gTahomaFont);
    ore = {};
    ore.textLine = FindTextSection(&gTextBank, "[ITEM ORE]", 0);
    ore.id = 1;
    ore.type = 1;
    gun.textLine = FindTextSection(&gTextBank, "[ITEM GUN]", 0);
    gun.id = 2;
    gun.type = 4;
    parcel.textLine = FindTextSection(&gTextBank, "[ITEM PARCEL]", 0);
    parcel.id = 3;
    parcel.type = 2;
    bigHull.textLine = FindTextSection(&gTextBank, "[HULL BIG]", 0);
    bigHull.size = 20;
    smallHull.textLine = FindTextSection(&gTextBank, "[HULL SMALL]", 0);
    smallHull.size = 2;
    // Lies between the two hull sizes below, 2 and 20, so the small ship fits the hangar and the
    // big one does not.
    shipHull.maxDockSize = 5;
    ship.hull = &shipHull;
    // The gun is the one piece of equipment. The cargo list skips it, so its entries 0, 1 and 2
    // are the ore of 7, the parcel and the ore of 3.
    Chain({Stack(&ore, 7), Stack(&gun, 1, kStackDamaged), Stack(&parcel, 2), Stack(&ore, 3, 0x0C)}, &ship.items);
    std::strcpy(craft.name, "Wasp");
    ship.hangar = &craft;
    // The gun stands before the ore, so entry 0 of the goods list is the second stack. The parcel
    // counts in neither market list, although the ship's cargo list does count it.
    Chain({Stack(&gun, 4, 0, 900), Stack(&ore, 50, 0, 12), Stack(nullptr, 1), Stack(&parcel, 9)}, &market.goods);
    bigShip.hull = &bigHull;
    smallShip.hull = &smallHull;
    bigShip.next = &smallShip;
    market.shipsForSale = &bigShip;
    station.market = &market;
    InstallScreenListSources();
    ui = new UiSystem;
    ResetUiSystem(ui);
    ui->sectionLine = 0;
    ui->shownShip = &ship;
    ui->dockedStation = &station;
    UiWindow& w = ui->windows[3];
    w.font = &gTahomaFont;
    for (uint32_t c = 0; c < 4; ++c) {
      InitButtonBox(&w.elements[0].boxes[c], 4.0f * c, 2, kUiBoxShortCell, kUiTextListCell);
      // Box c shows column c + 1, and Row returns that text at index c: column 2 is Row(...)[1].
      w.elements[0].boxes[c].text.column = c + 1;
      // Without models the boxes add no frames to the sprites that Row reads as glyphs.
      w.elements[0].boxes[c].normalModel = w.elements[0].boxes[c].focusedModel = nullptr;
    }
    SetElementBehaviour(&w.elements[0], kUiYes, kUiYes, kUiActionNone, kUiActionNone, kUiActionNone, 0);
    ui->currentWindow = 3;
  }

  void TearDown() override {
    delete ui;
    for (ItemStack* s : stacks) delete s;
    // The sources are global and would outlive this fixture. Kind 0 and kUiListControls are left
    // as they are.
    for (uint32_t k = 1; k < kUiListKindCount; ++k)
      if (k != kUiListControls) gUiListSources[k] = {};
    FreeAllSprites();
    FreeTextBank(&gTextBank);
    FreeAllModels();
  }

  // The texts row 0 draws for an entry, one string per column (glyph codes in x order).
  std::vector<std::string> Row(uint32_t kind, uint32_t entry) {
    UiWindow& w = ui->windows[3];
    w.listKind = static_cast<UiListKind>(kind);
    w.elements[0].value = entry;
    ClearSpriteLists();
    // Must run after the kind and value are set and before the drawing. It may also move a value
    // past the end back onto the list, so Row cannot show what such an entry draws.
    UpdateWindowListRows(ui);
    DrawUiElement(ui, 0);
    std::vector<std::string> cols(4);
    std::vector<std::tuple<float, float, char>> glyphs[4];   // lines top first, then x
    for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next) {
      // The model's index in the engine's table is its slot, and the loop below searches the font
      // for the character that uses that slot. A sprite that is no glyph leaves c at zero.
      const uint32_t slot = static_cast<uint32_t>(n->model - gEngine.models);
      char c = 0;
      for (int k = 0; k < 128; ++k)
        if (gTahomaFont.present[k] && gTahomaFont.modelSlot[k] == slot) c = static_cast<char>(k);
      const float colX = n->x - w.originX;
      // Sorts by distance from the window's origin: a glyph 0.3 to the right goes to column 1. A
      // text long enough to cross a limit would be split between two strings.
      const uint32_t col = colX < 0.2f ? 0 : colX < 0.45f ? 1 : colX < 0.7f ? 2 : 3;
      glyphs[std::min(col, 3u)].push_back({-n->y, n->x, c});
    }
    for (uint32_t c = 0; c < 4; ++c) {
      std::sort(glyphs[c].begin(), glyphs[c].end());
      for (auto& g : glyphs[c]) cols[c] += std::get<2>(g);
    }
    return cols;
  }
  // Everything the row draws, line by line.
  std::string AllText(uint32_t kind, uint32_t entry) {
    // Called for its drawing alone; the sprites it leaves on the main list are read again here
    // without splitting them into columns.
    Row(kind, entry);
    std::vector<std::tuple<float, float, char>> glyphs;
    for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next) {
      const uint32_t slot = static_cast<uint32_t>(n->model - gEngine.models);
      for (int k = 0; k < 128; ++k)
        if (gTahomaFont.present[k] && gTahomaFont.modelSlot[k] == slot) glyphs.push_back({-n->y, n->x, static_cast<char>(k)});
    }
    // Negated y puts the upper line first, and x orders the glyphs within a line, so the order of
    // the sprite list does not matter.
    std::sort(glyphs.begin(), glyphs.end());
    std::string all;
    for (auto& g : glyphs) all += std::get<2>(g);
    return all;
  }
};

TEST_F(ScreenLists, EachKindCountsWhatItShowsAndNothingWithoutItsOwner) {
  EXPECT_EQ(CountUiListEntries(ui, kUiListEquipment), 1u);
  EXPECT_EQ(CountUiListEntries(ui, kUiListCargo), 3u);
  EXPECT_EQ(CountUiListEntries(ui, kUiListHangar), 1u);
  EXPECT_EQ(CountUiListEntries(ui, kUiListMarketGoods), 1u);       // a stack without an item counts nowhere
  EXPECT_EQ(CountUiListEntries(ui, kUiListMarketEquipment), 1u);
  EXPECT_EQ(CountUiListEntries(ui, kUiListShipsForSale), 2u);
  EXPECT_EQ(CountUiListEntries(ui, kUiListCraftForSale), 1u);      // only the small one fits the hangar
  // With both owners gone, the seven kinds must count zero instead of following a null pointer.
  ui->shownShip = nullptr;
  ui->dockedStation = nullptr;
  for (uint32_t k : {kUiListEquipment, kUiListCargo, kUiListHangar, kUiListMarketGoods, kUiListMarketEquipment,
                     kUiListShipsForSale, kUiListCraftForSale})
    EXPECT_EQ(CountUiListEntries(ui, k), 0u) << k;
  ui->dockedStation = &station;
  EXPECT_EQ(CountUiListEntries(ui, kUiListShipsForSale), 2u);
  EXPECT_EQ(CountUiListEntries(ui, kUiListCraftForSale), 0u);      // none without a shown ship
}

TEST_F(ScreenLists, PeopleListsCountEveryPersonOfTheirOwner) {
  // Declared from the tail up so that each can point to the next: a, b, c gives a crew of three.
  // The craft's crew starts at c and so counts one.
  CrewMember c{7, 0, 0, 0, nullptr}, b{6, 0, 0, 0, &c}, a{5, 0, 0, 0, &b}, hire{9, 0, 0, 0, nullptr};
  ship.crew = &a;
  market.crewForHire = &hire;
  craft.crew = &c;
  EXPECT_EQ(CountUiListEntries(ui, kUiListCrew), 3u);
  EXPECT_EQ(CountUiListEntries(ui, kUiListCrewForHire), 1u);
  EXPECT_EQ(CountUiListEntries(ui, kUiListCraftCrew), 0u);   // no craft selected
  ui->selectedCraft = &craft;
  EXPECT_EQ(CountUiListEntries(ui, kUiListCraftCrew), 1u);
  // The people are locals of this test, while the ship, market and craft belong to the fixture and
  // live longer.
  ship.crew = nullptr;
  market.crewForHire = nullptr;
  craft.crew = nullptr;
}

TEST_F(ScreenLists, RowsShowTheirEntrysColumns) {
  EXPECT_EQ(Row(kUiListEquipment, 0)[0], "Gundamaged");
  // A cargo stack with grade bits 2 and 3 shows the grade of bit 2.
  EXPECT_EQ(Row(kUiListCargo, 2)[0], "Ore(rough)");
  EXPECT_EQ(Row(kUiListCargo, 2)[1], "3");
  EXPECT_EQ(Row(kUiListCargo, 1)[0], "Parcel");
  // An entry past the list draws nothing (the rows step back onto the list before drawing).
  ClearSpriteLists();
  // Calls the cell directly, because Row would first bring the value back into range. Entry 3 is
  // the first one past the three cargo stacks.
  gUiListSources[kUiListCargo].drawCell(ui, 3, 1, 0, 0, 500);
  EXPECT_EQ(gEngine.mainSprites, nullptr);
  // Column 2 shows 7, the count of the ship's ungraded ore, not the 10 of both ore stacks. The
  // fourth text is compared with itself, so the next line looks for the price in it.
  EXPECT_EQ(Row(kUiListMarketGoods, 0), (std::vector<std::string>{"Ore", "7", "50", Row(kUiListMarketGoods, 0)[3]}));
  EXPECT_NE(Row(kUiListMarketGoods, 0)[3].find("12"), std::string::npos);
  // With no shown ship a goods row draws its name, count and price but nothing in column 2.
  ui->shownShip = nullptr;
  const auto noShip = Row(kUiListMarketGoods, 0);
  EXPECT_EQ(noShip[0], "Ore");
  EXPECT_EQ(noShip[1], "");
  EXPECT_EQ(noShip[2], "50");
  ui->shownShip = &ship;
  EXPECT_EQ(Row(kUiListHangar, 0)[0], "Wasp");
  // Entry 0 is the second ship for sale, as the big one before it is skipped. The full list below
  // starts with the big one.
  EXPECT_EQ(Row(kUiListCraftForSale, 0)[0], "Small");
  EXPECT_EQ(Row(kUiListShipsForSale, 0)[0], "Big");
}

TEST_F(ScreenLists, PopupButtonsFollowTheEntryOfTheRowUnderThem) {
  InstallScreenPanels();
  UiWindow& page = ui->windows[3];
  UiWindow& popup = ui->windows[4];
  for (uint32_t e = 0; e < 2; ++e) SetElementBehaviour(&popup.elements[e], kUiYes, 0, kUiActionNone, kUiActionNone,
                                                       kUiActionNone, 0);
  // The panel is drawn for the current window, the popup, but takes its entry from the list row of
  // the window before it.
  ui->previousWindow = 3;
  ui->currentWindow = 4;
  auto panel = [&](UiPanelKind kind, UiListKind list, uint32_t entry) {
    page.listKind = list;
    page.elements[0].value = entry;
    popup.panelKind = kind;
    DrawWindowPanel(ui);
  };
  // Cargo: no jettison while docked, nor of mission cargo.
  panel(kUiPanelCargo, kUiListCargo, 0);
  EXPECT_FALSE(popup.elements[0].inUse);
  ui->dockedStation = nullptr;
  panel(kUiPanelCargo, kUiListCargo, 0);
  EXPECT_TRUE(popup.elements[0].inUse && popup.elements[0].focusable);
  panel(kUiPanelCargo, kUiListCargo, 1);   // the parcel
  EXPECT_FALSE(popup.elements[0].inUse);
  panel(kUiPanelCargo, kUiListCargo, 9);   // a row past the list: as no stack
  EXPECT_TRUE(popup.elements[0].inUse);
  // A fitted item: repair only while docked and damaged; no entry leaves the button alone.
  panel(kUiPanelUpgrade, kUiListEquipment, 0);
  EXPECT_FALSE(popup.elements[1].inUse);
  ui->dockedStation = &station;
  panel(kUiPanelUpgradeDescription, kUiListEquipment, 0);
  EXPECT_TRUE(popup.elements[1].inUse);
  // Switched off by hand, so the next check shows that a row without an item does not switch it
  // on, even while docked.
  popup.elements[1].inUse = 0;
  panel(kUiPanelUpgrade, kUiListEquipment, 5);
  EXPECT_FALSE(popup.elements[1].inUse);
  // The three people's popups: with nobody on the row (an empty list, a row past it) no button
  // changes, whatever state it was left in; somebody on it sets them.
  for (uint32_t e = 2; e < 9; ++e)
    SetElementBehaviour(&popup.elements[e], kUiYes, 0, kUiActionNone, kUiActionNone, kUiActionNone, 0);
  // One letter per button: F in use and focusable, s in use only, - not in use. For an unused
  // button the focusable flag does not show.
  const auto buttons = [&] {
    std::string b;
    for (uint32_t e = 0; e < 9; ++e) b += popup.elements[e].inUse ? (popup.elements[e].focusable ? 'F' : 's') : '-';
    return b;
  };
  ui->selectedCraft = &craft;
  const struct {
    UiPanelKind kind;
    UiListKind list;
  } people[] = {
      {kUiPanelCrew, kUiListCrew}, {kUiPanelCraftCrew, kUiListCraftCrew}, {kUiPanelCrewForHire, kUiListCrewForHire}};
  // Starting from all on, all off and a mix exposes a panel that forces a button to one fixed
  // state, since at least one start differs from it.
  for (const auto& k : people)
    for (uint32_t entry : {0u, 7u})
      for (const char* set : {"FFFFFFFFF", "---------", "F-s-F-s-F"}) {
        SCOPED_TRACE(std::to_string(k.kind) + " entry " + std::to_string(entry) + " from " + set);
        for (uint32_t e = 0; e < 9; ++e) {
          popup.elements[e].inUse = set[e] == '-' ? 0 : kUiYes;
          popup.elements[e].focusable = set[e] == 'F' ? kUiYes : 0;
        }
        panel(k.kind, k.list, entry);
        EXPECT_EQ(buttons(), set);
      }
  CrewMember wounded{77, 0, kCrewOnDuty, kCrewWounded, nullptr};
  ship.crew = &wounded;
  // Starts from all off, so the letters expected below can only come from the panel.
  for (uint32_t e = 0; e < 9; ++e) popup.elements[e].inUse = popup.elements[e].focusable = 0;
  panel(kUiPanelCrew, kUiListCrew, 0);   // docked: dismiss, relieve and heal
  EXPECT_EQ(buttons(), "-F---FF--");
  ship.crew = nullptr;
  craft.crew = &wounded;
  panel(kUiPanelCraftCrew, kUiListCraftCrew, 0);   // on duty aboard a craft: only the relief
  // The buttons were not reset after the crew popup, so later ones may still hold its state; only
  // the first three are compared.
  EXPECT_EQ(buttons().substr(0, 3), "-F-");
  craft.crew = nullptr;
  ui->selectedCraft = nullptr;
  // The routines are global too, and TearDown does not clear them.
  for (uint32_t k = 0; k < kUiPanelKindCount; ++k) gUiPanelRoutines[k] = nullptr;
}

TEST_F(ScreenLists, GravesAndSavedGamesCountToTheirEnds) {
  ClearGraveyard();
  EXPECT_EQ(CountUiListEntries(ui, kUiListGraveyard), 0u);
  gGraveyard[0].cause = 6;
  gGraveyard[0].score = 4200;
  std::strcpy(gGraveyard[0].pilotName, "Ada");
  gGraveyard[1].cause = 2;
  gGraveyard[3].cause = 1;   // after an empty slot: not counted
  EXPECT_EQ(CountUiListEntries(ui, kUiListGraveyard), 2u);
  // Cause 6 shows line g + 5 and no killer's name; the score line is line B, drawn lower.
  EXPECT_EQ(AllText(kUiListGraveyard, 0), "1.Ada,asteroidsScore:4200.");
  gGraveyard[1].score = 7;
  EXPECT_EQ(AllText(kUiListGraveyard, 1), "2.,killedScore:7.");
  // With no empty slot left, the count has to stop at the size of the graveyard.
  for (uint32_t i = 0; i < kGraveyardSize; ++i) gGraveyard[i].cause = 1;
  EXPECT_EQ(CountUiListEntries(ui, kUiListGraveyard), 100u);
  ClearGraveyard();

  // The save list may not be loaded here, and then the count must be zero.
  EXPECT_EQ(CountUiListEntries(ui, kUiListSavedGames), gSaveList ? gSaveCount : 0u);
}

}  // namespace
