/*
 * Keeps the people aboard a ship in one linked list, and keeps the captain seat, the gunner posts
 * and freeBerths in step with it. Additions go to the tail and take a berth. Removals and
 * transfers first find the link to the person, then clear the post that points at the person and
 * give the berth back. Traits, wages and rewards are not stored but worked out from the seed on
 * each call, the rewards from the stored fine points as well.
 */
#include "flight/ships/crew.h"

#include <algorithm>
#include <new>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "flight/ships/ship_record.h"
#include "platform/byte_image.h"

namespace {

// The common step of every removal: the seat or post is freed, and that turret stops firing.
void TakeOffPost(ShipRecord* ship, const CrewMember* person) {
  // Stops at the first match, because AssignCrewToPost gives nobody a second post.
  if (ship->captain == person) {
    ship->captain = nullptr;
    return;
  }
  const uint32_t posts = TurretCount(ship);
  for (uint32_t i = 0; i < posts; ++i) {
    if (ship->gunners[i] == person) {
      ship->gunners[i] = nullptr;
      ship->turretFireInput[i] = 0;
      return;
    }
  }
}

// Looks through the whole gunners array, whatever number of posts TurretCount gives.
bool HoldsPost(const ShipRecord* ship, const CrewMember* person) {
  if (ship->captain == person) return true;
  for (const CrewMember* g : ship->gunners)
    if (g == person) return true;
  return false;
}

// The link that points at the person (the head or its predecessor's next); null when the
// person is not in the list.
CrewMember** LinkTo(CrewMember** head, const CrewMember* person) {
  for (CrewMember** at = head; *at; at = &(*at)->next)
    if (*at == person) return at;
  return nullptr;
}

void AppendToList(CrewMember** head, CrewMember* person) {
  CrewMember** at = head;
  while (*at) at = &(*at)->next;
  person->next = nullptr;
  *at = person;
}

}  // namespace

PersonTraits PersonTraitsOf(uint32_t seed, uint32_t* after) {
  // The remainder and division by 7 below amount to h / 7 taken modulo 3, 26 and 1000: h = 100
  // gives 14, so speciality 2, level 14 and toughness 14.
  const uint32_t h = StepGenerator(seed);
  if (after) *after = h;
  // The draws RandomBelow(3), RandomBelow(26) and RandomBelow(1000) of that one step.
  return {(h % 21u) / 7u, (h % 182u) / 7u, (h % 7000u) / 7u};
}

bool IsFreeGuard(const ShipRecord* ship, const CrewMember* person) {
  if (!ship || !person || person->state != kCrewOnDuty || (person->flags & kCrewWounded)) return false;
  if (HoldsPost(ship, person)) return false;
  return PersonTraitsOf(person->seed).speciality == kSpecialitySecurity;
}

GuardCount CountGuards(const ShipRecord* ship) {
  GuardCount n{0, 0};
  if (!ship) return n;
  for (const CrewMember* p = ship->crew; p; p = p->next) {
    n.prisoners += p->state == kCrewPrisoner;
    n.freeGuards += IsFreeGuard(ship, p);
  }
  return n;
}

void KeepPrisonersGuarded(ShipRecord* ship, const CrewMember* leaving) {
  if (!IsFreeGuard(ship, leaving)) return;
  GuardCount n = CountGuards(ship);
  // The person leaving is still among freeGuards here, so the prisoners must end up fewer than the
  // guards counted. With 3 prisoners and 3 free guards, one prisoner becomes a passenger and the 2
  // guards who stay cover the other 2. This is why the call has to come before the departure.
  while (n.prisoners > 0 && n.prisoners >= n.freeGuards) {
    CrewMember* last = nullptr;
    for (CrewMember* p = ship->crew; p; p = p->next)
      if (p->state == kCrewPrisoner) last = p;
    if (!last) break;   // n counts this list's prisoners, so one is always found
    last->state = kCrewPassenger;
    --n.prisoners;
  }
}

CrewMember* AddCrewMember(ShipRecord* ship, uint32_t seed, uint8_t state) {
  if (!ship || ship->freeBerths <= 0) return nullptr;
  CrewMember* person = new (std::nothrow) CrewMember{seed, 0, state, 0, nullptr};
  if (!person) return nullptr;
  AppendToList(&ship->crew, person);
  ship->freeBerths -= 1;
  return person;
}

uint16_t PassengerFinePoints(uint32_t seed) {
  uint32_t state = seed;
  // Both draws run on a local state: 0 to 9 out of 100 means wanted, and the second draw of 0 to
  // 299 becomes 1 to 300 points.
  if (RandomBelow(&state, 100) >= 10) return 0;
  return static_cast<uint16_t>(RandomBelow(&state, 300) + 1);
}

