// The crew services in the whole program, docked at a station (or in space where the service
// is a space one): wages on docking, each person service's refusals and effects through its
// popup, the guard rule through ejections and desertions, the hangar-craft crew moves both
// ways, and what each popup's panel says for a fixture crew.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/game_globals.h"
#include "engine/random.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/pilots/player_controls.h"
#include "flight/ships/crew.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_instantiation.h"
#include "galaxy/docking_service.h"
#include "galaxy/person_names.h"
#include "screens/station/services/crew_services.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_windows.h"
#include "shell/ship_screens_fixture.h"
#include "support/drawn_text.h"

namespace {

uint32_t SeedWith(uint32_t speciality, uint32_t from) {
  while (PersonTraitsOf(from).speciality != speciality) ++from;
  return from;
}

uint32_t SeedOfLevel(uint32_t level, uint32_t from = 1) {
  while (PersonTraitsOf(from).level != level) ++from;
  return from;
}

class CrewServices : public ShipScreensFlow {
 protected:
  UiSystem* ui = &gShipUi;

  // Everyone aboard but the pilot goes (the pilot is the player), and the fixture ship has
  // room for ten more.
  void OnlyThePilot(ShipRecord* ship) {
    CrewMember* next = nullptr;
    for (CrewMember* p = ship->crew; p; p = next) {
      next = p->next;
      if (p != ship->captain) RemoveCrewMember(ship, p);
    }
    ship->freeBerths = 10;
  }
  CrewMember* Add(ShipRecord* ship, uint32_t seed, uint8_t state, uint8_t flags = 0, bool post = false) {
    CrewMember* p = AddCrewMember(ship, seed, state);
    EXPECT_NE(p, nullptr);
    if (!p) return nullptr;
    p->flags = flags;
    if (post) AssignCrewToPost(ship, p);
    return p;
  }
  static uint32_t Index(const CrewMember* list, const CrewMember* p) {
    uint32_t i = 0;
    for (; list && list != p; list = list->next) ++i;
    return i;
  }
  // The list page drawn with the person's row focused, and the popup opened over it, as a
  // press on the row does.
  void OpenPopup(uint32_t page, uint32_t popup, uint32_t entry) {
    ReplaceCurrentWindow(ui, page);
    UiWindow& win = ui->windows[page];
    bool found = false;
    for (uint32_t e = 0; e < kUiElementCount && !found; ++e)
      if (win.elements[e].listRow && win.elements[e].active && win.elements[e].value == entry) {
        win.focus = e;
        found = true;
      }
    ASSERT_TRUE(found) << "no row shows entry " << entry;
    OpenWindow(ui, popup);
  }
  void OpenPerson(const CrewMember* p) { OpenPopup(kShipPersonsWindow, kPersonPopup, Index(player->crew, p)); }
  bool Shows(uint32_t element) const {
    const UiElement& e = CurrentUiWindow(ui).elements[element];
    return e.inUse && e.focusable;
  }
  void ExpectMessage(const char* key, uint32_t l1, uint32_t l2) {
    EXPECT_EQ(ui->currentWindow, kShipMessageWindow);
    EXPECT_STREQ(ui->shownMessage.messageKey, key);
    EXPECT_EQ(ui->shownMessage.messageLines[0], l1);
    EXPECT_EQ(ui->shownMessage.messageLines[1], l2);
  }
  // What the message box's composed rows or a popup's panel spell, top line first.
  std::vector<std::string> Drawn(uint32_t tag, uint32_t window) {
    std::vector<std::string> out;
    for (const DrawnLine& l : DrawnLines(gEngine.mainSprites, tag, *ui->windows[window].font)) out.push_back(l.text);
    return out;
  }
  std::string Name(const CrewMember* p) {
    char name[kPersonTextSize] = {};
    MakePersonName(p, name);
    return name;
  }
  std::string Line(const char* key, uint32_t n) {
    const uint32_t at = FindTextSection(&gTextBank, key, ui->sectionLine);
    EXPECT_NE(at, 0u) << key;
    return TextLine(&gTextBank, at + n);
  }
  ShipRecord* AddCraft(ShipRecord* carrier) {
    HullDef* small = nullptr;
    for (HullDef* h = gHullList; h; h = h->next)
      if (h->berths >= 2 && h->crewPosts >= 1 && (!small || h->size < small->size)) small = h;
    EXPECT_NE(small, nullptr);
    ShipRecord* craft = AppendHangarRecord(carrier);
    craft->hull = small;
    craft->role = kRoleCraft;
    craft->self = craft;
    craft->freeBerths = small->berths;
    std::strcpy(craft->name, "Wasp One");
    return craft;
  }
};

TEST_F(CrewServices, WagesOnDockingPayTheCrewThenTheCraftsAndAShortfallTakesEveryCredit) {
  StartInFlight();
  OnlyThePilot(player);
  const CrewMember* a = Add(player, SeedOfLevel(0), kCrewOnDuty);
  const CrewMember* b = Add(player, SeedOfLevel(25), kCrewOffDuty);
  Add(player, 77, kCrewPassenger);   // passengers earn nothing
  Add(player, 78, kCrewPrisoner);
  ShipRecord* craft = AddCraft(player);
  const CrewMember* flyer = Add(craft, SeedOfLevel(5), kCrewOnDuty, 0, true);
  const int32_t own = ShipCrewWage(a) + ShipCrewWage(b), crafts = CraftCrewWage(flyer);
  EXPECT_EQ(ShipCrewWage(a), 50);
  EXPECT_EQ(ShipCrewWage(b), 175);
  EXPECT_EQ(crafts, 125);
  // Exactly enough pays everyone and leaves 0; the message box says what the wages came to.
  player->credits = own + crafts;
  DockInFlight();
  EXPECT_EQ(player->credits, 0);
  ASSERT_EQ(ui->currentWindow, kShipMessageWindow);
  EXPECT_EQ(Drawn(UiPanelTag(0), 0),
            std::vector<std::string>{Line("[PAY CREW WAGES]", 6) + " $" + std::to_string(own + crafts) + "."});
  EXPECT_EQ(CountGuards(player).prisoners, 1u);
}

// Every credit docking takes is told as the screens open: the armour patched up at the station
// and the crew's wages, each on its row; nothing is shown when nothing was paid, and a repair is
// told at its own docking only. Wages not covered keep their own lines under the repair.
TEST_F(CrewServices, DockingTellsWhatTheArmourRepairsAndTheWagesTook) {
  StartInFlight();
  ASSERT_EQ(player->armourSlot, nullptr) << "the plates are patched only without an armour item";
  OnlyThePilot(player);
  const uint32_t seed = SeedOfLevel(4);
  const int32_t wage = ShipCrewWage(Add(player, seed, kCrewOnDuty));
  auto money = [](int32_t v) { return " $" + std::to_string(v) + "."; };
  const std::string repaired = Line("[PAY CREW WAGES]", 5), paid = Line("[PAY CREW WAGES]", 6);
  struct Case {
    const char* what;
    bool crew;
    int32_t missing;   // armour points lost in the front quadrant
    int32_t credits;
    std::vector<std::string> rows;   // empty: no message
    int32_t creditsAfter;
  };
  const Case cases[] = {
      {"nothing due", false, 0, 500, {}, 500},
      {"repairs only", false, 17, 500, {repaired + money(17)}, 483},
      {"wages only, the last repair not told again", true, 0, 500, {paid + money(wage)}, 500 - wage},
      {"both", true, 17, 500, {repaired + money(17), paid + money(wage)}, 483 - wage},
      {"repairs as far as the money goes", false, 17, 9, {repaired + money(9)}, 0},
  };
  // The first docking is flown; the others dock again from the hangar, as the autopilot's
  // last step hands a docked ship to the station.
  DockInFlight();
  auto dockAgain = [&] {
    ReturnToFlight();
    ServiceDockedShip(player);
    gShipScreenRequest = 0;
    EnterShipScreen();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OnlyThePilot(player);
    if (c.crew) Add(player, seed, kCrewOnDuty);
    player->armour[0] = player->armourMax[0] - c.missing;
    player->credits = c.credits;
    dockAgain();
    EXPECT_EQ(player->credits, c.creditsAfter);
    if (c.rows.empty()) {
      EXPECT_EQ(ui->currentWindow, kStationPage);
      continue;
    }
    ASSERT_EQ(ui->currentWindow, kShipMessageWindow);
    EXPECT_EQ(Drawn(UiPanelTag(0), 0), c.rows);
  }
  // Wages not covered after a repair: the repair's row, then the shortfall's two lines.
  OnlyThePilot(player);
  Add(player, seed, kCrewOnDuty);
  player->armour[0] = player->armourMax[0] - 5;
  player->credits = 5 + wage - 1;
  dockAgain();
  EXPECT_EQ(player->credits, 0);
  ASSERT_EQ(ui->currentWindow, kShipMessageWindow);
  const std::vector<std::string> rows = Drawn(UiPanelTag(0), 0);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], repaired + money(5));
  EXPECT_EQ(rows[1], Line("[PAY CREW WAGES]", 1));
  EXPECT_TRUE(rows[2] == Line("[PAY CREW WAGES]", 2) || rows[2] == Line("[PAY CREW WAGES]", 3) ||
              rows[2] == Line("[PAY CREW WAGES]", 4))
      << rows[2];
}

