// The legal-status, most-wanted and mission panels as the text their sprites spell, row by
// row, for fixture records: the reward classes, the player on the board, the same entry always
// saying the same, each mission kind on the board and accepted, and records that are gone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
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
#include "flight/ships/ship_list.h"
#include "galaxy/missions.h"
#include "galaxy/most_wanted.h"
#include "galaxy/person_names.h"
#include "galaxy/traffic_record.h"
#include "screens/station/ship_windows.h"
#include "screens/ui_systems.h"
#include "support/drawn_text.h"
#include "support/headless_ship_screens.h"

namespace {

using Rows = std::vector<std::string>;

// Draws the station and ship pages without a display and reads the sprites back as text, so each
// test can compare a popup or list row with lines built from the same text bank. SetUp builds a
// player ship with a captain and a docked station with a market, and shares them through the
// global gShipUi, gPlayerState, gTraffic and gMostWanted. A test edits those records, then draws
// through Panel, LegalStatus or DrawPage, which clear the old sprites first. Popup rows come back
// through Drawn, list rows through RowTexts. MissionPanel adds mission records on top.
class LawPanels : public ShipTest {
 protected:
  // The base SetUp has to run first, since the ships appended here go into the lists it prepares.
  // The captain must be put on post and the ship made the player's before a page is drawn, because
  // the panels price and name the pilot from those links.
  void SetUp() override {
    ShipTest::SetUp();
    SetUpHeadlessShipScreens();
    gTextBank.font = &gTahomaFont;
    ship = AppendNewShip();
    ship->hull = HullForRole(kRoleTrader);
    std::strcpy(ship->name, "XYZ-07 Pelican");
    ship->freeBerths = 4;
    captain = AddCrewMember(ship, 0x1004, kCrewOnDuty);
    AssignCrewToPost(ship, captain);
    gPlayerState.playerShip = ship;
    station = AppendNewShip();
    station->role = kRolePoliceStation;
    station->hull = FindHullById(1004);
    station->market = new StationMarket{};
    // dest and target point into the global gTraffic table, so the fixture doesn't own them. Their
    // slots are wiped before being filled, which keeps values from an earlier test out of the
    // expected text.
    dest = &gTraffic[11];
    target = &gTraffic[12];
    *dest = TrafficRecord{};
    dest->hull = station->hull;
    dest->seed = 9001;
    dest->sectorX = 3;
    dest->sectorY = 4;
    *target = TrafficRecord{};
    target->hull = HullForRole(kRolePirate);
    target->seed = 9002;
    // The docked station and the missions' destination share one traffic record, so the hull name
    // and the [3,4] sector in the mission texts come from dest.
    station->traffic = dest;
    gShipUi.shownShip = ship;
    gShipUi.dockedStation = station;
    ClearMostWantedList();
  }
  void TearDown() override {
    ClearMostWantedList();
    // The list sources are global and would outlive this fixture, so they are emptied for the next
    // test. Kind 0 and the controls list are left as they are.
    for (uint32_t k = 1; k < kUiListKindCount; ++k)
      if (k != kUiListControls) gUiListSources[k] = {};
    ResetUiSystem(&gShipUi);
    ShipTest::TearDown();
  }

