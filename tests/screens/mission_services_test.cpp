// The missions service, the most-wanted board's tracking and the fines, run as the player runs
// them: the page drawn, a row focused, the overlay opened, the button's callback called. The
// accept refusals and their order, what comes aboard, the target marks, finishing at and away
// from the destination, and the fines with the arrest roll on injected draws.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "engine/ui/ui_list_sources.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/ship_fixture.h"
#include "flight/ships/crew.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_list.h"
#include "galaxy/missions.h"
#include "galaxy/most_wanted.h"
#include "galaxy/person_names.h"
#include "galaxy/traffic_record.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_windows.h"
#include "screens/ui_systems.h"
#include "support/drawn_text.h"
#include "support/headless_ship_screens.h"

namespace {

// Item ids for FindItemById. With 2602 aboard a target can be marked, with 2600 it cannot, so a
// case can tell a ship with a scanner from one whose scanner tracks.
constexpr uint32_t kTrackingScanner = 2602, kPlainScanner = 2600;

using Rows = std::vector<std::string>;

// Sets up a trader docked at a trade station, with a posted pilot and three traffic records: the
// station's own, another destination and a mission target. Tests bend this state, open a popup
// over a focused row, call the button's callback and read the answer from the drawn message.
class LawServices : public ShipTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    SetUpHeadlessShipScreens();
    gTextBank.font = &gTahomaFont;
    hull = *HullForRole(kRoleTrader);
    // The hull is a copy of the catalogue's entry, so its size and berths can be changed here
    // alone. The copied link is cut so that the copy does not lead into the catalogue's list.
    hull.next = nullptr;
    hull.size = 60;
    hull.berths = 4;
    stationHull = *FindHullById(1004);
    stationHull.next = nullptr;
    // Equal to hull.size, so the ship just fits by default and a case needs to take away only one
    // tonne to be refused.
    stationHull.maxDockSize = 60;
    ship = AppendNewShip();
    ship->hull = &hull;
    ship->role = kRoleTrader;
    ship->freeCargo = 20;
    ship->freeBerths = hull.berths;
    ship->credits = 1000;
    pilot = AddCrewMember(ship, 0x3001, kCrewOnDuty);
    AssignCrewToPost(ship, pilot);
    gPlayerState.playerShip = ship;
    // The arrest chance follows this count once it is above 0. Starting at -10, eleven payments
    // bring it to 1, and the twelfth is the first that can go wrong.
    gPlayerState.finePayments = -10;
    here = &gTraffic[10];
    there = &gTraffic[11];
    target = &gTraffic[12];
    for (TrafficRecord* r : {here, there, target}) {
      *r = TrafficRecord{};
      r->hull = &stationHull;
      r->seed = 5000 + static_cast<uint32_t>(r - gTraffic);
      r->sectorX = 3;
      r->sectorY = 4;
    }
    // The loop gave all three records the station's hull. The target is a ship, so it gets a
    // pirate's hull afterwards.
    target->hull = HullForRole(kRolePirate);
    station = AppendNewShip();
    station->role = kRoleTradeStation;
    station->hull = &stationHull;
    station->traffic = here;
    station->market = new StationMarket{};
    gShipUi.shownShip = ship;
    gShipUi.dockedStation = station;
  }
  void TearDown() override {
    // The list sources are globals that outlive the fixture, so they are emptied before the ships
    // and markets they list go away. Kind 0 and the controls' source are left as they are.
    for (uint32_t k = 1; k < kUiListKindCount; ++k)
      if (k != kUiListControls) gUiListSources[k] = {};
    ResetUiSystem(&gShipUi);
    ShipTest::TearDown();
  }

  // Adds at the tail by walking the links themselves, so an empty list needs no special case and
  // entry n on a page is the nth record appended. The fixed seed 0x4242 and subject 0x7777 are
  // what the expected messages are named from.
  static MissionRecord* Append(MissionRecord** head, uint32_t kind, TrafficRecord* destination) {
    MissionRecord* m = new MissionRecord{};
    m->kind = kind;
    m->seed = 0x4242;
    m->subject = 0x7777;
    m->destination = destination;
    m->reward = 600;
    while (*head) head = &(*head)->next;
    *head = m;
    return m;
  }
  MissionRecord* Offer(uint32_t kind) {
    // Relies on the order of the mission kinds: those up to kMissionPassenger lead to the other
    // record, later ones end at this station. From kMissionFreePrisoner on, a target is set as
    // well.
    MissionRecord* m = Append(&station->market->missionOffers, kind, kind <= kMissionPassenger ? there : here);
    if (kind == kMissionDeliver) {
      m->cargo = FindItemById(3215);   // a 4t monument
      m->subject = m->cargo->id;
    }
    if (kind >= kMissionFreePrisoner) m->target = target;
    return m;
  }
  uint32_t Count(const MissionRecord* m) const {
    uint32_t n = 0;
    for (; m; m = m->next) ++n;
    return n;
  }

  // The page with the entry's row focused, and the popup over it.
  void OpenOver(uint32_t page, uint32_t under, uint32_t entry, uint32_t popup) {
    // Tests call this repeatedly, so the sprites and the window stack of the round before must go
    // first. Otherwise Said could read an earlier message's text.
    FreeAllSprites();
    ClearSpriteLists();
    ResetUiWindowStack(&gShipUi);
    gShipUi.currentWindow = page;
    gShipUi.previousWindow = under;
    DrawCurrentWindow(&gShipUi);
    UiWindow& w = gShipUi.windows[page];
    // The page must be drawn before this search, because drawing fills the list rows. The row is
    // matched by its value and not by its element index, and listRow keeps out other controls that
    // hold the same number.
    for (uint32_t e = 0; e < kUiElementCount; ++e)
      if (w.elements[e].active && w.elements[e].listRow && w.elements[e].value == entry) {
        w.focus = e;
        OpenWindow(&gShipUi, popup);
        return;
      }
    // FAIL returns from this helper only; the test that called it runs on.
    FAIL() << "no row shows entry " << entry;
  }
  void OpenOffer(uint32_t entry) { OpenOver(kMissionBoardWindow, kStationPage, entry, kMissionOfferPopup); }
  void OpenMission(uint32_t entry) { OpenOver(kShipMissionsWindow, kShipPage, entry, kMissionPopup); }
  // No row is focused here, since the fines belong to the pilot and not to a list entry. The
  // overlay lies over the station page, which is where an arrest message must lead back to.
  void OpenLegalStatus() {
    FreeAllSprites();
    ClearSpriteLists();
    ResetUiWindowStack(&gShipUi);
    gShipUi.currentWindow = kStationPage;
    gShipUi.previousWindow = kShipPage;
    DrawCurrentWindow(&gShipUi);
    OpenWindow(&gShipUi, kLegalStatusPopup);
  }

  // Reads back what was really drawn: only lines with the message panel's tag and font count, so
  // text of the page below stays out. The window check is not fatal, so the rows are still
  // returned and compared.
  static Rows Said() {
    EXPECT_EQ(gShipUi.currentWindow, kShipMessageWindow);
    Rows rows;
    for (const DrawnLine& l : DrawnLines(gEngine.mainSprites, UiPanelTag(kShipMessageWindow), gSubTahomaFont))
      rows.push_back(l.text);
    return rows;
  }
  // A message of section lines as ShowMessage lays them out: one drawn row each.
  static Rows Lines(const char* key, std::initializer_list<uint32_t> lines) {
    Rows rows;
    for (uint32_t k : lines) rows.push_back(Line(key, k));
    return rows;
  }
  // k is an offset from the line the section search returns. Expected texts thus come from the
  // loaded bank, and no wording is spelled out in the tests.
  static std::string Line(const char* key, uint32_t k) {
    return TextLine(&gTextBank, FindTextSection(&gTextBank, key, gShipUi.sectionLine) + k);
  }
  // A throwaway crew member with nothing but the seed set is enough, because the name follows from
  // the seed. The same seed therefore gives the name a message should show.
  static std::string Name(uint32_t seed) {
    const CrewMember p{seed, 0, 0, 0, nullptr};
    char name[kPersonTextSize];
    MakePersonName(&p, name);
    return name;
  }
  static std::string Callsign(const TrafficRecord* rec) {
    char c[kPersonTextSize];
    MakeTrafficCallsign(rec, c);
    return c;
  }
  static std::string ItemName(const ItemDef* item) { return TextLine(&gTextBank, item->textLine + 1); }

 public:   // the case tables arrange the fixture
  // The ship, the station and the records point at these two members, so a case that changes
  // maxDockSize changes the destination's docks at once.
  HullDef hull{}, stationHull{};
  ShipRecord* ship = nullptr;
  ShipRecord* station = nullptr;
  CrewMember* pilot = nullptr;
  TrafficRecord *here = nullptr, *there = nullptr, *target = nullptr;
};

