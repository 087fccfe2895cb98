#include "flight/combat/docking_ports.h"

#include "catalogues/hull_defs.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "flight/hud/hud_services.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_list.h"
#include "galaxy/accounts.h"
#include "galaxy/player_state.h"

namespace {

constexpr uint32_t kNoPortFree = kShipPortSlots;
// Siren lights turn at -4096 per update while the sirens are on.
constexpr uint16_t kSirenSpin = 0xF000;
// The approach point lies this many radius sums in front of the port; the path test looks a
// little farther.
constexpr float kApproachDistance = 1.5f;
constexpr float kApproachPathMargin = 0.4f;
constexpr float kDockingReach = 4.0f;
constexpr float kApproachingStationReach = 3.0f;
constexpr uint32_t kAngerPerDamage = 4;

float RadiusOf(const ShipRecord* s) { return s && s->hull ? s->hull->radius : 0.0f; }
uint32_t PortCountOf(const ShipRecord* station) {
  if (!station || !station->hull) return 0;
  return station->hull->portCount < kShipPortSlots ? station->hull->portCount : kShipPortSlots;
}
ShipRecord* SelfOf(ShipRecord* s) { return s->self ? s->self : s; }

// A point of the station's own frame in the world, by the station's cached heading pair.
void StationFrameToWorld(const ShipRecord* station, float px, float py, float* wx, float* wy) {
  const float s = station->headingSin, c = station->headingCos;
  *wx = station->body->x + px * c - py * s;
  *wy = station->body->y + px * s + py * c;
}

void TakePort(ShipRecord* ship, ShipRecord* station, uint32_t i) {
  const HullDef* h = station->hull;
  station->portOccupants[i] = SelfOf(ship);
  ship->portStation = station;
  ship->portX = h->ports.x[i];
  ship->portY = h->ports.y[i];
  ship->portAngle = h->ports.angle[i];
  const float reach = kApproachDistance * (RadiusOf(station) + RadiusOf(ship));
  ship->approachX = ship->portX + reach * gSinTable[ship->portAngle];
  ship->approachY = ship->portY + reach * gCosTable[ship->portAngle];
}

uint32_t FirstFreePort(const ShipRecord* station) {
  for (uint32_t i = 0; i < PortCountOf(station); ++i)
    if (!station->portOccupants[i]) return i;
  return kNoPortFree;
}

// What can close an approach. A pod or a flare coasts to a stop and would then stand there for
// good, and so would a ship that cannot fly (its thruster or its generator knocked out): the
// ship docking slides in past it whatever it meets. A dying ship is gone within a second.
// Stations and drifting rocks stay in the way.
bool InTheWay(const ShipRecord* s) {
  if (s->flightMode == kFlightCoasting || s->flightMode == kFlightDying) return false;
  if (s->flightMode == kFlightFlying && !IsStationRole(s->role) && !CanFly(s)) return false;
  return true;
}

// Whether some other ship lies across the straight path from port i out to a little beyond
// its approach point.
bool ApproachPathBlocked(const ShipRecord* ship, const ShipRecord* station, uint32_t i) {
  const HullDef* h = station->hull;
  const float length = kApproachDistance * (RadiusOf(ship) + RadiusOf(station)) + kApproachPathMargin;
  const uint16_t angle = h->ports.angle[i];
  float px, py, ax, ay;
  StationFrameToWorld(station, h->ports.x[i], h->ports.y[i], &px, &py);
  StationFrameToWorld(station, h->ports.x[i] + length * gSinTable[angle], h->ports.y[i] + length * gCosTable[angle],
                      &ax, &ay);
  const float dx = ax - px, dy = ay - py;
  const float lengthSq = length * length;
  if (!(lengthSq > 0.0f)) return false;
  for (const ShipRecord* s = gShipList; s; s = s->next) {
    if (s == station || s == ship || !s->body || !InTheWay(s)) continue;
    const float t = ((s->body->x - px) * dx + (s->body->y - py) * dy) / lengthSq;
    if (!(t > 0.0f && t < 1.0f)) continue;
    const float ox = px + t * dx - s->body->x, oy = py + t * dy - s->body->y;
    const float reach = RadiusOf(s) + RadiusOf(ship);
    if (ox * ox + oy * oy <= reach * reach) return true;
  }
  return false;
}

bool CountsAmongTargets(const ShipRecord* ship, const ShipRecord* target, uint32_t places) {
  for (uint32_t k = 0; k < places; ++k)
    if (ship->targets[k] && ship->targets[k] == target) return true;
  return false;
}

bool OwnPortsBusy(const ShipRecord* ship) {
  for (const ShipRecord* occupant : ship->portOccupants)
    if (occupant) return true;
  return false;
}

void GrantPort(ShipRecord* ship, ShipRecord* station, uint32_t i) {
  TakePort(ship, station, i);
  if (IsPlayer(ship)) ShowDockingApproachMarker(&gPlayerState);
}

void FineCaptain(CrewMember* captain, uint32_t points) {
  if (captain) captain->finePoints = AddFinePoints(captain->finePoints, points);
}

// A ship being taken in or launched out turns its station against the attacker, and the
// attacker's captain is fined. False when the ship is neither docking nor holds a port.
bool TurnStationAgainst(ShipRecord* target, ShipRecord* attacker) {
  if (target->aiState != kAiDockIn && target->aiState != kAiLaunchOut) return false;
  ShipRecord* station = target->portStation;
  if (!station || station == attacker) return false;
  AddShipTarget(station, attacker);
  station->anger = SaturatingAdd(station->anger, kJoinFightAnger);
  FineCaptain(attacker->captain, kDockingAttackFinePoints);
  return true;
}

// A ship approaching its station close by calls the station in; the ship itself and its
// group turn on the attacker. Group members' anger is set to the fight level, or raised by it.
void CallInHelp(ShipRecord* target, ShipRecord* attacker, bool raiseGroupAnger) {
  if (target->aiState == kAiApproach || target->aiState == kAiToApproachPoint) {
    ShipRecord* station = target->targets[0];
    if (station && kApproachingStationReach * (RadiusOf(station) + RadiusOf(target)) >= target->targetDist[0]) {
      AddShipTarget(station, attacker);
      station->anger = SaturatingAdd(station->anger, kJoinFightAnger);
      FineCaptain(attacker->captain, kDockingAttackFinePoints);
    }
  }
  AddShipTarget(target, attacker);
  for (ShipRecord* s = gShipList; s; s = s->next) {
    if (s == target || s == attacker || s->groupId != target->groupId) continue;
    if (s->role == kRolePoliceStation || s->role == kRolePirateBase || s->controller != kControllerComputer) continue;
    AddShipTarget(s, attacker);
    s->anger = raiseGroupAnger ? SaturatingAdd(s->anger, kJoinFightAnger) : kJoinFightAnger;
  }
}

}  // namespace

