/*
 * Feeds three on-screen lists through count and draw callbacks stored in gUiListSources. The count
 * functions tell how many rows a list has, and the draw functions compose one cell in the text
 * bank's shared scratch line and place it centred. Mission rows walk a linked list taken from the
 * shown ship or the docked station's market, while wanted rows index gMostWanted. Wording variants
 * come from gGenState, so the order in which names and random draws happen decides what a row
 * says.
 */
#include "screens/board_lists.h"

#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/random.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_list_sources.h"
#include "flight/ships/ship_record.h"
#include "galaxy/missions.h"
#include "galaxy/most_wanted.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic_record.h"

namespace {

// Two-line rows: line A above line B, as the other two-line lists draw them.
constexpr float kLineAOffset = 0.075f;
constexpr float kLineBOffset = 0.015f;

// Gives the head of the list for a kind; a missing ship, station or market yields null, which the
// callers treat as an empty list.
const MissionRecord* Missions(const UiSystem* ui, uint32_t kind) {
  if (kind == kUiListMissions) return ui->shownShip ? ui->shownShip->missions : nullptr;
  const ShipRecord* station = ui->dockedStation;
  return station && station->market ? station->market->missionOffers : nullptr;
}

template <uint32_t kKind>
uint32_t CountMissions(const UiSystem* ui) {
  uint32_t n = 0;
  for (const MissionRecord* m = Missions(ui, kKind); m; m = m->next) ++n;
  return n;
}

void AppendLine(uint32_t section, uint32_t n) {
  // Section 0 appends nothing. The sum is made in 64 bits because in 32 bits a section of
  // 4294967295 plus 3 would wrap to 2 and pass the bound.
  if (section && static_cast<uint64_t>(section) + n < gTextBank.lineCount) AppendTextLine(&gTextBank, section + n);
}

void AppendSeedName(uint32_t seed) {
  const CrewMember person{seed, 0, 0, 0, nullptr};
  char name[kPersonTextSize];
  MakePersonName(&person, name);
  AppendString(&gTextBank, name);
}

// Line B of a mission row; false when it names a record that is gone.
bool ComposeMissionLineB(const MissionRecord* m, uint32_t icons) {
  const TrafficRecord* d = m->destination;
  auto sector = [d] {
    AppendChar(&gTextBank, '[');
    AppendInt(&gTextBank, d->sectorX);
    AppendChar(&gTextBank, ',');
    AppendInt(&gTextBank, d->sectorY);
    AppendChar(&gTextBank, ']');
    AppendDot(&gTextBank);
  };
  switch (m->kind) {
    case kMissionDeliver:
      // This check comes before anything is appended, and sector() dereferences d, so it may run
      // only after d is known to be non-null.
      if (!d || !m->cargo || m->cargo->textLine == 0) return false;
      AppendLine(m->cargo->textLine, 2);
      AppendSpace(&gTextBank);
      AppendLine(icons, 3);
      AppendSpace(&gTextBank);
      sector();
      return true;
    case kMissionPassenger: {
      const uint32_t r = RandomBelow(&gGenState, 3);
      if (!d) return false;
      AppendLine(icons, 4 + r);
      AppendSpace(&gTextBank);
      sector();
      return true;
    }
    case kMissionFreePrisoner:
    case kMissionBringInPilot:
    case kMissionKillCrew: {
      uint32_t line = m->kind == kMissionFreePrisoner ? 7 : 8;
      if (m->kind == kMissionKillCrew) line = 9 + RandomBelow(&gGenState, 3);
      AppendLine(icons, line);
      AppendSpace(&gTextBank);
      AppendSeedName(m->subject);
      AppendDot(&gTextBank);
      return true;
    }
    default: return false;
  }
}

template <uint32_t kKind>
void DrawMissionCell(UiSystem* ui, uint32_t entry, uint32_t column, float x, float y, uint32_t tag) {
  if (column != 1) return;
  const MissionRecord* m = Missions(ui, kKind);
  while (m && entry-- > 0) m = m->next;
  // Entry 2 follows next twice; an entry beyond the end of the list arrives here as null and draws
  // nothing.
  if (!m) return;
  uint32_t icons = 0;
  if (!FindUiSection(&gTextBank, "[MISSION ICONS]", ui->sectionLine, &icons)) icons = 0;
  // The client's name loads gGenState: the variant drawn after it is the same every time.
  ResetScratch(&gTextBank);
  AppendSeedName(m->seed);
  AppendSpace(&gTextBank);
  AppendLine(icons, 1);
  AppendSpace(&gTextBank);
  AppendMoney(&gTextBank, m->reward);
  DrawScratchTextCentred(&gTextBank, tag, x, y + kLineAOffset);
  ResetScratch(&gTextBank);
  if (ComposeMissionLineB(m, icons)) DrawScratchTextCentred(&gTextBank, tag, x, y + kLineBOffset);
}

// Counting stops at the first null or sentinel, so entries behind a gap are not shown, and any
// entry below the count is a real record.
uint32_t CountWanted(const UiSystem*) {
  uint32_t n = 0;
  while (n < kMostWantedCount && gMostWanted[n] && gMostWanted[n] != &gWantedSentinel) ++n;
  return n;
}

void DrawWantedCell(UiSystem* ui, uint32_t entry, uint32_t column, float x, float y, uint32_t tag) {
  if (entry >= CountWanted(ui) || (column != 1 && column != 2)) return;
  const CrewMember pilot = WantedPilot(gMostWanted[entry]);
  ResetScratch(&gTextBank);
  if (column == 1) {
    char name[kPersonTextSize];
    MakePersonNameWithNickname(&pilot, name);
    AppendString(&gTextBank, name);
  } else {
    // The larger of the two rewards the class offers.
    const PersonRewards r = PersonRewardsFor(pilot.seed, pilot.finePoints);
    // With a capture reward of 500 and a kill reward of 300, the row shows 500.
    AppendMoney(&gTextBank, r.capture > r.kill ? r.capture : r.kill);
  }
  DrawScratchTextCentred(&gTextBank, tag, x, y);
}

}  // namespace

CrewMember WantedPilot(const TrafficRecord* rec) {
  CrewMember pilot{};
  if (!rec) return pilot;
  const ShipRecord* player = gPlayerState.playerShip;
  if (player && player->captain && player->traffic == rec) {
    pilot = *player->captain;
    // The copy stands alone: its link into the player's crew list is cut.
    pilot.next = nullptr;
    return pilot;
  }
  gGenState = StepGenerator(rec->seed);
  pilot.seed = gGenState;
  pilot.finePoints = rec->bounty;
  return pilot;
}

void InstallBoardListSources() {
  // Each template instance fixes the kind at compile time, since the callbacks get no kind
  // argument.
  gUiListSources[kUiListMissions] = {CountMissions<kUiListMissions>, DrawMissionCell<kUiListMissions>};
  gUiListSources[kUiListMissionOffers] = {CountMissions<kUiListMissionOffers>, DrawMissionCell<kUiListMissionOffers>};
  gUiListSources[kUiListMostWanted] = {CountWanted, DrawWantedCell};
}
