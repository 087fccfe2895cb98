// The whole program on the null backend with the hand clock, a standard game in flight beside a
// station of its first sector whose first port the player's ship holds, and the road into the
// station's ship screens as a flight ends there: for the tests of the ship screens.
#pragma once
#include <gtest/gtest.h>

#include "engine/frame.h"
#include "engine/ui/ui_records.h"
#include "flight/flight_frame.h"
#include "flight/flight_launch.h"
#include "flight/ships/ship_record.h"
#include "galaxy/player_state.h"
#include "screens/new_game_pages.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "support/port_slide.h"
#include "support/program_fixture.h"

inline bool InList(const ShipRecord* list, const ShipRecord* ship) {
  for (; list; list = list->next)
    if (list == ship) return true;
  return false;
}

class ShipScreensFlow : public WholeProgramTest {
 protected:
  ShipRecord* player = nullptr;
  ShipRecord* station = nullptr;

  void StartInFlight() {
    StartFirstCareerInFlight(5);
    if (HasFatalFailure()) return;
    player = gPlayerState.playerShip;
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(gSystemFrameFn, &RunFlightFrame);
    // A station of the sector, its first port given to the player's ship.
    station = FirstMarketStation(false);
    ASSERT_NE(station, nullptr) << "the first sector has no station";
    ASSERT_TRUE(TakeFirstPort(player, station));
  }

  // The player's ship put at its port of the station under the autopilot's docking slide:
  // the next update docks it as a flight ends at a station.
  void DockInFlight() {
    PutUnderDockingSlide(player, station);
    for (int i = 0; i < 20 && gSystemFrameFn != &RunShipScreenFrame; ++i) Passes(1);
    ASSERT_EQ(gSystemFrameFn, &RunShipScreenFrame);
    ASSERT_TRUE(InList(station->hangar, player));
  }

  static const UiElement& E(uint32_t w, uint32_t e) { return gShipUi.windows[w].elements[e]; }
  static bool Shown(uint32_t w, uint32_t e) { return E(w, e).inUse != 0 && E(w, e).focusable != 0; }
};
