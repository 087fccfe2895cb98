// Docking ports, targets and how a ship answers an attack. For now only the answers to an
// attack, and only the hit ship's own part of them.
#pragma once
#include <cstdint>

struct ShipRecord;

// A ship hit by a shot of the attacker, the weapon's damage as the amount: its anger grows by
// four times the amount. A computer pilot's stray shot (at a ship outside its first eight
// targets) provokes nobody.
void ProvokeShip(ShipRecord* target, ShipRecord* attacker, int32_t amount);
// A ship at which the attacker just fired a missile: a computer-driven ship of another group
// raises its missile alert and grows angrier by 1500.
void ReactToAttack(ShipRecord* target, ShipRecord* attacker);
