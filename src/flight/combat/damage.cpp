/*
 * Carries one hit inward through a ship: shield, armour quadrant, then generator or crew, ending
 * at the first layer that absorbs it. ApplyDamage drives the sequence and hands each layer's
 * effects to the local helpers, which change the ship's records directly. Messages to the player
 * share one scratch text buffer, so each is reset, built and shown before another starts. Once the
 * ship is killed or its captain escapes, ApplyDamage returns at once and touches the ship no more.
 */
#include "flight/combat/damage.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
#include "flight/combat/escape.h"
#include "flight/combat/ship_death.h"
#include "flight/hud/hud_services.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/accounts.h"
#include "galaxy/missions.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"

namespace {

constexpr uint32_t kHitSound = 78;
constexpr float kCosQuarter = 0.70710677f;
// Squared like the field it replaces: with its radar damaged, a ship scans 6 units far.
constexpr float kNoRadarScanRangeSq = 36.0f;
constexpr uint32_t kAlertBeforeBreach = 500;
// Lines of "[CREW MESSAGES]".
constexpr uint32_t kLineDamaged = 9;
constexpr uint32_t kLineKilledBounty = 17;
constexpr uint32_t kLineMostWanted = 18;

// Brings sums made in 64 bits back to 32 by clamping, so extreme damage cannot wrap round and turn
// into a gain.
int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

void AppendCrewLine(uint32_t line) { AppendTextLine(&gTextBank, gCrewMessagesTextLine + line); }

// The shield held: its flash shows how much is left.
void FlashShield(ShipRecord* ship) {
  // One flash sprite is kept per ship and reused while it exists; only a new one takes the body's
  // position and angles.
  if (!ship->shieldFlash && ship->hull) {
    ship->shieldFlash = AddSprite(ship->hull->shieldModel, kShipSpriteTag);
    if (ship->shieldFlash && ship->body) {
      ship->shieldFlash->x = ship->body->x;
      ship->shieldFlash->y = ship->body->y;
      ship->shieldFlash->z = ship->body->z;
      ship->shieldFlash->angleX = ship->body->angleX;
      ship->shieldFlash->angleY = ship->body->angleY;
      ship->shieldFlash->angleZ = ship->body->angleZ;
    }
  }
  // Below 100 points the shield value itself is the index into the ramp. The caller comes here
  // only with a shield above 0, so the index is never negative.
  if (ship->shieldFlash) ship->shieldFlash->alpha = ship->shield >= 100 ? 1.0f : gFadeRamp[ship->shield];
}

// The hull is hit: the sound, the spark where it hit, and the fitted armour takes damage.
void ShowHullHit(ShipRecord* ship, float dirX, float dirY) {
  PlaySoundAt(&gSoundSlots[kHitSound], BodyX(ship), BodyY(ship));
  // Drawn before the body is checked, so a hull hit uses up an angle whether or not a spark
  // appears.
  const uint16_t heading = NextRandomAngle();
  if (ship->body) {
    if (SpriteNode* spark = AddSprite(&gEngine.models[kHitModelSlot], kShipSpriteTag)) {
      const float r = ship->hull ? ship->hull->radius : 0.0f;
      // The direction has unit length, so scaling it by the hull radius puts the spark on the rim
      // facing the hit.
      spark->x = ship->body->x + dirX * r;
      spark->y = ship->body->y + dirY * r;
      spark->angleZ = heading;
      spark->fadeRate = -0.1f;
    }
  }
  if (ship->armourSlot) ship->armourSlot->flags |= kStackDamaged;
}

// A generator knocked out or burnt: no energy, systems off, and it sparks until repaired.
void KnockOutGenerator(ShipRecord* ship) {
  ship->energy = 0;
  StopShipSystems(ship);
  PlaySoundLoopAt(&ship->sparkSound, BodyX(ship), BodyY(ship));
}

// One undamaged stack (cargo included) is damaged; false when every stack already is.
void DamageOneItem(ShipRecord* ship) {
  // Two passes give every undamaged stack the same chance: count them, draw k below the count,
  // then walk to that one. With three undamaged stacks and k = 1, the second is hit.
  uint32_t sound = 0;
  for (const ItemStack* s = ship->items; s; s = s->next)
    if (!(s->flags & kStackDamaged)) ++sound;
  if (sound == 0) return;
  uint32_t k = RandomBelow(&gRandState, sound);
  ItemStack* hit = nullptr;
  for (ItemStack* s = ship->items; s; s = s->next) {
    if (s->flags & kStackDamaged) continue;
    if (k-- == 0) {
      hit = s;
      break;
    }
  }
  if (!hit) return;
  hit->flags |= kStackDamaged;
  const ItemDef* item = hit->item;
  if (item && item->type == kItemGenerator) KnockOutGenerator(ship);
  if (item && item->type == kItemRadar) ship->scanRangeSq = kNoRadarScanRangeSq;
  if (!IsPlayer(ship)) return;
  ResetScratch(&gTextBank);
  if (item) AppendTextLine(&gTextBank, item->textLine + 1);
  AppendSpace(&gTextBank);
  AppendCrewLine(kLineDamaged);
  ShowScratchMessage(&gPlayerState);
}

uint32_t CountOnDuty(const ShipRecord* ship) {
  uint32_t n = 0;
  for (const CrewMember* c = ship->crew; c; c = c->next)
    if (c->state == kCrewOnDuty) ++n;
  return n;
}

// k counts from 0 and steps down only on crew on duty, so it must be below CountOnDuty; a larger k
// gives null.
CrewMember* NthOnDuty(ShipRecord* ship, uint32_t k) {
  for (CrewMember* c = ship->crew; c; c = c->next)
    if (c->state == kCrewOnDuty && k-- == 0) return c;
  return nullptr;
}

bool IsGunner(const ShipRecord* ship, const CrewMember* person) {
  for (const CrewMember* g : ship->gunners)
    if (g == person) return true;
  return false;
}

// The place counts from 0, with -1 for a record not on the list; PayBounty adds 1 for display.
int32_t MostWantedPlace(const TrafficRecord* rec) {
  if (!rec) return -1;
  for (uint32_t i = 0; i < kMostWantedCount; ++i)
    if (gMostWanted[i] == rec) return static_cast<int32_t>(i);
  return -1;
}

// The attacker is paid for the person killed; the player is told.
void PayBounty(ShipRecord* ship, CrewMember* victim, ShipRecord* attacker) {
  const int32_t bounty = PersonBounty(victim);
  if (!attacker || bounty == 0) return;
  attacker->credits = AddCredits(attacker->credits, bounty);
  if (!IsPlayer(attacker)) return;
  gPlayerState.earnings = AddEarnings(gPlayerState.earnings, bounty);
  ResetScratch(&gTextBank);
  // Only the captain stands for the ship's wanted record; anyone else killed is announced by name.
  const int32_t place = victim == ship->captain ? MostWantedPlace(ship->traffic) : -1;
  if (place >= 0) {
    AppendCrewLine(kLineMostWanted);
    AppendSpace(&gTextBank);
    AppendUnsigned(&gTextBank, static_cast<uint32_t>(place) + 1);
  } else {
    char name[kPersonTextSize];
    MakePersonNameWithNickname(victim, name);
    AppendString(&gTextBank, name);
  }
  AppendSpace(&gTextBank);
  AppendCrewLine(kLineKilledBounty);
  AppendSpace(&gTextBank);
  AppendMoney(&gTextBank, bounty);
  AppendDot(&gTextBank);
  ShowScratchMessage(&gPlayerState);
}

// A security specialist of the player's ship is wounded: when the prisoners now match the guards
// left (plus one), the last prisoner gets free and counts as a passenger from now on.
void MayFreePrisoner(ShipRecord* ship, CrewMember* wounded) {
  if (!IsPlayer(ship) || CrewSpeciality(wounded) != kSpecialitySecurity) return;
  // Guards start at 1 for the "plus one". The wounded person is already flagged and so not
  // counted: with two prisoners and one fit guard left, both figures are 2 and the last prisoner
  // goes free.
  uint32_t prisoners = 0, guards = 1;
  CrewMember* last = nullptr;
  for (CrewMember* c = ship->crew; c; c = c->next) {
    if (c->state == kCrewPrisoner) {
      ++prisoners;
      last = c;
    } else if (c->state == kCrewOnDuty && !(c->flags & kCrewWounded) && c != ship->captain && !IsGunner(ship, c) &&
               CrewSpeciality(c) == kSpecialitySecurity) {
      ++guards;
    }
  }
  if (last && prisoners == guards) last->state = kCrewPassenger;
}

}  // namespace

