/*
 * Replaces a ship that has a fitted pod with a new record and kills the old one. Whatever can fail
 * is tested first, so a null return leaves the ship as it was. Then the capsule is filled from the
 * ship and the pod's hull, the captain and the galaxy record change over, and control passes to
 * the computer or the player. KillShip must come last, since it ends the career when its victim is
 * still the player's ship.
 */
#include "flight/combat/escape.h"

#include <cstring>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "flight/combat/ship_death.h"
#include "flight/hud/hud_services.h"
#include "flight/ships/crew.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sounds.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/player_state.h"

namespace {

constexpr float kNoRadarScanRangeSq = 36.0f;
constexpr int32_t kCapsuleEvadeTime = 500;

// Cuts the text to leave room for a final zero and clears the rest of the array; a null text gives
// an empty name.
void CopyBoundedName(char (&dest)[kShipNameBytes], const char* text) {
  const size_t n = text ? strnlen(text, sizeof dest - 1) : 0;
  if (n) std::memcpy(dest, text, n);
  std::memset(dest + n, 0, sizeof dest - n);
}

}  // namespace

ShipRecord* EjectEscapeCapsule(ShipRecord* ship) {
  if (!ship || !ship->escapePodSlot || !ship->escapePodSlot->item) return nullptr;
  HullDef* podHull = ship->escapePodSlot->item->podHull;
  // No capsule without its hull, nor one the captain could not board: he must end up in exactly
  // one ship.
  if (!podHull || (ship->captain && podHull->berths < 1)) return nullptr;
  ShipRecord* capsule = AppendNewShip();
  if (!capsule) return nullptr;

  capsule->role = ship->role;
  capsule->flightMode = kFlightFlying;
  capsule->hull = podHull;
  capsule->sectorX = ship->sectorX;
  capsule->sectorY = ship->sectorY;
  capsule->destSectorX = ship->destSectorX;
  capsule->destSectorY = ship->destSectorY;
  capsule->jumpSectorX = ship->sectorX;
  capsule->jumpSectorY = ship->sectorY;
  capsule->freeBerths = podHull->berths;
  CopyBoundedName(capsule->name, TextLine(&gTextBank, podHull->textLine + 1));

  ResetShipDamagePools(capsule);
  capsule->scanRangeSq = kNoRadarScanRangeSq;
  capsule->freeCargo = podHull->size - podHull->hullTonnage;
  for (const ItemStack* kit = podHull->defaultKit; kit; kit = kit->next)
    if (kit->item) AddItemUnit(capsule, kit->item);
  CreateShipSoundChannels(capsule);

  // Behind the ship, clear of both hulls.
  const float gap = (ship->hull ? ship->hull->radius : 0.0f) + podHull->radius + 0.1f;
  // Forward is (-sin, cos), so this is one gap backwards: radii of 2 and 0.5 make a gap of 2.6,
  // and sine 0 with cosine 1 puts the capsule 2.6 lower in y.
  const float x = BodyX(ship) - gap * -ship->headingSin;
  const float y = BodyY(ship) - gap * ship->headingCos;
  CreateShipSprites(capsule, x, y, ship->body ? ship->body->angleZ : 0);

  // Once out of the old crew he is not met by the bail-out in KillShip, which could otherwise give
  // him a life pod or report him dead.
  if (CrewMember* captain = ship->captain) {
    captain->state = kCrewOnDuty;
    TransferCrewMember(capsule, ship, captain);
    capsule->captain = captain;
  }

  capsule->credits = ship->credits;
  capsule->groupId = ship->groupId;
  capsule->traffic = ship->traffic;
  ship->traffic = nullptr;   // the record lives on in the capsule, not regenerated at the explosion
  capsule->seed = ship->seed;
  capsule->aiState = kAiDecide;
  // Between 0 and 511, from the low nine bits: a seed of 1000 gives 488.
  capsule->eventTimer = static_cast<int32_t>(capsule->seed & 511);

  if (ship != gPlayerState.playerShip) {
    capsule->controller = kControllerComputer;
    capsule->targets[0] = nullptr;
    capsule->steerSin = ship->headingSin;
    capsule->steerCos = ship->headingCos;
    capsule->aiState = kAiEvade;
    capsule->aiTimer = kCapsuleEvadeTime;
  } else {
    DestroyHUD(&gPlayerState);
    gPlayerState.playerShip = capsule;
    CreateHUD(&gPlayerState);
    capsule->controller = kControllerPlayer;
    capsule->inputMode = kInputFlight;
  }
  // No killer is named, so nobody earns murder points for it.
  KillShip(ship, nullptr, kNoFineDue);
  return capsule;
}
