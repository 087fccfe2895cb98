// The missions service of the docked ship screens: an offer taken from the station's board
// (its cargo loaded or its passenger brought aboard, its target tracked), a mission finished
// at its destination, and a pilot of the most-wanted board tracked on the hyper map. The
// callbacks are declared with the other ship-screen buttons.
#include <cstdint>
#include <cstring>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "engine/ui/ui_messages.h"
#include "flight/ships/crew.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_record.h"
#include "galaxy/missions.h"
#include "galaxy/person_names.h"
#include "galaxy/traffic_record.h"
#include "screens/screen_lists.h"
#include "screens/station/panels/info_panels.h"
#include "screens/station/services/service_kit.h"
#include "screens/station/ship_actions.h"

namespace {

constexpr const char* kAcceptSection = "[ACCEPT MISSION]";
constexpr uint32_t kLineNoRoom = 1;   // and the next, with the cargo's name
constexpr uint32_t kLineAccepted = 3;
constexpr uint32_t kLineNoBerth = 4;              // and the next, with the passenger's name
constexpr uint32_t kLineTargetTracked = 6;        // and the two next
constexpr uint32_t kLineWantedPilot = 9;          // after the passenger's name, and the next
constexpr uint32_t kLineTargetMarked = 11;        // and the two next
constexpr uint32_t kLinePoliceNoContracts = 14;   // and the two next
constexpr uint32_t kLineSixMissions = 17;         // and the next
constexpr uint32_t kLineTooBigToDock = 19;        // and the next
constexpr const char* kFinishSection = "[FINISH MISSION]";
constexpr uint32_t kLineEndsAt = 1;   // with the destination's name
constexpr uint32_t kLineDockThere = 2;
constexpr uint32_t kLinePaidInFull = 3;   // after the client's name
constexpr uint32_t kLineComplete = 4;
constexpr uint32_t kLineNotDone = 5;
constexpr uint32_t kLineDamageFrown = 6;   // after the client's name
constexpr uint32_t kLineRewardCut = 7;
constexpr const char* kTrackSection = "[TRACK MOST WANTED]";
constexpr uint32_t kLineNeedScanner = 1;    // and the next
constexpr uint32_t kLinePilotTracked = 3;   // and the next
constexpr uint32_t kLinePilotMarked = 5;    // and the next

constexpr uint32_t kMostMissionsHeld = 6;
// A wanted pilot above this takes no passengers.
constexpr uint16_t kMostFinePointsForPassengers = 150;

constexpr int32_t kRevealHidden = 0;
constexpr int32_t kRevealTracked = -2;

uint32_t MissionCount(const ShipRecord* ship) {
  uint32_t n = 0;
  for (const MissionRecord* m = ship->missions; m; m = m->next) ++n;
  return n;
}

bool HasTrackingScanner(const ShipRecord* ship) {
  const ItemStack* scanner = ship->scannerSlot;
  return scanner && scanner->item && (scanner->item->scanFlags & kScanTracking);
}

// The destination station's docks take a ship no bigger than its hull allows; a destination
// that is gone takes nobody.
bool DestinationTakes(const TrafficRecord* destination, const ShipRecord* ship) {
  if (!destination || !destination->hull) return false;
  const int32_t size = ship->hull ? ship->hull->size : 0;
  return size <= destination->hull->maxDockSize;
}

// The rows of a result, each built in the scratch string and kept, then shown together once
// the overlay has closed (closing draws the page afresh, scratch string and all).
struct Composer {
  uint32_t section;
  char rows[3][sizeof(TextBank::scratch)] = {};
  uint32_t count = 0;

