/*
 * Takes ships out of the world, by explosion or by a beam, and puts crew into life pods. KillShip
 * starts the death countdown and lets the crew bail out; UpdateShipExplosion reads that countdown
 * frame by frame, draws the blast and on a single frame settles cargo, missions and the traffic
 * record. AbsorbObject settles missions and record at once, after the beam has had its share. The
 * Detach functions set the fades while the sprite handles still exist, then drop the handles. When
 * the player's captain bails out, gPlayerState.playerShip moves to the pod, and later steps go by
 * that.
 */
#include "flight/combat/ship_death.h"

#include <cstring>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/engine_record.h"
#include "engine/game_globals.h"
#include "engine/model_slots.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/combat/game_over.h"
#include "flight/hud/hud_services.h"
#include "flight/ships/crew.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/accounts.h"
#include "galaxy/career.h"
#include "galaxy/missions.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"

uint32_t gExplosionSoundToggle;

void ClearExplosionSoundToggle() { gExplosionSoundToggle = 0; }

namespace {

constexpr uint32_t kExplosionSparksSound = 79;
// Fine points, not credits, multiplied by gPoliceArrived: while that is 0 a killing adds none.
constexpr int64_t kMurderFine = 100;
constexpr float kNoRadarScanRangeSq = 36.0f;
constexpr uint32_t kHooverAbsorbSound = 49;
// Credits asked for one fine point, so 100 points cost 1500.
constexpr int32_t kFinePerPoint = 15;
// Lines of "[CREW MESSAGES]".
constexpr uint32_t kLineKilledBounty = 17;
constexpr uint32_t kLineScooped = 20;
constexpr uint32_t kLineRefined = 21;
constexpr uint32_t kLineNotTaken = 22;
constexpr uint32_t kLineCameAboard = 23;
constexpr uint32_t kLineAbsorbed = 24;
constexpr uint32_t kLineMeat = 25;
// ItemStack.flags of MEATFISH the player's beam made.
constexpr uint16_t kStackFromBeam = 0x02;

ShipRecord* SelfOf(ShipRecord* ship) { return ship->self ? ship->self : ship; }

// The current pre-drawn angle, and the cursor moves on past it.
uint16_t TakeCurrentAngle() { return gRandomAngleTable[gRandomAngleIndex++]; }

void CopyBoundedName(char (&dest)[kShipNameBytes], const char* text) {
  const size_t n = text ? strnlen(text, sizeof dest - 1) : 0;
  if (n) std::memcpy(dest, text, n);
  std::memset(dest + n, 0, sizeof dest - n);
}

void SetSpins(ShipRecord* ship, uint16_t x, uint16_t y, uint16_t z) {
  if (!ship->body) return;
  ship->body->spinX = x;
  ship->body->spinY = y;
  ship->body->spinZ = z;
}

bool IsAboard(const ShipRecord* ship, const CrewMember* person) {
  for (const CrewMember* c = ship->crew; c; c = c->next)
    if (c == person) return true;
  return false;
}

// Everyone on duty leaves their post, then takes one again in list order: the first becomes
// captain, wounded or not, the sound ones after take the gunner posts.
void RepostCrew(ShipRecord* ship) {
  // All posts are emptied before any is filled, so the first on duty finds the captain's post free
  // even when somebody else held it.
  for (CrewMember* c = ship->crew; c; c = c->next)
    if (c->state == kCrewOnDuty) UnassignCrew(ship, c);
  for (CrewMember* c = ship->crew; c; c = c->next)
    if (c->state == kCrewOnDuty) AssignCrewToPost(ship, c);
}


void Fade(SpriteNode* node, float fadeRate) {
  if (node) node->fadeRate = fadeRate;
}

// Invisible at once, but the node is not freed here; the sprite step recycles it.
void Vanish(SpriteNode* node) {
  if (!node) return;
  node->alpha = 0.0f;
  node->fadeRate = -1.0f;
}

// The handles of sprites on their way out: the sprite step recycles the nodes, so nothing may
// reach them through the ship afterwards. The body of a dying ship stays: its debris frames
// place themselves on it until the record is freed, before the slow fade ends.
void ForgetSprites(ShipRecord* ship, bool keepBody) {
  // Apart from the flame nothing is faded here: the caller sets the fades first, or the sprites
  // would stay on screen with no handle left to reach them.
  Vanish(ship->thrustFlame);
  ship->thrustFlame = nullptr;
  ship->shieldFlash = nullptr;
  for (SpriteNode*& t : ship->turretSprites) t = nullptr;
  for (SpriteNode*& s : ship->sirenLights) s = nullptr;
  if (!keepBody) ship->body = nullptr;
}

void FadeMounts(ShipRecord* ship, float turretFade, float sirenFade, float shieldFade) {
  for (SpriteNode* t : ship->turretSprites) Fade(t, turretFade);
  for (SpriteNode* s : ship->sirenLights) Fade(s, sirenFade);
  Fade(ship->shieldFlash, shieldFade);
}

ModelRecord* HitModel() { return &gEngine.models[kHitModelSlot]; }

// "<text> <line k of the crew messages>" as the message to show.
void SetMessage(const char* text, uint32_t line) {
  // Starting afresh drops the text of an earlier call. A caller that wants more in the same
  // message, as with the bounty, appends it afterwards.
  ResetScratch(&gTextBank);
  AppendString(&gTextBank, text);
  AppendSpace(&gTextBank);
  AppendTextLine(&gTextBank, gCrewMessagesTextLine + line);
}

const char* ItemName(const ItemDef* item) { return TextLine(&gTextBank, item->textLine + 1); }

bool IsCommodity(const ItemStack* stack) { return stack->item && stack->item->type == kItemCommodity; }

// The pick-up by the player's ship: goods and people as the beam allows, each told; only the
// last text is shown.
void CollectForPlayer(ShipRecord* ship, ShipRecord* obj, uint32_t beam) {
  SetMessage(obj->name, kLineAbsorbed);
  for (ItemStack* stack = obj->items; stack;) {
    ItemStack* next = stack->next;   // a stack scooped to its last unit is deleted
    if (IsCommodity(stack)) {
      ItemDef* commodity = stack->item;
      const bool room = ship->freeCargo > 0;
      // Scooping wins over refining here: a beam with both flags takes a refinable commodity raw,
      // and the refining branch is left to beams that cannot take commodities.
      if (room && ((beam & kBeamTakesCommodities) || ((beam & kBeamRefines) && !commodity->refinedInto))) {
        SetMessage(ItemName(commodity), kLineScooped);
        // The count is copied because the stack may be gone after its last unit. Adding comes
        // before removing, so a refused unit stays in obj: of 5 units with the fourth refused, 3
        // move and 2 remain.
        for (uint32_t n = stack->count; n > 0; --n) {
          if (!AddItemUnit(ship, commodity)) break;
          RemoveItemUnit(obj, stack);
        }
      } else if (room && (beam & kBeamRefines)) {
        SetMessage(ItemName(commodity), kLineRefined);
        // One refined unit for the whole stack, whatever its count; the raw stack stays behind in
        // obj.
        AddItemUnit(ship, commodity->refinedInto);
      } else {
        SetMessage(ItemName(commodity), kLineNotTaken);
      }
    }
    stack = next;
  }
  for (CrewMember* p = obj->crew; p;) {
    CrewMember* next = p->next;   // the person leaves obj's list either way
    char name[kPersonTextSize];
    if (ship->freeBerths > 0 && (beam & kBeamTakesPeople)) {
      MakePersonName(p, name);
      SetMessage(name, kLineCameAboard);
      MovePersonAboard(ship, obj, p);
      p->state = kCrewPassenger;
    } else {
      // Reached for lack of a berth or of the right beam: the person dies, and a bounty is paid
      // whether or not the beam makes meat.
      const int32_t bounty = PersonBounty(p);
      if (bounty != 0) {
        ship->credits = AddCredits(ship->credits, bounty);
        gPlayerState.earnings = AddEarnings(gPlayerState.earnings, bounty);
        MakePersonNameWithNickname(p, name);
        SetMessage(name, kLineKilledBounty);
        AppendSpace(&gTextBank);
        AppendMoney(&gTextBank, bounty);
        AppendDot(&gTextBank);
      } else {
        MakePersonName(p, name);
        SetMessage(name, (beam & kBeamPeopleToMeat) ? kLineMeat : kLineAbsorbed);
      }
      // Independent of the message: a person with a bounty becomes meat as well, though the text
      // then tells of the bounty.
      if (beam & kBeamPeopleToMeat) {
        if (ItemStack* meat = AddItemUnit(ship, gMeatFishItem)) meat->flags |= kStackFromBeam;
      }
      UpdateMissionsOnPersonDeath(ship, p->seed);
      RemoveCrewMember(obj, p);
    }
    p = next;
  }
  ShowScratchMessage(&gPlayerState);
}

// The pick-up by a computer ship: no texts, no bounties; refining comes first here.
void CollectForComputer(ShipRecord* ship, ShipRecord* obj, uint32_t beam) {
  for (ItemStack* stack = obj->items; stack;) {
    ItemStack* next = stack->next;
    if (IsCommodity(stack) && ship->freeCargo > 0) {
      ItemDef* commodity = stack->item;
      // A beam with both flags refines here, where the player's would scoop raw. Again one unit
      // per stack; goods with no refined form are moved as they are.
      if ((beam & kBeamRefines) && commodity->refinedInto)
        AddItemUnit(ship, commodity->refinedInto);
      else if ((beam & kBeamTakesCommodities) || (beam & kBeamRefines))
        TransferCargo(ship, obj, stack);
    }
    stack = next;
  }
  for (CrewMember* p = obj->crew; p;) {
    CrewMember* next = p->next;
    if (ship->freeBerths > 0 && (beam & kBeamTakesPeople)) {
      MovePersonAboard(ship, obj, p);
      p->state = kCrewPassenger;
    } else if (beam & kBeamPeopleToMeat) {
      AddItemUnit(ship, gMeatFishItem);
      UpdateMissionsOnPersonDeath(ship, p->seed);
      RemoveCrewMember(obj, p);
    }
    p = next;
  }
}

}  // namespace