TEST_F(CrewServices, WagesNotCoveredTakeEveryCreditAndOnlyTheShipsOwnCrewMayDesert) {
  // The ship's own crew paid, its craft's not; again and again, so that the desertion roll
  // comes out both ways. The craft's people never leave, and no prisoner is left unguarded.
  StartInFlight();
  ShipRecord* craft = AddCraft(player);
  bool grumbled = false, deserted = false;
  for (int round = 0; round < 24 && !(grumbled && deserted); ++round) {
    OnlyThePilot(player);
    while (craft->crew) RemoveCrewMember(craft, craft->crew);
    Add(player, SeedWith(kSpecialityMedical, 100), kCrewOnDuty);
    const uint32_t g1 = SeedWith(kSpecialitySecurity, 200), g2 = SeedWith(kSpecialitySecurity, g1 + 1);
    Add(player, g1, kCrewOnDuty);
    Add(player, g2, kCrewOnDuty);
    Add(player, 301, kCrewPrisoner);
    Add(player, 302, kCrewPrisoner);
    Add(craft, SeedOfLevel(10), kCrewOnDuty, 0, true);
    int32_t own = 0;
    for (const CrewMember* p = player->crew; p; p = p->next)
      if (p != player->captain && p->state <= kCrewOffDuty) own += ShipCrewWage(p);
    player->credits = own + 1;   // the craft's pilot cannot be paid
    if (round == 0) {
      DockInFlight();
    } else {
      ReturnToFlight();
      RequestShipScreens(player, station);
      gShipScreenRequest = 0;
      EnterShipScreen();
    }
    EXPECT_EQ(player->credits, 0);
    EXPECT_NE(craft->crew, nullptr);
    const GuardCount n = CountGuards(player);
    EXPECT_LE(n.prisoners, n.freeGuards) << "round " << round;
    ASSERT_EQ(ui->currentWindow, kShipMessageWindow);
    const uint32_t second = ui->shownMessage.messageLines[1];
    grumbled |= second == 2 || second == 3;
    deserted |= second == 4;
  }
  EXPECT_TRUE(grumbled);
  EXPECT_TRUE(deserted);
}

