// The soak's list checks must see each kind of fault it is there to find: a small world of a
// few ships, sprites and shots is built by hand, found sound, then broken in one place.
#include "support/game_checks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/engine_record.h"
#include "engine/frame.h"
#include "engine/sprite_lists.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/shots.h"
#include "galaxy/missions.h"
#include "galaxy/most_wanted.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"
#include "galaxy/traffic_record.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/ui_systems.h"

namespace {

// Two ships in space, the first carrying a craft; two sprites on the main list (the ships'
// bodies), one on the free list; one live shot fired by the first ship at the second, one
// pooled shot; the player flying the first ship.
struct World {
  // Nodes 0 and 1 go on the main list and node 2 on the free list. Node 3 is left off them all, so
  // a fault can point at a sprite that no list holds.
  SpriteNode* sprites[4] = {};
  // The faults use the fourth ship as a record that was allocated but that no list reaches, which
  // is how a stale pointer to a departed ship looks to the checks.
  ShipRecord* ships[4] = {};   // a, b, the craft, and one never linked
  ShotRecord* shots[2] = {};

  // The world is built straight into the game's globals, so only one may exist at a time. All
  // counts, tails and back pointers are set to agree with the lists, because each of them is
  // something a fault later breaks by itself.
  World() {
    for (SpriteNode*& n : sprites) n = static_cast<SpriteNode*>(std::calloc(1, sizeof(SpriteNode)));
    for (ShipRecord*& s : ships) s = NewShipRecord();
    for (ShotRecord*& s : shots) s = static_cast<ShotRecord*>(std::calloc(1, sizeof(ShotRecord)));
    sprites[0]->tag = sprites[1]->tag = 7;
    sprites[0]->next = sprites[1];
    gEngine.mainSprites = sprites[0];
    // With a single free node, head and tail are the same sprite and the count must be 1.
    gEngine.freeSprites = gEngine.freeSpritesTail = sprites[2];
    gEngine.freeSpriteCount = 1;
    ShipRecord *a = ships[0], *b = ships[1], *craft = ships[2];
    a->next = b;
    // The craft is reached through the hangar alone and not through the ship list; its owner must
    // name the ship whose hangar holds it.
    a->hangar = craft;
    craft->owner = a;
    gShipList = a;
    a->body = sprites[0];
    b->body = sprites[1];
    a->targets[0] = b;
    b->targets[0] = a;
    shots[0]->self = shots[0];
    shots[0]->firer = a;
    shots[0]->target = b;
    gShotList = shots[0];
    shots[1]->self = shots[1];
    gShotPool = shots[1];
    gShotPoolCount = 1;
    gPlayerState.playerShip = a;
    // An unused slot holds the sentinel's address rather than null.
    for (TrafficRecord*& slot : gMostWanted) slot = &gWantedSentinel;
  }
  // The globals are emptied before the records are freed, so nothing is left pointing at released
  // memory. This also runs when an ASSERT leaves the test early, so the next test starts from an
  // empty world.
  ~World() {
    gSystemFrameFn = nullptr;
    gShipUi.shownShip = gShipUi.dockedStation = nullptr;
    gItemList = nullptr;
    gHullList = nullptr;
    // Crew, missions and items are borrowed from the test's statics and are not owned by the
    // ships, so the pointers are dropped and not freed.
    for (ShipRecord* s : ships) s->crew = s->captain = nullptr, s->missions = nullptr, s->items = nullptr;
    gEngine.mainSprites = gEngine.mapSprites = gEngine.parkedSprites = gEngine.freeSprites = gEngine.freeSpritesTail = nullptr;
    gEngine.freeSpriteCount = 0;
    gShipList = nullptr;
    gShotList = gShotPool = nullptr;
    gShotPoolCount = 0;
    // Faults write into the player block, the most-wanted list and the traffic table directly.
    // Without these resets a bounty or a HUD sprite from one fault would still be there in the
    // next world.
    ClearPlayerState(&gPlayerState);
    ClearMostWantedList();
    ClearTraffic();
    gTitleUi.shownShip = nullptr;
    // The sprites and shots came from calloc, and the ship records are released the same way. No
    // destructor runs, so whatever a record still points at is left alone.
    for (SpriteNode* n : sprites) std::free(n);
    for (ShipRecord* s : ships) std::free(s);
    for (ShotRecord* s : shots) std::free(s);
  }
};

// One row of a fault table: a label for the failure output, the change that breaks a sound world,
// and the text that proves the right check noticed it.
struct Plant {
  const char* what;
  // It takes the base World so that both tables share this type; rows that need a Career's members
  // cast the reference down.
  std::function<void(World&)> plant;
  const char* message;   // a part of the message the check must give
};

// Each row starts from a freshly built world, breaks it in one place and looks for its text in the
// message. A new check in the game checks needs a row here, or in the career table below if it
// needs a station, a hull or a crew.
TEST(GameChecks, EachPlantedFaultIsNamed) {
  const Plant kPlants[] = {
      {"a cycle in the ship list", [](World& w) { w.ships[1]->next = w.ships[0]; }, "the ship list runs in a cycle"},
      {"a cycle through a hangar", [](World& w) { w.ships[2]->next = w.ships[2]; }, "a hangar of ship"},
      {"a craft also in space", [](World& w) { w.ships[1]->next = w.ships[2]; }, "is in two lists"},
      {"a target never listed", [](World& w) { w.ships[1]->targets[1] = w.ships[3]; }, "targets[1] points at ship record"},
      {"an owner never listed", [](World& w) { w.ships[2]->owner = w.ships[3]; }, "owner points at ship record"},
      {"a shot's firer gone", [](World& w) { w.shots[0]->firer = w.ships[3]; }, "live shot 0: firer"},
      {"the player's ship gone", [](World& w) { gPlayerState.playerShip = w.ships[3]; }, "the player block: playerShip"},
      {"a screen's ship gone", [](World& w) { gTitleUi.shownShip = w.ships[3]; }, "the title screens: shownShip"},
      {"a body on the free list", [](World& w) { w.ships[1]->body = w.sprites[2]; }, "which is on the free list"},
      {"a HUD sprite in no list", [](World& w) { gPlayerState.hudRadar = w.sprites[3]; }, "in no sprite list"},
      {"a shot's trail freed", [](World& w) { w.shots[0]->trail = w.sprites[2]; }, "trail holds sprite"},
      {"a flare freed", [](World& w) { w.sprites[0]->flares[3] = w.sprites[2]; }, "a flare holds sprite"},
      {"a cycle in the main list", [](World& w) { w.sprites[1]->next = w.sprites[0]; }, "the main sprite list runs in a cycle"},
      {"a node in two lists", [](World& w) { w.sprites[2]->next = w.sprites[1]; }, "is in the main list and the free list"},
      {"the free count off", [](World&) { gEngine.freeSpriteCount = 2; }, "its count says 2"},
      {"the free tail off", [](World& w) { gEngine.freeSpritesTail = w.sprites[0]; }, "its tail says"},
      {"the pool count off", [](World&) { gShotPoolCount = 3; }, "its count says 3"},
      {"a pooled shot in the live list", [](World& w) { w.shots[1]->next = w.shots[0]; }, "also a live shot"},
      {"a cycle in the shot list", [](World& w) { w.shots[0]->next = w.shots[0]; }, "the shot list runs in a cycle"},
      {"most wanted out of order",
       [](World&) {
         // The list runs from the highest bounty down, so 10 in slot 0 followed by 20 in slot 1 is
         // out of order. Both records are listed, so neither of them counts as missing.
         gTraffic[5].bounty = 10;
         gTraffic[6].bounty = 20;
         gMostWanted[0] = &gTraffic[5];
         gMostWanted[1] = &gTraffic[6];
       },
       "bounty 20 above the slot before it"},
      {"a wanted record left off the list", [](World&) { gTraffic[7].bounty = 30; }, "missing from the most-wanted list"},
      {"a space ship's record not live",
       [](World& w) {
         // The second ship is on the ship list and therefore in space, while its traffic record
         // says it is docked.
         gTraffic[9].state = kTrafficDocked;
         w.ships[1]->traffic = &gTraffic[9];
       },
       "not live"},
  };
  for (const Plant& p : kPlants) {
    World w;
    // This guards two things: that the built world is sound, so the message below can come only
    // from the planted fault, and that the previous world's destructor cleaned up after itself.
    ASSERT_EQ(FirstBrokenInvariant(), "") << "the world before: " << p.what;
    p.plant(w);
    const std::string m = FirstBrokenInvariant();
    // Only the first broken rule is reported, so a fault that upsets several must still be named
    // by the expected one. EXPECT lets the remaining rows run after a mismatch.
    EXPECT_NE(m.find(p.message), std::string::npos) << p.what << ": " << m;
  }
}

// The globals are used as they stand, either at their starting values or as the last world's
// destructor left them: null list heads and no player ship must pass.
TEST(GameChecks, TheEmptyWorldIsSound) { EXPECT_EQ(FirstBrokenInvariant(), ""); }

// The world with a career's records: the first ship a station with a market (goods of the one
// catalogue item, a person for hire, a board of one offer), the craft in its hangar docked there
// as the player's ship on the ship screens, the second ship with a hull of four berths and six
// tonnes of cargo space, all free.
struct Career : World {
  // The catalogue consists of item alone; stranger is never linked into it, so a stack holding it
  // has an unknown item.
  ItemDef item{}, stranger{};
  HullDef hull{};
  ItemStack goods{};
  CrewMember forHire{};
  MissionRecord offer{};
  StationMarket market{};

