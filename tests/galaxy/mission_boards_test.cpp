// The stations' boards of offers: the five kinds of offer drawn over a small hand-made traffic
// table (their candidates, near and far, their texts and rewards, the draws in their order),
// the three boards' rotations of kinds, and the boards of a whole generated galaxy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/random.h"
#include "engine/settings.h"
#include "flight/ship_fixture.h"
#include "flight/ships/crew.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/missions.h"
#include "galaxy/person_names.h"
#include "galaxy/sector_grid.h"
#include "platform/clock.h"

namespace {

// A replay of the draws an offer takes, on a state of its own.
struct Draws {
  // Starts as a copy of the state the generator under test will use. The tests compare it with
  // gGenState afterwards, so a draw too many or too few shows even when the offer itself looks
  // right.
  uint32_t s;
  uint32_t Below(uint32_t n) { return RandomBelow(&s, n); }
  // The value drawn is the new state itself, unlike Below, which cuts a draw down to 0..n-1.
  uint32_t Step() { return s = StepGenerator(s); }
};

// k counts from zero in catalogue order. It goes down only on mission cargos, because && stops
// before k-- for other items. If k is not below the number of such cargos, the walk runs out and
// gives null.
ItemDef* NthMissionCargo(uint32_t k) {
  for (ItemDef* item = gItemList; item; item = item->next)
    if (item->type == kItemMissionCargo && k-- == 0) return item;
  return nullptr;
}

// Builds the text a target's offer must carry: the callsign, a space, then the sector in brackets,
// as in "[11,11]" for record 6.
std::string TargetText(const TrafficRecord* t) {
  char callsign[kPersonTextSize] = {};
  MakeTrafficCallsign(t, callsign);
  return std::string(callsign) + " [" + std::to_string(t->sectorX) + "," + std::to_string(t->sectorY) + "]";
}

// Leaves out next, since the expected records are never linked into a list. targetKilled is held
// to 0 rather than to want, because a new offer must start with its person alive.
void ExpectSameOffer(const MissionRecord& got, const MissionRecord& want) {
  EXPECT_EQ(got.kind, want.kind);
  EXPECT_EQ(got.cargo, want.cargo);
  EXPECT_EQ(got.subject, want.subject);
  EXPECT_EQ(got.seed, want.seed);
  EXPECT_EQ(got.targetKilled, 0);
  EXPECT_EQ(got.target, want.target);
  EXPECT_EQ(got.destination, want.destination);
  EXPECT_STREQ(got.text, want.text);
  EXPECT_EQ(got.targetSeed, want.targetSeed);
  EXPECT_EQ(got.reward, want.reward);
}

// Lays out a small traffic table around one offering station and works out by hand the offers the
// generators must make from it. The candidate lists in ExpectedCarry and ExpectedTarget restate
// the table built in SetUp, so a record added or moved in one place has to be changed in the
// other.
class MissionBoards : public ShipTest {
 protected:
  static constexpr int32_t kX = 10, kY = 10;   // the offering station's sector