TEST_F(CrewServices, PersonServicesRefuseWithTheirLinesAndChangeNothing) {
  StartInFlight();
  OnlyThePilot(player);
  CrewMember* pilot = player->captain;
  ASSERT_NE(pilot, nullptr);
  CrewMember* hurt = Add(player, SeedOfLevel(0), kCrewOffDuty, kCrewWounded);
  DockInFlight();
  struct Refusal {
    const char* name;
    CrewMember* person;
    void (*service)(UiSystem*);
    const char* key;
    uint32_t l1, l2;
  };
  player->credits = TreatmentCost(hurt) - 1;
  const int32_t credits = player->credits;
  const Refusal refusals[] = {
      {"dismissing the pilot", pilot, DismissCrewMember, "[DISMISS CREW]", 1, 2},
      {"standing the pilot down", pilot, RelieveCrewMember, "[RELIEVE CREW]", 1, 0},
      {"a treatment dearer than the credits", hurt, HealCrewMember, "[HEAL CREW]", 1, 0},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    OpenPerson(r.person);
    r.service(ui);
    ExpectMessage(r.key, r.l1, r.l2);
    EXPECT_EQ(player->captain, pilot);
    EXPECT_EQ(player->credits, credits);
    EXPECT_EQ(hurt->flags, kCrewWounded);
    CloseCurrentWindow(ui);
  }
  // Every post taken: the posting is refused.
  const int32_t posts = player->hull->crewPosts;
  for (int32_t i = 1; i < posts; ++i) Add(player, 400 + i, kCrewOnDuty, 0, true);
  OpenPerson(hurt);
  AssignCrewMember(ui);
  ExpectMessage("[ASSIGN CREW]", 1, 2);
  EXPECT_EQ(hurt->state, kCrewOffDuty);
  CloseCurrentWindow(ui);
  // No berth: the hire is refused and the station keeps its person.
  while (player->freeBerths > 0) Add(player, 500 + player->freeBerths, kCrewPassenger);
  CrewMember*& hire = station->market->crewForHire;
  if (!hire) hire = new CrewMember{4242, 0, kCrewOffDuty, 0, nullptr};
  const CrewMember* offered = hire;
  OpenPopup(kHireWindow, kHirePopup, 0);
  HireCrewMember(ui);
  ExpectMessage("[HIRE CREW]", 1, 2);
  EXPECT_EQ(hire, offered);
}

