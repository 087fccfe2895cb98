// The person overlay's services for passengers and prisoners, run as the player runs them:
// the persons page drawn, a row focused, the overlay opened, the button's callback called.
// Locking up against the guards, letting go, the police reward by the person's class, the
// pirates' ransom by level and wound, and the missions that end with a person handed over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fonts.h"
#include "engine/random.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/ship_fixture.h"
#include "flight/ships/crew.h"
#include "galaxy/missions.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_screens.h"
#include "screens/station/ship_windows.h"
#include "screens/ui_systems.h"
#include "support/drawn_text.h"

namespace {

// The first seed from `from` on whose person has the speciality and, when asked, the level.
uint32_t SeedOf(uint32_t speciality, int32_t level = -1, uint32_t from = 1000) {
  // The search has no end: a speciality or level that no seed yields would keep it running for
  // good. A negative level accepts any level, and a higher start finds a second, different person
  // of the same kind.
  for (uint32_t s = from;; ++s) {
    const PersonTraits a = PersonTraitsOf(s);
    if (a.speciality == speciality && (level < 0 || a.level == static_cast<uint32_t>(level))) return s;
  }
}

// The tests add people to the ship's crew list, open the overlay with OpenOverlayFor, call a
// service on gShipUi and compare Said with lines from the text bank. The UI and player state are
// globals, so SetUp points them at this fixture's ship and station, and the police role it gives
// the station is switched by tests that need pirates.
class PassengerServices : public ShipTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    // The fonts and text lines are loaded because the tests draw real windows and read back the
    // text in them, the messages in gSubTahomaFont.
    LoadFontGlyphs(&gTahomaFont, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0);
    LoadFontGlyphs(&gSubTahomaFont, "Fonts\\SubTahoma\\", gTahomaWidths.data(), kSubTahomaFirstSlot, 0);
    MeasureTextLines(&gTextBank, &gTahomaFont);
    gTextBank.font = &gTahomaFont;
    InitShipUi();
    // A copy, so the berths, turrets and posts set here do not alter the shared hull list; its
    // next link is cut for the same reason.
    hull = *gHullList;
    hull.next = nullptr;
    hull.berths = 14;
    hull.turretCount = 2;
    hull.crewPosts = 8;
    ship = AppendNewShip();
    ship->hull = &hull;
    ship->freeBerths = hull.berths;
    ship->credits = 1000;
    gPlayerState.playerShip = ship;
    gPlayerState.earnings = 300;
    station = AppendNewShip();
    station->role = kRolePoliceStation;
    gShipUi.shownShip = ship;
    gShipUi.dockedStation = station;
  }
  void TearDown() override {
    // The UI is reset before the base fixture tears down, because gShipUi still points at this
    // test's ship and station.
    ResetUiSystem(&gShipUi);
    ShipTest::TearDown();
  }

  CrewMember* Person(uint32_t seed, uint8_t state, uint16_t fine = 0, uint8_t flags = 0) {
    CrewMember* p = AddCrewMember(ship, seed, state);
    // Set after the person is added, so the case's own fine and flags replace whatever the seed
    // produced.
    p->finePoints = fine;
    p->flags = flags;
    return p;
  }
  // The position in the crew list, counted from 0, is the value a row of the persons page carries,
  // which is how OpenOverlayFor finds the row.
  int32_t IndexOf(const CrewMember* person) const {
    int32_t i = 0;
    for (const CrewMember* p = ship->crew; p; p = p->next, ++i)
      if (p == person) return i;
    return -1;
  }
  // The persons page with the person's row focused, and the person overlay over it.
  void OpenOverlayFor(const CrewMember* person) {
    // Sprites from an earlier case are dropped first, or Said could read an old message together
    // with the new one.
    FreeAllSprites();
    ClearSpriteLists();
    ResetUiWindowStack(&gShipUi);
    gShipUi.currentWindow = kShipPersonsWindow;
    gShipUi.previousWindow = kShipPage;
    // Drawing comes before the search, which looks for the person among the rows the page shows.
    DrawCurrentWindow(&gShipUi);
    UiWindow& page = gShipUi.windows[kShipPersonsWindow];
    const int32_t index = IndexOf(person);
    ASSERT_GE(index, 0);
    bool found = false;
    // An element counts only if it is an active list row, since other elements may hold the same
    // value. Focus takes the element's index, not the person's. Someone whose row is not shown
    // fails the check below, but that ASSERT leaves only this helper and not the test.
    for (uint32_t e = 0; e < kUiElementCount && !found; ++e)
      if (page.elements[e].active && page.elements[e].listRow && page.elements[e].value == static_cast<uint32_t>(index)) {
        page.focus = e;
        found = true;
      }
    ASSERT_TRUE(found) << "no row shows person " << index;
    OpenWindow(&gShipUi, kPersonPopup);
  }
  // What the message window says, row by row.
  static std::vector<std::string> Said() {
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(gShipUi.currentWindow, kShipMessageWindow);
    std::vector<std::string> rows;
    for (const DrawnLine& l : DrawnLines(gEngine.mainSprites, UiPanelTag(kShipMessageWindow), gSubTahomaFont))
      rows.push_back(l.text);
    return rows;
  }
  static std::string Line(const char* key, uint32_t k) {
    // Counts k lines on from the one where the key is found, so the tests follow the text bank's
    // wording instead of repeating it.
    return TextLine(&gTextBank, FindTextSection(&gTextBank, key, gShipUi.sectionLine) + k);
  }
  static std::string Name(const CrewMember& p) {
    char name[kPersonTextSize];
    MakePersonName(&p, name);
    return name;
  }
  std::vector<uint32_t> MissionKinds() const {
    std::vector<uint32_t> v;
    for (const MissionRecord* m = ship->missions; m; m = m->next) v.push_back(m->kind);
    return v;
  }

  HullDef hull{};
  ShipRecord* ship = nullptr;
  ShipRecord* station = nullptr;
};