  void SetUp() override {
    ShipTest::SetUp();
    // Map points at the cell centres: neighbours lie 800 apart, so 4 cells is near, 5 is not.
    for (int32_t y = 0; y < kSectorColumns; ++y)
      for (int32_t x = 0; x < kSectorColumns; ++x) {
        SectorRecord& s = gSectors[x + kSectorColumns * y];
        s = SectorRecord{};
        // Cells are 8 map units wide. Cell 10 has its centre at 84 and cell 12 at 100, and those
        // 16 units count as a distance of 1600.
        s.mapX = (static_cast<float>(x) + 0.5f) * 8.0f;
        s.mapY = (static_cast<float>(y) + 0.5f) * 8.0f;
      }
    dock_.portCount = 2;
    noPorts_.portCount = 0;
    holder_.crewPosts = 1;   // a crew of one, and berths to spare
    holder_.berths = 4;
    holder_.baseArmour = 60;
    full_.crewPosts = 1;     // a crew of one in its one berth
    full_.berths = 1;
    full_.baseArmour = 10;
    crewed_.crewPosts = 3;
    crewed_.berths = 3;
    crewed_.baseArmour = 40;

    Put(1, kRoleTradeStation, kX, kY, &dock_);   // the offering station
    Put(2, kRoleTradeStation, 12, 10, &dock_);   // near
    Put(3, kRolePoliceStation, 20, 10, &dock_);  // far
    Put(4, kRolePirateBase, 11, 10, &noPorts_);  // no port: nowhere to deliver
    Put(5, kRoleTradeStation, kX, kY, &dock_);   // the station's own sector
    Put(6, kRolePirate, 11, 11, &holder_);       // near, holds a prisoner
    Put(7, kRolePoliceStation, 25, 25, &holder_);   // far, holds three
    Put(8, kRolePirate, 9, 10, &full_);          // near, no berth for a prisoner
    Put(9, kRolePolice, 10, 12, &holder_);       // near, police hold nobody
    Put(10, kRoleTrader, kX, kY, &crewed_);      // the station's own sector
    // This pirate is one cell away and has free berths, so only its slot number rules it out. If
    // slot 0 were searched, the chosen sets would show it.
    Put(0, kRolePirate, 11, 10, &holder_);       // the player's own record: never a candidate
    Put(11, kRoleTradeStation, -1, -1, &dock_);  // off the map (a damaged record): never either
    // A pirate with free berths that the expected lists leave out, so an offer naming it fails the
    // comparison.
    Put(12, kRolePirate, 40, 3, &holder_);

    station = AppendNewShip();
    station->role = kRoleTradeStation;
    station->hull = &dock_;
    station->sectorX = kX;
    station->sectorY = kY;
    // The ship and record 1 stand for the same station: the board functions are given the ship,
    // while offers about a target must name the record as their destination.
    station->traffic = &gTraffic[1];
    station->market = new StationMarket{};
  }

  // Seeds lie 977 apart, far more than the four berths of the largest hull here, so the people
  // numbered upward from one record's seed never run into those of the next. Record 6 gets 55862
  // and record 7 gets 56839.
  TrafficRecord* Put(uint32_t i, uint32_t kind, int32_t x, int32_t y, HullDef* hull) {
    TrafficRecord& r = gTraffic[i];
    r = Record(kind, 50000 + 977 * i, hull);
    r.sectorX = x;
    r.sectorY = y;
    return &r;
  }
  static TrafficRecord* At(uint32_t i) { return &gTraffic[i]; }
  // The distance from the offering station in whole hundreds, the unit the carrying rewards are
  // reckoned in: 16 for record 2, two cells away, and 80 for record 3, ten cells away.
  static int64_t Hundreds(const TrafficRecord* r) { return SectorDistance(gSectors, kX, kY, r->sectorX, r->sectorY) / 100; }

  // The offer of kind 1 or 2 that the draws from gen must give.
  MissionRecord ExpectedCarry(uint32_t kind, Draws& d) const {
    // Zeroed, so a carrying offer is also expected to have no target, an empty text and a
    // targetSeed of 0.
    MissionRecord e{};
    e.kind = kind;
    e.seed = d.Step();
    if (kind == kMissionDeliver) {
      // The cargo is drawn between the seed and the destination. A passenger offer skips this
      // draw, so the two kinds part ways in the sequence from here on.
      e.cargo = NthMissionCargo(d.Below(gMissionCargoCount));
      if (!e.cargo) {
        ADD_FAILURE() << "fewer mission cargos in the catalogue than gMissionCargoCount";
        return e;
      }
      e.subject = e.cargo->id;
    } else {
      // A passenger has no record of their own, so the offer's seed serves as the person's
      // identity.
      e.subject = e.seed;
    }
    // The draws index these lists, so they must stay in table order. The even chance picks which
    // list is used, and the near station is in both, so it comes up about three times in four.
    // Below(1) can only give 0 but is still called, to keep the replay in step with the real pick.
    const std::vector<TrafficRecord*> all{At(2), At(3)}, near{At(2)};
    e.destination = d.Below(100) < 50 ? near[d.Below(1)] : all[d.Below(2)];
    const int64_t h = Hundreds(e.destination);
    // One value is taken and thrown away here. Without it the reward below would be worked out
    // from the wrong draw.
    d.Step();
    // r runs from 0 to h inclusive, so the reward lies between one and three times its base. For a
    // passenger to record 2, h is 16 and the pay runs from 16 * 30 = 480 to 48 * 30 = 1440.
    const int64_t r = d.Below(static_cast<uint32_t>(h + 1));
    e.reward = static_cast<int32_t>(kind == kMissionDeliver ? (h + 2 * r) * e.cargo->size * 6 : (h + 2 * r) * 30);
    return e;
  }

