/*
 * Checks what EnterSector does to the world, using a traffic table filled in by hand. The fixture
 * makes record 0 the player's live ship. Most tests then place further records in cell (3, 4),
 * enter it, and find the resulting ships through each ship's pointer to its record. Leaving is
 * tested by entering another cell, which must write ships back to their records and clear the
 * scene. Random choices are steered through the shared percent table and its index, so a test must
 * set both before the entry and allow for the draws taken ahead of the one it wants.
 */
#include "flight/ships/sector_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/game_globals.h"
#include "engine/model_slots.h"
#include "engine/music.h"
#include "engine/settings.h"
#include "flight/ship_fixture.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/sector_grid.h"

namespace {

class SectorEntry : public ShipTest {
 protected:
  ShipRecord* player = nullptr;
  std::vector<int32_t> savedPercents;

  void SetUp() override {
    ShipTest::SetUp();
    // Each cell gets its own seed, so content derived from it can be repeated; cell (3, 4) is
    // index 3 + 29 * 4 = 119 with seed 7919 * 119 + 13 = 942374.
    for (uint32_t i = 0; i < kSectorCount; ++i) gSectors[i].seed = 7919u * i + 13u;
    // With no in-flight tracks an entry takes no music draw, so tests that count draws see only
    // those for the pirates unless they raise this count.
    gInGameTrackCount = 0;
    gMusicPlayer.current = 0;
    FindCachedSectionLines();
    // The tests overwrite single entries of the table, the highest at index 42, so keeping the
    // first 64 is enough to undo them in TearDown.
    savedPercents.assign(gPercentTable, gPercentTable + 64);
    // The player's ship: record 0, at the centre.
    TrafficRecord& own = gTraffic[0];
    own = Record(kRoleTrader, 5, HullForRole(kRoleTrader));
    // A live record is not turned into a ship on entry, which keeps the player from appearing
    // twice.
    own.state = kTrafficLive;
    // Appended before any entry, so the player heads gShipList and is the 0 at the front of the
    // expected lists.
    player = AppendNewShip();
    player->hull = own.hull;
    player->role = kRoleTrader;
    player->controller = kControllerPlayer;
    player->traffic = &own;
    CreateShipSprites(player, 0.0f, 0.0f, 0);
    gPlayerState.playerShip = player;
    // Anything but zero will do: with nothing earned the pirates' attack flag comes out as 0.
    gPlayerState.earnings = 1000;
  }
  void TearDown() override {
    // The table is global, so values left by one test would change the draws of the next.
    std::copy(savedPercents.begin(), savedPercents.end(), gPercentTable);
    gInGameTrackCount = 0;
    ClearMusicPlayer();
    ShipTest::TearDown();
  }

  // Overwrites the whole record, so anything special, such as another hull, has to be set through
  // the returned pointer afterwards. The default position is the cell that most tests enter.
  TrafficRecord* Put(uint32_t index, uint32_t role, uint32_t state, int32_t x = 3, int32_t y = 4) {
    TrafficRecord& r = gTraffic[index];
    r = Record(role, 100 + index, HullForRole(role));
    r.state = state;
    r.sectorX = x;
    r.sectorY = y;
    return &r;
  }
  // The spawn weights are indexed by role minus 4, and a weight above 0 means that the hull is
  // used for that role. Gives null if no hull qualifies, which the caller asserts against.
  static HullDef* SmallestHull() {
    HullDef* best = nullptr;
    for (HullDef* h = gHullList; h; h = h->next)
      if (h->spawnWeight[kRoleTrader - 4] > 0 && (!best || h->size < best->size)) best = h;
    return best;
  }
  // The trade-station hull that takes the largest ships in.
  static HullDef* RoomiestStationHull() {
    HullDef* best = nullptr;
    for (HullDef* h = gHullList; h; h = h->next)
      if (h->spawnWeight[0] > 0 && (!best || h->maxDockSize > best->maxDockSize)) best = h;
    return best;
  }
  // Each ship of gShipList by its record's index (-1 without one), in list order.
  static std::vector<int> ListByRecord() {
    // Walks only the ships in space; one in a hangar is not in gShipList and so does not appear
    // here.
    std::vector<int> v;
    for (const ShipRecord* s = gShipList; s; s = s->next)
      v.push_back(s->traffic ? static_cast<int>(TrafficIndex(s->traffic)) : -1);
    return v;
  }
  // Null also for a docked ship, because hangars are not searched; tests reach those through the
  // station's hangar list.
  static ShipRecord* ShipOf(const TrafficRecord* rec) {
    for (ShipRecord* s = gShipList; s; s = s->next)
      if (s->traffic == rec) return s;
    return nullptr;
  }
  // A sprite that uses the model but has tag 0 is not counted.
  static uint32_t CountTagged(const ModelRecord* model) {
    uint32_t n = 0;
    for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next)
      if (s->model == model && s->tag != 0) ++n;
    return n;
  }
};