  Composer& Start() {
    ResetScratch(&gTextBank);
    return *this;
  }
  Composer& Line(uint32_t n) {
    AppendServiceLine(section, n);
    return *this;
  }
  Composer& Text(const char* t) {
    AppendString(&gTextBank, t);
    return *this;
  }
  Composer& Blank() {
    AppendSpace(&gTextBank);
    return *this;
  }
  Composer& Dot() {
    AppendDot(&gTextBank);
    return *this;
  }
  Composer& End() {
    if (count < 3) {
      char* row = rows[count++];
      const size_t n = strnlen(gTextBank.scratch, sizeof rows[0] - 1);
      std::memcpy(row, gTextBank.scratch, n);
      row[n] = 0;
    }
    return *this;
  }
  void Show(UiSystem* ui) {
    CloseServiceOverlay(ui);
    OpenComposedMessage(ui);
    for (uint32_t i = 0; i < count; ++i) {
      ResetScratch(&gTextBank);
      AppendString(&gTextBank, rows[i]);
      DrawComposedRow(ui, i);
    }
  }
};

Composer ComposerFor(const UiSystem* ui, const char* key) { return Composer{ServiceSection(ui, key)}; }

// "No room in the hold / for the <item>."
void RefuseForRoom(UiSystem* ui, const ItemDef* cargo) {
  Composer c = ComposerFor(ui, kAcceptSection);
  c.Start().Line(kLineNoRoom).End();
  c.Start().Line(kLineNoRoom + 1).Blank();
  if (cargo->textLine != 0 && cargo->textLine + 1u < gTextBank.lineCount) AppendTextLine(&gTextBank, cargo->textLine + 1);
  c.Dot().End().Show(ui);
}

void RefuseForBerth(UiSystem* ui, const char* passenger) {
  Composer c = ComposerFor(ui, kAcceptSection);
  c.Start().Line(kLineNoBerth).End();
  c.Start().Line(kLineNoBerth + 1).Blank().Text(passenger).Dot().End().Show(ui);
}

// Loads what the offer asks to carry; false, with the refusal shown and nothing changed, when
// the ship cannot take the mission.
bool TakeAboard(UiSystem* ui, ShipRecord* ship, const MissionRecord* m) {
  switch (m->kind) {
    case kMissionDeliver: {
      ItemDef* cargo = m->cargo;
      if (!cargo) return false;   // an offer whose cargo is unknown is no offer
      if (ship->freeCargo < cargo->size) {
        RefuseForRoom(ui, cargo);
        return false;
      }
      if (!DestinationTakes(m->destination, ship)) {
        Refuse(ui, kAcceptSection, kLineTooBigToDock, kLineTooBigToDock + 1);
        return false;
      }
      // A stack already at the most it can count takes no more: as good as a full hold.
      if (!AddItemUnit(ship, cargo)) {
        RefuseForRoom(ui, cargo);
        return false;
      }
      return true;
    }
    case kMissionPassenger: {
      char passenger[kPersonTextSize];
      MakeSeedPersonName(m->subject, passenger);
      if (ship->captain && ship->captain->finePoints > kMostFinePointsForPassengers) {
        Composer c = ComposerFor(ui, kAcceptSection);
        c.Start().Text(passenger).Blank().Line(kLineWantedPilot).End();
        c.Start().Line(kLineWantedPilot + 1).End().Show(ui);
        return false;
      }
      if (ship->freeBerths <= 0) {
        RefuseForBerth(ui, passenger);
        return false;
      }
      if (!DestinationTakes(m->destination, ship)) {
        Refuse(ui, kAcceptSection, kLineTooBigToDock, kLineTooBigToDock + 1);
        return false;
      }
      if (!AddPassenger(ship, m->subject)) {
        RefuseForBerth(ui, passenger);
        return false;
      }
      return true;
    }
    case kMissionKillCrew:
      if (ship->role == kRolePolice) {
        Refuse(ui, kAcceptSection, kLinePoliceNoContracts, kLinePoliceNoContracts + 1, kLinePoliceNoContracts + 2);
        return false;
      }
      return true;
    default: return true;
  }
}

MissionRecord** LinkTo(MissionRecord** head, const MissionRecord* m) {
  for (MissionRecord** at = head; *at; at = &(*at)->next)
    if (*at == m) return at;
  return nullptr;
}

// The offer leaves the board for the tail of the ship's missions.
void MoveToShip(StationMarket* market, MissionRecord* offer, ShipRecord* ship) {
  MissionRecord** from = LinkTo(&market->missionOffers, offer);
  if (!from) return;
  *from = offer->next;
  offer->next = nullptr;
  MissionRecord** to = &ship->missions;
  while (*to) to = &(*to)->next;
  *to = offer;
}

}  // namespace

