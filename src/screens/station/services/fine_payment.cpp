// Settling the captain's fines at a police station: as much as the credits cover, fifteen
// credits a fine point, with the chance, growing with every payment, that the police keep the
// pilot instead. The callback is declared with the other ship-screen buttons.
#include <cstdint>

#include "engine/random.h"
#include "engine/ui/ui_messages.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_record.h"
#include "galaxy/accounts.h"
#include "galaxy/player_state.h"
#include "screens/station/services/service_kit.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_windows.h"

namespace {

constexpr const char* kPayFinesSection = "[PAY FINES]";
constexpr uint32_t kLineNoCredits = 1;
constexpr uint32_t kLinePaidInPart = 2;   // and the next
constexpr uint32_t kLinePaidInFull = 4;
// Each payment raises the arrest chance by one in a thousand, up to this.
constexpr int32_t kMostFinePayments = 25;
constexpr uint32_t kArrestRollRange = 1000;

}  // namespace

void PayFines(UiSystem* ui) {
  ShipRecord* ship = ui ? ui->shownShip : nullptr;
  if (!ship || !DockedFor(ui, {.role = kRolePoliceStation})) return;
  CrewMember* pilot = ship->captain;
  // Nobody to pay for, or nothing owed: no payment, and so no roll either.
  if (!pilot || pilot->finePoints == 0) return;

  // A new career starts below zero: those first payments can never end in a cell.
  const int64_t roll = RanmarBelow(kArrestRollRange);
  if (roll < int64_t{gPlayerState.finePayments}) {
    CloseAndOpenWindow(ui, kFinesRollMessage);
    return;
  }
  if (ship->credits <= 0) {
    Refuse(ui, kPayFinesSection, kLineNoCredits);
    return;
  }
  if (gPlayerState.finePayments < kMostFinePayments) gPlayerState.finePayments += 1;

  const int64_t credits = ship->credits;
  const int64_t cost = int64_t{pilot->finePoints} * int64_t{kCreditsPerFinePoint};
  if (credits < cost) {
    // What is left below a whole fine point is taken too.
    pilot->finePoints = static_cast<uint16_t>(pilot->finePoints - credits / kCreditsPerFinePoint);
    ship->credits = 0;
    Refuse(ui, kPayFinesSection, kLinePaidInPart, kLinePaidInPart + 1);
    return;
  }
  ship->credits = static_cast<int32_t>(credits - cost);
  pilot->finePoints = 0;
  Refuse(ui, kPayFinesSection, kLinePaidInFull);
}
