// What the flight states share with the code that runs inside them and with the states around
// them: the update counter and the hooks through which flight reaches the ship screens and the
// title (they lie above flight). With the ships, the lowest of flight's rooms, so that every room
// may reach them.
#pragma once
#include <cstdint>

struct ShipRecord;

// World updates since the flight began (saved with the game).
extern uint32_t gGameTick;
void ClearGameTick();

// Installed by the screens at start-up, all in one place (CheckAndInstallScreens); each may be
// null (then nothing happens).
struct FlightHooks {
  // The switch to the ship screens.
  void (*enterShipScreen)();
  // The end of a career: the flight scene goes and the title opens on the graveyard.
  void (*returnToTitleAfterGame)();
  // Which ship the ship screens are to show and the station it lies in (null in space), told
  // when flight asks for them (RequestShipScreens).
  void (*showShipOnScreens)(ShipRecord* shown, ShipRecord* station);
  // Told of every ship about to be freed or written back, or null when every ship goes at
  // once, so the screens above flight that hold ship pointers of their own can forget it.
  void (*forgetShip)(const ShipRecord* ship);
};
extern FlightHooks gFlightHooks;
