/*
 * Flies a computer-controlled ship one step per call of UpdateAiShip, which dispatches on the
 * ship's aiState. Decide clears the inputs and targets and picks a new aim by role; the state
 * functions then read targets[0] with its stored direction and distance and write the steering
 * pair and the thrust, fire, launch and hoover inputs. States that cannot go on without a target
 * fall back to kAiDecide when it is gone. aiTimer is one countdown shared between the states and
 * means something different in several of them, so a transition that needs an immediate start has
 * to zero it. Candidate ships come from gShipList.
 */
#include "flight/pilots/computer_pilot.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/model_slots.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/combat/docking_ports.h"
#include "flight/hud/hud_services.h"
#include "flight/pilots/countermeasures.h"
#include "flight/pilots/docking_autopilot.h"
#include "flight/ships/crew.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_list.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"

namespace {

constexpr uint32_t kLineAttackWarning = 8;   // crew messages: someone attacks us
constexpr uint32_t kLineHailBefore = 86;     // radio: the hail around the caller's name
constexpr uint32_t kLineHailAfter = 87;
constexpr uint32_t kRadioChatter2 = 1;
constexpr uint32_t kAlertYellow = 0;
constexpr uint32_t kAttackAlertTime = 500;
// Angles have 65536 steps to a turn, so the lights go round in 16 updates with the sirens on and
// in 64 with them off.
constexpr uint16_t kSirenSpinOn = 0xF000;    // -4096 per update
constexpr uint16_t kSirenSpinOff = 0xFC00;   // -1024 per update
// Both ends belong to the range: JumpOut sends hulls 50, 51 and 52 back to wandering instead of
// letting them jump.
constexpr uint32_t kEscapeCapsuleFirstHull = 50;
constexpr uint32_t kEscapeCapsuleLastHull = 52;

constexpr uint32_t kMissileDisarmSound = 64;

// The model slot of a HUD model by its name; -1 when there is none.
int32_t HudSlot(const char* name) {
  // The position in ModelSlotNames is itself the slot number, and the folder has to match as well
  // as the name.
  const auto& names = ModelSlotNames();
  for (uint32_t i = 0; i < names.size(); ++i)
    if (names[i].name == name && std::string_view(names[i].folder) == "HUD") return static_cast<int32_t>(i);
  return -1;
}

const ItemDef* SlotItem(const ItemStack* slot) { return slot ? slot->item : nullptr; }
// A missing ship or hull counts as radius 0, so distance limits built from radii still work out to
// a number.
float Radius(const ShipRecord* s) { return s && s->hull ? s->hull->radius : 0.0f; }
int32_t HullSize(const ShipRecord* s) { return s && s->hull ? s->hull->size : 0; }
bool Alive(const ShipRecord* s) { return s->deathCountdown == 0; }

// The generator's low level, for the energy waits; false without a generator (damaged counts).
bool EnergyAtOrBelowLow(const ShipRecord* ship) {
  const ItemDef* g = SlotItem(ship->generatorSlot);
  return g && ship->energy <= g->lowEnergyLevel;
}
// Not the opposite of EnergyAtOrBelowLow: without a generator both are false, so such a ship still
// makes decisions but holds the fire that waits for energy.
bool EnergyAboveLow(const ShipRecord* ship) {
  const ItemDef* g = SlotItem(ship->generatorSlot);
  return g && ship->energy > g->lowEnergyLevel;
}

// ---- what the controls read: the first target and the ship's own heading --------------------

struct View {
  ShipRecord* t;          // targets[0]
  float dx, dy;           // unit vector from t to the ship
  float dist;
  float rt, rs;           // hull radii of t and the ship
  bool thrustOK;
};

// Direction and distance are copied from what the ship keeps for target slot 0, not worked out
// from positions. Storing a new targets[0] does not by itself change them. With no target rt is 0,
// and callers test v.t before they steer by the view.
View Look(const ShipRecord* ship) {
  View v{};
  v.t = ship->targets[0];
  v.dx = ship->targetDirX[0];
  v.dy = ship->targetDirY[0];
  v.dist = ship->targetDist[0];
  v.rt = Radius(v.t);
  v.rs = Radius(ship);
  v.thrustOK = Working(ship->thrusterSlot);
  return v;
}

// The cosine of the angle between the nose and the line to the target: 1 dead ahead, 0 abeam, -1
// astern. The nose points along (-headingSin, headingCos). With heading sin 0, cos 1 and the
// target straight up, (dx, dy) is (0, -1) and the result is 1. Thresholds of 0.5, 0.7 and 0.95 are
// about 60, 46 and 18 degrees.
float Alignment(const ShipRecord* ship, const View& v) { return ship->headingSin * v.dx - ship->headingCos * v.dy; }
// The same kind of cosine, but against the heading the ship wants, so it also works when the ship
// steers for something other than its target.
float Facing(const ShipRecord* ship) { return ship->headingSin * ship->steerSin + ship->headingCos * ship->steerCos; }

// The steering pair is the sine and cosine of the wanted heading, not a direction vector. For a
// target to the right, (dx, dy) is (-1, 0), which gives sine -1 and cosine 0, a nose along (1, 0).
void SteerTowards(ShipRecord* ship, const View& v) {
  ship->steerSin = v.dx;
  ship->steerCos = -v.dy;
}
void SteerAway(ShipRecord* ship, const View& v) {
  ship->steerSin = -v.dx;
  ship->steerCos = v.dy;
}
// Steers at right angles to the line to the target; positive picks which of the two ways round.
void SteerTangent(ShipRecord* ship, const View& v, bool positive) {
  ship->steerSin = positive ? v.dy : -v.dy;
  ship->steerCos = positive ? v.dx : -v.dx;
}

// On is 1 here, while turretFireInput, launchInput and sirensOn use -1 for on.
int32_t Flag(bool on) { return on ? 1 : 0; }

// Changes nothing but the state: inputs and targets stay as they are until Decide clears them on
// the next step.
void FallBack(ShipRecord* ship) { ship->aiState = kAiDecide; }

// ---- picking ships of the sector ------------------------------------------------------------

float SquaredDistance(const ShipRecord* a, const ShipRecord* b) {
  // Infinity keeps a ship without a body out of a finite scan range.
  if (!a->body || !b->body) return INFINITY;
  const float dx = a->body->x - b->body->x, dy = a->body->y - b->body->y;
  return dx * dx + dy * dy;
}
bool InScanRange(const ShipRecord* ship, const ShipRecord* x) { return SquaredDistance(ship, x) < ship->scanRangeSq; }
// Checks that the station has ports and takes this hull size, not that a port is free; that is
// settled later by RequestDockingPort.
bool CanTake(const ShipRecord* station, const ShipRecord* ship) {
  return station->hull && station->hull->portCount >= 1 && station->hull->maxDockSize >= HullSize(ship);
}
// Looks at the beam's pull size but not at its condition, so callers test Working on the hoover
// slot first.
bool BeamCanPull(const ShipRecord* ship, const ShipRecord* x) {
  const ItemDef* beam = SlotItem(ship->hooverSlot);
  return beam && x->hull && x->hull->size <= beam->pullSize;
}
uint32_t FinePoints(const ShipRecord* s) { return s->captain ? s->captain->finePoints : 0; }

// The ship itself never qualifies: nobody docks at, collects or attacks itself.
template <typename Qualifies>
ShipRecord* First(const ShipRecord* ship, Qualifies qualifies) {
  // Takes the first match in list order, which need not be the nearest.
  for (ShipRecord* s = gShipList; s; s = s->next)
    if (s != ship && qualifies(s)) return s;
  return nullptr;
}

// A draw from gRandState among those qualifying, in list order; none (and no draw) when nobody.
template <typename Qualifies>
ShipRecord* PickAtRandom(const ShipRecord* ship, Qualifies qualifies) {
  uint32_t count = 0;
  for (const ShipRecord* s = gShipList; s; s = s->next)
    if (s != ship && qualifies(s)) ++count;
  if (count == 0) return nullptr;
  // The second pass counts k down on qualifying ships alone, so the test must give the same
  // answers in both passes. With three matches and k = 1, the first lowers k to 0 and the second
  // is returned.
  uint32_t k = RandomBelow(&gRandState, count);
  for (ShipRecord* s = gShipList; s; s = s->next)
    if (s != ship && qualifies(s) && k-- == 0) return s;
  return nullptr;
}

bool HasPrisoner(const ShipRecord* ship) {
  for (const CrewMember* p = ship->crew; p; p = p->next)
    if (p->state == kCrewPrisoner) return true;
  return false;
}
bool HasCommodity(const ShipRecord* ship) {
  for (const ItemStack* s = ship->items; s; s = s->next)
    if (s->item && s->item->type == kItemCommodity) return true;
  return false;
}

// ---- sirens and messages --------------------------------------------------------------------

void SirensOn(ShipRecord* ship) {
  // A ship without sirens keeps sirensOn at 0, so StartAttack can call this for whatever ship it
  // is given and Decide has nothing to switch off.
  if (SirenCount(ship) == 0) return;
  ship->sirensOn = -1;
  for (uint32_t i = 0; i < SirenCount(ship); ++i)
    if (ship->sirenLights[i]) ship->sirenLights[i]->spinZ = kSirenSpinOn;
  if (ship->body) PlaySoundLoopAt(&ship->sirenSound, ship->body->x, ship->body->y);
}

// The lights are slowed rather than stopped; the looped sound does end.
void SirensOff(ShipRecord* ship) {
  ship->sirensOn = 0;
  for (uint32_t i = 0; i < SirenCount(ship); ++i)
    if (ship->sirenLights[i]) ship->sirenLights[i]->spinZ = kSirenSpinOff;
  StopSoundSlot(&ship->sirenSound);
}

void ShowCrewLine(uint32_t line) {
  // The line is built in the scratch string of gTextBank, so text a caller had there is lost.
  ResetScratch(&gTextBank);
  AppendTextLine(&gTextBank, gCrewMessagesTextLine + line);
  ShowScratchMessage(&gPlayerState);
}

// The target is stored before AssignTurretTargets runs, so the turrets can be given targets that
// include it. The anger added stops at the top of its range, and the crew warning and alert come
// up when the player is the one attacked.
void StartAttack(ShipRecord* ship, ShipRecord* x) {
  ship->targets[0] = x;
  AssignTurretTargets(ship);
  SirensOn(ship);
  ship->aiState = kAiAttack;
  ship->anger = AddAnger(ship->anger, kAttackAnger);
  if (IsPlayer(x)) {
    ShowCrewLine(kLineAttackWarning);
    RaiseAlert(&gPlayerState, kAlertYellow, kAttackAlertTime);
  }
}

// Sets the target and the state, or wanders when there is nobody.
void GoFor(ShipRecord* ship, ShipRecord* t, uint32_t state) {
  if (!t) {
    ship->aiState = kAiWander;
    return;
  }
  ship->targets[0] = t;
  ship->aiState = state;
}

void AttackOrWander(ShipRecord* ship, ShipRecord* x) {
  if (x)
    StartAttack(ship, x);
  else
    ship->aiState = kAiWander;
}

// ---- state 1 --------------------------------------------------------------------------------

void LaunchDockedShip(ShipRecord* station) {
  // For a station aiTimer is the wait between launches. It is restarted before the hangar is
  // searched, so a station with nobody to send out also waits the full interval before it looks
  // again.
  if (station->aiTimer != 0) {
    --station->aiTimer;
    return;
  }
  station->aiTimer = kStationLaunchInterval;
  for (ShipRecord* craft = station->hangar; craft; craft = craft->next) {
    // Fighters are left to LaunchFighters, which sends them out in a fight.
    if (craft->role == kRoleCraft) continue;
    // The player's docked ship leaves only when the player launches it: one that docked in
    // this very update would otherwise be out again before the ship screens open.
    if (craft == gPlayerState.playerShip) continue;
    // A ship that gets no port is passed over and the next one in the hangar is tried.
    if (!AssignDockingPort(craft, station)) continue;
    LaunchFromHangar(station, craft);
    // One launch per interval. Stopping here also matters because the launch took the craft out of
    // the list being walked.
    return;
  }
}

void DecidePolice(ShipRecord* ship) {
  // A prisoner aboard comes before everything else: with no suitable police station in the sector
  // the ship wanders rather than looking for pods or suspects.
  if (HasPrisoner(ship)) {
    GoFor(ship, First(ship, [ship](const ShipRecord* s) {
            return s->role == kRolePoliceStation && Alive(s) && CanTake(s, ship);
          }),
          kAiApproach);
    return;
  }
  if (Working(ship->hooverSlot)) {
    ShipRecord* pod = First(ship, [ship](const ShipRecord* s) {
      return s->role == kRoleLifePod && InScanRange(ship, s) && BeamCanPull(ship, s) && Alive(s);
    });
    if (pod) {
      GoFor(ship, pod, kAiCollect);
      return;
    }
  }
  AttackOrWander(ship, First(ship, [ship](const ShipRecord* s) {
                   // The limit is exclusive: a captain with 200 points is left alone, one with 201
                   // is attacked.
                   return InScanRange(ship, s) && FinePoints(s) > 200 && Alive(s);
                 }));
}

void DecideTrader(ShipRecord* ship) {
  GoFor(ship, PickAtRandom(ship, [ship](const ShipRecord* s) {
          // The station recorded as the ship's owner is left out; if no other one fits, GoFor
          // sends the ship wandering.
          return s->role == kRoleTradeStation && Alive(s) && CanTake(s, ship) && s != ship->owner;
        }),
        kAiApproach);
}

void DecidePirate(ShipRecord* ship) {
  // A full hold is worth a trip when there is a commodity in it; one filled with other items does
  // not send the pirate to a station.
  if (ship->freeCargo == 0 && HasCommodity(ship)) {
    GoFor(ship, First(ship, [ship](const ShipRecord* s) {
            return (s->role == kRoleTradeStation || s->role == kRolePirateBase) && Alive(s) && CanTake(s, ship);
          }),
          kAiApproach);
    return;
  }
  if (Working(ship->hooverSlot)) {
    ShipRecord* loot = First(ship, [ship](const ShipRecord* s) {
      return (s->role == kRoleCargoPod || s->role == kRoleLifePod) && InScanRange(ship, s) && BeamCanPull(ship, s) &&
             Alive(s);
    });
    if (loot) {
      GoFor(ship, loot, kAiCollect);
      return;
    }
  }
  // With this switch at 0 pirates start no attack from here, though they still sell and collect,
  // since those choices were made above.
  if (gPiratesAttack == 0) {
    ship->aiState = kAiWander;
    return;
  }
  const int32_t size = HullSize(ship);
  ShipRecord* victim = nullptr;
  // The sector-wide search ignores scan range and takes four named roles. When it is off or finds
  // nobody, the second search runs within scan range and leaves out the pirate's own group. Both
  // want a victim whose hull is at least as large as the attacker's.
  if (gPiratesSearchSector) {
    victim = PickAtRandom(ship, [size](const ShipRecord* s) {
      const bool prey = s->role == kRolePolice || s->role == kRoleTrader || s->role == kRolePassengerTransport ||
                        s->role == kRoleMiner;
      return prey && Alive(s) && HullSize(s) >= size;
    });
  }
  if (!victim) {
    victim = PickAtRandom(ship, [ship, size](const ShipRecord* s) {
      // This is a range test on the role numbers, so inserting or reordering roles between police
      // and miner changes who is hunted.
      return s->role >= kRolePolice && s->role <= kRoleMiner && InScanRange(ship, s) && HullSize(s) >= size &&
             s->groupId != ship->groupId && Alive(s);
    });
  }
  AttackOrWander(ship, victim);
}

void DecideMiner(ShipRecord* ship) {
  if (ship->freeCargo == 0 && HasCommodity(ship)) {
    GoFor(ship, First(ship, [ship](const ShipRecord* s) {
            return s->role == kRoleTradeStation && Alive(s) && CanTake(s, ship);
          }),
          kAiApproach);
    return;
  }
  if (Working(ship->hooverSlot)) {
    // Rocks the beam can pull are fetched whole. Without a working beam, or with no rock small
    // enough, the miner goes and shoots at an asteroid instead. Neither search is limited by scan
    // range.
    ShipRecord* rock = PickAtRandom(ship, [ship](const ShipRecord* s) {
      return s->role == kRoleAsteroid && Alive(s) && BeamCanPull(ship, s);
    });
    if (rock) {
      GoFor(ship, rock, kAiCollect);
      return;
    }
  }
  GoFor(ship, PickAtRandom(ship, [](const ShipRecord* s) { return s->role == kRoleAsteroid && Alive(s); }),
        kAiShoot);
}

void DecideBountyHunter(ShipRecord* ship) {
  if (HasPrisoner(ship)) {
    GoFor(ship, First(ship, [ship](const ShipRecord* s) {
            return (s->role == kRoleTradeStation || s->role == kRolePoliceStation) && Alive(s) && CanTake(s, ship);
          }),
          kAiApproach);
    return;
  }
  TrafficRecord* rec = ship->traffic;
  if (!rec) {
    ship->aiState = kAiWander;
    return;
  }
  // A hunter with no wanted person yet has one chosen here and wanders meanwhile; later decisions
  // use the result.
  if (!rec->target) {
    PickWantedTargetDestination(rec);
    ship->aiState = kAiWander;
    return;
  }
  const TrafficRecord* wanted = rec->target;
  // The wanted ship is recognised by its traffic record, not by name. If it is not in this sector
  // the hunter wanders.
  AttackOrWander(ship, First(ship, [wanted](const ShipRecord* s) { return s->traffic == wanted && Alive(s); }));
}

void DecideCraft(ShipRecord* ship) {
  ShipRecord* owner = ship->owner;
  // A fighter takes over its owner's whole target list while the owner has a first target;
  // otherwise it flies home to dock. If it can do neither, it stays in kAiDecide and tries again
  // on the next step.
  if (owner && owner->targets[0]) {
    for (uint32_t k = 0; k < kShipTargetSlots; ++k) ship->targets[k] = owner->targets[k];
    AssignTurretTargets(ship);
    ship->aiState = kAiAttack;
    return;
  }
  if (Working(ship->generatorSlot) && Working(ship->thrusterSlot)) {
    ship->targets[0] = owner;
    // Zero lets Approach ask for a port as soon as the fighter is near enough.
    ship->aiTimer = 0;
    ship->aiState = kAiApproach;
  }
}

// Stations stay in kAiDecide, so this runs on each of their steps and drives their launch timer.
// The low-energy return also leaves the state alone, which holds that timer still as well.
void Decide(ShipRecord* ship) {
  ship->missileAlert = 0;
  ClearShipInputs(ship);
  ClearShipTargets(ship);
  if (ship->sirensOn) SirensOff(ship);
  // With the energy low the ship waits, controls cleared, for the generator to catch up.
  if (EnergyAtOrBelowLow(ship)) return;
  switch (ship->role) {
    case kRoleTradeStation:
    case kRolePoliceStation:
    case kRolePirateBase: LaunchDockedShip(ship); break;
    case kRolePolice: DecidePolice(ship); break;
    case kRoleTrader:
    case kRolePassengerTransport: DecideTrader(ship); break;
    case kRolePirate: DecidePirate(ship); break;
    case kRoleMiner: DecideMiner(ship); break;
    case kRoleBountyHunter: DecideBountyHunter(ship); break;
    case kRoleCraft: DecideCraft(ship); break;
    default: break;   // pods, flares and asteroids have nothing to decide
  }
}

// ---- states 2 and 3: to a station -----------------------------------------------------------

void Approach(ShipRecord* ship) {
  const View v = Look(ship);
  if (!v.t) return FallBack(ship);
  SteerTowards(ship, v);
  // The waiting distance is three times both radii together: with radii 2 and 1 the ship stops
  // thrusting within 9.
  const float near = 3.0f * (v.rt + v.rs);
  if (v.dist > near) {
    // Zeroed while still far out, so the first port request goes off on arrival without a wait.
    ship->aiTimer = 0;
    ship->thrustInput = Flag(Alignment(ship, v) > 0.5f && v.thrustOK);
    // The faster the ship, the earlier it lets itself coast in.
    const float vx = ship->body ? ship->body->vx : 0.0f, vy = ship->body ? ship->body->vy : 0.0f;
    // The coasting zone grows with the square of the speed: at speed 0.1 the thrust is cut 200 *
    // 0.01 = 2 units before the waiting distance.
    if (v.dist <= near + 200.0f * (vx * vx + vy * vy)) ship->thrustInput = 0;
    return;
  }
  ship->thrustInput = 0;
  if (ship->aiTimer != 0) {
    --ship->aiTimer;
    return;
  }
  // A ship that cannot fly to the approach point does not take a port it could never reach.
  if (!CanFly(ship)) {
    ship->aiTimer = kPortRequestInterval;
    return;
  }
  // A refusal starts another wait, and the ship asks again after it while it keeps turning towards
  // the station.
  if (RequestDockingPort(ship, v.t) == kDockGranted)
    ship->aiState = kAiToApproachPoint;
  else
    ship->aiTimer = kPortRequestInterval;
}

void ToApproachPoint(ShipRecord* ship) {
  const View v = Look(ship);
  // Without thrust (or the energy for it, its generator out) the ship gives up; its port went
  // back before this step.
  if (!v.t || !CanFly(ship)) return FallBack(ship);
  const ShipRecord* t = v.t;
  const float tx = t->body ? t->body->x : 0.0f, ty = t->body ? t->body->y : 0.0f;
  const float sx = ship->body ? ship->body->x : 0.0f, sy = ship->body ? ship->body->y : 0.0f;
  // The approach point is stored relative to the station, so it is turned by the station's heading
  // before its position is added. With sine 1 and cosine 0, a point at (0, 5) lies 5 to the left
  // of the station's centre.
  const float px = tx + ship->approachX * t->headingCos - ship->approachY * t->headingSin;
  const float py = ty + ship->approachX * t->headingSin + ship->approachY * t->headingCos;
  const float r = std::sqrt((px - sx) * (px - sx) + (py - sy) * (py - sy));
  // The steering pair for flying straight at the point, in the same sine and cosine form as
  // steerSin and steerCos.
  const float s0 = r != 0.0f ? (sx - px) / r : 0.0f;
  const float s1 = r != 0.0f ? (py - sy) / r : 0.0f;
  // How far round the station the ship still has to go: 1 on the port's side, 0 opposite.
  const uint16_t portHeading = static_cast<uint16_t>((t->body ? t->body->angleZ : 0) - ship->portAngle);
  const float ox = -gSinTable[portHeading], oy = gCosTable[portHeading];
  // The dot product of the port's outward direction and the direction from station to ship, moved
  // from -1..1 to 0..1. It is the weight of the straight course; the rest goes to circling.
  const float f = (1.0f + ox * v.dx + oy * v.dy) / 2.0f;
  const float g = 1.0f - f;
  float a, b;
  // Chooses the way round that leans towards the point. At f = 1 the result is the straight
  // course, at f = 0 a pure circle round the station, and in between a mix that keeps the ship
  // from cutting across the hull.
  if (s0 * v.dy + s1 * v.dx > 0.0f) {
    a = f * s0 + g * v.dy;
    b = f * s1 + g * v.dx;
  } else {
    a = f * s0 - g * v.dy;
    b = f * s1 - g * v.dx;
  }
  // A mix of two unit vectors is generally shorter or longer than 1, so it is scaled back to a
  // true sine and cosine; a zero mix gives zeros instead of a division by zero.
  const float len = std::sqrt(a * a + b * b);
  ship->steerSin = len != 0.0f ? a / len : 0.0f;
  ship->steerCos = len != 0.0f ? b / len : 0.0f;
  // 0.975 is about 13 degrees, tighter than in open flight, so the ship turns on to the curved
  // course before it pushes.
  ship->thrustInput = Flag(Facing(ship) > 0.975f && v.thrustOK);
  if (r < 0.2f) InitiateDockingSequence(ship);
}

// ---- states 4 and 5 -------------------------------------------------------------------------

void Collect(ShipRecord* ship) {
  const View v = Look(ship);
  if (!v.t || !Working(ship->hooverSlot)) return FallBack(ship);
  SteerTowards(ship, v);
  const float alignment = Alignment(ship, v);
  // Thrust stops within 4 units, while the beam depends on aim alone and is switched on within
  // about 18 degrees of the target.
  ship->thrustInput = Flag(v.dist > 4.0f && alignment > 0.5f && v.thrustOK);
  ship->hooverInput = Flag(alignment > 0.95f);
}

void Evade(ShipRecord* ship) {
  // The state needs aiTimer set along with it: entered at 0, it ends at once. Losing the target
  // does not end it; the ship then holds its last steering.
  if (ship->aiTimer == 0) return FallBack(ship);
  --ship->aiTimer;
  const View v = Look(ship);
  if (v.t) SteerAway(ship, v);
  ship->thrustInput = Flag(Facing(ship) > 0.0f && v.thrustOK);
}

// ---- the fight ------------------------------------------------------------------------------

bool LineOfFireBlocked(const ShipRecord* ship, const View& v) {
  if (!ship->body) return false;
  const float sx = ship->body->x, sy = ship->body->y;
  for (const ShipRecord* c = gShipList; c; c = c->next) {
    if (c == ship || c == v.t || c->flightMode != kFlightFlying || !c->body || !c->hull) continue;
    const float cx = c->body->x - sx, cy = c->body->y - sy;
    // The distance along the line of fire, negative towards the target. With the target 10 away, a
    // ship at -12 lies beyond it and is skipped. One at -5 and 2 to the side, with a squared
    // radius of 9, blocks because 4 is not above 9.
    const float t = cx * v.dx + cy * v.dy;
    if (t <= -v.dist) continue;
    const float ex = cx - t * v.dx, ey = cy - t * v.dy;
    if (ex * ex + ey * ey <= c->hull->radiusSq) return true;
  }
  return false;
}

// A turret fires while it is still turning: it needs a target, a gunner and a working weapon, but
// its aim is not checked.
void AimAndFireTurrets(ShipRecord* ship) {
  for (uint32_t k = 0; k < TurretCount(ship); ++k) {
    const ShipRecord* target = ship->turretTargets[k];
    if (!target || !ship->gunners[k] || !Working(ship->turretSlots[k])) continue;
    TurnTurretTowards(ship->turretSprites[k], target);
    ship->turretFireInput[k] = -1;
  }
}

void StopTurrets(ShipRecord* ship) {
  for (int32_t& t : ship->turretFireInput) t = 0;
}

void MaybeLaunchMissile(ShipRecord* ship, uint32_t chanceInThousand) {
  // The chance is per call, and the callers run once per update: 2 in 1000 averages one attempt in
  // 500 updates, 10 in 1000 one in 100.
  if (RandomBelow(&gRandState, 1000) >= chanceInThousand) return;
  if (ship->hull && ship->hull->launcherCount >= 1) ArmNextLauncher(ship);
  // ArmNextLauncher may have stepped round to 0, nothing armed, and then this attempt launches
  // nothing.
  ship->launchInput = ship->selectedLauncher ? -1 : 0;
}

void BreakOffSideways(ShipRecord* ship, const View& v) {
  // Of the two sideways courses this picks the one nearer to the present heading, so the ship has
  // less far to turn.
  SteerTangent(ship, v, ship->headingCos * v.dx + ship->headingSin * v.dy > 0.0f);
  ship->thrustInput = Flag(v.thrustOK);
}

// A pick-up worth breaking off the fight for; null when none (or no working beam).
ShipRecord* FightPickUp(ShipRecord* ship) {
  if (!Working(ship->hooverSlot)) return nullptr;
  if (ship->role == kRolePirate) {
    // This draw comes before the search and decides how often a pirate looks at all: 5 in 1000
    // calls.
    if (RandomBelow(&gRandState, 1000) >= 5) return nullptr;
    // Whether a pirate stoops to loot mid-fight is a trait of the pilot.
    gGenState = ship->seed;
    // The generator has just been set to the ship's own seed, so the same seed gives the same
    // answer at each try. It also means a sequence running in gGenState is lost here.
    if (RandomBelow(&gGenState, 100) >= 50) return nullptr;
    return First(ship, [ship](const ShipRecord* s) {
      return (s->role == kRoleCargoPod || s->role == kRoleLifePod) && InScanRange(ship, s) &&
             s->groupId != ship->groupId && BeamCanPull(ship, s) && Alive(s);
    });
  }
  if (ship->role == kRolePolice) {
    return First(ship, [ship](const ShipRecord* s) {
      return s->role == kRoleLifePod && InScanRange(ship, s) && FinePoints(s) != 0 && BeamCanPull(ship, s) &&
             Alive(s);
    });
  }
  return nullptr;
}

bool HasCraftAboard(const ShipRecord* ship) {
  if (!ship->hangar || !ship->hull || ship->hull->hangarCapacity <= 0) return false;
  for (const ShipRecord* c = ship->hangar; c; c = c->next)
    if (c->role == kRoleCraft) return true;
  return false;
}

void Attack(ShipRecord* ship) {
  const View v = Look(ship);
  if (!v.t) return FallBack(ship);

  // The percentage is drawn last, so no random number is used up unless there is an alert, a
  // working countermeasure and energy left.
  if (ship->missileAlert && Working(ship->countermeasureSlot) && ship->energy > 0 && NextPercent() < 2)
    UseCountermeasure(ship);

  if (ShipRecord* found = FightPickUp(ship)) {
    ClearShipInputs(ship);
    // The turrets' targets and the further target slots go too, so the ship gives itself wholly to
    // the pick-up; what it does after that comes from a fresh Decide.
    for (uint32_t k = 1; k < kShipTargetSlots; ++k) ship->targets[k] = nullptr;
    for (ShipRecord*& t : ship->turretTargets) t = nullptr;
    ship->targets[0] = found;
    ship->aiState = kAiCollect;
    return;
  }

  // LaunchFighters also ends by calling this function, with its own state still set. Without the
  // state test its wait for a port would be zeroed on each step.
  if (ship->aiState == kAiAttack && HasCraftAboard(ship)) {
    ship->aiState = kAiLaunchFighters;
    ship->aiTimer = 0;
  }

  const float alignment = Alignment(ship, v);
  if (const ItemStack* gun = ship->forwardWeaponSlot) {
    MaybeLaunchMissile(ship, 2);
    const float range = gun->item ? gun->item->range : 0.0f;
    // Gun range is measured to the target's hull, not its centre, so the target's radius is added.
    if (v.dist > v.rt + range) {
      SteerTowards(ship, v);
      ship->thrustInput = Flag(alignment > 0.7f && v.thrustOK);
      ship->fireInput = 0;
    } else if (EnergyAboveLow(ship) && !LineOfFireBlocked(ship, v)) {
      ship->fireInput = Flag(alignment > 0.7f && Working(gun));
      AimAndFireTurrets(ship);
    } else {
      // Low energy and a blocked line are treated alike: cease fire and slide sideways, which
      // clears the line or gives the generator time.
      ship->fireInput = 0;
      StopTurrets(ship);
      BreakOffSideways(ship, v);
    }
  } else {
    MaybeLaunchMissile(ship, 10);
    if (EnergyAboveLow(ship))
      AimAndFireTurrets(ship);
    else
      StopTurrets(ship);
  }

  if (!v.thrustOK) {
    // A ship that cannot thrust can still bring its nose to bear; stations are kept from turning.
    if (!IsStationRole(ship->role)) SteerTowards(ship, v);
    return;
  }
  // What follows may overrule the steering chosen above. With radii 2 and 1 the ship turns away
  // inside 9 and closes in beyond 18; between the two, a sideways course under thrust is left to
  // stand.
  const float sum = v.rt + v.rs;
  if (v.dist < 3.0f * sum) {
    SteerAway(ship, v);
    ship->thrustInput = Flag(Facing(ship) > 0.7f);
    return;
  }
  if (v.dist > 6.0f * sum) {
    SteerTowards(ship, v);
    ship->thrustInput = Flag(alignment > 0.7f);
  } else {
    const ShipRecord* t = v.t;
    // Both tests are cosines, and 0.9 is about 26 degrees. noseAway is the alignment with its sign
    // turned, so it is true when the target is nearly dead astern.
    const bool sameWay = t->headingSin * ship->headingSin + t->headingCos * ship->headingCos > 0.9f;
    const bool noseAway = ship->headingCos * v.dy - ship->headingSin * v.dx > 0.9f;
    // The target sits on our tail: turn out of its line.
    if (sameWay && noseAway)
      SteerTangent(ship, v, t->headingCos * ship->headingSin - ship->headingCos * t->headingSin > 0.0f);
  }
  // A ship not under thrust gains nothing from a sideways or tail-shaking course, so it turns to
  // face its target.
  if (ship->thrustInput == 0) SteerTowards(ship, v);
}

void LaunchFighters(ShipRecord* ship) {
  if (!ship->targets[0]) {
    ship->aiState = kAiDecide;
  } else if (ship->aiTimer != 0) {
    --ship->aiTimer;
  } else {
    bool failed = false;
    for (ShipRecord* craft = ship->hangar; craft;) {
      ShipRecord* next = craft->next;   // the launch takes the craft out of the hangar
      if (craft->role == kRoleCraft) {
        if (!AssignDockingPort(craft, ship)) {
          // The remaining fighters wait for ports. Those already launched are out of the hangar
          // list, so the next try carries on with the rest.
          ship->aiTimer = kFighterPortWait;
          failed = true;
          break;
        }
        ClearShipTargets(craft);
        // Targets are packed to the front without gaps: A, empty, B in the carrier becomes A, B in
        // the fighter.
        uint32_t n = 0;
        for (ShipRecord* t : ship->targets)
          if (t) craft->targets[n++] = t;
        AssignTurretTargets(craft);
        LaunchFromHangar(ship, craft);
        SirensOn(craft);
      }
      craft = next;
    }
    if (!failed) {
      AssignTurretTargets(ship);
      ship->aiState = kAiAttack;
    }
  }
  // Runs in each branch, so the carrier keeps fighting while its fighters leave. After a lost
  // target it merely falls back again.
  Attack(ship);
}

// ---- states 8 to 11 -------------------------------------------------------------------------

void Shoot(ShipRecord* ship) {
  const View v = Look(ship);
  if (!v.t) return FallBack(ship);
  if (!Working(ship->forwardWeaponSlot)) {
    ClearShipInputs(ship);
    ClearShipTargets(ship);
    ship->aiState = kAiWander;
    // Wander picks a new heading at once when it starts at 0.
    ship->aiTimer = 0;
    return;
  }
  StopTurrets(ship);
  const float range = ship->forwardWeaponSlot->item ? ship->forwardWeaponSlot->item->range : 0.0f;
  const float alignment = Alignment(ship, v);
  // Closing in and firing overlap: with target radius 2 and range 10 the ship closes beyond 9 and
  // may fire under 12. In the overlap the fire input cleared here is set again below.
  if (v.dist > 0.75f * (v.rt + range)) {
    SteerTowards(ship, v);
    ship->thrustInput = Flag(alignment > 0.7f && v.thrustOK);
    ship->fireInput = 0;
  }
  if (v.dist >= v.rt + range) return;
  if (LineOfFireBlocked(ship, v)) {
    ship->fireInput = 0;
    BreakOffSideways(ship, v);
    return;
  }
  ship->fireInput = Flag(alignment > 0.7f);
  MaybeLaunchMissile(ship, 2);
}

void Wander(ShipRecord* ship) {
  if (ship->aiTimer == 0) {
    const uint16_t a = NextRandomAngle();
    ship->steerSin = gSinTable[a];
    ship->steerCos = gCosTable[a];
    // A heading is held for 200 to 800 updates.
    ship->aiTimer = 200 + static_cast<int32_t>(RandomBelow(&gRandState, 601));
    return;
  }
  if (--ship->aiTimer == 0) {
    // The second draw is made when the first fails, so about 35 in 100 legs end in a jump and 32
    // in a new decision. Otherwise the state stays, and the timer at 0 brings a new heading on the
    // next step.
    if (NextPercent() < 35)
      ship->aiState = kAiJumpOut;
    else if (NextPercent() < 50)
      ship->aiState = kAiDecide;
    return;
  }
  ship->thrustInput = Flag(Facing(ship) > 0.5f && Working(ship->thrusterSlot));
}

void InterceptAndHail(ShipRecord* ship) {
  // Here aiTimer is a delay before the chase begins; the inputs are left alone while it runs.
  if (ship->aiTimer != 0) {
    --ship->aiTimer;
    return;
  }
  const View v = Look(ship);
  if (!v.t) return FallBack(ship);
  // The floor of 4 units keeps very small hulls from having to come almost into contact before
  // they hail.
  const float reach = std::max(4.0f * (v.rt + v.rs), 4.0f);
  if (v.dist > reach) {
    SteerTowards(ship, v);
    ship->thrustInput = Flag(Alignment(ship, v) > 0.7f && v.thrustOK);
    ship->fireInput = 0;
    return;
  }
  if (IsPlayer(v.t)) {
    ResetScratch(&gTextBank);
    AppendTextLine(&gTextBank, gRadioTextLine + kLineHailBefore);
    AppendSpace(&gTextBank);
    AppendString(&gTextBank, ship->name);
    AppendSpace(&gTextBank);
    AppendTextLine(&gTextBank, gRadioTextLine + kLineHailAfter);
    ShowRadioReplyText(&gPlayerState, kRadioChatter2);
  }
  // A target other than the player is met without a hail, and the ship decides afresh either way.
  ship->aiState = kAiDecide;
}

void JumpOut(ShipRecord* ship) {
  // A jump already counting down is left to run, so no second sector is chosen on top of it.
  if (ship->jumpCountdown != 0) return;
  const uint32_t hullId = ship->hull ? ship->hull->id : 0;
  if (hullId >= kEscapeCapsuleFirstHull && hullId <= kEscapeCapsuleLastHull) {
    ship->aiState = kAiWander;
    return;
  }
  if (!ship->traffic || !Working(ship->hyperdriveSlot) || ship->energy <= 0 || ship->hyperdriveCooldown != 0)
    return FallBack(ship);
  ChooseNextJumpSector(ship);
}

}  // namespace