TEST_F(CrewServices, EachServiceDoesItsWorkAndTheListPageComesBack) {
  StartInFlight();
  OnlyThePilot(player);
  // A hull of four posts, two of them turrets, whatever the new pilot's ship has.
  HullDef roomy = *player->hull;
  roomy.crewPosts = 4;
  roomy.turretCount = 2;
  const HullDef* own = player->hull;
  player->hull = &roomy;
  struct PutBack {
    ShipRecord* ship;
    const HullDef* hull;
    ~PutBack() { ship->hull = const_cast<HullDef*>(hull); }
  } putBack{player, own};
  CrewMember* gunner = Add(player, SeedOfLevel(3), kCrewOnDuty, 0, true);
  CrewMember* idle = Add(player, SeedOfLevel(4), kCrewOffDuty);
  CrewMember* hurt = Add(player, SeedOfLevel(25), kCrewOffDuty, kCrewWounded);
  CrewMember* leaving = Add(player, SeedOfLevel(9), kCrewOffDuty);
  DockInFlight();
  player->credits = 100000;

  // Standing down: off the post, off duty; posting: back on, at the free post.
  OpenPerson(gunner);
  EXPECT_TRUE(Shows(5));    // relieve, for someone on duty
  EXPECT_FALSE(Shows(4));
  EXPECT_FALSE(Shows(0));   // no ejection while docked
  RelieveCrewMember(ui);
  EXPECT_EQ(ui->currentWindow, kShipPersonsWindow);
  EXPECT_EQ(gunner->state, kCrewOffDuty);
  EXPECT_NE(player->gunners[0], gunner);
  OpenPerson(idle);
  AssignCrewMember(ui);
  EXPECT_EQ(idle->state, kCrewOnDuty);
  EXPECT_EQ(player->gunners[0], idle);

  // Treatment: paid whatever comes of it, the outcome told with the name.
  const int32_t before = player->credits;
  OpenPerson(hurt);
  EXPECT_TRUE(Shows(6));
  HealCrewMember(ui);
  EXPECT_EQ(player->credits, before - 30);
  const bool cured = !(hurt->flags & kCrewWounded);
  const std::vector<std::string> healed = Drawn(UiPanelTag(0), 0);
  ASSERT_EQ(healed.size(), 1u);
  EXPECT_EQ(healed[0], Name(hurt) + " " + Line("[HEAL CREW]", cured ? 2 : 3));
  CloseCurrentWindow(ui);

  // Dismissal: the person goes, a berth is free, the farewell names the person.
  const int32_t berths = player->freeBerths;
  const std::string name = Name(leaving);
  OpenPerson(leaving);
  DismissCrewMember(ui);
  EXPECT_EQ(player->freeBerths, berths + 1);
  for (const CrewMember* p = player->crew; p; p = p->next) EXPECT_NE(p, leaving);
  const std::vector<std::string> farewell = Drawn(UiPanelTag(0), 0);
  ASSERT_EQ(farewell.size(), 2u);
  EXPECT_EQ(farewell[0], Line("[DISMISS CREW]", 3));
  EXPECT_EQ(farewell[1].rfind(name + " ", 0), 0u) << farewell[1];
  CloseCurrentWindow(ui);

  // Hiring: a copy at the tail, off duty, and gone from the station's list.
  CrewMember*& hire = station->market->crewForHire;
  hire = new CrewMember{4243, 7, kCrewOffDuty, 0, hire};
  OpenPopup(kHireWindow, kHirePopup, 0);
  HireCrewMember(ui);
  const CrewMember* tail = player->crew;
  while (tail->next) tail = tail->next;
  EXPECT_EQ(tail->seed, 4243u);
  EXPECT_EQ(tail->finePoints, 7u);
  EXPECT_EQ(tail->state, kCrewOffDuty);
  for (const CrewMember* p = hire; p; p = p->next) EXPECT_NE(p->seed, 4243u);
  EXPECT_EQ(ui->currentWindow, kHireWindow);
}

TEST_F(CrewServices, AWoundedDismissalReportsWhatWasActuallyPaid) {
  StartInFlight();
  OnlyThePilot(player);
  CrewMember* hurt = Add(player, SeedOfLevel(0), kCrewOffDuty, kCrewWounded);
  DockInFlight();
  player->credits = 20;   // compensation for level 0 runs from 56 to 448
  OpenPerson(hurt);
  DismissCrewMember(ui);
  EXPECT_EQ(player->credits, 0);
  const std::vector<std::string> rows = Drawn(UiPanelTag(0), 0);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2].rfind("$20 ", 0), 0u) << rows[2];
}

TEST_F(CrewServices, ServicesRecheckTheirOwnConditionsWhateverThePopupShowed) {
  StartInFlight();
  OnlyThePilot(player);
  CrewMember* idle = Add(player, 901, kCrewOffDuty);
  CrewMember* onDuty = Add(player, 902, kCrewOnDuty, 0, true);
  DockInFlight();
  const int32_t berths = player->freeBerths;
  // Docked: no ejection. A key may fire a button the popup hid.
  OpenPerson(idle);
  EjectPerson(ui);
  EXPECT_EQ(player->freeBerths, berths);
  RelieveCrewMember(ui);   // idle is not on duty
  EXPECT_EQ(idle->state, kCrewOffDuty);
  HealCrewMember(ui);      // nor wounded
  EXPECT_EQ(ui->currentWindow, kPersonPopup);
  CloseCurrentWindow(ui);
  OpenPerson(onDuty);
  AssignCrewMember(ui);    // already on duty
  EXPECT_EQ(ui->currentWindow, kPersonPopup);
  CloseCurrentWindow(ui);
  // In space: no dismissal, no treatment, no hiring.
  ReturnToFlight();
  RequestShipScreens(player, nullptr);
  gShipScreenRequest = 0;
  EnterShipScreen();
  OpenPerson(idle);
  DismissCrewMember(ui);
  EXPECT_EQ(player->freeBerths, berths);
  // The craft services with no craft selected, or one that has left the hangar.
  ui->selectedCraft = nullptr;
  TransferCrewToHangarCraft(ui);
  AssignHangarCraftCrew(ui);
  ShipRecord stray{};
  ui->selectedCraft = &stray;
  TransferCrewToHangarCraft(ui);
  EXPECT_EQ(player->freeBerths, berths);
  EXPECT_EQ(stray.crew, nullptr);
  ui->selectedCraft = nullptr;
}

