// Settling the captain's fines at a police station: as much as the credits cover, fifteen
// credits a fine point, with the chance, growing with every payment, that the police keep the
// pilot instead. The callback is declared with the other ship-screen buttons.
#include <cstdint>

#include "engine/random.h"
#include "engine/ui/ui_messages.h"
#include "flight/crew.h"
#include "flight/ship_record.h"
#include "galaxy/player_state.h"
#include "screens/station/legal_panels.h"
#include "screens/station/service_messages.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_windows.h"

namespace {

constexpr const char* kPayFinesKey = "[PAY FINES]";
// Each payment raises the arrest chance by one in a thousand, up to this.
constexpr int32_t kMostFinePayments = 25;
constexpr uint32_t kArrestRollRange = 1000;

void CloseAndTell(UiSystem* ui, uint32_t line1, uint32_t line2) {
  CloseServiceOverlay(ui);
  ShowMessage(ui, kPayFinesKey, line1, line2, 0);
}

}  // namespace

void PayFines(UiSystem* ui) {
  ShipRecord* ship = ui ? ui->shownShip : nullptr;
  if (!ship || !ui->dockedStation || ui->dockedStation->role != kRolePoliceStation) return;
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
    RefuseService(ui, kPayFinesKey, 1, 0);
    return;
  }
  if (gPlayerState.finePayments < kMostFinePayments) gPlayerState.finePayments += 1;

  const int64_t credits = ship->credits;
  const int64_t cost = int64_t{pilot->finePoints} * int64_t{kCreditsPerFinePoint};
  if (credits < cost) {
    // What is left below a whole fine point is taken too.
    pilot->finePoints = static_cast<uint16_t>(pilot->finePoints - credits / kCreditsPerFinePoint);
    ship->credits = 0;
    CloseAndTell(ui, 2, 3);
    return;
  }
  ship->credits = static_cast<int32_t>(credits - cost);
  pilot->finePoints = 0;
  CloseAndTell(ui, 4, 0);
}
