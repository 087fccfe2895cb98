/*
 * Turns attacks into anger on the attacked ship, after filtering out those that do not count.
 */
#include "flight/docking_ports.h"

#include "flight/ship_list.h"

namespace {

bool AmongFirstTargets(const ShipRecord* ship, const ShipRecord* target) {
  for (uint32_t k = 0; k < 8; ++k)
    if (ship->targets[k] == target) return true;
  return false;
}

}  // namespace

void ProvokeShip(ShipRecord* target, ShipRecord* attacker, int32_t amount) {
  if (!target || !attacker) return;
  // Only a computer pilot's stray hits are excused; a player's count whatever its targets are.
  if (attacker->controller == kControllerComputer && !AmongFirstTargets(attacker, target)) return;
  // For example, damage 50 adds 200.
  target->anger += 4u * static_cast<uint32_t>(amount);
}

void ReactToAttack(ShipRecord* target, ShipRecord* attacker) {
  if (!target || !attacker || !(target->controller & 1) || target->groupId == attacker->groupId) return;
  target->missileAlert = -1;
  target->anger += 1500;
}