TEST_F(CrewServices, EjectingInSpaceFinesThePilotKeepsPrisonersGuardedAndThePilotFliesOnInAPod) {
  StartInFlight();
  OnlyThePilot(player);
  const uint32_t g1 = SeedWith(kSpecialitySecurity, 600), g2 = SeedWith(kSpecialitySecurity, g1 + 1);
  CrewMember* guardA = Add(player, g1, kCrewOnDuty);
  CrewMember* guardB = Add(player, g2, kCrewOnDuty);
  CrewMember* first = Add(player, 701, kCrewPrisoner);
  CrewMember* last = Add(player, 702, kCrewPrisoner);
  RequestShipScreens(player, nullptr);
  gShipScreenRequest = 0;
  EnterShipScreen();
  ASSERT_EQ(ui->currentWindow, kShipPage);
  gPoliceArrived = 3;
  player->captain->finePoints = 65530;
  const uint32_t ships = CountShips(gShipList);

  OpenPerson(guardA);
  EXPECT_TRUE(Shows(0));
  EjectPerson(ui);
  EXPECT_EQ(player->captain->finePoints, 65535u) << "the fine saturates";
  EXPECT_EQ(last->state, kCrewPassenger);
  EXPECT_EQ(CountShips(gShipList), ships + 1) << "the pod joined the parked scene";
  EXPECT_EQ(ui->currentWindow, kShipPersonsWindow);
  OpenPerson(guardB);
  EjectPerson(ui);
  EXPECT_EQ(first->state, kCrewPassenger) << "the second guard's leaving frees the other prisoner";
  EXPECT_EQ(CountGuards(player).prisoners, 0u);

  // The pilot: back to flight in a pod, and the next opening starts on the ship page.
  OpenPerson(player->captain);
  EjectPerson(ui);
  EXPECT_EQ(gSystemFrameFn, &RunFlightFrame);
  EXPECT_EQ(ui->currentWindow, kShipPage);
  ASSERT_NE(gPlayerState.playerShip, nullptr);
  EXPECT_EQ(gPlayerState.playerShip->role, kRoleLifePod);
  gPoliceArrived = 0;
}

TEST_F(CrewServices, HangarCraftCrewsMoveBothWaysAndAPilotlessCraftCanAlwaysBeCrewed) {
  StartInFlight();
  OnlyThePilot(player);
  ShipRecord* craft = AddCraft(player);
  CrewMember* spare = Add(player, 811, kCrewOffDuty);
  RequestShipScreens(player, nullptr);
  gShipScreenRequest = 0;
  EnterShipScreen();

  // The craft chosen on the hangar page opens its crew page; its panel names it.
  OpenPopup(kShipHangarWindow, kHangarCraftPopup, 0);
  EXPECT_EQ(ui->selectedCraft, craft);
  const std::vector<std::string> panel = Drawn(UiPanelTag(kHangarCraftPopup), kHangarCraftPopup);
  ASSERT_GE(panel.size(), 5u);
  EXPECT_EQ(panel[0], "Wasp One");
  EXPECT_EQ(panel[4], Line("[FIGHTER INFO]", 5) + " " + Line("[FIGHTER INFO]", 6));
  SelectHangarCraft(ui);
  EXPECT_EQ(ui->currentWindow, kCraftCrewWindow);

  // Over to the empty craft: the spare takes its pilot seat.
  const int32_t shipBerths = player->freeBerths, craftBerths = craft->freeBerths;
  TransferCrewToHangarCraft(ui);
  EXPECT_EQ(craft->crew, spare);
  EXPECT_EQ(craft->captain, spare);
  EXPECT_EQ(spare->state, kCrewOnDuty);
  EXPECT_EQ(player->freeBerths, shipBerths + 1);
  EXPECT_EQ(craft->freeBerths, craftBerths - 1);
  // Nobody else off duty aboard: refused.
  TransferCrewToHangarCraft(ui);
  ExpectMessage("[TRANSFER TO FIGHTER CREW]", 1, 2);
  CloseCurrentWindow(ui);

  // Its pilot stood down (allowed), so the screens cannot be left; then moved back aboard.
  OpenPopup(kCraftCrewWindow, kCraftCrewPopup, 0);
  EXPECT_TRUE(Shows(1));
  EXPECT_FALSE(Shows(0));
  RelieveHangarCraftCrew(ui);
  EXPECT_EQ(craft->captain, nullptr);
  EXPECT_EQ(FirstCraftAwaitingPilot(player), craft);
  OpenPopup(kCraftCrewWindow, kCraftCrewPopup, 0);
  MoveCrewToMotherShip(ui);
  EXPECT_EQ(craft->crew, nullptr);
  const CrewMember* tail = player->crew;
  while (tail->next) tail = tail->next;
  EXPECT_EQ(tail, spare);
  EXPECT_EQ(spare->state, kCrewOffDuty);

  // A craft without anybody is crewed again from the page, and the way out opens.
  TransferCrewToHangarCraft(ui);
  EXPECT_EQ(craft->captain, spare);
  EXPECT_EQ(FirstCraftAwaitingPilot(player), nullptr);
}