TEST_F(SectorEntry, RecordsAtLargeComeInInTableOrderAndDockedOnesGoIntoTheFirstStationThatFits) {
  Put(10, kRoleTrader, kTrafficInSector);
  Put(11, kRoleTradeStation, kTrafficInSector)->hull = RoomiestStationHull();
  TrafficRecord* docked = Put(12, kRoleTrader, kTrafficDocked);
  docked->hull = SmallestHull();
  ASSERT_NE(gTraffic[11].hull, nullptr);
  ASSERT_NE(docked->hull, nullptr);
  // Docking needs the ship's size to be within the station's maxDockSize. If the data broke this,
  // the ship would stay in space and the checks below would fail for the wrong reason.
  ASSERT_GE(gTraffic[11].hull->maxDockSize, docked->hull->size);
  Put(13, kRolePolice, kTrafficInTransit);
  Put(14, kRoleTrader, kTrafficInSector, 4, 4);   // another sector
  // Neither an empty record nor one still marked live (its ship is gone) comes back.
  Put(15, kRoleTrader, 0);
  Put(16, kRoleTrader, kTrafficLive);
  // A record without a hull cannot become a ship, so 17 must be missing from the list although its
  // state and cell are right.
  TrafficRecord* noHull = Put(17, kRoleTrader, kTrafficInSector);
  noHull->hull = nullptr;

  EnterSector(3, 4);

  EXPECT_EQ(gCurrentSectorX, 3);
  EXPECT_EQ(gCurrentSectorY, 4);
  // Record 12 became a ship too but is missing here because it sits in the station's hangar.
  EXPECT_EQ(ListByRecord(), (std::vector<int>{0, 10, 11, 13}));
  EXPECT_EQ(gShipList, player);
  ShipRecord* station = ShipOf(&gTraffic[11]);
  ASSERT_NE(station, nullptr);
  ASSERT_NE(station->hangar, nullptr);
  // The station may hold craft of its own, so the docked ship is looked for at the end of the
  // hangar list, not at its head.
  const ShipRecord* inHangar = station->hangar;
  while (inHangar->next) inHangar = inHangar->next;
  EXPECT_EQ(inHangar->traffic, docked);
  EXPECT_EQ(inHangar->owner, station);
  EXPECT_EQ(inHangar->body, nullptr);   // out of space
  for (uint32_t i : {10u, 11u, 12u, 13u}) EXPECT_EQ(gTraffic[i].state, kTrafficLive) << i;
  EXPECT_EQ(gTraffic[14].state, kTrafficInSector);
  EXPECT_EQ(gTraffic[15].state, 0u);
  EXPECT_EQ(gTraffic[16].state, kTrafficLive);
  // The entered cell and its neighbours are known.
  for (auto [x, y] : {std::pair{3, 4}, std::pair{2, 4}, std::pair{4, 4}, std::pair{3, 3}, std::pair{3, 5}})
    EXPECT_TRUE(gSectors[x + 29 * y].flags & kSectorKnown) << x << "," << y;
  // Cell (4, 5) touches the entered one only at a corner, and corners are not revealed.
  EXPECT_FALSE(gSectors[4 + 29 * 5].flags & kSectorKnown);
}

