#include "flight/flight_reset.h"

#include "engine/engine_record.h"
#include "engine/sprite_lists.h"
#include "flight/arcade.h"
#include "flight/combat/ship_death.h"
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/shots.h"
#include "galaxy/hyper_map.h"
#include "galaxy/player_state.h"

void ResetFlight() {
  // The scene shown now, the flight scene parked under the ship screens, then the hyper map's.
  EmptySpriteList(&gEngine.mainSprites);
  SwapParkedSprites();
  EmptySpriteList(&gEngine.mainSprites);
  EmptySpriteList(&gEngine.mapSprites);
  ForgetPlayerFlightPointers(&gPlayerState);
  ClearHyperMap();
  ClearShipList();
  RecycleAllShots();
  ClearArcadeWave();
  ClearSectorFlags();
  ClearPoliceArrival();
  ClearExplosionSoundToggle();
}