// A craft's crew posts bound its on-duty crew even while it has no pilot: the new hand is refused
// the post, or arrives off duty, until a gunner stands down.
TEST_F(CrewServices, APilotlessCraftWhosePostsAreFullTakesNobodyMoreOnDuty) {
  StartInFlight();
  OnlyThePilot(player);
  ShipRecord* craft = AddCraft(player);
  const int32_t posts = craft->hull->crewPosts;
  ASSERT_GE(posts, 1);
  craft->freeBerths = posts + 3;
  std::vector<CrewMember*> gunners;
  for (int32_t i = 0; i < posts; ++i) gunners.push_back(Add(craft, 700 + i, kCrewOnDuty));
  CrewMember* idle = Add(craft, 720, kCrewOffDuty);
  CrewMember* spare = Add(player, 721, kCrewOffDuty);
  ASSERT_EQ(craft->captain, nullptr);
  RequestShipScreens(player, nullptr);
  gShipScreenRequest = 0;
  EnterShipScreen();
  OpenPopup(kShipHangarWindow, kHangarCraftPopup, 0);
  SelectHangarCraft(ui);
  ASSERT_EQ(ui->selectedCraft, craft);

  OpenPopup(kCraftCrewWindow, kCraftCrewPopup, Index(craft->crew, idle));
  AssignHangarCraftCrew(ui);
  ExpectMessage("[ASSIGN FIGHTER CREW]", 1, 2);
  EXPECT_EQ(idle->state, kCrewOffDuty);
  EXPECT_EQ(craft->captain, nullptr);
  CloseCurrentWindow(ui);

  TransferCrewToHangarCraft(ui);
  EXPECT_EQ(spare->state, kCrewOffDuty) << "moved over, but no post was free";
  EXPECT_EQ(craft->captain, nullptr);

  // A gunner stands down: the helm is free for the idle hand.
  OpenPopup(kCraftCrewWindow, kCraftCrewPopup, Index(craft->crew, gunners[0]));
  RelieveHangarCraftCrew(ui);
  OpenPopup(kCraftCrewWindow, kCraftCrewPopup, Index(craft->crew, idle));
  AssignHangarCraftCrew(ui);
  EXPECT_EQ(idle->state, kCrewOnDuty);
  EXPECT_EQ(craft->captain, idle);
}