uint32_t RecordCrewCount(uint32_t seed, const HullDef* hull) {
  if (!hull || hull->crewPosts <= 0) return 0;
  return 1 + RandomBelow(&seed, static_cast<uint32_t>(hull->crewPosts));
}

PersonRewards PersonRewardsFor(uint32_t seed, uint16_t finePoints) {
  const int32_t f = finePoints;
  // With 100 fine points, seed 5 has bit 0 set and pays 2500 alive or 1000 killed, seed 4 pays 500
  // or 2500, and seed 8 pays 5000 or nothing.
  if (seed & 0x3) return {0, 25 * f, 10 * f};
  if (seed & 0x4) return {1, 5 * f, 25 * f};
  return {2, 50 * f, 0};
}

int32_t PersonBounty(const CrewMember* person) {
  return person ? PersonRewardsFor(person->seed, person->finePoints).kill : 0;
}

int32_t PersonCaptureReward(const CrewMember* person) {
  return person ? PersonRewardsFor(person->seed, person->finePoints).capture : 0;
}

// Levels 0 to 25 give a wage of 50 to 175.
int32_t ShipCrewWage(const CrewMember* person) {
  return person ? (static_cast<int32_t>(PersonTraitsOf(person->seed).level) + 10) * 5 : 0;
}

// Ten levels' worth above the ship wage: 100 to 225.
int32_t CraftCrewWage(const CrewMember* person) {
  return person ? (static_cast<int32_t>(PersonTraitsOf(person->seed).level) + 20) * 5 : 0;
}

// Falls as the level rises, from 280 at level 0 to 30 at level 25.
int32_t TreatmentCost(const CrewMember* person) {
  return person ? (28 - static_cast<int32_t>(PersonTraitsOf(person->seed).level)) * 10 : 0;
}

CrewMember* AddPassenger(ShipRecord* ship, uint32_t seed) {
  CrewMember* person = AddCrewMember(ship, seed, kCrewPassenger);
  if (person) person->finePoints = PassengerFinePoints(seed);
  return person;
}

CrewMember* AddPrisoner(ShipRecord* ship, uint32_t seed) {
  return AddCrewMember(ship, seed, kCrewPrisoner);
}

void RemoveCrewMember(ShipRecord* ship, CrewMember* person) {
  if (!ship || !person) return;
  CrewMember** link = LinkTo(&ship->crew, person);
  if (!link) return;
  *link = person->next;
  // The seat and the posts hold plain pointers to the person, so they are cleared before the
  // delete.
  TakeOffPost(ship, person);
  delete person;
  ship->freeBerths += 1;
}

void ClearCrew(ShipRecord* ship) {
  if (!ship) return;
  while (ship->crew) {
    CrewMember** link = &ship->crew;
    while ((*link)->next) link = &(*link)->next;
    CrewMember* last = *link;
    TakeOffPost(ship, last);
    delete last;
    *link = nullptr;
  }
  // Set from the hull rather than counted up person by person; without a hull there are no berths.
  ship->freeBerths = ship->hull ? ship->hull->berths : 0;
}

void AssignCrewToPost(ShipRecord* ship, CrewMember* person) {
  if (!ship || !person || HoldsPost(ship, person)) return;
  if (!ship->captain) {
    ship->captain = person;
    return;
  }
  // Checked after the captain seat, so a wounded person can still become captain but not gunner.
  if (person->flags & kCrewWounded) return;
  const uint32_t posts = TurretCount(ship);
  for (uint32_t i = 0; i < posts; ++i) {
    if (ship->gunners[i]) continue;
    ship->gunners[i] = person;
    const ItemStack* weapon = ship->turretSlots[i];
    if (weapon && !(weapon->flags & kStackDamaged)) {
      bool anyFiring = false;
      for (uint32_t k = 0; k < posts; ++k) anyFiring |= ship->turretFireInput[k] != 0;
      // Any nonzero input counts as firing; with none, or with an empty or damaged slot, the new
      // gunner's input stays as it was.
      if (anyFiring) ship->turretFireInput[i] = -1;
    }
    return;
  }
}

void UnassignCrew(ShipRecord* ship, CrewMember* person) {
  if (ship && person) TakeOffPost(ship, person);
}

bool TransferCrewMember(ShipRecord* dest, ShipRecord* src, CrewMember* person) {
  if (!dest || !src || !person || dest == src) return false;
  // All checks come before the first change, so a refusal leaves both ships as they were.
  if (dest->freeBerths <= 0) return false;
  CrewMember** link = LinkTo(&src->crew, person);
  if (!link) return false;
  TakeOffPost(src, person);
  *link = person->next;
  // Must follow the unlinking, since AppendToList clears next, which src's list needs to close the
  // gap.
  AppendToList(&dest->crew, person);
  src->freeBerths += 1;
  dest->freeBerths -= 1;
  return true;
}