  // The offer of kind 3, 4 or 5.
  MissionRecord ExpectedTarget(uint32_t kind, Draws& d) const {
    // Holding a prisoner takes a pirate or a police station with a berth beyond its crew, which
    // rules out record 8 (full) and record 9 (police). The other two kinds need just a crew, so
    // they take all four.
    std::vector<TrafficRecord*> all, near;
    if (kind == kMissionFreePrisoner) {
      all = {At(6), At(7)};
      near = {At(6)};
    } else {
      all = {At(6), At(7), At(8), At(9)};
      near = {At(6), At(8), At(9)};
    }
    MissionRecord e{};
    e.kind = kind;
    e.seed = d.Step();
    e.destination = At(1);
    // Only one side of the conditional runs, so choosing the target costs two draws whichever list
    // is used.
    e.target = d.Below(100) < 75 ? near[d.Below(static_cast<uint32_t>(near.size()))]
                                 : all[d.Below(static_cast<uint32_t>(all.size()))];
    std::strcpy(e.text, TargetText(e.target).c_str());
    e.targetSeed = e.target->seed;
    const int32_t b = e.target->hull->baseArmour;
    const int32_t rate = kind == kMissionKillCrew ? 15 : 30;
    // The armour sets the pay, from b to 2b times the rate. With b = 60 a killing pays 900 to 1800
    // and the other two kinds 1800 to 3600.
    e.reward = (static_cast<int32_t>(d.Below(static_cast<uint32_t>(b + 1))) + b) * rate;
    const uint32_t c = RecordCrewCount(e.target->seed, e.target->hull);
    const uint32_t seed = e.target->seed;
    switch (kind) {
      case kMissionFreePrisoner:
        // People are numbered from the record's seed: the crew are seed + 1 to seed + c, and
        // prisoners follow. With a crew of one in four berths, a pirate's prisoner is seed + 2,
        // while a police station draws among seed + 2 to seed + 4. This draw comes after the
        // reward's, and a pirate takes none.
        e.subject = seed + c + 1;
        if (e.target->kind == kRolePoliceStation)
          e.subject += d.Below(static_cast<uint32_t>(e.target->hull->berths) - c);
        break;
      // The pilot is the first of the crew, so no draw is needed. A killing draws among the whole
      // crew and may name the pilot too.
      case kMissionBringInPilot: e.subject = seed + 1; break;
      default: e.subject = seed + 1 + d.Below(c); break;
    }
    return e;
  }

  // Calls the real generator for a kind. The target kinds are also handed the offering station's
  // record, because that is where they are finished.
  static bool Generate(uint32_t kind, MissionRecord* m) {
    switch (kind) {
      case kMissionDeliver: return GenerateDeliveryMission(m, kX, kY);
      case kMissionPassenger: return GeneratePassengerMission(m, kX, kY);
      case kMissionFreePrisoner: return GenerateFreePrisonerMission(m, kX, kY, At(1));
      case kMissionBringInPilot: return GenerateBringInPilotMission(m, kX, kY, At(1));
      default: return GenerateKillCrewMission(m, kX, kY, At(1));
    }
  }

