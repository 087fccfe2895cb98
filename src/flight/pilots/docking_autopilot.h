// Moving a ship between open space and a station or carrier, and between sectors: the hand-over
// to the docking autopilot at a port's approach point, the autopilot itself (sliding into the
// port and out of it), and the choice of a computer ship's next hyperspace jump.
#pragma once
#include <cstdint>

struct ShipRecord;

// Speed at which the autopilot slides a ship into its port (and out of it without a thruster).
constexpr float kDockingSlideSpeed = 0.025f;
// The hand-over needs the ship within this distance of the approach point.
constexpr float kDockingHandOverDistance = 0.4f;
// Docking completes within this distance of the port.
constexpr float kDockedDistance = 0.1f;

// Hands a ship holding a port and close to its approach point to the docking autopilot; aboard
// the player's ship a refusal is told.
void InitiateDockingSequence(ShipRecord* ship);
// One update of a ship whose controller is the docking autopilot (dock in, launch out).
void UpdateDockingAutopilot(ShipRecord* ship);
// Picks a computer ship's next jump sector and starts the jump; without a galaxy record or
// without a sector in reach the ship goes back to deciding (state 1).
void ChooseNextJumpSector(ShipRecord* ship);
// The jump reach of the ship in hundredths of a parsec: 0 without a working hyperdrive.
int32_t ShipJumpRange(const ShipRecord* ship);
