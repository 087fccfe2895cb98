#include "screens/screen_install.h"

#include "engine/ui/ui_records.h"
#include "galaxy/player_state.h"
#include "screens/options_bridge.h"
#include "screens/pilot_name.h"
#include "screens/screen_lists.h"
#include "screens/screen_panels.h"
#include "screens/ui_systems.h"

namespace {
bool GameRunning() { return gPlayerState.playerShip != nullptr; }
}  // namespace

bool CheckAndInstallScreens() {
  if (!CheckScreenDefinition(&gTitleUi, "title") || !CheckScreenDefinition(&gShipUi, "ship") ||
      !CheckScreenDefinition(&gGameloopUi, "in-flight"))
    return false;
  InstallScreenListSources();
  InstallScreenPanels();
  gUiHooks.gameRunning = GameRunning;
  gUiHooks.optionsChanged = ApplyOptionsMenu;
  gUiHooks.textEntryFinished = ApplyPilotNameRules;
  return true;
}
