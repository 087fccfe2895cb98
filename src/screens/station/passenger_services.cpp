// The person overlay's services for passengers and prisoners: locking a passenger up, setting a
// prisoner free, and handing either over to the police for the reward on their record or to
// pirates for a ransom.
#include <cstdint>

#include "engine/random.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "engine/ui/ui_records.h"
#include "flight/crew.h"
#include "flight/ship_record.h"
#include "galaxy/accounts.h"
#include "galaxy/missions.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "screens/station/info_panels.h"
#include "screens/station/service_messages.h"
#include "screens/station/ship_actions.h"

namespace {

constexpr const char* kImprisonKey = "[IMPRISON PASSENGER]";
constexpr const char* kLiberateKey = "[LIBERATE PASSENGER]";
constexpr const char* kPoliceKey = "[SURRENDER PASSENGER TO POLICE]";
constexpr const char* kPiratesKey = "[SURRENDER PASSENGER TO PIRATES]";

constexpr uint16_t kRansomFinePoints = 75;
constexpr int32_t kHealthyRansomRate = 60;
constexpr int32_t kWoundedRansomRate = 5;
constexpr uint32_t kPirateRemarkCount = 4;   // lines 4 to 7

// The person of the row the overlay was opened for, when it is aboard the shown ship.
CrewMember* ChosenPassenger(UiSystem* ui) {
  // The list is the shown ship's own crew, which the service may change.
  return const_cast<CrewMember*>(ChosenPerson(ui, kUiListCrew));
}

bool Carried(const CrewMember* p) { return p->state == kCrewPassenger || p->state == kCrewPrisoner; }

bool DockedAt(const UiSystem* ui, uint32_t role) { return ui->dockedStation && ui->dockedStation->role == role; }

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

// "<line> $amount."
void AmountRow(UiSystem* ui, uint32_t row, uint32_t section, uint32_t line, int32_t amount) {
  ResetScratch(&gTextBank);
  AppendServiceLine(section, line);
  AppendSpace(&gTextBank);
  AppendMoney(&gTextBank, amount);
  AppendDot(&gTextBank);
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
  NamedRow(ui, 0, *person, section, 1);
  PlainRow(ui, 1, section, 2);
}

}  // namespace

void ImprisonPassenger(UiSystem* ui) {
  ShipRecord* ship = ui ? ui->shownShip : nullptr;
  CrewMember* person = ship ? ChosenPassenger(ui) : nullptr;
  if (!person || person->state != kCrewPassenger) return;
  const GuardCount n = CountGuards(ship);
  if (n.prisoners >= n.freeGuards) {
    RefuseService(ui, kImprisonKey, 3, 4);
    return;
  }
  ChangeStateAndTell(ui, person, kCrewPrisoner, kImprisonKey);
}

void LiberatePassenger(UiSystem* ui) {
  ShipRecord* ship = ui ? ui->shownShip : nullptr;
  CrewMember* person = ship ? ChosenPassenger(ui) : nullptr;
  if (!person || person->state != kCrewPrisoner) return;
  ChangeStateAndTell(ui, person, kCrewPassenger, kLiberateKey);
}

void SurrenderPassengerToPolice(UiSystem* ui) {
  ShipRecord* ship = ui ? ui->shownShip : nullptr;
  CrewMember* chosen = ship ? ChosenPassenger(ui) : nullptr;
  if (!chosen || !Carried(chosen) || !DockedAt(ui, kRolePoliceStation)) return;
  const CrewMember person = *chosen;   // for the message: the record itself is deleted
  const int32_t reward = PersonRewardsFor(person.seed, person.finePoints).capture;
  HandOver(ship, chosen);
  if (person.finePoints > 0) Pay(ship, reward);
  const uint32_t section = ServiceSection(ui, kPoliceKey);
  CloseServiceOverlay(ui);
  OpenComposedMessage(ui);
  if (person.finePoints > 0) {
    NamedRow(ui, 0, person, section, 1);
    AmountRow(ui, 1, section, 2, reward);
  } else {
    NamedRow(ui, 0, person, section, 4);
    NamedRow(ui, 1, person, section, 5);
  }
}

void SurrenderPassengerToPirates(UiSystem* ui) {
  ShipRecord* ship = ui ? ui->shownShip : nullptr;
  CrewMember* chosen = ship ? ChosenPassenger(ui) : nullptr;
  if (!chosen || !Carried(chosen) || !DockedAt(ui, kRolePirateBase)) return;
  const CrewMember person = *chosen;
  const bool wounded = (person.flags & kCrewWounded) != 0;
  const int32_t level = static_cast<int32_t>(PersonTraitsOf(person.seed).level);
  const int32_t ransom = (level + 10) * (wounded ? kWoundedRansomRate : kHealthyRansomRate);
  HandOver(ship, chosen);
  Pay(ship, ransom);
  if (ship->captain) ship->captain->finePoints = AddFinePoints(ship->captain->finePoints, kRansomFinePoints);
  const uint32_t remark = wounded ? 3 : 4 + RandomBelow(&gRandState, kPirateRemarkCount);
  const uint32_t section = ServiceSection(ui, kPiratesKey);
  CloseServiceOverlay(ui);
  OpenComposedMessage(ui);
  NamedRow(ui, 0, person, section, 1);
  PlainRow(ui, 1, section, remark);
  AmountRow(ui, 2, section, 2, ransom);
}
