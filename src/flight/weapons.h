// How a ship fires: the forward gun and the turrets from its control block every update, and
// the selected missile launcher.
#pragma once
#include <cstdint>

struct ShipRecord;

// The forward gun for this update: start, fire, keep or stop it from fireInput.
void FireForwardGun(ShipRecord* ship);
// The same for turret i (below the hull's turret count).
void FireTurret(ShipRecord* ship, uint32_t turret);
// Fires the selected launcher.
void FireMissile(ShipRecord* ship);