// A pilotless craft keeps the screens open only while someone can still be put at its helm from
// them: somebody aboard it, or a spare hand of the mother ship and a berth for them.
TEST_F(CrewServices, APilotlessCraftWaitsForItsPilotOnlyWhileItCanBeCrewed) {
  StartInFlight();
  OnlyThePilot(player);
  struct Case {
    const char* name;
    uint8_t aboardCraft;   // 255: nobody
    uint8_t aboardShip;    // 255: nobody but the pilot
    bool craftBerth;
    bool waits;
  };
  constexpr uint8_t kNobody = 255;
  const Case cases[] = {
      {"empty craft, nobody but the pilot", kNobody, kNobody, true, false},
      {"empty craft, a hand off duty", kNobody, kCrewOffDuty, true, true},
      {"empty craft, a gunner who can stand down", kNobody, kCrewOnDuty, true, true},
      {"empty craft, only a passenger", kNobody, kCrewPassenger, true, false},
      {"empty craft, only a prisoner", kNobody, kCrewPrisoner, true, false},
      {"empty craft without a berth, a hand off duty", kNobody, kCrewOffDuty, false, false},
      {"somebody off duty aboard the craft", kCrewOffDuty, kNobody, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShipRecord* craft = AddCraft(player);
    if (c.aboardCraft != kNobody) Add(craft, 900, c.aboardCraft);
    CrewMember* hand = c.aboardShip != kNobody ? Add(player, 901, c.aboardShip) : nullptr;
    if (!c.craftBerth) craft->freeBerths = 0;
    EXPECT_EQ(FirstCraftAwaitingPilot(player), c.waits ? craft : nullptr);
    if (hand) RemoveCrewMember(player, hand);
    while (craft->crew) RemoveCrewMember(craft, craft->crew);
    player->hangar = nullptr;
    std::free(craft);
  }
}

// The two states that used to keep the player from ever leaving: an empty craft and a mother
// ship with nobody but its pilot, in space and at a police station (no hiring there). The way
// out opens and the craft stays in the hangar; sent out with the fighters, it goes.
TEST_F(CrewServices, AnEmptyCraftNobodyCanCrewNeverKeepsThePlayerFromLeaving) {
  StartInFlight();
  OnlyThePilot(player);
  ShipRecord* craft = AddCraft(player);
  RequestShipScreens(player, nullptr);
  gShipScreenRequest = 0;
  EnterShipScreen();
  Press(1);   // Esc, the ship-status key
  ASSERT_EQ(gSystemFrameFn, &RunFlightFrame);
  EXPECT_EQ(player->hangar, craft);

  const uint32_t role = station->role;
  station->role = kRolePoliceStation;
  DockInFlight();
  ASSERT_EQ(ui->currentWindow, kStationPage);
  EXPECT_FALSE(Shows(6));   // no hiring page at the police
  Press(1);   // Esc on the station page: the launch
  EXPECT_EQ(gSystemFrameFn, &RunFlightFrame);
  EXPECT_TRUE(InList(gShipList, player));
  EXPECT_EQ(player->aiState, kAiLaunchOut);
  EXPECT_EQ(player->hangar, craft);
  station->role = role;

  // The fighters sent out (the launch key's work, in any mode): the craft goes too.
  for (ShipRecord* s = gShipList; s; s = s->next)
    if (s != player && s != station && s->body) player->targets[0] = s;
  ASSERT_NE(player->targets[0], nullptr);
  // The starting hull has no port of its own: lend it one.
  const uint32_t ports = player->hull->portCount;
  player->hull->portCount = 1;
  player->aiState = kAiLaunchFighters;
  player->aiTimer = 0;
  UpdatePlayerShipControls(player);
  player->hull->portCount = ports;
  player->aiState = kAiLaunchOut;   // on its way out of the station's port
  EXPECT_EQ(player->hangar, nullptr) << "the craft without anybody aboard stayed in";
  EXPECT_TRUE(InList(gShipList, craft));
}

TEST_F(CrewServices, ThePersonPanelSaysWhoTheyAreTheirTradeWageAndTreatment) {
  StartInFlight();
  OnlyThePilot(player);
  CrewMember* worker = Add(player, SeedOfLevel(0), kCrewOffDuty, kCrewWounded);
  CrewMember* prisoner = Add(player, 990, kCrewPrisoner);
  DockInFlight();
  OpenPerson(worker);
  std::vector<std::string> rows = Drawn(UiPanelTag(kPersonPopup), kPersonPopup);
  char title[kPersonTextSize] = {}, trade[kPersonTextSize] = {}, named[kPersonTextSize] = {};
  MakeCrewMemberName(worker, named);
  MakeCrewPositionTitle(worker, title, player);
  MakeCrewSpecialityText(worker, trade);
  const uint32_t position = FindTextSection(&gTextBank, "[CREW POSITION]", 0);
  const std::vector<std::string> expected = {
      named,
      title,
      Line("[CREW INFO]", 2) + " " + TextLine(&gTextBank, position + 7 + PersonTraitsOf(worker->seed).speciality),
      trade,
      Line("[CREW INFO]", 3) + " $50",
      Line("[CREW INFO]", 5) + " $280",
  };
  EXPECT_EQ(rows, expected);
  // Dismissal and treatment while docked; the duty button for someone off duty.
  EXPECT_TRUE(Shows(1));
  EXPECT_TRUE(Shows(6));
  EXPECT_TRUE(Shows(4));
  EXPECT_FALSE(Shows(5));
  CloseCurrentWindow(ui);
  // Someone for hire: no title, the trade straight under the name, the wage.
  CrewMember*& hire = station->market->crewForHire;
  hire = new CrewMember{SeedOfLevel(25), 0, kCrewOffDuty, 0, hire};
  OpenPopup(kHireWindow, kHirePopup, 0);
  rows = Drawn(UiPanelTag(kHirePopup), kHirePopup);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1].rfind(Line("[CREW INFO]", 2) + " ", 0), 0u) << rows[1];
  EXPECT_EQ(rows[3], Line("[CREW INFO]", 3) + " $175");
  EXPECT_TRUE(Shows(0));
  CloseCurrentWindow(ui);
  // A prisoner: name and title only.
  OpenPerson(prisoner);
  rows = Drawn(UiPanelTag(kPersonPopup), kPersonPopup);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_FALSE(Shows(1));
  EXPECT_TRUE(Shows(3));
}

}  // namespace