TEST_F(SectorEntry, ADockedRecordWithoutAStationThatFitsStaysInSpace) {
  TrafficRecord* docked = Put(20, kRoleTrader, kTrafficDocked);
  EnterSector(3, 4);
  ShipRecord* ship = ShipOf(docked);
  ASSERT_NE(ship, nullptr);
  EXPECT_NE(ship->body, nullptr);
  EXPECT_EQ(ship->owner, nullptr);
  EXPECT_EQ(docked->state, kTrafficLive);
}

// One entry sets up every kind of object, a second one leaves, and a third comes back to see what
// the records kept.
TEST_F(SectorEntry, LeavingWritesShipsBackLosesTheRestAndEmptiesTheShots) {
  TrafficRecord* trader = Put(10, kRoleTrader, kTrafficInSector);
  TrafficRecord* station = Put(11, kRoleTradeStation, kTrafficInSector);
  station->hull = RoomiestStationHull();
  TrafficRecord* docked = Put(12, kRoleTrader, kTrafficDocked);
  docked->hull = SmallestHull();
  TrafficRecord* wreck = Put(13, kRolePirate, kTrafficInSector);
  EnterSector(3, 4);
  // Taken before leaving, because the record itself is rewritten when its ship is written off.
  const uint32_t wreckSeed = wreck->seed;

  // A written-off ship: its generator is damaged.
  ShipRecord* wreckShip = ShipOf(wreck);
  ASSERT_NE(wreckShip, nullptr);
  // A hull may come without a generator, and there would be nothing to damage; adding one fills
  // generatorSlot.
  if (!wreckShip->generatorSlot) {
    ItemDef* generator = gItemList;
    while (generator && generator->type != kItemGenerator) generator = generator->next;
    ASSERT_NE(AddItemUnit(wreckShip, generator), nullptr);
  }
  ASSERT_NE(wreckShip->generatorSlot, nullptr);
  wreckShip->generatorSlot->flags |= kStackDamaged;
  // Objects without a record: a cargo pod in space.
  ShipRecord* pod = AppendNewShip();
  // With no traffic record there is nothing to write the pod back to, so it must simply be gone
  // after leaving.
  pod->hull = gCargoPodHull;
  pod->role = kRoleCargoPod;
  CreateShipSprites(pod, 2.0f, 2.0f, 0);
  // A craft of the player's with a record of its own stays as it is.
  TrafficRecord* ownCraft = Put(30, kRoleTrader, kTrafficLive);
  // Hangs in the player's hangar, not in the ship list. The player's ship travels along, so this
  // craft must keep both its place and its live state.
  ShipRecord* craft = NewShipRecord();
  craft->traffic = ownCraft;
  craft->hull = ownCraft->hull;
  player->hangar = craft;
  // A live shot with its sprite.
  auto* shot = static_cast<ShotRecord*>(std::calloc(1, sizeof(ShotRecord)));
  // The model is only a marker: the loop after leaving looks for any sprite that still uses it.
  shot->sprite = AddSprite(&gEngine.models[1], 1);
  shot->self = shot;
  gShotList = shot;
  // Leaving must hand the shot to the pool, which makes the count one higher.
  const uint32_t pool = gShotPoolCount;

  EnterSector(10, 10);

  EXPECT_EQ(gShipList, player);
  EXPECT_EQ(player->next, nullptr);
  EXPECT_EQ(player->hangar, craft);
  EXPECT_EQ(ownCraft->state, kTrafficLive);
  EXPECT_EQ(trader->state, kTrafficInSector);
  EXPECT_EQ(station->state, kTrafficInSector);
  // The position written back is the cell being left, not (10, 10), which is already the current
  // one by now.
  EXPECT_EQ(trader->sectorX, 3);
  EXPECT_EQ(trader->sectorY, 4);
  // The ship docked at the station went back as docked.
  EXPECT_EQ(docked->state, kTrafficDocked);
  // The wreck's record is a new object elsewhere.
  EXPECT_NE(wreck->seed, wreckSeed);
  EXPECT_EQ(wreck->kind, kRolePirate);
  // The replacement must not turn up in the sector that is just being entered.
  EXPECT_FALSE(wreck->sectorX == 10 && wreck->sectorY == 10);
  EXPECT_EQ(gShotList, nullptr);
  EXPECT_EQ(gShotPoolCount, pool + 1);
  for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next)
    EXPECT_TRUE(s->model != &gEngine.models[1]) << "the shot's sprite is still listed";

  // Back in the sector: new ships from the records, the wreck not among them.
  EnterSector(3, 4);
  std::vector<int> expected{0, 10, 11};
  // The replacement may by chance have been placed in (3, 4). It then comes in rightfully, and
  // last, because the list follows table order.
  if (wreck->sectorX == 3 && wreck->sectorY == 4) expected.push_back(13);
  EXPECT_EQ(ListByRecord(), expected);
  const ShipRecord* liveStation = ShipOf(station);
  ASSERT_NE(liveStation, nullptr);
  const ShipRecord* back = liveStation->hangar;
  while (back && back->traffic != docked) back = back->next;
  EXPECT_NE(back, nullptr);
}

