// People aboard: every crew member, passenger and prisoner of a ship in one list, the captain
// seat and the gunner posts pointing into it, and the berths they take.
#pragma once
#include <cstddef>
#include <cstdint>

class ByteReader;
class ByteWriter;
struct HullDef;
struct ShipRecord;

// CrewState
constexpr uint8_t kCrewOnDuty = 0;
constexpr uint8_t kCrewOffDuty = 1;   // everyone for hire is off duty
constexpr uint8_t kCrewPassenger = 2;
constexpr uint8_t kCrewPrisoner = 3;

// CrewMember.flags
constexpr uint8_t kCrewWounded = 0x01;
constexpr uint8_t kCrewIsPlayer = 0x02;

// A person. Name, culture, speciality and grade all follow from the seed; the player's own
// record holds the game id there.
struct CrewMember {
  uint32_t seed;
  uint16_t finePoints;
  uint8_t state;     // CrewState
  uint8_t flags;
  CrewMember* next;
};

// What a person aboard is: working (on or off duty), carried (a passenger or a prisoner),
// wounded.
inline bool IsWorking(const CrewMember* p) { return p->state == kCrewOnDuty || p->state == kCrewOffDuty; }
inline bool IsCarried(const CrewMember* p) { return p->state == kCrewPassenger || p->state == kCrewPrisoner; }
inline bool IsWounded(const CrewMember* p) { return (p->flags & kCrewWounded) != 0; }

// What a person is, all from one step of the generator started at the seed, so it never
// changes: speciality 0 security, 1 maintenance, 2 medical; level 0..25; toughness 0..999.
constexpr uint32_t kSpecialitySecurity = 0;
constexpr uint32_t kSpecialityMaintenance = 1;
constexpr uint32_t kSpecialityMedical = 2;
struct PersonTraits {
  uint32_t speciality, level, toughness;
};
// Leaves gGenState alone; *after, when given, receives the generator state after the step.
PersonTraits PersonTraitsOf(uint32_t seed, uint32_t* after = nullptr);

// Appends a person in the given state with fine points 0, taking a berth; null, and nothing
// changed, when no berth is free or memory ran out.
CrewMember* AddCrewMember(ShipRecord* ship, uint32_t seed, uint8_t state);
// A passenger: one in ten is wanted, with fine points that follow from the seed alone.
CrewMember* AddPassenger(ShipRecord* ship, uint32_t seed);
CrewMember* AddPrisoner(ShipRecord* ship, uint32_t seed);
// The fine points a passenger of that seed carries; leaves gGenState and gRandState alone.
uint16_t PassengerFinePoints(uint32_t seed);

// How many persons crew the ship of a traffic record of that seed and hull: 1 + the first draw
// below the hull's crew posts from the seed, 0 for a hull without posts. They are the persons
// seed + 1 onward, the pilot first.
uint32_t RecordCrewCount(uint32_t seed, const HullDef* hull);

// The reward class of a person, by the low bits of the seed (0: bit 0 or 1 set; 1: else bit 2
// set; 2: none of them), and what it pays others for the person: handed over alive (fine
// points x 25, x 5, x 50) and killed (x 10, x 25, nothing).
struct PersonRewards {
  uint32_t rewardClass;
  int32_t capture, kill;
};
PersonRewards PersonRewardsFor(uint32_t seed, uint16_t finePoints);
// The same for a person aboard (nothing for null).
int32_t PersonBounty(const CrewMember* person);
int32_t PersonCaptureReward(const CrewMember* person);

// What a person costs by level (0 for null): the wage aboard a ship, the wage aboard a hangar
// craft, and the treatment of a wound.
int32_t ShipCrewWage(const CrewMember* person);
int32_t CraftCrewWage(const CrewMember* person);
int32_t TreatmentCost(const CrewMember* person);

// The guard rule: every prisoner aboard needs a free guard, a person on duty, unwounded, of
// security, in neither the pilot seat nor a gunner post.
bool IsFreeGuard(const ShipRecord* ship, const CrewMember* person);
struct GuardCount {
  uint32_t prisoners, freeGuards;
};
GuardCount CountGuards(const ShipRecord* ship);
// Before leaving (a person about to go or stand down): when that takes a free guard away, the
// last prisoners become passengers until the guards left cover every prisoner. The counts are
// taken afresh on every call, so a run of departures never leaves a prisoner unguarded.
void KeepPrisonersGuarded(ShipRecord* ship, const CrewMember* leaving);

// Takes the person off its post, out of the list, and deletes it. Nothing for a person who is
// not aboard that ship.
void RemoveCrewMember(ShipRecord* ship, CrewMember* person);
// Deletes everyone aboard, last first; every berth is free afterwards.
void ClearCrew(ShipRecord* ship);
inline void ClearShipCrew(ShipRecord* ship) { ClearCrew(ship); }

// The captain seat when it is empty, else (unless wounded) the first free gunner post; a new
// gunner joins the fire when a turret is already firing and its own weapon is sound. A person
// who already holds a post keeps it.
void AssignCrewToPost(ShipRecord* ship, CrewMember* person);
// Off the captain seat or gunner post (that turret stops firing); the person stays aboard.
void UnassignCrew(ShipRecord* ship, CrewMember* person);
// Moves a person of src to the tail of dest's list; false, nothing changed, when dest has no
// free berth or the person is not aboard src.
bool TransferCrewMember(ShipRecord* dest, ShipRecord* src, CrewMember* person);
inline bool MovePersonAboard(ShipRecord* ship, ShipRecord* from, CrewMember* person) {
  return TransferCrewMember(ship, from, person);
}

