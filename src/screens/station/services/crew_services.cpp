/*
 * Carries out the crew buttons of the ship screens, aboard the shown ship and in its hangar craft.
 * A handler looks up the chosen person or craft afresh, returns silently when the state does not
 * fit, and makes its refusals before it changes crew or credits. SelectHangarCraft stores
 * ui->selectedCraft, which the craft handlers read back through SelectedCraftAboard, so a craft
 * that has left the hangar counts as none. Those that remove people from the shown ship's duty
 * call KeepPrisonersGuarded while the person's record still exists.
 */
#include "screens/station/services/crew_services.h"

#include <algorithm>

#include "catalogues/hull_defs.h"
#include "engine/random.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/combat/ship_death.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_record.h"
#include "galaxy/accounts.h"
#include "screens/station/panels/info_panels.h"
#include "screens/station/services/service_kit.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/station/ship_windows.h"

namespace {

constexpr const char* kDismissSection = "[DISMISS CREW]";
constexpr uint32_t kLineCannotDismissPilot = 1;   // and the next
constexpr uint32_t kLineDismissed = 3;
constexpr uint32_t kLineFirstFarewell = 4;
constexpr uint32_t kFarewellCount = 6;
constexpr uint32_t kLineCarriedOff = 10;
constexpr uint32_t kLineCompensation = 11;
constexpr const char* kAssignSection = "[ASSIGN CREW]";
constexpr uint32_t kLinePostsTaken = 1;   // and the next
constexpr const char* kRelieveSection = "[RELIEVE CREW]";
constexpr uint32_t kLinePilotStays = 1;
constexpr const char* kHealSection = "[HEAL CREW]";
constexpr uint32_t kLineCannotAffordTreatment = 1;
constexpr uint32_t kLineCured = 2;
constexpr uint32_t kLineStillHurt = 3;
constexpr const char* kHireSection = "[HIRE CREW]";
constexpr uint32_t kLineNoBerth = 1;   // and the next
constexpr const char* kAssignCraftSection = "[ASSIGN FIGHTER CREW]";
constexpr uint32_t kLineCraftPostsTaken = 1;   // and the next
constexpr const char* kTransferSection = "[TRANSFER TO FIGHTER CREW]";
constexpr uint32_t kLineNobodyOffDuty = 1;   // and the next
constexpr uint32_t kLineCraftBerthsTaken = 3;
// Fine points for putting a person out of the ship while the police are in the sector.
constexpr uint32_t kEjectFine = 25;

uint32_t Level(const CrewMember* p) { return PersonTraitsOf(p->seed).level; }

uint32_t OnDuty(const ShipRecord* ship) {
  uint32_t n = 0;
  for (const CrewMember* p = ship->crew; p; p = p->next) n += p->state == kCrewOnDuty;
  return n;
}

// A ship without a hull has no posts, so assigning anyone to duty there is refused.
int32_t CrewPosts(const ShipRecord* ship) { return ship->hull ? ship->hull->crewPosts : 0; }

// Walks the links rather than the records, so the first person on the list needs no special case.
// A person who is not on the list is left alone and not deleted.
void DeleteFromHireList(CrewMember** head, CrewMember* person) {
  for (CrewMember** at = head; *at; at = &(*at)->next)
    if (*at == person) {
      *at = person->next;
      delete person;
      return;
    }
}

// Compares addresses only and never reads through craft, since the selected craft may have left
// the hangar since it was chosen.
bool InHangar(const ShipRecord* ship, const ShipRecord* craft) {
  if (!ship || !craft) return false;
  for (const ShipRecord* s = ship->hangar; s; s = s->next)
    if (s == craft) return true;
  return false;
}

// A craft takes one more on duty only below its crew posts, a pilotless one too: its gunners
// stand down first to make room at the helm.
bool CraftTakesPost(const ShipRecord* craft) {
  // A negative post count is raised to 0 before the cast; as unsigned, -1 would become 4294967295
  // and every craft would seem to have room.
  return OnDuty(craft) < static_cast<uint32_t>(std::max(CrewPosts(craft), 0));
}

}  // namespace

ShipRecord* SelectedCraftAboard(const UiSystem* ui) {
  return InHangar(ui->shownShip, ui->selectedCraft) ? ui->selectedCraft : nullptr;
}

