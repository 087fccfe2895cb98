// The screens installed at start-up forget a ship that flight frees: the ship screens keep the
// ship they show and the station it docked at, and must never read either once it is gone.
#include "screens/screen_install.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/ui_records.h"
#include "flight/flight_launch.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/ship_list.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_screens.h"
#include "screens/title_screens.h"
#include "screens/ui_systems.h"

namespace {

// Every slot of both hook tables by name: a slot added to a table stops the build here until
// it is named, so the list of empty slots below cannot fall behind.
static_assert(sizeof(UiHooks) == 10 * sizeof(void*), "name the new gUiHooks slot below");
static_assert(sizeof(FlightHooks) == 4 * sizeof(void*), "name the new gFlightHooks slot below");

std::vector<std::string> EmptyHookSlots() {
  const UiHooks& u = gUiHooks;
  const FlightHooks& f = gFlightHooks;
  const std::pair<const char*, bool> slots[] = {
      {"requestQuit", u.requestQuit},
      {"gameRunning", u.gameRunning},
      {"optionsChanged", u.optionsChanged},
      {"buyCargoUnit", u.buyCargoUnit},
      {"sellCargoUnit", u.sellCargoUnit},
      {"textEntryFinished", u.textEntryFinished},
      {"openGalaxyMap", u.openGalaxyMap},
      {"closeGalaxyMap", u.closeGalaxyMap},
      {"updateGalaxyMap", u.updateGalaxyMap},
      {"toggleGalaxyMapLegend", u.toggleGalaxyMapLegend},
      {"enterShipScreen", f.enterShipScreen},
      {"returnToTitleAfterGame", f.returnToTitleAfterGame},
      {"showShipOnScreens", f.showShipOnScreens},
      {"forgetShip", f.forgetShip},
  };
  std::vector<std::string> empty;
  for (const auto& [name, filled] : slots)
    if (!filled) empty.emplace_back(name);
  return empty;
}

void Quit() {}

// The build leaves empty only the hooks of what is still to come: the market's cargo units. The install replaces both tables whole, so nothing a test or an
// earlier start-up left in a slot survives it.
TEST(ScreenInstall, TheHookTablesLeaveEmptyOnlyTheSlotsNothingOffersYet) {
  InitTitleUi();
  InitShipUi();
  InitGameloopUi();
  const UiHooks uiBefore = gUiHooks;
  const FlightHooks flightBefore = gFlightHooks;
  gUiHooks.buyCargoUnit = [](UiSystem*) {};
  gFlightHooks.forgetShip = nullptr;
  ASSERT_TRUE(CheckAndInstallScreens(Quit));
  const std::vector<std::string> expected = {};
  EXPECT_EQ(EmptyHookSlots(), expected);
  EXPECT_EQ(gUiHooks.requestQuit, &Quit);
  // The market's held button trades through the rows' own callbacks.
  EXPECT_EQ(gUiHooks.buyCargoUnit, &BuyCargoUnit);
  EXPECT_EQ(gUiHooks.sellCargoUnit, &SellCargoUnit);
  gUiHooks = uiBefore;
  gFlightHooks = flightBefore;
}

TEST(ScreenInstall, AShipFreedByFlightIsForgottenByTheScreens) {
  InitTitleUi();
  InitShipUi();
  InitGameloopUi();
  ASSERT_TRUE(CheckAndInstallScreens(nullptr));
  ShipRecord* station = AppendNewShip();
  ShipRecord* ship = AppendNewShip();
  ShipRecord* other = AppendNewShip();
  ASSERT_NE(other, nullptr);

  RequestShipScreens(ship, station);
  gShipUi.selectedCraft = other;
  ASSERT_EQ(gShipUi.shownShip, ship);
  ASSERT_EQ(gShipUi.dockedStation, station);
  DestroyShip(ship);
  EXPECT_EQ(gShipUi.shownShip, nullptr);
  EXPECT_EQ(gShipUi.dockedStation, station) << "only the ship that went is forgotten";
  EXPECT_EQ(gShipUi.selectedCraft, other);
  DestroyShip(station);
  EXPECT_EQ(gShipUi.dockedStation, nullptr);

  RequestShipScreens(other, nullptr);
  gGameloopUi.shownShip = other;
  DeleteAllShips();
  EXPECT_EQ(gShipUi.shownShip, nullptr);
  EXPECT_EQ(gShipUi.selectedCraft, nullptr);
  EXPECT_EQ(gGameloopUi.shownShip, nullptr);
  gShipScreenRequest = 0;
  gFlightHooks.forgetShip = nullptr;
  gFlightHooks.showShipOnScreens = nullptr;
}

}  // namespace