void KillShip(ShipRecord* ship, ShipRecord* killer, int32_t victimFinePoints) {
  // A second kill of a dying ship does nothing. That also stops the nested call when
  // BailOutInLifePod, run from the loop below, finds no captain left and kills the ship again.
  if (!ship || ship->deathCountdown != 0) return;
  ship->deathCountdown = kDeathCountdownStart;
  ship->controller = kControllerNone;
  ship->flightMode = kFlightDying;
  PlaySoundAt(&gSoundSlots[kExplosionSparksSound], BodyX(ship), BodyY(ship));
  StopShipActivity(ship);

  // Murder means a victim with exactly 0 fine points: the killer's captain then gets 100 x
  // gPoliceArrived points.
  if (killer && victimFinePoints == 0 && killer->captain)
    killer->captain->finePoints = AddFinePoints(killer->captain->finePoints, kMurderFine * gPoliceArrived);

  if (ship->hull && ship->hull->crewBailsOut) {
    for (CrewMember* person = ship->crew; person;) {
      CrewMember* next = person->next;   // a bail-out takes the person out of the list
      // The wounded stay aboard and die with the ship, as does anyone no pod could be made for.
      if ((person->flags & kCrewWounded) || !BailOutInLifePod(ship, person))
        UpdateMissionsOnPersonDeath(killer, person->seed);
      person = next;
    }
  }

  // Tested after the bail-out: a player's captain who got away has made the pod the player's ship
  // by now, so the career goes on.
  if (ship == gPlayerState.playerShip)
    EndCareerInFlight(killer ? kCauseKilled : kCauseDestroyed, killer);
}