  // The popup's panel, row by row (rows left empty are empty strings), after the page under it
  // was drawn with the entry's row focused.
  Rows Panel(uint32_t page, uint32_t popup, uint32_t entry, uint32_t forceValue = ~0u) {
    FreeAllSprites();
    ClearSpriteLists();
    ResetUiWindowStack(&gShipUi);
    gShipUi.currentWindow = page;
    gShipUi.previousWindow = kStationPage;
    DrawCurrentWindow(&gShipUi);
    UiWindow& w = gShipUi.windows[page];
    // The page has to be drawn before this search, because drawing it is what fills the list rows
    // with their entry values. An entry is therefore found by its value, not by an assumed element
    // index.
    for (uint32_t e = 0; e < kUiElementCount; ++e)
      if (w.elements[e].active && w.elements[e].listRow && w.elements[e].value == entry) {
        w.focus = e;
        // A row that names an entry the list no longer has.
        if (forceValue != ~0u) w.elements[e].value = forceValue;
        // OpenWindow is enough to get the popup's sprites, so Drawn can read them straight after
        // it. The popup picks its entry from the focused row of the page beneath, which is why
        // focus and value are set before this call.
        OpenWindow(&gShipUi, popup);
        // A forced value is put back so the page's row again names the entry it was drawn for.
        w.elements[e].value = entry;
        return Drawn(popup);
      }
    // An empty result is also what a popup that draws nothing returns. Recording a failure here
    // keeps a missing row from passing a comparison with Rows{}.
    ADD_FAILURE() << "no row shows entry " << entry;
    return {};
  }
  static Rows Drawn(uint32_t popup) {
    const UiWindow& win = gShipUi.windows[popup];
    Rows rows;
    for (const DrawnLine& l : DrawnLines(gEngine.mainSprites, UiPanelTag(popup), gSubTahomaFont)) {
      const float row = (win.originY - l.y) * 12 - 1.5f;
      EXPECT_NEAR(row, std::round(row), 1e-3) << l.text;
      EXPECT_NEAR(l.x, win.originX + 1.0f / 32, 1e-4) << l.text;
      const size_t n = static_cast<size_t>(std::lround(row));
      // Growing to the row's index fills skipped rows with empty strings. The size is thus the
      // last drawn row plus one: a gap in the middle shows up as "", but blank rows at the end
      // can't be seen.
      if (rows.size() <= n) rows.resize(n + 1);
      rows[n] = l.text;
    }
    return rows;
  }
  // Unlike Panel, this needs no focused entry, as the popup describes the shown ship's captain.
  // The station page is drawn first so the popup opens over it.
  Rows LegalStatus() {
    FreeAllSprites();
    ClearSpriteLists();
    ResetUiWindowStack(&gShipUi);
    gShipUi.currentWindow = kStationPage;
    gShipUi.previousWindow = kShipPage;
    DrawCurrentWindow(&gShipUi);
    OpenWindow(&gShipUi, kLegalStatusPopup);
    return Drawn(kLegalStatusPopup);
  }
  Rows Wanted(uint32_t entry) { return Panel(kMostWantedWindow, kMostWantedPopup, entry); }

  // k counts lines from the one FindTextSection returns for the key. Expected texts are looked up
  // rather than spelled out, so rewording the bank doesn't break the tests, but reordering a
  // section's lines does.
  static std::string L(const char* key, uint32_t k) {
    return TextLine(&gTextBank, FindTextSection(&gTextBank, key, gShipUi.sectionLine) + k);
  }
  static std::string Named(const CrewMember& p, bool nickname) {
    char name[kPersonTextSize];
    nickname ? MakePersonNameWithNickname(&p, name) : MakePersonName(&p, name);
    return name;
  }
  // Only the seed matters for a plain name, so a throwaway crew member with everything else zero
  // is enough to get the name a mission's client or subject should have.
  static std::string Name(uint32_t seed) { return Named(CrewMember{seed, 0, 0, 0, nullptr}, false); }
  static std::string Callsign(const TrafficRecord* rec) {
    char c[kPersonTextSize];
    MakeTrafficCallsign(rec, c);
    return c;
  }
  static std::string HullName(const HullDef* h) { return TextLine(&gTextBank, h->textLine + 1); }

