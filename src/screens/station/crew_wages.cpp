/*
 * Prices wages and treatment from a person's level and charges the docked ship for its working
 * crew. Payment walks the ship's own crew, then the crew of each hangar craft, and stops at the
 * first wage the credits cannot cover. A shortfall empties the credits and leads to one roll for
 * mere grumbling; failing that, each working member of the ship's own crew except the captain
 * rolls to leave.
 */
#include "screens/station/crew_wages.h"

#include "engine/random.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/crew.h"
#include "flight/ship_record.h"

namespace {

constexpr uint32_t kPercentDesertionRoll = 50;   // below: the crew grumbles and stays
constexpr uint32_t kPercentDeserting = 25;       // below: this person leaves

uint32_t Level(const CrewMember* p) { return PersonTraitsOf(p->seed).level; }
bool Working(const CrewMember* p) { return p->state == kCrewOnDuty || p->state == kCrewOffDuty; }

// Takes the wage from the credits unless it is more than what is left; false then.
bool Pay(ShipRecord* ship, int32_t wage) {
  // A wage equal to the credits is still paid and leaves 0; a refused wage leaves the credits as
  // they were.
  if (wage > ship->credits) return false;
  ship->credits -= wage;
  return true;
}

}  // namespace

// Level 4 earns (4 + 10) * 5 = 70 aboard the ship and (4 + 20) * 5 = 120 aboard a craft, and costs
// (28 - 4) * 10 = 240 to treat. No person costs 0.
int32_t ShipCrewWage(const CrewMember* person) { return person ? (static_cast<int32_t>(Level(person)) + 10) * 5 : 0; }
int32_t CraftCrewWage(const CrewMember* person) { return person ? (static_cast<int32_t>(Level(person)) + 20) * 5 : 0; }
int32_t TreatmentCost(const CrewMember* person) { return person ? (28 - static_cast<int32_t>(Level(person))) * 10 : 0; }

void PayCrewWagesOnDocking(UiSystem* ui) {
  ShipRecord* ship = ui->shownShip;
  if (!ship || !ui->dockedStation) return;
  bool shortOfMoney = false;
  for (const CrewMember* p = ship->crew; p && !shortOfMoney; p = p->next)
    if (Working(p) && p != ship->captain) shortOfMoney = !Pay(ship, ShipCrewWage(p));
  // Unlike the ship's own captain, a craft's captain is paid here.
  for (const ShipRecord* craft = ship->hangar; craft && !shortOfMoney; craft = craft->next)
    for (const CrewMember* p = craft->crew; p && !shortOfMoney; p = p->next)
      if (Working(p)) shortOfMoney = !Pay(ship, CraftCrewWage(p));
  if (shortOfMoney) ship->credits = 0;
  ClearWindowPanelSprites(ui);
  DrawWindowPanel(ui);
  if (!shortOfMoney) return;
  if (RanmarBelow(100) < kPercentDesertionRoll) {
    ShowMessage(ui, "[PAY CREW WAGES]", 1, 2, 0);
    return;
  }
  bool someoneLeft = false;
  CrewMember* next = nullptr;
  for (CrewMember* p = ship->crew; p; p = next) {
    // Read before the removal, after which p may no longer lead to the rest of the list.
    next = p->next;
    if (!Working(p) || p == ship->captain || RanmarBelow(100) >= kPercentDeserting) continue;
    KeepPrisonersGuarded(ship, p);
    RemoveCrewMember(ship, p);
    someoneLeft = true;
  }
  ShowMessage(ui, "[PAY CREW WAGES]", 1, someoneLeft ? 4 : 3, 0);
}
