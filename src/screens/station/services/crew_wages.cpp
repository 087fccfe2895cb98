#include "screens/station/services/crew_wages.h"

#include "engine/random.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_record.h"
#include "galaxy/docking_service.h"
#include "screens/station/services/service_kit.h"

namespace {

constexpr uint32_t kPercentDesertionRoll = 50;   // below: the crew grumbles and stays
constexpr uint32_t kPercentDeserting = 25;       // below: this person leaves

constexpr const char* kWagesSection = "[PAY CREW WAGES]";
// Its lines: the wages not covered, then what the crew did about it; what docking took.
constexpr uint32_t kLineNotCovered = 1, kLineGrumbled = 2, kLineThreatened = 3, kLineDeserted = 4;
constexpr uint32_t kLineArmourPaid = 5, kLineWagesPaid = 6;

// Takes the wage from the credits unless it is more than what is left; false then.
bool Pay(ShipRecord* ship, int32_t wage) {
  if (wage > ship->credits) return false;
  ship->credits -= wage;
  return true;
}

}  // namespace

void PayCrewWagesOnDocking(UiSystem* ui) {
  // Taken whether or not wages are due: a docking's repairs are told at that docking only.
  const int32_t armourPaid = TakeArmourRepairPaid();
  ShipRecord* ship = ui->shownShip;
  if (!ship || !ui->dockedStation) return;
  const int32_t before = ship->credits;
  bool shortOfMoney = false;
  for (const CrewMember* p = ship->crew; p && !shortOfMoney; p = p->next)
    if (IsWorking(p) && p != ship->captain) shortOfMoney = !Pay(ship, ShipCrewWage(p));
  for (const ShipRecord* craft = ship->hangar; craft && !shortOfMoney; craft = craft->next)
    for (const CrewMember* p = craft->crew; p && !shortOfMoney; p = p->next)
      if (IsWorking(p)) shortOfMoney = !Pay(ship, CraftCrewWage(p));
  if (shortOfMoney) ship->credits = 0;
  ClearWindowPanelSprites(ui);
  DrawWindowPanel(ui);
  const uint32_t section = ServiceSection(ui, kWagesSection);
  if (!shortOfMoney) {
    // No credit leaves the account on docking without a word of where it went.
    const int32_t wages = before - ship->credits;
    if (armourPaid <= 0 && wages <= 0) return;
    OpenComposedMessage(ui);
    uint32_t row = 0;
    if (armourPaid > 0) DrawAmountRow(ui, row++, section, kLineArmourPaid, armourPaid);
    if (wages > 0) DrawAmountRow(ui, row, section, kLineWagesPaid, wages);
    return;
  }
  uint32_t outcome = kLineGrumbled;
  if (RanmarBelow(100) >= kPercentDesertionRoll) {
    bool someoneLeft = false;
    CrewMember* next = nullptr;
    for (CrewMember* p = ship->crew; p; p = next) {
      next = p->next;
      if (!IsWorking(p) || p == ship->captain || RanmarBelow(100) >= kPercentDeserting) continue;
      KeepPrisonersGuarded(ship, p);
      RemoveCrewMember(ship, p);
      someoneLeft = true;
    }
    outcome = someoneLeft ? kLineDeserted : kLineThreatened;
  }
  if (armourPaid <= 0) return ShowMessage(ui, kWagesSection, kLineNotCovered, outcome, 0);
  OpenComposedMessage(ui);
  DrawAmountRow(ui, 0, section, kLineArmourPaid, armourPaid);
  for (uint32_t row = 1; row <= 2; ++row) {
    ResetScratch(&gTextBank);
    AppendServiceLine(section, row == 1 ? kLineNotCovered : outcome);
    DrawComposedRow(ui, row);
  }
}
