// The player's missions: when one can be finished at a station, what finishing it takes and
// pays, and how a death, a lost station and a record lost off screen make missions fail, with
// the line each shows on the message line.
#include "galaxy/missions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/random.h"
#include "flight/hud/message_line.h"
#include "flight/ship_fixture.h"
#include "flight/ships/crew.h"
#include "flight/ships/item_stacks.h"
#include "support/drawn_text.h"

namespace {

// Sets up a docked player, two stations and a pirate target, all on one roomy hull. Tests put
// missions on the player's list with Give, run one event, then read the outcome from List, the
// ship's stores and Said.
class Missions : public ShipTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    // The order matters: the glyphs must be loaded before the text lines are measured with that
    // font, and Line needs the section's first line found before any test runs.
    LoadFontGlyphs(&gTahomaFont, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0);
    MeasureTextLines(&gTextBank, &gTahomaFont);
    FindCachedSectionLines();
    ASSERT_NE(gMissionsTextLine, 0u);
    cargo = FindFirstItemOfType(kItemMissionCargo);
    ASSERT_NE(cargo, nullptr);
    // Takes the first hull with at least eight berths and 200 of free tonnage, so the tests never
    // run short of room for people or cargo.
    for (HullDef* h = gHullList; h && !hull; h = h->next)
      if (h->berths >= 8 && h->size - h->hullTonnage >= 200) hull = h;
    ASSERT_NE(hull, nullptr);
    player = Ship(nullptr);
    gPlayerState.playerShip = player;
    here = Ship(Record(1, kRoleTradeStation, 9001));
    there = Ship(Record(2, kRolePoliceStation, 9002));
    target = Record(3, kRolePirate, 9003);
  }

  // Hides the fixture's function of the same name and stores its result in a table slot, because
  // missions refer to records by their address in gTraffic.
  TrafficRecord* Record(uint32_t i, uint32_t kind, uint32_t seed) {
    TrafficRecord& r = gTraffic[i];
    r = ShipTest::Record(kind, seed, hull);
    return &r;
  }
  // A null record gives a trader without a place in the traffic table; the player's own ship is
  // made that way.
  ShipRecord* Ship(TrafficRecord* rec) {
    ShipRecord* s = AppendNewShip();
    s->hull = hull;
    s->role = rec ? rec->kind : kRoleTrader;
    s->traffic = rec;
    s->freeCargo = hull->size - hull->hullTonnage;
    s->freeBerths = hull->berths;
    return s;
  }
  // A mission at the tail of the player's list.
  MissionRecord* Give(uint32_t kind, uint32_t subject, const ShipRecord* destination, int32_t reward = 500) {
    MissionRecord* m = new MissionRecord{};
    m->kind = kind;
    m->subject = subject;
    // A delivery ignores the subject passed in and takes its cargo's id, which is why callers pass
    // 0.
    if (kind == kMissionDeliver) {
      m->cargo = cargo;
      m->subject = cargo->id;
    }
    m->destination = destination ? destination->traffic : nullptr;
    // Relies on the kinds from kMissionFreePrisoner upward being those about a target. targetSeed
    // notes which person's ship the record was at the time of the offer.
    if (kind >= kMissionFreePrisoner) {
      m->target = target;
      m->targetSeed = target->seed;
    }
    m->reward = reward;
    // Walks the links rather than the records, so an empty list needs no case of its own.
    MissionRecord** at = &player->missions;
    while (*at) at = &(*at)->next;
    *at = m;
    return m;
  }
  std::vector<MissionRecord*> List() const {
    std::vector<MissionRecord*> v;
    for (MissionRecord* m = player->missions; m; m = m->next) v.push_back(m);
    return v;
  }
  // Returns the stack the last unit went into, or null for no units.
  ItemStack* Load(uint32_t units) {
    ItemStack* s = nullptr;
    for (uint32_t i = 0; i < units; ++i) s = AddItemUnit(player, cargo);
    return s;
  }
  static std::string Line(uint32_t k) { return TextLine(&gTextBank, gMissionsTextLine + k); }
  // The line now fading in on the message line (older ones fade out beside it); the line is
  // cleared for the next event.
  static std::string Said() {
    // Works on copies, so that leaving out the lines that fade away does not disturb the engine's
    // own sprite list.
    std::vector<SpriteNode> in;
    for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next)
      if (n->tag == kMessageLineTag && n->fadeRate > 0.0f) in.push_back(*n);
    // Linked up only once the vector is complete, because a growing vector moves its elements and
    // would leave earlier pointers dangling.
    for (size_t i = 0; i < in.size(); ++i) in[i].next = i + 1 < in.size() ? &in[i + 1] : nullptr;
    const std::vector<std::string> texts = DrawnTexts(in.empty() ? nullptr : in.data(), kMessageLineTag);
    // Without this and the timer reset, a later call could find this line again and take it for a
    // new one. An empty result means nothing was said.
    RemoveSpritesByTag(kMessageLineTag);
    gPlayerState.messageTimer = 0;
    return texts.empty() ? std::string() : texts.front();
  }

  ItemDef* cargo = nullptr;
  HullDef* hull = nullptr;
  ShipRecord* player = nullptr;
  ShipRecord* here = nullptr;    // the station the player is docked at
  ShipRecord* there = nullptr;   // another station
  TrafficRecord* target = nullptr;
};

