#include "flight/damage.h"

#include "flight/ship_list.h"

// Stand-in until the damage itself comes: the shield takes what it can, nothing else is hurt.
void ApplyDamage(ShipRecord* ship, float /*dirX*/, float /*dirY*/, int32_t damage, int32_t /*stun*/,
                 ShipRecord* /*attacker*/) {
  if (!ship || ship->shield == 0) return;
  ship->shield -= damage;
  if (ship->shield < 0) ship->shield = 0;
}