const char* const kAccept = "[ACCEPT MISSION]";

// Each row starts from the same state, breaks one rule or two, and accepts. Where two are broken,
// the message tells which was checked first.
TEST_F(LawServices, AnOfferIsTakenOrRefusedByTheFirstRuleItBreaks) {
  struct Case {
    const char* what;
    uint32_t kind;
    // Runs after the reset and after the offer is on the board, so whatever it changes is what the
    // callback finds.
    std::function<void(LawServices&)> arrange;
    bool taken;
    std::function<Rows(LawServices&)> said;
  };
  auto accepted = [](LawServices&) { return Lines(kAccept, {3}); };
  auto tooBig = [](LawServices&) { return Lines(kAccept, {19, 20}); };
  const Case cases[] = {
      {"a delivery that just fits the hold and the docks", kMissionDeliver,
       [](LawServices& t) {
         // Four free tonnes for a 4t monument, and a 60t hull at 60t docks: both limits include
         // the exact fit.
         t.ship->freeCargo = 4;
         t.stationHull.maxDockSize = t.hull.size;
       },
       true, accepted},
      {"a delivery without room", kMissionDeliver, [](LawServices& t) { t.ship->freeCargo = 3; }, false,
       [](LawServices&) {
         return Rows{Line(kAccept, 1), Line(kAccept, 2) + " " + ItemName(FindItemById(3215)) + "."};
       }},
      {"a delivery whose stack aboard counts all it can", kMissionDeliver,
       [](LawServices& t) {
         ItemStack* held = AddItemUnit(t.ship, FindItemById(3215));
         ASSERT_NE(held, nullptr);
         held->count = kMaxStackCount;
         // The hold gets its 20 tonnes back after the unit was loaded. The refusal has the same
         // words as a full hold, so only the stack's count may be left to cause it.
         t.ship->freeCargo = 20;
       },
       false,
       [](LawServices&) {
         return Rows{Line(kAccept, 1), Line(kAccept, 2) + " " + ItemName(FindItemById(3215)) + "."};
       }},
      {"a delivery to docks one tonne too small", kMissionDeliver,
       [](LawServices& t) { t.stationHull.maxDockSize = t.hull.size - 1; }, false, tooBig},
      {"a passenger for a pilot of 150 fine points", kMissionPassenger,
       [](LawServices& t) { t.pilot->finePoints = 150; }, true, accepted},
      {"a passenger for a pilot of 151 fine points", kMissionPassenger,
       [](LawServices& t) { t.pilot->finePoints = 151; }, false,
       [](LawServices&) { return Rows{Name(0x7777) + " " + Line(kAccept, 9), Line(kAccept, 10)}; }},
      {"a passenger without a berth", kMissionPassenger, [](LawServices& t) { t.ship->freeBerths = 0; }, false,
       [](LawServices&) { return Rows{Line(kAccept, 4), Line(kAccept, 5) + " " + Name(0x7777) + "."}; }},
      {"a passenger to docks too small", kMissionPassenger,
       [](LawServices& t) { t.stationHull.maxDockSize = t.hull.size - 1; }, false, tooBig},
      {"a wanted pilot is refused before the berth is looked at", kMissionPassenger,
       [](LawServices& t) {
         t.pilot->finePoints = 151;
         t.ship->freeBerths = 0;
       },
       false, [](LawServices&) { return Rows{Name(0x7777) + " " + Line(kAccept, 9), Line(kAccept, 10)}; }},
      {"a kill for a police ship", kMissionKillCrew, [](LawServices& t) { t.ship->role = kRolePolice; }, false,
       [](LawServices&) { return Lines(kAccept, {14, 15, 16}); }},
      {"a kill for anyone else", kMissionKillCrew, [](LawServices&) {}, true, accepted},
      {"a prisoner to free, needing nothing", kMissionFreePrisoner, [](LawServices& t) { t.ship->freeBerths = 0; }, true,
       accepted},
      {"a seventh offer, needing nothing", kMissionFreePrisoner,
       [](LawServices& t) {
         // Six missions are the most a ship holds. They are put on its list directly, without
         // going through the accept rules.
         for (int i = 0; i < 6; ++i) Append(&t.ship->missions, kMissionBringInPilot, t.here);
       },
       false, [](LawServices&) { return Lines(kAccept, {17, 18}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All rows share one fixture, so the lists, hold, berths, role, fines and dock size that
    // earlier rows may have changed are put back here.
    FreeMissionList(&ship->missions);
    ClearMissionOffers(station->market);
    ClearItemStacks(ship);
    ship->freeCargo = 20;
    ship->freeBerths = hull.berths;
    ship->role = kRoleTrader;
    pilot->finePoints = 0;
    stationHull.maxDockSize = 60;
    Offer(kMissionBringInPilot);   // the chosen offer is the second on the board
    MissionRecord* m = Offer(c.kind);
    c.arrange(*this);
    // Measured after the arranging, which may itself add missions or use up room. For the seventh
    // offer this count is already 6.
    const uint32_t held = Count(ship->missions);
    const int32_t cargo = ship->freeCargo, berths = ship->freeBerths;

    OpenOffer(1);
    AcceptMission(&gShipUi);
    EXPECT_EQ(Said(), c.said(*this));
    EXPECT_EQ(gShipUi.previousWindow, kMissionBoardWindow) << "the overlay is closed";
    if (c.taken) {
      ASSERT_EQ(Count(ship->missions), held + 1);
      MissionRecord* last = ship->missions;
      while (last->next) last = last->next;
      EXPECT_EQ(last->kind, c.kind);
      EXPECT_EQ(last->reward, 600);
      EXPECT_EQ(last->next, nullptr);
      EXPECT_EQ(Count(station->market->missionOffers), 1u) << "gone from the board";
    } else {
      EXPECT_EQ(Count(ship->missions), held);
      // Compared by pointer: a refusal must leave the very same record in its second place on the
      // board.
      EXPECT_EQ(station->market->missionOffers->next, m) << "still on the board";
    }
    const bool cargoIn = c.taken && c.kind == kMissionDeliver;
    // Only a delivery that was taken costs hold space. In the first row 4 free tonnes become 0; a
    // refused delivery leaves the number alone.
    EXPECT_EQ(ship->freeCargo, cargo - (cargoIn ? 4 : 0));
    const bool passengerIn = c.taken && c.kind == kMissionPassenger;
    EXPECT_EQ(ship->freeBerths, berths - (passengerIn ? 1 : 0));
    if (cargoIn) {
      ASSERT_NE(ship->items, nullptr);
      EXPECT_EQ(ship->items->item->id, 3215u);
    }
    if (passengerIn) {
      // The pilot heads the crew list and the passenger follows him. Just one row of the table
      // takes a passenger, so the next member can only be that one.
      const CrewMember* p = ship->crew->next;
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->seed, 0x7777u);
      EXPECT_EQ(p->state, kCrewPassenger);
      // A passenger's own fines are derived from the seed, so the expected number can be worked
      // out again from 0x7777.
      EXPECT_EQ(p->finePoints, PassengerFinePoints(0x7777));
    }
  }
}

// The target's reveal value is 0 when hidden, -1 when known and -2 when tracked. Accepting with a
// tracking scanner turns 0 into -2 and leaves the other two alone; without one the value stays and
// the plain acceptance is shown.
TEST_F(LawServices, ATargetIsTrackedOnAcceptanceOnlyWithATrackingScanner) {
  struct Case {
    const char* what;
    uint32_t scanner;   // 0 none
    int32_t revealBefore, revealAfter;
    Rows said;
  };
  const Case cases[] = {
      {"tracking scanner, hidden target", kTrackingScanner, 0, -2, Lines(kAccept, {6, 7, 8})},
      {"tracking scanner, known target", kTrackingScanner, -1, -1, Lines(kAccept, {11, 12, 13})},
      {"tracking scanner, tracked target", kTrackingScanner, -2, -2, Lines(kAccept, {11, 12, 13})},
      {"a scanner that cannot track", kPlainScanner, 0, 0, Lines(kAccept, {3})},
      {"no scanner", 0, 0, 0, Lines(kAccept, {3})},
  };
  // These are the kinds that Offer gives a target. Each runs through the whole table, as the
  // marking must not depend on the kind.
  for (uint32_t kind : {kMissionFreePrisoner, kMissionBringInPilot, kMissionKillCrew}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", kind " + std::to_string(kind));
      FreeMissionList(&ship->missions);
      ClearMissionOffers(station->market);
      ClearItemStacks(ship);
      ship->freeCargo = 20;
      if (c.scanner) {
        // Fatal, because a scanner that did not get aboard would turn the case into the one
        // without a scanner.
        ASSERT_NE(AddItemUnit(ship, FindItemById(c.scanner)), nullptr);
      }
      target->reveal = c.revealBefore;
      Offer(kind);
      OpenOffer(0);
      AcceptMission(&gShipUi);
      EXPECT_EQ(target->reveal, c.revealAfter);
      EXPECT_EQ(Said(), c.said);
      EXPECT_EQ(Count(ship->missions), 1u);
    }
  }
}