// Lets a braced list of rows be compared inside EXPECT_EQ, which cannot take a bare one.
std::vector<std::string> Rows(std::initializer_list<std::string> rows) { return rows; }

TEST_F(PassengerServices, LockingUpNeedsAFreeGuardForEveryPrisonerAndOneMore) {
  const uint32_t guardSeed = SeedOf(kSpecialitySecurity);
  const uint32_t medicSeed = SeedOf(2);
  struct Case {
    const char* what;
    uint32_t guards;   // free guards aboard besides the others below
    bool lockedUp;
  };
  // The guards must outnumber the prisoners already held: two against two is refused, three
  // against two is enough.
  const Case cases[] = {
      {"two prisoners, two free guards", 2, false},
      {"two prisoners, three free guards", 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearCrew(ship);
    // Security staff who are no free guards: the pilot, a gunner, a wounded one, one off duty.
    CrewMember* pilot = Person(guardSeed, kCrewOnDuty);
    AssignCrewToPost(ship, pilot);
    CrewMember* gunner = Person(SeedOf(kSpecialitySecurity, -1, guardSeed + 1), kCrewOnDuty);
    AssignCrewToPost(ship, gunner);
    ASSERT_EQ(ship->gunners[0], gunner);
    CrewMember* passenger = Person(7003, kCrewPassenger);   // on a row the page shows
    Person(guardSeed, kCrewOnDuty, 0, kCrewWounded);
    Person(guardSeed, kCrewOffDuty);
    Person(medicSeed, kCrewOnDuty);
    for (uint32_t i = 0; i < c.guards; ++i) Person(guardSeed, kCrewOnDuty);
    Person(7001, kCrewPrisoner);
    Person(7002, kCrewPrisoner);
    // Confirms the setup before the service runs: none of the other crew may count as a free
    // guard.
    EXPECT_EQ(CountGuards(ship).freeGuards, c.guards);

    OpenOverlayFor(passenger);
    ImprisonPassenger(&gShipUi);
    EXPECT_EQ(gShipUi.previousWindow, kShipPersonsWindow) << "the overlay is closed";
    if (c.lockedUp) {
      EXPECT_EQ(passenger->state, kCrewPrisoner);
      const char* key = "[IMPRISON PASSENGER]";
      EXPECT_EQ(Said(), Rows({Name(*passenger) + " " + Line(key, 1), Line(key, 2)}));
    } else {
      EXPECT_EQ(passenger->state, kCrewPassenger);
      // A refusal has its own two lines, 3 and 4, and names nobody.
      EXPECT_EQ(Said(), Rows({Line("[IMPRISON PASSENGER]", 3), Line("[IMPRISON PASSENGER]", 4)}));
    }
  }
}

TEST_F(PassengerServices, APrisonerIsLetGoWithoutAnyGuardAndOnlyAPassengerIsLockedUp) {
  // Nobody else is aboard, so letting go cannot depend on guards.
  CrewMember* prisoner = Person(7001, kCrewPrisoner);
  OpenOverlayFor(prisoner);
  LiberatePassenger(&gShipUi);
  EXPECT_EQ(prisoner->state, kCrewPassenger);
  const char* key = "[LIBERATE PASSENGER]";
  EXPECT_EQ(Said(), Rows({Name(*prisoner) + " " + Line(key, 1), Line(key, 2)}));

  // A row whose person is not what the button was for changes nothing.
  CrewMember* hand = Person(SeedOf(kSpecialitySecurity), kCrewOnDuty);
  // Someone on duty is neither passenger nor prisoner, so both services must leave the state alone
  // and the overlay open.
  for (UiCallback service : {ImprisonPassenger, LiberatePassenger}) {
    OpenOverlayFor(hand);
    service(&gShipUi);
    EXPECT_EQ(hand->state, kCrewOnDuty);
    EXPECT_EQ(gShipUi.currentWindow, kPersonPopup);
  }
}

TEST_F(PassengerServices, ThePoliceRewardTheCaptureByThePersonsClass) {
  struct Case {
    uint32_t seed;
    uint16_t fine;
    int32_t reward;
  };
  // With 40 fine points: seeds ending 000 bring 50 a point, 100 bring 5, any other low bits 25.
  const Case cases[] = {{0x1000, 40, 2000}, {0x1004, 40, 200}, {0x1001, 40, 1000}, {0x1002, 40, 1000},
                        {0x1003, 40, 1000}, {0x100C, 40, 200}, {0x1008, 0, 0}};
  const char* key = "[SURRENDER PASSENGER TO POLICE]";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    // Odd seeds come as prisoners and even ones as passengers, so both states are handed over.
    CrewMember* p = Person(c.seed, c.seed & 1 ? kCrewPrisoner : kCrewPassenger, c.fine);
    // The person leaves the crew list in the handover, so the name for the message is made from
    // this copy.
    const CrewMember copy = *p;
    const int32_t credits = ship->credits;
    const uint32_t earnings = gPlayerState.earnings;
    const int32_t berths = ship->freeBerths;
    OpenOverlayFor(p);
    SurrenderPassengerToPolice(&gShipUi);
    EXPECT_EQ(ship->crew, nullptr) << "handed over, reward or not";
    EXPECT_EQ(ship->freeBerths, berths + 1);
    EXPECT_EQ(ship->credits, credits + c.reward);
    EXPECT_EQ(gPlayerState.earnings, earnings + static_cast<uint32_t>(c.reward));
    if (c.fine > 0) {
      // Enough grouping for the rewards used here, which are whole thousands or below 1000: 2000
      // becomes 2,000 and 200 stays as it is.
      const std::string digits = c.reward >= 1000 ? std::to_string(c.reward / 1000) + ",000" : std::to_string(c.reward);
      const std::string amount = "$" + digits;
      EXPECT_EQ(Said(), Rows({Name(copy) + " " + Line(key, 1), Line(key, 2) + " " + amount + "."}));
    } else {
      EXPECT_EQ(Said(), Rows({Name(copy) + " " + Line(key, 4), Name(copy) + " " + Line(key, 5)}));
    }
  }

  // Only at a police station, and only for a passenger or prisoner.
  CrewMember* passenger = Person(0x1000, kCrewPassenger, 40);
  station->role = kRolePirateBase;
  OpenOverlayFor(passenger);
  SurrenderPassengerToPolice(&gShipUi);
  EXPECT_EQ(ship->crew, passenger);
  station->role = kRolePoliceStation;
  // With the station back to police, only the state is wrong now, so each condition is tried by
  // itself.
  passenger->state = kCrewOffDuty;
  SurrenderPassengerToPolice(&gShipUi);
  EXPECT_EQ(ship->crew, passenger);
}

