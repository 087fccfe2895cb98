#include "flight/ship_death.h"

#include "engine/sound.h"
#include "flight/ship_list.h"
#include "flight/ship_sprites.h"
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
namespace {
void LeaveWorld(ShipRecord* ship) {
  if (!ship) return;
  StopShip(ship);
  FadeOutShipSprites(ship);
  if (ShipRecord* station = ship->portStation)
    for (ShipRecord*& occupant : station->portOccupants)
      if (occupant == ship) occupant = nullptr;
  ship->portStation = nullptr;
  const bool player = ship == gPlayerState.playerShip;
  ClearShipReferences(ship);
  if (player) gPlayerState.playerShip = ship;
  // The faded sprites are recycled by the sprite update: the ship lets go of them now.
  ship->body = ship->shieldFlash = ship->thrustFlame = nullptr;
  for (SpriteNode*& t : ship->turretSprites) t = nullptr;
  for (SpriteNode*& l : ship->sirenLights) l = nullptr;
}
}  // namespace

void UpdateShipExplosion(ShipRecord* ship) {
  if (ship && ship->deathCountdown == 20) LeaveWorld(ship);
}

void DetachShipFadingOut(ShipRecord* ship) { LeaveWorld(ship); }
void DetachShipAtOnce(ShipRecord* ship) { LeaveWorld(ship); }

void AbsorbObject(ShipRecord* ship, ShipRecord* obj) {
  if (!ship || !obj) return;
  if (obj == gPlayerState.playerShip) {
    if (ship->role == kRolePolice) {
      obj->flightMode = kFlightArrested;
      return;
    }
    GameOver(&gPlayerState, kCauseTakenByBeam, ship);
  }
  LeaveWorld(obj);
  DestroyShip(obj);
}
