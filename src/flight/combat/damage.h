// How ships are hurt: one hit goes into the shield first, what passes into the armour quadrant
// on the side that was hit, and beyond the armour into the generator (stun weapons) or the crew,
// whose losses may pay bounties, free prisoners, save the captain in the escape capsule or kill
// the ship. Also the switch that turns off a ship's running systems.
#pragma once
#include <cstdint>

struct ShipRecord;

// Armour quadrants.
constexpr uint32_t kQuadrantFront = 0;
constexpr uint32_t kQuadrantRight = 1;
constexpr uint32_t kQuadrantRear = 2;
constexpr uint32_t kQuadrantLeft = 3;

// Each further this many points beyond the armour cost one more casualty.
constexpr int32_t kDamagePerCasualty = 25;

// One hit. (dirX, dirY) is the unit vector from the ship towards the shot or the other ship;
// damage >= 0 (0 only refreshes a shielded ship's flash); stun non-zero for stun weapons;
// attacker is the ship credited with the hit, or null.
void ApplyDamage(ShipRecord* ship, float dirX, float dirY, int32_t damage, int32_t stun, ShipRecord* attacker);
// The armour quadrant a hit from direction (dirX, dirY) lands on. A direction of no length (or
// not a number) counts as the front.
uint32_t HitQuadrant(const ShipRecord* ship, float dirX, float dirY);
// Switches off what is running: thrust, the tractor beam (what it held floats free with a fresh
// tag), the forward gun and the turrets, with their stop sounds. The inputs stay.
void StopShipSystems(ShipRecord* ship);
