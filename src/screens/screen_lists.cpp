/*
 * Feeds the game's list windows: for each list kind a pair of functions goes into gUiListSources,
 * one counting the rows and one drawing a single cell. A row number is not stored anywhere; each
 * call walks the live linked list or array again and skips the entries that the kind leaves out.
 * Counting and drawing must therefore apply the same filter, or rows would show the wrong entry.
 * Cell texts of several parts are put together in the scratch text of gTextBank, which is reset
 * before each new line and drawn centred at the cell's place.
 */
#include "screens/screen_lists.h"

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/random.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_list_sources.h"
#include "engine/ui/ui_windows.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_outfit.h"
#include "galaxy/graveyard.h"
#include "galaxy/person_names.h"
#include "galaxy/save_list.h"
#include "screens/board_lists.h"

namespace {

// Two-line rows: line A above line B.
constexpr float kLineAOffset = 0.075f;
constexpr float kLineBOffset = 0.015f;

bool Section(const UiSystem* ui, const char* key, uint32_t* line) {
  return FindUiSection(&gTextBank, key, ui->sectionLine, line) && *line != 0;
}

// Appends nothing when the line lies past the end of the text bank. The sum is made in 64 bits so
// that a large section line cannot wrap round to a small, seemingly valid one.
void AppendSectionLine(uint32_t section, uint32_t offset) {
  if (static_cast<uint64_t>(section) + offset < gTextBank.lineCount) AppendTextLine(&gTextBank, section + offset);
}

// Counting stops at the first record with cause 0, so graves have to fill the array from the front
// without gaps.
uint32_t CountGraves(const UiSystem*) {
  uint32_t n = 0;
  while (n < kGraveyardSize && gGraveyard[n].cause != 0) ++n;
  return n;
}

// Draws the whole grave in column 1 as two lines: number, pilot and cause above, score below.
// Without the icons section the names and numbers still appear, only the words around them are
// left out.
void DrawGraveCell(UiSystem* ui, uint32_t entry, uint32_t column, float x, float y, uint32_t tag) {
  if (column != 1 || entry >= kGraveyardSize || gGraveyard[entry].cause == 0) return;
  const GraveRecord& g = gGraveyard[entry];
  uint32_t icons = 0;
  const bool haveIcons = Section(ui, "[GRAVEYARD ICONS]", &icons);
  // The cause texts by cause 1..9: causes 4 and 5 share a line.
  constexpr uint32_t kCauseLine[10] = {0, 1, 2, 3, 4, 4, 5, 6, 7, 8};
  ResetScratch(&gTextBank);
  AppendUnsigned(&gTextBank, entry + 1);
  AppendDot(&gTextBank);
  AppendSpace(&gTextBank);
  AppendString(&gTextBank, g.pilotName);
  AppendChar(&gTextBank, ',');
  AppendSpace(&gTextBank);
  if (haveIcons && g.cause <= 9) AppendSectionLine(icons, kCauseLine[g.cause]);
  // Causes 3 to 5 end with the killer's name. The record keeps only a seed, so a temporary crew
  // member carrying that seed is enough to make the name again.
  if (g.cause >= 3 && g.cause <= 5) {
    const CrewMember killer{g.killerPilotSeed, 0, 0, 0, nullptr};
    char name[kPersonTextSize];
    MakePersonName(&killer, name);
    AppendSpace(&gTextBank);
    AppendString(&gTextBank, name);
    AppendDot(&gTextBank);
  }
  DrawScratchTextCentred(&gTextBank, tag, x, y + kLineAOffset);
  ResetScratch(&gTextBank);
  if (haveIcons) AppendSectionLine(icons, 9);
  AppendSpace(&gTextBank);
  AppendUnsigned(&gTextBank, g.score);
  AppendDot(&gTextBank);
  DrawScratchTextCentred(&gTextBank, tag, x, y + kLineBOffset);
}

// A save list that is not loaded counts as empty, whatever gSaveCount holds.
uint32_t CountSaves(const UiSystem*) { return gSaveList ? gSaveCount : 0; }

void DrawSaveCell(UiSystem* ui, uint32_t entry, uint32_t column, float x, float y, uint32_t tag) {
  if (column != 1 || !gSaveList || entry >= gSaveCount) return;
  const SaveSummary& s = gSaveList[entry];
  uint32_t icons = 0;
  const bool haveIcons = Section(ui, "[SAVEGAME ICONS]", &icons);
  ResetScratch(&gTextBank);
  AppendString(&gTextBank, s.pilotName);
  AppendSpace(&gTextBank);
  if (haveIcons && s.character < 6) AppendSectionLine(icons, (s.questDisabled ? 8 : 2) + s.character);
  DrawScratchTextCentred(&gTextBank, tag, x, y + kLineAOffset);
  ResetScratch(&gTextBank);
  if (haveIcons) AppendSectionLine(icons, 1);
  AppendSpace(&gTextBank);
  AppendDate(&gTextBank, s.saveTime);
  DrawScratchTextCentred(&gTextBank, tag, x, y + kLineBOffset);
}


// ---- The ship screens' lists -------------------------------------------------------------

using StackTest = bool (*)(const ItemDef* item);
// The exact opposite of IsCargo, so an item aboard a ship appears in one of the two lists and
// never in both.
bool IsEquipment(const ItemDef* d) { return d->type != 1 && d->type != 2; }
bool IsCargo(const ItemDef* d) { return d->type == 1 || d->type == 2; }
// Narrower than IsCargo: items of type 2 are listed as a ship's cargo but in neither of the
// market's two item lists.
bool IsCommodity(const ItemDef* d) { return d->type == 1; }

// Null when the ship is not docked, which leaves all the market lists empty.
StationMarket* Market(const UiSystem* ui) { return ui->dockedStation ? ui->dockedStation->market : nullptr; }

// The stacks a kind counts, with their list; a missing owner gives none.
ItemStack* StackList(const UiSystem* ui, uint32_t kind, StackTest* test) {
  // An unknown kind leaves test unset, but the null list returned with it keeps the callers' loops
  // from ever calling it.
  switch (kind) {
    case kUiListEquipment: *test = IsEquipment; return ui->shownShip ? ui->shownShip->items : nullptr;
    case kUiListCargo: *test = IsCargo; return ui->shownShip ? ui->shownShip->items : nullptr;
    case kUiListMarketGoods: *test = IsCommodity; return Market(ui) ? Market(ui)->goods : nullptr;
    case kUiListMarketEquipment: *test = IsEquipment; return Market(ui) ? Market(ui)->goods : nullptr;
    default: return nullptr;
  }
}

// Counts stacks, not units: a stack of 40 is one row. Stacks without an item are passed over.
uint32_t CountStacks(const UiSystem* ui, uint32_t kind) {
  StackTest test = nullptr;
  uint32_t n = 0;
  for (const ItemStack* s = StackList(ui, kind, &test); s; s = s->next) n += s->item && test(s->item);
  return n;
}

// The entry number goes down only on stacks that pass the test, because the && chain stops before
// the decrement for the others. With entry 1 and equipment wanted from types 1, 4, 5, type 1 is
// skipped, type 4 lowers entry to 0 and type 5 is returned. Null means the list has fewer rows.
ItemStack* NthStack(const UiSystem* ui, uint32_t kind, uint32_t entry) {
  StackTest test = nullptr;
  for (ItemStack* s = StackList(ui, kind, &test); s; s = s->next)
    if (s->item && test(s->item) && entry-- == 0) return s;
  return nullptr;
}

// The source table's functions receive no kind, so each kind gets its own instance with the kind
// built in.
template <uint32_t kKind>
uint32_t CountStackList(const UiSystem* ui) { return CountStacks(ui, kKind); }

// The item's name line, and the damaged word after it when the stack is damaged.
void AppendItemName(const ItemStack* s, bool grade) {
  if (s->item->textLine == 0) return;
  AppendSectionLine(s->item->textLine, 1);
  if (grade) {
    // Flag bits 1 to 6 choose a grade word and the lowest set bit wins. The words follow the name
    // line: bit 3 takes textLine + 4.
    for (uint32_t j = 1; j <= 6; ++j)
      if (s->flags & (1u << j)) {
        AppendSpace(&gTextBank);
        AppendChar(&gTextBank, '(');
        AppendSectionLine(s->item->textLine, 1 + j);
        AppendChar(&gTextBank, ')');
        break;
      }
  }
  uint32_t damaged = 0;
  if ((s->flags & kStackDamaged) && FindUiSection(&gTextBank, "[EQUIPMENT DAMAGED]", 0, &damaged) && damaged != 0) {
    AppendSpace(&gTextBank);
    AppendSectionLine(damaged, 1);
  }
}

// Columns mean different things by kind: ship lists use 1 for the name, and cargo alone adds its
// count in 2; market lists use 1 to 4 for name, carried, in stock and price. Any other pairing
// draws nothing.
void DrawStackCell(UiSystem* ui, uint32_t kind, uint32_t entry, uint32_t column, float x, float y, uint32_t tag) {
  const ItemStack* s = NthStack(ui, kind, entry);
  if (!s) return;
  ResetScratch(&gTextBank);
  const bool market = kind == kUiListMarketGoods || kind == kUiListMarketEquipment;
  // Market names are drawn straight from the text bank, without the grade or damaged word that a
  // ship's own stacks can show.
  if (column == 1 && market) {
    if (s->item->textLine != 0 && static_cast<uint64_t>(s->item->textLine) + 1 < gTextBank.lineCount)
      DrawTextLineCentred(&gTextBank, tag, s->item->textLine + 1, x, y);
    return;
  }
  if (column == 1) {
    AppendItemName(s, kind == kUiListCargo);
  } else if (column == 2 && kind == kUiListCargo) {
    AppendInt(&gTextBank, s->count);
  } else if (column == 2 && market) {
    // How many of the same item the shown ship carries: its first stack of it.
    if (!ui->shownShip) return;
    // Stays 0 when the ship has none, and that 0 is still written to the cell.
    int32_t carried = 0;
    for (const ItemStack* c = ui->shownShip->items; c; c = c->next)
      if (c->item && c->item->id == s->item->id) {
        carried = c->count;
        break;
      }
    AppendInt(&gTextBank, carried);
  } else if (column == 3 && market) {
    AppendInt(&gTextBank, s->count);
  } else if (column == 4 && market) {
    AppendMoney(&gTextBank, s->price);
  } else {
    return;
  }
  DrawScratchTextCentred(&gTextBank, tag, x, y);
}

template <uint32_t kKind>
void DrawStackListCell(UiSystem* ui, uint32_t entry, uint32_t column, float x, float y, uint32_t tag) {
  DrawStackCell(ui, kKind, entry, column, x, y, tag);
}

// Ships: the hangar's craft, and the market's ships for sale (all, or those the hangar takes).
bool FitsHangar(const UiSystem* ui, const ShipRecord* s) {
  // A craft exactly as large as maxDockSize still fits. If either hull is missing the answer is
  // no.
  return ui->shownShip && ui->shownShip->hull && s->hull && s->hull->size <= ui->shownShip->hull->maxDockSize;
}

const ShipRecord* ShipList(const UiSystem* ui, uint32_t kind) {
  if (kind == kUiListHangar) return ui->shownShip ? ui->shownShip->hangar : nullptr;
  return Market(ui) ? Market(ui)->shipsForSale : nullptr;
}

// Only the list of craft for sale is filtered; the hangar and the ships for sale count every
// record.
bool CountsShip(const UiSystem* ui, uint32_t kind, const ShipRecord* s) {
  return kind != kUiListCraftForSale || FitsHangar(ui, s);
}

template <uint32_t kKind>
uint32_t CountShipList(const UiSystem* ui) {
  if (kKind == kUiListCraftForSale && !ui->shownShip) return 0;
  uint32_t n = 0;
  for (const ShipRecord* s = ShipList(ui, kKind); s; s = s->next) n += CountsShip(ui, kKind, s);
  return n;
}

template <uint32_t kKind>
void DrawShipListCell(UiSystem* ui, uint32_t entry, uint32_t column, float x, float y, uint32_t tag) {
  const ShipRecord* ship = nullptr;
  // The loop ends once ship is set. As with the stacks, only records that count lower the entry
  // number, so the row agrees with CountShipList.
  for (const ShipRecord* s = ShipList(ui, kKind); s && !ship; s = s->next)
    if (CountsShip(ui, kKind, s) && entry-- == 0) ship = s;
  if (!ship) return;
  if (column == 2 && kKind != kUiListHangar) {
    // Craft for the hangar are bought outright; a new ship takes the shown one in trade.
    ResetScratch(&gTextBank);
    // The null trade-in is what makes a craft's price the outright one.
    AppendMoney(&gTextBank, PriceAfterTradeIn(ship, kKind == kUiListShipsForSale ? ui->shownShip : nullptr));
    DrawScratchTextCentred(&gTextBank, tag, x, y);
    return;
  }
  if (column != 1) return;
  // Craft in the hangar show their own name, while ships on sale show the name line of their hull.
  if (kKind == kUiListHangar) {
    DrawTextStringCentred(&gTextBank, tag, ship->name, x, y);
  } else if (ship->hull && ship->hull->textLine != 0 && static_cast<uint64_t>(ship->hull->textLine) + 1 < gTextBank.lineCount) {
    DrawTextLineCentred(&gTextBank, tag, ship->hull->textLine + 1, x, y);
  }
}

// People: aboard the shown ship or the selected craft, and for hire at the station.
const CrewMember* PeopleList(const UiSystem* ui, uint32_t kind) {
  // Each kind depends on another pointer of the screen system, and a null one gives an empty list.
  if (kind == kUiListCrew) return ui->shownShip ? ui->shownShip->crew : nullptr;
  if (kind == kUiListCraftCrew) return ui->selectedCraft ? ui->selectedCraft->crew : nullptr;
  return Market(ui) ? Market(ui)->crewForHire : nullptr;
}

template <uint32_t kKind>
uint32_t CountPeople(const UiSystem* ui) {
  uint32_t n = 0;
  for (const CrewMember* c = PeopleList(ui, kKind); c; c = c->next) ++n;
  return n;
}

template <uint32_t kKind>
void DrawPersonCell(UiSystem* ui, uint32_t entry, uint32_t column, float x, float y, uint32_t tag) {
  const CrewMember* person = PeopleList(ui, kKind);
  while (person && entry-- > 0) person = person->next;
  // Person is null here when the entry lies past the end of the list, for instance after somebody
  // has left it.
  if (!person || (column != 1 && column != 2)) return;
  char text[kPersonTextSize] = "";
  if (kKind == kUiListCrewForHire) {
    if (column == 1) {
      MakePersonName(person, text);
    } else {
      // One of the three specialist titles, the same every time for the same person.
      uint32_t section = 0;
      if (!FindUiSection(&gTextBank, "[CREW POSITION]", 0, &section) || section == 0) return;
      // The shared generator state is borrowed: seeding it with the person's seed gives the
      // repeatable draw, and putting the old value back keeps redrawing a list from disturbing
      // other random draws.
      const uint32_t saved = gGenState;
      gGenState = person->seed;
      const uint32_t r = RandomBelow(&gGenState, 3);
      gGenState = saved;
      ResetScratch(&gTextBank);
      AppendSectionLine(section, 7 + r);
      DrawScratchTextCentred(&gTextBank, tag, x, y);
      return;
    }
  } else if (column == 1) {
    MakeCrewMemberName(person, text);
  } else {
    // The title is made for the ship whose crew is being listed, so this choice has to match the
    // one in PeopleList.
    MakeCrewPositionTitle(person, text, kKind == kUiListCrew ? ui->shownShip : ui->selectedCraft);
  }
  ResetScratch(&gTextBank);
  AppendString(&gTextBank, text);
  DrawScratchTextCentred(&gTextBank, tag, x, y);
}

}  // namespace