TEST_F(SectorEntry, ReEntryMakesNewShipsWithNewIdsAndTags) {
  Put(10, kRoleTrader, kTrafficInSector);
  EnterSector(3, 4);
  const ShipRecord* first = ShipOf(&gTraffic[10]);
  ASSERT_NE(first, nullptr);
  // Copied now, since the second entry drops the ship that first points to.
  const uint32_t id = first->id, tag = first->tag;
  EnterSector(3, 4);
  ShipRecord* again = ShipOf(&gTraffic[10]);
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->id, id);
  EXPECT_NE(again->tag, tag);
  // The player and one trader: entering the same cell again replaces the ship and does not add a
  // second one.
  EXPECT_EQ(CountShips(gShipList), 2u);
}

// Each draw moves gPercentIndex on by one and reads the entry there. For "police station, 4 %
// draw" the index starts at 20: entry 21 gives 50 and the search flag becomes 0, entry 22 gives 3
// and the attack flag stays set, where 50 would have cleared it. The index ends at 22, hence two
// draws.
TEST_F(SectorEntry, PirateFlagsAndThePercentDrawsTheyTake) {
  const struct {
    const char* name;
    std::vector<uint32_t> roles;
    int32_t first, second;   // the next two table values
    uint32_t earnings;
    // Both flags are either 0 or have all bits set, so they are compared as whole values.
    uint32_t attack, searchSector;
    uint16_t policeArrived;
    // Either kind of station listed with two draws costs the second one; a pirate base, a police
    // ship or an empty sector takes just one.
    uint32_t draws;
  } cases[] = {
      {"empty sector", {}, 50, 50, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 1},
      {"empty sector, 4 % draw", {}, 3, 50, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 1},
      {"trade station", {kRoleTradeStation}, 50, 50, 1, 0xFFFFFFFFu, 0, 1, 2},
      {"trade station, 5 % draw", {kRoleTradeStation}, 4, 50, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 1, 2},
      {"police station", {kRolePoliceStation}, 50, 50, 1, 0, 0, 1, 2},
      {"police station, 4 % draw", {kRolePoliceStation}, 50, 3, 1, 0xFFFFFFFFu, 0, 1, 2},
      {"police station, 4 % draw, nothing earned", {kRolePoliceStation}, 50, 3, 0, 0, 0, 1, 2},
      {"pirate base alone", {kRolePirateBase}, 50, 50, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 1},
      {"police ship alone", {kRolePolice}, 50, 50, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 1, 1},
      {"nothing earned", {}, 50, 50, 0, 0, 0xFFFFFFFFu, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every record but the player's emptied.
    const TrafficRecord own = gTraffic[0];
    ClearTraffic();
    // The player's ship keeps pointing at this record, so it has to be put back before the next
    // entry.
    gTraffic[0] = own;
    for (size_t i = 0; i < c.roles.size(); ++i) Put(static_cast<uint32_t>(40 + i), c.roles[i], kTrafficInSector);
    gPlayerState.earnings = c.earnings;
    // Set anew for each case, because the entry that leaves the sector takes draws as well.
    gPercentIndex = 20;
    gPercentTable[21] = c.first;
    gPercentTable[22] = c.second;
    gPercentTable[23] = 50;
    EnterSector(3, 4);
    EXPECT_EQ(gPiratesAttack, c.attack);
    EXPECT_EQ(gPiratesSearchSector, c.searchSector);
    EXPECT_EQ(gPoliceArrived, c.policeArrived);
    EXPECT_EQ(gPercentIndex, 20 + c.draws);
    // Has to come before the next ClearTraffic, so that the ships are written back while their
    // records still exist.
    EnterSector(20, 20);   // leave, so the next case starts from an empty scene
  }
}

TEST_F(SectorEntry, MusicTakesOneMoreDrawOnlyWhenNothingPlaysAndInFlightTracksExist) {
  gInGameTrackCount = 1;
  gInGameMusicVol = 0;   // the draw is taken before the volume is looked at
  gPercentIndex = 30;
  EnterSector(3, 4);
  EXPECT_EQ(gPercentIndex, 32u);   // pirates (no station: one draw) and music
  // Any current track other than 0 counts as playing, and the music draw is then skipped: 30 goes
  // to 31 only.
  gMusicPlayer.current = 6;        // something plays
  gPercentIndex = 30;
  EnterSector(3, 4);
  EXPECT_EQ(gPercentIndex, 31u);
}

TEST_F(SectorEntry, TheNowPlayingLineNamesTheTrackAndFadesTheOldMessageOut) {
  gInGameTrackCount = 1;
  gInGameMusicVol = 50;
  // Slot 5 holds the first in-flight track, and with a count of 1 it is the only one that can be
  // chosen.
  std::strcpy(gMusicPlayer.tracks[5].path, "Music\\InGame1.ogg");
  std::strcpy(gMusicPlayer.tracks[5].title, "Drift");
  // Tag 8 marks the sprites of the message line, which is how the entry finds the old message.
  SpriteNode* oldLine = AddSprite(&gEngine.models[kTahomaFirstSlot], 8);
  gPercentIndex = 40;
  // The sector has no station, so the pirates take only this entry; a station would push the music
  // draw on to entry 43.
  gPercentTable[41] = 50;   // pirates
  gPercentTable[42] = 10;   // music: below 50
  EnterSector(3, 4);
  EXPECT_EQ(std::string(gTextBank.scratch), std::string(TextLine(&gTextBank, gHudTextLine + 8)) + "Drift\"");
  EXPECT_EQ(gPlayerState.messageTimer, 100u);
  // The old message is not removed at once: it starts from full and fades by the negative rate.
  EXPECT_EQ(oldLine->alpha, 1.0f);
  EXPECT_EQ(oldLine->fadeRate, -0.2f);
}

TEST_F(SectorEntry, AnAsteroidSectorShowsOneDesignAndCountOnEveryEntryAndItsBackdropMatches) {
  // The cells are 119, 100 and 500, that is (3, 4), (13, 3) and (7, 17).
  for (uint32_t cell : {3u + 29u * 4u, 100u, 500u}) {
    SCOPED_TRACE(cell);
    const int32_t x = static_cast<int32_t>(cell % 29), y = static_cast<int32_t>(cell / 29);
    gSectors[cell].flags = kSectorAsteroids;
    // The last decimal digit of the hull's id is the asteroid design, and the same number picks
    // the cloud model.
    auto field = [] {
      std::vector<uint32_t> designs;
      for (const ShipRecord* s = gShipList; s; s = s->next)
        if (s->role == kRoleAsteroid) designs.push_back(s->hull->id % 10);
      return designs;
    };
    EnterSector(x, y);
    const std::vector<uint32_t> first = field();
    ASSERT_GE(first.size(), 20u);
    ASSERT_LE(first.size(), 100u);
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [&](uint32_t d) { return d == first[0]; }));
    // The backdrop takes the same value as the design.
    ASSERT_NE(gPlayerState.cloudLayerRear, nullptr);
    EXPECT_EQ(gPlayerState.cloudLayerRear->model, &gEngine.models[kCloudsFirstSlot + first[0]]);
    EXPECT_EQ(gPlayerState.cloudLayerFront, nullptr);
    EnterSector(20, 20);
    EnterSector(x, y);
    // Compares count and design together: as many asteroids as the first time, all of the first
    // design.
    EXPECT_EQ(field(), std::vector<uint32_t>(first.size(), first[0]));
    EnterSector(20, 20);
  }
}

