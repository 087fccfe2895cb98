// Career start for every character, the player's ship and kit, and the game over: the cause a
// grave stores, where it is filed, and the file written at once.
#include "galaxy/career.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "flight/combat/game_over.h"
#include "flight/ship_fixture.h"
#include "flight/ships/item_stacks.h"
#include "galaxy/career_ship.h"
#include "galaxy/graveyard.h"
#include "galaxy/hyper_map.h"
#include "galaxy/sector_grid.h"
#include "platform/clock.h"
#include "support/test_support.h"

namespace {

// Follows a career from its first draws to its grave. SetupCareerStart fills the player state and
// a traffic record, CreatePlayerShipForCareer then builds the ship from those two, and
// GameOverCause and EndCareerInFlight settle how it ends. State passes between them through
// globals, so the fixture sets the cheats, the two counters and the clock before a test, and
// resets the cheats and the hand-set time after it. Expected draws come from replaying RandomBelow
// on a copy of gRandState, which ties the start tests to the order of the draws.
class Career : public ShipTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    gCheatMillionCredits = gCheatTenMillionCredits = 0;
    gTrafficSeedCounter = 5000;
    gNextGroupId = 14;
    // The sixth field is the minute; its 45 is what the start time and the death time are checked
    // against.
    const SystemTime now{2026, 12, 3, 16, 7, 45, 30, 250};
    SetHandSystemTime(&now);
  }
  void TearDown() override {
    SetHandSystemTime(nullptr);
    gCheatMillionCredits = gCheatTenMillionCredits = 0;
    ShipTest::TearDown();
  }
};

// One row of kStarts. The order within hulls matters, because the replayed draw is used as an
// index into it.
struct CharacterStart {
  uint32_t kind;
  std::vector<uint32_t> hulls;   // the draw's list, repeats weighing more
  // Both ends are included. Equal ends mean a fixed sum with no draw made for it, as with
  // character 0's 100.
  uint32_t creditsLow, creditsHigh;
};

// Indexed by character number. Row 1 has eight entries, four of them 3002 and two 3003, so those
// hulls come up with a chance of 4 in 8 and 2 in 8.
const CharacterStart kStarts[6] = {
    {8, {3059, 3060, 3061}, 100, 100},
    {8, {3000, 3001, 3002, 3002, 3002, 3002, 3003, 3003}, 2500, 5000},
    {8, {3047, 3048, 3049, 3050, 3051, 3052, 3053}, 0, 0},
    {8, {3010, 3011, 3012, 3013, 3026, 3027, 3028, 3029, 3036, 3037, 3038}, 100, 200},
    {7, {2002, 2003}, 0, 0},
    {8, {3043, 3044}, 50, 100},
};

