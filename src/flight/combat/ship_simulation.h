// The simulation step of one ship of the sector, once per world update after the controllers
// have filled its control block: turning, thrust, energy, shield, tractor beam, weapons, the
// hyperdrive and the jump, decoration sprites and looping sounds, crew events, and the dying and
// arrested modes.
#pragma once
#include <cstdint>

struct ShipRecord;

// Updates between two crew events of a ship.
constexpr int32_t kCrewEventInterval = 512;
// Updates of a running jump; the leap forward comes at kJumpLeapAt, departure at 0.
constexpr int32_t kJumpCountdownStart = 60;
constexpr int32_t kJumpLeapAt = 10;
// Credits the player earns for bringing the quest item home, and how many units it takes.
constexpr uint32_t kWinEarnings = 10000000;
constexpr uint16_t kQuestItemUnitsToWin = 4;

// One step of the ship; returns the ship to visit next. The walk over gShipList follows this
// pointer, never the ship's own next: the ship may have left the list (jumped out, finished
// dying, been arrested) or another ship may have been freed during the step. Null ends the walk
// for this update: after the player's arrival in a new sector, after an arrest, and after
// anything in the step ended the career.
ShipRecord* UpdateShip(ShipRecord* ship);