  std::vector<MissionRecord*> Board() const {
    std::vector<MissionRecord*> v;
    for (MissionRecord* m = station->market->missionOffers; m; m = m->next) v.push_back(m);
    return v;
  }

  // The traffic records point at these hulls, so changing one during a test changes every record
  // that uses it.
  HullDef dock_{}, noPorts_{}, holder_{}, full_{}, crewed_{};
  ShipRecord* station = nullptr;
};

// --- The five kinds ---------------------------------------------------------------------------

TEST_F(MissionBoards, EachKindDrawsItsOfferFromItsCandidatesNearAndFar) {
  for (uint32_t kind = kMissionDeliver; kind <= kMissionKillCrew; ++kind) {
    SCOPED_TRACE(kind);
    std::set<TrafficRecord*> chosen;
    for (uint32_t start = 1; start <= 60; ++start) {
      // The product wraps in 32 bits, which scatters the small start numbers over the whole range
      // of states.
      Draws d{start * 2654435761u};
      gGenState = d.s;
      const MissionRecord want = kind <= kMissionPassenger ? ExpectedCarry(kind, d) : ExpectedTarget(kind, d);
      MissionRecord got{};
      // Junk in every byte makes a field the generator forgets to set show up in the comparison.
      // next is put back to null because generators keep the link they find.
      std::memset(&got, 0x5A, sizeof got);
      got.next = nullptr;
      ASSERT_TRUE(Generate(kind, &got));
      ExpectSameOffer(got, want);
      EXPECT_EQ(gGenState, d.s) << "the same number of draws";
      chosen.insert(kind <= kMissionPassenger ? got.destination : got.target);
    }
    // Over sixty offers every candidate, near and far, comes up.
    const std::set<TrafficRecord*> candidates =
        kind <= kMissionPassenger     ? std::set<TrafficRecord*>{At(2), At(3)}
        : kind == kMissionFreePrisoner ? std::set<TrafficRecord*>{At(6), At(7)}
                                       : std::set<TrafficRecord*>{At(6), At(7), At(8), At(9)};
    EXPECT_EQ(chosen, candidates);
  }
}

TEST_F(MissionBoards, WithoutACandidateAnOfferIsNotMadeAndDrawsNothing) {
  // What stays in the table is every record that must not count: the one without a port, those in
  // the station's own sector, the player's, the one off the map and record 12.
  for (uint32_t i : {2u, 3u, 6u, 7u, 8u, 9u}) gTraffic[i] = TrafficRecord{};
  for (uint32_t kind = kMissionDeliver; kind <= kMissionKillCrew; ++kind) {
    SCOPED_TRACE(kind);
    MissionRecord next{};
    MissionRecord m{};
    m.kind = 9;
    m.reward = 12;
    m.next = &next;
    gGenState = 4242;
    EXPECT_FALSE(Generate(kind, &m));
    // Not even the seed may be drawn. The board test relies on this when it passes over kinds that
    // find no candidate.
    EXPECT_EQ(gGenState, 4242u);
    EXPECT_EQ(m.kind, 0u);
    EXPECT_EQ(m.reward, 0);
    EXPECT_EQ(m.next, &next) << "still linked where it was";
  }
  // A target's offer is finished at the offering station: without its record there is none.
  Put(6, kRolePirate, 11, 11, &holder_);
  MissionRecord m{};
  // Record 6 is a fit target again, so the refusal can only come from the null station record.
  EXPECT_FALSE(GenerateKillCrewMission(&m, kX, kY, nullptr));
}

TEST_F(MissionBoards, RewardsSaturateInsteadOfWrapping) {
  holder_.baseArmour = INT32_MAX;
  gTraffic[7] = TrafficRecord{};
  // Record 8 has to go: its hull has an armour of 10 and would pay 300 at most. Record 6 is then
  // the only target left, and its hull is the one just changed.
  gTraffic[8] = TrafficRecord{};
  gTraffic[9] = TrafficRecord{};
  for (ItemDef* item = gItemList; item; item = item->next)
    if (item->type == kItemMissionCargo) item->size = 1 << 30;
  // Even the smallest draw overflows: the least killing pays INT32_MAX * 15, and the least
  // delivery 16 * 2^30 * 6, so every start must end at the limit.
  for (uint32_t start = 1; start <= 20; ++start) {
    MissionRecord m{};
    gGenState = start;
    ASSERT_TRUE(GenerateKillCrewMission(&m, kX, kY, At(1)));
    EXPECT_EQ(m.reward, INT32_MAX);
    gGenState = start;
    ASSERT_TRUE(GenerateDeliveryMission(&m, kX, kY));
    EXPECT_EQ(m.reward, INT32_MAX);
  }
}

TEST_F(MissionBoards, ATargetsTextStopsAt255Characters) {
  // A language file whose one ship name alone is longer than the text can hold.
  const std::string bank = "[SHIPNAMES]\n" + std::string(300, 'Q') + "\n[END]\n";
  FreeTextBank(&gTextBank);
  ASSERT_TRUE(LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(bank.data()), bank.size()));
  IndexNameLists();
  MissionRecord m{};
  // With no zero byte beforehand, a length of 255 can only come from a terminator the generator
  // wrote itself.
  std::memset(m.text, 'x', sizeof m.text);
  gGenState = 99;
  ASSERT_TRUE(GenerateBringInPilotMission(&m, kX, kY, At(1)));
  EXPECT_EQ(std::strlen(m.text), 255u);
  // The text is cut at its tail: the six characters before the ship name are still there, then the
  // space and the start of the long name.
  EXPECT_EQ(std::string(m.text).substr(6, 2), " Q");
}

