#include "flight/ship_death.h"

#include "engine/sound.h"
#include "flight/ship_instantiation.h"
#include "flight/ship_list.h"
#include "galaxy/career.h"
#include "galaxy/player_state.h"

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

// Stand-ins until death and pick-up themselves come: the ship leaves the world half-way
// through its explosion, and whatever a beam takes in is gone.
void UpdateShipExplosion(ShipRecord* ship) {
  if (ship && ship->deathCountdown == 20) DetachShipFromSpace(ship);
}

void DetachShipFadingOut(ShipRecord* ship) { DetachShipFromSpace(ship); }
void DetachShipAtOnce(ShipRecord* ship) { DetachShipFromSpace(ship); }

void AbsorbObject(ShipRecord* ship, ShipRecord* obj) {
  if (!ship || !obj) return;
  if (obj == gPlayerState.playerShip) {
    if (ship->role == kRolePolice) {
      obj->flightMode = kFlightArrested;
      return;
    }
    GameOver(&gPlayerState, kCauseTakenByBeam, ship);
  }
  DetachShipFromSpace(obj);
  DestroyShip(obj);
}