  ShipRecord* ship = nullptr;
  ShipRecord* station = nullptr;
  CrewMember* captain = nullptr;
  TrafficRecord *dest = nullptr, *target = nullptr;
};

const char* const kLegal = "[LEGAL STATUS]";

// All amounts scale with finePoints. At 40 points, $600 owed is 15 a point in every class. Capture
// pays 5, 25 or 50 a point for classes 1, 0 and 2, and a kill pays 25, 10 or nothing.
TEST_F(LawPanels, TheLegalStatusPricesTheCaptainByTheRewardClass) {
  struct Case {
    uint32_t seed;
    const char *owed, *captured, *killed;
  };
  const Case cases[] = {{0x1004, "$600", "$200", "$1,000"},   // class 1
                        {0x1001, "$600", "$1,000", "$400"},   // class 0
                        {0x1000, "$600", "$2,000", "$0"}};    // class 2
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    captain->seed = c.seed;
    captain->finePoints = 40;
    EXPECT_EQ(LegalStatus(), (Rows{L(kLegal, 1) + " " + Named(*captain, true), L(kLegal, 2) + " XYZ-07 Pelican",
                                   L(kLegal, 3) + " " + c.owed, L(kLegal, 4) + " " + c.captured,
                                   L(kLegal, 5) + " " + c.killed}));
  }
  // A clean record: the plain name, and nothing owed or offered.
  captain->finePoints = 0;
  EXPECT_EQ(LegalStatus(), (Rows{L(kLegal, 1) + " " + Named(*captain, false), L(kLegal, 2) + " XYZ-07 Pelican",
                                 L(kLegal, 6)}));
  // The worst record there is still shows whole amounts.
  captain->finePoints = 65535;
  // Seed 0x1000 is the class with the highest capture rate, so the largest count gives the largest
  // sums: 65535 * 15 = 983,025 and 65535 * 50 = 3,276,750. The check covers the arithmetic as well
  // as the comma grouping.
  captain->seed = 0x1000;
  const Rows worst = LegalStatus();
  ASSERT_EQ(worst.size(), 5u);
  EXPECT_EQ(worst[2], L(kLegal, 3) + " $983,025");
  EXPECT_EQ(worst[3], L(kLegal, 4) + " $3,276,750");
}

const char* const kWanted = "[WANTED INFO]";

// A record seed whose pilot, as the board names pilots, falls in the reward class.
uint32_t SeedOfClass(uint32_t rewardClass, uint32_t from = 100) {
  // The board's pilot comes from the record's seed stepped once, so the class is tested on
  // StepGenerator(s) while the unstepped s is returned for the record. The search has no upper
  // limit and ends only when a seed of that class turns up; from itself may be returned.
  for (uint32_t s = from;; ++s)
    if (PersonRewardsFor(StepGenerator(s), 1).rewardClass == rewardClass) return s;
}

TEST_F(LawPanels, AWantedPilotShowsNameShipWhereaboutsRewardsAndHowWanted) {
  TrafficRecord* rec = &gTraffic[30];
  *rec = TrafficRecord{};
  rec->hull = HullForRole(kRolePirate);
  rec->bounty = 40;
  rec->sectorX = 7;
  rec->sectorY = 12;
  gMostWanted[0] = rec;
  struct Case {
    uint32_t rewardClass;
    const char *captured, *killed;
    uint32_t lastLine;
  };
  for (const Case& c : {Case{1, "$200", "$1,000", 8}, Case{2, "$2,000", "$0", 9}}) {
    SCOPED_TRACE(c.rewardClass);
    rec->seed = SeedOfClass(c.rewardClass);
    // The expected pilot is built as the board does it, from the stepped seed. Using rec->seed
    // directly would give another person's name and perhaps another reward class.
    const CrewMember pilot{StepGenerator(rec->seed), 40, 0, 0, nullptr};
    EXPECT_EQ(Wanted(0), (Rows{L(kWanted, 1) + " " + Named(pilot, true), L(kWanted, 2) + " " + Callsign(rec),
                               L(kWanted, 3) + " " + HullName(rec->hull), L(kWanted, 4) + " [7,12]",
                               L(kWanted, 5) + " " + c.captured, L(kWanted, 6) + " " + c.killed, L(kWanted, c.lastLine)}));
  }

  // Class 0: a rumour for about one in four, the same one every time the entry is opened.
  uint32_t rumours = 0, seed = 100;
  for (int i = 0; i < 60; ++i) {
    // Starting one past the last seed found makes all 60 pilots different, so the rumour count
    // samples 60 seeds instead of repeating one.
    rec->seed = seed = SeedOfClass(0, seed + 1);
    const Rows first = Wanted(0);
    ASSERT_GE(first.size(), 6u);
    EXPECT_EQ(first[4], L(kWanted, 5) + " $1,000");
    EXPECT_EQ(first[5], L(kWanted, 6) + " $400");
    if (first.size() == 7) {
      EXPECT_EQ(first[6], L(kWanted, 7));
      ++rumours;
    }
    // Opening the entry again must give identical rows, so the choice to show a rumour has to
    // depend on the record and not on a random draw made at each opening.
    EXPECT_EQ(Wanted(0), first) << "seed " << rec->seed;
  }
  // One in four of 60 would be about 15. The wide bounds, 6 to 29, allow for the spread of the
  // seeds while still catching a rumour that is shown nearly always or hardly ever.
  EXPECT_GT(rumours, 5u);
  EXPECT_LT(rumours, 30u);
}

