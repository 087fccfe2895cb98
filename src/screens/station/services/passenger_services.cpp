// The person overlay's services for passengers and prisoners: locking a passenger up, setting a
// prisoner free, and handing either over to the police for the reward on their record or to
// pirates for a ransom.
#include <cstdint>

#include "engine/random.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "engine/ui/ui_records.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_record.h"
#include "galaxy/accounts.h"
#include "galaxy/missions.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "screens/station/panels/info_panels.h"
#include "screens/station/services/service_kit.h"
#include "screens/station/ship_actions.h"

namespace {

constexpr const char* kImprisonSection = "[IMPRISON PASSENGER]";
constexpr uint32_t kLineNoFreeGuard = 3;   // and the next
constexpr const char* kLiberateSection = "[LIBERATE PASSENGER]";
// Both state changes tell the same way: the person's name with line 1, then line 2.
constexpr uint32_t kLineStateChanged = 1;
constexpr uint32_t kLineStateRemark = 2;
constexpr const char* kPoliceSection = "[SURRENDER PASSENGER TO POLICE]";
constexpr uint32_t kLineHandedOver = 1;   // after the name
constexpr uint32_t kLineReward = 2;       // with the amount
constexpr uint32_t kLineNotWanted = 4;    // after the name, and the next
constexpr const char* kPiratesSection = "[SURRENDER PASSENGER TO PIRATES]";
constexpr uint32_t kLineTakenAway = 1;   // after the name
constexpr uint32_t kLineRansom = 2;      // with the amount
constexpr uint32_t kLineWoundedRemark = 3;
constexpr uint32_t kLineFirstRemark = 4;

constexpr uint16_t kRansomFinePoints = 75;
constexpr int32_t kHealthyRansomRate = 60;
constexpr int32_t kWoundedRansomRate = 5;
constexpr uint32_t kPirateRemarkCount = 4;

// The rows of the message box, each composed in the scratch string and drawn on its row.
void NamedRow(UiSystem* ui, uint32_t row, const CrewMember& person, uint32_t section, uint32_t line) {
  ResetScratch(&gTextBank);
  AppendPersonNameAndBlank(&person);
  AppendServiceLine(section, line);
  DrawComposedRow(ui, row);
}

void PlainRow(UiSystem* ui, uint32_t row, uint32_t section, uint32_t line) {
  ResetScratch(&gTextBank);
  AppendServiceLine(section, line);
  DrawComposedRow(ui, row);
}

// The player's missions about a person handed over end without reward or word. A delivery's
// subject is an item id, never a person, whatever its value.
void RemoveMissionsTiedTo(uint32_t seed) {
  ShipRecord* player = gPlayerState.playerShip;
  if (!player) return;
  for (MissionRecord* m = player->missions; m;) {
    MissionRecord* next = m->next;
    if (m->kind >= kMissionPassenger && m->kind <= kMissionKillCrew && m->subject == seed) RemoveShipMission(player, m);
    m = next;
  }
}

// The person leaves the shown ship, and with them every mission about them.
void HandOver(ShipRecord* ship, CrewMember* person) {
  RemoveMissionsTiedTo(person->seed);
  RemoveCrewMember(ship, person);
}

void Pay(ShipRecord* ship, int32_t amount) {
  ship->credits = AddCredits(ship->credits, amount);
  gPlayerState.earnings = AddEarnings(gPlayerState.earnings, amount);
}

// A passenger locked up or a prisoner let out: "<name> <line 1>", then line 2.
void ChangeStateAndTell(UiSystem* ui, CrewMember* person, uint8_t state, const char* key) {
  person->state = state;
  const uint32_t section = ServiceSection(ui, key);
  CloseServiceOverlay(ui);
  OpenComposedMessage(ui);
  NamedRow(ui, 0, *person, section, kLineStateChanged);
  PlainRow(ui, 1, section, kLineStateRemark);
}

}  // namespace

void ImprisonPassenger(UiSystem* ui) {
  ShipRecord* ship = ui ? ui->shownShip : nullptr;
  CrewMember* person = ship ? ChosenPerson(ui, kUiListCrew) : nullptr;
  if (!person || person->state != kCrewPassenger) return;
  const GuardCount n = CountGuards(ship);
  if (n.prisoners >= n.freeGuards) {
    Refuse(ui, kImprisonSection, kLineNoFreeGuard, kLineNoFreeGuard + 1);
    return;
  }
  ChangeStateAndTell(ui, person, kCrewPrisoner, kImprisonSection);
}

void LiberatePassenger(UiSystem* ui) {
  ShipRecord* ship = ui ? ui->shownShip : nullptr;
  CrewMember* person = ship ? ChosenPerson(ui, kUiListCrew) : nullptr;
  if (!person || person->state != kCrewPrisoner) return;
  ChangeStateAndTell(ui, person, kCrewPassenger, kLiberateSection);
}

void SurrenderPassengerToPolice(UiSystem* ui) {
  ShipRecord* ship = ui ? ui->shownShip : nullptr;
  CrewMember* chosen = ship ? ChosenPerson(ui, kUiListCrew) : nullptr;
  if (!chosen || !IsCarried(chosen) || !DockedFor(ui, {.role = kRolePoliceStation})) return;
  const CrewMember person = *chosen;   // for the message: the record itself is deleted
  const int32_t reward = PersonRewardsFor(person.seed, person.finePoints).capture;
  HandOver(ship, chosen);
  if (person.finePoints > 0) Pay(ship, reward);
  const uint32_t section = ServiceSection(ui, kPoliceSection);
  CloseServiceOverlay(ui);
  OpenComposedMessage(ui);
  if (person.finePoints > 0) {
    NamedRow(ui, 0, person, section, kLineHandedOver);
    DrawAmountRow(ui, 1, section, kLineReward, reward);
  } else {
    NamedRow(ui, 0, person, section, kLineNotWanted);
    NamedRow(ui, 1, person, section, kLineNotWanted + 1);
  }
}

void SurrenderPassengerToPirates(UiSystem* ui) {
  ShipRecord* ship = ui ? ui->shownShip : nullptr;
  CrewMember* chosen = ship ? ChosenPerson(ui, kUiListCrew) : nullptr;
  if (!chosen || !IsCarried(chosen) || !DockedFor(ui, {.role = kRolePirateBase})) return;
  const CrewMember person = *chosen;
  const bool wounded = (person.flags & kCrewWounded) != 0;
  const int32_t level = static_cast<int32_t>(PersonTraitsOf(person.seed).level);
  const int32_t ransom = (level + 10) * (wounded ? kWoundedRansomRate : kHealthyRansomRate);
  HandOver(ship, chosen);
  Pay(ship, ransom);
  if (ship->captain) ship->captain->finePoints = AddFinePoints(ship->captain->finePoints, kRansomFinePoints);
  const uint32_t remark =
      wounded ? kLineWoundedRemark : kLineFirstRemark + RandomBelow(&gRandState, kPirateRemarkCount);
  const uint32_t section = ServiceSection(ui, kPiratesSection);
  CloseServiceOverlay(ui);
  OpenComposedMessage(ui);
  NamedRow(ui, 0, person, section, kLineTakenAway);
  PlainRow(ui, 1, section, remark);
  DrawAmountRow(ui, 2, section, kLineRansom, ransom);
}