// --- The boards -------------------------------------------------------------------------------

TEST_F(MissionBoards, EachBoardTriesTheKindsOfItsRoleInTheRotationItDraws) {
  using Rotations = std::vector<std::vector<uint32_t>>;
  struct RoleBoard {
    const char* name;
    void (*fill)(ShipRecord*);
    Rotations rotations;   // by the drawn k
  };
  // Each role has three kinds, and the drawn k says which is tried first; the others follow in a
  // circle. At a trade station with k = 1 the order is 2, 3, 1, so when no station can be flown
  // to, kind 2 is passed over and kind 3 is made.
  const RoleBoard boards[] = {
      {"trade station", GenerateTradeStationMissions, {{1, 2, 3}, {2, 3, 1}, {3, 1, 2}}},
      {"police station", GeneratePoliceStationMissions, {{1, 2, 4}, {2, 4, 1}, {4, 1, 2}}},
      {"pirate base", GeneratePirateBaseMissions, {{3, 4, 5}, {4, 5, 3}, {5, 3, 4}}},
  };
  struct Galaxy {
    const char* name;
    std::vector<uint32_t> emptied;   // records taken out of the table
    std::set<uint32_t> possible;     // the kinds that still find a candidate
  };
  const Galaxy galaxies[] = {
      {"everything on offer", {}, {1, 2, 3, 4, 5}},
      {"no station to fly to", {2, 3}, {3, 4, 5}},
      {"nobody holds a prisoner", {6, 7}, {1, 2, 4, 5}},
      {"nothing anywhere", {2, 3, 6, 7, 8, 9}, {}},
  };
  // Kept so that each case starts from the full table, whatever the case before emptied.
  const std::vector<TrafficRecord> table(gTraffic, gTraffic + 13);
  for (const Galaxy& g : galaxies) {
    for (const RoleBoard& b : boards) {
      for (uint32_t start : {11u, 222u, 3333u}) {
        SCOPED_TRACE(std::string(g.name) + ", " + b.name + ", start " + std::to_string(start));
        std::copy(table.begin(), table.end(), gTraffic);
        for (uint32_t i : g.emptied) gTraffic[i] = TrafficRecord{};
        ClearMissionOffers(station->market);

        // The board's draws as they must come: one gRandState value, the count, and for each
        // offer the start of the rotation and the first kind of it that finds a candidate.
        Draws top{start};
        const uint32_t gen = top.Step();
        Draws d{gen};
        const uint32_t n = d.Below(31);
        std::vector<MissionRecord> want;
        for (uint32_t i = 0; i < n; ++i) {
          // The rotation is drawn for every one of the n turns, even when none of its kinds can be
          // made. A bare galaxy therefore still moves the state while its board stays empty.
          const uint32_t k = d.Below(3);
          for (uint32_t kind : b.rotations[k]) {
            if (!g.possible.count(kind)) continue;
            MissionRecord e{};
            // The expected offers come from the real generators, since the hand-made lists hold
            // only for the full table. The state is lent to gGenState and taken back, so both
            // sides share one run of draws.
            gGenState = d.s;
            EXPECT_TRUE(Generate(kind, &e));
            d.s = gGenState;
            want.push_back(e);
            break;
          }
        }

        gRandState = start;
        b.fill(station);
        EXPECT_EQ(gRandState, top.s) << "one value of gRandState";
        EXPECT_EQ(gGenState, d.s);
        const std::vector<MissionRecord*> got = Board();
        ASSERT_EQ(got.size(), want.size()) << n << " drawn";
        for (size_t i = 0; i < got.size(); ++i) {
          SCOPED_TRACE(i);
          ExpectSameOffer(*got[i], want[i]);
        }
        // Guards the starts chosen above: one that drew a count of zero would pass every
        // comparison without testing a thing.
        if (!g.possible.empty()) {
          EXPECT_GT(got.size(), 0u);
        }
      }
    }
  }
}

