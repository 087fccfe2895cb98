#include "screens/screen_install.h"

#include "engine/ui/ui_records.h"
#include "flight/flight_globals.h"
#include "flight/ship_list.h"
#include "galaxy/player_state.h"
#include "screens/options_bridge.h"
#include "screens/pilot_name.h"
#include "screens/screen_lists.h"
#include "screens/screen_panels.h"
#include "screens/ship_screen_switch.h"
#include "screens/title_state.h"
#include "screens/ui_systems.h"

namespace {
bool GameRunning() { return gPlayerState.playerShip != nullptr; }

// Flight asks for the ship screens: they open on that ship, docked at the station or in space.
void ShowShipOnScreens(ShipRecord* shown, ShipRecord* station) {
  gShipUi.shownShip = shown;
  gShipUi.dockedStation = station;
}
}  // namespace

bool CheckAndInstallScreens() {
  if (!CheckScreenDefinition(&gTitleUi, "title") || !CheckScreenDefinition(&gShipUi, "ship") ||
      !CheckScreenDefinition(&gGameloopUi, "in-flight"))
    return false;
  InstallScreenListSources();
  InstallScreenPanels();
  gUiHooks.gameRunning = GameRunning;
  gShipScreenRequestHook = ShowShipOnScreens;
  gUiHooks.optionsChanged = ApplyOptionsMenu;
  gUiHooks.textEntryFinished = ApplyPilotNameRules;
  gFlightHooks.enterShipScreen = EnterShipScreen;
  gFlightHooks.returnToTitleAfterGame = ReturnToTitleAfterGame;
  return true;
}
