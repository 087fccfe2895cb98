// A ship's death: the countdown to its explosion starts, nothing steers it any more and its
// running loops stop.
#pragma once
#include <cstdint>

struct ShipRecord;

constexpr int32_t kDeathCountdownStart = 40;

// Nothing for a ship already dying.
void KillShip(ShipRecord* ship, ShipRecord* killer, int32_t noBlame);