TEST_F(MissionBoards, ABoardDrawnEmptyStaysEmpty) {
  uint32_t start = 1;
  for (;; ++start) {
    // Follows the board's own steps on a local copy: one step of the start gives the second state,
    // whose first draw below 31 is the count.
    uint32_t gen = StepGenerator(start);
    if (RandomBelow(&gen, 31) == 0) break;
  }
  gRandState = start;
  GenerateTradeStationMissions(station);
  EXPECT_TRUE(Board().empty());
  EXPECT_EQ(gRandState, StepGenerator(start));

  // A station without a market has no board to fill, and draws nothing.
  StationMarket* market = station->market;
  station->market = nullptr;
  gRandState = 5;
  GeneratePirateBaseMissions(station);
  EXPECT_EQ(gRandState, 5u);
  station->market = market;
}

// --- A generated galaxy -------------------------------------------------------------------------

class GeneratedBoards : public ShipTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    gGalaxyType = 0;
    gBaseDensity = 1;
    gPopulationType = 0;
    gBaseVisibility = 1;
    gAsteroidProbability = gNebulaProbability = 20;
    // A fixed clock keeps the time of the run from changing the galaxy. TearDown takes it away
    // again so that later tests get the real one.
    const SystemTime t{2026, 12, 3, 16, 22, 10, 0, 0};
    SetHandSystemTime(&t);
    ClearPlayerState(&gPlayerState);
    gPlayerState.gameMode = 1;
    gPlayerState.gameId = 1234;
    GenerateGalaxy();
  }
  void TearDown() override {
    SetHandSystemTime(nullptr);
    ShipTest::TearDown();
  }
};