const char* const kFinish = "[FINISH MISSION]";

// One mission goes through every refusal before it is paid. After the refusals the list must still
// hold the same record, so that a later attempt can succeed.
TEST_F(LawServices, AMissionIsFinishedOnlyAtItsDestinationWithWhatItAsks) {
  ItemDef* monument = FindItemById(3215);
  MissionRecord* m = Append(&ship->missions, kMissionDeliver, there);
  m->cargo = monument;
  m->subject = monument->id;
  const Rows away{Line(kFinish, 1) + " " + Callsign(there), Line(kFinish, 2)};

  // Docked elsewhere, and in space.
  OpenMission(0);
  FinishMission(&gShipUi);
  EXPECT_EQ(Said(), away);
  gShipUi.dockedStation = nullptr;
  OpenMission(0);
  FinishMission(&gShipUi);
  EXPECT_EQ(Said(), away);
  ASSERT_EQ(ship->missions, m);

  // At the destination without the cargo.
  gShipUi.dockedStation = station;
  // Being at the destination means that the docked station's record is the mission's destination
  // record, so pointing the station at it stands in for the flight.
  station->traffic = there;
  OpenMission(0);
  FinishMission(&gShipUi);
  EXPECT_EQ(Said(), Lines(kFinish, {5}));
  ASSERT_EQ(ship->missions, m);

  // With it: paid in full.
  ASSERT_NE(AddItemUnit(ship, monument), nullptr);
  // Read just before the payment, so the difference afterwards is the full reward of 600 and
  // nothing else.
  const int32_t credits = ship->credits;
  OpenMission(0);
  FinishMission(&gShipUi);
  EXPECT_EQ(Said(), (Rows{Name(0x4242) + " " + Line(kFinish, 3), Line(kFinish, 4)}));
  EXPECT_EQ(ship->missions, nullptr);
  EXPECT_EQ(ship->items, nullptr);
  EXPECT_EQ(ship->credits, credits + 600);
}