TEST_F(Career, StartOfEveryCharacterDrawsSectorHullAndCreditsInOrder) {
  for (uint32_t character = 0; character < 6; ++character) {
    SCOPED_TRACE(character);
    const CharacterStart& want = kStarts[character];
    std::set<uint32_t> hullsSeen;
    std::set<uint32_t> creditsSeen;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
      ClearPlayerState(&gPlayerState);
      gPlayerState.character = character;
      // Stale values for the setup to clear: the earnings and the save year are both expected to
      // be 0 afterwards.
      gPlayerState.earnings = 77;
      gPlayerState.saveTime.year = 2020;
      TrafficRecord& rec = gTraffic[0];
      // The record is wiped on each pass so that values left by the previous seed cannot satisfy
      // the checks; hangarCount is then set to 3 as a marker that must survive.
      rec = TrafficRecord{};
      rec.hangarCount = 3;
      gRandState = seed * 7919u;
      const uint32_t groupBefore = gNextGroupId, seedBefore = gTrafficSeedCounter;

      // The same draws replayed: sector x, sector y, the hull, then the credits.
      uint32_t replay = gRandState;
      const int32_t x = static_cast<int32_t>(RandomBelow(&replay, 29));
      const int32_t y = static_cast<int32_t>(RandomBelow(&replay, 29));
      const uint32_t hullId = want.hulls[RandomBelow(&replay, static_cast<uint32_t>(want.hulls.size()))];
      uint32_t credits = want.creditsLow;
      // A one-value range must not consume a draw. For character 1 the bound is 5000 - 2500 + 1 =
      // 2501, so the offset runs from 0 to 2500 and both ends can come out.
      if (want.creditsHigh > want.creditsLow) credits += RandomBelow(&replay, want.creditsHigh - want.creditsLow + 1);

      SetupCareerStart(&gPlayerState, &rec);
      // Equal state words show that the setup made as many draws as the replay; an extra or
      // missing one is caught here even if the values happen to agree.
      EXPECT_EQ(gRandState, replay);
      EXPECT_EQ(rec.sectorX, x);
      EXPECT_EQ(rec.sectorY, y);
      ASSERT_NE(rec.hull, nullptr);
      EXPECT_EQ(rec.hull->id, hullId);
      EXPECT_EQ(gPlayerState.startCredits, credits);
      EXPECT_EQ(rec.kind, want.kind);
      EXPECT_EQ(rec.group, groupBefore);
      EXPECT_EQ(gNextGroupId, groupBefore + 1);
      EXPECT_EQ(rec.seed, seedBefore);
      // The record takes the counter's old value and the counter then moves on by 1111: the first
      // start gets 5000 and leaves 6111.
      EXPECT_EQ(gTrafficSeedCounter, seedBefore + 1111);
      EXPECT_EQ(rec.state, static_cast<uint32_t>(kTrafficLive));
      // Drawn sectors run from 0 to 28, so -1 lies off the grid and stands for no destination.
      EXPECT_EQ(rec.destX, -1);
      EXPECT_EQ(rec.destY, -1);
      EXPECT_EQ(rec.reveal, 0);
      EXPECT_EQ(rec.bounty, 0);
      EXPECT_EQ(rec.hangarCount, 3u);   // not the career start's
      EXPECT_EQ(gPlayerState.earnings, 0u);
      EXPECT_EQ(gPlayerState.finePayments, -10);
      EXPECT_EQ(gPlayerState.saveTime.year, 0);
      EXPECT_EQ(gPlayerState.startTime.minute, 45);
      hullsSeen.insert(hullId);
      creditsSeen.insert(credits);
      // Stops at the first bad seed, since EXPECT alone would let the remaining seeds repeat the
      // same report.
      if (HasFailure()) return;
    }
    // The checks above tied these replayed ids to the record's hull, so this shows that 300 seeds
    // reach the whole list. The set drops repeats: character 1's eight entries become four.
    EXPECT_EQ(hullsSeen, std::set<uint32_t>(want.hulls.begin(), want.hulls.end()));
    EXPECT_GE(*creditsSeen.begin(), want.creditsLow);
    EXPECT_LE(*creditsSeen.rbegin(), want.creditsHigh);
    // The narrowest drawn range is character 5's, 50 to 100, with 51 possible sums, so more than
    // 20 different ones is a modest demand on 300 seeds.
    if (want.creditsHigh > want.creditsLow) {
      EXPECT_GT(creditsSeen.size(), 20u);
    }
  }
}

TEST_F(Career, CheatsReplaceTheCreditsAndAMissingHullGivesTheLifePod) {
  struct Case {
    uint32_t million, tenMillion, credits;
  };
  // With both cheats set the larger one wins: 10000000, not the 11000000 of the two added.
  for (Case c : {Case{1, 0, 1000000}, Case{0, 1, 10000000}, Case{1, 1, 10000000}}) {
    gCheatMillionCredits = c.million;
    gCheatTenMillionCredits = c.tenMillion;
    gPlayerState.character = 1;
    SetupCareerStart(&gPlayerState, &gTraffic[0]);
    EXPECT_EQ(gPlayerState.startCredits, c.credits);
  }
  gCheatMillionCredits = gCheatTenMillionCredits = 0;
  // Character 5's hulls gone from the catalogue: the life pod, and the credits still drawn.
  std::vector<HullDef*> renamed;
  for (HullDef* h = gHullList; h; h = h->next)
    if (h->id == 3043 || h->id == 3044) {
      // Shifting the id hides the hull from a search by id while the list stays linked; 3043
      // becomes 93043, and the kept pointers let the shift be undone.
      h->id += 90000;
      renamed.push_back(h);
    }
  // If a hull were missed, the setup could still find it and the fall back to the life pod would
  // go untested.
  ASSERT_EQ(renamed.size(), 2u);
  gPlayerState.character = 5;
  gRandState = 99;
  uint32_t replay = gRandState;
  // Skips the draws for sector x, sector y and the hull. The hull's real bound is 2, not 29, so
  // this counts on a draw moving the state the same way whatever its bound.
  for (int i = 0; i < 3; ++i) RandomBelow(&replay, 29);
  // A draw below 51 added to 50 gives 50 to 100, the same range as row 5 of kStarts.
  const uint32_t credits = 50 + RandomBelow(&replay, 51);
  SetupCareerStart(&gPlayerState, &gTraffic[0]);
  // The ids go back before anything is compared, so the shared catalogue is whole again even when
  // a check fails.
  for (HullDef* h : renamed) h->id -= 90000;
  EXPECT_EQ(gTraffic[0].hull, gLifePodHull);
  EXPECT_EQ(gPlayerState.startCredits, credits);
}