TEST_F(SectorEntry, ANebulaHasTwoLayersAndTheOldLayersGo) {
  const uint32_t cell = 3 + 29 * 4;
  gSectors[cell].flags = kSectorNebula;
  EnterSector(3, 4);
  // Repeats the calculation that picks the nebula. The remainder runs from 0 to 27, so k is 0 to
  // 3; a remainder of 15, for example, gives 2. Rear and front layer share the same k.
  const uint32_t k = (StepGenerator(gSectors[cell].seed) % 28) / 7;
  ASSERT_NE(gPlayerState.cloudLayerRear, nullptr);
  ASSERT_NE(gPlayerState.cloudLayerFront, nullptr);
  EXPECT_EQ(gPlayerState.cloudLayerRear->model, &gEngine.models[kNebulaRearFirstSlot + k]);
  EXPECT_EQ(gPlayerState.cloudLayerFront->model, &gEngine.models[kNebulaForeFirstSlot + k]);
  EnterSector(3, 4);
  // Entering the same nebula again would show two of each layer if the old ones were not taken
  // away first.
  EXPECT_EQ(CountTagged(&gEngine.models[kNebulaRearFirstSlot + k]), 1u);
  EXPECT_EQ(CountTagged(&gEngine.models[kNebulaForeFirstSlot + k]), 1u);
  EnterSector(20, 20);
  EXPECT_EQ(CountTagged(&gEngine.models[kNebulaForeFirstSlot + k]), 0u);
  EXPECT_EQ(gPlayerState.cloudLayerFront, nullptr);
}

