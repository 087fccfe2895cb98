/*
 * Builds a ship's sprites, moves them as one group and searches for free places in the sector. The
 * body leads: turrets and siren lights sit at hull offsets from its point, and a ship without a
 * body is skipped by the placing searches and by the clash test. Both searches draw from the
 * shared random tables, test candidates with Clashes and finish in SetShipPose, which also brings
 * the ship to rest. A velocity must therefore be set after placing, not before.
 */
#include "flight/ships/ship_sprites.h"

#include <algorithm>

#include "catalogues/hull_defs.h"
#include "engine/random.h"
#include "engine/sprite_lists.h"
#include "flight/ships/ship_list.h"

namespace {

// A ship without a hull counts as a point.
float RadiusSq(const ShipRecord* ship) { return ship->hull ? ship->hull->radiusSq : 0.0f; }

// A mount offset on the ship turned by its cached heading pair, from the body point (bx, by).
void PlaceAtMount(SpriteNode* node, const ShipRecord* ship, float bx, float by, float mx, float my) {
  // This is a plain rotation. With sine 1 and cosine 0, an offset of (2, 0) lands at (bx, by + 2).
  const float s = ship->headingSin, c = ship->headingCos;
  node->x = bx + mx * c - my * s;
  node->y = by + mx * s + my * c;
}

// The wanted heading is set along with the actual one, so a newly placed ship is not asked to
// turn.
void CacheHeading(ShipRecord* ship, uint16_t angle) {
  ship->headingSin = ship->steerSin = gSinTable[angle];
  ship->headingCos = ship->steerCos = gCosTable[angle];
}

// Undoes what FadeOutShipSprites did to a sprite and stops its motion.
void Show(SpriteNode* node) {
  node->alpha = 1.0f;
  node->fadeRate = 0.0f;
  node->vx = node->vy = 0.0f;
}

// Whether (x, y) is too near another ship of the sector: squared distance below factor x the
// sum of the squared radii. Ships without a body are not in the scene and never clash.
bool Clashes(const ShipRecord* ship, float x, float y, float factor) {
  // The ship may already be in the list, so it is skipped by its self pointer. With squared radii
  // 4 and 9, factor 2 rejects squared distances below 26, just over the 25 at which the two
  // circles touch.
  for (const ShipRecord* other = gShipList; other; other = other->next) {
    if (other == ship->self || !other->body) continue;
    const float dx = other->body->x - x, dy = other->body->y - y;
    if (dx * dx + dy * dy < factor * (RadiusSq(other) + RadiusSq(ship))) return true;
  }
  return false;
}

}  // namespace

void CreateShipSprites(ShipRecord* ship, float x, float y, uint16_t angle) {
  if (!ship || !ship->hull) return;
  const HullDef* hull = ship->hull;
  ship->body = AddSprite(hull->bodyModel, kShipSpriteTag);
  if (ship->body) {
    ship->body->x = x;
    ship->body->y = y;
    ship->body->angleZ = angle;
    for (uint32_t k = 0; k < TurretCount(ship); ++k) {
      SpriteNode* t = AddSprite(hull->turretModel, kShipSpriteTag);
      ship->turretSprites[k] = t;
      // A turret the pool could not supply stays null, and the later loops over turrets skip it.
      if (!t) continue;
      PlaceAtMount(t, ship, x, y, hull->turrets.x[k], hull->turrets.y[k]);
      t->angleZ = angle;
    }
    for (uint32_t k = 0; k < SirenCount(ship); ++k) {
      SpriteNode* light = AddSprite(hull->sirenModel[k], kShipSpriteTag);
      ship->sirenLights[k] = light;
      if (!light) continue;
      PlaceAtMount(light, ship, x, y, hull->sirens.x[k], hull->sirens.y[k]);
      // Siren lights spin by themselves, so they start from the hull's own angle and SetShipPose
      // leaves their angle alone.
      light->angleZ = hull->sirens.angle[k];
      light->spinZ = 0xFC00;
      light->alpha = 1.0f;
    }
  }
  // The heading is cached even when no body could be added, so it is valid for a ship without
  // sprites.
  CacheHeading(ship, angle);
}