TEST_F(LawPanels, ThePlayerOnTheBoardIsShownAsThePlayer) {
  TrafficRecord* rec = &gTraffic[31];
  *rec = TrafficRecord{};
  rec->hull = HullForRole(kRolePirate);
  rec->seed = 4444;
  rec->bounty = 3;   // the record lags behind the pilot's own count
  gMostWanted[0] = rec;
  // This link is what marks the entry as the player's. From then on name and rewards come from the
  // captain: 40 points in class 1 give $200 and $1,000, where the record's bounty of 3 would give
  // far less.
  ship->traffic = rec;
  captain->seed = 0x1004;
  captain->finePoints = 40;
  const Rows rows = Wanted(0);
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0], L(kWanted, 1) + " " + Named(*captain, true));
  EXPECT_EQ(rows[4], L(kWanted, 5) + " $200");
  EXPECT_EQ(rows[5], L(kWanted, 6) + " $1,000");
  EXPECT_EQ(rows[6], L(kWanted, 8));
}

TEST_F(LawPanels, AnEntryPastTheBoardOrOnAnEmptySlotDrawsNothing) {
  TrafficRecord* rec = &gTraffic[32];
  *rec = TrafficRecord{};
  rec->hull = HullForRole(kRolePirate);
  rec->bounty = 10;
  gMostWanted[0] = rec;
  // Only slot 0 is filled, so entry 1 is the empty slot that ends the list and 40 lies well beyond
  // it. Neither has a row on the page, hence the forced value on entry 0's row.
  EXPECT_EQ(Panel(kMostWantedWindow, kMostWantedPopup, 0, 1), Rows{}) << "the sentinel slot";
  EXPECT_EQ(Panel(kMostWantedWindow, kMostWantedPopup, 0, 40), Rows{}) << "past the board";
  // A record whose hull is gone still names the pilot, and leaves the hull's row out.
  rec->hull = nullptr;
  const Rows rows = Wanted(0);
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[1], L(kWanted, 2) + " " + Callsign(rec));
  // The empty string stands for a skipped row: the whereabouts below it keep their place instead
  // of moving up.
  EXPECT_EQ(rows[2], "");
}

const char* const kInfo = "[MISSION INFO]";

class MissionPanel : public LawPanels {
 protected:
  // Appends a new record at the tail of the list, so records appear on the page in the order they
  // were added. The list takes the allocation over, and the returned pointer lets a test alter the
  // record until the list is cleared.
  MissionRecord* Add(MissionRecord** head, uint32_t kind) {
    MissionRecord* m = new MissionRecord{};
    m->kind = kind;
    m->seed = 0x4242;
    m->subject = 0x7777;
    m->destination = dest;
    m->reward = 1250;
    if (kind == kMissionDeliver) {
      m->cargo = FindItemById(3215);
      // What subject holds depends on the kind: an item id for a delivery, the client's own seed
      // for a passenger, and otherwise the seed of a separate person, 0x7777.
      m->subject = m->cargo->id;
    }
    if (kind == kMissionPassenger) m->subject = m->seed;
    // This relies on the order of the kind constants: free-prisoner and the kinds numbered after
    // it get a target and its stored text.
    if (kind >= kMissionFreePrisoner) {
      m->target = target;
      std::strcpy(m->text, "QRS-55 Drifter [9,2]");
    }
    while (*head) head = &(*head)->next;
    *head = m;
    return m;
  }
  // The old offers are cleared first, so the new one is the sole entry and entry 0 is sure to be
  // it. Accepted does the same with the ship's own missions.
  Rows Offer(uint32_t kind) {
    ClearMissionOffers(station->market);
    Add(&station->market->missionOffers, kind);
    return Panel(kMissionBoardWindow, kMissionOfferPopup, 0);
  }
  Rows Accepted(uint32_t kind, int32_t killed = 0) {
    FreeMissionList(&ship->missions);
    Add(&ship->missions, kind)->targetKilled = killed;
    return Panel(kShipMissionsWindow, kMissionPopup, 0);
  }
  std::string Client() const { return Name(0x4242) + " " + L(kInfo, 1) + " $1,250"; }
  std::string Where() const { return Callsign(dest) + " [3,4]"; }
};