// The countdown is read here, not changed: above kExplosionLossFrame a frame adds a spark, on it
// debris and the loss itself, below it debris alone.
void UpdateShipExplosion(ShipRecord* ship) {
  if (!ship) return;
  const HullDef* hull = ship->hull;
  const int32_t c = ship->deathCountdown;
  const float r = hull ? hull->radius : 0.0f;
  const float bx = BodyX(ship), by = BodyY(ship);

  if (c > kExplosionLossFrame) {
    // All four values are drawn even when no spark can be made, so the random sequence moves on by
    // the same amount either way.
    const uint16_t a = TakeCurrentAngle();
    const float fx = NextRandomFraction();
    const float fy = NextRandomFraction();
    const uint16_t heading = TakeCurrentAngle();
    if (SpriteNode* spark = hull ? AddSprite(hull->explosionModel, kShipSpriteTag) : nullptr) {
      // The axes are scaled separately: with radius 10, sine 0.6, cosine 0.8 and fractions 0.5 and
      // 0.25 the spark lies 3 and 2 off the centre.
      spark->x = bx + fx * gSinTable[a] * r;
      spark->y = by + fy * gCosTable[a] * r;
      spark->angleZ = heading;
      spark->fadeRate = -0.1f;
    }
    // Holds for one value of the countdown, just below the one KillShip sets, so the hangar is
    // emptied once and well before the loss.
    if (c == kDeathCountdownStart - 1 && hull && hull->releasesHangar) {
      while (ShipRecord* craft = ship->hangar) {
        ReleaseHangarShipOnDeath(ship, craft);
        if (ship->hangar == craft) break;   // it would not leave: stop rather than loop
      }
    }
    return;
  }

  const uint16_t a = TakeCurrentAngle();
  const float f1 = NextRandomFraction();
  const float f2 = NextRandomFraction();
  if (SpriteNode* debris = hull ? AddSprite(hull->debrisModel, kShipSpriteTag) : nullptr) {
    debris->x = bx + f1 * r * gSinTable[a];
    debris->y = by + f2 * r * gCosTable[a];
    // After the loss the wreck's body fades, and new debris starts as faint as the body is by
    // then.
    debris->alpha = ship->body ? ship->body->alpha : 1.0f;
    debris->fadeRate = -0.01f;
    debris->vx = hull->debrisSpeed * gSinTable[a];
    debris->vy = hull->debrisSpeed * gCosTable[a];
  }
  // What follows happens once per ship; later frames stop here with their piece of debris.
  if (c != kExplosionLossFrame) return;

  ++gExplosionSoundToggle;
  if (hull) {
    // The lowest bit alternates between two neighbouring slots: with explosionSound 10 the first
    // loss after a clear plays 11, the next 10.
    const uint32_t slot = hull->explosionSound + (gExplosionSoundToggle & 1);
    if (slot < kSoundSlotCount) PlaySoundAt(&gSoundSlots[slot], bx, by);
  }
  FailMissionsOnStationLoss(ship);
  // Has to come before the regeneration below, which reuses this same record for a new ship of the
  // same kind.
  if (ship->traffic) ClearTrafficDestinationRefs(ship->traffic);
  if (hull && hull->dropsCargo) {
    for (ItemStack* stack = ship->items; stack;) {
      ItemStack* next = stack->next;   // an emptied stack is deleted
      if (stack->item && stack->item->type == kItemCommodity) SpawnCargoPodFromStack(ship, stack);
      stack = next;
    }
  }
  if (TrafficRecord* rec = ship->traffic) {
    GenerateTrafficRecord(rec, static_cast<int32_t>(rec->kind));
    // The record is somebody else now: nothing may write this wreck back over it.
    ship->traffic = nullptr;
  }
  DetachShipFadingOut(ship);
}

