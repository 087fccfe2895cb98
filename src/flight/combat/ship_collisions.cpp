#include "flight/combat/ship_collisions.h"

#include <cmath>
#include <cstdint>

#include "catalogues/hull_defs.h"
#include "engine/sprite_lists.h"
#include "flight/combat/damage.h"
#include "flight/ships/ship_list.h"

namespace {

// Damage points per unit of impulse.
constexpr float kDamagePerImpulse = 8.0f;

int32_t ImpactDamage(float impulse) {
  const float d = impulse * kDamagePerImpulse;
  // Far beyond any real impact, but a float past the range of an int must not be converted.
  if (!(d < 2147483520.0f)) return INT32_MAX;
  return static_cast<int32_t>(d);
}

void Collide(ShipRecord* a, ShipRecord* b) {
  SpriteNode* ba = a->body;
  SpriteNode* bb = b->body;
  const float dx = ba->x - bb->x, dy = ba->y - bb->y;
  const float d2 = dx * dx + dy * dy;
  // The sum of the squared radii, not the square of the summed radii.
  if (!(d2 < a->hull->radiusSq + b->hull->radiusSq)) return;
  const float d = std::sqrt(d2);
  if (d == 0.0f) return;
  const float nx = dx / d, ny = dy / d;   // from b to a
  const float ma = static_cast<float>(a->hull->size), mb = static_cast<float>(b->hull->size);
  const float j = std::fabs(nx * ba->vx + ny * ba->vy) * ma + std::fabs(nx * bb->vx + ny * bb->vy) * mb;
  // A hull without size is never divided by: it takes no push.
  if (a->hull->size > 0) {
    ba->vx += nx * j / ma;
    ba->vy += ny * j / ma;
  }
  if (b->hull->size > 0) {
    bb->vx -= nx * j / mb;
    bb->vy -= ny * j / mb;
  }
  const int32_t damage = ImpactDamage(j);
  ApplyDamage(a, -nx, -ny, damage, 0, nullptr);
  ApplyDamage(b, nx, ny, damage, 0, nullptr);
}

bool Solid(const ShipRecord* s) { return s->body && s->hull; }

}  // namespace

void ResolveShipCollisions() {
  // The damage may start deaths or launch capsules (appended at the tail); it frees nothing,
  // but each link is read before the pair is acted on all the same.
  ShipRecord* nextA = nullptr;
  for (ShipRecord* a = gShipList; a; a = nextA) {
    nextA = a->next;
    if (!Solid(a)) continue;
    ShipRecord* nextB = nullptr;
    for (ShipRecord* b = gShipList; b; b = nextB) {
      nextB = b->next;
      if (a->id > b->id && a->tag != b->tag && Solid(b)) Collide(a, b);
    }
  }
}