// --- When a mission can be finished ---------------------------------------------------------

TEST_F(Missions, AMissionIsDoneOnlyAtItsDestinationWithWhatItAsksAboard) {
  MissionRecord* delivery = Give(kMissionDeliver, 0, here);
  MissionRecord* kill = Give(kMissionKillCrew, 9004, here);
  EXPECT_FALSE(CheckMissionDone(delivery, player, here)) << "no cargo aboard";
  Load(1);
  EXPECT_TRUE(CheckMissionDone(delivery, player, here));
  EXPECT_FALSE(CheckMissionDone(delivery, player, there)) << "another station";
  EXPECT_FALSE(CheckMissionDone(delivery, nullptr, here));
  EXPECT_FALSE(CheckMissionDone(delivery, player, nullptr));
  EXPECT_FALSE(CheckMissionDone(kill, player, here)) << "the person still lives";
  // The same mark that UpdateMissionsOnPersonDeath leaves when the player makes the kill.
  kill->targetKilled = -1;
  EXPECT_TRUE(CheckMissionDone(kill, player, here));

  // The person's state aboard plays no part: a passenger, a prisoner, even a hand on duty.
  for (uint32_t kind : {kMissionPassenger, kMissionFreePrisoner, kMissionBringInPilot}) {
    SCOPED_TRACE(kind);
    // Each kind has a person of its own, so nobody brought aboard for one can satisfy another.
    MissionRecord* m = Give(kind, 7000 + kind, here);
    EXPECT_FALSE(CheckMissionDone(m, player, here));
    CrewMember* p = AddCrewMember(player, 7000 + kind, kCrewOnDuty);
    EXPECT_TRUE(CheckMissionDone(m, player, here));
    RemoveCrewMember(player, p);
  }

  // A mission bound nowhere is done nowhere, not at a station without a record either.
  MissionRecord* lost = Give(kMissionKillCrew, 1, nullptr);
  lost->targetKilled = -1;
  // Both the mission's destination and this ship's record are null. A bare comparison of the two
  // would call them equal and finish the mission here.
  ShipRecord* bare = Ship(nullptr);
  EXPECT_FALSE(CheckMissionDone(lost, player, bare));
}

// --- Finishing ------------------------------------------------------------------------------

TEST_F(Missions, ADeliveryTakesOneUnitAndPaysItsRewardInFull) {
  player->credits = 1000;
  gPlayerState.earnings = 50;
  MissionRecord* m = Give(kMissionDeliver, 0, here, 700);
  ItemStack* stack = Load(2);
  const int32_t freeBefore = player->freeCargo;
  // Noted so the test can show that only a damaged cargo costs a draw.
  const uint32_t rand = gRandState;
  EXPECT_EQ(CompleteMission(m, player), 0);
  EXPECT_EQ(player->credits, 1700);
  EXPECT_EQ(gPlayerState.earnings, 750u);
  EXPECT_EQ(stack->count, 1u);
  // The space of one unit comes back, matching the single unit taken from the stack of two.
  EXPECT_EQ(player->freeCargo, freeBefore + cargo->size);
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(gRandState, rand) << "a sound cargo draws nothing";
}

