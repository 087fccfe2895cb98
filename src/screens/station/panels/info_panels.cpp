/*
 * Finds the record behind the row chosen in the window beneath a popup, and draws the popup's text
 * rows. The Chosen functions get an entry number from ChosenEntryIndex and look it up in the
 * ship's, the station's or a global list, giving null when the row or the entry is not valid. For
 * a composed row, BeginLabelledValue starts the shared scratch text, the Append functions add to
 * it and DrawPanelScratchRow places it in the current window.
 */
#include "screens/station/panels/info_panels.h"

#include "catalogues/hull_defs.h"
#include "engine/fonts.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "engine/ui/ui_elements.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_record.h"
#include "galaxy/graveyard.h"
#include "galaxy/missions.h"
#include "galaxy/most_wanted.h"
#include "galaxy/person_names.h"
#include "galaxy/save_list.h"
#include "screens/screen_lists.h"

namespace {

StationMarket* Market(const UiSystem* ui) { return ui->dockedStation ? ui->dockedStation->market : nullptr; }

// Entry 0 is the first node; a list shorter than the entry gives null, as does an empty one.
template <typename T>
T* Nth(T* node, uint32_t entry) {
  while (node && entry-- > 0) node = node->next;
  return node;
}

}  // namespace

uint32_t InfoPanelTag(const UiSystem* ui) { return UiPanelTag(CurrentUiWindowIndex(ui)); }

// The search is given the interface's current section line, and 0 means the key was not found.
uint32_t FindInfoPanelSection(const UiSystem* ui, const char* key) {
  uint32_t line = 0;
  return FindUiSection(&gTextBank, key, ui->sectionLine, &line) ? line : 0;
}

float PopupRowX(const UiWindow& win) { return win.originX + 1.0f / 32; }
// Rows lie 1/12 apart and y falls going down: row 0 is 1.5/12 = 0.125 below the origin, row 3 is
// 4.5/12 = 0.375 below.
float PopupRowY(const UiWindow& win, uint32_t row) { return win.originY - (static_cast<float>(row) + 1.5f) / 12; }

void DrawPanelLine(UiSystem* ui, uint32_t section, uint32_t line, uint32_t row) {
  // Added in 64 bits, because a wrapped 32-bit sum could pass for a valid line.
  if (static_cast<uint64_t>(section) + line >= gTextBank.lineCount) return;
  const UiWindow& win = ui->windows[CurrentUiWindowIndex(ui)];
  DrawTextLine(&gTextBank, InfoPanelTag(ui), section + line, PopupRowX(win), PopupRowY(win, row));
}

// Clears whatever the previous row left behind. The space is added even when the label is missing,
// so the caller just appends the value and draws.
void BeginLabelledValue(uint32_t section, uint32_t line) {
  ResetScratch(&gTextBank);
  if (static_cast<uint64_t>(section) + line < gTextBank.lineCount) AppendTextLine(&gTextBank, section + line);
  AppendSpace(&gTextBank);
}

void AppendPair(int32_t a, int32_t b) {
  AppendInt(&gTextBank, a);
  AppendChar(&gTextBank, '/');
  AppendInt(&gTextBank, b);
}

void AppendSectorPlace(int32_t x, int32_t y) {
  AppendChar(&gTextBank, '[');
  AppendInt(&gTextBank, x);
  AppendChar(&gTextBank, ',');
  AppendInt(&gTextBank, y);
  AppendChar(&gTextBank, ']');
}

uint32_t MakeSeedPersonName(uint32_t seed, char* out) {
  // Only the seed is filled in, for a name wanted where no crew record is at hand.
  const CrewMember person{seed, 0, 0, 0, nullptr};
  return MakePersonName(&person, out);
}

void DrawPanelScratchRow(UiSystem* ui, uint32_t row) {
  const UiWindow& win = ui->windows[CurrentUiWindowIndex(ui)];
  DrawScratchText(&gTextBank, InfoPanelTag(ui), PopupRowX(win), PopupRowY(win, row));
}

bool ChosenEntryIndex(const UiSystem* ui, uint32_t* entry) {
  // The popup is itself the current window, so the choice is read from the focus of the window
  // before it. The entry is written only on success.
  if (ui->previousWindow >= kUiWindowCount) return false;
  const UiWindow& win = ui->windows[ui->previousWindow];
  if (win.focus >= kUiElementCount) return false;
  const UiElement& e = win.elements[win.focus];
  if (!e.active || !e.listRow) return false;
  *entry = e.value;
  return true;
}