uint32_t RequestDockingPort(ShipRecord* ship, ShipRecord* station) {
  if (!ship || !station) return kDockNoPorts;
  if (ship->portStation) ReleaseDockingPort(ship);
  if (PortCountOf(station) == 0) return kDockNoPorts;
  if (CountsAmongTargets(station, SelfOf(ship), kShipTargetSlots)) return kDockHostile;
  if (!ship->body || !station->body || !ship->hull) return kDockTooFar;
  const float dx = ship->body->x - station->body->x, dy = ship->body->y - station->body->y;
  const float reach = kDockingReach * (RadiusOf(ship) + RadiusOf(station));
  if (dx * dx + dy * dy > reach * reach) return kDockTooFar;
  if (ship->hull->size > station->hull->maxDockSize) return kDockTooLarge;
  if (ship->selectedLauncher != 0) return kDockMissileArmed;
  if (OwnPortsBusy(ship)) return kDockOwnPortsBusy;
  if (station->portStation) return kDockStationHoldsPort;

  for (uint32_t i = 0; i < PortCountOf(station); ++i) {
    if (station->portOccupants[i] || ApproachPathBlocked(ship, station, i)) continue;
    GrantPort(ship, station, i);
    return kDockGranted;
  }
  // Now and then a station lets a ship in through a crowded approach anyway.
  const bool waveThrough = RanmarBelow(100) == 0;
  const uint32_t free = FirstFreePort(station);
  if (!waveThrough || free == kNoPortFree) return kDockNoFreePort;
  GrantPort(ship, station, free);
  return kDockGranted;
}