TEST_F(Missions, ADamagedDeliveryCutsTheRewardByADrawThatMayTakeItAll) {
  // Rewards of 3 lose 0 to 3 credits: try starting states until each cut has been seen.
  std::vector<bool> seen(4, false);
  for (uint32_t start = 1; start < 200 && !(seen[0] && seen[1] && seen[2] && seen[3]); ++start) {
    player->credits = 100;
    MissionRecord* m = Give(kMissionDeliver, 0, here, 3);
    // The damage mark sits on the stack, and the single unit loaded here is the one handed over.
    Load(1)->flags |= kStackDamaged;
    gRandState = start;
    uint32_t draw = start;
    // The draw is below reward + 1, so the full reward can be lost: for 3 the cut is 0 to 3,
    // leaving the player with 103 down to 100 credits.
    const int32_t cut = static_cast<int32_t>(RandomBelow(&draw, 4));
    ASSERT_EQ(CompleteMission(m, player), 1);
    ASSERT_EQ(player->credits, 100 + 3 - cut);
    ASSERT_EQ(gRandState, draw);
    ASSERT_EQ(player->items, nullptr) << "the last unit went with its stack";
    seen[static_cast<size_t>(cut)] = true;
  }
  EXPECT_TRUE(seen[3]) << "the cut can take the whole reward";
  EXPECT_TRUE(seen[0]);
}

TEST_F(Missions, APassengerIsLandedButNotACrewMemberOfTheSameSeed) {
  // The hand and the passenger share a seed, so a search by seed alone would meet both. The right
  // one has to be told apart by their state aboard.
  CrewMember* hand = AddCrewMember(player, 4242, kCrewOnDuty);
  AssignCrewToPost(player, hand);
  AddPassenger(player, 4242);
  // Read with both people aboard, so landing the passenger must give back exactly one berth.
  const int32_t berths = player->freeBerths;
  CompleteMission(Give(kMissionPassenger, 4242, here), player);
  ASSERT_NE(player->crew, nullptr);
  EXPECT_EQ(player->crew, hand);
  EXPECT_EQ(player->crew->next, nullptr);
  EXPECT_EQ(player->captain, hand);
  EXPECT_EQ(player->freeBerths, berths + 1);
}

TEST_F(Missions, FreeingAPrisonerEndsEveryOtherMissionAboutThatPerson) {
  const uint32_t person = target->seed + 2;
  AddPrisoner(player, person);
  // The value of a record that is being tracked; finishing the mission must set it back to 0.
  target->reveal = -2;
  player->credits = 0;
  // The missions about the person lie before and after the one finished.
  Give(kMissionBringInPilot, person, there);
  // Same target but another prisoner, so this shows that missions are matched by person and not by
  // ship.
  MissionRecord* otherPerson = Give(kMissionFreePrisoner, person + 1, there);
  MissionRecord* m = Give(kMissionFreePrisoner, person, here, 900);
  Give(kMissionKillCrew, person, there);
  MissionRecord* passenger = Give(kMissionPassenger, person, there);   // not a mission about a target
  MissionRecord* delivery = Give(kMissionDeliver, 0, there);
  EXPECT_EQ(CompleteMission(m, player), 0);
  // The survivors must also keep the order in which they were given.
  EXPECT_EQ(List(), (std::vector<MissionRecord*>{otherPerson, passenger, delivery}));
  EXPECT_EQ(player->crew, nullptr) << "the prisoner has left the ship";
  EXPECT_EQ(target->reveal, 0) << "no longer tracked";
  EXPECT_EQ(player->credits, 900);
}

// The mission just before the one finished is about the same person, so the record whose next
// pointed at it is dropped too: the list is whole after it, the head dropped as well.
TEST_F(Missions, FreeingAPrisonerRightAfterAnotherMissionAboutThemKeepsTheListWhole) {
  const uint32_t person = target->seed + 2;
  AddPrisoner(player, person);
  player->credits = 0;
  Give(kMissionKillCrew, person, there);
  // Stands between the dropped head and the dropped pair, so the list has to be joined on both
  // sides of it.
  MissionRecord* kept = Give(kMissionPassenger, person + 1, there);
  Give(kMissionBringInPilot, person, there);
  MissionRecord* m = Give(kMissionFreePrisoner, person, here, 900);
  Give(kMissionKillCrew, person, there);
  MissionRecord* last = Give(kMissionDeliver, 0, there);
  EXPECT_EQ(CompleteMission(m, player), 0);
  EXPECT_EQ(List(), (std::vector<MissionRecord*>{kept, last}));
  EXPECT_EQ(player->credits, 900);
  EXPECT_EQ(player->crew, nullptr);
}

