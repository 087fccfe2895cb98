// The saved-game file: its layout for an empty world, its name, the round trip of a career
// (save, load, save again gives the same bytes) in space, docked and in arcade play, and the
// loader's refusal of damaged files with the world left untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/frame.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sprite_image.h"
#include "flight/arcade.h"
#include "flight/combat/weapons.h"
#include "flight/flight_frame.h"
#include "flight/hud/hud_services.h"
#include "flight/ship_fixture.h"
#include "flight/ships/crew.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_image.h"
#include "flight/ships/shot_image.h"
#include "galaxy/career_ship.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/missions.h"
#include "galaxy/player_image.h"
#include "galaxy/save_list.h"
#include "galaxy/save_loader.h"
#include "galaxy/save_writer.h"
#include "galaxy/sector_grid.h"
#include "galaxy/station_economy.h"
#include "galaxy/station_stock.h"
#include "galaxy/traffic_image.h"
#include "platform/clock.h"
#include "support/sale_ships.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t U32At(const Bytes& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
void PutU32(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t CommodityCount() {
  uint32_t n = 0;
  for (const ItemDef* i = gItemList; i; i = i->next) n += i->type == kItemCommodity;
  return n;
}

// Where the blocks after the sectors begin, for the catalogue's commodities.
struct Layout {
  size_t sectors, traffic, cursor, cursorIndex, order, wanted, sprites;
  Layout() {
    sectors = SaveSectorBlockAt(CommodityCount());
    traffic = sectors + 841 * 24;
    cursor = traffic + 6000 * 68;
    cursorIndex = cursor + 4;
    order = cursorIndex + 4;
    wanted = order + 24000;
    sprites = wanted + 60;
  }
};

std::string FirstDifference(const Bytes& a, const Bytes& b) {
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return "first difference at byte " + std::to_string(i);
  return "";
}

// When the fuzz seeds are being made, each file the game writes here is one of them.
void KeepAsFuzzSeed(const char* name, const Bytes& bytes) {
  const char* dir = std::getenv("KELDRAVIN_SAVE_SEED_DIR");
  if (!dir || !*dir) return;
  std::ofstream(std::string(dir) + "/" + name + ".dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class SavedGame : public ShipTest {
 protected:
  ShipRecord* player = nullptr;
  ShipRecord* station = nullptr;

  // The galaxy's clock seeding on a hand-set calendar: the same world, and the same files, at
  // every run.
  void SetUp() override {
    ShipTest::SetUp();
    const SystemTime t{2026, 12, 3, 16, 10, 4, 5, 0};
    SetHandSystemTime(&t);
    SeedRanmar(1802, 9373);
  }
  void TearDown() override {
    SetHandSystemTime(nullptr);
    ShipTest::TearDown();
  }

  // A standard career flown a while in its first sector: ships about, guns fired, a passenger,
  // a prisoner, two missions aboard and a craft in the hangar.
  void FlyCareer(uint32_t updates = 120) {
    ClearPlayerState(&gPlayerState);
    gPlayerState.gameMode = kGameModeStandard;
    gPlayerState.gameId = 4321;
    std::strcpy(gPlayerState.pilotName, "Ann Lee");
    GenerateGalaxy();
    CreatePlayerShipForCareer(&gPlayerState, &gTraffic[0]);
    player = gPlayerState.playerShip;
    ASSERT_NE(player, nullptr);
    CreateHUD(&gPlayerState);
    EnterSector(player->sectorX, player->sectorY);
    gPriceWalkCursor = gFirstCommodity;
    for (ShipRecord* s = gShipList; s && !station; s = s->next)
      if (s->market && s->role == kRoleTradeStation) station = s;
    for (ShipRecord* s = gShipList; s && !station; s = s->next)
      if (s->market) station = s;
    ASSERT_NE(station, nullptr) << "the first sector has no station";
    Fly(updates);
    ASSERT_NE(gPlayerState.playerShip, nullptr);
    player->freeBerths += 2;
    ASSERT_NE(AddPassenger(player, 1234567), nullptr);
    ASSERT_NE(AddPrisoner(player, 7654321), nullptr);
    ASSERT_NE(CreateHangarCraft(player, gHullList, 1, 0), nullptr);
    AddMission(&player->missions, kMissionDeliver, 17);
    AddMission(&player->missions, kMissionFreePrisoner, 900);
    AddMission(&station->market->missionOffers, kMissionBringInPilot, 1200);
    // Guns fired just now: shots in flight, each a sprite of the scene.
    for (ShipRecord* s = gShipList; s; s = s->next)
      if (s->forwardWeaponSlot && s->body) {
        s->fireInput = -1;
        s->fireCooldown = 0;
        s->energy = s->energyMax > 0 ? s->energyMax : 1000;
        FireForwardGun(s);
      }
    ASSERT_NE(gShotList, nullptr) << "no shot in flight";
  }

  static void Fly(uint32_t updates) {
    gSystemFrameFn = RunFlightFrame;
    gLastFrameTick = 0;
    uint32_t now = HandClockMs() + 1000;
    SetHandClock(true, now);
    for (uint32_t i = 0; i < updates && gPlayerState.playerShip; ++i) {
      now += 20;
      SetHandClockMs(now);
      gSystemFrameFn();
    }
    SetHandClock(false);
  }

  static void AddMission(MissionRecord** list, uint32_t kind, uint32_t record) {
    auto* m = new MissionRecord{};
    m->kind = kind;
    if (kind == kMissionDeliver) m->cargo = FindFirstItemOfType(kItemMissionCargo);
    m->subject = 555 + kind;
    m->seed = 99;
    m->target = kind >= kMissionFreePrisoner ? &gTraffic[record] : nullptr;
    m->destination = &gTraffic[1];
    std::strcpy(m->text, "AAA-01 Target, sector 3/4");
    m->reward = 1000;
    MissionRecord** tail = list;
    while (*tail) tail = &(*tail)->next;
    *tail = m;
  }

  static Bytes Compose(const ShipRecord* docked, const ShipRecord* shown) {
    Bytes b;
    EXPECT_TRUE(ComposeSavedGame(docked, shown, gEngine.mainSprites, &b));
    return b;
  }

  // Loads the bytes in place of the world, as the load page does, and saves again.
  static Bytes LoadAndSaveAgain(const Bytes& first) {
    std::string why;
    StagedGame* g = StageSavedGame(first.data(), first.size(), &why);
    EXPECT_NE(g, nullptr) << why;
    if (!g) return {};
    ResetGame();
    const LoadedPlace place = InstallStagedGame(g);
    EXPECT_NE(place.playerShip, nullptr);
    EXPECT_EQ(gPlayerState.playerShip, place.playerShip);
    return Compose(place.dockedStation, place.playerShip);
  }
  // The world saved as it stands, its ships for sale first drawn as the load will draw them.
  static Bytes ComposeForTheRoundTrip(const ShipRecord* docked, const ShipRecord* shown) {
    RedrawShipsForSaleAsALoadWill();
    return Compose(docked, shown);
  }
};

TEST_F(SavedGame, AnEmptyWorldLaysEveryBlockAtItsPlace) {
  const uint32_t n = CommodityCount();
  ASSERT_EQ(n, 29u);
  const Layout at;
  EXPECT_EQ(at.sectors, 1690u);
  EXPECT_EQ(at.traffic, 21874u);
  EXPECT_EQ(at.cursor, 429874u);
  EXPECT_EQ(at.wanted, 453882u);
  EXPECT_EQ(at.sprites, 453942u);
  // Marks in each block, to find them where they belong.
  gGameTick = 0x01020304;
  gPlayerState.gameId = 0xA1B2C3D4;
  gArcadeWave.waveSize = 7;
  gQuestStations[3] = 0x5151;
  gSoundSlots[88].savedCursor = 0x8888;
  gPriceWalkCursor = gFirstCommodity;
  gSectors[0].seed = 0x7777;
  gTraffic[0].seed = 0x6060;
  gTrafficCursorIndex = 1234;
  gTrafficOrder[0] = 77;
  const Bytes b = Compose(nullptr, nullptr);
  ASSERT_EQ(b.size(), 453954u);   // the fixed part and three zero counts
  EXPECT_EQ(U32At(b, 0), 0xFFFFFFFFu);   // in space
  EXPECT_EQ(U32At(b, 4), 0xFFFFFFFFu);
  EXPECT_EQ(U32At(b, 8), 0x01020304u);
  EXPECT_EQ(U32At(b, 30 + kPlayerImageShip), 0xFFFFFFFFu);
  EXPECT_EQ(U32At(b, 30 + kPlayerImageGameId), 0xA1B2C3D4u);
  EXPECT_EQ(U32At(b, 462 + 4), 7u);
  EXPECT_EQ(U32At(b, 490 + 12), 0x5151u);
  EXPECT_EQ(U32At(b, 506 + 88 * 8 + 4), 0x8888u);
  EXPECT_EQ(U32At(b, 1218), gFirstCommodity->id);
  EXPECT_EQ(U32At(b, 1222), 29u);
  EXPECT_EQ(U32At(b, 1226), gFirstCommodity->id);
  EXPECT_EQ(U32At(b, at.sectors + 4), 0x7777u);   // the seed follows the flags
  EXPECT_EQ(U32At(b, at.traffic + 32), 0x6060u);
  EXPECT_EQ(U32At(b, at.cursor), 0xFFFFFFFFu);
  EXPECT_EQ(U32At(b, at.cursorIndex), 1234u);
  EXPECT_EQ(U32At(b, at.order), 77u);
  EXPECT_EQ(U32At(b, at.wanted), kTrafficSentinelCode);
  EXPECT_EQ(U32At(b, at.sprites), 0u);
  EXPECT_EQ(U32At(b, at.sprites + 4), 0u);
  EXPECT_EQ(U32At(b, at.sprites + 8), 0u);
}

TEST_F(SavedGame, TheFileNameIsTheCareersAndNeverCutShort) {
  struct Case {
    const char* name;
    uint32_t gameId;
    const char* path;   // null: refused
  };
  const std::string longest(255 - 6 - 12, 'x');   // "Games\" and "-ABCDEFG.dat" around it
  const std::string tooLong = longest + "x";
  const Case cases[] = {
      {"Ann-Lee", 0, "Games\\Ann-Lee-AAAAAAA.dat"},
      {"Ann-Lee", 1, "Games\\Ann-Lee-AAAAAAB.dat"},
      {"Ann-Lee", 26, "Games\\Ann-Lee-AAAAABA.dat"},
      {"Ann-Lee", 123456789, "Games\\Ann-Lee-AKKEEKB.dat"},
      {"Ann-Lee", 308915776, "Games\\Ann-Lee-BAAAAAA.dat"},
      {"Ann-Lee", 4294967295u, "Games\\Ann-Lee-NXMRLXV.dat"},
      // Nothing that could leave Games\ or mean another file on another disk.
      {"..\\..\\Data\\Graveyard", 1, "Games\\______Data_Graveyard-AAAAAAB.dat"},
      {"a/b:c*d?e\"f<g>h|i", 1, "Games\\a_b_c_d_e_f_g_h_i-AAAAAAB.dat"},
      {"Zo\xEB.\x01", 1, "Games\\Zo___-AAAAAAB.dat"},
      {"", 1, "Games\\-AAAAAAB.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char path[256];
    if (c.path) {
      ASSERT_TRUE(MakeSavedGamePath(c.name, c.gameId, path));
      EXPECT_STREQ(path, c.path);
    }
  }
  // The longest name that fits gives a path of 255 characters; one more is refused, never cut.
  char path[256];
  ASSERT_TRUE(MakeSavedGamePath(longest.c_str(), 1, path));
  EXPECT_EQ(std::strlen(path), 255u);
  EXPECT_FALSE(MakeSavedGamePath(tooLong.c_str(), 1, path));
  EXPECT_STREQ(path, "");
}

TEST_F(SavedGame, ACareerInSpaceLoadsAndSavesToTheSameBytes) {
  FlyCareer();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(gShotList, nullptr) << "no shot in flight";
  const Bytes first = ComposeForTheRoundTrip(nullptr, player);
  KeepAsFuzzSeed("in_space", first);
  const uint32_t ships = CountShips(gShipList), shots = [] {
    uint32_t n = 0;
    for (const ShotRecord* s = gShotList; s; s = s->next) ++n;
    return n;
  }();
  const Bytes second = LoadAndSaveAgain(first);
  EXPECT_EQ(FirstDifference(first, second), "");
  EXPECT_EQ(CountShips(gShipList), ships);
  uint32_t back = 0;
  for (const ShotRecord* s = gShotList; s; s = s->next, ++back) {
    EXPECT_EQ(s->self, s);
    if (s->firer) {
      EXPECT_GE(ShipOrdinal(gShipList, s->firer), 0);
    }
  }
  EXPECT_EQ(back, shots);
  // The loaded world flies on.
  Fly(20);
  EXPECT_NE(gPlayerState.playerShip, nullptr);
}

TEST_F(SavedGame, ACareerDockedWithMissionsCraftAndPeopleLoadsAndSavesToTheSameBytes) {
  FlyCareer();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(MoveShipToHangar(player, station));
  const Bytes first = ComposeForTheRoundTrip(station, player);
  KeepAsFuzzSeed("docked", first);
  EXPECT_EQ(U32At(first, 0), static_cast<uint32_t>(ShipOrdinal(gShipList, station)));
  EXPECT_EQ(U32At(first, 30 + kPlayerImageShip), static_cast<uint32_t>(ShipOrdinal(station->hangar, player)));
  const uint32_t stationPlace = static_cast<uint32_t>(ShipOrdinal(gShipList, station));
  const uint32_t forSale = CountShips(station->market->shipsForSale);
  ASSERT_GT(forSale, 0u);
  const Bytes second = LoadAndSaveAgain(first);
  EXPECT_EQ(FirstDifference(first, second), "");
  ShipRecord* loadedStation = gShipList;
  for (uint32_t i = 0; i < stationPlace; ++i) loadedStation = loadedStation->next;
  ASSERT_NE(loadedStation->market, nullptr);
  EXPECT_EQ(CountShips(loadedStation->market->shipsForSale), forSale);
  ShipRecord* loadedPlayer = gPlayerState.playerShip;
  EXPECT_EQ(ShipOrdinal(loadedStation->hangar, loadedPlayer), static_cast<int32_t>(U32At(first, 30)));
  ASSERT_NE(loadedPlayer->hangar, nullptr);   // its craft one level deeper
  EXPECT_EQ(loadedPlayer->hangar->next, nullptr);
  uint32_t passengers = 0, prisoners = 0;
  for (const CrewMember* c = loadedPlayer->crew; c; c = c->next) {
    passengers += c->seed == 1234567 && c->state == kCrewPassenger;
    prisoners += c->seed == 7654321 && c->state == kCrewPrisoner;
  }
  EXPECT_EQ(passengers, 1u);
  EXPECT_EQ(prisoners, 1u);
  ASSERT_NE(loadedPlayer->missions, nullptr);
  EXPECT_EQ(loadedPlayer->missions->cargo, FindFirstItemOfType(kItemMissionCargo));
  ASSERT_NE(loadedPlayer->missions->next, nullptr);
  EXPECT_EQ(loadedPlayer->missions->next->target, &gTraffic[900]);
}

// A ship for sale comes back as its seed and hull make it, its hyperdrive charge drawn with
// the outfit: a charge the file holds is not kept (one no drive could hold shows it).
TEST_F(SavedGame, AShipForSaleDrawsItsHyperdriveChargeAfreshOnLoading) {
  FlyCareer(20);
  ASSERT_FALSE(HasFatalFailure());
  std::vector<ShipRecord*> forSale = ShipsForSale();
  ASSERT_FALSE(forSale.empty());
  std::vector<int32_t> outfits;   // the drive each has, 0 for none
  for (ShipRecord* s : forSale) {
    outfits.push_back(s->hyperdriveSlot ? static_cast<int32_t>(s->hyperdriveSlot->item->id) : 0);
    s->hyperdriveCooldown = -7;
  }
  ASSERT_NE(std::count(outfits.begin(), outfits.end(), 0), static_cast<std::ptrdiff_t>(outfits.size()));
  const Bytes first = Compose(nullptr, player);
  std::string why;
  StagedGame* g = StageSavedGame(first.data(), first.size(), &why);
  ASSERT_NE(g, nullptr) << why;
  ResetGame();
  InstallStagedGame(g);
  forSale = ShipsForSale();
  ASSERT_EQ(forSale.size(), outfits.size());
  for (size_t i = 0; i < forSale.size(); ++i) {
    const ShipRecord* s = forSale[i];
    EXPECT_EQ(s->hyperdriveSlot ? static_cast<int32_t>(s->hyperdriveSlot->item->id) : 0, outfits[i]);
    EXPECT_GE(s->hyperdriveCooldown, 0);
    EXPECT_LE(s->hyperdriveCooldown, s->hyperdriveSlot ? s->hyperdriveSlot->item->chargeTime : 0);
  }
}

TEST_F(SavedGame, AnArcadeGameLoadsAndSavesToTheSameBytes) {
  ClearPlayerState(&gPlayerState);
  gPlayerState.gameMode = kGameModeArcade;
  gPlayerState.gameId = 99;
  std::strcpy(gPlayerState.pilotName, "Arcade");
  InitArcadePlayer(&gPlayerState, &gTraffic[0], gHullList->id, 1);
  CreateArcadePlayerShip(&gPlayerState, &gTraffic[0]);
  ASSERT_NE(gPlayerState.playerShip, nullptr);
  CreateHUD(&gPlayerState);
  EnterSector(gTraffic[0].sectorX < 0 ? 14 : gTraffic[0].sectorX, gTraffic[0].sectorY < 0 ? 14 : gTraffic[0].sectorY);
  StartNextArcadeWave();
  const Bytes first = ComposeForTheRoundTrip(nullptr, gPlayerState.playerShip);
  KeepAsFuzzSeed("arcade", first);
  const Bytes second = LoadAndSaveAgain(first);
  EXPECT_EQ(FirstDifference(first, second), "");
  EXPECT_EQ(gPlayerState.gameMode, kGameModeArcade);
}

TEST_F(SavedGame, HangarsNestedDeeperThanTheFileHoldsAreRefusedOnSavingAndLoading) {
  HullDef* hull = HullForRole(kRoleTrader);
  // A chain of ships each carrying the next: 256 levels load; one more is refused both ways.
  std::vector<ShipRecord*> chain;
  for (uint32_t i = 0; i < kSaveNestingLevels + 1; ++i) {
    auto* s = static_cast<ShipRecord*>(std::calloc(1, sizeof(ShipRecord)));
    s->self = s;
    s->hull = hull;
    s->sectorX = s->sectorY = s->destSectorX = s->destSectorY = s->jumpSectorX = s->jumpSectorY = -1;
    if (!chain.empty()) chain.back()->hangar = s;
    chain.push_back(s);
  }
  gShipList = chain[0];
  gPlayerState.playerShip = chain[0];
  gPlayerState.gameMode = kGameModeStandard;
  GenerateSectorGrid(gSectors);
  for (uint32_t i = 0; i < kTrafficCount; ++i) gTrafficOrder[i] = i;
  gTrafficCursor = &gTraffic[0];
  Bytes tooDeep;
  EXPECT_FALSE(ComposeSavedGame(nullptr, chain[0], nullptr, &tooDeep));
  EXPECT_TRUE(tooDeep.empty());

  chain[kSaveNestingLevels - 1]->hangar = nullptr;   // 256 levels
  Bytes deepest;
  ASSERT_TRUE(ComposeSavedGame(nullptr, chain[0], nullptr, &deepest));
  std::string why;
  StagedGame* g = StageSavedGame(deepest.data(), deepest.size(), &why);
  EXPECT_NE(g, nullptr) << why;
  FreeStagedGame(g);

  // The same file with one level more: the deepest node carries a copy of itself.
  const size_t node = kShipImageSize + 12;   // no stacks, crew or missions
  const size_t last = deepest.size() - 4 - node;
  Bytes deeper(deepest.begin(), deepest.begin() + static_cast<ptrdiff_t>(last + node));
  PutU32(deeper, last + kShipImageHangar, 0xFFFFFFFFu);
  for (int i = 0; i < 4; ++i) deeper.push_back(i == 0 ? 1 : 0);
  deeper.insert(deeper.end(), deepest.begin() + static_cast<ptrdiff_t>(last), deepest.end());
  g = StageSavedGame(deeper.data(), deeper.size(), &why);
  EXPECT_EQ(g, nullptr);
  EXPECT_EQ(why, "hangars nested deeper than the file holds");
  FreeStagedGame(g);
  chain[kSaveNestingLevels - 1]->hangar = chain[kSaveNestingLevels];   // freed with the chain
}

// Damaged files: each refused whole, and nothing of the world changed by the attempt.
TEST_F(SavedGame, ADamagedFileIsRefusedAndTheWorldStaysAsItWas) {
  FlyCareer(60);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(MoveShipToHangar(player, station));
  const Bytes good = Compose(station, player);
  const uint32_t rand = gRandState, gen = gGenState;
  const Layout at;
  const size_t firstShip = [&] {
    // After the sprite block and the ship count.
    return at.sprites + 4 + static_cast<size_t>(U32At(good, at.sprites)) * kSpriteImageBytes + 4;
  }();
  const uint32_t spriteCount = U32At(good, at.sprites);
  const uint32_t shipCount = U32At(good, firstShip - 4);
  ASSERT_GT(spriteCount, 0u);
  struct Case {
    std::string what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  auto patched = [&](const char* what, size_t offset, uint32_t value) {
    Bytes b = good;
    PutU32(b, offset, value);
    cases.push_back({what, b});
  };
  for (size_t cut : {size_t{0}, size_t{4}, size_t{29}, size_t{30}, size_t{461}, size_t{1225}, at.sectors, at.traffic + 1,
                     at.order, at.sprites, at.sprites + 4 + 100, firstShip - 1, firstShip + 700, good.size() - 5,
                     good.size() - 1})
    cases.push_back({"cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut))});
  for (size_t cut = 4096; cut < good.size(); cut += 65521)
    cases.push_back({"cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + static_cast<ptrdiff_t>(cut))});
  Bytes longer = good;
  longer.push_back(0);
  cases.push_back({"a byte left over", longer});
  patched("a huge commodity count", 1222, 0xFFFFFFF0u);
  patched("a huge sprite count", at.sprites, 0x7FFFFFFFu);
  patched("a huge ship count", firstShip - 4, 0x10000000u);
  patched("a current sector off the grid", 12, 29);
  patched("a game mode of no game", 30 + kPlayerImageGameMode, 7);
  patched("a character of no career", 30 + kPlayerImageCharacter, 6);
  patched("a docked station past the list", 0, shipCount);
  patched("no player ship", 30 + kPlayerImageShip, 0xFFFFFFFFu);
  patched("a player ship past the hangar", 30 + kPlayerImageShip, 1000);
  patched("a HUD sprite past the scene", 30 + kPlayerImageSprites, spriteCount);
  patched("a price factor that is no number", 1226 + 8, 0x7FC00000u);
  // A factor the walk never reaches: at 0 or below the goods would cost nothing, or pay their
  // buyer, for ever.
  patched("a negative price factor", 1226 + 8, 0xBF800000u);   // -1.0
  patched("a price factor of 0", 1226 + 8, 0);
  patched("a price factor far past the walk", 1226 + 8, 0x7149F2CAu);   // 1e30
  patched("a smoothed factor far past the walk", 1226 + 12, 0x7149F2CAu);
  patched("a negative smoothed factor", 1226 + 12, 0xBF800000u);
  patched("a cursor not at its place", at.cursor, (U32At(good, at.cursor) + 1) % 6000);
  patched("the order twice one record", at.order + 4, U32At(good, at.order));
  patched("the order past the table", at.order, 6000);
  patched("a traffic target past the table", at.traffic + 60, 6001);
  patched("a traffic hull of no hull", at.traffic + 64, 0xDEAD);
  patched("a wanted slot past the table", at.wanted, 6000);
  patched("a sector jitter off its cell", at.sectors + 8, 0x40000000u);
  patched("a sprite model past the table", at.sprites + 4 + 0xa0, 936);
  patched("a sprite effect past the table", at.sprites + 4 + 0x9c, 40);
  patched("a flare past the scene", at.sprites + 4 + 0x7c, spriteCount);
  patched("a ship of no hull", firstShip + kShipImageHull, 0xDEAD);
  patched("a ship of hull 0", firstShip + kShipImageHull, 0);
  patched("a ship of no traffic record", firstShip + 0x600, 6000);
  patched("an owner past the list", firstShip + 0x31c, shipCount);
  {
    // The first ship of the sector stands for a traffic record; the docked player's ship holds
    // record 0. One record for two ships, or a ship in space whose record is not live, would
    // leave a record acting in two places.
    const uint32_t held = U32At(good, firstShip + 0x600);
    ASSERT_LT(held, 6000u) << "the first ship of the sector holds no traffic record";
    ASSERT_NE(held, 0u);
    patched("two ships of one traffic record", firstShip + 0x600, 0);
    patched("a ship in space whose traffic record is not live", at.traffic + 68 * held, 3);
  }
  patched("a target past the list", firstShip + kShipImageTargets, shipCount + 5);
  patched("a body past the scene", firstShip + kShipImageBody, spriteCount);
  patched("a hangar word neither 0 nor -1", firstShip + kShipImageHangar, 5);
  patched("a market word neither 0 nor -1", firstShip + kShipImageMarket, 1);
  patched("a role of nothing", firstShip + 0x114, 14);
  patched("a launcher past the slots", firstShip + 0x21c, 13);
  patched("a captain past the crew", firstShip + 0x24c, 1000);
  patched("a shield past the stacks", firstShip + 0x274, 1000);
  patched("a stack count past the file", firstShip + kShipImageSize, 0x00FFFFFFu);
  {
    // The first ship's first stack, when it has one: an item of no id.
    if (U32At(good, firstShip + kShipImageSize) > 0) patched("a stack of no item", firstShip + kShipImageSize + 4 + 8, 0xDEAD);
  }
  const std::string worldBefore(reinterpret_cast<const char*>(good.data()), good.size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string why;
    StagedGame* g = StageSavedGame(c.bytes.data(), c.bytes.size(), &why);
    EXPECT_EQ(g, nullptr);
    EXPECT_FALSE(why.empty());
    FreeStagedGame(g);
  }
  // The world is the world that was: the same file comes of it, the random streams unmoved.
  EXPECT_EQ(FirstDifference(Compose(station, player), good), "");
  EXPECT_EQ(gRandState, rand);
  EXPECT_EQ(gGenState, gen);
}

TEST_F(SavedGame, AMostWantedListWhoseBountiesChangedSinceItsLastUpdateStillLoads) {
  FlyCareer(10);
  ASSERT_FALSE(HasFatalFailure());
  // Two listed records whose bounties moved without the list being told: one to 0, one above
  // the first.
  ClearMostWantedList();
  gTraffic[10].bounty = 500;
  gTraffic[11].bounty = 100;
  UpdateMostWantedList(&gTraffic[10]);
  UpdateMostWantedList(&gTraffic[11]);
  gTraffic[10].bounty = 0;
  gTraffic[11].bounty = 900;
  const Bytes first = ComposeForTheRoundTrip(nullptr, player);
  const Bytes second = LoadAndSaveAgain(first);
  EXPECT_EQ(FirstDifference(first, second), "");
  EXPECT_EQ(gMostWanted[0], &gTraffic[10]);
  EXPECT_EQ(gMostWanted[1], &gTraffic[11]);
}

}  // namespace
