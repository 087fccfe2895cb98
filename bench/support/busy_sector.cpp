#include "support/busy_sector.h"

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/sprite_animation.h"
#include "engine/sprite_lists.h"
#include "flight/combat/ship_collisions.h"
#include "flight/combat/ship_simulation.h"
#include "flight/combat/shot_updates.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/shots.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"

namespace {

// Deep shields so that nobody dies during the measurement.
void FillSector() {
  uint32_t seed = 0xB05E5EC7;
  for (uint32_t i = 0; i < kBusyShips; ++i) {
    ShipRecord* s = AppendMixedTrafficShip(i, &seed);
    s->shield = s->shieldMax = 1 << 30;
    s->eventTimer = static_cast<int32_t>(1 + i * 3);   // crew events spread over the updates
  }
}

// Scripted control blocks in place of the pilots: every ship turns slowly on its own circle,
// two in three thrust, one in eight holds the forward gun, another one in eight the turrets.
// Shots of a turret weapon crossing the sector in every direction, topping the live count up
// to 500 (the ships' own fire makes the rest).
}  // namespace

ItemDef* gBenchWeapon;

HullDef* HullForRole(uint32_t role, uint32_t pick) {
  uint32_t seen = 0;
  HullDef* any = nullptr;
  for (HullDef* h = gHullList; h; h = h->next) {
    if (h->spawnWeight[role - 4] <= 0) continue;
    any = h;
    if (seen++ == pick) return h;
  }
  return any;
}

ShipRecord* AppendMixedTrafficShip(uint32_t i, uint32_t* seed) {
  const uint32_t roles[] = {kRoleTrader, kRolePolice, kRolePirate, kRolePassengerTransport, kRoleMiner,
                            kRoleBountyHunter};
  *seed = StepGenerator(*seed);
  TrafficRecord& r = gTraffic[i];
  r = TrafficRecord{};
  r.state = kTrafficInSector;
  r.kind = roles[i % 6];
  r.group = r.kind == kRolePolice ? 1 : 20 + i;
  r.destX = r.destY = -1;
  r.seed = *seed;
  r.contentsSeed = StepGenerator(*seed);
  r.contentsKind = kContentsGoods;
  r.hull = HullForRole(r.kind, i / 6 % 5);
  ShipRecord* s = AppendNewShip();
  InstantiateTrafficShip(s, &r);
  if (s->body) {
    s->body->x = static_cast<float>(i % 15) * 6.0f - 42.0f;
    s->body->y = static_cast<float>(i / 15) * 8.0f - 36.0f;
  }
  return s;
}

void ScriptBusyControls(uint32_t tick) {
  uint32_t i = 0;
  for (ShipRecord* s = gShipList; s; s = s->next, ++i) {
    const uint16_t wanted = static_cast<uint16_t>(tick * 97 + i * 4099);
    s->steerSin = gSinTable[wanted];
    s->steerCos = gCosTable[wanted];
    s->thrustInput = i % 3 != 0 ? -1 : 0;
    s->fireInput = i % 8 == 0 ? -1 : 0;
    for (int32_t& t : s->turretFireInput) t = i % 8 == 4 ? -1 : 0;
    if (s->energy < 10) s->energy = 50;   // a scripted ship never runs dry
  }
}

uint32_t LiveShots() {
  uint32_t n = 0;
  for (const ShotRecord* s = gShotList; s; s = s->next) ++n;
  return n;
}

uint32_t LiveSprites() {
  uint32_t n = 0;
  for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next) ++n;
  return n;
}

void TopUpBusyShots() {
  for (uint32_t n = LiveShots(); n < kBusyShots; ++n) {
    ShotRecord* shot = TakeShotRecord();
    SpriteNode* sprite = shot ? AddSprite(gBenchWeapon->shotModel, 1) : nullptr;
    if (!sprite) {
      if (shot) RecycleShot(shot);
      return;
    }
    const uint16_t h = NextRandomAngle();
    sprite->x = NextRandomFraction() * 90.0f - 45.0f;
    sprite->y = NextRandomFraction() * 90.0f - 45.0f;
    sprite->angleZ = h;
    sprite->vx = -gSinTable[h] * gBenchWeapon->speed;
    sprite->vy = gCosTable[h] * gBenchWeapon->speed;
    shot->sprite = sprite;
    shot->life = 200;
    shot->speed = gBenchWeapon->speed;
    shot->fastHitRangeSq = gBenchWeapon->hitRangeSq;
    shot->weapon = gBenchWeapon;
  }
}

// Backdrop and debris sprites that only drift, up to the sector's 3,000.
void TopUpBusySprites() {
  for (uint32_t n = LiveSprites(); n < kBusySprites; ++n) {
    SpriteNode* s = AddSprite(&gEngine.models[100 + n % 200], 1);
    if (!s) return;
    s->x = NextRandomFraction() * 100.0f - 50.0f;
    s->y = NextRandomFraction() * 100.0f - 50.0f;
    s->spinZ = static_cast<uint16_t>(n * 37);
  }
}

void WalkBusyShips() {
  for (ShipRecord* s = gShipList; s;) s = UpdateShip(s);
}

void PrepareBusySector() {
  gRandState = 1;
  gPlayerState.playerShip = nullptr;
  FillSector();
  gBenchWeapon = FindFirstItemOfType(kItemTurretWeapon);
  TopUpBusyShots();
  TopUpBusySprites();
  // Into the steady state: loops running, shots of the ships' own guns in flight.
  for (uint32_t tick = 0; tick < 100; ++tick) {
    UpdateSpriteList();
    ScriptBusyControls(tick);
    WalkBusyShips();
    UpdateShots();
    ResolveShipCollisions();
    TopUpBusyShots();
    TopUpBusySprites();
  }
}

void TearDownBusySector() {
  RecycleAllShots();
  DeleteAllShips();
  ClearSpriteLists();
}

