/*
 * Turns a ship's triggers into live shots. Each fire function checks its slot, spends energy,
 * plays sounds and turns the hull mount into a muzzle point, then MakeShot builds the shot record
 * with its body and trail sprites. Guns and turrets are held back by cool-down and energy, and an
 * active flag remembers that their looping sound runs; the launcher has neither limit but uses up
 * its unit. Cool-downs are only set here, and the cached heading pair must already match the body
 * when a fire function is called.
 */
#include "flight/combat/weapons.h"

#include <algorithm>
#include <cstdint>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "flight/combat/docking_ports.h"
#include "flight/hud/hud_services.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sprites.h"
#include "flight/ships/shots.h"
#include "galaxy/player_state.h"

namespace {

struct Point {
  float x, y;
};

// A hull mount offset turned by the ship's cached heading pair.
Point Rotate(const ShipRecord* ship, float mx, float my) {
  // Turns the same way as Nose: mount (0, 1) becomes (-s, c), so +y on the hull is forward.
  const float s = ship->headingSin, c = ship->headingCos;
  return {mx * c - my * s, mx * s + my * c};
}

// Heading 0 looks along +y; 16384, a quarter of the 65536-step turn, gives (-1, 0).
Point Nose(uint16_t heading) { return {-gSinTable[heading], gCosTable[heading]}; }

// The divisor scales the table index down: index 80 with 4 turrets reads entry 20. The limits
// prevent a division by zero and an index beyond 100.
int32_t DistanceVolume(const SpriteNode* at, uint32_t divisor) {
  const uint32_t index = SoundDistanceIndex(at->x, at->y) / std::max<uint32_t>(divisor, 1);
  return gEffectDistanceVolume[std::min<uint32_t>(index, 100)];
}

// Energy may run below 0, but never wraps however large the cost.
void SpendEnergy(ShipRecord* ship, int64_t cost) {
  // Subtracting in 64 bits lets the clamp see the true result: energy 5 less a cost of 20 leaves
  // -15, and guns then wait until energy is above 0 again.
  const int64_t left = static_cast<int64_t>(ship->energy) - cost;
  ship->energy = static_cast<int32_t>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
}

SpriteNode* PlaceSprite(ModelRecord* model, Point at, uint16_t heading) {
  SpriteNode* node = AddSprite(model, kShipSpriteTag);
  if (!node) return nullptr;
  node->x = at.x;
  node->y = at.y;
  node->angleZ = heading;
  return node;
}

void PlaceFlash(const ItemDef* w, Point at) {
  if (!w->flashModel) return;
  SpriteNode* flash = PlaceSprite(w->flashModel, at, 0);
  if (!flash) return;
  flash->fadeRate = w->flashFade;
  AttachEffect(flash, w->flashEffect);
}

enum class ShotKind { Gun, Missile };

// A new live shot of the weapon at the muzzle point, flying along the heading at the weapon's
// speed (the firer's own motion is not added).
ShotRecord* MakeShot(ShipRecord* ship, ItemDef* w, Point muzzle, uint16_t heading, ShotKind kind) {
  SpriteNode* sprite = PlaceSprite(w->shotModel, muzzle, heading);
  if (!sprite) return nullptr;   // nothing to show, nothing to fly
  ShotRecord* shot = TakeShotRecord();
  if (!shot) {
    // The sprite is already in the scene; without a record nothing would ever age or end it.
    RemoveSprite(sprite);
    return nullptr;
  }
  shot->sprite = sprite;
  // The muzzle may lie within the firer's own hit range, so no shot can hit its firer at first.
  // Once clear, UpdateShots copies laterMayHitFirer: a missile can then strike its own ship, a gun
  // shot never.
  shot->mayHitFirer = 0;
  shot->laterMayHitFirer = kind == ShotKind::Missile ? -1 : 0;
  shot->life = w->lifetime;
  shot->speed = w->speed;
  shot->fastHitRangeSq = w->hitRangeSq;
  // Gun shots keep this null, so Home leaves their course alone and they fade without a burst when
  // their life ends.
  shot->target = nullptr;
  shot->firer = ship;
  shot->weapon = w;
  const Point nose = Nose(heading);
  sprite->vx = w->speed * nose.x;
  sprite->vy = w->speed * nose.y;
  AttachEffect(sprite, w->shotEffect);
  // FireMissile places the missile's flash itself; placing it here too would show it twice.
  if (kind == ShotKind::Gun) PlaceFlash(w, muzzle);
  shot->trail = w->trailModel ? PlaceSprite(w->trailModel, muzzle, heading) : nullptr;
  if (SpriteNode* trail = shot->trail) {
    trail->vx = sprite->vx;
    trail->vy = sprite->vy;
    if (kind == ShotKind::Gun) {
      trail->ax = sprite->ax;
      trail->ay = sprite->ay;
      trail->az = sprite->az;
    }
    AttachEffect(trail, w->trailEffect);
  }
  return shot;
}

ItemDef* Weapon(const ItemStack* stack) { return stack ? stack->item : nullptr; }

}  // namespace