TEST_F(PassengerServices, PiratesPayARansomByLevelAndWoundAndThePilotIsFinedForIt) {
  station->role = kRolePirateBase;
  const uint32_t seed = SeedOf(1, 5);
  CrewMember* pilot = Person(SeedOf(0), kCrewOnDuty, 65500);
  AssignCrewToPost(ship, pilot);
  const char* key = "[SURRENDER PASSENGER TO PIRATES]";
  struct Case {
    const char* what;
    uint8_t flags;
    int32_t ransom;
    uint16_t fineBefore, fineAfter;   // the pilot's
  };
  // The pilot's fine goes from 100 to 175, but 65500 + 75 = 65575 does not fit in 16 bits and must
  // stop at 65535 instead of wrapping to 39.
  const Case cases[] = {{"healthy", 0, 900, 100, 175}, {"wounded", kCrewWounded, 75, 65500, 65535}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pilot->finePoints = c.fineBefore;
    CrewMember* p = Person(seed, kCrewPrisoner, 0, c.flags);
    const CrewMember copy = *p;
    const int32_t credits = ship->credits;
    gRandState = 4711;
    uint32_t draw = 4711;
    const uint32_t remark = 4 + RandomBelow(&draw, 4);
    OpenOverlayFor(p);
    SurrenderPassengerToPirates(&gShipUi);
    EXPECT_EQ(ship->crew, pilot);
    EXPECT_EQ(ship->crew->next, nullptr);
    EXPECT_EQ(ship->credits, credits + c.ransom);
    EXPECT_EQ(pilot->finePoints, c.fineAfter) << "75 more, never past 65535";
    EXPECT_EQ(gRandState, c.flags ? 4711u : draw);
    EXPECT_EQ(Said(), Rows({Name(copy) + " " + Line(key, 1), Line(key, c.flags ? 3 : remark),
                            Line(key, 2) + " $" + std::to_string(c.ransom) + "."}));
  }
}