// The kit's lists by character: a stack of the player's new ship is one of the core systems,
// the hull's default kit, or an item of one of these.
const std::vector<std::vector<uint32_t>> kKits[6] = {
    {{100}, {2603, 2604}, {4003, 4005, 4002, 4010, 4014, 4017, 4018, 4019, 4000, 4001}},
    {{100}, {2602}},
    {{100}, {2606}, {2700, 2701, 2702}, {901, 905, 910, 909, 903}},
    {{200}, {2500}, {901, 905, 910, 909, 903}},
    {{100}, {2610}, {2003}, {2500}, {902}},
    {{100}, {2002}, {903}},
};

TEST_F(Career, PlayerShipOfEveryCharacterCarriesItsKit) {
  for (uint32_t character = 0; character < 6; ++character) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
      SCOPED_TRACE(testing::Message() << "character " << character << " seed " << seed);
      ClearPlayerState(&gPlayerState);
      gPlayerState.character = character;
      // Differs from seed to seed, so the captain's seed can match it below only if it was taken
      // from this game.
      gPlayerState.gameId = 0xABC00 + seed;
      gRandState = seed * 104729u;
      gTraffic[0] = TrafficRecord{};
      // Must come before the ship is created: the hull and the starting credits that the ship is
      // checked against are chosen here.
      SetupCareerStart(&gPlayerState, &gTraffic[0]);
      CreatePlayerShipForCareer(&gPlayerState, &gTraffic[0]);
      ShipRecord* ship = gPlayerState.playerShip;
      ASSERT_NE(ship, nullptr);
      const auto ships = Ships();
      ASSERT_FALSE(ships.empty());
      // The player's new ship is expected at the end of the ship list.
      EXPECT_EQ(ships.back(), ship);
      EXPECT_EQ(ship->hull, gTraffic[0].hull);
      EXPECT_EQ(ship->controller, static_cast<uint32_t>(kControllerPlayer));
      EXPECT_EQ(ship->inputMode, static_cast<uint32_t>(kInputFlight));
      EXPECT_EQ(ship->credits, static_cast<int32_t>(gPlayerState.startCredits));
      ASSERT_NE(ship->captain, nullptr);
      EXPECT_EQ(ship->captain->seed, gPlayerState.gameId);
      EXPECT_EQ(ship->captain->flags, kCrewIsPlayer);
      EXPECT_EQ(ship->captain->finePoints, 0);
      EXPECT_EQ(gTraffic[0].state, static_cast<uint32_t>(kTrafficLive));
      ASSERT_NE(gPlayerState.starLayer, nullptr);
      EXPECT_EQ(gPlayerState.starLayer->model, &gEngine.models[403]);
      EXPECT_EQ(gPlayerState.starLayer->tag, 1u);
      EXPECT_EQ(gPlayerState.cloudLayerRear, nullptr);
      EXPECT_EQ(gPlayerState.cloudLayerFront, nullptr);

      // The core systems are fitted, and the forward gun from the first list.
      EXPECT_NE(ship->hyperdriveSlot, nullptr);
      EXPECT_NE(ship->generatorSlot, nullptr);
      EXPECT_NE(ship->thrusterSlot, nullptr);
      // A hull may lack a forward mount, and then no gun is asked for. Otherwise the first list of
      // the kit holds a single id, the gun: 200 for character 3 and 100 for the others.
      if (ship->hull->forwardMount) {
        ASSERT_NE(ship->forwardWeaponSlot, nullptr);
        EXPECT_EQ(ship->forwardWeaponSlot->item->id, kKits[character][0][0]);
      }
      std::set<uint32_t> allowed;
      // The lists are merged, so this proves that nothing foreign is aboard, not that one item
      // came from each list.
      for (const std::vector<uint32_t>& list : kKits[character]) allowed.insert(list.begin(), list.end());
      for (const ItemStack* s = ship->items; s; s = s->next) {
        const uint32_t type = s->item->type;
        // Core systems and armour are passed by type, because their ids are in neither the kit
        // lists nor necessarily the default kit.
        if (type == kItemHyperdrive || type == kItemGenerator || type == kItemThruster || type == kItemArmour) continue;
        if (allowed.count(s->item->id)) continue;
        bool inDefaultKit = false;
        // Compares item pointers, where the kit lists are compared by id: a default kit stack
        // refers to the same catalogue record.
        for (const ItemStack* k = ship->hull->defaultKit; k; k = k->next) inDefaultKit |= k->item == s->item;
        EXPECT_TRUE(inDefaultKit) << "item " << s->item->id;
      }
      // Free space is what the hull holds less what is aboard.
      int32_t used = 0;
      for (const ItemStack* s = ship->items; s; s = s->next) used += s->count * s->item->size;
      // For example, a hull of size 50 with a tonnage of 20 and 12 units of items aboard has 18
      // left.
      EXPECT_EQ(ship->freeCargo, ship->hull->size - ship->hull->hullTonnage - used);
      // Each pass makes a ship and a star layer; removing them here keeps the passes from piling
      // up in the shared lists.
      DeleteAllShips();
      FreeAllSprites();
    }
  }
}