// Without a body the heading is still updated, but the position is not kept anywhere.
void SetShipPose(ShipRecord* ship, float x, float y, uint16_t angle) {
  if (!ship) return;
  if (ship->body) {
    Show(ship->body);
    ship->body->x = x;
    ship->body->y = y;
    ship->body->angleZ = angle;
  }
  const HullDef* hull = ship->hull;
  for (uint32_t k = 0; k < TurretCount(ship); ++k) {
    SpriteNode* t = ship->turretSprites[k];
    if (!t) continue;
    Show(t);
    PlaceAtMount(t, ship, x, y, hull->turrets.x[k], hull->turrets.y[k]);
    t->angleZ = angle;
  }
  for (uint32_t k = 0; k < SirenCount(ship); ++k) {
    SpriteNode* light = ship->sirenLights[k];
    if (!light) continue;
    Show(light);
    PlaceAtMount(light, ship, x, y, hull->sirens.x[k], hull->sirens.y[k]);
  }
  if (ship->shieldFlash) {
    Show(ship->shieldFlash);
    ship->shieldFlash->x = x;
    ship->shieldFlash->y = y;
    ship->shieldFlash->angleZ = angle;
  }
  CacheHeading(ship, angle);
}

void PlaceShipRandomly(ShipRecord* ship, float rMin, float rMax) {
  if (!ship || !ship->body) return;
  float x = 0.0f, y = 0.0f;
  uint16_t a = 0;
  auto tryOnce = [&] {
    const float f = gRandomFloatTable[++gRandomFloatIndex];
    a = gRandomAngleTable[++gRandomAngleIndex];
    // The float picks the radius linearly: with a ring of 10 to 30, a draw of 0.5 gives 20. The
    // same angle sets both the place and the pose, which is what turns the ship outward.
    const float r = rMin + (rMax - rMin) * f;
    x = -r * gSinTable[a];
    y = r * gCosTable[a];
  };
  // A first pass keeps ships well apart; when the ring is crowded a looser second pass only
  // avoids overlapping; after that the last try is taken anyway.
  for (float factor : {2.0f, 1.0f}) {
    // Each try uses up one float and one angle from the tables, up to 128 of each over both
    // passes.
    for (int i = 0; i < 64; ++i) {
      tryOnce();
      if (!Clashes(ship, x, y, factor)) {
        SetShipPose(ship, x, y, a);
        return;
      }
    }
  }
  SetShipPose(ship, x, y, a);
}

void PlaceShipBeside(ShipRecord* ship, ShipRecord* other) {
  if (!ship || !ship->body || !other || !other->body) return;
  // The gap of 0.1 goes on top of both radii: radii 2 and 3 give 5.1. At that distance the other
  // object itself does not count as a clash, as 26.01 is above 4 + 9.
  const float d = (other->hull ? other->hull->radius : 0.0f) + (ship->hull ? ship->hull->radius : 0.0f) + 0.1f;
  float x = 0.0f, y = 0.0f;
  uint16_t a = 0;
  for (int i = 0; i < 64; ++i) {
    a = gRandomAngleTable[++gRandomAngleIndex];
    x = other->body->x - d * gSinTable[a];
    y = other->body->y + d * gCosTable[a];
    if (!Clashes(ship, x, y, 1.0f)) break;
  }
  // If all 64 angles clash, the last one is used, so the ship is always placed.
  SetShipPose(ship, x, y, a);
}

void SetShipVelocity(ShipRecord* ship, float vx, float vy) {
  if (!ship) return;
  auto set = [&](SpriteNode* n) {
    if (!n) return;
    n->vx = vx;
    n->vy = vy;
  };
  set(ship->body);
  for (uint32_t k = 0; k < TurretCount(ship); ++k) set(ship->turretSprites[k]);
  for (uint32_t k = 0; k < SirenCount(ship); ++k) set(ship->sirenLights[k]);
  set(ship->shieldFlash);
}

void StopShip(ShipRecord* ship) { SetShipVelocity(ship, 0.0f, 0.0f); }

void FadeOutShipSprites(ShipRecord* ship) {
  if (!ship) return;
  auto fade = [](SpriteNode* n) {
    if (!n) return;
    n->alpha = 0.0f;
    n->fadeRate = -1.0f;
  };
  fade(ship->body);
  // The whole arrays are walked, not just the hull's counts, so this also works for a ship without
  // a hull.
  for (SpriteNode* t : ship->turretSprites) fade(t);
  for (SpriteNode* s : ship->sirenLights) fade(s);
  fade(ship->shieldFlash);
  // Once forgotten, the flash can no longer be made visible again or moved by a later SetShipPose.
  ship->shieldFlash = nullptr;
}
