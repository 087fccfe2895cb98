// The ways out of the ship screens and the ship page's map button.
#include "catalogues/item_defs.h"
#include "engine/sound.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_records.h"
#include "engine/ui/ui_windows.h"
#include "flight/combat/docking_ports.h"
#include "flight/combat/game_over.h"
#include "flight/hud/hud_services.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/ship_record.h"
#include "galaxy/career.h"
#include "galaxy/player_state.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/title_state.h"

namespace {
constexpr const char* kExitText = "[EXIT SHIP DISPLAY]";
constexpr const char* kLaunchText = "[EXECUTE LAUNCH SEQUENCE]";

bool Sound(const ItemStack* stack) { return stack && !(stack->flags & kStackDamaged); }
}  // namespace

void ExitShipScreen(UiSystem* ui) {
  // The docked pages are left by launching.
  if (ui->dockedStation) return;
  if (FirstCraftAwaitingPilot(ui->shownShip)) return ShowMessage(ui, kExitText, 1, 0, 0);
  ReturnToFlight();
}

void ExecuteLaunchSequence(UiSystem* ui) {
  ShipRecord* ship = ui->shownShip;
  ShipRecord* station = ui->dockedStation;
  // Nothing to launch from (or nothing to launch): refused before any change.
  if (!ship || !station) return ShowMessage(ui, kLaunchText, 1, 0, 0);
  if (FirstCraftAwaitingPilot(ship)) return ShowMessage(ui, kLaunchText, 1, 2, 0);
  if (!Sound(ship->thrusterSlot) || !Sound(ship->generatorSlot)) return ShowMessage(ui, kLaunchText, 3, 4, 0);
  if (!AssignDockingPort(ship, station)) return ShowMessage(ui, kLaunchText, 1, 0, 0);
  ReturnToFlight();
  ShowDockingApproachMarker(&gPlayerState);
  LaunchFromHangar(station, ship);
}

void ToggleShipScreenHyperMap(UiSystem* ui) {
  if (ui->inputState == kUiInputGalaxyMap) {
    PlaySoundOnce(&gSoundSlots[kSoundRadioOff]);
    CloseShipScreenMap(ui);
    ui->inputState = kUiInputMenus;
    return;
  }
  if (!ui->shownShip) return;
  PlaySoundOnce(&gSoundSlots[kSoundRadioOn]);
  OpenShipScreenMap(ui);
  ui->inputState = kUiInputGalaxyMap;
}

void EndCareerAfterFinesRoll(UiSystem*) {
  GameOver(&gPlayerState, 1, nullptr);
  ClearGameOverTimer();
  ReturnToFlight();
  ReturnToTitleAfterGame();
}

// Nothing is saved and the career is not ended: the title's entry empties the lists, frees the
// ships and pools the shots. The screens' cursor goes with the lists.
void QuitToTitleFromShipScreen(UiSystem* ui) {
  ForgetCursorSprites(ui);
  EnterTitle();
}