ItemStack* ChosenStack(const UiSystem* ui, uint32_t listKind) {
  uint32_t entry = 0;
  if (!ChosenEntryIndex(ui, &entry)) return nullptr;
  switch (listKind) {
    case kUiListEquipment:
    case kUiListCargo:
    case kUiListMarketGoods:
    case kUiListMarketEquipment: return ListStack(ui, listKind, entry);
    default: return nullptr;
  }
}

CrewMember* ChosenPerson(const UiSystem* ui, uint32_t listKind) {
  uint32_t entry = 0;
  if (!ChosenEntryIndex(ui, &entry)) return nullptr;
  switch (listKind) {
    case kUiListCrew: return ui->shownShip ? Nth(ui->shownShip->crew, entry) : nullptr;
    case kUiListCraftCrew: return ui->selectedCraft ? Nth(ui->selectedCraft->crew, entry) : nullptr;
    case kUiListCrewForHire: return Market(ui) ? Nth(Market(ui)->crewForHire, entry) : nullptr;
    default: return nullptr;
  }
}

ShipRecord* ChosenShip(const UiSystem* ui, uint32_t listKind) {
  uint32_t entry = 0;
  if (!ChosenEntryIndex(ui, &entry)) return nullptr;
  switch (listKind) {
    case kUiListHangar: return ui->shownShip ? Nth(ui->shownShip->hangar, entry) : nullptr;
    case kUiListShipsForSale: return Market(ui) ? Nth(Market(ui)->shipsForSale, entry) : nullptr;
    case kUiListCraftForSale: {
      // Only the ships the shown ship's hangar takes are counted.
      if (!Market(ui) || !ui->shownShip || !ui->shownShip->hull) return nullptr;
      // The fit is tested first, so only ships that fit use up the count. With a limit of 30,
      // sizes 10, 50 and 20 and entry 1, the 10 takes the count to 0, the 50 is skipped and the 20
      // is returned.
      for (ShipRecord* s = Market(ui)->shipsForSale; s; s = s->next)
        if (s->hull && s->hull->size <= ui->shownShip->hull->maxDockSize && entry-- == 0) return s;
      return nullptr;
    }
    default: return nullptr;
  }
}

MissionRecord* ChosenMission(const UiSystem* ui, uint32_t listKind) {
  uint32_t entry = 0;
  if (!ChosenEntryIndex(ui, &entry)) return nullptr;
  switch (listKind) {
    case kUiListMissions: return ui->shownShip ? Nth(ui->shownShip->missions, entry) : nullptr;
    case kUiListMissionOffers: return Market(ui) ? Nth(Market(ui)->missionOffers, entry) : nullptr;
    default: return nullptr;
  }
}

TrafficRecord* ChosenWanted(const UiSystem* ui) {
  uint32_t entry = 0;
  // The bound is checked before the scan reads the table. Null and the sentinel both count as
  // empty, and a filled slot beyond an empty one is not reachable.
  if (!ChosenEntryIndex(ui, &entry) || entry >= kMostWantedCount) return nullptr;
  // The list ends at its first empty slot.
  for (uint32_t i = 0; i <= entry; ++i)
    if (!gMostWanted[i] || gMostWanted[i] == &gWantedSentinel) return nullptr;
  return gMostWanted[entry];
}

const GraveRecord* ChosenGrave(const UiSystem* ui) {
  uint32_t entry = 0;
  if (!ChosenEntryIndex(ui, &entry) || entry >= kGraveyardSize) return nullptr;
  // A cause of 0 marks an unused grave and ends the list: with grave 1 unused, entry 3 gives null
  // even if it is filled.
  for (uint32_t i = 0; i <= entry; ++i)
    if (gGraveyard[i].cause == 0) return nullptr;
  return &gGraveyard[entry];
}

const SaveSummary* ChosenSave(const UiSystem* ui) {
  uint32_t entry = 0;
  // The pointer leads into the save list itself, so it holds only as long as that list is kept.
  if (!ChosenEntryIndex(ui, &entry) || !gSaveList || entry >= gSaveCount) return nullptr;
  return &gSaveList[entry];
}
