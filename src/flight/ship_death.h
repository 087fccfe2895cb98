// A ship's death: the countdown to its explosion starts, nothing steers it any more and its
// running loops stop.
#pragma once
#include <cstdint>

struct ShipRecord;

constexpr int32_t kDeathCountdownStart = 40;

// Nothing for a ship already dying.
void KillShip(ShipRecord* ship, ShipRecord* killer, int32_t noBlame);
// One update of a dying ship's explosion (the countdown already lowered).
void UpdateShipExplosion(ShipRecord* ship);
// Take a ship out of the world without an explosion: every reference to it goes, its sprites
// fade out or vanish at once.
void DetachShipFadingOut(ShipRecord* ship);
void DetachShipAtOnce(ShipRecord* ship);
// The tractor beam of ship takes obj in; obj is freed unless it is the player's ship arrested.
void AbsorbObject(ShipRecord* ship, ShipRecord* obj);
