// The screens installed at start-up forget a ship that flight frees: the ship screens keep the
// ship they show and the station it docked at, and must never read either once it is gone.
#include <gtest/gtest.h>

#include "flight/flight_launch.h"
#include "flight/ship_list.h"
#include "screens/screen_install.h"
#include "screens/title_screens.h"
#include "screens/ui_systems.h"

namespace {

TEST(ScreenInstall, AShipFreedByFlightIsForgottenByTheScreens) {
  InitTitleUi();
  InitShipUi();
  InitGameloopUi();
  ASSERT_TRUE(CheckAndInstallScreens());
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
  gDockRequested = 0;
  gShipReferenceHook = nullptr;
  gShipScreenRequestHook = nullptr;
}

}  // namespace