// A ship to be killed by, with or without a pilot.
ShipRecord* Killer(uint32_t role, bool withPilot, const char* name) {
  ShipRecord* ship = AppendNewShip();
  ship->role = role;
  std::snprintf(ship->name, sizeof ship->name, "%s", name);
  // The pilot decides the stored cause: for cause 4 a piloted pirate gives 4 and a drone gives 2.
  // A ship without one skips this block, its hull included.
  if (withPilot) {
    ship->hull = gLifePodHull;
    ship->freeBerths = 4;
    CrewMember* c = AddCrewMember(ship, 0xC0FFEE, kCrewOnDuty);
    ship->captain = c;
  }
  return ship;
}

TEST_F(Career, GameOverCauseFromTheCallerAndTheKiller) {
  ShipRecord* own = AppendNewShip();
  // Makes this the player's ship, so that passing it as the killer stands for dying by one's own
  // hand, stored as 8.
  gPlayerState.playerShip = own;
  ShipRecord* asteroid = Killer(kRoleAsteroid, true, "rock");
  ShipRecord* pod = Killer(kRoleLifePod, true, "pod");
  ShipRecord* emptyPod = Killer(kRoleLifePod, false, "empty pod");
  ShipRecord* pirate = Killer(kRolePirate, true, "pirate");
  ShipRecord* drone = Killer(kRolePirate, false, "drone");
  struct Case {
    uint32_t cause;
    ShipRecord* killer;
    uint32_t stored;
  };
  // The killer can override the caller: an asteroid turns 4 and 1 into 6, the player's own ship
  // turns 4 and 7 into 8, and a life pod turns 4 into 5 with a pilot or 2 without. A piloted
  // pirate leaves 3, 4 and 7 as they are.
  const Case cases[] = {
      {1, nullptr, 1},   {2, nullptr, 2},   {7, nullptr, 7},   {9, nullptr, 9},
      {4, asteroid, 6},  {1, asteroid, 6},  {4, own, 8},       {7, own, 8},
      {4, pod, 5},       {4, emptyPod, 2},  {4, pirate, 4},    {3, pirate, 3},
      {7, pirate, 7},    {4, drone, 2},
      // Never the empty slot's 0, nor a cause the pages cannot show.
      {0, nullptr, 2},   {10, nullptr, 2},  {0, pirate, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cause << " by " << (c.killer ? c.killer->name : "nobody"));
    EXPECT_EQ(GameOverCause(&gPlayerState, c.cause, c.killer), c.stored);
  }
  // Without a player's ship the caller's cause stands.
  gPlayerState.playerShip = nullptr;
  EXPECT_EQ(GameOverCause(&gPlayerState, 1, nullptr), 1u);
  EXPECT_EQ(GameOverCause(&gPlayerState, 4, pirate), 4u);
}

