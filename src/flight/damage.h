// How ships are hurt: every hit of a shot or a collision goes through ApplyDamage.
#pragma once
#include <cstdint>

struct ShipRecord;

// One hit from the unit direction (ship centre towards the point hit), with the damage, the
// stun flag and the ship credited with it (or null).
void ApplyDamage(ShipRecord* ship, float dirX, float dirY, int32_t damage, int32_t stun, ShipRecord* attacker);