bool AssignDockingPort(ShipRecord* ship, ShipRecord* station) {
  if (!ship || !station) return false;
  const uint32_t free = FirstFreePort(station);
  if (free == kNoPortFree) return false;
  TakePort(ship, station, free);
  return true;
}

void ReleaseDockingPort(ShipRecord* ship) {
  if (!ship || !ship->portStation) return;
  bool held = false;
  for (ShipRecord*& occupant : ship->portStation->portOccupants) {
    if (occupant && occupant == SelfOf(ship)) {
      occupant = nullptr;
      held = true;
    }
  }
  // A station that holds no port for the ship has nothing to give back.
  if (!held) return;
  ship->portStation = nullptr;
  if (IsPlayer(ship) && gPlayerState.hudActive && gPlayerState.hudDockingRing) {
    RemoveSprite(gPlayerState.hudDockingRing);
    gPlayerState.hudDockingRing = nullptr;
  }
}

bool AddShipTarget(ShipRecord* ship, ShipRecord* target) {
  if (!ship || !target) return false;
  uint32_t k = 0;
  if (ship->aiState == kAiAttack) {
    while (k < kShipTargetSlots && ship->targets[k] && ship->targets[k] != target) ++k;
  } else {
    // A ship that was busy with something else drops it for the fight.
    ClearShipInputs(ship);
    ClearShipTargets(ship);
  }
  if (k == kShipTargetSlots || ship->targets[k]) return false;
  ship->targets[k] = target;
  AssignTurretTargets(ship);
  if (k == 0 && ship->hull && ship->hull->sirenCount > 0) {
    ship->sirensOn = -1;
    for (uint32_t i = 0; i < ship->hull->sirenCount && i < kShipSirenSlots; ++i)
      if (ship->sirenLights[i]) ship->sirenLights[i]->spinZ = kSirenSpin;
    if (ship->body) PlaySoundLoopAt(&ship->sirenSound, ship->body->x, ship->body->y);
  }
  if (target->portStation == ship) ReleaseDockingPort(target);
  ship->aiState = kAiAttack;
  return true;
}

void ProvokeShip(ShipRecord* target, ShipRecord* attacker, int32_t amount) {
  if (!target || !attacker || target == attacker) return;
  // A computer pilot's stray shot provokes nobody.
  if (attacker->controller == kControllerComputer && !CountsAmongTargets(attacker, target, kShipTargetSlots - 1)) return;
  target->anger = SaturatingAdd(target->anger, uint64_t{kAngerPerDamage} * static_cast<uint32_t>(amount > 0 ? amount : 0));
  if (target->anger <= (target->hull ? target->hull->angerThreshold : 0)) return;
  if (TurnStationAgainst(target, attacker)) return;
  CallInHelp(target, attacker, false);
}

void ReactToAttack(ShipRecord* target, ShipRecord* attacker) {
  if (!target) return;
  if (IsPlayer(target)) RaiseAlert(&gPlayerState, -1, 200);
  if ((target->controller & 1u) == 0 || !attacker || attacker == target || attacker->groupId == target->groupId) return;
  if (TurnStationAgainst(target, attacker)) return;
  target->missileAlert = -1;
  target->anger = SaturatingAdd(target->anger, kJoinFightAnger);
  CallInHelp(target, attacker, true);
}