TEST_F(MissionPanel, ADeliverySaysWhatGoesWhereAndItsWeight) {
  const ItemDef* monument = FindItemById(3215);
  const Rows rows{Client(), TextLine(&gTextBank, monument->textLine + 2), L(kInfo, 4) + " " + HullName(dest->hull) + ",",
                  Where() + ".", L(kInfo, 3) + " 4t."};
  EXPECT_EQ(Offer(kMissionDeliver), rows);
  EXPECT_EQ(Accepted(kMissionDeliver), rows) << "accepted, it reads the same";
}

TEST_F(MissionPanel, APassengerIsTheClientAndTheVariantLineStaysTheSame) {
  const Rows rows = Offer(kMissionPassenger);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], Client());
  const std::set<std::string> variants = {L(kInfo, 5) + " [3,4].", L(kInfo, 6) + " [3,4].", L(kInfo, 7) + " [3,4]."};
  EXPECT_EQ(variants.count(rows[1]), 1u) << rows[1];
  EXPECT_EQ(rows[2], Name(0x4242) + " " + L(kInfo, 13));
  EXPECT_EQ(rows[3], L(kInfo, 14) + " " + HullName(dest->hull) + ",");
  EXPECT_EQ(rows[4], Callsign(dest) + ".");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Panel(kMissionBoardWindow, kMissionOfferPopup, 0), rows);
  // Other clients take the other variants.
  std::set<std::string> seen;
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    // Seed and subject change together because a passenger is the client; changing one alone would
    // describe two people. The 12 seeds between them must reach all three variants and no other
    // line.
    station->market->missionOffers->seed = station->market->missionOffers->subject = seed;
    seen.insert(Panel(kMissionBoardWindow, kMissionOfferPopup, 0).at(1));
  }
  EXPECT_EQ(seen, variants);
}

