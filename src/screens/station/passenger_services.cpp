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

// Rows start with the person's name and a blank.
void BeginNamedRow(const CrewMember& person) {
  char name[kPersonTextSize];
  MakePersonName(&person, name);
  ResetScratch(&gTextBank);
  AppendString(&gTextBank, name);
  AppendSpace(&gTextBank);
}

void AppendSectionLine(uint32_t section, uint32_t line) {
  if (section) AppendTextLine(&gTextBank, section + line);
}

void NamedRow(ComposedMessage* m, const CrewMember& person, uint32_t section, uint32_t line) {
  BeginNamedRow(person);
  AppendSectionLine(section, line);
  AddComposedRow(m);
}

void PlainRow(ComposedMessage* m, uint32_t section, uint32_t line) {
  ResetScratch(&gTextBank);
  AppendSectionLine(section, line);
  AddComposedRow(m);
}

// "<line> $amount."
void AmountRow(ComposedMessage* m, uint32_t section, uint32_t line, int32_t amount) {
  ResetScratch(&gTextBank);
  AppendSectionLine(section, line);
  AppendSpace(&gTextBank);
  AppendMoney(&gTextBank, amount);
  AppendDot(&gTextBank);
  AddComposedRow(m);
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
  const uint32_t section = ServiceSectionLine(ui, key);
  ComposedMessage m{};
  NamedRow(&m, *person, section, 1);
  PlainRow(&m, section, 2);
  CloseServiceOverlay(ui);
  ShowComposedMessage(ui, m);
}

}  // namespace

void ImprisonPassenger(UiSystem* ui) {
  ShipRecord* ship = ui ? ui->shownShip : nullptr;
  CrewMember* person = ship ? ChosenPassenger(ui) : nullptr;
  if (!person || person->state != kCrewPassenger) return;
  const GuardCount n = CountPrisonersAndGuards(ship);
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
  const uint32_t section = ServiceSectionLine(ui, kPoliceKey);
  ComposedMessage m{};
  if (person.finePoints > 0) {
    Pay(ship, reward);
    NamedRow(&m, person, section, 1);
    AmountRow(&m, section, 2, reward);
  } else {
    NamedRow(&m, person, section, 4);
    NamedRow(&m, person, section, 5);
  }
  CloseServiceOverlay(ui);
  ShowComposedMessage(ui, m);
}

void SurrenderPassengerToPirates(UiSystem* ui) {
  ShipRecord* ship = ui ? ui->shownShip : nullptr;
  CrewMember* chosen = ship ? ChosenPassenger(ui) : nullptr;
  if (!chosen || !Carried(chosen) || !DockedAt(ui, kRolePirateBase)) return;
  const CrewMember person = *chosen;
  const bool wounded = (person.flags & kCrewWounded) != 0;
  const int32_t level = static_cast<int32_t>(DerivePersonAttributes(person.seed).level);
  const int32_t ransom = (level + 10) * (wounded ? kWoundedRansomRate : kHealthyRansomRate);
  HandOver(ship, chosen);
  Pay(ship, ransom);
  if (ship->captain) ship->captain->finePoints = AddFinePoints(ship->captain->finePoints, kRansomFinePoints);
  const uint32_t section = ServiceSectionLine(ui, kPiratesKey);
  ComposedMessage m{};
  NamedRow(&m, person, section, 1);
  PlainRow(&m, section, wounded ? 3 : 4 + RandomBelow(&gRandState, kPirateRemarkCount));
  AmountRow(&m, section, 2, ransom);
  CloseServiceOverlay(ui);
  ShowComposedMessage(ui, m);
}
