/*
 * Builds the player's live ship for a new career. AppendPlayerShip makes it from the galaxy record
 * and puts the player in the captain's place; CreatePlayerShipForCareer then strips it, adds the
 * core systems and the character's kit, and finishes with sound channels and the star backdrop.
 * SetupCareerStart must have run before, since the ship's credits come from startCredits.
 */
#include "galaxy/career_ship.h"

#include "catalogues/hull_defs.h"
#include "engine/engine_record.h"
#include "engine/model_slots.h"
#include "engine/sprite_lists.h"
#include "flight/ships/crew.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_outfit.h"
#include "flight/ships/ship_sounds.h"
#include "galaxy/player_state.h"

namespace {

// The starting kit: lists of up to ten item ids, one item added from each, in order.
using KitList = uint32_t[10];
// Fills all ten places, so no 0 follows the last id; the shorter lists are padded with zeros.
constexpr KitList kTradeGoods = {4003, 4005, 4002, 4010, 4014, 4017, 4018, 4019, 4000, 4001};
constexpr KitList kMissiles = {901, 905, 910, 909, 903};

struct StartingKit {
  const uint32_t* lists[8];   // null ends
};

constexpr KitList kGun = {100}, kHeavyGun = {200};
constexpr KitList kTradeScanners = {2603, 2604}, kScanner2602 = {2602}, kScanner2606 = {2606}, kScanner2610 = {2610};
constexpr KitList kCountermeasures = {2700, 2701, 2702};
constexpr KitList kRadar = {2500}, kBeam2002 = {2002}, kBeam2003 = {2003};
constexpr KitList kMissile902 = {902}, kMissile903 = {903};

// Indexed by player->character. A list named more than once is drawn from again each time: the
// fourth row gives four separate draws from kMissiles.
const StartingKit kStartingKits[kCharacterCount] = {
    {{kGun, kTradeScanners, kTradeGoods, kTradeGoods}},
    {{kGun, kScanner2602}},
    {{kGun, kScanner2606, kCountermeasures, kMissiles}},
    {{kHeavyGun, kRadar, kMissiles, kMissiles, kMissiles, kMissiles}},
    {{kGun, kScanner2610, kBeam2003, kRadar, kMissile902, kMissile902}},
    {{kGun, kBeam2002, kMissile903}},
};

}  // namespace

ShipRecord* AppendPlayerShip(PlayerState* player, TrafficRecord* rec) {
  if (!player || !rec) return nullptr;
  ShipRecord* ship = AppendNewShip();
  if (!ship) return nullptr;
  player->playerShip = ship;
  InstantiateTrafficShip(ship, rec);
  // The record may yield a ship without a captain; it still gets the player's controls and
  // credits.
  if (ship->captain) {
    ship->captain->seed = player->gameId;
    ship->captain->flags = kCrewIsPlayer;
    ship->captain->finePoints = 0;
  }
  ship->controller = kControllerPlayer;
  ship->inputMode = kInputFlight;
  ship->credits = static_cast<int32_t>(player->startCredits);
  return ship;
}

void StripShipOutfit(ShipRecord* ship) {
  ClearItemStacks(ship);
  // Set from the hull's own figures after the stacks are gone: a size of 100 and a hullTonnage of
  // 40 leave 60 free.
  ship->freeCargo = ship->hull ? ship->hull->size - ship->hull->hullTonnage : 0;
}

void AddFlightBackdrop(PlayerState* player) {
  player->starLayer = AddSprite(&gEngine.models[kStarsSlot], 1);
  player->cloudLayerRear = nullptr;
  player->cloudLayerFront = nullptr;
}

void CreatePlayerShipForCareer(PlayerState* player, TrafficRecord* rec) {
  ShipRecord* ship = AppendPlayerShip(player, rec);
  if (!ship) return;
  // Whatever outfit the ship was created with has to go before the core systems are added, or the
  // kit would come on top of it.
  StripShipOutfit(ship);
  OutfitShipCoreSystems(ship);
  if (player->character < kCharacterCount)
    for (const uint32_t* list : kStartingKits[player->character].lists) {
      if (!list) break;
      AddRandomItemFromList(ship, list);
    }

  CreateShipSoundChannels(ship);
  player->heading = 0;
  AddFlightBackdrop(player);
}

