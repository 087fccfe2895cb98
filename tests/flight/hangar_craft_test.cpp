// Carried craft and life pods: names and crews of new craft, the ways out of a hangar, a person
// leaving in a pod, and a carrier freed with everything its craft own.
#include "flight/ships/hangar_craft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/sound.h"
#include "flight/combat/ship_death.h"
#include "flight/flight_fixture.h"
#include "flight/ships/crew.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_sounds.h"
#include "platform/audio_device.h"
#include "platform/null_backend.h"
#include "platform/window.h"

namespace {

// Checks how craft are made inside another ship's hangar, how they leave it, and how people leave
// a ship in pods. Carried craft hang on the carrier's `hangar` list through `next`, the same link
// that joins the live ships of `gShipList`, so a craft that comes out must be unlinked from one
// list and appended to the other. The tests read both lists: the hangar's head and length for what
// is still carried, the tail of the live list for what has just come out. A second fixture adds a
// crewed ship for the pods, where the captain's seat, the player's ship and the HUD change hands
// together.
class HangarCraft : public FlightFixture {
 protected:
  void SetUp() override {
    FlightFixture::SetUp();
    carrierHull = FindHull([](const HullDef* h) { return h->hangarCapacity > 0 && h->berths >= 3; });
    // Four posts against two turrets make a full crew of a pilot, two gunners and one person
    // without a post. Five berths keep at least one free even then.
    craftHull = FindHull([](const HullDef* h) { return h->crewPosts == 4 && h->turretCount == 2 && h->berths >= 5; });
    ASSERT_NE(carrierHull, nullptr);
    ASSERT_NE(craftHull, nullptr);
    carrier = MakeShip(carrierHull);
    carrier->seed = 4711;
    carrier->groupId = 21;
    // Launching places a craft relative to its carrier's body, so the carrier needs one before a
    // test can launch from it.
    carrier->body = AddSprite(&model, 1);
  }
  static uint32_t HangarCount(const ShipRecord* s) {
    uint32_t n = 0;
    for (const ShipRecord* c = s->hangar; c; c = c->next) ++n;
    return n;
  }
  static uint32_t CrewCount(const ShipRecord* s) {
    uint32_t n = 0;
    for (const CrewMember* c = s->crew; c; c = c->next) ++n;
    return n;
  }
  // New live ships are appended, so the tail tells whether a call put a ship into the sector. An
  // empty list gives null.
  static ShipRecord* LastLive() {
    ShipRecord* s = gShipList;
    while (s && s->next) s = s->next;
    return s;
  }
  HullDef *carrierHull = nullptr, *craftHull = nullptr;
  ShipRecord* carrier = nullptr;
};

TEST_F(HangarCraft, CraftOfOneOwnerShareAShipNameNumberedByHangarPlace) {
  // The last argument differs between the two craft, 999 against 0, yet the same name and the same
  // field values are expected of both.
  ShipRecord* first = CreateHangarCraft(carrier, craftHull, 0, 999);
  ShipRecord* second = CreateHangarCraft(carrier, craftHull, 0, 0);
  ASSERT_NE(first, nullptr);
  // Rebuilds the expected name from the carrier's seed: two generator steps, then a draw below the
  // number of names. Working on the copy `s` leaves the seed alone. Both craft draw the same name
  // from it, and their place in the hangar supplies the number.
  uint32_t s = StepGenerator(StepGenerator(carrier->seed));
  const uint32_t k = RandomBelow(&s, gShipNameCount);
  const std::string name = TextLine(&gTextBank, gShipNameStart + 1 + k);
  EXPECT_EQ(std::string(first->name), name + " 1");
  EXPECT_EQ(std::string(second->name), name + " 2");
  EXPECT_EQ(carrier->hangar, first);
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(second->next, nullptr);
  for (const ShipRecord* c : {first, second}) {
    EXPECT_EQ(c->role, kRoleCraft);
    EXPECT_EQ(c->flightMode, kFlightFlying);
    EXPECT_EQ(c->controller, kControllerComputer);
    EXPECT_EQ(c->inputMode, kInputFlight);
    EXPECT_EQ(c->aiState, kAiDecide);
    EXPECT_EQ(c->owner, carrier);
    EXPECT_EQ(c->groupId, 21u);
    EXPECT_EQ(c->destSectorX, -1);
    EXPECT_EQ(c->destSectorY, -1);
    EXPECT_EQ(c->seed, 0u);
    EXPECT_EQ(c->freeBerths, craftHull->berths);
    EXPECT_EQ(c->crew, nullptr) << "made without crew";
    EXPECT_EQ(c->body, nullptr) << "no sprites while carried";
    EXPECT_EQ(c->sparkSound.buffer, nullptr) << "no channels while carried";
    EXPECT_NE(c->id, 0u);
  }
  EXPECT_NE(first->id, second->id);
  // Launching the first and making another repeats a number still in use.
  ShipRecord* third = CreateHangarCraft(carrier, craftHull, 0, 0);
  EXPECT_EQ(std::string(third->name), name + " 3");
}

// Makes two craft for one carrier seed under different running generator states. The head count
// must depend on the carrier's seed alone, while the persons themselves must differ. The hangar is
// not emptied between rounds, so the two craft compared also stand at different places in it.
TEST_F(HangarCraft, ACrewedCraftTakesOneToCrewPostsPersonsTheSameCountForTheSameOwner) {
  uint32_t seen[5] = {};
  for (uint32_t seed = 1; seed < 60; ++seed) {
    carrier->seed = seed;
    uint32_t counts[2];
    uint32_t firstSeeds[2];
    for (int round = 0; round < 2; ++round) {
      gRandState = round ? 1u : 99999u;
      gGenState = round ? 5u : 6u;
      ShipRecord* craft = CreateHangarCraft(carrier, craftHull, 1, 0);
      counts[round] = CrewCount(craft);
      firstSeeds[round] = craft->crew->seed;
      EXPECT_EQ(craft->captain, craft->crew) << "the first is the pilot";
      EXPECT_EQ(craft->freeBerths, craftHull->berths - static_cast<int32_t>(counts[round]));
      uint32_t gunners = 0;
      for (const CrewMember* g : craft->gunners) gunners += g != nullptr;
      // The pilot is taken off first, then the turrets are filled. A crew of 4 gives min(3, 2) = 2
      // gunners and one person spare; a crew of 1 gives none.
      EXPECT_EQ(gunners, std::min(counts[round] - 1, craftHull->turretCount)) << "the rest aboard without a post";
      for (const CrewMember* c = craft->crew; c; c = c->next) {
        EXPECT_EQ(c->state, kCrewOnDuty);
        EXPECT_EQ(c->finePoints, 0);
      }
    }
    EXPECT_EQ(counts[0], counts[1]) << seed;
    EXPECT_NE(firstSeeds[0], firstSeeds[1]) << "persons come from the running generator";
    // These two stop the test rather than just report, because the count indexes `seen` on the
    // next line and that array ends at 4.
    ASSERT_GE(counts[0], 1u);
    ASSERT_LE(counts[0], 4u);
    ++seen[counts[0]];
  }
  // The product is above zero just when crews of one, two, three and four have each come up in the
  // 59 seeds. It cannot overflow: the largest split, 15 * 15 * 15 * 14, is 47250.
  EXPECT_GT(seen[1] * seen[2] * seen[3] * seen[4], 0u);
  HullDef* crewless = FindHull([](const HullDef* h) { return h->crewPosts == 0; });
  ASSERT_NE(crewless, nullptr);
  // Asking for a crew on a hull without posts gives none, so the minimum of one person holds just
  // for hulls that have posts.
  EXPECT_EQ(CreateHangarCraft(carrier, crewless, 1, 0)->crew, nullptr);
}

// The comparison covers the whole record, `hull`, `role` and `self` included, so whoever appends a
// record has to fill these in afterwards, as the fragment in the dying-carrier test is. Without a
// carrier the call returns null.
TEST_F(HangarCraft, AppendedHangarRecordsAreZeroedAtTheTail) {
  ShipRecord* craft = CreateHangarCraft(carrier, craftHull, 0, 0);
  ShipRecord* fragment = AppendHangarRecord(carrier);
  ASSERT_NE(fragment, nullptr);
  EXPECT_EQ(craft->next, fragment);
  const ShipRecord zero{};
  EXPECT_EQ(std::memcmp(fragment, &zero, sizeof zero), 0);
  EXPECT_EQ(AppendHangarRecord(nullptr), nullptr);
}

TEST_F(HangarCraft, LaunchingTakesTheCraftOutThroughItsPort) {
  ShipRecord* craft = CreateHangarCraft(carrier, craftHull, 1, 0);
  ShipRecord* other = CreateHangarCraft(carrier, craftHull, 0, 0);
  carrier->body->x = 2.0f;
  carrier->body->y = 1.0f;
  carrier->body->angleZ = 16384;   // a quarter turn
  // Heading sine and cosine are kept beside the angle and must be set with it. At a quarter turn
  // they are about 1 and 0, so the port offset (0.5, 0.25) turns into (-0.25, 0.5) and the craft
  // should appear near (1.75, 1.5).
  carrier->headingSin = gSinTable[16384];
  carrier->headingCos = gCosTable[16384];
  carrier->sectorX = 4;
  carrier->sectorY = 9;
  craft->portX = 0.5f;
  craft->portY = 0.25f;
  craft->portAngle = 1000;
  craft->hyperdriveCooldown = 77;
  LaunchFromHangar(carrier, craft);
  EXPECT_EQ(carrier->hangar, other);
  EXPECT_EQ(LastLive(), craft);
  EXPECT_EQ(craft->next, nullptr);
  ASSERT_NE(craft->body, nullptr);
  const float c = carrier->headingCos, s = carrier->headingSin;
  EXPECT_FLOAT_EQ(craft->body->x, 2.0f + 0.5f * c - 0.25f * s);
  EXPECT_FLOAT_EQ(craft->body->y, 1.0f + 0.5f * s + 0.25f * c);
  // The port's angle is taken off the carrier's: 16384 - 1000 = 15384.
  EXPECT_EQ(craft->body->angleZ, 16384 - 1000);
  EXPECT_EQ(craft->tag, carrier->tag) << "no collision while it clears the port";
  EXPECT_EQ(craft->controller, kControllerAutopilot);
  EXPECT_EQ(craft->aiState, kAiLaunchOut);
  EXPECT_EQ(craft->hyperdriveCooldown, 0);
  EXPECT_EQ(craft->sectorX, 4);
  EXPECT_EQ(craft->sectorY, 9);
  EXPECT_EQ(gPlayerState.hudActive, 0u);
  // The player's ship docked in a station comes out with its HUD.
  gPlayerState.playerShip = other;
  LaunchFromHangar(carrier, other);
  EXPECT_NE(gPlayerState.hudActive, 0u);
  // A craft that is not in this hangar stays where it is.
  ShipRecord* elsewhere = MakeShip(craftHull);
  // Read after MakeShip, so that a changed tail could come from the launch alone.
  const ShipRecord* tail = LastLive();
  LaunchFromHangar(carrier, elsewhere);
  EXPECT_EQ(LastLive(), tail);
  EXPECT_EQ(elsewhere->controller, kControllerNone);
}

TEST_F(HangarCraft, ADyingCarrierReleasesFragmentsDriftingAndShipsEvading) {
  HullDef* rock = gAsteroidHulls25[0];
  ShipRecord* fragment = AppendHangarRecord(carrier);
  fragment->hull = rock;
  fragment->role = kRoleAsteroid;
  fragment->self = fragment;
  ShipRecord* fighter = CreateHangarCraft(carrier, craftHull, 0, 0);
  // A known place in the angle table makes the drift predictable: the placement uses entry 100,
  // the drift uses entry 101, and the index ends at 102.
  gRandomAngleIndex = 100;
  ReleaseHangarShipOnDeath(carrier, fragment);
  EXPECT_EQ(gRandomAngleIndex, 102) << "the placement's angle, then one more";
  const uint16_t a = gRandomAngleTable[101];
  ASSERT_NE(fragment->body, nullptr);
  // The push is 0.5 divided by the mass, along (-sin, cos) of the drawn angle. A rock of mass 2
  // would drift at 0.25, a heavier one more slowly.
  EXPECT_FLOAT_EQ(fragment->body->vx, -0.5f * gSinTable[a] / rock->mass);
  EXPECT_FLOAT_EQ(fragment->body->vy, 0.5f * gCosTable[a] / rock->mass);
  EXPECT_EQ(fragment->body->spinX, 400);
  EXPECT_EQ(fragment->body->spinY, 300);
  EXPECT_EQ(fragment->body->spinZ, 200);
  EXPECT_EQ(fragment->controller, kControllerNone);

  ReleaseHangarShipOnDeath(carrier, fighter);
  EXPECT_EQ(carrier->hangar, nullptr);
  EXPECT_EQ(LastLive(), fighter);
  EXPECT_EQ(fighter->controller, kControllerComputer);
  // The fighter comes out with its own dying carrier as first target and evades it for a fixed
  // time, whereas the fragment above gets no controller.
  EXPECT_EQ(fighter->targets[0], carrier);
  EXPECT_EQ(fighter->aiState, kAiEvade);
  EXPECT_EQ(fighter->aiTimer, kHangarCraftEvadeTime);
}

// Adds a ship with a captain, one gunner and a passenger, three berths in use, standing beside the
// carrier of the base fixture.
class LifePods : public HangarCraft {
 protected:
  void SetUp() override {
    HangarCraft::SetUp();
    ship = MakeShip(craftHull);
    ship->body = AddSprite(&model, 1);
    ship->credits = 1234;
    ship->sectorX = 3;
    ship->sectorY = 5;
    ship->groupId = 40;
    captain = AddCrewMember(ship, 1, kCrewOnDuty);
    gunner = AddCrewMember(ship, 2, kCrewOnDuty);
    passenger = AddPassenger(ship, 3);
    // The order decides the posts: the first person assigned takes the captain's seat, the second
    // the first turret. The passenger is left out and holds no post.
    for (CrewMember* p : {captain, gunner}) AssignCrewToPost(ship, p);
  }
  ShipRecord* ship = nullptr;
  CrewMember *captain = nullptr, *gunner = nullptr, *passenger = nullptr;
};

TEST_F(LifePods, ANonCaptainLeavesAndThePostsStayAsTheyWere) {
  // Kept from before the call, because the pod's seed is the next step of the running generator
  // from this state.
  const uint32_t rand = gRandState;
  ShipRecord* pod = BailOutInLifePod(ship, passenger);
  ASSERT_NE(pod, nullptr);
  EXPECT_EQ(LastLive(), pod);
  EXPECT_EQ(pod->role, kRoleLifePod);
  EXPECT_EQ(pod->flightMode, kFlightCoasting);
  EXPECT_EQ(pod->hull, gLifePodHull);
  EXPECT_EQ(pod->owner, ship);
  EXPECT_EQ(pod->credits, 1234);
  EXPECT_EQ(pod->groupId, 40u);
  EXPECT_EQ(pod->sectorX, 3);
  EXPECT_EQ(pod->jumpSectorY, 5);
  EXPECT_EQ(pod->destSectorX, -1);
  EXPECT_EQ(pod->scanRangeSq, 36.0f);
  EXPECT_EQ(pod->seed, StepGenerator(rand));
  EXPECT_STREQ(pod->name, TextLine(&gTextBank, gLifePodHull->textLine + 1));
  EXPECT_EQ(pod->crew, passenger);
  EXPECT_EQ(pod->captain, passenger);
  EXPECT_EQ(passenger->state, kCrewOnDuty);
  EXPECT_EQ(pod->freeBerths, 0);
  // Three berths were taken and one person left, so two stay in use. The pod is full with its one
  // occupant.
  EXPECT_EQ(ship->freeBerths, craftHull->berths - 2);
  EXPECT_EQ(ship->captain, captain);
  EXPECT_EQ(ship->gunners[0], gunner);
  ASSERT_NE(pod->body, nullptr);
  // The direction of the push is drawn, so the test checks just its speed.
  EXPECT_NEAR(std::hypot(pod->body->vx, pod->body->vy), 0.01f, 1e-6f);
  EXPECT_EQ(pod->body->spinX, 800);
  EXPECT_EQ(pod->body->spinZ, 400);
}

TEST_F(LifePods, ThePlayerCaptainLeavingHandsTheShipToTheNextOnDuty) {
  gPlayerState.playerShip = ship;
  ship->controller = kControllerPlayer;
  // Leaves thrust, turret fire and a target set, as if the player had been in mid-fight. They must
  // be cleared when the computer takes over, or the ship would go on with the player's last
  // orders.
  ship->thrustInput = 1;
  ship->turretFireInput[0] = -1;
  ship->targets[0] = carrier;
  ShipRecord* pod = BailOutInLifePod(ship, captain);
  ASSERT_NE(pod, nullptr);
  EXPECT_EQ(gPlayerState.playerShip, pod);
  EXPECT_NE(gPlayerState.hudActive, 0u);
  EXPECT_EQ(pod->controller, kControllerPlayer);
  EXPECT_EQ(pod->flightMode, kFlightFlying);
  EXPECT_EQ(pod->inputMode, kInputFlight);
  EXPECT_EQ(pod->captain, captain);
  EXPECT_EQ(ship->captain, gunner) << "the next on duty takes the seat";
  EXPECT_EQ(ship->gunners[0], nullptr);
  EXPECT_EQ(ship->controller, kControllerComputer);
  EXPECT_EQ(ship->aiState, kAiDecide);
  EXPECT_EQ(ship->thrustInput, 0);
  EXPECT_EQ(ship->turretFireInput[0], 0);
  EXPECT_EQ(ship->targets[0], nullptr);
  EXPECT_NE(ship->flightMode, kFlightDying);
}

TEST_F(LifePods, ThePlayerCaptainLeavingAnEmptyShipLetsItDie) {
  gPlayerState.playerShip = ship;
  // With the gunner gone just the passenger stays behind. A passenger cannot take the seat, so the
  // ship is left without a captain and starts its death countdown at 40.
  RemoveCrewMember(ship, gunner);
  ShipRecord* pod = BailOutInLifePod(ship, captain);
  ASSERT_NE(pod, nullptr);
  EXPECT_EQ(ship->captain, nullptr) << "a passenger is not posted";
  EXPECT_EQ(ship->flightMode, kFlightDying);
  EXPECT_EQ(ship->deathCountdown, 40);
  EXPECT_EQ(gPlayerState.playerShip, pod);
}

// The stranger is crew of another ship. The call has to find the person aboard before it changes
// anything: no pod joins the list and the stranger keeps their place.
TEST_F(LifePods, SomeoneNotAboardMakesNoPod) {
  ShipRecord* other = MakeShip(craftHull);
  CrewMember* stranger = AddCrewMember(other, 9, kCrewOnDuty);
  const ShipRecord* tail = LastLive();
  EXPECT_EQ(BailOutInLifePod(ship, stranger), nullptr);
  EXPECT_EQ(LastLive(), tail);
  EXPECT_EQ(other->crew, stranger);
}

// Under the sanitizers: a carrier whose craft carry craft of their own, stacks, crew and sound
// channels is freed whole, and nothing is left behind.
TEST_F(HangarCraft, ACarrierIsFreedWithEverythingItsCraftOwn) {
  PlatformInit(PlatformBackend::Null);
  SetNullBackendFailures(0);
  ASSERT_TRUE(CreateSoundSystem());
  // The spark slot gets its buffer before the ships' channels are made. The check further down
  // that the craft really has a channel keeps the test from passing with nothing to free.
  gSoundSlots[kSparkSoundSlot].buffer = AudioCreateBuffer(64, 1);
  ShipRecord* craft = CreateHangarCraft(carrier, craftHull, 1, 0);
  // A craft inside a craft, each with crew, an item and sound channels, so freeing has to go down
  // through the nested hangars.
  ShipRecord* nested = CreateHangarCraft(craft, craftHull, 1, 0);
  AddItemUnit(nested, ItemOfType(kItemTurretWeapon));
  AddItemUnit(craft, ItemOfType(kItemRadar));
  CreateShipSoundChannels(craft);
  CreateShipSoundChannels(nested);
  ASSERT_NE(craft->sparkSound.buffer, nullptr);
  // The ships go first, while the sound system that their channels belong to still exists; the
  // slots, the sound system and the platform follow in that order.
  DestroyShip(carrier);
  EXPECT_EQ(gShipList, nullptr);
  ReleaseAllSoundSlots();
  ReleaseSoundSystem();
  PlatformShutdown();
}

}  // namespace
