/*
 * Draws the popup panels for a hangar craft, a cargo stack or station commodity, and a person.
 * Each public function resolves the row chosen in the window beneath, leaves with nothing drawn if
 * there is none, and then finds its text section and draws row after row. A composed row is built
 * in the text bank's single scratch text, so it must be reset, filled and drawn before the next
 * begins. The bank's font is shared as well: it is taken from the window and set to gTahomaFont at
 * the end.
 */
#include "screens/station/panels/crew_cargo_panels.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/random.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_windows.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_record.h"
#include "galaxy/person_names.h"
#include "screens/station/panels/info_panels.h"

namespace {

constexpr uint32_t kGradeCount = 6;

bool HasLine(uint32_t at) { return at != 0 && at < gTextBank.lineCount; }

// The name line of an item or a hull: the one after its section's key.
void AppendNameOf(uint32_t textLine) {
  // When either line is missing nothing is appended, and the caller still draws its row without
  // the name.
  if (HasLine(textLine) && HasLine(textLine + 1)) AppendTextLine(&gTextBank, textLine + 1);
}

// A window without a font leaves the bank's font as it is. The callers return early only before
// this point, so the font is put back on each path that reaches it.
void BindPanelFont(UiSystem* ui) {
  const UiWindow& win = CurrentUiWindow(ui);
  if (win.font) gTextBank.font = win.font;
}

void DrawStringRow(UiSystem* ui, const char* text, uint32_t row) {
  ResetScratch(&gTextBank);
  AppendString(&gTextBank, text);
  DrawPanelScratchRow(ui, row);
}

void DrawTierRow(UiSystem* ui, uint32_t section, const ItemDef* item, uint32_t row) {
  const uint32_t line = item->tier >= 1 && item->tier <= 5 ? static_cast<uint32_t>(item->tier) : 6;
  DrawPanelLine(ui, section, line, row);
}

// AppendMoney gets a 32-bit amount, so larger values are held at the limit instead of wrapping:
// 3000000000 shows as 2147483647.
void AppendPrice(int64_t money) {
  const int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  AppendMoney(&gTextBank, static_cast<int32_t>(money < lo ? lo : money > hi ? hi : money));
}

const StationMarket* DockedMarket(const UiSystem* ui) {
  return ui->dockedStation ? ui->dockedStation->market : nullptr;
}

void DrawStationCommodity(UiSystem* ui, uint32_t section, const ItemStack* stack) {
  const ItemDef* item = stack->item;
  ResetScratch(&gTextBank);
  AppendNameOf(item->textLine);
  DrawPanelScratchRow(ui, 0);
  DrawTierRow(ui, section, item, 1);
  BeginLabelledValue(section, 7);
  AppendInt(&gTextBank, stack->count);
  DrawPanelScratchRow(ui, 2);
  BeginLabelledValue(section, 10);
  AppendMoney(&gTextBank, stack->price);
  // The first stack of the same item aboard supplies the price in brackets. With no shown ship, or
  // none of the item aboard, the brackets are left out.
  const ItemStack* own = nullptr;
  for (const ItemStack* s = ui->shownShip ? ui->shownShip->items : nullptr; s && !own; s = s->next)
    if (s->item == item) own = s;
  if (own) {
    AppendString(&gTextBank, " (");
    if (HasLine(section + 16)) AppendTextLine(&gTextBank, section + 16);
    AppendSpace(&gTextBank);
    AppendMoney(&gTextBank, own->price);
    AppendChar(&gTextBank, ')');
  }
  DrawPanelScratchRow(ui, 3);
  BeginLabelledValue(section, 11);
  // The factor counts in 128ths, as 0.0078125 is 1/128: a base price of 40 with a factor of 160
  // gives 50. Working in double keeps the product from overflowing an integer, and the fraction is
  // dropped.
  AppendPrice(static_cast<int64_t>(std::trunc(static_cast<double>(item->smoothedFactor) * item->basePrice * 0.0078125)));
  DrawPanelScratchRow(ui, 4);
  DrawPanelLine(ui, section, item->trend == 1 ? 12 : item->trend == -1 ? 13 : 14, 5);
}

void DrawShipCargo(UiSystem* ui, uint32_t section, const ItemStack* stack) {
  const ItemDef* item = stack->item;
  ResetScratch(&gTextBank);
  AppendNameOf(item->textLine);
  // Grade k is flag bit k + 1 and its wording is k + 2 lines after the item's key, just past the
  // name. Grade 0 is thus flag value 2 and line textLine + 2. The lowest grade bit set wins,
  // because the loop stops there.
  for (uint32_t k = 0; k < kGradeCount; ++k) {
    if (!(stack->flags & (1u << (k + 1)))) continue;
    AppendString(&gTextBank, " (");
    if (HasLine(item->textLine) && HasLine(item->textLine + k + 2)) AppendTextLine(&gTextBank, item->textLine + k + 2);
    AppendChar(&gTextBank, ')');
    break;
  }
  if ((stack->flags & kStackDamaged) && HasLine(gEquipmentDamagedTextLine) && HasLine(gEquipmentDamagedTextLine + 1)) {
    AppendSpace(&gTextBank);
    AppendTextLine(&gTextBank, gEquipmentDamagedTextLine + 1);
  }
  DrawPanelScratchRow(ui, 0);
  DrawTierRow(ui, section, item, 1);
  BeginLabelledValue(section, 8);
  AppendInt(&gTextBank, stack->count);
  DrawPanelScratchRow(ui, 2);
  // Mission cargo shows a fixed line in place of the price row.
  if (item->type == kItemMissionCargo) {
    DrawPanelLine(ui, section, 9, 3);
    return;
  }
  BeginLabelledValue(section, 15);
  AppendMoney(&gTextBank, stack->price);
  DrawPanelScratchRow(ui, 3);
}

}  // namespace