// Compares before adding, because an unsigned sum would wrap round to a small number: UINT32_MAX -
// 5 plus 10 gives UINT32_MAX.
uint32_t AddAnger(uint32_t anger, uint32_t amount) { return anger > UINT32_MAX - amount ? UINT32_MAX : anger + amount; }

void TurnTurretTowards(SpriteNode* turret, const ShipRecord* target) {
  if (!turret || !target) return;
  const uint16_t a = turret->angleZ;
  float sb = 0.0f, cb = 0.0f;
  if (target->body) {
    const float dx = target->body->x - turret->x, dy = target->body->y - turret->y;
    const float r = std::sqrt(dx * dx + dy * dy);
    if (r != 0.0f) {
      sb = -dx / r;
      cb = dy / r;
    }
  }
  // The sine of the angle still to turn. The step is at most 1024, about 5.6 degrees, and shrinks
  // near the aim: 30 degrees off gives 512. Without a body or with no distance between them it is
  // 0 and the turret rests.
  const float sinDiff = sb * gCosTable[a] - cb * gSinTable[a];
  turret->angleZ = static_cast<uint16_t>(a + static_cast<int32_t>(1024.0f * sinDiff));
}

void ArmNextLauncher(ShipRecord* ship) {
  if (!ship) return;
  // The selection counts from 1, with 0 for nothing armed, and steps through the filled slots and
  // then back to 0. With only the first slot filled it goes 0, 1, 0. A number out of range starts
  // again from 0.
  int32_t k = ship->selectedLauncher;
  if (k < 0 || k > static_cast<int32_t>(kShipLauncherSlots)) k = 0;
  ++k;
  while (k <= static_cast<int32_t>(kShipLauncherSlots) && !ship->launcherSlots[k - 1]) ++k;
  if (k > static_cast<int32_t>(kShipLauncherSlots)) k = 0;
  ship->selectedLauncher = k;
  // The selection is already stored by now, so computer ships stop here and just the player with
  // an active HUD gets sound and markers.
  if (!IsPlayer(ship) || !gPlayerState.hudActive) return;
  if (k != 0) {
    ShowMissileArmed(&gPlayerState);
    return;
  }
  PlaySoundOnce(&gSoundSlots[kMissileDisarmSound]);
  // Nothing armed: the markers go back to their green looks.
  const std::pair<SpriteNode*, const char*> marks[] = {{gPlayerState.hudGyroBox, "HUDGyroBoxGreen"},
                                                       {gPlayerState.hudNavBox, "HUDNavBoxGreen"},
                                                       {gPlayerState.hudTargetBox, "HUDTargetBoxGreen"}};
  // Swapping the model keeps each sprite and its position; markers that are not on the screen are
  // skipped.
  for (const auto& [node, name] : marks)
    if (node) node->model = ModelOfSlot(HudSlot(name));
}

void UpdateAiShip(ShipRecord* ship) {
  if (!ship) return;
  // A port stays held through a fight, a pick-up or a summons (the next request, the station
  // turning on the ship, the write-back or the jump give it back), but a ship that can no
  // longer fly would hold it for good: it lets it go.
  if (ship->portStation && !CanFly(ship)) ReleaseDockingPort(ship);
  // One state runs per call, and a handler that changes aiState is normally followed up on the
  // next call; LaunchFighters is the exception, as it runs Attack itself.
  switch (ship->aiState) {
    case kAiDecide: Decide(ship); break;
    case kAiApproach: Approach(ship); break;
    case kAiToApproachPoint: ToApproachPoint(ship); break;
    case kAiCollect: Collect(ship); break;
    case kAiEvade: Evade(ship); break;
    case kAiLaunchFighters: LaunchFighters(ship); break;
    case kAiAttack: Attack(ship); break;
    case kAiShoot: Shoot(ship); break;
    case kAiWander: Wander(ship); break;
    case kAiIntercept: InterceptAndHail(ship); break;
    case kAiJumpOut: JumpOut(ship); break;
    // A state nobody knows (a bad record) would leave the ship adrift for good: start afresh.
    default: ship->aiState = kAiDecide; break;
  }
}
