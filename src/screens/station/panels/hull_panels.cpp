/*
 * Draws the two popups for a ship on sale: its hull figures with the price, and eight of its
 * equipment slots. Both take the ship from the same lookup, where the mode picks the list, and
 * draw nothing if it has no hull. Each row starts with a label from the panel's text section in
 * the shared scratch text, gets its value and is drawn before the next begins. The window's font
 * is used meanwhile, and gTahomaFont is set at the end.
 */
#include "screens/station/panels/hull_panels.h"

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/ships/ship_outfit.h"
#include "flight/ships/ship_record.h"
#include "screens/station/panels/info_panels.h"

namespace {

// The hangar list counts only ships that fit, so the mode must match the list in the window
// beneath; otherwise the same row number would name a different ship.
const ShipRecord* ShownShipForSale(const UiSystem* ui, int32_t mode) {
  const ShipRecord* s = ChosenShip(ui, mode == kHullForHangar ? kUiListCraftForSale : kUiListShipsForSale);
  return s && s->hull ? s : nullptr;
}

bool HasLine(uint32_t line) { return line != 0 && line < gTextBank.lineCount; }

void AppendName(uint32_t textLine) {
  if (HasLine(textLine + 1)) AppendTextLine(&gTextBank, textLine + 1);
}

// A negative figure becomes 0, since a plain conversion would turn -1 into 4294967295.
uint32_t Tonnes(int32_t v) { return v < 0 ? 0u : static_cast<uint32_t>(v); }

}  // namespace

void DrawHullInfoPanel(UiSystem* ui, int32_t mode) {
  const ShipRecord* ship = ShownShipForSale(ui, mode);
  if (!ship) return;
  const UiWindow& win = ui->windows[CurrentUiWindowIndex(ui)];
  if (win.font) gTextBank.font = win.font;
  const uint32_t section = FindInfoPanelSection(ui, "[HULL INFO]");
  const HullDef* h = ship->hull;

  BeginLabelledValue(section, 1);
  AppendName(h->textLine);
  DrawPanelScratchRow(ui, 0);
  BeginLabelledValue(section, 2);
  AppendTonnes(&gTextBank, Tonnes(h->size));
  DrawPanelScratchRow(ui, 1);
  BeginLabelledValue(section, 3);
  // What the hull's own tonnage leaves of its size: size 100 with hull tonnage 40 shows 60.
  AppendInt(&gTextBank, h->size - h->hullTonnage);
  DrawPanelScratchRow(ui, 2);
  BeginLabelledValue(section, 4);
  AppendPair(h->crewPosts, h->berths);
  DrawPanelScratchRow(ui, 3);
  BeginLabelledValue(section, 5);
  AppendUnsigned(&gTextBank, h->turretCount);
  DrawPanelScratchRow(ui, 4);
  // Rows 0 to 4 are common to both modes. A hangar craft then ends with its price on row 5, while
  // other ships show hangar and docking figures on rows 5 and 6 and the price on row 7.
  if (mode == kHullForHangar) {
    // A carried craft is bought outright: no trade-in.
    BeginLabelledValue(section, 9);
    AppendMoney(&gTextBank, ComputeShipPrice(ship, nullptr));
    DrawPanelScratchRow(ui, 5);
  } else {
    BeginLabelledValue(section, 6);
    AppendPair(h->hangarCapacity, static_cast<int32_t>(h->portCount));
    DrawPanelScratchRow(ui, 5);
    BeginLabelledValue(section, 7);
    AppendInt(&gTextBank, h->maxDockSize);
    DrawPanelScratchRow(ui, 6);
    BeginLabelledValue(section, 8);
    AppendMoney(&gTextBank, PriceAfterTradeIn(ship, ui->shownShip));
    DrawPanelScratchRow(ui, 7);
  }
  gTextBank.font = &gTahomaFont;
}

void DrawHullEquipmentPanel(UiSystem* ui, int32_t mode) {
  const ShipRecord* ship = ShownShipForSale(ui, mode);
  if (!ship) return;
  const UiWindow& win = ui->windows[CurrentUiWindowIndex(ui)];
  if (win.font) gTextBank.font = win.font;
  const uint32_t section = FindInfoPanelSection(ui, "[HULL EQUIPMENT FITTED]");
  // Launchers, turrets, countermeasures and escape pods are not listed.
  const ItemStack* const slots[8] = {ship->hyperdriveSlot, ship->thrusterSlot, ship->forwardWeaponSlot, ship->shieldSlot,
                                     ship->armourSlot,     ship->hooverSlot,   ship->scannerSlot,       ship->radarSlot};
  for (uint32_t row = 0; row < 8; ++row) {
    BeginLabelledValue(section, row + 2);
    const ItemStack* s = slots[row];
    if (s && s->item) AppendName(s->item->textLine);
    else if (static_cast<uint64_t>(section) + 1 < gTextBank.lineCount) AppendTextLine(&gTextBank, section + 1);
    DrawPanelScratchRow(ui, row);
  }
  gTextBank.font = &gTahomaFont;
}