void AcceptMission(UiSystem* ui) {
  ShipRecord* ship = ui ? ui->shownShip : nullptr;
  ShipRecord* station = ui ? ui->dockedStation : nullptr;
  if (!ship || !DockedFor(ui, {.market = true})) return;
  // Six missions are the most a ship holds, whatever the offer.
  if (MissionCount(ship) >= kMostMissionsHeld) {
    Refuse(ui, kAcceptSection, kLineSixMissions, kLineSixMissions + 1);
    return;
  }
  MissionRecord* m = ChosenMission(ui, kUiListMissionOffers);
  if (!m || !TakeAboard(ui, ship, m)) return;
  // The record itself moves: it is the copy the ship keeps, and the board holds it no more.
  MoveToShip(station->market, m, ship);
  CloseServiceOverlay(ui);

  if (m->kind < kMissionFreePrisoner || m->kind > kMissionKillCrew || !m->target || !HasTrackingScanner(ship)) {
    ShowMessage(ui, kAcceptSection, kLineAccepted, 0, 0);
  } else if (m->target->reveal == kRevealHidden) {
    m->target->reveal = kRevealTracked;
    ShowMessage(ui, kAcceptSection, kLineTargetTracked, kLineTargetTracked + 1, kLineTargetTracked + 2);
  } else {
    ShowMessage(ui, kAcceptSection, kLineTargetMarked, kLineTargetMarked + 1, kLineTargetMarked + 2);
  }
}

void FinishMission(UiSystem* ui) {
  ShipRecord* ship = ui ? ui->shownShip : nullptr;
  if (!ship) return;
  MissionRecord* m = ChosenMission(ui, kUiListMissions);
  if (!m) return;
  const ShipRecord* station = ui->dockedStation;
  if (!station || !m->destination || station->traffic != m->destination) {
    char where[kPersonTextSize] = {};
    MakeTrafficCallsign(m->destination, where);
    Composer c = ComposerFor(ui, kFinishSection);
    c.Start().Line(kLineEndsAt).Blank().Text(where).End();
    c.Start().Line(kLineDockThere).End().Show(ui);
    return;
  }
  if (!CheckMissionDone(m, ship, station)) {
    Refuse(ui, kFinishSection, kLineNotDone);
    return;
  }
  char client[kPersonTextSize];
  MakeSeedPersonName(m->seed, client);
  const bool cut = CompleteMission(m, ship) == 1;
  Composer c = ComposerFor(ui, kFinishSection);
  c.Start().Text(client).Blank().Line(cut ? kLineDamageFrown : kLinePaidInFull).End();
  c.Start().Line(cut ? kLineRewardCut : kLineComplete).End().Show(ui);
}

void TrackMostWanted(UiSystem* ui) {
  ShipRecord* ship = ui ? ui->shownShip : nullptr;
  // The board hangs at police stations only.
  if (!ship || !DockedFor(ui, {.role = kRolePoliceStation})) return;
  TrafficRecord* rec = ChosenWanted(ui);
  if (!rec) return;
  if (!HasTrackingScanner(ship)) {
    Refuse(ui, kTrackSection, kLineNeedScanner, kLineNeedScanner + 1);
    return;
  }
  if (rec->reveal == kRevealHidden) {
    rec->reveal = kRevealTracked;
    Refuse(ui, kTrackSection, kLinePilotTracked, kLinePilotTracked + 1);
  } else {
    Refuse(ui, kTrackSection, kLinePilotMarked, kLinePilotMarked + 1);
  }
}