TEST_F(GeneratedBoards, EveryStationsBoardOffersWhatItsRoleOffersAndNamesItTruly) {
  std::set<uint32_t> kindsSeen;
  uint32_t boards = 0;
  for (uint32_t i = 1; i < kTrafficCount && boards < 90; ++i) {
    TrafficRecord* rec = &gTraffic[i];
    // Relies on the three station roles being neighbours in the enumeration, trade station first
    // and pirate base last.
    if (rec->kind < kRoleTradeStation || rec->kind > kRolePirateBase) continue;
    ++boards;
    ShipRecord* s = AppendNewShip();
    s->role = rec->kind;
    s->hull = rec->hull;
    s->sectorX = rec->sectorX;
    s->sectorY = rec->sectorY;
    s->traffic = rec;
    s->market = new StationMarket{};
    std::set<uint32_t> allowed;
    switch (rec->kind) {
      case kRoleTradeStation: GenerateTradeStationMissions(s); allowed = {1, 2, 3}; break;
      case kRolePoliceStation: GeneratePoliceStationMissions(s); allowed = {1, 2, 4}; break;
      default: GeneratePirateBaseMissions(s); allowed = {3, 4, 5}; break;
    }
    uint32_t n = 0;
    for (const MissionRecord* m = s->market->missionOffers; m; m = m->next, ++n) {
      SCOPED_TRACE("station " + std::to_string(i) + ", kind " + std::to_string(m->kind));
      kindsSeen.insert(m->kind);
      ASSERT_TRUE(allowed.count(m->kind));
      EXPECT_GE(m->reward, 0);
      ASSERT_NE(m->destination, nullptr);
      // Shows that the pointer leads into the traffic table before anything is read through it.
      ASSERT_LT(TrafficIndex(m->destination), kTrafficCount);
      if (m->kind <= kMissionPassenger) {
        const TrafficRecord* d = m->destination;
        EXPECT_TRUE(d->kind >= kRoleTradeStation && d->kind <= kRolePirateBase && d->hull->portCount > 0);
        EXPECT_TRUE(d->sectorX != rec->sectorX || d->sectorY != rec->sectorY);
        EXPECT_EQ(m->target, nullptr);
        EXPECT_STREQ(m->text, "");
        if (m->kind == kMissionDeliver) {
          ASSERT_NE(m->cargo, nullptr);
          EXPECT_EQ(m->cargo->type, static_cast<uint32_t>(kItemMissionCargo));
          EXPECT_EQ(m->subject, m->cargo->id);
        } else {
          EXPECT_EQ(m->subject, m->seed);
        }
        continue;
      }
      const TrafficRecord* t = m->target;
      EXPECT_EQ(m->destination, rec);
      ASSERT_NE(t, nullptr);
      ASSERT_GT(TrafficIndex(t), 0u) << "never the player's own record";
      ASSERT_LT(TrafficIndex(t), kTrafficCount);
      EXPECT_TRUE(t->sectorX != rec->sectorX || t->sectorY != rec->sectorY);
      EXPECT_EQ(m->targetSeed, t->seed);
      EXPECT_EQ(std::string(m->text), TargetText(t));
      // The person is one of those the target's ship carries.
      const uint32_t c = RecordCrewCount(t->seed, t->hull);
      ASSERT_GT(c, 0u);
      switch (m->kind) {
        case kMissionFreePrisoner:
          ASSERT_TRUE(t->kind == kRolePirate || t->kind == kRolePoliceStation);
          // There must be a berth beyond the crew, or the ship could not hold the prisoner the
          // offer names.
          ASSERT_LT(static_cast<int32_t>(c), t->hull->berths);
          if (t->kind == kRolePirate) {
            EXPECT_EQ(m->subject, t->seed + c + 1);
          } else {
            EXPECT_GE(m->subject, t->seed + c + 1);
            EXPECT_LE(m->subject, t->seed + static_cast<uint32_t>(t->hull->berths));
          }
          break;
        case kMissionBringInPilot: EXPECT_EQ(m->subject, t->seed + 1); break;
        default:
          EXPECT_GE(m->subject, t->seed + 1);
          EXPECT_LE(m->subject, t->seed + c);
          break;
      }
    }
    EXPECT_LE(n, kMissionMostOffers);
  }
  // Fails if the galaxy has fewer than 90 stations, so the checks above cannot pass on a handful
  // of boards.
  EXPECT_EQ(boards, 90u);
  EXPECT_EQ(kindsSeen, (std::set<uint32_t>{1, 2, 3, 4, 5}));
}

}  // namespace