// Null means that nothing changed, and KillShip then reports the person dead. After a success the
// ship may have a new captain, have lost the player or be dying, so a caller must look at it
// again.
ShipRecord* BailOutInLifePod(ShipRecord* ship, CrewMember* person) {
  if (!ship || !person || !gLifePodHull) return nullptr;
  ShipRecord* s = SelfOf(ship);
  if (!IsAboard(s, person)) return nullptr;
  ShipRecord* pod = AppendNewShip();
  if (!pod) return nullptr;

  pod->role = kRoleLifePod;
  pod->groupId = s->groupId;
  pod->flightMode = kFlightCoasting;
  pod->hull = gLifePodHull;
  pod->owner = s;
  pod->freeBerths = 1;
  pod->credits = s->credits;
  pod->sectorX = s->sectorX;
  pod->sectorY = s->sectorY;
  pod->destSectorX = -1;
  pod->destSectorY = -1;
  pod->jumpSectorX = s->sectorX;
  pod->jumpSectorY = s->sectorY;
  CopyBoundedName(pod->name, TextLine(&gTextBank, gLifePodHull->textLine + 1));
  ResetShipDamagePools(pod);
  pod->scanRangeSq = kNoRadarScanRangeSq;
  // A fresh seed for the pod, whereas the escape capsule inherits the ship's: several pods may
  // leave one ship.
  gRandState = StepGenerator(gRandState);
  pod->seed = gRandState;

  // The origin is provisional: the body is made first so that PlaceShipBeside has something to
  // move.
  CreateShipSprites(pod, 0.0f, 0.0f, 0);
  PlaceShipBeside(pod, s);
  // The angle of the placement, not a new draw: the pod drifts straight away from the ship.
  const uint16_t a = gRandomAngleTable[gRandomAngleIndex];
  // Sine and cosine of one angle, so the speed is 0.01 in whatever direction the pod leaves.
  SetShipVelocity(pod, -0.01f * gSinTable[a], 0.01f * gCosTable[a]);
  SetSpins(pod, 800, 600, 400);

  // Asked before the transfer, which may already clear the captain's post on the ship.
  const bool wasCaptain = s->captain == person;
  TransferCrewMember(pod, s, person);
  person->state = kCrewOnDuty;
  AssignCrewToPost(pod, person);
  if (!wasCaptain) return pod;

  // Gives the ship a new captain if anyone on duty remains; the test of s->captain further down
  // relies on it.
  RepostCrew(s);
  if (s != gPlayerState.playerShip) return pod;
  DestroyHUD(&gPlayerState);
  gPlayerState.playerShip = pod;
  CreateHUD(&gPlayerState);
  pod->controller = kControllerPlayer;
  // Replaces the coasting set above, which stays for pods the player does not fly.
  pod->flightMode = kFlightFlying;
  pod->inputMode = kInputFlight;
  if (!s->captain) {
    KillShip(s, nullptr, kNoFineDue);   // nobody on duty stayed aboard
    return pod;
  }
  // The ship stays in space without the player, so the player's inputs and targets must not carry
  // over.
  ClearShipInputs(s);
  ClearShipTargets(s);
  // A ship already dying (its crew bailing out) is not handed to anyone.
  if (s->deathCountdown == 0) {
    s->controller = kControllerComputer;
    s->aiState = kAiDecide;
  }
  return pod;
}