uint32_t HitQuadrant(const ShipRecord* ship, float dirX, float dirY) {
  // Written as a negated test so that a NaN length also lands here.
  if (!ship || !(dirX * dirX + dirY * dirY > 0.0f)) return kQuadrantFront;
  // Projects the hit on the nose vector (-sin, cos); 0.707 is the cosine of 45 degrees, so each
  // quadrant spans 90. At heading sin 0, cos 1, a hit from (1, 0) gives nose 0 and right 1: the
  // right quadrant.
  const float nose = dirX * -ship->headingSin + dirY * ship->headingCos;
  if (nose >= kCosQuarter) return kQuadrantFront;
  if (nose <= -kCosQuarter) return kQuadrantRear;
  const float right = dirX * ship->headingCos + dirY * ship->headingSin;
  return right >= kCosQuarter ? kQuadrantRight : kQuadrantLeft;
}

void StopShipSystems(ShipRecord* ship) { StopShipActivity(ship); }

void ApplyDamage(ShipRecord* ship, float dirX, float dirY, int32_t damage, int32_t stun, ShipRecord* attacker) {
  if (!ship) return;
  damage = std::max(damage, 0);

  if (ship->shield != 0) {
    // Shield 30 against damage 50 leaves -20, so 20 points go on to the armour; shield 50 against
    // 30 keeps 20 and the hit ends there.
    const int64_t left = int64_t{ship->shield} - damage;
    if (left <= 0) {
      damage = Saturate(-left);
      ship->shield = 0;
    } else {
      ship->shield = static_cast<int32_t>(left);
      FlashShield(ship);
    }
  }
  if (ship->shield != 0 || damage == 0) return;

  ShowHullHit(ship, dirX, dirY);
  const uint32_t q = HitQuadrant(ship, dirX, dirY);
  int32_t& armour = ship->armour[q];
  // Must come before the subtraction, as it compares the hit with the armour still standing. A
  // quadrant already at 0 raises no further alert.
  if (IsPlayer(ship) && armour != 0 && damage >= armour) RaiseAlert(&gPlayerState, 0, kAlertBeforeBreach);
  armour = Saturate(int64_t{armour} - damage);

  // Armour brought to exactly 0 still stops the hit. With 9 points left, an item suffers one time
  // in 10.
  if (armour >= 0) {
    // The less armour is left, the likelier something inside suffers; certain at 0.
    if (RandomBelow(&gRandState, static_cast<uint32_t>(armour) + 1) == 0) DamageOneItem(ship);
    return;
  }
  // The excess is taken out before the quadrant returns to 0, so stored armour never stays
  // negative. Widening first lets even the lowest 32-bit value be negated.
  int64_t overflow = -int64_t{armour};
  armour = 0;

  if (stun && ship->generatorSlot) {
    // A stun weapon knocks the generator out and spares the crew.
    if (ship->generatorSlot->flags & kStackDamaged) return;
    ship->generatorSlot->flags |= kStackDamaged;
    if (ship->generatorSlot->item && ship->generatorSlot->item->type == kItemGenerator) KnockOutGenerator(ship);
    return;
  }

  uint32_t onDuty = CountOnDuty(ship);
  // With nobody on duty to take the excess, the breach itself destroys the ship.
  if (!ship->crew || onDuty == 0) {
    KillShip(ship, attacker, kNoFineDue);
    return;
  }

  // Without a captain to murder, nobody's death here is fined.
  int32_t victimFinePoints = kNoFineDue;
  // Each round costs one casualty: an excess of 60 runs 60, 35, 10 and so makes up to three. The
  // same person may be drawn twice, wounded first and killed the next time.
  while (overflow > 0 && onDuty > 0) {
    CrewMember* p = NthOnDuty(ship, RandomBelow(&gRandState, onDuty));
    if (!p) break;
    if (p->flags & kCrewWounded) {
      if (p == ship->captain) {
        // The capsule is tried last, after the pod is found undamaged and its reliability roll
        // succeeds; if any step fails, the captain dies like anyone else.
        const ItemStack* pod = ship->escapePodSlot;
        if (pod && !(pod->flags & kStackDamaged) && pod->item && NextPercent() < pod->item->reliability &&
            EjectEscapeCapsule(ship))
          return;   // the captain got away; the ship is lost
        // Copied now because KillShip needs the figure after the captain has been removed.
        victimFinePoints = p->finePoints;
      }
      // Bounty and missions both read the victim, so they come before the removal.
      PayBounty(ship, p, attacker);
      UpdateMissionsOnPersonDeath(attacker, p->seed);
      RemoveCrewMember(ship, p);
      --onDuty;
    } else {
      p->flags |= kCrewWounded;
      // A wounded gunner leaves the turret; a wounded captain keeps the seat.
      if (p != ship->captain) UnassignCrew(ship, p);
      MayFreePrisoner(ship, p);
    }
    // Tested after every casualty, so a ship that came in without a captain is lost at its first
    // one, even a wound.
    if (!ship->captain) {
      KillShip(ship, attacker, victimFinePoints);
      return;
    }
    overflow -= kDamagePerCasualty;
  }
}