void EjectPerson(UiSystem* ui) {
  ShipRecord* ship = ui->shownShip;
  CrewMember* person = ChosenPerson(ui, kUiListCrew);
  // Only in space, and never out of a life pod.
  if (!ship || !person || ui->dockedStation || ship->role == kRoleLifePod) return;
  if (person == ship->captain) {
    // The pilot leaves the screens for good: the next opening starts on a clean page.
    ui->currentWindow = ui->previousWindow = kShipPage;
    ResetUiWindowStack(ui);
    ui->selectedCraft = nullptr;
    // The return to flight comes before the pod is made, so this branch does without the sprite
    // swap that the other one needs.
    ReturnToFlight();
    BailOutInLifePod(ship, person);
    return;
  }
  // With gPoliceArrived at 0 the product is 0 and the record stays as it was; at 1 it grows by 25.
  if (ship->captain)
    ship->captain->finePoints = AddFinePoints(ship->captain->finePoints, int64_t{kEjectFine} * gPoliceArrived);
  KeepPrisonersGuarded(ship, person);
  // The pod joins the parked flight scene.
  SwapParkedSprites();
  BailOutInLifePod(ship, person);
  SwapParkedSprites();
  CloseServiceOverlay(ui);
}

void DismissCrewMember(UiSystem* ui) {
  ShipRecord* ship = ui->shownShip;
  CrewMember* person = ChosenPerson(ui, kUiListCrew);
  if (!DockedFor(ui) || !person || !IsWorking(person)) return;
  if (person == ship->captain) return Refuse(ui, kDismissSection, kLineCannotDismissPilot, kLineCannotDismissPilot + 1);
  // Has to come before RemoveCrewMember, after which person may no longer be used.
  KeepPrisonersGuarded(ship, person);
  const bool wounded = IsWounded(person);
  int32_t paid = 0;
  if (wounded) {
    // The draw gives a factor of 1 to 8, and a higher level lowers the sum. Level 8 with a draw of
    // 3 makes 2 * 20 * 4 = 160.
    const int32_t owed = 2 * (28 - static_cast<int32_t>(Level(person))) * (static_cast<int32_t>(RandomBelow(&gRandState, 8)) + 1);
    // Pays what the ship has, up to the sum owed: 100 credits against 160 pays 100 and leaves 0,
    // and an account below 0 pays nothing. The message names the amount paid, not the amount owed.
    paid = std::clamp(ship->credits, 0, owed);
    ship->credits -= paid;
  }
  // The name is composed after the record has been removed, so the message works from a copy, cut
  // loose from the crew list.
  CrewMember leaving = *person;
  leaving.next = nullptr;
  RemoveCrewMember(ship, person);
  CloseServiceOverlay(ui);

  const uint32_t section = ServiceSection(ui, kDismissSection);
  OpenComposedMessage(ui);
  ResetScratch(&gTextBank);
  AppendServiceLine(section, kLineDismissed);
  DrawComposedRow(ui, 0);
  ResetScratch(&gTextBank);
  // Both endings continue this same row, so the scratch string is not reset before their line is
  // appended.
  AppendPersonNameAndBlank(&leaving);
  if (!wounded) {
    // Drawn on from where the name left the generator: the same person, the same farewell.
    AppendServiceLine(section, kLineFirstFarewell + RandomBelow(&gGenState, kFarewellCount));
    DrawComposedRow(ui, 1);
    return;
  }
  AppendServiceLine(section, kLineCarriedOff);
  DrawComposedRow(ui, 1);
  ResetScratch(&gTextBank);
  AppendMoney(&gTextBank, paid);
  AppendSpace(&gTextBank);
  AppendServiceLine(section, kLineCompensation);
  DrawComposedRow(ui, 2);
}

void AssignCrewMember(UiSystem* ui) {
  ShipRecord* ship = ui->shownShip;
  CrewMember* person = ChosenPerson(ui, kUiListCrew);
  if (!ship || !person || person->state != kCrewOffDuty) return;
  // Compared as signed 64-bit, so a post count below 0 refuses too. With 3 posts, a third person
  // is accepted and a fourth refused.
  if (static_cast<int64_t>(OnDuty(ship)) >= CrewPosts(ship))
    return Refuse(ui, kAssignSection, kLinePostsTaken, kLinePostsTaken + 1);
  person->state = kCrewOnDuty;
  AssignCrewToPost(ship, person);
  CloseServiceOverlay(ui);
}

void RelieveCrewMember(UiSystem* ui) {
  ShipRecord* ship = ui->shownShip;
  CrewMember* person = ChosenPerson(ui, kUiListCrew);
  if (!ship || !person || person->state != kCrewOnDuty) return;
  if (person == ship->captain) return Refuse(ui, kRelieveSection, kLinePilotStays);
  KeepPrisonersGuarded(ship, person);
  UnassignCrew(ship, person);
  person->state = kCrewOffDuty;
  CloseServiceOverlay(ui);
}