void DrawFighterInfoPanel(UiSystem* ui) {
  // Stored before the null test, so a row without a craft also clears the selection. The crew
  // panel's selected-craft mode reads this field.
  const ShipRecord* craft = ui->selectedCraft = ChosenShip(ui, kUiListHangar);
  if (!craft) return;
  BindPanelFont(ui);
  const uint32_t section = FindInfoPanelSection(ui, "[FIGHTER INFO]");
  // At most kShipNameBytes - 1 characters go into a zeroed buffer, so the copy is terminated even
  // when the name fills its whole field.
  char name[kShipNameBytes] = {};
  std::memcpy(name, craft->name, strnlen(craft->name, kShipNameBytes - 1));
  DrawStringRow(ui, name, 0);
  BeginLabelledValue(section, 1);
  if (craft->hull) AppendNameOf(craft->hull->textLine);
  DrawPanelScratchRow(ui, 1);
  BeginLabelledValue(section, 2);
  const ItemStack* weapon = craft->forwardWeaponSlot;
  if (weapon && weapon->item) AppendNameOf(weapon->item->textLine);
  else if (HasLine(section + 3)) AppendTextLine(&gTextBank, section + 3);
  DrawPanelScratchRow(ui, 2);
  // The pair is berths taken over berths in all: 6 berths with 2 free show as 4/6.
  const int64_t berths = craft->hull ? craft->hull->berths : 0;
  BeginLabelledValue(section, 4);
  AppendPair(static_cast<int32_t>(berths - craft->freeBerths), static_cast<int32_t>(berths));
  DrawPanelScratchRow(ui, 3);
  BeginLabelledValue(section, 5);
  if (craft->captain) {
    char captain[kPersonTextSize] = {};
    MakePersonName(craft->captain, captain);
    AppendString(&gTextBank, captain);
  } else if (HasLine(section + 6)) {
    AppendTextLine(&gTextBank, section + 6);
  }
  DrawPanelScratchRow(ui, 4);
  gTextBank.font = &gTahomaFont;
}