void DetachShipFadingOut(ShipRecord* ship) {
  if (!ship) return;
  Vanish(ship->thrustFlame);
  // From full alpha the body takes 20 steps to fade, the turrets 2, the sirens 4 and the shield
  // flash 5.
  Fade(ship->body, -0.05f);
  FadeMounts(ship, -0.5f, -0.25f, -0.2f);
  ship->shieldFlash = nullptr;
  ReleaseShipFromSpace(ship);
  ForgetSprites(ship, ship->deathCountdown != 0);
}

void DetachShipAtOnce(ShipRecord* ship) {
  if (!ship) return;
  Vanish(ship->thrustFlame);
  // No fade at all, and unlike the slow way out even a dying ship loses its body handle at the
  // end.
  Vanish(ship->body);
  for (SpriteNode* t : ship->turretSprites) Vanish(t);
  for (SpriteNode* s : ship->sirenLights) Vanish(s);
  Vanish(ship->shieldFlash);
  ship->shieldFlash = nullptr;
  ReleaseShipFromSpace(ship);
  ForgetSprites(ship, false);
}

void DetachShipAbsorbed(ShipRecord* ship) {
  if (!ship) return;
  // Made first, while the body still gives the position. At 0.02 a step it lasts 50 steps, against
  // 2 for the ship's own sprites from full alpha.
  if (SpriteNode* flash = AddSprite(HitModel(), kShipSpriteTag)) {
    flash->x = BodyX(ship);
    flash->y = BodyY(ship);
    flash->alpha = 1.0f;
    flash->fadeRate = -0.02f;
  }
  Vanish(ship->thrustFlame);
  Fade(ship->body, -0.5f);
  FadeMounts(ship, -0.5f, -0.5f, -0.5f);
  ship->shieldFlash = nullptr;
  ReleaseShipFromSpace(ship);
  ForgetSprites(ship, false);
}