TEST_F(Missions, FinishingStopsTrackingOnlyTheRecordThatWasOffered) {
  struct Case {
    const char* what;
    uint32_t kind;
    bool regenerated;
    int32_t revealAfter;
  };
  const Case cases[] = {
      {"pilot brought in", kMissionBringInPilot, false, 0},
      {"crew member killed", kMissionKillCrew, false, 0},
      {"the record was made anew since the offer", kMissionKillCrew, true, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    target->reveal = -2;
    MissionRecord* m = Give(c.kind, target->seed + 1, here);
    m->targetKilled = -1;
    // A targetSeed that differs from the record's present seed means another ship now uses that
    // slot. Its tracking is not this mission's to end, so reveal has to stay at -2.
    if (c.regenerated) m->targetSeed = target->seed - 1111;
    if (c.kind == kMissionBringInPilot) AddPrisoner(player, target->seed + 1);
    CompleteMission(m, player);
    EXPECT_EQ(target->reveal, c.revealAfter);
    EXPECT_TRUE(List().empty());
  }
}

TEST_F(Missions, RewardsSaturateAndAMissionOutsideTheListIsLeftAlone) {
  // Ten short of the limit with a reward of 1000: plain addition would overflow the signed credits
  // and wrap the unsigned earnings round to a small number.
  player->credits = INT32_MAX - 10;
  gPlayerState.earnings = UINT32_MAX - 10;
  CompleteMission(Give(kMissionKillCrew, 5, here, 1000), player);
  EXPECT_EQ(player->credits, INT32_MAX);
  EXPECT_EQ(gPlayerState.earnings, UINT32_MAX);

  // An offer still on a board is not the ship's to finish or remove.
  MissionRecord offer{};
  offer.kind = kMissionKillCrew;
  offer.reward = 5;
  MissionRecord* kept = Give(kMissionPassenger, 1, here);
  player->credits = 0;
  EXPECT_EQ(CompleteMission(&offer, player), 0);
  RemoveShipMission(player, &offer);
  EXPECT_EQ(player->credits, 0);
  EXPECT_EQ(List(), std::vector<MissionRecord*>{kept});
}

TEST_F(Missions, RemovingAMissionUnlinksJustThatOne) {
  MissionRecord* a = Give(kMissionPassenger, 1, here);
  MissionRecord* b = Give(kMissionPassenger, 2, here);
  MissionRecord* c = Give(kMissionPassenger, 3, here);
  // Takes the middle one first, then the head, then the only one left, so each kind of unlinking
  // is tried.
  RemoveShipMission(player, b);
  EXPECT_EQ(List(), (std::vector<MissionRecord*>{a, c}));
  RemoveShipMission(player, a);
  RemoveShipMission(player, c);
  EXPECT_EQ(player->missions, nullptr);
}

// --- Failing --------------------------------------------------------------------------------

TEST_F(Missions, ADeathFailsTheMissionsAboutThePersonButAKillByThePlayerIsDone) {
  // Who caused the death decides only a killing mission: the player's own kill fulfils it and
  // anyone else's spoils it. The other kinds need their person alive, so they fail whoever did it.
  enum Killer { kByPlayer, kByAnother, kByNobody };
  struct Case {
    const char* what;
    uint32_t kind;
    Killer killer;
    uint32_t line;
    bool stays;
  };
  const Case cases[] = {
      {"kill, by the player", kMissionKillCrew, kByPlayer, 1, true},
      {"kill, by another", kMissionKillCrew, kByAnother, 2, false},
      {"kill, by nobody", kMissionKillCrew, kByNobody, 2, false},
      {"passenger", kMissionPassenger, kByPlayer, 3, false},
      {"prisoner", kMissionFreePrisoner, kByAnother, 3, false},
      {"pilot", kMissionBringInPilot, kByPlayer, 3, false},
  };
  ShipRecord* other = Ship(Record(4, kRolePirate, 9100));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreeMissionList(&player->missions);
    // Missions about other people stand on both sides of the one tested, so a wrong match or a
    // broken link shows in the list.
    MissionRecord* before = Give(kMissionPassenger, 77, here);
    MissionRecord* m = Give(c.kind, 4321, here);
    MissionRecord* after = Give(kMissionKillCrew, 78, here);
    ShipRecord* killer = c.killer == kByPlayer ? player : c.killer == kByAnother ? other : nullptr;
    UpdateMissionsOnPersonDeath(killer, 4321);
    EXPECT_EQ(Said(), Line(c.line));
    if (c.stays) {
      EXPECT_EQ(List(), (std::vector<MissionRecord*>{before, m, after}));
      // The mission is not paid yet: it stays on the list, marked, until the player finishes it at
      // its destination.
      EXPECT_EQ(m->targetKilled, -1);
    } else {
      EXPECT_EQ(List(), (std::vector<MissionRecord*>{before, after}));
    }
  }

  // A delivery is never about a person, whatever its subject word holds.
  FreeMissionList(&player->missions);
  MissionRecord* delivery = Give(kMissionDeliver, 0, here);
  // Passes the cargo's id as if it were a person's seed, so only the mission's kind can keep it
  // from matching.
  UpdateMissionsOnPersonDeath(nullptr, delivery->subject);
  EXPECT_EQ(List(), std::vector<MissionRecord*>{delivery});
  EXPECT_EQ(Said(), "");

  // Without a player's ship nothing is told.
  gPlayerState.playerShip = nullptr;
  Give(kMissionPassenger, 4321, here);
  UpdateMissionsOnPersonDeath(nullptr, 4321);
  // The delivery from before and the passenger just given: neither was touched, though the
  // passenger is the one who died.
  EXPECT_EQ(List().size(), 2u);
  EXPECT_EQ(Said(), "");
}

