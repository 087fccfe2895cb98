#include "flight/ship_death.h"

#include "engine/sound.h"
#include "flight/ship_list.h"

void KillShip(ShipRecord* ship, ShipRecord* /*killer*/, int32_t /*noBlame*/) {
  if (!ship || ship->flightMode == kFlightDying) return;
  ship->deathCountdown = kDeathCountdownStart;
  ship->controller = kControllerNone;
  ship->flightMode = kFlightDying;
  StopSoundSlot(&ship->thrustSound);
  StopSoundSlot(&ship->sirenSound);
  StopSoundSlot(&ship->hooverSound);
  StopSoundSlot(&ship->fireLoopSound);
  for (SoundSlot& loop : ship->turretLoopSounds) StopSoundSlot(&loop);
}