void FireForwardGun(ShipRecord* ship) {
  if (!ship) return;
  SpriteNode* body = ship->body;
  ItemDef* w = Weapon(ship->forwardWeaponSlot);
  // Energy need only be above 0, not cover the cost, so the last shot may take it below.
  if (ship->fireInput && ship->energy > 0 && w && body) {
    if (!ship->fireActive) {
      PlaySoundLoopAt(&ship->fireLoopSound, body->x, body->y);
      ship->fireActive = -1;
    }
    // Tested inside the branch, not in its condition: otherwise each cooling update would reach
    // the stop code below and break up the loop sound.
    if (ship->fireCooldown != 0) return;
    // Every unit of the fitted stack draws its energy; one shot leaves.
    SpendEnergy(ship, static_cast<int64_t>(w->energyCost) * ship->forwardWeaponSlot->count);
    ship->fireCooldown = w->reload;
    SetSoundSlotVolume(&ship->fireLoopSound, DistanceVolume(body, 1));
    ++ship->shotCounter;
    // The counter's low bit alternates between two slots, so one shot's sound need not cut off the
    // last.
    PlaySoundAt(&ship->shotSounds[ship->shotCounter & 1], body->x, body->y);
    const HullDef* hull = ship->hull;
    const Point mount = hull ? Rotate(ship, hull->forwardX, hull->forwardY) : Point{0, 0};
    MakeShot(ship, w, {body->x + mount.x, body->y + mount.y}, body->angleZ, ShotKind::Gun);
    return;
  }
  // The flag makes the stop happen once per burst. Without a body the loop still ends, but the
  // stop sound has no position to play at.
  if (ship->fireActive) {
    StopSoundSlot(&ship->fireLoopSound);
    if (body) PlaySoundAt(&ship->fireStopSound, body->x, body->y);
    ship->fireActive = 0;
  }
}

void FireTurret(ShipRecord* ship, uint32_t i) {
  if (!ship || !ship->hull || i >= kShipTurretSlots || i >= ship->hull->turretCount) return;
  const HullDef* hull = ship->hull;
  // At least 1 here, because i lies below it.
  const uint32_t n = hull->turretCount;
  SpriteNode* body = ship->body;
  ItemDef* w = Weapon(ship->turretSlots[i]);
  if (ship->turretFireInput[i] && ship->energy > 0 && w && body) {
    if (!ship->turretFireActive[i]) {
      PlaySoundLoopAtScaled(&ship->turretLoopSounds[i], body->x, body->y, n);
      ship->turretFireActive[i] = -1;
    }
    if (ship->turretCooldown[i] != 0) return;
    SpendEnergy(ship, w->energyCost);   // once, whatever the count
    ship->turretCooldown[i] = w->reload;
    // Aimed by the controllers through the turret sprite; without one the turret looks ahead.
    const uint16_t h = ship->turretSprites[i] ? ship->turretSprites[i]->angleZ : body->angleZ;
    SetSoundSlotVolume(&ship->turretLoopSounds[i], DistanceVolume(body, n));
    ++ship->shotCounter;
    PlaySoundAtScaled(&ship->turretShotSounds[i][ship->shotCounter & 1], body->x, body->y, n);
    const Point mount = Rotate(ship, hull->turrets.x[i], hull->turrets.y[i]);
    const Point nose = Nose(h);
    // The muzzle sits 0.1 unit beyond the mount along the aim; the mount turns with the ship, the
    // aim with the turret.
    const Point muzzle = {body->x + mount.x + 0.1f * nose.x, body->y + mount.y + 0.1f * nose.y};
    MakeShot(ship, w, muzzle, h, ShotKind::Gun);
    return;
  }
  if (ship->turretFireActive[i]) {
    StopSoundSlot(&ship->turretLoopSounds[i]);
    if (body) PlaySoundAtScaled(&ship->turretStopSounds[i], body->x, body->y, n);
    ship->turretFireActive[i] = 0;
  }
}

void FireMissile(ShipRecord* ship) {
  if (!ship || !ship->hull || !ship->body) return;
  const int32_t s = ship->selectedLauncher;
  if (s < 1 || s > static_cast<int32_t>(kShipLauncherSlots)) return;
  // Selections count from 1, with 0 for none, so launcher 1 uses slot 0.
  const uint32_t slot = static_cast<uint32_t>(s - 1);
  ItemStack* stack = ship->launcherSlots[slot];
  ItemDef* w = Weapon(stack);
  if (!w) return;
  SpriteNode* body = ship->body;
  const HullDef* hull = ship->hull;

  SpendEnergy(ship, w->energyCost);
  if (w->sound != 0 && w->sound < kSoundSlotCount) PlaySoundAt(&gSoundSlots[w->sound], body->x, body->y);

  // A launcher angle of 32768 fires backwards: torpedoes and mines leave the same way.
  const Point offset = Rotate(ship, hull->launchers.x[slot], hull->launchers.y[slot]);
  // The cast wraps the angle: heading 0 less 16384 becomes 49152, which points along +x.
  const uint16_t h = static_cast<uint16_t>(body->angleZ - hull->launchers.angle[slot]);
  const Point at = {body->x + offset.x, body->y + offset.y};
  PlaceFlash(w, at);
  ShotRecord* shot = MakeShot(ship, w, at, h, ShotKind::Missile);

  ShipRecord* target = ship->targets[0];
  // Beyond the lock range, or without a target, the missile flies straight on. The range is
  // measured from the ship's centre, and exactly 12 units still locks.
  if (shot && target && target->body) {
    const float dx = target->body->x - body->x, dy = target->body->y - body->y;
    if (dx * dx + dy * dy <= kMissileLockRangeSq) {
      shot->target = target;
      if (target->flightMode == kFlightFlying) ReactToAttack(target, ship);
    }
  }

  // One unit is used up. The last one leaves with its stack; of several, the others stay in
  // their own launchers and this one is empty.
  if (stack->count <= 1) {
    RemoveItemUnit(ship, stack);
    ship->launcherSlots[slot] = nullptr;
  } else {
    stack->count -= 1;
    ship->freeCargo += w->size;
    ship->launcherSlots[slot] = nullptr;
  }

  // Runs even when no shot could be made: the unit is spent, and another launch needs a new
  // selection.
  ship->selectedLauncher = 0;
  if (ship == gPlayerState.playerShip) ShowNoMissileArmed(&gPlayerState);
}
