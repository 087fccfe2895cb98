/*
 * Carries out a ship's fitted countermeasure and the start of its hyperspace jump.
 * UseCountermeasure charges the energy, then passes the item on by its mode: flares and the
 * reprogrammer change the target of shots in the global shot list, while the EMP burst takes shots
 * out of that list. StartHyperspaceJump checks everything that can refuse the jump before it
 * changes the first field, so a refused ship stays as it was. Its last step writes the jump sector
 * into group members as their destination, which ChooseNextJumpSector may later take up.
 */
#include "flight/pilots/countermeasures.h"

#include <cmath>
#include <cstring>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/effects.h"
#include "engine/game_globals.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/combat/damage.h"
#include "flight/combat/shot_updates.h"
#include "flight/hud/hud_services.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/shots.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"

namespace {

constexpr int32_t kEcmFlareSlot = 63;          // ECM\ECMFlare
constexpr uint32_t kFlareEffect = 27;
constexpr float kFlareDriftSpeed = 0.05f;
constexpr float kShotTerminationFade = -0.05f;
constexpr float kTrailFade = -0.3f;
constexpr uint32_t kHyperdriveStartSound = 85;
constexpr uint32_t kWorldTag = 1;

// Checks the slot number against the table and the sprite for null, so an item with an odd sound
// number or a ship without a body is merely silent.
void PlaySoundNumberAt(uint32_t slot, const SpriteNode* at) {
  if (slot < kSoundSlotCount && at) PlaySoundAt(&gSoundSlots[slot], at->x, at->y);
}

// The subtraction runs in 64 bits and is clamped, so a very low energy cannot wrap round to a
// large positive one: INT32_MIN + 10 less 20 stays at INT32_MIN. Zero is no floor here, and a cost
// above the energy left gives a negative result.
int32_t SpendEnergy(int32_t energy, int32_t cost) {
  const int64_t left = int64_t{energy} - cost;
  return left < INT32_MIN ? INT32_MIN : left > INT32_MAX ? INT32_MAX : static_cast<int32_t>(left);
}

// The scratch text is shared, so it is emptied first; otherwise the line would be appended to
// whatever was written there before.
void ShowCrewMessageLine(uint32_t line) {
  ResetScratch(&gTextBank);
  AppendTextLine(&gTextBank, gCrewMessagesTextLine + line);
  ShowScratchMessage(&gPlayerState);
}

// Stays squared because it is compared with effectRadiusSq, which saves a root for each shot. Only
// x and y count.
float DistanceSqTo(const ShotRecord* shot, const SpriteNode* body) {
  const float dx = shot->sprite->x - body->x, dy = shot->sprite->y - body->y;
  return dx * dx + dy * dy;
}

// The flare: a coasting object behind the ship, drifting backwards.
ShipRecord* LaunchFlare(ShipRecord* ship) {
  if (!gFlareHull || !ship->body) return nullptr;
  SpriteNode* node = AddSprite(ModelOfSlot(kEcmFlareSlot), kWorldTag);
  // The sprite comes before the ship record, so a failure to get the record has to remove the
  // sprite again. Either failure returns null with nothing left behind.
  if (!node) return nullptr;
  ShipRecord* flare = AppendNewShip();
  if (!flare) {
    RemoveSprite(node);
    return nullptr;
  }
  flare->role = kRoleFlare;
  flare->flightMode = kFlightCoasting;
  flare->hull = gFlareHull;
  const char* name = gFlareHull->textLine ? TextLine(&gTextBank, gFlareHull->textLine + 1) : "";
  // Cut to one byte less than the field, which leaves room for the closing zero written below.
  const size_t n = strnlen(name, kShipNameBytes - 1);
  std::memcpy(flare->name, name, n);
  flare->name[n] = 0;
  // The nose points along (-sin, cos) of the heading. With sin 0 and cos 1 it is (0, 1), and the
  // flare appears straight below the ship on the y axis.
  const float noseX = -ship->headingSin, noseY = ship->headingCos;
  // The sum of both radii puts the flare just touching the ship's circle instead of inside it.
  const float behind = (ship->hull ? ship->hull->radius : 0.0f) + gFlareHull->radius;
  node->x = ship->body->x - behind * noseX;
  node->y = ship->body->y - behind * noseY;
  node->vx = -kFlareDriftSpeed * noseX;
  node->vy = -kFlareDriftSpeed * noseY;
  AttachEffect(node, &gEffectDefinitions[kFlareEffect]);
  flare->body = node;
  return flare;
}

// The last flare of a unit uses the unit up.
void UseUpFlareUnit(ShipRecord* ship, ItemStack* launcher) {
  RemoveItemUnit(ship, launcher);
  if (IsPlayer(ship)) ShowCrewMessageLine(kFlareLauncherUsedUpLine);
}

// Spends one charge per use. The charge goes even when LaunchFlare returns null, and the use that
// brings the count to zero also gives up the unit.
void FireFlare(ShipRecord* ship, ItemStack* launcher) {
  const ItemDef* c = launcher->item;
  // A launcher that counts no flare left has only its spent unit to give up.
  if (ship->flareCharges <= 0) {
    UseUpFlareUnit(ship, launcher);
    return;
  }
  PlaySoundNumberAt(c->sound, ship->body);
  if (ShipRecord* flare = LaunchFlare(ship)) {
    // Missiles coming from behind the line across the nose take the flare for the ship.
    const float noseX = -ship->headingSin, noseY = ship->headingCos;
    for (ShotRecord* shot = gShotList; shot; shot = shot->next) {
      if (shot->target != ship || !shot->weapon || !shot->sprite || !ship->body) continue;
      // A missile hardened above the launcher's power ignores the flare; equal values are still
      // decoyed.
      if (shot->weapon->hardening > c->countermeasurePower) continue;
      float ux = shot->sprite->x - ship->body->x, uy = shot->sprite->y - ship->body->y;
      const float length = std::sqrt(ux * ux + uy * uy);
      // A missile exactly on the ship keeps the direction (0, 0). Its product with the nose is
      // then 0, so it is not decoyed, and nothing is divided by zero.
      if (length > 0.0f) {
        ux /= length;
        uy /= length;
      }
      // A negative product means behind. With the nose at (0, 1), a missile at offset (3, -4)
      // gives -0.8 and turns to the flare, while one at (3, 4) gives 0.8 and stays on the ship.
      if (ux * noseX + uy * noseY < 0.0f) shot->target = flare;
    }
  }
  ship->flareCharges -= 1;
  if (ship->flareCharges <= 0) UseUpFlareUnit(ship, launcher);
}

// The shot ends where it is, in a small explosion; its record goes back to the pool.
void DestroyShot(ShotRecord** link) {
  // The link is the pointer that leads to the shot, either the list head or the previous shot's
  // next field, so one write unhooks it without a search for its predecessor.
  ShotRecord* shot = *link;
  if (SpriteNode* s = shot->sprite) {
    s->vx = s->vy = s->vz = 0.0f;
    PlaySoundAt(&gSoundSlots[kShotTerminationSound], s->x, s->y);
    AttachEffect(s, &gEffectDefinitions[kShotBurstEffect]);
    s->fadeRate = kShotTerminationFade;
    // The record lets go of the sprite before it returns to the pool; the sprite stays behind to
    // fade out by itself.
    shot->sprite = nullptr;
  }
  if (SpriteNode* t = shot->trail) {
    t->vx = t->vy = t->vz = 0.0f;
    t->fadeRate = kTrailFade;
    shot->trail = nullptr;
  }
  *link = shot->next;
  shot->next = nullptr;
  ReleaseShotRecord(shot);
}

// Only explosive rounds can be set off. Those of forward and turret weapons go whatever their
// hardening, while missiles go only up to the item's power.
bool EmpDestroys(const ShotRecord* shot, const ItemDef* c) {
  const ItemDef* w = shot->weapon;
  if (!w || !w->explodes) return false;
  if (w->type == kItemForwardWeapon || w->type == kItemTurretWeapon) return true;
  return w->type == kItemMissile && w->hardening <= c->countermeasurePower;
}

void FireEmp(ShipRecord* ship, const ItemDef* c) {
  PlaySoundNumberAt(c->sound, ship->body);
  if (ship->body) {
    for (ShotRecord** link = &gShotList; *link;) {
      ShotRecord* shot = *link;
      // After DestroyShot the link already leads to the following shot, so it must not advance;
      // stepping on there would skip one.
      if (shot->sprite && EmpDestroys(shot, c) && DistanceSqTo(shot, ship->body) < c->effectRadiusSq)
        DestroyShot(link);
      else
        link = &shot->next;
    }
  }
  // Now and then the burst burns out the ship's own generator.
  if (RandomBelow(&gRandState, kEmpBurnOutChance) != 0) return;
  ItemStack* generator = ship->generatorSlot;
  // A missing or already damaged generator ends the matter, so its energy loss and message come
  // once per damage.
  if (!generator || (generator->flags & kStackDamaged)) return;
  generator->flags |= kStackDamaged;
  ship->energy = 0;
  StopShipSystems(ship);
  if (ship->body) PlaySoundLoopAt(&ship->sparkSound, ship->body->x, ship->body->y);
  if (IsPlayer(ship)) ShowCrewMessageLine(kEmpGeneratorBurntLine);
}

// Takes the first missile in list order that is aimed at the ship, soft enough and strictly inside
// the radius, which need not be the nearest one.
void FireReprogrammer(ShipRecord* ship, const ItemDef* c) {
  PlaySoundNumberAt(c->sound, ship->body);
  if (!ship->body) return;
  for (ShotRecord* shot = gShotList; shot; shot = shot->next) {
    if (shot->target != ship || !shot->weapon || !shot->sprite) continue;
    if (shot->weapon->hardening > c->countermeasurePower || !(DistanceSqTo(shot, ship->body) < c->effectRadiusSq))
      continue;
    // One missile turned per use, towards the ship's own target, or flying on blind.
    shot->firer = ship;
    shot->target = ship->targets[0];
    if (shot->target) shot->target->missileAlert = -1;
    return;
  }
}

}  // namespace