const ItemStack* DrawCargoInfoPanel(UiSystem* ui, int32_t mode) {
  // Station mode without a docked market falls back to the shown ship's cargo, so the list looked
  // up follows this flag and not the mode alone.
  const bool station = mode == kCargoPanelStation && DockedMarket(ui);
  if (!station && !ui->shownShip) return nullptr;
  const ItemStack* stack = ChosenStack(ui, station ? kUiListMarketGoods : kUiListCargo);
  if (!stack || !stack->item) return nullptr;
  BindPanelFont(ui);
  const uint32_t section = FindInfoPanelSection(ui, "[CARGO INFO]");
  if (station) DrawStationCommodity(ui, section, stack);
  else DrawShipCargo(ui, section, stack);
  gTextBank.font = &gTahomaFont;
  return stack;
}

const CrewMember* DrawCrewInfoPanel(UiSystem* ui, int32_t mode) {
  // Any mode other than the two tested means the shown ship's crew.
  const uint32_t list = mode == kCrewPanelSelectedCraft ? kUiListCraftCrew
                        : mode == kCrewPanelForHire     ? kUiListCrewForHire
                                                        : kUiListCrew;
  const CrewMember* person = ChosenPerson(ui, list);
  if (!person) return nullptr;
  BindPanelFont(ui);
  const uint32_t section = FindInfoPanelSection(ui, "[CREW INFO]");
  char text[kPersonTextSize] = {};
  // Several rows are optional, so the number advances only when a row is drawn and no gaps are
  // left.
  uint32_t row = 0;
  MakeCrewMemberName(person, text);
  DrawStringRow(ui, text, row++);
  if (mode != kCrewPanelForHire) {
    const ShipRecord* aboard = mode == kCrewPanelSelectedCraft ? ui->selectedCraft : ui->shownShip;
    std::memset(text, 0, sizeof text);
    MakeCrewPositionTitle(person, text, aboard);
    // Only someone on duty gets the label. The other case must still reset the scratch, or the
    // text of the name row would stay in front of the title.
    if (person->state == kCrewOnDuty) BeginLabelledValue(section, 1);
    else ResetScratch(&gTextBank);
    AppendString(&gTextBank, text);
    DrawPanelScratchRow(ui, row++);
  }
  if (person->state == kCrewOnDuty || person->state == kCrewOffDuty) {
    BeginLabelledValue(section, 2);
    // The post of the speciality, from the bank's first line on: nothing when it is missing.
    uint32_t position = 0;
    const uint32_t speciality = PersonTraitsOf(person->seed, &gGenState).speciality;
    // Speciality 0 is the seventh line after the key, and each further speciality is one line
    // lower.
    if (FindUiSection(&gTextBank, "[CREW POSITION]", 0, &position) && HasLine(position + 7 + speciality))
      AppendTextLine(&gTextBank, position + 7 + speciality);
    DrawPanelScratchRow(ui, row++);
    std::memset(text, 0, sizeof text);
    MakeCrewSpecialityText(person, text);
    DrawStringRow(ui, text, row++);
    BeginLabelledValue(section, 3);
    AppendMoney(&gTextBank, ShipCrewWage(person));
    if (mode == kCrewPanelSelectedCraft && HasLine(section + 4)) {
      AppendSpace(&gTextBank);
      AppendTextLine(&gTextBank, section + 4);
    }
    DrawPanelScratchRow(ui, row++);
  }
  // Tested apart from the duty state, so a wounded person who gets no wage rows still shows the
  // treatment price.
  if (person->flags & kCrewWounded) {
    BeginLabelledValue(section, 5);
    AppendMoney(&gTextBank, TreatmentCost(person));
    DrawPanelScratchRow(ui, row++);
  }
  gTextBank.font = &gTahomaFont;
  return person;
}
