#include "screens/screen_install.h"

#include <initializer_list>

#include "engine/ui/ui_records.h"
#include "flight/flight_launch.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/ship_list.h"
#include "galaxy/player_state.h"
#include "screens/options_bridge.h"
#include "screens/pilot_name.h"
#include "screens/screen_lists.h"
#include "screens/station/panels/screen_panels.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/title_state.h"
#include "screens/ui_systems.h"

namespace {
bool GameRunning() { return gPlayerState.playerShip != nullptr; }

// Flight asks for the ship screens: they open on that ship, docked at the station or in space.
void ShowShipOnScreens(ShipRecord* shown, ShipRecord* station) {
  gShipUi.shownShip = shown;
  gShipUi.dockedStation = station;
}

// A ship about to be freed (null: every ship at once) is forgotten by every screen system that
// shows it, so no screen reads a freed record.
void ForgetShipOnScreens(const ShipRecord* ship) {
  for (UiSystem* ui : {&gShipUi, &gTitleUi, &gGameloopUi}) {
    if (!ship || ui->shownShip == ship) ui->shownShip = nullptr;
    if (!ship || ui->selectedCraft == ship) ui->selectedCraft = nullptr;
    if (!ship || ui->dockedStation == ship) ui->dockedStation = nullptr;
  }
}
}  // namespace

bool CheckAndInstallScreens(void (*requestQuit)()) {
  if (!CheckScreenDefinition(&gTitleUi, "title") || !CheckScreenDefinition(&gShipUi, "ship") ||
      !CheckScreenDefinition(&gGameloopUi, "in-flight"))
    return false;
  InstallScreenListSources();
  InstallScreenPanels();
  // The market's cargo units and the ship screens' galaxy map come with the ship screens.
  gUiHooks = UiHooks{
      .requestQuit = requestQuit,
      .gameRunning = GameRunning,
      .optionsChanged = ApplyOptionsMenu,
      .buyCargoUnit = BuyCargoUnit,
      .sellCargoUnit = SellCargoUnit,
      .textEntryFinished = ApplyPilotNameRules,
      .openGalaxyMap = OpenShipScreenMap,
      .closeGalaxyMap = CloseShipScreenMap,
      .updateGalaxyMap = UpdateShipScreenMap,
      .toggleGalaxyMapLegend = ToggleShipScreenMapLegend,
  };
  gFlightHooks = FlightHooks{
      .enterShipScreen = EnterShipScreen,
      .returnToTitleAfterGame = ReturnToTitleAfterGame,
      .showShipOnScreens = ShowShipOnScreens,
      .forgetShip = ForgetShipOnScreens,
  };
  return true;
}
