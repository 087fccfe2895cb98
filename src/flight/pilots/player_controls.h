// The player's controls (controller 2): the control keys, mouse and joystick into the ship's
// control block, and the player's commands in flight: targeting, missiles, sirens,
// countermeasures, scanner, hyperdrive, escape capsule, alerts, docking, the radio menu, the
// hyper map, the key help, the ship status screens and the launch of carried fighters.
#pragma once
#include <cstdint>

struct ShipRecord;

// Heading change per update of a held rotate key, and per count of horizontal mouse movement.
constexpr uint16_t kPlayerTurnStep = 1024;
constexpr int32_t kPlayerMouseTurn = -64;
// A second thrust press within this many updates of the release latches thrust on.
constexpr uint32_t kThrustDoubleTapWindow = 5;
// Updates a red alert raised by the redalert key lasts.
constexpr uint32_t kPlayerRedAlertTime = 3000;
// Updates the fighter launch waits when no port is free.
constexpr int32_t kPlayerFighterPortWait = 50;

// One update of the player's ship by its input mode (flight, radio menu, hyper map).
void UpdatePlayerShipControls(ShipRecord* ship);