TEST_F(PassengerServices, HandingAPersonOverEndsTheMissionsAboutThemAlone) {
  const uint32_t seed = 0x2000;
  auto give = [&](uint32_t kind, uint32_t subject) {
    MissionRecord* m = new MissionRecord{};
    m->kind = kind;
    m->subject = subject;
    // Walks to the empty link at the end, so the missions stay in the order given and the
    // survivors can be checked by position.
    MissionRecord** at = &ship->missions;
    while (*at) at = &(*at)->next;
    *at = m;
  };
  for (uint32_t role : {kRolePoliceStation, kRolePirateBase}) {
    SCOPED_TRACE(role);
    station->role = role;
    // Clears the two missions that outlive the first round before the second role is tried.
    FreeMissionList(&ship->missions);
    give(kMissionPassenger, seed);
    give(kMissionDeliver, seed);   // an item id that happens to be the seed
    give(kMissionFreePrisoner, seed);
    give(kMissionPassenger, seed + 1);
    give(kMissionBringInPilot, seed);
    give(kMissionKillCrew, seed);
    CrewMember* p = Person(seed, kCrewPassenger, 10);
    OpenOverlayFor(p);
    (role == kRolePoliceStation ? SurrenderPassengerToPolice : SurrenderPassengerToPirates)(&gShipUi);
    EXPECT_EQ(ship->crew, nullptr);
    // Four of the six missions concern the person and go. The delivery stays although its subject
    // equals the seed, because there it means an item.
    EXPECT_EQ(MissionKinds(), (std::vector<uint32_t>{kMissionDeliver, kMissionPassenger}));
    // Tells the surviving passenger mission, which is about somebody else, from the one that had
    // to end.
    EXPECT_EQ(ship->missions->next->subject, seed + 1);
  }
}

}  // namespace