TEST_F(MissionPanel, APersonAboardATargetIsNamedWithTheTargetAndWhatRemains) {
  const std::string subject = Name(0x7777);
  // These are rows 2 to 4, the same for all three kinds whether offered or accepted. The target's
  // name and sector come from the text stored in the mission, not from the traffic record, whose
  // sector was never set to [9,2].
  const Rows common{subject + " " + L(kInfo, 15), L(kInfo, 16) + " " + HullName(target->hull) + ", " + L(kInfo, 2),
                    "QRS-55 Drifter [9,2]."};
  struct Case {
    const char* what;
    uint32_t kind;
    bool offer;
    int32_t killed;
    Rows tail;   // rows 5 and 6
  };
  const Case cases[] = {
      {"prisoner on offer", kMissionFreePrisoner, true, 0, {L(kInfo, 17) + " " + subject + " " + L(kInfo, 18)}},
      {"pilot on offer", kMissionBringInPilot, true, 0, {L(kInfo, 17) + " " + subject + " " + L(kInfo, 18)}},
      {"kill on offer", kMissionKillCrew, true, 0, {L(kInfo, 19)}},
      {"prisoner accepted", kMissionFreePrisoner, false, 0,
       {L(kInfo, 20) + " " + subject + " " + L(kInfo, 21), Where() + " " + L(kInfo, 22)}},
      {"kill accepted, alive", kMissionKillCrew, false, 0, {L(kInfo, 24) + " " + Where(), L(kInfo, 25)}},
      {"kill accepted, killed", kMissionKillCrew, false, -1, {L(kInfo, 23), L(kInfo, 24) + " " + Where() + "."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Rows rows = c.offer ? Offer(c.kind) : Accepted(c.kind, c.killed);
    // Five fixed rows come before the tail: client, task and the three common ones. The size is
    // asserted first because the slices below would otherwise run past the end.
    ASSERT_EQ(rows.size(), 5 + c.tail.size());
    EXPECT_EQ(rows[0], Client());
    if (c.kind == kMissionKillCrew) {
      const std::set<std::string> first = {L(kInfo, 10) + " " + subject + ".", L(kInfo, 11) + " " + subject + ".",
                                           L(kInfo, 12) + " " + subject + "."};
      EXPECT_EQ(first.count(rows[1]), 1u) << rows[1];
    } else {
      EXPECT_EQ(rows[1], L(kInfo, c.kind == kMissionFreePrisoner ? 8 : 9) + " " + subject + ".");
    }
    EXPECT_EQ(Rows(rows.begin() + 2, rows.begin() + 5), common);
    EXPECT_EQ(Rows(rows.begin() + 5, rows.end()), c.tail);
  }
}

TEST_F(MissionPanel, AnUnknownKindOrALostRecordLeavesItsRowsOut) {
  EXPECT_EQ(Offer(9), Rows{Client()});
  // The destination gone: the rows that would name it stay empty, the rest are drawn.
  ClearMissionOffers(station->market);
  // The offer is built whole and only then loses its destination, so the missing rows can be put
  // down to that one pointer. The weight still lands on row 4, which keeps the size at five.
  Add(&station->market->missionOffers, kMissionDeliver)->destination = nullptr;
  const Rows rows = Panel(kMissionBoardWindow, kMissionOfferPopup, 0);
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[3], "");
  EXPECT_EQ(rows[4], L(kInfo, 3) + " 4t.");
  // The target gone: its hull is left out with its row.
  FreeMissionList(&ship->missions);
  Add(&ship->missions, kMissionKillCrew)->target = nullptr;
  const Rows kill = Panel(kShipMissionsWindow, kMissionPopup, 0);
  ASSERT_EQ(kill.size(), 7u);
  EXPECT_EQ(kill[3], "");
  // No market to offer from: nothing at all.
  StationMarket* market = station->market;
  station->market = nullptr;
  ClearSpriteLists();
  // Without a market the board has no rows for Panel to find, so the state it would leave is set
  // by hand: focus on element 3, where the first list row sits, and the popup current over the
  // board.
  gShipUi.windows[kMissionBoardWindow].focus = 3;
  gShipUi.currentWindow = kMissionOfferPopup;
  gShipUi.previousWindow = kMissionBoardWindow;
  FreeAllSprites();
  ClearSpriteLists();
  DrawCurrentWindow(&gShipUi);
  EXPECT_EQ(Drawn(kMissionOfferPopup), Rows{});
  // The market is only detached for the drawing and is put back, so teardown finds the station as
  // SetUp left it.
  station->market = market;
}

}  // namespace

