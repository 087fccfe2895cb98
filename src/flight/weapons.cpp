#include "flight/weapons.h"

// Stand-ins until the weapons themselves come: nothing fires yet.
void FireForwardGun(ShipRecord* /*ship*/) {}
void FireTurret(ShipRecord* /*ship*/, uint32_t /*turret*/) {}
void FireMissile(ShipRecord* /*ship*/) {}
