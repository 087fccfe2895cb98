// People aboard: berths, the captain seat and gunner posts, moves between ships, passengers'
// fine points and the saved image.
#include "flight/ships/crew.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/random.h"
#include "flight/flight_fixture.h"
#include "flight/ships/crew_image.h"
#include "flight/ships/item_stacks.h"
#include "galaxy/person_names.h"
#include "platform/byte_image.h"

namespace {

class Crew : public FlightFixture {
 protected:
  void SetUp() override {
    FlightFixture::SetUp();
    // Exactly two turrets give two gunner posts and no third, which the posting tests count on.
    // Four berths are enough for a captain, two gunners and one more.
    hull = FindHull([](const HullDef* h) { return h->turretCount == 2 && h->berths >= 4; });
    ASSERT_NE(hull, nullptr);
    ship = MakeShip(hull);
  }
  // Puts the person on the ship's list without giving them a post. The flags are set before any
  // posting, since a wound decides who may become a gunner.
  CrewMember* OnDuty(uint32_t seed, uint8_t flags = 0) {
    CrewMember* p = AddCrewMember(ship, seed, kCrewOnDuty);
    p->flags = flags;
    return p;
  }
  HullDef* hull = nullptr;
  ShipRecord* ship = nullptr;
};

TEST_F(Crew, PostsGoToTheCaptainSeatThenSoundGunnersInOrder) {
  CrewMember* wounded = OnDuty(1, kCrewWounded);
  CrewMember* second = OnDuty(2);
  CrewMember* hurtToo = OnDuty(3, kCrewWounded);
  CrewMember* third = OnDuty(4);
  CrewMember* fourth = OnDuty(5);
  // One at a time: the first takes the seat, second and third take the two turrets, hurtToo is
  // passed over for being wounded, and fourth finds no post left.
  for (CrewMember* p : {wounded, second, hurtToo, third, fourth}) AssignCrewToPost(ship, p);
  EXPECT_EQ(ship->captain, wounded) << "the empty seat goes to the first, wounded or not";
  EXPECT_EQ(ship->gunners[0], second);
  EXPECT_EQ(ship->gunners[1], third) << "the wounded are never gunners";
  // The array has room for kMaxTurrets gunners, so entries beyond the hull's two turrets must stay
  // empty.
  for (uint32_t i = 2; i < kMaxTurrets; ++i) EXPECT_EQ(ship->gunners[i], nullptr);
  EXPECT_EQ(ship->freeBerths, hull->berths - 5) << "a person without a post still takes a berth";
  // Posting again gives nobody a second post.
  AssignCrewToPost(ship, second);
  EXPECT_EQ(ship->gunners[0], second);
  EXPECT_EQ(ship->gunners[1], third);
}

TEST_F(Crew, ANewGunnerJoinsTheFireOnlyWithASoundWeaponWhileATurretFires) {
  ItemDef* turret = ItemOfType(kItemTurretWeapon);
  // Only the first row meets all three conditions; each of the others breaks just one, so a
  // failure points at the rule that broke.
  struct Case {
    bool weapon, damaged, firing;
    int32_t expected;
  } cases[] = {{true, false, true, -1}, {true, true, true, 0}, {true, false, false, 0}, {false, false, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.weapon << c.damaged << c.firing);
    ShipRecord* s = MakeShip(hull);
    if (c.weapon) {
      ItemStack* guns = AddItemUnit(s, turret);
      AddItemUnit(s, turret);
      if (c.damaged) guns->flags |= kStackDamaged;
    }
    AssignCrewToPost(s, AddCrewMember(s, 10, kCrewOnDuty));   // captain
    AssignCrewToPost(s, AddCrewMember(s, 11, kCrewOnDuty));   // gunner 0
    // Set after gunner 0 is posted and before gunner 1, so that the last posting finds a turret
    // already firing.
    s->turretFireInput[0] = c.firing ? -1 : 0;
    AssignCrewToPost(s, AddCrewMember(s, 12, kCrewOnDuty));   // gunner 1
    EXPECT_EQ(s->turretFireInput[1], c.expected);
    DestroyShip(s);
  }
}

TEST_F(Crew, RemovingFreesThePostAndTheBerthAndNobodyMovesUp) {
  CrewMember* captain = OnDuty(1);
  CrewMember* gunner = OnDuty(2);
  for (CrewMember* p : {captain, gunner}) AssignCrewToPost(ship, p);
  // Set by hand, so the 0 expected below shows that the removal cleared it.
  ship->turretFireInput[0] = -1;
  RemoveCrewMember(ship, gunner);
  EXPECT_EQ(ship->gunners[0], nullptr);
  EXPECT_EQ(ship->turretFireInput[0], 0) << "that turret stops firing";
  RemoveCrewMember(ship, captain);
  EXPECT_EQ(ship->captain, nullptr);
  EXPECT_EQ(ship->crew, nullptr);
  EXPECT_EQ(ship->freeBerths, hull->berths);

  // A person who is not aboard this ship: nothing happens to either ship.
  ShipRecord* other = MakeShip(hull);
  // On the other ship's list, so a removal through this ship must find nobody and leave both
  // ships' posts and berths alone.
  CrewMember* stranger = AddCrewMember(other, 3, kCrewOnDuty);
  AssignCrewToPost(other, stranger);
  RemoveCrewMember(ship, stranger);
  EXPECT_EQ(other->crew, stranger);
  EXPECT_EQ(other->captain, stranger);
  EXPECT_EQ(ship->freeBerths, hull->berths);
}

TEST_F(Crew, BerthsBoundEveryArrival) {
  ship->freeBerths = 1;
  ASSERT_NE(AddPassenger(ship, 7), nullptr);
  EXPECT_EQ(ship->freeBerths, 0);
  EXPECT_EQ(AddPassenger(ship, 8), nullptr);
  EXPECT_EQ(AddPrisoner(ship, 9), nullptr);
  EXPECT_EQ(ship->freeBerths, 0);
  // The two refused arrivals were not linked in either: the first passenger is still alone on the
  // list.
  EXPECT_EQ(ship->crew->next, nullptr);

  ShipRecord* src = MakeShip(hull);
  CrewMember* p = AddCrewMember(src, 5, kCrewOnDuty);
  AssignCrewToPost(src, p);
  // A count below zero is as full as zero. The refused move must leave the person aboard the
  // source and in the captain seat.
  for (int32_t full : {0, -1}) {
    ship->freeBerths = full;
    EXPECT_FALSE(TransferCrewMember(ship, src, p)) << full;
    EXPECT_EQ(src->crew, p);
    EXPECT_EQ(src->captain, p);
  }
  ship->freeBerths = 2;
  ShipRecord* third = MakeShip(hull);
  // The arguments are destination, source and person. Here the source is a ship the person is not
  // on, so the move fails whatever room there is.
  EXPECT_FALSE(TransferCrewMember(src, third, p)) << "not aboard the source";
  ASSERT_TRUE(TransferCrewMember(ship, src, p));
  EXPECT_EQ(src->captain, nullptr);
  EXPECT_EQ(src->crew, nullptr);
  EXPECT_EQ(src->freeBerths, hull->berths);
  EXPECT_EQ(ship->freeBerths, 1);
  // The passenger taken on at the start heads the list, so the newcomer comes second.
  EXPECT_EQ(ship->crew->next, p) << "at the tail";
  EXPECT_EQ(p->state, kCrewOnDuty);
}

TEST_F(Crew, PassengersCarryTheFinePointsOfTheirSeedAlone) {
  uint32_t wanted = 0;
  for (uint32_t seed = 0; seed < 400; ++seed) {
    // Both global generators get known values, and finding them unchanged below shows that the
    // fine is drawn from the seed alone.
    gGenState = 99;
    gRandState = 98;
    uint32_t s = seed;
    const uint32_t percent = RandomBelow(&s, 100);
    // The second draw continues from the same copy of the seed. It gives 0 to 299, so adding 1
    // makes a fine of 1 to 300, and 0 is left to mean no fine.
    const uint16_t expected = percent < 10 ? static_cast<uint16_t>(RandomBelow(&s, 300) + 1) : 0;
    // A new ship for each seed, because three people board every time and the berths would soon
    // run out.
    ShipRecord* a = MakeShip(hull);
    CrewMember* p = AddPassenger(a, seed);
    CrewMember* q = AddPassenger(a, seed);
    EXPECT_EQ(p->finePoints, expected) << seed;
    EXPECT_EQ(q->finePoints, p->finePoints);
    EXPECT_EQ(p->state, kCrewPassenger);
    EXPECT_EQ(gGenState, 99u);
    EXPECT_EQ(gRandState, 98u);
    wanted += p->finePoints != 0;
    // The same seed may give a passenger a fine, but a prisoner gets none from it.
    CrewMember* prisoner = AddPrisoner(a, seed);
    EXPECT_EQ(prisoner->finePoints, 0);
    EXPECT_EQ(prisoner->state, kCrewPrisoner);
    DestroyShip(a);
  }
  // About one in ten of the 400 seeds should carry a fine, so around 40; the wide bounds catch a
  // wrong share without depending on the exact count.
  EXPECT_GT(wanted, 15u);
  EXPECT_LT(wanted, 70u);
}

TEST_F(Crew, TheRewardClassOfAPersonComesFromTheLowBitsOfTheSeed) {
  struct Case {
    uint32_t seed;
    uint16_t fine;
    uint32_t rewardClass;
    int32_t capture, kill;
  };
  // Bits 0 and 1 are looked at first: 0x17 also has bit 2 set but is class 0. Each class has its
  // own factors for capture and kill: 25 and 10, 5 and 25, 50 and 0. A fine of 40 in class 0
  // therefore pays 1000 and 400. The largest fine, 65535 x 50 = 3276750, shows why the rewards
  // need 32 bits.
  const Case cases[] = {
      {0x11, 40, 0, 1000, 400}, {0x12, 40, 0, 1000, 400}, {0x17, 40, 0, 1000, 400},   // bit 0 or 1
      {0x14, 40, 1, 200, 1000}, {0x1C, 40, 1, 200, 1000},                             // bit 2 alone
      {0x10, 40, 2, 2000, 0},   {0x18, 40, 2, 2000, 0},                               // none of them
      {0x10, 0, 2, 0, 0},       {0x10, 65535, 2, 3276750, 0}, {0x13, 65535, 0, 1638375, 655350},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    const PersonRewards r = PersonRewardsFor(c.seed, c.fine);
    EXPECT_EQ(r.rewardClass, c.rewardClass);
    EXPECT_EQ(r.capture, c.capture);
    EXPECT_EQ(r.kill, c.kill);
    const CrewMember person{c.seed, c.fine, kCrewPassenger, 0, nullptr};
    // The functions taking a person must agree with the figures worked out from the bare seed and
    // fine.
    EXPECT_EQ(PersonBounty(&person), c.kill);
    EXPECT_EQ(PersonCaptureReward(&person), c.capture);
  }
}

TEST_F(Crew, APersonsAttributesAllComeFromTheFirstStepOfTheSeed) {
  uint32_t seen[3] = {};
  for (uint32_t seed = 1; seed < 400; ++seed) {
    gGenState = 99;
    const PersonTraits a = PersonTraitsOf(seed, &gGenState);
    EXPECT_EQ(gGenState, StepGenerator(seed)) << "left at that step";
    uint32_t g = seed;
    EXPECT_EQ(a.speciality, RandomBelow(&g, 3));
    // The copy is reset before each draw. Going on from the previous state would take a second
    // step, whereas all three traits are cut from the same one.
    g = seed;
    EXPECT_EQ(a.level, RandomBelow(&g, 26));
    g = seed;
    EXPECT_EQ(a.toughness, RandomBelow(&g, 1000));
    ++seen[a.speciality];
    const PersonTraits again = PersonTraitsOf(seed);
    EXPECT_EQ(again.level, a.level);
  }
  // Over this many seeds every speciality must turn up, so a trait stuck on one value would show.
  for (uint32_t n : seen) EXPECT_GT(n, 0u);
}

TEST_F(Crew, ClearingEmptiesListAndPosts) {
  for (uint32_t s = 1; s <= 3; ++s) AssignCrewToPost(ship, OnDuty(s));
  // A fourth person without a post, so that clearing has to empty the list as well as the three
  // posts.
  AddPassenger(ship, 40);
  ClearCrew(ship);
  EXPECT_EQ(ship->crew, nullptr);
  EXPECT_EQ(ship->captain, nullptr);
  for (CrewMember* g : ship->gunners) EXPECT_EQ(g, nullptr);
  EXPECT_EQ(ship->freeBerths, hull->berths);
}

TEST_F(Crew, ImageRoundTripAtItsOffsets) {
  // The pointer is a made-up address that is never followed. It is there to show that the image
  // holds zeros in its place, as an address means nothing once saved.
  const CrewMember person{0xA1B2C3D4u, 300, kCrewPrisoner, kCrewWounded | kCrewIsPlayer,
                          reinterpret_cast<CrewMember*>(0x99)};
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  WriteCrewMemberImage(w, person);
  ASSERT_EQ(bytes.size(), kCrewMemberImageSize);
  // The lowest byte comes first: the seed fills bytes 0 to 3, the fine 4 and 5, then one byte each
  // for state and flags.
  EXPECT_EQ(bytes[0], 0xD4);
  EXPECT_EQ(bytes[3], 0xA1);
  EXPECT_EQ(bytes[4], 0x2C);   // 300 = 0x012C
  EXPECT_EQ(bytes[5], 0x01);
  EXPECT_EQ(bytes[6], kCrewPrisoner);
  // Wounded and player flags together.
  EXPECT_EQ(bytes[7], 3);
  for (size_t i = 8; i < 12; ++i) EXPECT_EQ(bytes[i], 0) << "next";
  CrewMember back{};
  ByteReader r(bytes.data(), bytes.size());
  ASSERT_TRUE(ReadCrewMemberImage(r, &back));
  EXPECT_EQ(back.seed, person.seed);
  EXPECT_EQ(back.finePoints, 300);
  EXPECT_EQ(back.state, kCrewPrisoner);
  EXPECT_EQ(back.flags, 3);
  EXPECT_EQ(back.next, nullptr);
  // Eleven bytes end inside the next field, so the read must fail and leave the caller's record as
  // it was.
  ByteReader shortImage(bytes.data(), 11);
  CrewMember untouched{1, 2, 3, 0, nullptr};
  EXPECT_FALSE(ReadCrewMemberImage(shortImage, &untouched));
  EXPECT_EQ(untouched.seed, 1u);
}

}  // namespace