// True when this call ended the player's career. Except after the refusal below and the arrest,
// obj is destroyed on return and must not be used again.
bool AbsorbObject(ShipRecord* ship, ShipRecord* obj) {
  if (!ship || !obj || ship == obj) return false;
  // Without a fitted beam the flags are 0: no goods or people come aboard, and the contents are
  // lost with obj.
  const uint32_t beam = ship->hooverSlot && ship->hooverSlot->item ? ship->hooverSlot->item->beamFlags : 0;

  if (obj == gPlayerState.playerShip) {
    bool careerEnded = false;
    // A dying ship's career ended with its death: its wreck is only taken in, never arrested.
    const bool wreck = obj->deathCountdown != 0;
    if (ship->role == kRolePolice && !wreck) {
      // Credits equal to the fine are enough: 200 points ask 3000, so 3000 credits leave 0 and an
      // arrest, while 2999 end the career. Without a captain the fine is 0.
      const int64_t fine = obj->captain ? int64_t{kFinePerPoint} * obj->captain->finePoints : 0;
      if (obj->credits >= fine) {
        // Arrested: the simulation step takes the ship to a police station.
        obj->credits = static_cast<int32_t>(obj->credits - fine);
        obj->flightMode = kFlightArrested;
        // The arrested ship lives on, so this path leaves before the detaching and destroying
        // below.
        return false;
      }
      PlaySoundAt(&gSoundSlots[kHooverAbsorbSound], BodyX(obj), BodyY(obj));
      careerEnded = EndCareerInFlight(kCauseArrested, nullptr);
    } else {
      PlaySoundAt(&gSoundSlots[kHooverAbsorbSound], BodyX(obj), BodyY(obj));
      if (!wreck) careerEnded = EndCareerInFlight(kCauseTakenByBeam, ship);
    }
    // These two come last because the sound and the end of the career above still need the ship.
    DetachShipAbsorbed(obj);
    DestroyShip(obj);
    return careerEnded;
  }

  PlaySoundAt(&gSoundSlots[kHooverAbsorbSound], BodyX(obj), BodyY(obj));
  if (ship == gPlayerState.playerShip)
    CollectForPlayer(ship, obj, beam);
  else
    CollectForComputer(ship, obj, beam);

  // No cargo pods are dropped here, unlike in the explosion: goods the beam left are destroyed
  // with obj.
  FailMissionsOnStationLoss(obj);
  if (TrafficRecord* rec = obj->traffic) {
    ClearTrafficDestinationRefs(rec);
    GenerateTrafficRecord(rec, static_cast<int32_t>(rec->kind));
    obj->traffic = nullptr;
  }
  DetachShipAbsorbed(obj);
  DestroyShip(obj);
  return false;
}