void HealCrewMember(UiSystem* ui) {
  ShipRecord* ship = ui->shownShip;
  CrewMember* person = ChosenPerson(ui, kUiListCrew);
  if (!DockedFor(ui) || !person || !IsWounded(person)) return;
  const int32_t cost = TreatmentCost(person);
  if (cost > ship->credits) return Refuse(ui, kHealSection, kLineCannotAffordTreatment);
  // Paid before the outcome is drawn, so a treatment that fails costs the same, and the person can
  // be treated again for a new payment. A ship with exactly the cost can still pay.
  ship->credits -= cost;
  const bool cured = RandomBelow(&gRandState, 1500) > PersonTraitsOf(person->seed).toughness;
  if (cured) person->flags &= static_cast<uint8_t>(~kCrewWounded);
  CloseServiceOverlay(ui);
  const uint32_t section = ServiceSection(ui, kHealSection);
  OpenComposedMessage(ui);
  ResetScratch(&gTextBank);
  AppendPersonNameAndBlank(person);
  AppendServiceLine(section, cured ? kLineCured : kLineStillHurt);
  DrawComposedRow(ui, 0);
}

void HireCrewMember(UiSystem* ui) {
  ShipRecord* ship = ui->shownShip;
  CrewMember* person = ChosenPerson(ui, kUiListCrewForHire);
  if (!DockedFor(ui, {.market = true}) || !person) return;
  StationMarket* market = ui->dockedStation->market;
  if (ship->freeBerths <= 0) return Refuse(ui, kHireSection, kLineNoBerth, kLineNoBerth + 1);
  // Only seed and state go in here; fine points and flags are copied afterwards, so a wound or a
  // police record comes along with the person.
  CrewMember* hired = AddCrewMember(ship, person->seed, person->state);
  if (!hired) return CloseServiceOverlay(ui);
  hired->finePoints = person->finePoints;
  hired->flags = person->flags;
  // Last use of person, which is deleted here. When AddCrewMember fails, the return above leaves
  // the person on the hire list.
  DeleteFromHireList(&market->crewForHire, person);
  CloseServiceOverlay(ui);
}

void SelectHangarCraft(UiSystem* ui) {
  ShipRecord* craft = ChosenShip(ui, kUiListHangar);
  if (!craft) return;
  ui->selectedCraft = craft;
  // The popup closes first so that the page beneath it is the one replaced by the craft's crew
  // window.
  CloseCurrentWindow(ui);
  ReplaceCurrentWindow(ui, kCraftCrewWindow);
}

void AssignHangarCraftCrew(UiSystem* ui) {
  ShipRecord* craft = SelectedCraftAboard(ui);
  CrewMember* person = craft ? ChosenPerson(ui, kUiListCraftCrew) : nullptr;
  if (!person || person->state == kCrewOnDuty) return;
  if (!CraftTakesPost(craft)) return Refuse(ui, kAssignCraftSection, kLineCraftPostsTaken, kLineCraftPostsTaken + 1);
  person->state = kCrewOnDuty;
  AssignCrewToPost(craft, person);
  CloseServiceOverlay(ui);
}

// Unlike the shown ship's crew, a craft's captain is not refused here, so the helm can be left
// empty.
void RelieveHangarCraftCrew(UiSystem* ui) {
  ShipRecord* craft = SelectedCraftAboard(ui);
  CrewMember* person = craft ? ChosenPerson(ui, kUiListCraftCrew) : nullptr;
  if (!person || person->state != kCrewOnDuty) return;
  UnassignCrew(craft, person);
  person->state = kCrewOffDuty;
  CloseServiceOverlay(ui);
}

void MoveCrewToMotherShip(UiSystem* ui) {
  ShipRecord* craft = SelectedCraftAboard(ui);
  CrewMember* person = craft ? ChosenPerson(ui, kUiListCraftCrew) : nullptr;
  if (!person || person->state == kCrewOnDuty) return;
  // The receiving ship is the first argument and the one being left the second. The overlay closes
  // whether or not the move succeeded.
  TransferCrewMember(ui->shownShip, craft, person);   // nothing without a free berth
  CloseServiceOverlay(ui);
}

void TransferCrewToHangarCraft(UiSystem* ui) {
  ShipRecord* ship = ui->shownShip;
  ShipRecord* craft = SelectedCraftAboard(ui);
  if (!ship || !craft) return;
  // Berths are checked before people, so a full craft gives this refusal even when nobody is off
  // duty.
  if (craft->freeBerths <= 0) return Refuse(ui, kTransferSection, kLineCraftBerthsTaken);
  CrewMember* person = ship->crew;
  while (person && person->state != kCrewOffDuty) person = person->next;
  if (!person) return Refuse(ui, kTransferSection, kLineNobodyOffDuty, kLineNobodyOffDuty + 1);
  if (!TransferCrewMember(craft, ship, person)) return;
  // The newcomer is still off duty and not yet counted. With 2 posts and 1 on duty they take the
  // second; with both taken they stay aboard off duty.
  if (CraftTakesPost(craft)) {
    person->state = kCrewOnDuty;
    AssignCrewToPost(craft, person);
  }
  // No window is closed here, unlike in the other moves: the current page is redrawn in place, so
  // the button can be pressed again for the next person.
  ClearCurrentWindowSprites(ui);
  DrawCurrentWindow(ui);
}