  Career() {
    item.id = 1;
    gItemList = &item;
    // The ship's free space must fit these figures: 4 berths with nobody aboard leave 4 free, and
    // size 10 less hull tonnage 4 leaves 6 tonnes of cargo space.
    hull.berths = 4;
    hull.size = 10;
    hull.hullTonnage = 4;
    gHullList = &hull;
    ShipRecord *station = ships[0], *b = ships[1], *docked = ships[2];
    goods.item = &item;
    goods.count = 3;
    // This has to be set, because a zeroed person is in state 0, on duty, which is refused for
    // someone waiting to be hired.
    forHire.state = kCrewOffDuty;
    offer.kind = kMissionPassenger;
    // A destination must be an entry of the traffic table itself; the address of a record
    // elsewhere is a fault.
    offer.destination = &gTraffic[3];
    market.goods = &goods;
    market.crewForHire = &forHire;
    market.missionOffers = &offer;
    station->market = &market;
    b->hull = &hull;
    b->freeBerths = 4;
    b->freeCargo = 6;
    // This replaces the first ship, which the base constructor made the player's and which now
    // serves as the station.
    gPlayerState.playerShip = docked;
    gShipUi.shownShip = docked;
    gShipUi.dockedStation = station;
    // The frame function marks the ship screens as the running state, so the rules about the shown
    // ship and its station apply.
    gSystemFrameFn = &RunShipScreenFrame;
  }
  // The market is a member of this struct and ends before the base destructor runs, so the station
  // must let go of it first.
  ~Career() { ships[0]->market = nullptr; }
};

// A person of the security speciality, who stands guard when on duty, unwounded and at no post.
uint32_t SecuritySeed() {
  // The speciality follows from the seed, so seeds are tried upwards from 1 until one gives a
  // security person. The result is the same on each run.
  uint32_t seed = 1;
  while (PersonTraitsOf(seed).speciality != kSpecialitySecurity) ++seed;
  return seed;
}

// The person is returned by value, so the caller must store it somewhere that outlives the ship's
// crew list; next links someone already stored behind it.
CrewMember Person(uint32_t seed, uint8_t state, uint8_t flags = 0, CrewMember* next = nullptr) {
  CrewMember c{};
  c.seed = seed;
  c.state = state;
  c.flags = flags;
  c.next = next;
  return c;
}

// The loop hands each row a Career, which is what makes the casts from World& valid.
TEST(GameChecks, EachPlantedCareerFaultIsNamed) {
  // These are static so that lambdas without captures can name them and so that they outlast the
  // call that links them. Rows share them, so each row resets what it uses. The board has one
  // entry more than the limit: 31 for a limit of 30.
  static MissionRecord board[kMissionMostOffers + 1];
  static TrafficRecord elsewhere;
  static CrewMember prisoner, guard;
  const Plant kPlants[] = {
      {"the screens show a ship docked at a station that does not hold it",
       [](World& w) { gShipUi.dockedStation = w.ships[1]; }, "but it is not in the station's hangar"},
      {"the docked ship owned by another", [](World& w) { w.ships[2]->owner = w.ships[1]; }, "its owner is another"},
      {"the screens show a ship the player does not fly",
       [](World& w) { gPlayerState.playerShip = w.ships[0]; }, "the player flies"},
      {"the screens show no ship", [](World&) { gShipUi.shownShip = nullptr; }, "the ship screens show no ship"},
      {"goods of no catalogue item", [](World& w) { static_cast<Career&>(w).goods.item = &static_cast<Career&>(w).stranger; },
       "goods stack 1 holds no item of the catalogue"},
      {"a cycle in the goods", [](World& w) { static_cast<Career&>(w).goods.next = &static_cast<Career&>(w).goods; },
       "its goods run in a cycle"},
      {"a person for hire on duty", [](World& w) { static_cast<Career&>(w).forHire.state = kCrewOnDuty; },
       "person 1 for hire is in state 0"},
      {"an offer of no kind", [](World& w) { static_cast<Career&>(w).offer.kind = 6; }, "of its board of missions is of kind 6"},
      {"an offer's destination outside the table", [](World& w) { static_cast<Career&>(w).offer.destination = &elsewhere; },
       "names a traffic record outside the table"},
      {"a board past its size",
       [](World& w) {
         // The loop runs from 0 to 30 and links 31 offers, the last with a null next. All have a
         // real kind, so the length is the fault.
         for (uint32_t i = 0; i <= kMissionMostOffers; ++i) {
           board[i] = MissionRecord{};
           board[i].kind = kMissionDeliver;
           board[i].next = i < kMissionMostOffers ? &board[i + 1] : nullptr;
         }
         static_cast<Career&>(w).market.missionOffers = board;
       },
       "holds 31 offers, more than 30"},
      {"a carried mission of no kind",
       [](World& w) {
         board[0] = MissionRecord{};
         w.ships[1]->missions = board;
       },
       "mission 1 of its mission list is of kind 0"},
      {"a stack aboard of no catalogue item",
       [](World& w) {
         static ItemStack stack;
         stack = ItemStack{};
         stack.count = 1;
         stack.item = &static_cast<Career&>(w).stranger;
         w.ships[1]->items = &stack;
       },
       "a stack of its items holds no item of the catalogue"},
      {"free berths below nothing", [](World& w) { w.ships[1]->freeBerths = -1; }, "-1 free berths of the hull's 4"},
      {"free berths past the hull's", [](World& w) { w.ships[1]->freeBerths = 5; }, "5 free berths of the hull's 4"},
      {"a berth taken by nobody", [](World& w) { w.ships[1]->freeBerths = 3; }, "0 persons aboard and 3 free berths"},
      {"free cargo space past the hull's", [](World& w) { w.ships[1]->freeCargo = 7; }, "7 t free cargo space of the hull's 6"},
      {"free cargo space below nothing", [](World& w) { w.ships[1]->freeCargo = -2; }, "-2 t free cargo space"},
      {"a craft past the player's hull's hangar",
       [](World& w) {
         Career& c = static_cast<Career&>(w);
         c.hull.hangarCapacity = 1;
         w.ships[2]->hull = &c.hull;
         // Now that the docked ship has a hull, its berths must add up too: nobody aboard and 4
         // free of 4.
         w.ships[2]->freeBerths = 4;
         w.ships[3]->owner = w.ships[2];
         w.ships[2]->hangar = w.ships[3];
         // One craft in a hangar of one must pass, so lowering the capacity to 0 is the sole cause
         // of the message. A failure here leaves only the lambda, and the loop carries on.
         ASSERT_EQ(FirstBrokenInvariant(), "") << "a craft within the hangar";
         c.hull.hangarCapacity = 0;
       },
       "carries 1 craft, its hull takes 0"},
      {"a craft of the player's owned by another",
       [](World& w) {
         // The false owner is itself a listed ship, so the pointer is valid and only the mismatch
         // with the hangar is wrong.
         w.ships[3]->owner = w.ships[1];
         w.ships[2]->hangar = w.ships[3];
       },
       "owned by another"},
      {"the player's credits below nothing", [](World& w) { w.ships[2]->credits = -5; }, "holds -5 credits"},
      {"a prisoner of the player's without a guard",
       [](World& w) {
         prisoner = Person(9, kCrewPrisoner);
         w.ships[2]->crew = &prisoner;
       },
       "1 prisoners and 0 free guards"},
      {"the player's only guard wounded",
       [](World& w) {
         // This guard differs from the one in the sound case after the loop only by the wounded
         // flag, which is enough to stop the guard counting as free.
         guard = Person(SecuritySeed(), kCrewOnDuty, kCrewWounded);
         prisoner = Person(9, kCrewPrisoner, 0, &guard);
         w.ships[2]->crew = &prisoner;
       },
       "1 prisoners and 0 free guards"},
  };
  for (const Plant& p : kPlants) {
    Career w;
    ASSERT_EQ(FirstBrokenInvariant(), "") << "the world before: " << p.what;
    p.plant(w);
    const std::string m = FirstBrokenInvariant();
    EXPECT_NE(m.find(p.message), std::string::npos) << p.what << ": " << m;
  }
  // A prisoner with a free guard aboard breaks no rule.
  Career w;
  // The counterpart of the two prisoner faults: one prisoner and one unwounded security person on
  // duty, so the check is shown not to refuse every prisoner.
  guard = Person(SecuritySeed(), kCrewOnDuty);
  prisoner = Person(9, kCrewPrisoner, 0, &guard);
  w.ships[2]->crew = &prisoner;
  EXPECT_EQ(FirstBrokenInvariant(), "");
}

}  // namespace