void UseCountermeasure(ShipRecord* ship) {
  if (!ship || !ship->countermeasureSlot || !ship->countermeasureSlot->item) return;
  ItemStack* stack = ship->countermeasureSlot;
  const ItemDef* c = stack->item;
  // Cleared before the mode is handled, because the reprogrammer may set an alert on the ship it
  // turns the missile against.
  ship->missileAlert = 0;
  ship->energy = SpendEnergy(ship->energy, c->energyCost);
  switch (c->countermeasureMode) {
    case kCountermeasureFlares: FireFlare(ship, stack); break;
    case kCountermeasureEmp: FireEmp(ship, c); break;
    case kCountermeasureReprogrammer: FireReprogrammer(ship, c); break;
    default: break;
  }
}

void StartHyperspaceJump(ShipRecord* ship) {
  if (!ship || ship->jumpCountdown != 0) return;
  const ItemStack* driveStack = ship->hyperdriveSlot;
  const ItemDef* drive = driveStack ? driveStack->item : nullptr;
  const bool working = drive && !(driveStack->flags & kStackDamaged);
  const int32_t range = working && ship->hull ? HyperdriveRange(drive, ship->hull->mass) : 0;
  // No range, no jump: the cool-down of a jump is its share of the range. Nor is there a jump
  // to a sector off the grid.
  if (range <= 0 || !SectorInGrid(ship->jumpSectorX, ship->jumpSectorY)) return;

  PlaySoundNumberAt(kHyperdriveStartSound, ship->body);
  StopShipSystems(ship);
  ClearShipInputs(ship);
  ship->inputMode = kInputNone;
  ship->jumpCountdown = kHyperspaceCountdown;
  ship->energy = SpendEnergy(ship->energy, drive->energyCost);
  // The cool-down is chargeTime x distance / range, rounded down: a charge time of 600 over
  // distance 50 with range 200 gives 150. The distance is not compared with the range here;
  // HyperdriveKey and ChooseNextJumpSector do that before they call.
  const int32_t distance = SectorDistance(gSectors, ship->sectorX, ship->sectorY, ship->jumpSectorX, ship->jumpSectorY);
  const uint32_t wait = static_cast<uint32_t>(drive->chargeTime) * static_cast<uint32_t>(distance) /
                        static_cast<uint32_t>(range);
  ship->hyperdriveCooldown = static_cast<int32_t>(wait);
  ship->destSectorX = ship->destSectorY = -1;
  // Half of the group follows.
  for (ShipRecord* s = gShipList; s; s = s->next) {
    if (s == ship || s->groupId != ship->groupId) continue;
    if (NextPercent() < 50) {
      s->destSectorX = ship->jumpSectorX;
      s->destSectorY = ship->jumpSectorY;
    }
  }
}