// Lets other code turn a row number into the very stack drawn there. The result points into the
// live list, and is null when the row no longer exists.
ItemStack* ListStack(const UiSystem* ui, uint32_t kind, uint32_t entry) { return NthStack(ui, kind, entry); }

// Both functions of a pair must be built for the same kind as their slot, since the kind selects
// the list and the filter. The board lists add their own sources at the end.
void InstallScreenListSources() {
  gUiListSources[kUiListEquipment] = {CountStackList<kUiListEquipment>, DrawStackListCell<kUiListEquipment>};
  gUiListSources[kUiListCargo] = {CountStackList<kUiListCargo>, DrawStackListCell<kUiListCargo>};
  gUiListSources[kUiListMarketGoods] = {CountStackList<kUiListMarketGoods>, DrawStackListCell<kUiListMarketGoods>};
  gUiListSources[kUiListMarketEquipment] = {CountStackList<kUiListMarketEquipment>,
                                            DrawStackListCell<kUiListMarketEquipment>};
  gUiListSources[kUiListCrew] = {CountPeople<kUiListCrew>, DrawPersonCell<kUiListCrew>};
  gUiListSources[kUiListCrewForHire] = {CountPeople<kUiListCrewForHire>, DrawPersonCell<kUiListCrewForHire>};
  gUiListSources[kUiListCraftCrew] = {CountPeople<kUiListCraftCrew>, DrawPersonCell<kUiListCraftCrew>};
  gUiListSources[kUiListHangar] = {CountShipList<kUiListHangar>, DrawShipListCell<kUiListHangar>};
  gUiListSources[kUiListCraftForSale] = {CountShipList<kUiListCraftForSale>, DrawShipListCell<kUiListCraftForSale>};
  gUiListSources[kUiListShipsForSale] = {CountShipList<kUiListShipsForSale>, DrawShipListCell<kUiListShipsForSale>};
  gUiListSources[kUiListGraveyard] = {CountGraves, DrawGraveCell};
  gUiListSources[kUiListSavedGames] = {CountSaves, DrawSaveCell};
  InstallBoardListSources();
}
