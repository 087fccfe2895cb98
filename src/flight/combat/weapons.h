// How a ship fires: its forward gun and turrets, which the simulation step drives every update
// from the control block, and the selected missile launcher (missiles, torpedoes and mines).
#pragma once
#include <cstdint>

struct ShipRecord;

// A missile locks on to the first target when it lies within 12 units.
constexpr float kMissileLockRangeSq = 144.0f;

// The forward gun for this update (the cool-down already counted down): starts its loop,
// fires when the gun is ready, or stops the loop once the trigger is let go or energy is out.
// Without a fitted weapon the trigger counts as released.
void FireForwardGun(ShipRecord* ship);
// The same for turret i (below the hull's turret count; the cool-down counted down and the
// turret sprite already on its mount): the shot leaves along the turret sprite's heading.
void FireTurret(ShipRecord* ship, uint32_t turret);
// Fires one unit from the launcher slot selectedLauncher names (1..12) and disarms; nothing
// for a selection outside 1..12 or an empty slot. Locks on to targets[0] within 12 units.
void FireMissile(ShipRecord* ship);