TEST_F(SectorEntry, CoordinatesOffTheGridAreRefused) {
  Put(10, kRoleTrader, kTrafficInSector);
  EnterSector(3, 4);
  const std::vector<int> before = ListByRecord();
  const SpriteNode* rear = gPlayerState.cloudLayerRear;
  // Each axis has to be checked by itself: (29, 0) would give index 29, which is the valid cell
  // (0, 1).
  for (auto [x, y] : {std::pair{-1, 0}, std::pair{29, 0}, std::pair{0, 29}, std::pair{0, -1}, std::pair{INT32_MIN, 5}}) {
    EnterSector(x, y);
    EXPECT_EQ(gCurrentSectorX, 3);
    EXPECT_EQ(gCurrentSectorY, 4);
    // A refused entry must not have begun to leave, so the ships are still those from before.
    EXPECT_EQ(ListByRecord(), before);
    EXPECT_EQ(gPlayerState.cloudLayerRear, rear);
  }
}

TEST_F(SectorEntry, TheCloudSlotsAreTheCloudModels) {
  const auto& names = ModelSlotNames();
  EXPECT_EQ(names[kCloudsFirstSlot].name, "Clouds1");
  // The fourth rear nebula is the highest that k can select; the names count from 1, the offsets
  // from 0.
  EXPECT_EQ(names[kNebulaRearFirstSlot + 3].name, "NebulaRear4");
  EXPECT_EQ(names[kNebulaForeFirstSlot].name, "NebulaFore1");
}

}  // namespace
