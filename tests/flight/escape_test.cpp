// The escape capsule and the tractor beam's pick-up: arrests, captures, pods with people and
// cargo, scooping and refining.
#include "flight/combat/escape.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "flight/combat/game_over.h"
#include "flight/combat/ship_death.h"
#include "flight/combat_fixture.h"
#include "galaxy/career.h"
#include "galaxy/traffic.h"

namespace {

// Builds small scenes of one collecting or dying ship and what it leaves or meets, then makes one
// call to EjectEscapeCapsule or AbsorbObject and checks what moved. The checks follow people,
// credits, cargo, traffic records and the player's pointer from one ship to the other, and look in
// the ship list to see who is left. The helpers write to shared hull and item definitions as well
// as to ships, so flags and berths set for one ship hold for others of the same kind. Tests that
// loop over cases therefore reset the globals or definitions they touch.
class Escape : public CombatTest {
 protected:
  HullDef* hull = nullptr;

  // A failed assertion here keeps the test body from running, so the tests use hull without
  // checking it.
  void SetUp() override {
    CombatTest::SetUp();
    hull = ShipHull();
    ASSERT_NE(hull, nullptr);
  }
  static ItemDef* EscapePod() { return ItemOfType(kItemEscapePod); }
  // A ship with a tractor beam whose flags the test chooses.
  ShipRecord* Collector(uint32_t beamFlags, float x = 0.0f) {
    ShipRecord* s = MakeShip(hull, x, 0.0f);
    ItemDef* beam = FindItem([](const ItemDef* i) { return i->type == kItemBeam && i->id == 2003; });
    EXPECT_NE(beam, nullptr);
    // The flags go into the shared definition, not into the fitted unit, so the last call decides
    // for every ship with this beam. In these tests 0x01 takes people, 0x02 added to it makes meat
    // of those without a berth, 0x04 scoops cargo and 0x08 refines it.
    beam->beamFlags = beamFlags;
    EXPECT_NE(AddItemUnit(s, beam), nullptr);
    return s;
  }
  ShipRecord* LifePod(float x = 3.0f) {
    ShipRecord* pod = MakeShip(gLifePodHull, x, 0.0f);
    pod->role = kRoleLifePod;
    pod->freeBerths = 4;   // room for the test's people
    return pod;
  }
  // Each pair is a commodity's index and its number of units: {{0, 5}, {1, 3}} loads five units of
  // commodity 0, then three of commodity 1. The order matters to a test whose collector runs out
  // of room.
  ShipRecord* CargoPod(std::initializer_list<std::pair<uint32_t, uint16_t>> stacks) {
    ShipRecord* pod = MakeShip(gCargoPodHull, 3.0f, 0.0f);
    pod->role = kRoleCargoPod;
    // Room enough that loading never fails for want of space.
    pod->freeCargo = 1000;
    for (const auto& [k, n] : stacks)
      for (uint16_t i = 0; i < n; ++i) EXPECT_NE(AddItemUnit(pod, Commodity(k)), nullptr);
    return pod;
  }
  // Adds up every stack of the item, as its units may lie in more than one; 0 if there is none
  // aboard.
  static uint32_t Units(const ShipRecord* s, const ItemDef* item) {
    uint32_t n = 0;
    for (const ItemStack* st = s->items; st; st = st->next)
      if (st->item == item) n += st->count;
    return n;
  }
  // The first commodity in the chain that has a product, or null if none has; the caller must
  // check.
  static ItemDef* RefinableCommodity() {
    for (ItemDef* c = gFirstCommodity; c; c = c->nextCommodity)
      if (c->refinedInto) return c;
    return nullptr;
  }
  static ItemDef* RawCommodity() {
    for (ItemDef* c = gFirstCommodity; c; c = c->nextCommodity)
      if (!c->refinedInto) return c;
    return nullptr;
  }
};

TEST_F(Escape, TheCapsuleSavesTheCaptainBehindTheShip) {
  hull->crewBailsOut = 0;   // the passenger stays aboard the wreck
  ShipRecord* ship = MakeShip(hull, 10.0f, 10.0f);
  ASSERT_NE(AddItemUnit(ship, EscapePod()), nullptr);
  CrewMember* captain = AddPerson(ship, 110, kCrewOnDuty, 3, true);
  CrewMember* passenger = AddPerson(ship, 111, kCrewPassenger);
  ship->credits = 1234;
  ship->groupId = 77;
  ship->seed = 0xABCDE;
  ship->role = kRolePirate;
  // Four different numbers, so that a coordinate copied from the wrong field shows.
  ship->sectorX = 4;
  ship->sectorY = 5;
  ship->destSectorX = 6;
  ship->destSectorY = 7;
  ship->traffic = &gTraffic[3];
  // Read once both people are aboard, so the captain's leaving must raise it by exactly one.
  const int32_t shipBerths = ship->freeBerths;
  HullDef* podHull = EscapePod()->podHull;
  ASSERT_NE(podHull, nullptr);

  ShipRecord* capsule = EjectEscapeCapsule(ship);
  ASSERT_NE(capsule, nullptr);
  EXPECT_EQ(capsule->next, nullptr);   // at the tail of the list
  EXPECT_TRUE(InShipList(capsule));
  EXPECT_EQ(capsule->hull, podHull);
  EXPECT_EQ(capsule->role, uint32_t{kRolePirate});
  EXPECT_EQ(capsule->flightMode, kFlightFlying);
  EXPECT_STREQ(capsule->name, TextLine(&gTextBank, podHull->textLine + 1));
  EXPECT_EQ(capsule->captain, captain);
  // The captain is both the head and the end of the capsule's crew list, so nobody else came
  // along.
  EXPECT_EQ(capsule->crew, captain);
  EXPECT_EQ(captain->next, nullptr);
  EXPECT_EQ(captain->state, kCrewOnDuty);
  EXPECT_EQ(capsule->freeBerths, podHull->berths - 1);
  EXPECT_EQ(ship->captain, nullptr);
  EXPECT_FALSE(Aboard(ship, captain));
  EXPECT_TRUE(Aboard(ship, passenger));
  EXPECT_EQ(ship->freeBerths, shipBerths + 1);
  EXPECT_EQ(capsule->credits, 1234);
  EXPECT_EQ(capsule->groupId, 77u);
  EXPECT_EQ(capsule->seed, 0xABCDEu);
  // The timer starts from the low nine bits of the seed: 0xABCDE & 511 is 222.
  EXPECT_EQ(capsule->eventTimer, 0xABCDE & 511);
  // The traffic record is handed over, not shared: the old ship's pointer must be null, or two
  // ships would answer to one record.
  EXPECT_EQ(capsule->traffic, &gTraffic[3]);
  EXPECT_EQ(ship->traffic, nullptr);
  EXPECT_EQ(capsule->sectorX, 4);
  // The jump sector starts as the sector the ship is in (4, 5), not as its destination (6, 7).
  EXPECT_EQ(capsule->jumpSectorX, 4);
  EXPECT_EQ(capsule->jumpSectorY, 5);
  EXPECT_EQ(capsule->destSectorX, 6);
  EXPECT_EQ(capsule->scanRangeSq, 36.0f);
  EXPECT_EQ(capsule->controller, kControllerComputer);
  EXPECT_EQ(capsule->aiState, kAiEvade);
  EXPECT_EQ(capsule->aiTimer, 500);
  ASSERT_NE(capsule->body, nullptr);
  // Heading 0: the nose is +y, so the capsule sits straight below the ship, clear of both hulls.
  EXPECT_FLOAT_EQ(capsule->body->x, 10.0f);
  // The 0.1 is the gap between the hulls. With radii of 1.0 and 0.5 the capsule would sit at y =
  // 10 - 1.6 = 8.4.
  EXPECT_FLOAT_EQ(capsule->body->y, 10.0f - (hull->radius + podHull->radius + 0.1f));
  uint32_t kit = 0, units = 0;
  // Each link of the default kit gives one unit. Units of one item may share a stack aboard, so
  // links are counted here but stack counts are added up there.
  for (const ItemStack* k = podHull->defaultKit; k; k = k->next) ++kit;
  for (const ItemStack* s = capsule->items; s; s = s->next) units += s->count;
  EXPECT_EQ(units, kit);
  EXPECT_EQ(ship->deathCountdown, kDeathCountdownStart);
  EXPECT_EQ(gGameOverTimer, 0u);
}

TEST_F(Escape, ThePlayerFliesOnInTheCapsuleWithTheOldCredits) {
  ShipRecord* ship = MakeShip(hull);
  ASSERT_NE(AddItemUnit(ship, EscapePod()), nullptr);
  CrewMember* pilot = AddPerson(ship, 120);
  pilot->flags |= kCrewIsPlayer;
  ship->credits = 9000;
  // Must be set before the ejection: the capsule takes over as the player's ship, with the
  // player's controller, instead of getting the computer's as in the test above.
  gPlayerState.playerShip = ship;
  gPlayerState.hudActive = 1;
  ShipRecord* capsule = EjectEscapeCapsule(ship);
  ASSERT_NE(capsule, nullptr);
  EXPECT_EQ(gPlayerState.playerShip, capsule);
  EXPECT_NE(gPlayerState.hudActive, 0u);
  EXPECT_EQ(capsule->controller, kControllerPlayer);
  EXPECT_EQ(capsule->inputMode, kInputFlight);
  EXPECT_EQ(capsule->credits, 9000);
  EXPECT_EQ(capsule->captain, pilot);
  EXPECT_EQ(ship->deathCountdown, kDeathCountdownStart);
  EXPECT_EQ(gGameOverTimer, 0u);   // the old ship explodes without ending the game
}

TEST_F(Escape, NoCapsuleWithoutItsHullOrABerthForTheCaptain) {
  for (int variant = 0; variant < 3; ++variant) {
    SCOPED_TRACE(variant);
    ShipRecord* ship = MakeShip(hull, static_cast<float>(variant) * 10.0f, 0.0f);
    CrewMember* captain = AddPerson(ship, 130);
    ItemDef* pod = EscapePod();
    // The pod's hull and its berths belong to shared definitions, so both are kept here and put
    // back at the end of each round; otherwise variant 1 would leave variant 2 without a hull.
    HullDef* podHull = pod->podHull;
    const int32_t berths = podHull->berths;
    if (variant == 0) {
      // no pod fitted at all
    } else {
      ASSERT_NE(AddItemUnit(ship, pod), nullptr);
      if (variant == 1) pod->podHull = nullptr;
      if (variant == 2) podHull->berths = 0;
    }
    // Counted after the ship itself was added, so an equal count later means the refusal left no
    // half-made capsule in the list.
    const uint32_t ships = CountShips(gShipList);
    EXPECT_EQ(EjectEscapeCapsule(ship), nullptr);
    EXPECT_EQ(CountShips(gShipList), ships);
    EXPECT_EQ(ship->captain, captain);
    // A refused ejection must not start the ship's death either.
    EXPECT_EQ(ship->deathCountdown, 0);
    pod->podHull = podHull;
    podHull->berths = berths;
  }
}

TEST_F(Escape, ThePoliceBeamArrestsThePlayerWhoCanPayAndEndsTheCareerOfWhoCannot) {
  struct Case {
    int32_t credits;
    bool captain;
    uint16_t fine;
    bool arrested;
    int32_t creditsAfter;
  };
  // A fine of 100 costs 1500 here: 1000 credits fall short, 2000 leave 500, and 1500 is just
  // enough and leaves 0. With no captain there is nobody to fine, so even 0 credits end in a plain
  // arrest.
  const Case cases[] = {
      {1000, true, 100, false, 0}, {2000, true, 100, true, 500}, {1500, true, 100, true, 0}, {0, false, 0, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.credits);
    ShipRecord* police = Collector(0x01, -10.0f);
    police->role = kRolePolice;
    ShipRecord* player = MakeShip(hull, 2.0f, 0.0f);
    player->credits = c.credits;
    if (c.captain) AddPerson(player, 140, kCrewOnDuty, c.fine);
    gPlayerState.playerShip = player;
    gPlayerState.hudActive = 1;
    // The case before may have ended the career, so the timer and the finished career are cleared
    // before each round.
    gGameOverTimer = 0;
    ClearFinishedCareer();
    police->targets[0] = player;
    // The result tells whether this very call ended the career, not whether the ship was taken in.
    EXPECT_EQ(AbsorbObject(police, player), !c.arrested) << "the career ended";
    if (c.arrested) {
      EXPECT_TRUE(InShipList(player));
      EXPECT_EQ(player->flightMode, kFlightArrested);
      EXPECT_EQ(player->credits, c.creditsAfter);
      EXPECT_EQ(gGameOverTimer, 0u);
      EXPECT_EQ(gPlayerState.playerShip, player);
      DestroyShip(player);
    } else {
      // The ship is gone by now, so only its address may be compared; its fields must not be read.
      EXPECT_FALSE(InShipList(player));
      EXPECT_EQ(gPlayerState.playerShip, nullptr);
      EXPECT_EQ(gLastGrave.cause, 1u);
      EXPECT_EQ(gLastGrave.killerName[0], 0);
      // The beam's owner had the ship as a target; the link must be cleared, or it would point at
      // a ship that no longer exists.
      EXPECT_EQ(police->targets[0], nullptr);
    }
    DestroyShip(police);
  }
}

TEST_F(Escape, ThePlayersDyingShipIsTakenInAsAWreckNotArrested) {
  hull->crewBailsOut = 0;   // the pilot goes down with the ship
  ShipRecord* police = Collector(0x01, -10.0f);
  police->role = kRolePolice;
  ShipRecord* player = MakeShip(hull, 2.0f, 0.0f);
  AddPerson(player, 160);
  player->credits = 5000;
  gPlayerState.playerShip = player;
  // The death comes first and ends the career with cause 2, so the pick-up below finds nothing
  // left to end and returns false.
  KillShip(player, nullptr, kNoFineDue);
  ASSERT_EQ(gLastGrave.cause, 2u);
  EXPECT_FALSE(AbsorbObject(police, player)) << "the career had ended already";
  EXPECT_FALSE(InShipList(player));
  EXPECT_EQ(gPlayerState.playerShip, nullptr);
  EXPECT_EQ(gLastGrave.cause, 2u);   // the career ended with the death, not with an arrest
}

TEST_F(Escape, APirateBeamTakingThePlayersCapsuleEndsTheGame) {
  ShipRecord* pirate = Collector(0x01, -10.0f);
  pirate->role = kRolePirate;
  AddPerson(pirate, 150);
  std::strcpy(pirate->name, "Corsair");
  ShipRecord* ship = MakeShip(hull);
  ASSERT_NE(AddItemUnit(ship, EscapePod()), nullptr);
  AddPerson(ship, 151);
  gPlayerState.playerShip = ship;
  // The ejection makes the capsule the player's ship, so what the pirate takes in next is the
  // player and not the abandoned hull.
  ShipRecord* capsule = EjectEscapeCapsule(ship);
  ASSERT_EQ(gPlayerState.playerShip, capsule);
  EXPECT_TRUE(AbsorbObject(pirate, capsule));
  EXPECT_FALSE(InShipList(capsule));
  EXPECT_EQ(gPlayerState.playerShip, nullptr);
  EXPECT_EQ(gGameOverTimer, kGameOverCountdown);
  EXPECT_EQ(gLastGrave.cause, 3u);
  EXPECT_STREQ(gLastGrave.killerName, "Corsair");
  // The seed is that of the pirate's captain, added above with 150.
  EXPECT_EQ(gLastGrave.killerPilotSeed, 150u);
}

TEST_F(Escape, ALifePodsPeopleComeAboardWhileThereIsABerthTheRestAreLost) {
  struct Case {
    uint32_t beam;
    uint32_t secondSeed;
    uint16_t secondFine;
    int32_t bounty;
    uint32_t meat;
    uint32_t line;   // of the message for the second person; 17 with a bounty
  };
  // The bounty is ten times the fine: 30 pays 300, which brings the credits from 10 to 310.
  const Case cases[] = {
      {0x01, 0x1008, 0, 0, 0, 24},     // nothing on him: absorbed
      {0x03, 0x1008, 0, 0, 1, 25},     // turned into MEATFISH
      {0x01, 0x1001, 30, 300, 0, 17},  // wanted: the bounty is paid
  };
  for (const Case& c : cases) {
    // Gives each case its own number: 124, 325 and 117.
    SCOPED_TRACE(c.beam * 100 + c.line);
    gTrafficSeedCounter = 1000;
    ShipRecord* player = Collector(c.beam, -10.0f);
    gPlayerState.playerShip = player;
    // One berth for two people: the first takes it, and the second shows what happens when the
    // ship is full.
    player->freeBerths = 1;
    player->credits = 10;
    gPlayerState.earnings = 0;
    ShipRecord* pod = LifePod();
    CrewMember* first = AddPerson(pod, 0x1000);
    CrewMember* second = AddPerson(pod, c.secondSeed, kCrewOnDuty, c.secondFine);
    // Taken before the pick-up, since the second person does not survive it. A wanted person is
    // reported by nickname.
    const std::string secondName = c.bounty ? NicknameOf(second) : NameOf(second);
    pod->traffic = &gTraffic[12];
    gTraffic[12].kind = kRoleTrader;
    gTraffic[12].seed = 3;
    // A second traffic record aims at the pod's. Taking the pod in must clear this link and give
    // the pod's record a fresh seed from the counter, here 1000.
    gTraffic[13].target = &gTraffic[12];
    player->targets[0] = pod;

    AbsorbObject(player, pod);
    EXPECT_FALSE(InShipList(pod));
    EXPECT_EQ(player->targets[0], nullptr);
    EXPECT_TRUE(Aboard(player, first));
    EXPECT_EQ(first->state, kCrewPassenger);
    EXPECT_EQ(player->freeBerths, 0);
    EXPECT_EQ(player->credits, 10 + c.bounty);
    EXPECT_EQ(gPlayerState.earnings, static_cast<uint32_t>(c.bounty));
    EXPECT_EQ(Units(player, gMeatFishItem), c.meat);
    if (c.meat) {
      for (const ItemStack* s = player->items; s; s = s->next)
        if (s->item == gMeatFishItem) {
          // Meat made by the player's beam carries this flag; meat made by a computer's does not,
          // as the last test checks.
          EXPECT_TRUE(s->flags & 0x02);
        }
    }
    std::string expected = secondName + " " + CrewLine(c.line);
    if (c.bounty) expected += " $300.";
    EXPECT_EQ(Message(), expected);   // only the last text is shown
    EXPECT_EQ(gPlayerState.messageTimer, 100u);
    EXPECT_EQ(gTraffic[13].target, nullptr);
    EXPECT_EQ(gTraffic[12].seed, 1000u);
    gPlayerState.playerShip = nullptr;
    DestroyShip(player);
  }
}

TEST_F(Escape, ThePlayersScoopTakesCargoUntilTheHoldIsFull) {
  ShipRecord* player = Collector(0x04);
  gPlayerState.playerShip = player;
  ItemDef* a = Commodity(0);
  ItemDef* b = Commodity(1);
  // With both sizes at 1, free cargo equals the number of units that still fit.
  ASSERT_EQ(a->size, 1);
  ASSERT_EQ(b->size, 1);
  ShipRecord* pod = CargoPod({{0, 5}, {1, 3}});
  // Set after the beam is fitted, so the hold has exactly 6 free: five units of the first
  // commodity and one of the second, with two lost.
  player->freeCargo = 6;
  AbsorbObject(player, pod);
  EXPECT_FALSE(InShipList(pod));
  EXPECT_EQ(Units(player, a), 5u);
  EXPECT_EQ(Units(player, b), 1u);   // stopped at the first unit with no room; the rest is lost
  EXPECT_EQ(player->freeCargo, 0);
  EXPECT_EQ(Message(), std::string(TextLine(&gTextBank, b->textLine + 1)) + " " + CrewLine(20));
}

TEST_F(Escape, RefiningBeamsRefineForComputersFirstAndScoopForThePlayerFirst) {
  ItemDef* ore = RefinableCommodity();
  ItemDef* raw = RawCommodity();
  ASSERT_NE(ore, nullptr);
  ASSERT_NE(raw, nullptr);
  struct Case {
    bool player;
    uint32_t beam;
    // The message line is not looked at for a computer, which must leave no text; its case holds
    // 0.
    uint32_t cargoTaken, productTaken, line;
  };
  // The second case carries raw goods, the others ore that refines.
  const Case cases[] = {
      {true, 0x08, 0, 1, 21},   // the ore refined: one unit of its product
      {true, 0x08, 3, 0, 20},   // raw goods scooped as they are
      {true, 0x0c, 3, 0, 20},   // both flags: the player scoops the ore as it is
      {false, 0x0c, 0, 1, 0},   // a computer refines it
      {true, 0x00, 0, 0, 22},   // no suitable beam
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    ItemDef* cargo = i == 1 ? raw : ore;
    ShipRecord* collector = Collector(c.beam, -10.0f);
    if (c.player) gPlayerState.playerShip = collector;
    ShipRecord* pod = MakeShip(gCargoPodHull, 3.0f, 0.0f);
    pod->role = kRoleCargoPod;
    pod->freeCargo = 1000;
    // Three units go in, yet refining yields a single unit of product, while scooping keeps all
    // three.
    for (int u = 0; u < 3; ++u) ASSERT_NE(AddItemUnit(pod, cargo), nullptr);
    // Clears the text of the case before; the computer's case expects an empty message and would
    // otherwise find the old one.
    ResetScratch(&gTextBank);
    AbsorbObject(collector, pod);
    EXPECT_EQ(Units(collector, cargo), c.cargoTaken);
    // Raw goods have no product to count, so the check applies to ore alone.
    if (cargo->refinedInto) {
      EXPECT_EQ(Units(collector, cargo->refinedInto), c.productTaken);
    }
    if (c.player) {
      EXPECT_EQ(Message(), std::string(TextLine(&gTextBank, cargo->textLine + 1)) + " " + CrewLine(c.line));
    } else {
      EXPECT_EQ(Message(), "");
    }
    gPlayerState.playerShip = nullptr;
    DestroyShip(collector);
  }
}

TEST_F(Escape, AComputerBeamTakesPeopleAboardOrTurnsThemIntoMeat) {
  ShipRecord* collector = Collector(0x03, -10.0f);
  collector->freeBerths = 1;
  ShipRecord* pod = LifePod();
  CrewMember* first = AddPerson(pod, 0x2000);
  // This person has a fine of 50, which would earn a player a bounty; a computer gets only the
  // meat.
  AddPerson(pod, 0x2001, kCrewOnDuty, 50);
  AbsorbObject(collector, pod);
  EXPECT_TRUE(Aboard(collector, first));
  EXPECT_EQ(first->state, kCrewPassenger);
  // The collector began without a crew, so the one person aboard is the first from the pod.
  EXPECT_EQ(CountPeople(collector), 1);
  EXPECT_EQ(Units(collector, gMeatFishItem), 1u);
  for (const ItemStack* s = collector->items; s; s = s->next)
    if (s->item == gMeatFishItem) {
      EXPECT_EQ(s->flags & 0x02, 0);
    }
  EXPECT_EQ(collector->credits, 0);   // no bounties for computers
  EXPECT_EQ(Message(), "");
}

}  // namespace
