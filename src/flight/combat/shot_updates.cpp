#include "flight/combat/shot_updates.h"

#include <cmath>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/effects.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "flight/combat/damage.h"
#include "flight/combat/docking_ports.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/shots.h"

namespace {

void Stop(SpriteNode* node) { node->vx = node->vy = node->vz = 0.0f; }

void Burst(SpriteNode* sprite) {
  PlaySoundAt(&gSoundSlots[kShotTerminationSound], sprite->x, sprite->y);
  AttachEffect(sprite, EffectDefinitionAt(kShotBurstEffect));
  sprite->fadeRate = -0.05f;
}

// Ends the shot's sprites (they fade out on their own) and forgets them.
void EndSprites(ShotRecord* shot, bool burst, float trailFade) {
  if (SpriteNode* trail = shot->trail) {
    Stop(trail);
    trail->fadeRate = trailFade;
    shot->trail = nullptr;
  }
  if (SpriteNode* sprite = shot->sprite) {
    Stop(sprite);
    if (burst) Burst(sprite);
    else sprite->fadeRate = -0.5f;
    shot->sprite = nullptr;
  }
}

// Takes the shot out of gShotList into the pool. prev is the record before it in the walk
// (null at the head); should the list have changed under the walk, the shot is looked up.
void Retire(ShotRecord* shot, ShotRecord* prev) {
  if (prev ? prev->next == shot : gShotList == shot) {
    (prev ? prev->next : gShotList) = shot->next;
    ReleaseShotRecord(shot);
  } else {
    RecycleShot(shot);
  }
}

// What the hit test reads of a ship that can be hit (in the scene and not dying), gathered in
// list order so the test over every shot runs through one small array. Nothing in the step
// moves a ship; only a hit can change who may be hit, so the array is gathered again after each.
struct Target {
  ShipRecord* ship;
  float x, y;
  float radius, radiusSq;
};

void GatherTargets(std::vector<Target>& targets) {
  targets.clear();
  for (ShipRecord* ship = gShipList; ship; ship = ship->next) {
    if (ship->deathCountdown != 0 || !ship->body || !ship->hull) continue;
    targets.push_back({ship, ship->body->x, ship->body->y, ship->hull->radius, ship->hull->radiusSq});
  }
}

bool InRange(const ShotRecord* shot, const Target& t, float d2) {
  // A shot that steps further than the hull is wide would jump over it: its own range counts.
  return shot->speed > t.radius ? d2 < shot->fastHitRangeSq : d2 < t.radiusSq;
}

void Hit(ShotRecord* shot, ShipRecord* ship, float dx, float dy) {
  const ItemDef* w = shot->weapon;
  const int32_t damage = w ? w->damage : 0;
  const float length = std::sqrt(dx * dx + dy * dy);
  const float dirX = length > 0.0f ? dx / length : 0.0f;
  const float dirY = length > 0.0f ? dy / length : 0.0f;
  ShipRecord* firer = shot->firer;
  ApplyDamage(ship, dirX, dirY, damage, w ? w->stun : 0, firer);
  // Computer-driven ships (controller 1 or 3) answer, unless the firer is one of their own.
  if (firer && (ship->controller & 1) && ship->groupId != firer->groupId) ProvokeShip(ship, firer, damage);
  EndSprites(shot, w && w->explodes, -0.3f);
}

void Home(ShotRecord* shot) {
  SpriteNode* sprite = shot->sprite;
  const ShipRecord* target = shot->target;
  if (!target || !target->body || !shot->weapon) return;
  const float dx = sprite->x - target->body->x, dy = sprite->y - target->body->y;
  const float d = std::sqrt(dx * dx + dy * dy);
  if (d == 0.0f) return;
  const uint16_t h = sprite->angleZ;
  // The sine of the angle between course and line of sight: a fast slew when far off course.
  const float turn = (dx * gCosTable[h] + dy * gSinTable[h]) / d * shot->weapon->homing;
  const uint16_t turned = static_cast<uint16_t>(h + static_cast<int32_t>(std::trunc(turn)));
  sprite->angleZ = turned;
  const float speed = shot->weapon->speed;
  sprite->vx = -gSinTable[turned] * speed;
  sprite->vy = gCosTable[turned] * speed;
  if (shot->trail) {
    shot->trail->vx = sprite->vx;
    shot->trail->vy = sprite->vy;
  }
}

}  // namespace

void UpdateShots() {
  static std::vector<Target> targets;   // kept between updates: no allocation in steady play
  GatherTargets(targets);
  ShotRecord* prev = nullptr;
  for (ShotRecord* shot = gShotList; shot;) {
    ShotRecord* next = shot->next;   // the shot may leave the list
    // A life of 0 or 1 (or one read from a damaged save) ends now rather than wrapping.
    if (shot->life <= 1) {
      shot->life = 0;
      EndSprites(shot, shot->target != nullptr, -0.1f);
      Retire(shot, prev);
      shot = next;
      continue;
    }
    shot->life -= 1;
    SpriteNode* sprite = shot->sprite;
    if (!sprite) {   // nothing to hit with or to steer
      prev = shot;
      shot = next;
      continue;
    }

    bool insideFirer = false;
    ShipRecord* hit = nullptr;
    float hitDx = 0.0f, hitDy = 0.0f;
    for (const Target& t : targets) {
      const float dx = sprite->x - t.x, dy = sprite->y - t.y;
      if (!InRange(shot, t, dx * dx + dy * dy)) continue;
      if (t.ship == shot->firer && shot->mayHitFirer == 0) {
        insideFirer = true;
        continue;
      }
      hit = t.ship;
      hitDx = dx;
      hitDy = dy;
      break;
    }
    if (hit) {
      Hit(shot, hit, hitDx, hitDy);
      Retire(shot, prev);
      GatherTargets(targets);
      shot = next;
      continue;
    }
    if (!insideFirer) shot->mayHitFirer = shot->laterMayHitFirer;
    Home(shot);
    prev = shot;
    shot = next;
  }
}