// A font with a glyph for every capital letter, each drawn with a loaded model.
FontGlyphTable CapitalsFont() {
  // Zeroed first, so a character outside A to Z counts as having no glyph.
  FontGlyphTable f{};
  for (uint32_t c = 'A'; c <= 'Z'; ++c) {
    f.present[c] = 1;
    f.advance[c] = 0.01f;
    f.modelSlot[c] = 500;
  }
  // The space gets an advance but no present mark, so it moves the pen without making a sprite:
  // the nine characters of "GAME OVER" give eight sprites.
  f.advance[static_cast<uint32_t>(' ')] = -0.01f;
  return f;
}

uint32_t CountSprites(const SpriteNode* list, uint32_t tag) {
  uint32_t n = 0;
  // The comparison adds 1 for a match and 0 otherwise; an empty list gives 0.
  for (; list; list = list->next) n += list->tag == tag;
  return n;
}

// The career ends as flight ends it: GameOver files the grave, and flight shows the line and
// starts the countdown.
TEST_F(Career, GameOverFilesTheGraveWritesItAtOnceAndEndsTheCareerOnce) {
  ScratchFolder dir;
  // The placeholder puts a Data folder in place for the graveyard file to be written into.
  dir.Write("Data/.keep", "");
  FontGlyphTable font = CapitalsFont();
  // The text bank keeps a pointer to a local, so it has to be cleared before this test returns.
  gTextBank.font = &font;
  ClearPlayerState(&gPlayerState);
  std::strcpy(gPlayerState.pilotName, "Vela Orn");
  gPlayerState.gameMode = 1;
  gPlayerState.character = 3;
  gPlayerState.gameId = 4242;
  gPlayerState.earnings = 123456;
  gPlayerState.startTime = SystemTime{2026, 1, 4, 2, 3, 4, 5, 6};
  gPlayerState.playerShip = AppendNewShip();
  ShipRecord* pirate = Killer(kRolePirate, true, "Black Fen");
  // The two graves bracket the new score: 123456 lies between 200000 and 100000, so it must take
  // slot 1 and push game 77 down to slot 2. Their causes are not 0 because 0 marks an empty slot.
  gGraveyard[0].score = 200000;
  gGraveyard[0].cause = 1;
  gGraveyard[1].score = 100000;
  gGraveyard[1].cause = 2;
  gGraveyard[1].gameId = 77;
  // An open hyper map, with its markers and texts.
  gHyperMap.open = 0xFFFFFFFFu;
  gHyperMap.legendShown = 1;
  gHyperMap.ship = gPlayerState.playerShip;
  gHyperMap.sectors = gSectors;
  for (int i = 0; i < 3; ++i) AddMapSprite(&gEngine.models[392], 1);
  AddSprite(&gEngine.models[392], 4);
  AddSprite(&gEngine.models[392], 5);
  // Tags 4 and 5 above must go when the map closes, while this sprite with tag 1 must stay, which
  // shows that the main list is not simply emptied.
  AddSprite(&gEngine.models[392], 1);

  EXPECT_TRUE(EndCareerInFlight(4, pirate));
  EXPECT_EQ(gLastGrave.score, 123456u);
  EXPECT_EQ(gLastGrave.cause, 4u);
  EXPECT_EQ(gLastGrave.gameId, 4242u);
  EXPECT_STREQ(gLastGrave.pilotName, "Vela Orn");
  EXPECT_EQ(gLastGrave.character, 3u);
  EXPECT_STREQ(gLastGrave.killerName, "Black Fen");
  EXPECT_EQ(gLastGrave.killerKind, static_cast<uint32_t>(kRolePirate));
  EXPECT_EQ(gLastGrave.killerPilotSeed, 0xC0FFEEu);
  EXPECT_EQ(gLastGrave.startTime.year, 2026);
  EXPECT_EQ(gLastGrave.deathTime.minute, 45);
  EXPECT_EQ(gGraveyard[1].gameId, 4242u);
  EXPECT_EQ(gGraveyard[2].gameId, 77u);
  // On disk already, before any shut-down.
  const std::string file = dir.Read("Data/Graveyard.dat");
  ASSERT_EQ(file.size(), kGraveyardFileBytes);
  // Looks at the name in the second grave of the file. Nine bytes are compared, the eight of the
  // name and its closing zero, which the counted std::string constructor keeps.
  EXPECT_EQ(file.substr(568 + 0x0c, 9), std::string("Vela Orn", 9));
  EXPECT_EQ(gGameOverTimer, 400u);
  EXPECT_EQ(CountSprites(gEngine.mainSprites, kGameOverLineTag), 8u);   // "GAME OVER"
  EXPECT_EQ(gHyperMap.open, 0u);
  EXPECT_EQ(gHyperMap.legendShown, 0u);
  EXPECT_EQ(gHyperMap.ship, nullptr);
  EXPECT_EQ(gHyperMap.sectors, nullptr);
  EXPECT_EQ(gEngine.mapSprites, nullptr);
  EXPECT_EQ(CountSprites(gEngine.mainSprites, 4), 0u);
  EXPECT_EQ(CountSprites(gEngine.mainSprites, 5), 0u);
  EXPECT_EQ(CountSprites(gEngine.mainSprites, 1), 1u);

  // The same career ending again (the wreck's pilot dying aboard) changes nothing.
  gPlayerState.earnings = 999999;
  // The raised 999999 would outrank the 200000 in slot 0, so a second filing could not go
  // unnoticed; the cause, the top score and the file's bytes must all stay as they were.
  EXPECT_FALSE(EndCareerInFlight(7, nullptr));
  EXPECT_EQ(gLastGrave.cause, 4u);
  EXPECT_EQ(gGraveyard[0].score, 200000u);
  EXPECT_EQ(CountSprites(gEngine.mainSprites, kGameOverLineTag), 8u);
  EXPECT_EQ(dir.Read("Data/Graveyard.dat"), file);
  // Drops the pointer to the local font before the font goes out of scope.
  gTextBank.font = nullptr;
}