namespace {

// A seed whose person has the speciality asked for.
uint32_t SeedOf(uint32_t speciality, uint32_t from = 1) {
  while (PersonTraitsOf(from).speciality != speciality) ++from;
  // The starting seed itself may be returned, so a caller who wants another person must start from
  // the last seed plus one.
  return from;
}

TEST(PersonTraits, AllThreeComeFromTheSameFirstDrawOfTheSeed) {
  // Zero and the largest seed are included, as the ends of the range.
  for (uint32_t seed : {0u, 1u, 7u, 123456789u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(seed);
    uint32_t s = seed, after = 0;
    const PersonTraits t = PersonTraitsOf(seed, &after);
    uint32_t a = seed, b = seed, c = seed;
    EXPECT_EQ(t.speciality, RandomBelow(&a, 3));
    EXPECT_EQ(t.level, RandomBelow(&b, 26));
    EXPECT_EQ(t.toughness, RandomBelow(&c, 1000));
    // Drawn only to move the state on by one step; a draw below 1 can give nothing but 0.
    RandomBelow(&s, 1);
    EXPECT_EQ(after, s) << "the state after the one step";
  }
  // The name texts' speciality is the same one, and leaves the generator where it stepped.
  const CrewMember p{987654u, 0, kCrewOnDuty, 0, nullptr};
  // A value that the call must overwrite with the state one step after the person's seed.
  gGenState = 5;
  EXPECT_EQ(CrewSpeciality(&p), PersonTraitsOf(p.seed).speciality);
  EXPECT_EQ(gGenState, StepGenerator(p.seed));
}

TEST_F(Crew, EveryPrisonerKeepsAFreeGuardThroughARunOfDepartures) {
  // The pilot and a gunner hold posts; two free guards watch two prisoners.
  CrewMember* pilot = OnDuty(SeedOf(kSpecialitySecurity));
  CrewMember* gunner = OnDuty(SeedOf(kSpecialitySecurity, pilot->seed + 1));
  AssignCrewToPost(ship, pilot);
  AssignCrewToPost(ship, gunner);
  CrewMember* guardA = OnDuty(SeedOf(kSpecialitySecurity, gunner->seed + 1));
  CrewMember* guardB = OnDuty(SeedOf(kSpecialitySecurity, guardA->seed + 1));
  CrewMember* medic = OnDuty(SeedOf(kSpecialityMedical));
  CrewMember* first = AddPrisoner(ship, 11);
  CrewMember* last = AddPrisoner(ship, 12);
  // This test needs seven berths, five for those on duty and two for the prisoners. AddPrisoner
  // returns null when none is free, and the checks below could not run.
  ASSERT_NE(last, nullptr);
  EXPECT_FALSE(IsFreeGuard(ship, pilot));
  EXPECT_FALSE(IsFreeGuard(ship, gunner));
  EXPECT_FALSE(IsFreeGuard(ship, medic));
  GuardCount n = CountGuards(ship);
  EXPECT_EQ(n.prisoners, 2u);
  // Pilot and gunner have the right speciality but hold posts, so only guardA and guardB count.
  EXPECT_EQ(n.freeGuards, 2u);

  // Nobody who guards nothing changes anything when leaving.
  KeepPrisonersGuarded(ship, medic);
  KeepPrisonersGuarded(ship, gunner);
  EXPECT_EQ(last->state, kCrewPrisoner);
  // The first guard to go frees the last prisoner; the second, the other one: the counts are
  // taken again each time.
  KeepPrisonersGuarded(ship, guardA);
  // The removal comes second: the prisoners are settled while the guard is still on the list, as
  // if already gone. One guard then remains for two prisoners, so the last one becomes a
  // passenger.
  RemoveCrewMember(ship, guardA);
  EXPECT_EQ(last->state, kCrewPassenger);
  EXPECT_EQ(first->state, kCrewPrisoner);
  // Read before the removal, so that nothing touches guardB once that person has left the ship.
  const uint32_t afterB = guardB->seed + 1;
  KeepPrisonersGuarded(ship, guardB);
  RemoveCrewMember(ship, guardB);
  EXPECT_EQ(first->state, kCrewPassenger);
  n = CountGuards(ship);
  EXPECT_EQ(n.prisoners, 0u);
  // A wounded guard guards nobody.
  guardA = OnDuty(SeedOf(kSpecialitySecurity, afterB), kCrewWounded);
  EXPECT_FALSE(IsFreeGuard(ship, guardA));
}

}  // namespace
