// What the flight states share with the code that runs inside them and with the states around
// them: the update counter, the dock request's second name, and the hooks through which flight
// reaches the ship screens and the title (they lie above flight).
#pragma once
#include <cstdint>

#include "flight/ship_list.h"

// World updates since the flight began (saved with the game).
extern uint32_t gGameTick;
void ClearGameTick();
// The dock request: non-zero (setters store -1, see RequestShipScreens) opens the ship screens
// at the end of the update. One word under both of its names.
inline uint32_t& gShipScreenRequest = gDockRequested;

// Installed by the screens at start-up; each may be null (then nothing happens).
struct FlightHooks {
  // The switch to the ship screens.
  void (*enterShipScreen)();
  // The end of a career: the flight scene goes and the title opens on the graveyard.
  void (*returnToTitleAfterGame)();
};
extern FlightHooks gFlightHooks;