TEST_F(Career, ArcadeQuestsOffAndLowScoresLeaveTheGraveyardAlone) {
  ScratchFolder dir;
  dir.Write("Data/.keep", "");
  struct Case {
    uint32_t gameMode, questDisabled, earnings;
  };
  // Four reasons not to file: game mode 3, quests disabled, earnings of 0, and earnings of 10
  // against a graveyard full of 10s, where a tie does not earn a place.
  for (Case c : {Case{3, 0, 5000}, Case{1, 1, 5000}, Case{2, 0, 0}, Case{2, 0, 10}}) {
    SCOPED_TRACE(testing::Message() << c.gameMode << " " << c.questDisabled << " " << c.earnings);
    ClearGraveyard();
    for (uint32_t i = 0; i < kGraveyardSize; ++i) {
      // Fills the graveyard with 10s for the tie alone; in the other cases the scores are 0, so
      // 5000 would get in if the score were what decided.
      gGraveyard[i].score = c.earnings == 10 ? 10 : 0;
      gGraveyard[i].cause = 1;
    }
    // Cleared on each pass, so that the 400 expected below has to come from this game over and not
    // from the one before.
    gGameOverTimer = 0;
    ClearPlayerState(&gPlayerState);
    gPlayerState.gameMode = c.gameMode;
    gPlayerState.questDisabled = c.questDisabled;
    gPlayerState.earnings = c.earnings;
    gPlayerState.gameId = 31337;
    EXPECT_TRUE(EndCareerInFlight(1, nullptr));
    EXPECT_EQ(gLastGrave.gameId, 31337u);   // filled all the same
    EXPECT_EQ(gLastGrave.cause, 1u);
    for (const GraveRecord& g : gGraveyard) EXPECT_NE(g.gameId, 31337u);
    // The folder is shared by the four cases, so one wrongly written file would also fail the
    // cases after it.
    EXPECT_FALSE(dir.Exists("Data/Graveyard.dat"));
    // The countdown starts whether or not a grave is filed.
    EXPECT_EQ(gGameOverTimer, 400u);
  }
}

}  // namespace
