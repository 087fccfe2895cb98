/*
 * Advances one ship by one update and hands back the ship to visit after it, so a caller can walk
 * the ship list while ships leave it. The flight mode picks the step: drifting, coasting, dying,
 * arrested or the full flying step. The flying step runs in a fixed order, because target
 * distances feed the tractor beam, the new heading feeds thrust and mounts, and energy spent by
 * the systems is topped up near the end. A finished jump, a destroyed ship or a rebuilt sector can
 * make the current record or its links stale, so the steps that cause this choose the next ship
 * themselves. Null ends the walk, either at the end of the list or because the scene or the career
 * is over.
 */
#include "flight/combat/ship_simulation.h"

#include <algorithm>
#include <cmath>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/effects.h"
#include "engine/game_globals.h"
#include "engine/model_slots.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/combat/game_over.h"
#include "flight/combat/ship_death.h"
#include "flight/combat/weapons.h"
#include "flight/hud/hud_services.h"
#include "flight/ships/crew.h"
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sounds.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/accounts.h"
#include "galaxy/career.h"
#include "galaxy/docking_service.h"
#include "galaxy/missions.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"

namespace {

constexpr uint32_t kWorldTag = 1;
constexpr float kSectorEdge = 50.0f;
// Compared with a squared distance, so 64 stands for 8 units.
constexpr float kNearCameraSq = 64.0f;
// Applied once per update: a ship left to itself is down to about half its speed after 14 updates
// (0.95 to the 14th is 0.49).
constexpr float kDrag = 0.95f;
// The pick-up cone reaches 45 degrees to either side of the nose; TractorBeam compares a cosine
// with this, so no angle has to be computed.
constexpr float kCosOf45 = 0.70710677f;
constexpr float kBeamPull = 0.04f;
constexpr float kJumpLeapSpeed = 0.25f;
constexpr uint32_t kHyperdriveMiddleSound = 86;
constexpr uint32_t kHyperdriveEndSound = 87;
constexpr uint32_t kJumpFlashEffect = 32;
// Counted in charging updates, not in all updates; see Shield.
constexpr int32_t kShieldPointEvery = 4;
constexpr float kShieldFlashFade = 0.025f;

// Lines of the crew-message section.
constexpr uint32_t kLineRepaired = 1;
constexpr uint32_t kLineHealed = 2;
constexpr uint32_t kLineCaptainMurdered = 3;
constexpr uint32_t kLineCulpritKilled = 4;
constexpr uint32_t kLineMurdered = 5;
constexpr uint32_t kLineDiedOfWounds = 6;


// The pre-drawn angle under the cursor, the cursor moving on afterwards.
uint16_t TakeCurrentAngle() { return gRandomAngleTable[gRandomAngleIndex++]; }

// A mount offset of the hull turned by the ship's heading pair, added to the body position.
void PinToMount(SpriteNode* node, const ShipRecord* ship, float mx, float my) {
  if (!node || !ship->body) return;
  // A plain rotation in which forward is (-sin, cos). With sin 1 and cos 0, a mount at (0, 2)
  // lands 2 units to the left of the body, at (-2, 0).
  const float s = ship->headingSin, c = ship->headingCos;
  node->x = ship->body->x + (mx * c - my * s);
  node->y = ship->body->y + (mx * s + my * c);
}

// A looping channel follows the ship's distance from the listener.
void KeepVolume(ShipRecord* ship, SoundSlot* channel) {
  // Without a body there is no position to measure from, so the channel keeps the volume it had.
  if (!ship->body) return;
  SetSoundSlotVolume(channel, gEffectDistanceVolume[SoundDistanceIndex(ship->body->x, ship->body->y)]);
}

void PlayAtBody(const ShipRecord* ship, SoundSlot* slot) {
  if (ship->body) PlaySoundAt(slot, ship->body->x, ship->body->y);
}

void LoopAtBody(const ShipRecord* ship, SoundSlot* slot) {
  if (ship->body) PlaySoundLoopAt(slot, ship->body->x, ship->body->y);
}

// A world sprite near the body at a random point of its radius, as the jump glow and the
// generator's sparks are: angle, two fractions (the sparks take theirs one per axis), heading.
SpriteNode* AddScatteredSprite(const ShipRecord* ship, ModelRecord* model) {
  // All four random values are drawn before the sprite is tried, so the random sequence moves on
  // by the same amount whether or not a sprite comes out of it.
  const float r = ship->hull ? ship->hull->radius : 0.0f;
  const uint16_t a = TakeCurrentAngle();
  const float f1 = NextRandomFraction();
  const float f2 = NextRandomFraction();
  const uint16_t heading = TakeCurrentAngle();
  SpriteNode* node = ship->body ? AddSprite(model, kWorldTag) : nullptr;
  if (!node) return nullptr;
  node->x = ship->body->x + f1 * gSinTable[a] * r;
  node->y = ship->body->y + f2 * gCosTable[a] * r;
  node->angleZ = heading;
  return node;
}

// Null covers both an empty slot and a stack without an item, so callers need one test. IsDamaged
// below has no such guard and needs a real stack.
const ItemDef* SlotItem(const ItemStack* slot) { return slot ? slot->item : nullptr; }
bool IsDamaged(const ItemStack* stack) { return (stack->flags & kStackDamaged) != 0; }

// ---- messages -------------------------------------------------------------------------------

// The text of a crew event: the name, a blank and a line of the crew-message section, shown
// only aboard the player's ship.
void ShowCrewMessage(const ShipRecord* ship, const char* name, uint32_t line) {
  if (!IsPlayer(ship)) return;
  ResetScratch(&gTextBank);
  AppendString(&gTextBank, name);
  AppendSpace(&gTextBank);
  AppendTextLine(&gTextBank, gCrewMessagesTextLine + line);
  ShowScratchMessage(&gPlayerState);
}

void PersonName(const CrewMember* person, char (&out)[kPersonTextSize]) {
  // The buffer is made an empty string first, so it holds defined text before MakePersonName works
  // on it.
  out[0] = 0;
  MakePersonName(person, out);
}

// ---- drifting and coasting ------------------------------------------------------------------

void DriftObject(ShipRecord* ship) {
  // Wraps an object that has left the sector round to the opposite edge. The player's first target
  // is exempt, so it does not leap across the sector while it is being followed.
  SpriteNode* body = ship->body;
  const ShipRecord* player = gPlayerState.playerShip;
  if (!body || !player || player->targets[0] == ship) return;
  const float dx = body->x - gListenerPos[0], dy = body->y - gListenerPos[1];
  // Within 8 units of the listener the jump would be seen, so the object stays until it is farther
  // off. A wrapped object lands exactly on the edge: 50.5 becomes -50, which is not below -50, so
  // the next update does not throw it back.
  if (dx * dx + dy * dy <= kNearCameraSq) return;
  // One axis at most per update, so an object beyond a corner comes back over two.
  if (body->x > kSectorEdge)
    body->x = -kSectorEdge;
  else if (body->x < -kSectorEdge)
    body->x = kSectorEdge;
  else if (body->y > kSectorEdge)
    body->y = -kSectorEdge;
  else if (body->y < -kSectorEdge)
    body->y = kSectorEdge;
}

void CoastObject(ShipRecord* ship) {
  SpriteNode* body = ship->body;
  if (!body) return;
  // The heading pair is read back from the sprite's angle, so whatever turned the body also turns
  // the mounts and directions derived from the pair.
  ship->headingSin = gSinTable[body->angleZ];
  ship->headingCos = gCosTable[body->angleZ];
  body->vx *= kDrag;
  body->vy *= kDrag;
}

// ---- the arrest -----------------------------------------------------------------------------

const TrafficRecord* FindPoliceStationElsewhere(const ShipRecord* ship) {
  // A station counts as elsewhere when either sector coordinate differs. The first match in table
  // order wins, not the nearest.
  for (const TrafficRecord& rec : gTraffic)
    if (rec.kind == kRolePoliceStation && (rec.sectorX != ship->sectorX || rec.sectorY != ship->sectorY)) return &rec;
  return nullptr;
}

ShipRecord* FindStationTaking(const ShipRecord* ship) {
  // A ship without a hull counts as size 0 and fits any station that has ports.
  const int32_t size = ship->hull ? ship->hull->size : 0;
  for (ShipRecord* s = gShipList; s; s = s->next)
    if (s->role == kRolePoliceStation && s->hull && s->hull->portCount > 0 && s->hull->maxDockSize >= size) return s;
  return nullptr;
}

// The arrested player is flown to the first police station of another sector and docked there.
// Always ends the walk: the scene is rebuilt, or the career is over.
ShipRecord* CarryOutArrest(ShipRecord* ship) {
  // Leaving the arrested mode first keeps the next update from carrying out the same arrest again.
  ship->flightMode = kFlightFlying;
  const TrafficRecord* rec = FindPoliceStationElsewhere(ship);
  if (!rec) {
    EndCareerInFlight(kCauseArrested, nullptr);
    return nullptr;
  }
  // The jump destination is set along with the sector, so no old destination is left over from
  // before the arrest.
  ship->sectorX = ship->jumpSectorX = rec->sectorX;
  ship->sectorY = ship->jumpSectorY = rec->sectorY;
  // Must come before the search below, which walks the live ship list and can find the station
  // only once its sector has been entered.
  EnterSector(ship->sectorX, ship->sectorY);
  ShipRecord* station = FindStationTaking(ship);
  if (!station) {
    EndCareerInFlight(kCauseArrested, nullptr);
    return nullptr;
  }
  MoveShipToHangar(ship, station);
  ship->owner = station;
  ReleaseShipSoundChannels(ship);
  // Detaching takes the ship out of the scene but keeps its record, which the hangar move, the
  // owner link and the screens requested below still refer to.
  DetachShipAtOnce(ship);
  RefreshStationOffers(station);
  RequestShipScreens(ship, station);
  return nullptr;
}

// ---- mode 1 ---------------------------------------------------------------------------------

void MeasureTargets(ShipRecord* ship) {
  // The target slots are filled from the front, so the first empty one ends the loop and the
  // entries behind it keep old measurements.
  for (uint32_t k = 0; k < kShipTargetSlots && ship->targets[k]; ++k) {
    const ShipRecord* t = ship->targets[k];
    float dx = 0.0f, dy = 0.0f;
    if (ship->body && t->body) {
      dx = ship->body->x - t->body->x;
      dy = ship->body->y - t->body->y;
    }
    const float d = std::sqrt(dx * dx + dy * dy);
    // The direction points from the target to the ship. Ship at (3, 4) and target at (0, 0) give
    // distance 5 and direction (0.6, 0.8). With a body missing on either side all three values are
    // 0, which TractorBeam has to allow for.
    ship->targetDist[k] = d;
    ship->targetDirX[k] = d != 0.0f ? dx / d : dx;
    ship->targetDirY[k] = d != 0.0f ? dy / d : dy;
  }
}

void Turn(ShipRecord* ship) {
  SpriteNode* body = ship->body;
  if (!body || !ship->hull) return;
  // The sine of the angle between the wanted and the current heading: its sign gives the side to
  // turn to, and it shrinks to 0 as the nose comes round, so the turn eases out instead of
  // overshooting at full rate.
  const float c = ship->steerSin * ship->headingCos - ship->steerCos * ship->headingSin;
  // The 16-bit angle wraps by itself: 65530 plus 10 becomes 4. The step goes through a signed
  // integer because converting a negative float straight to an unsigned type is undefined.
  body->angleZ = static_cast<uint16_t>(body->angleZ + static_cast<int32_t>(c * ship->hull->turnRate));
  ship->headingSin = gSinTable[body->angleZ];
  ship->headingCos = gCosTable[body->angleZ];
  // The hull leans in proportion to how hard it turns. The lean is split over the two tilt axes by
  // the heading, so it stays sideways to the nose whichever way the ship points.
  if (ship->hull->banks) {
    body->angleX = static_cast<uint16_t>(static_cast<int32_t>(c * ship->headingSin * -16384.0f));
    body->angleY = static_cast<uint16_t>(static_cast<int32_t>(c * ship->headingCos * 16384.0f));
  }
}

void Thrust(ShipRecord* ship) {
  const ItemDef* thruster = SlotItem(ship->thrusterSlot);
  SpriteNode* body = ship->body;
  // thrustActive remembers the previous update, so the flame and the loop are started once and
  // stopped once. Energy is tested before it is spent, so a store of 1 with a cost of 3 ends at
  // -2, and the engine then cuts out until the store is positive again.
  if (ship->thrustInput && ship->energy > 0 && thruster && body) {
    if (!ship->thrustActive) {
      ship->thrustFlame = AddSprite(thruster->flameModel, kWorldTag);
      if (ship->thrustFlame && thruster->flameEffect) AttachEffect(ship->thrustFlame, thruster->flameEffect);
      LoopAtBody(ship, &ship->thrustSound);
      ship->thrustActive = -1;
    }
    KeepVolume(ship, &ship->thrustSound);
    ship->energy -= thruster->energyCost;
    // The push weakens with the square of the speed; with the drag that sets the top speed.
    const float k = body->vx * body->vx + body->vy * body->vy + 1.0f;
    // Forward is (-sin, cos), hence the minus on x. The divisor is at least 1: full push at rest,
    // half at speed 1, a fifth at speed 2.
    body->vx -= ship->headingSin * ship->acceleration / k;
    body->vy += ship->headingCos * ship->acceleration / k;
    if (ship->hull) PinToMount(ship->thrustFlame, ship, ship->hull->flameX, ship->hull->flameY);
    return;
  }
  if (!ship->thrustActive) return;
  // The flame fades out where it is; the ship lets go of it, since the sprite update recycles it.
  if (ship->thrustFlame) ship->thrustFlame->fadeRate = -0.1f;
  ship->thrustFlame = nullptr;
  StopSoundSlot(&ship->thrustSound);
  ship->thrustActive = 0;
}

bool BeamHolds(const ItemDef* beam, const ShipRecord* t) {
  // Accepts null for either argument, so callers can pass an empty slot or no target. A hull of
  // exactly pullSize still counts as held.
  return beam && t && t->hull && t->hull->size <= beam->pullSize;
}

void EmitBeamPulse(ShipRecord* ship, const ItemDef* beam) {
  // The counter is reloaded on the update that emits, so pulses come every pulseInterval + 1
  // updates: with an interval of 4, on every fifth call. It is reloaded even if no sprite can be
  // made.
  if (ship->hooverPulse != 0) {
    --ship->hooverPulse;
    return;
  }
  ship->hooverPulse = beam->pulseInterval;
  SpriteNode* body = ship->body;
  SpriteNode* pulse = body ? AddSprite(beam->beamModel, kWorldTag) : nullptr;
  if (!pulse) return;
  const float nx = -ship->headingSin, ny = ship->headingCos;
  const float offset = ship->hull ? ship->hull->beamOffset : 0.0f;
  pulse->x = body->x + nx * offset;
  pulse->y = body->y + ny * offset;
  pulse->alpha = beam->beamAlpha;
  pulse->fadeRate = beam->beamFade;
  pulse->angleZ = body->angleZ;
  pulse->vx = nx * beam->beamSpeed;
  pulse->vy = ny * beam->beamSpeed;
  if (beam->beamEffect) AttachEffect(pulse, beam->beamEffect);
}

// True when what the beam took in ended the career.
bool TractorBeam(ShipRecord* ship) {
  const ItemDef* beam = SlotItem(ship->hooverSlot);
  ShipRecord* t = ship->targets[0];
  if (t == ship) t = nullptr;   // a ship never takes itself in
  // Works by the same start and stop scheme as Thrust. Losing the energy or the beam item releases
  // the target just as letting go of the input does.
  if (ship->hooverInput && ship->energy > 0 && beam) {
    if (!ship->hooverActive) {
      // Equal tags never collide, so what the beam holds can be drawn in.
      if (BeamHolds(beam, t)) t->tag = ship->tag;
      LoopAtBody(ship, &ship->hooverSound);
      ship->hooverActive = -1;
    }
    KeepVolume(ship, &ship->hooverSound);
    ship->energy -= beam->energyCost;
    EmitBeamPulse(ship, beam);
    if (!t || !ship->hull || !t->hull) return false;
    // The cosine of the angle between the nose and the line to the target: 1 dead ahead, 0 abeam,
    // negative behind. The signs are flipped because targetDir points from the target to the ship.
    const float a = ship->headingSin * ship->targetDirX[0] - ship->headingCos * ship->targetDirY[0];
    const float dist = ship->targetDist[0];
    // Pick-up needs three things at once: a size the beam can hold, a target inside the 45 degree
    // cone, and hull circles that touch.
    if (BeamHolds(beam, t) && a > kCosOf45 && t->hull->radius + ship->hull->radius >= dist) {
      return AbsorbObject(ship, t);   // may free t: nothing of it is read afterwards
    }
    // The pull points from the target to the ship and weakens with distance, misalignment
    // and size; a hull without size is not pulled.
    if (a > 0.0f && dist != 0.0f && t->body && t->hull->size > 0) {
      // For a target of size 2, dead ahead at distance 4, the pull is 0.04 / 2 = 0.02, and
      // dividing by the distance leaves 0.005 of speed added per update.
      const float pull = a * kBeamPull / static_cast<float>(t->hull->size);
      t->body->vx += ship->targetDirX[0] / dist * pull;
      t->body->vy += ship->targetDirY[0] / dist * pull;
    }
    return false;
  }
  if (!ship->hooverActive) return false;
  if (BeamHolds(beam, t)) t->tag = gNextShipTag++;   // let go: it collides again
  StopSoundSlot(&ship->hooverSound);
  ship->hooverActive = 0;
  return false;
}

void Turrets(ShipRecord* ship) {
  for (uint32_t i = 0; i < TurretCount(ship); ++i) {
    // Counted down before FireTurret is called, so the turret is judged on this update's value,
    // and its sprite is already at its new place.
    if (ship->turretCooldown[i] != 0) --ship->turretCooldown[i];
    PinToMount(ship->turretSprites[i], ship, ship->hull->turrets.x[i], ship->hull->turrets.y[i]);
    FireTurret(ship, i);
  }
}

void PlaceJumpFlash(const ShipRecord* ship) {
  SpriteNode* flash = ship->body && ship->hull ? AddSprite(ship->hull->jumpFlashModel, kWorldTag) : nullptr;
  if (!flash) return;
  flash->x = ship->body->x;
  flash->y = ship->body->y;
  flash->spinZ = 512;
  flash->fadeRate = -0.025f;
  AttachEffect(flash, EffectDefinitionAt(kJumpFlashEffect));
}

void WhitenScreen() {
  if (SpriteNode* white = AddSprite(ModelOfSlot(kScreenWhiteSlot), kWorldTag)) white->fadeRate = -0.02f;
}

bool CarriesQuestToWin(const ShipRecord* ship) {
  if (!gQuestItem) return false;
  // One undamaged stack has to hold exactly the required number of units; smaller stacks are not
  // added together.
  for (const ItemStack* s = ship->items; s; s = s->next)
    if (s->item == gQuestItem && s->count == kQuestItemUnitsToWin && !IsDamaged(s)) return true;
  return false;
}

bool AnyPolicePresence() {
  for (const ShipRecord* s = gShipList; s; s = s->next)
    if (s->role == kRoleTradeStation || s->role == kRolePoliceStation || s->role == kRolePolice) return true;
  return false;
}

// The ship leaves the sector at the end of its jump. Returns the ship to visit next.
ShipRecord* CompleteJump(ShipRecord* ship) {
  // Gives the port back first, so no station keeps a pointer to a ship that is about to leave or
  // be freed.
  if (ShipRecord* station = ship->portStation) {
    for (ShipRecord*& occupant : station->portOccupants)
      if (occupant == ship) occupant = nullptr;
    ship->portStation = nullptr;
    if (IsPlayer(ship) && gPlayerState.hudActive && gPlayerState.hudDockingRing) {
      RemoveSprite(gPlayerState.hudDockingRing);
      gPlayerState.hudDockingRing = nullptr;
    }
  }
  PlayAtBody(ship, &gSoundSlots[kHyperdriveEndSound]);
  // Changed before the branches below, because the player's branch enters the sector named here.
  ship->sectorX = ship->jumpSectorX;
  ship->sectorY = ship->jumpSectorY;

  if (!IsPlayer(ship)) {
    // The flash copies the body's position, so it has to be placed while the ship still has its
    // body.
    PlaceJumpFlash(ship);
    const bool police = ship->role == kRolePolice;
    // Read now, because the ship is written back or destroyed below and its own link must not be
    // used afterwards.
    ShipRecord* next = ship->next;
    if (ship->traffic) {
      StoreShipToTrafficRecord(ship, ship->traffic, false);
    } else {
      // A craft without a galaxy record has nowhere to be written back: it just leaves.
      DetachShipFromSpace(ship);
      DestroyShip(ship);
    }
    // Trade stations count as police presence too, so the flag can stay 1 after the last police
    // craft has jumped out.
    if (police) gPoliceArrived = AnyPolicePresence() ? 1 : 0;
    return next;
  }

  if (CarriesQuestToWin(ship)) {
    WhitenScreen();
    PlaceJumpFlash(ship);
    StopShip(ship);
    DetachShipFadingOut(ship);
    // The winnings are credited before the career is ended, and the player's ship pointer is
    // cleared only after that.
    gPlayerState.earnings = AddEarnings(gPlayerState.earnings, kWinEarnings);
    EndCareerInFlight(kCauseWon, nullptr);
    gPlayerState.playerShip = nullptr;
    return nullptr;
  }

  WhitenScreen();
  if (TrafficRecord* rec = ship->traffic) {
    StoreShipToTrafficRecord(ship, rec, false);
    // Set after the write-back, because the player's ship goes on flying in the new sector instead
    // of resting in its record.
    rec->state = kTrafficLive;
  }
  EnterSector(ship->sectorX, ship->sectorY);
  // The order matters: the ship is placed in the new scene, the player's heading is taken from the
  // placed body, and only then does the flash appear at the arrival point.
  PlaceShipRandomly(ship, 3.0f, 3.0f);
  if (ship->body) gPlayerState.heading = ship->body->angleZ;
  PlaceJumpFlash(ship);
  ship->inputMode = kInputFlight;
  // EnterSector has replaced the scene, so no link from the old walk may be followed.
  return nullptr;
}

// One update of a running jump; true when the ship has left (next then holds what to visit).
bool StepJump(ShipRecord* ship, ShipRecord** next) {
  --ship->jumpCountdown;
  if (ship->hull) {
    if (SpriteNode* glow = AddScatteredSprite(ship, ship->hull->jumpGlowModel)) {
      // A glow is returned only for a ship with a body, so the body can be read here without a
      // test.
      glow->alpha = ship->body->alpha;
      glow->fadeRate = -0.1f;
    }
  }
  // An exact match, so the leap happens once per jump. The velocity is set rather than added:
  // whatever the ship was doing, it now moves forward at 0.25.
  if (ship->jumpCountdown == kJumpLeapAt) {
    PlayAtBody(ship, &gSoundSlots[kHyperdriveMiddleSound]);
    SetShipVelocity(ship, -kJumpLeapSpeed * ship->headingSin, kJumpLeapSpeed * ship->headingCos);
  }
  if (ship->jumpCountdown > 0) return false;
  ship->jumpCountdown = 0;
  *next = CompleteJump(ship);
  return true;
}

void Shield(ShipRecord* ship) {
  ItemStack* shield = ship->shieldSlot;
  if (!shield) return;
  if (ship->shield < ship->shieldMax && ship->energy > 0 && !IsDamaged(shield)) {
    // Energy is paid on every charging update, but a point arrives only on each fourth one, so an
    // item costing 2 uses 8 energy per shield point.
    ship->energy -= shield->item ? shield->item->energyCost : 0;
    ++ship->shieldTick;
    if (ship->shieldTick % kShieldPointEvery == 0) ++ship->shield;
  }
  SpriteNode* flash = ship->shieldFlash;
  if (!flash) return;
  if (ship->body) {
    flash->x = ship->body->x;
    flash->y = ship->body->y;
    flash->angleX = ship->body->angleX;
    flash->angleY = ship->body->angleY;
    flash->angleZ = ship->body->angleZ;
  }
  // The flash follows the ship and is faded by hand here. Once it is invisible the pointer is
  // cleared with the sprite, so later updates do not touch a removed node.
  flash->alpha -= kShieldFlashFade;
  if (flash->alpha <= 0.0f) {
    RemoveSprite(flash);
    ship->shieldFlash = nullptr;
  }
}

// A damaged generator gives nothing and sparks.
void EmitGeneratorSparks(ShipRecord* ship) {
  // The volume is updated before the hull and body tests, so the spark loop keeps following the
  // distance even when no spark can be drawn.
  KeepVolume(ship, &ship->sparkSound);
  if (!ship->hull) return;
  SpriteNode* body = ship->body;
  const float r = ship->hull->radius;
  const uint16_t a = TakeCurrentAngle();
  const float fx = NextRandomFraction();
  const float fy = NextRandomFraction();
  const uint16_t heading = TakeCurrentAngle();
  SpriteNode* spark = body ? AddSprite(ship->hull->explosionModel, kWorldTag) : nullptr;
  if (!spark) return;
  spark->x = body->x + fx * gSinTable[a] * r;
  spark->y = body->y + fy * gCosTable[a] * r;
  spark->angleZ = heading;
  spark->alpha = 0.6f;
  spark->fadeRate = -0.025f;
}

void Generator(ShipRecord* ship) {
  ItemStack* generator = ship->generatorSlot;
  if (!generator) return;
  if (IsDamaged(generator)) {
    EmitGeneratorSparks(ship);
    return;
  }
  const ItemDef* g = generator->item;
  // Widened to 64 bits so the additions cannot overflow before the result is capped at energyMax.
  int64_t e = int64_t{ship->energy} + 1;
  // Charging speeds up as the store fills: one more point past each level.
  if (g) {
    // Each test sees the value already raised by the one before. With levels 25, 50 and 75, energy
    // 60 goes to 61, 62, then 63 and stops there: 3 points this update, against 1 when nearly
    // empty and 4 when nearly full.
    if (e > g->lowEnergyLevel) ++e;
    if (e > g->halfEnergyLevel) ++e;
    if (e > g->threeQuarterEnergyLevel) ++e;
  }
  ship->energy = static_cast<int32_t>(std::min<int64_t>(e, ship->energyMax));
}

void Drag(ShipRecord* ship) {
  if (!ship->body) return;
  ship->body->vx *= kDrag;
  ship->body->vy *= kDrag;
}

void CoolAnger(ShipRecord* ship) {
  if (ship->anger == 0) return;
  // Only a ship still attacking is sent back to deciding; other AI states are left alone when the
  // anger runs out.
  if (--ship->anger == 0 && ship->aiState == kAiAttack) ship->aiState = kAiDecide;
}

// ---- crew events ----------------------------------------------------------------------------

uint32_t Speciality(const CrewMember* person) { return PersonTraitsOf(person->seed).speciality; }

// Wounded crew and passengers do not count as assistants, so they neither help nor lower the odds
// in Repair and Heal.
bool CanAssist(const CrewMember* p) { return p->state == kCrewOnDuty && !IsWounded(p); }
bool IsWorkingRobot(const ItemStack* s) { return s->item && s->item->type == kItemRobot && !IsDamaged(s); }

// Counts from 0 and lowers n only for people who qualify. Drawing n below CountPeople with the
// same test picks each of them with equal chance; an n beyond the last gives null.
CrewMember* NthPerson(ShipRecord* ship, uint32_t n, bool (*qualifies)(const CrewMember*)) {
  for (CrewMember* p = ship->crew; p; p = p->next)
    if (qualifies(p) && n-- == 0) return p;
  return nullptr;
}

uint32_t CountPeople(const ShipRecord* ship, bool (*qualifies)(const CrewMember*)) {
  uint32_t n = 0;
  for (const CrewMember* p = ship->crew; p; p = p->next)
    if (qualifies(p)) ++n;
  return n;
}

bool IsViolentCandidate(const CrewMember* p) { return p->state == kCrewPassenger && p->finePoints != 0 && !IsWounded(p); }
bool AnyPerson(const CrewMember*) { return true; }

// Returns true when the event ended the career.
bool ViolentPassenger(ShipRecord* ship) {
  // 5 in 1000, and only when this event was chosen from the three, so about one crew event in 600
  // gets this far.
  if (RandomBelow(&gRandState, 1000) >= 5) return false;
  const uint32_t candidates = CountPeople(ship, IsViolentCandidate);
  if (candidates == 0) return false;
  CrewMember* culprit = NthPerson(ship, RandomBelow(&gRandState, candidates), IsViolentCandidate);
  // The victim is drawn from everyone aboard, the culprit included; that case gets its own message
  // line.
  CrewMember* victim = NthPerson(ship, RandomBelow(&gRandState, CountPeople(ship, AnyPerson)), AnyPerson);
  if (!culprit || !victim) return false;
  if (IsPlayer(ship)) {
    char name[kPersonTextSize];
    // The message names the culprit when the captain dies and the victim otherwise. It is built
    // before the removal, while both persons can still be read.
    if (victim == ship->captain) {
      PersonName(culprit, name);
      ShowCrewMessage(ship, name, kLineCaptainMurdered);
    } else {
      PersonName(victim, name);
      ShowCrewMessage(ship, name, victim == culprit ? kLineCulpritKilled : kLineMurdered);
    }
  }
  UpdateMissionsOnPersonDeath(nullptr, victim->seed);
  RemoveCrewMember(ship, victim);
  // Tested after the removal: if the ship still has a captain, it simply flies on.
  if (ship->captain) return false;
  if (IsPlayer(ship)) {
    EndCareerInFlight(kCausePilotDiedAboard, nullptr);
    return true;
  }
  // Nobody is credited, and -1 is kNoFineDue. The ship is not freed here but dies over the coming
  // updates, so the walk can go on.
  KillShip(ship, nullptr, -1);
  return false;
}

// Armour is left out of both the count and the pick, so this event does not mend it.
bool IsDamagedNonArmour(const ItemStack* s) { return IsDamaged(s) && !(s->item && s->item->type == kItemArmour); }

void Repair(ShipRecord* ship) {
  uint32_t damaged = 0, robots = 0, robotMechanics = 0;
  for (const ItemStack* s = ship->items; s; s = s->next) {
    if (IsDamagedNonArmour(s)) ++damaged;
    if (IsWorkingRobot(s)) {
      ++robots;
      if (s->item->robotKind & kRobotMaintenance) ++robotMechanics;
    }
  }
  uint32_t crew = 0, crewMechanics = 0;
  for (const CrewMember* p = ship->crew; p; p = p->next) {
    if (!CanAssist(p)) continue;
    ++crew;
    if (Speciality(p) == kSpecialityMaintenance) ++crewMechanics;
  }
  const uint32_t assistants = robots + crew;
  if (damaged == 0 || assistants == 0) return;
  // The chance is the share of mechanics among all assistants: one mechanic among two crew and two
  // other robots succeeds one time in four. Assistants without the skill therefore lower the odds,
  // and mechanics alone always succeed.
  if (RandomBelow(&gRandState, assistants) >= robotMechanics + crewMechanics) return;
  uint32_t n = RandomBelow(&gRandState, damaged);
  ItemStack* stack = ship->items;
  for (; stack; stack = stack->next)
    if (IsDamagedNonArmour(stack) && n-- == 0) break;
  if (!stack) return;
  stack->flags = static_cast<uint16_t>(stack->flags & ~kStackDamaged);
  const ItemDef* item = stack->item;
  if (!item) return;
  // A generator stops sparking once mended, so its loop has to be stopped here; a radar gets its
  // scan range back. Clearing the damage flag alone would do neither.
  if (item->type == kItemGenerator) StopSoundSlot(&ship->sparkSound);
  if (item->type == kItemRadar) ship->scanRangeSq = item->radarRangeSq;
  ShowCrewMessage(ship, TextLine(&gTextBank, item->textLine + 1), kLineRepaired);
}

void Heal(ShipRecord* ship) {
  const uint32_t wounded = CountPeople(ship, IsWounded);
  uint32_t crew = 0, crewMedics = 0;
  for (const CrewMember* p = ship->crew; p; p = p->next) {
    if (!CanAssist(p)) continue;
    ++crew;
    if (Speciality(p) == kSpecialityMedical) ++crewMedics;
  }
  uint32_t robots = 0, robotMedics = 0;
  for (const ItemStack* s = ship->items; s; s = s->next) {
    if (!IsWorkingRobot(s)) continue;
    ++robots;
    if (s->item->robotKind & kRobotMedical) ++robotMedics;
  }
  const uint32_t assistants = crew + robots;
  if (wounded == 0 || assistants == 0) return;
  // The same odds as in Repair, with medics in place of mechanics. The wounded person may be a
  // passenger.
  if (RandomBelow(&gRandState, assistants) >= crewMedics + robotMedics) return;
  CrewMember* p = NthPerson(ship, RandomBelow(&gRandState, wounded), IsWounded);
  if (!p) return;
  char name[kPersonTextSize];
  // The name is made now because the person may be gone when the message is shown.
  PersonName(p, name);
  // The captain always pulls through; anyone else dies one time in ten.
  if (p != ship->captain && NextPercent() < 10) {
    UpdateMissionsOnPersonDeath(nullptr, p->seed);
    RemoveCrewMember(ship, p);
    ShowCrewMessage(ship, name, kLineDiedOfWounds);
    return;
  }
  p->flags = static_cast<uint8_t>(p->flags & ~kCrewWounded);
  ShowCrewMessage(ship, name, kLineHealed);
}

// Returns true when the event ended the career.
bool RunCrewEvent(ShipRecord* ship) {
  switch (RandomBelow(&gRandState, 3)) {
    case 0: return ViolentPassenger(ship);
    case 1: Repair(ship); return false;
    default: Heal(ship); return false;
  }
}

// Returns the ship to visit next; null ends the walk. A career that ends in the step ends the
// walk with it, though the rest of the ship's step still runs.
ShipRecord* Fly(ShipRecord* ship) {
  // Has to run before TractorBeam, which reads the distance and direction of the first target from
  // here.
  MeasureTargets(ship);
  Turn(ship);
  Thrust(ship);
  const bool careerEnded = TractorBeam(ship);
  if (ship->fireCooldown != 0) --ship->fireCooldown;
  // The request is cleared after the call, so each one leads to a single FireMissile; without
  // energy it is left set.
  if (ship->launchInput && ship->energy > 0) {
    FireMissile(ship);
    ship->launchInput = 0;
  }
  FireForwardGun(ship);
  Turrets(ship);
  if (ship->hyperdriveCooldown != 0) --ship->hyperdriveCooldown;
  if (ship->jumpCountdown != 0) {
    ShipRecord* next = nullptr;
    // After a finished jump the record may already be freed or the scene replaced, so the ship
    // must not be touched again in this step.
    if (StepJump(ship, &next)) return careerEnded ? nullptr : next;
  }
  for (uint32_t i = 0; i < SirenCount(ship); ++i)
    PinToMount(ship->sirenLights[i], ship, ship->hull->sirens.x[i], ship->hull->sirens.y[i]);
  if (ship->sirensOn) KeepVolume(ship, &ship->sirenSound);
  Shield(ship);
  // Runs after the systems that draw energy above, so a store pushed to 0 or below can recover
  // before the next update tests it.
  Generator(ship);
  Drag(ship);
  CoolAnger(ship);
  // Only a count that reaches 0 fires: ships made with a timer of 0 (hangar craft, life pods)
  // never get crew events. The count wraps rather than overflowing.
  ship->eventTimer = static_cast<int32_t>(static_cast<uint32_t>(ship->eventTimer) - 1u);
  if (ship->eventTimer == 0) {
    ship->eventTimer = kCrewEventInterval;
    if (RunCrewEvent(ship)) return nullptr;
  }
  return careerEnded ? nullptr : ship->next;
}

}  // namespace

ShipRecord* UpdateShip(ShipRecord* ship) {
  if (!ship) return nullptr;
  ShipRecord* next = nullptr;
  switch (ship->flightMode) {
    case kFlightDrifting:
      DriftObject(ship);
      next = ship->next;
      break;
    case kFlightFlying:
      // The ship may no longer exist when Fly returns, so its result is used instead of reading
      // the link here.
      next = Fly(ship);
      break;
    case kFlightCoasting:
      CoastObject(ship);
      next = ship->next;
      break;
    case kFlightDying:
      // Counted down before the frame is drawn, so a ship starting at 40 shows frames 39 to 1. The
      // link is read after the frame, so it reflects changes the explosion made to the list, and
      // before DestroyShip frees the record.
      --ship->deathCountdown;
      UpdateShipExplosion(ship);
      next = ship->next;
      if (ship->deathCountdown <= 1) DestroyShip(ship);
      break;
    case kFlightArrested:
      return CarryOutArrest(ship);
    default:
      next = ship->next;
      break;
  }
  return next;
}