TEST_F(LawServices, DamagedCargoCutsTheRewardAndSaysSo) {
  ItemDef* monument = FindItemById(3215);
  station->traffic = there;
  MissionRecord* m = Append(&ship->missions, kMissionDeliver, there);
  m->cargo = monument;
  ItemStack* cargo = AddItemUnit(ship, monument);
  ASSERT_NE(cargo, nullptr);
  cargo->flags |= kStackDamaged;
  const int32_t credits = ship->credits;
  OpenMission(0);
  FinishMission(&gShipUi);
  EXPECT_EQ(Said(), (Rows{Name(0x4242) + " " + Line(kFinish, 6), Line(kFinish, 7)}));
  EXPECT_EQ(ship->missions, nullptr);
  EXPECT_GE(ship->credits, credits);
  EXPECT_LE(ship->credits, credits + 600);
}

TEST_F(LawServices, AnEntryThatIsGoneOrALostRecordChangesNothing) {
  // A row past the list as it stands now: the callbacks do nothing.
  MissionRecord* m = Offer(kMissionDeliver);
  OpenOffer(0);
  ClearMissionOffers(station->market);
  AcceptMission(&gShipUi);
  // The popup still being on top shows that the callback left without even a message.
  EXPECT_EQ(gShipUi.currentWindow, kMissionOfferPopup);
  EXPECT_EQ(ship->missions, nullptr);

  // An offer whose destination record is gone takes nobody there.
  m = Offer(kMissionDeliver);
  m->destination = nullptr;
  OpenOffer(0);
  AcceptMission(&gShipUi);
  EXPECT_EQ(Said(), Lines(kAccept, {19, 20}));
  EXPECT_EQ(ship->items, nullptr);

  // A mission whose destination is gone is finished nowhere, not at a station without a record.
  MissionRecord* lost = Append(&ship->missions, kMissionKillCrew, nullptr);
  // The kill is marked as done, so the lost destination is the only thing that can hold the
  // mission back.
  lost->targetKilled = -1;
  // Now both the station's record and the destination are null. A bare comparison of the two
  // pointers would call that a match and pay out.
  station->traffic = nullptr;
  OpenMission(0);
  FinishMission(&gShipUi);
  EXPECT_EQ(Said(), (Rows{Line(kFinish, 1), Line(kFinish, 2)}));
  EXPECT_EQ(ship->missions, lost);

  // Not docked: nothing is taken from a board.
  gShipUi.dockedStation = nullptr;
  Offer(kMissionFreePrisoner);
  gShipUi.dockedStation = station;
  OpenOffer(0);
  // The board is drawn while docked and the ship undocked before the press, so the callback has to
  // check the dock for itself.
  gShipUi.dockedStation = nullptr;
  AcceptMission(&gShipUi);
  // The one mission counted is the lost one from the step above.
  EXPECT_EQ(Count(ship->missions), 1u);
}