TEST_F(Missions, ALostStationFailsTheMissionsBoundForItAndCostsADeliveryAUnit) {
  ItemStack* stack = Load(3);
  MissionRecord* elsewhere = Give(kMissionDeliver, 0, there);
  Give(kMissionDeliver, 0, here);
  Give(kMissionDeliver, 0, here);
  // Two of the three deliveries were bound here, so two of the three units go, and the one for the
  // other station remains.
  FailMissionsOnStationLoss(here);
  EXPECT_EQ(Said(), Line(5));
  EXPECT_EQ(stack->count, 1u) << "a unit for each failed delivery";
  EXPECT_EQ(List(), std::vector<MissionRecord*>{elsewhere});

  MissionRecord* passenger = Give(kMissionPassenger, 3, here);
  (void)passenger;
  FailMissionsOnStationLoss(here);
  EXPECT_EQ(Said(), Line(4));
  EXPECT_EQ(List(), std::vector<MissionRecord*>{elsewhere});

  // A delivery whose cargo is no longer aboard fails all the same.
  RemoveItemUnit(player, stack);
  FailMissionsOnStationLoss(there);
  EXPECT_EQ(Said(), Line(5));
  EXPECT_TRUE(List().empty());

  // A ship without a record was bound for by nobody.
  Give(kMissionDeliver, 0, nullptr);
  // The mission's destination and the ship's record are both null, and here too that must not
  // count as a match.
  FailMissionsOnStationLoss(Ship(nullptr));
  EXPECT_EQ(List().size(), 1u);
  EXPECT_EQ(Said(), "");
}

TEST_F(Missions, ARecordLostOffScreenFailsTheMissionsAboutOrBoundForIt) {
  // Two units are enough: of the cases below only the lost delivery takes one, so the stack lasts
  // and its count can be read throughout.
  ItemStack* stack = Load(2);
  TrafficRecord* station = there->traffic;
  struct Case {
    const char* what;
    uint32_t kind;
    TrafficRecord* lost;
    bool regenerated;   // the target was made anew after the offer
    uint32_t line;      // 0: the mission stays
  };
  const Case cases[] = {
      {"prisoner's holder", kMissionFreePrisoner, target, false, 6},
      {"pilot's ship", kMissionBringInPilot, target, false, 6},
      {"crew member's ship", kMissionKillCrew, target, false, 6},
      {"a target already made anew", kMissionKillCrew, target, true, 0},
      {"a delivery's destination", kMissionDeliver, station, false, 7},
      {"a passenger's destination", kMissionPassenger, station, false, 8},
      {"a pilot's destination", kMissionBringInPilot, station, false, 8},
      {"some other record", kMissionPassenger, &gTraffic[40], false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreeMissionList(&player->missions);
    MissionRecord* m = Give(c.kind, 55, there);
    // With the seeds apart, the record lost is no longer the ship the offer was about, so the
    // mission stays.
    if (c.regenerated) m->targetSeed = target->seed + 1111;
    // Bound for the other station and without a target, so it must outlive every case.
    MissionRecord* other = Give(kMissionPassenger, 56, here);
    const uint16_t units = stack->count;
    FailMissionsOnTrafficLoss(c.lost);
    if (c.line == 0) {
      EXPECT_EQ(List(), (std::vector<MissionRecord*>{m, other}));
      EXPECT_EQ(Said(), "");
    } else {
      EXPECT_EQ(List(), std::vector<MissionRecord*>{other});
      EXPECT_EQ(Said(), Line(c.line));
    }
    EXPECT_EQ(stack->count, c.line == 7 ? units - 1 : units);
  }

  gPlayerState.playerShip = nullptr;
  FailMissionsOnTrafficLoss(target);
  EXPECT_EQ(Said(), "");
}

}  // namespace