namespace {

// The texts of a list row as drawn on its page, top line first.
Rows RowTexts(uint32_t window, uint32_t element) {
  Rows rows;
  for (const DrawnLine& l : DrawnLines(gEngine.mainSprites, UiElementTag(window, element))) rows.push_back(l.text);
  return rows;
}

void DrawPage(uint32_t window) {
  FreeAllSprites();
  ClearSpriteLists();
  ResetUiWindowStack(&gShipUi);
  gShipUi.currentWindow = window;
  gShipUi.previousWindow = kStationPage;
  DrawCurrentWindow(&gShipUi);
}

const char* const kIcons = "[MISSION ICONS]";

TEST_F(MissionPanel, TheBoardsRowsNameTheClientTheRewardAndTheTask) {
  const uint32_t kinds[] = {kMissionDeliver, kMissionFreePrisoner, kMissionBringInPilot, 9};
  // Four offers fill elements 3 to 6 in this order, which leaves 7 as the first one past the
  // board. The unknown kind still has its client line and can still take the focus.
  for (uint32_t kind : kinds) Add(&station->market->missionOffers, kind);
  DrawPage(kMissionBoardWindow);
  const std::string lineA = Name(0x4242) + " " + L(kIcons, 1) + " $1,250";
  const ItemDef* monument = FindItemById(3215);
  EXPECT_EQ(RowTexts(kMissionBoardWindow, 3),
            (Rows{lineA, std::string(TextLine(&gTextBank, monument->textLine + 2)) + " " + L(kIcons, 3) + " [3,4]."}));
  EXPECT_EQ(RowTexts(kMissionBoardWindow, 4), (Rows{lineA, L(kIcons, 7) + " " + Name(0x7777) + "."}));
  EXPECT_EQ(RowTexts(kMissionBoardWindow, 5), (Rows{lineA, L(kIcons, 8) + " " + Name(0x7777) + "."}));
  EXPECT_EQ(RowTexts(kMissionBoardWindow, 6), Rows{lineA}) << "a kind the game does not know";
  EXPECT_EQ(RowTexts(kMissionBoardWindow, 7), Rows{}) << "past the board";
  EXPECT_NE(gShipUi.windows[kMissionBoardWindow].elements[6].focusable, 0);
  EXPECT_EQ(gShipUi.windows[kMissionBoardWindow].elements[7].focusable, 0);

  // The ship's own missions, the passenger's variant as its panel draws it, and a lost
  // destination leaving line B out.
  Add(&ship->missions, kMissionPassenger);
  // The passenger added just before is element 3 and this delivery is element 4. Line B would name
  // the destination's sector, so without a destination only line A remains.
  Add(&ship->missions, kMissionDeliver)->destination = nullptr;
  DrawPage(kShipMissionsWindow);
  const Rows passenger = RowTexts(kShipMissionsWindow, 3);
  ASSERT_EQ(passenger.size(), 2u);
  const std::set<std::string> variants = {L(kIcons, 4) + " [3,4].", L(kIcons, 5) + " [3,4].", L(kIcons, 6) + " [3,4]."};
  EXPECT_EQ(variants.count(passenger[1]), 1u) << passenger[1];
  EXPECT_EQ(RowTexts(kShipMissionsWindow, 4), Rows{lineA});
  DrawPage(kShipMissionsWindow);
  EXPECT_EQ(RowTexts(kShipMissionsWindow, 3), passenger) << "the same every time";
}

TEST_F(LawPanels, TheMostWantedRowsShowThePilotAndTheLargerReward) {
  TrafficRecord* recs[3] = {&gTraffic[40], &gTraffic[41], &gTraffic[42]};
  const uint32_t classes[3] = {2, 1, 0};
  // The row shows the larger of the capture and kill rewards at 40 points: 2,000 against 0 for
  // class 2, 200 against 1,000 for class 1, and 1,000 against 400 for class 0.
  const char* rewards[3] = {"$2,000", "$1,000", "$1,000"};
  for (int i = 0; i < 3; ++i) {
    *recs[i] = TrafficRecord{};
    recs[i]->hull = HullForRole(kRolePirate);
    recs[i]->seed = SeedOfClass(classes[i], 100 + 50 * static_cast<uint32_t>(i));
    recs[i]->bounty = 40;
    gMostWanted[i] = recs[i];
  }
  // The player's own entry shows the captain.
  ship->traffic = recs[2];
  captain->finePoints = 40;
  DrawPage(kMostWantedWindow);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The third entry is the player's, so the captain is expected in place of the pilot from the
    // record's seed. The captain is class 1 and the record class 0, but both come to $1,000, so it
    // is the name that tells them apart.
    const CrewMember pilot = i == 2 ? *captain : CrewMember{StepGenerator(recs[i]->seed), 40, 0, 0, nullptr};
    EXPECT_EQ(RowTexts(kMostWantedWindow, 3 + static_cast<uint32_t>(i)), (Rows{Named(pilot, true), rewards[i]}));
  }
  EXPECT_EQ(RowTexts(kMostWantedWindow, 6), Rows{}) << "the list ends at its first empty slot";
}

}  // namespace