const char* const kTrack = "[TRACK MOST WANTED]";

// The reveal values move as they do on accepting a mission, but here a missing or unsuitable
// scanner is refused with its own message.
TEST_F(LawServices, AWantedPilotIsTrackedWithATrackingScannerOnly) {
  station->role = kRolePoliceStation;
  ClearMostWantedList();
  TrafficRecord* wanted = &gTraffic[20];
  *wanted = TrafficRecord{};
  wanted->hull = HullForRole(kRolePirate);
  wanted->bounty = 90;
  // The first slot of the board, which the page shows as entry 0. The list is global, so it is
  // emptied before this and again at the end.
  gMostWanted[0] = wanted;
  struct Case {
    const char* what;
    uint32_t scanner;
    int32_t before, after;
    Rows said;
  };
  const Case cases[] = {
      {"no scanner", 0, 0, 0, Lines(kTrack, {1, 2})},
      {"a scanner that cannot track", kPlainScanner, 0, 0, Lines(kTrack, {1, 2})},
      {"hidden", kTrackingScanner, 0, -2, Lines(kTrack, {3, 4})},
      {"known", kTrackingScanner, -1, -1, Lines(kTrack, {5, 6})},
      {"tracked", kTrackingScanner, -2, -2, Lines(kTrack, {5, 6})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearItemStacks(ship);
    ship->freeCargo = 20;
    if (c.scanner) {
      ASSERT_NE(AddItemUnit(ship, FindItemById(c.scanner)), nullptr);
    }
    wanted->reveal = c.before;
    OpenOver(kMostWantedWindow, kStationPage, 0, kMostWantedPopup);
    TrackMostWanted(&gShipUi);
    EXPECT_EQ(wanted->reveal, c.after);
    EXPECT_EQ(Said(), c.said);
  }
  // Only at the police, where the board hangs.
  wanted->reveal = 0;
  OpenOver(kMostWantedWindow, kStationPage, 0, kMostWantedPopup);
  // The role changes only after the popup is open, so it is the callback's own check that must
  // stop the tracking.
  station->role = kRoleTradeStation;
  TrackMostWanted(&gShipUi);
  EXPECT_EQ(wanted->reveal, 0);
  EXPECT_EQ(gShipUi.currentWindow, kMostWantedPopup);
  ClearMostWantedList();
}

// The next RANMAR draw made to come out as r / 1000 (and a little more).
void NextArrestRollIs(uint32_t r) {
  // RANMAR takes u[i97] - u[j97], then lowers c by cd and subtracts it. With u[j97] at 0 and c
  // equal to cd, both subtractions take nothing away and the draw is u[i97] itself. This holds for
  // the next draw only, so call it right before the code that rolls.
  RanmarState s = GetRanmarState();
  s.c = s.cd;
  s.u[s.j97] = 0.0f;
  // The added half keeps float rounding from slipping to the number below: for r = 3 the draw is
  // 0.0035, which scaled by 1000 gives 3.5 and is cut to 3.
  s.u[s.i97] = (static_cast<float>(r) + 0.5f) / 1000.0f;
  SetRanmarState(s);
}

const char* const kFines = "[PAY FINES]";

// A fine point costs 15 credits. Ten points cost 150, so 1000 credits become 850. With 100 credits
// six points are paid for 90, the other 10 credits are lost and four points remain.
TEST_F(LawServices, FinesArePaidInFullOrAsFarAsTheCreditsGo) {
  station->role = kRolePoliceStation;
  struct Case {
    const char* what;
    int32_t credits;
    uint16_t fines;
    int32_t creditsAfter;
    uint16_t finesAfter;
    Rows said;
    // Whether the try counts towards the arrest chance. Fourteen credits buy no point but still
    // count; an empty or negative balance is turned away before anything is counted.
    bool counted;
  };
  const Case cases[] = {
      {"in full", 1000, 10, 850, 0, Lines(kFines, {4}), true},
      {"exactly", 150, 10, 0, 0, Lines(kFines, {4}), true},
      {"in part, the odd credits lost too", 100, 10, 0, 4, Lines(kFines, {2, 3}), true},
      {"less than a fine point", 14, 10, 0, 10, Lines(kFines, {2, 3}), true},
      {"the most a pilot can owe", 2000000000, 65535, 2000000000 - 983025, 0, Lines(kFines, {4}), true},
      {"no credits", 0, 10, 0, 10, Lines(kFines, {1}), false},
      {"a debt counts as no credits", -500, 10, -500, 10, Lines(kFines, {1}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ship->credits = c.credits;
    pilot->finePoints = c.fines;
    // With a count of 3 the rolls 0, 1 and 2 mean an arrest, so the roll of 3 set below is the
    // lowest that lets the payment through.
    gPlayerState.finePayments = 3;
    OpenLegalStatus();
    NextArrestRollIs(3);   // just clear of an arrest
    PayFines(&gShipUi);
    EXPECT_EQ(ship->credits, c.creditsAfter);
    EXPECT_EQ(pilot->finePoints, c.finesAfter);
    EXPECT_EQ(gPlayerState.finePayments, c.counted ? 4 : 3);
    EXPECT_EQ(Said(), c.said);
  }
}

TEST_F(LawServices, TheArrestChanceGrowsWithEachPaymentFromTheTwelfthOfACareer) {
  station->role = kRolePoliceStation;
  ship->credits = 2000000000;
  // The worst draw there is, every time: the first eleven payments still go through.
  for (int payment = 1; payment <= 11; ++payment) {
    SCOPED_TRACE(payment);
    pilot->finePoints = 1;
    OpenLegalStatus();
    // Set after the overlay is opened, so that nothing drawn on the way can use up the prepared
    // roll.
    NextArrestRollIs(0);
    PayFines(&gShipUi);
    ASSERT_EQ(pilot->finePoints, 0) << "paid";
  }
  EXPECT_EQ(gPlayerState.finePayments, 1);
  pilot->finePoints = 7;
  const int32_t credits = ship->credits;
  OpenLegalStatus();
  NextArrestRollIs(0);
  PayFines(&gShipUi);
  EXPECT_EQ(gShipUi.currentWindow, kFinesRollMessage) << "the twelfth is caught by a roll of 0";
  // The arrest message takes the overlay's place instead of lying on top of it, so the station
  // page is directly below.
  EXPECT_EQ(gShipUi.previousWindow, kStationPage);
  EXPECT_EQ(DrawnLines(gEngine.mainSprites, UiPanelTag(kLegalStatusPopup), gSubTahomaFont).size(), 0u)
      << "the overlay is gone";
  EXPECT_EQ(pilot->finePoints, 7) << "nothing paid";
  EXPECT_EQ(ship->credits, credits);
  EXPECT_EQ(gPlayerState.finePayments, 1);

  // The chance is finePayments in 1000, and stops growing at 25.
  struct Roll {
    int32_t payments;
    uint32_t draw;
    bool arrested;
  };
  // Pairs on both sides of the limit: with 24 payments a draw of 23 is caught and 24 is not.
  // Counts of 0 and below are not caught even by a draw of 0.
  const Roll rolls[] = {{1, 0, true}, {1, 1, false}, {24, 23, true}, {24, 24, false},
                        {25, 24, true}, {25, 25, false}, {-10, 0, false}, {0, 0, false}};
  for (const Roll& r : rolls) {
    SCOPED_TRACE(std::to_string(r.payments) + " payments, draw " + std::to_string(r.draw));
    gPlayerState.finePayments = r.payments;
    pilot->finePoints = 7;
    OpenLegalStatus();
    NextArrestRollIs(r.draw);
    PayFines(&gShipUi);
    EXPECT_EQ(gShipUi.currentWindow == kFinesRollMessage, r.arrested);
    EXPECT_EQ(pilot->finePoints, r.arrested ? 7 : 0);
    // An arrest leaves the count alone. A payment raises it by one up to 25, so 24 becomes 25 and
    // 25 stays.
    EXPECT_EQ(gPlayerState.finePayments, r.arrested ? r.payments : std::min(r.payments + 1, 25));
  }
}

TEST_F(LawServices, WithoutAPilotOrFinesNothingIsRolledAndTheButtonIsHidden) {
  station->role = kRolePoliceStation;
  // Element 0 of the popup is the pay button. Its inUse is settled when the popup opens, so the
  // popup is opened again after each change to the pilot.
  auto payButtonShown = [] { return gShipUi.windows[kLegalStatusPopup].elements[0].inUse != 0; };
  pilot->finePoints = 12;
  OpenLegalStatus();
  EXPECT_TRUE(payButtonShown());
  pilot->finePoints = 0;
  OpenLegalStatus();
  EXPECT_FALSE(payButtonShown());
  // The callback is called although its button is hidden, so it must guard itself. An unchanged
  // draw count proves that it left before the arrest roll.
  const uint64_t draws = RanmarDrawCount();
  PayFines(&gShipUi);
  EXPECT_EQ(gShipUi.currentWindow, kLegalStatusPopup);
  EXPECT_EQ(RanmarDrawCount(), draws);

  // The old pointer is not used after this; a new member takes its place further down.
  RemoveCrewMember(ship, pilot);
  OpenLegalStatus();
  EXPECT_FALSE(payButtonShown());
  EXPECT_EQ(DrawnLines(gEngine.mainSprites, UiPanelTag(kLegalStatusPopup), gSubTahomaFont).size(), 0u);
  PayFines(&gShipUi);
  EXPECT_EQ(gShipUi.currentWindow, kLegalStatusPopup);
  EXPECT_EQ(RanmarDrawCount(), draws) << "no roll without a pilot";

  // Only the police take fines.
  pilot = AddCrewMember(ship, 0x3001, kCrewOnDuty);
  AssignCrewToPost(ship, pilot);
  pilot->finePoints = 12;
  // The 12 points could be paid at a police station, so the trade station's role is the only
  // reason left for nothing to happen.
  station->role = kRoleTradeStation;
  OpenLegalStatus();
  PayFines(&gShipUi);
  EXPECT_EQ(pilot->finePoints, 12);
  EXPECT_EQ(RanmarDrawCount(), draws);
}

}  // namespace