namespace {

// The cargo popups: a stack of the ship's hold (its grade and damage), mission cargo, and a
// commodity of the station's market beside what the ship paid for the same goods.
TEST_F(CrewServices, TheCargoPanelsDescribeTheShipsStacksAndTheStationsCommodities) {
  StartInFlight();
  DockInFlight();
  ItemDef* foods = FindItemById(4006);   // meat and fish: tier 2, four grades
  ItemDef* parcel = FindFirstItemOfType(kItemMissionCargo);
  ASSERT_NE(foods, nullptr);
  ASSERT_NE(parcel, nullptr);
  player->freeCargo += 10;
  ItemStack* hold = AddItemUnit(player, foods);
  ASSERT_NE(hold, nullptr);
  AddItemUnit(player, foods);
  hold->flags = static_cast<uint16_t>(kStackDamaged | (1u << 3) | (1u << 5));   // grades 2 and 4
  hold->price = 321;
  const std::string name = TextLine(&gTextBank, foods->textLine + 1);
  const std::string grade = TextLine(&gTextBank, foods->textLine + 2 + 2);
  const std::string damaged = TextLine(&gTextBank, gEquipmentDamagedTextLine + 1);
  uint32_t entry = 0;
  for (const ItemStack* s = player->items; s && s != hold; s = s->next)
    entry += s->item && (s->item->type == kItemCommodity || s->item->type == kItemMissionCargo);
  OpenPopup(kShipCargoWindow, kCargoPopup, entry);
  const std::vector<std::string> cargo = Drawn(UiPanelTag(kCargoPopup), kCargoPopup);
  const std::vector<std::string> expected = {
      name + " (" + grade + ") " + damaged,
      Line("[CARGO INFO]", 2),
      Line("[CARGO INFO]", 8) + " " + std::to_string(hold->count),
      Line("[CARGO INFO]", 15) + " $321",
  };
  EXPECT_EQ(cargo, expected);
  EXPECT_FALSE(Shows(0)) << "no jettison while docked";
  CloseCurrentWindow(ui);
  // Mission cargo says so in place of a price.
  ItemStack* mission = AddItemUnit(player, parcel);
  ASSERT_NE(mission, nullptr);
  uint32_t missionEntry = 0;
  for (const ItemStack* s = player->items; s && s != mission; s = s->next)
    missionEntry += s->item && (s->item->type == kItemCommodity || s->item->type == kItemMissionCargo);
  OpenPopup(kShipCargoWindow, kCargoPopup, missionEntry);
  const std::vector<std::string> parcelRows = Drawn(UiPanelTag(kCargoPopup), kCargoPopup);
  ASSERT_EQ(parcelRows.size(), 4u);
  EXPECT_EQ(parcelRows[3], Line("[CARGO INFO]", 9));
  CloseCurrentWindow(ui);

  // The station's commodity of the same goods, with the price paid in brackets.
  const StationMarket* market = station->market;
  ASSERT_NE(market, nullptr);
  uint32_t goodsEntry = 0;
  const ItemStack* offered = nullptr;
  for (const ItemStack* s = market->goods; s && !offered; s = s->next) {
    if (!s->item || s->item->type != kItemCommodity) continue;
    if (s->item == foods) offered = s;
    else ++goodsEntry;
  }
  if (!offered) GTEST_SKIP() << "the station sells no meat and fish";
  OpenPopup(kGoodsMarketWindow, kGoodsPopup, goodsEntry);
  const std::vector<std::string> goods = Drawn(UiPanelTag(kGoodsPopup), kGoodsPopup);
  ASSERT_EQ(goods.size(), 6u);
  EXPECT_EQ(goods[0], name);
  EXPECT_EQ(goods[1], Line("[CARGO INFO]", 2));
  EXPECT_EQ(goods[2], Line("[CARGO INFO]", 7) + " " + std::to_string(offered->count));
  EXPECT_NE(goods[3].find("(" + Line("[CARGO INFO]", 16) + " $321)"), std::string::npos) << goods[3];
  const uint32_t trend = foods->trend == 1 ? 12 : foods->trend == -1 ? 13 : 14;
  EXPECT_EQ(goods[5], Line("[CARGO INFO]", trend));
}

}  // namespace

namespace {

// The legal-status popup's pay button: only for a captain with fines, never without a captain.
TEST_F(CrewServices, ThePayFinesButtonNeedsACaptainWithFines) {
  StartInFlight();
  DockInFlight();
  CrewMember* pilot = player->captain;
  ASSERT_NE(pilot, nullptr);
  struct Case {
    const char* name;
    bool captain;
    uint16_t fines;
    bool shown;
  } cases[] = {{"a captain with fines", true, 40, true}, {"a captain without", true, 0, false},
               {"no captain", false, 40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pilot->finePoints = c.fines;
    player->captain = c.captain ? pilot : nullptr;
    OpenWindow(ui, kLegalStatusPopup);
    EXPECT_EQ(Shows(0), c.shown);
    CloseCurrentWindow(ui);
  }
  player->captain = pilot;
  pilot->finePoints = 0;
}

}  // namespace
