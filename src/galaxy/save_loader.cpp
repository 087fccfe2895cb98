#include "galaxy/save_loader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/effects.h"
#include "engine/engine_record.h"
#include "engine/sound.h"
#include "engine/sprite_image.h"
#include "engine/sprite_lists.h"
#include "flight/arcade_image.h"
#include "flight/ships/crew_image.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/item_stack_image.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_image.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_outfit.h"
#include "flight/ships/ship_sounds.h"
#include "flight/ships/shot_image.h"
#include "flight/ships/shots.h"
#include "galaxy/mission_image.h"
#include "galaxy/player_image.h"
#include "galaxy/player_state.h"
#include "galaxy/save_list.h"
#include "galaxy/save_writer.h"
#include "galaxy/sector_image.h"
#include "galaxy/station_economy.h"
#include "galaxy/station_stock.h"
#include "galaxy/traffic_image.h"
#include "galaxy/traffic_record.h"
#include "platform/byte_image.h"

namespace {

// Caps on the counts of a file, far above what a sector ever holds; the bytes left bound them
// further.
constexpr uint32_t kMaxListEntries = 65536;
constexpr uint32_t kMaxSceneEntries = 1u << 20;
constexpr uint32_t kMaxCommodityRecords = 4096;

constexpr uint32_t kLastRole = kRoleCraft;
constexpr uint32_t kLastFlightMode = kFlightArrested;
constexpr uint32_t kLastController = kControllerAutopilot;
constexpr uint32_t kLastInputMode = kInputHyperMap;
constexpr uint32_t kLastTier = 5;
// The price walk keeps a factor within a step of 0.25 and 1.75, and the smoothed sum near 128
// times it. A file far outside was never written by the game: a factor of 0 or below would price
// its goods at nothing, or pay their buyer, for ever, and one near the float's end would walk
// into infinity and make the game's own next save unreadable.
constexpr float kLowestSavedFactor = 0.2f;
constexpr float kHighestSavedFactor = 2.0f;
constexpr float kHighestSavedSmoothed = 128.0f * 4;

struct StagedShip {
  ShipRecord* ship;
  ShipImageRefs refs;
};

struct StagedPrice {
  ItemDef* item;
  int32_t trend;
  float factor, smoothed;
};

}  // namespace

struct StagedGame {
  uint32_t dockedOrdinal = kNoOrdinal;
  uint32_t gameTick = 0;
  int32_t sectorX = -1, sectorY = -1;
  uint16_t policeArrived = 0;
  uint32_t piratesAttack = 0, piratesSearchSector = 0;
  PlayerState player{};
  PlayerImageRefs playerRefs{};
  ArcadeWaveState wave{};
  uint32_t questStations[4] = {};
  uint32_t soundStatus[kSoundSlotCount] = {};
  uint32_t soundCursor[kSoundSlotCount] = {};
  ItemDef* priceWalk = nullptr;
  std::vector<StagedPrice> prices;
  std::vector<SectorRecord> sectors;
  std::unique_ptr<TrafficBlock> traffic;
  std::vector<SpriteNode> sprites;
  std::vector<SpriteImageNumbers> spriteNumbers;
  ShipRecord* ships = nullptr;          // the future gShipList, linked, owned until installed
  std::vector<ShipRecord*> topShips;    // the same in list order, for ship ordinals
  std::vector<StagedShip> allShips;     // every ship of the tree, each before its craft
  std::vector<ShipRecord*> forSale;     // the ships for sale of every market, seed and hull alone
  std::vector<ShotRecord> shots;        // in the file's (the list's) order
  std::vector<ShotImageRefs> shotRefs;
  ShipRecord* dockedStation = nullptr;
  ShipRecord* playerShip = nullptr;
};

namespace {

// The reading of one file: the reader, the counts the references are checked against, and the
// first fault found.
struct Stage {
  ByteReader r;
  StagedGame* g;
  std::string fault;
  uint32_t spriteCount = 0;
  uint32_t shipCount = 0;

  bool Fail(const char* what) {
    if (fault.empty()) fault = what;
    return false;
  }
  // A count of entries of at least minBytes each: within the cap and the bytes left.
  bool Count(uint32_t* n, size_t minBytes, uint32_t cap, const char* what) {
    *n = r.U32();
    if (!r.Ok()) return Fail("the file ends early");
    if (*n > cap || static_cast<uint64_t>(*n) * minBytes > r.Remaining()) return Fail(what);
    return true;
  }
};

bool Within(uint32_t ref, uint32_t count) { return ref == kNoOrdinal || ref < count; }
bool SectorOk(int32_t c) { return c == -1 || (c >= 0 && c < kSectorColumns); }

template <typename T>
T* Nth(T* head, uint32_t n) {
  for (; head && n > 0; --n) head = head->next;
  return head;
}

// Appends a zeroed record of its kind at the tail link; the link moves on. Null when memory ran
// out.
template <typename T>
T* AppendNew(T*** tail) {
  T* node = new (std::nothrow) T{};
  if (!node) return nullptr;
  **tail = node;
  *tail = &node->next;
  return node;
}

// A counted list of records of one image, each appended at the tail and read by its reader.
template <typename T>
bool ReadList(Stage& st, T** head, uint32_t* count, size_t imageBytes, bool (*read)(ByteReader&, T*),
              const char* tooMany, const char* refused) {
  if (!st.Count(count, imageBytes, kMaxListEntries, tooMany)) return false;
  T** tail = head;
  for (uint32_t i = 0; i < *count; ++i) {
    T* node = AppendNew(&tail);
    if (!node) return st.Fail("memory ran out");
    if (!read(st.r, node)) return st.Fail(refused);
  }
  return true;
}

bool ReadStacks(Stage& st, ItemStack** head, uint32_t* count) {
  return ReadList(st, head, count, kItemStackImageSize, ReadItemStackImage, "a stack count past the file",
                  "an item stack of no item");
}

bool ReadCrew(Stage& st, CrewMember** head, uint32_t* count) {
  return ReadList(st, head, count, kCrewMemberImageSize, ReadCrewMemberImage, "a crew count past the file",
                  "the file ends early");
}

bool ReadMissions(Stage& st, MissionRecord** head) {
  uint32_t count = 0;
  return ReadList(st, head, &count, kMissionImageSize, ReadMissionImage, "a mission count past the file",
                  "a mission the game never makes");
}

// A ship for sale before its outfit: its seed, hull and place in the list, everything else
// cleared.
void BareShipForSale(ShipRecord* ship, uint32_t seed, HullDef* hull, ShipRecord* next) {
  std::memset(ship, 0, sizeof *ship);
  ship->self = ship;
  ship->seed = seed;
  ship->hull = hull;
  ship->next = next;
  ship->flightMode = kFlightFlying;
}

// A ship for sale comes back as its seed and hull make it: the outfit is drawn again when the
// game is installed (the draw moves the random streams, which a refused file must not).
bool ReadShipsForSale(Stage& st, StationMarket* market) {
  uint32_t count = 0;
  if (!st.Count(&count, kShipImageSize, kMaxListEntries, "a count of ships for sale past the file")) return false;
  ShipRecord** tail = &market->shipsForSale;
  for (uint32_t i = 0; i < count; ++i) {
    auto* ship = static_cast<ShipRecord*>(std::calloc(1, sizeof(ShipRecord)));
    if (!ship) return st.Fail("memory ran out");
    *tail = ship;
    tail = &ship->next;
    ShipImageRefs refs{};
    if (!ReadShipImage(st.r, ship, &refs)) return st.Fail("the file ends early");
    HullDef* hull = FindHullById(refs.hull);
    BareShipForSale(ship, ship->seed, hull, nullptr);
    if (!hull) return st.Fail("a ship for sale of no hull");
    st.g->forSale.push_back(ship);
  }
  return true;
}

bool ReadMarket(Stage& st, ShipRecord* ship) {
  StationMarket* market = new (std::nothrow) StationMarket{};
  if (!market) return st.Fail("memory ran out");
  ship->market = market;
  market->demandedTier = st.r.U32();
  market->economyType = st.r.U32();
  if (!st.r.Ok()) return st.Fail("the file ends early");
  if (market->demandedTier > kLastTier || market->economyType > kLastTier) return st.Fail("a market of no tier");
  uint32_t unused = 0;
  return ReadShipsForSale(st, market) && ReadMissions(st, &market->missionOffers) &&
         ReadStacks(st, &market->goods, &unused) && ReadCrew(st, &market->crewForHire, &unused);
}

// The ship's own references (its stacks and crew) become pointers at once; those into the
// sector (ships, sprites) are checked against the counts and wait in refs for the fix-up.
bool ReadSavedShipNode(Stage& st, ShipRecord* ship, ShipImageRefs* refs) {
  ShipRecord* const next = ship->next;
  if (!ReadShipImage(st.r, ship, refs)) return st.Fail("the file ends early");
  ship->self = ship;
  ship->next = next;
  ship->hull = FindHullById(refs->hull);
  if (!ship->hull) return st.Fail("a ship of no hull");
  if (ship->role > kLastRole || ship->flightMode > kLastFlightMode || ship->controller > kLastController ||
      ship->inputMode > kLastInputMode || ship->selectedLauncher < 0 ||
      ship->selectedLauncher > static_cast<int32_t>(kShipLauncherSlots))
    return st.Fail("a ship in a state the game never makes");
  if (!SectorOk(ship->sectorX) || !SectorOk(ship->sectorY) || !SectorOk(ship->destSectorX) ||
      !SectorOk(ship->destSectorY) || !SectorOk(ship->jumpSectorX) || !SectorOk(ship->jumpSectorY))
    return st.Fail("a ship in no sector");
  if (!DecodeTrafficReference(refs->traffic, false, &ship->traffic)) return st.Fail("a ship of no traffic record");
  if ((refs->hangar != 0 && refs->hangar != kNoOrdinal) || (refs->market != 0 && refs->market != kNoOrdinal))
    return st.Fail("a ship's hangar or market word is neither 0 nor -1");

  uint32_t stacks = 0, crew = 0;
  if (!ReadStacks(st, &ship->items, &stacks) || !ReadCrew(st, &ship->crew, &crew) ||
      !ReadMissions(st, &ship->missions))
    return false;

  // Equipment slots are stacks of its own list, posts persons of its own crew.
  bool ok = Within(refs->captain, crew);
  for (uint32_t g : refs->gunners) ok &= Within(g, crew);
  const uint32_t slots[] = {refs->shieldSlot,   refs->forwardWeaponSlot, refs->armourSlot,
                            refs->thrusterSlot, refs->hooverSlot,        refs->hyperdriveSlot,
                            refs->generatorSlot, refs->countermeasureSlot, refs->scannerSlot,
                            refs->radarSlot,    refs->escapePodSlot};
  for (uint32_t s : slots) ok &= Within(s, stacks);
  for (uint32_t s : refs->launcherSlots) ok &= Within(s, stacks);
  for (uint32_t s : refs->turretSlots) ok &= Within(s, stacks);
  if (!ok) return st.Fail("an equipment slot or post names nothing aboard");
  auto stack = [&](uint32_t n) { return n == kNoOrdinal ? nullptr : Nth(ship->items, n); };
  auto person = [&](uint32_t n) { return n == kNoOrdinal ? nullptr : Nth(ship->crew, n); };
  ship->captain = person(refs->captain);
  for (uint32_t k = 0; k < kShipTurretSlots; ++k) ship->gunners[k] = person(refs->gunners[k]);
  ship->shieldSlot = stack(refs->shieldSlot);
  ship->forwardWeaponSlot = stack(refs->forwardWeaponSlot);
  for (uint32_t k = 0; k < kShipLauncherSlots; ++k) ship->launcherSlots[k] = stack(refs->launcherSlots[k]);
  for (uint32_t k = 0; k < kShipTurretSlots; ++k) ship->turretSlots[k] = stack(refs->turretSlots[k]);
  ship->armourSlot = stack(refs->armourSlot);
  ship->thrusterSlot = stack(refs->thrusterSlot);
  ship->hooverSlot = stack(refs->hooverSlot);
  ship->hyperdriveSlot = stack(refs->hyperdriveSlot);
  ship->generatorSlot = stack(refs->generatorSlot);
  ship->countermeasureSlot = stack(refs->countermeasureSlot);
  ship->scannerSlot = stack(refs->scannerSlot);
  ship->radarSlot = stack(refs->radarSlot);
  ship->escapePodSlot = stack(refs->escapePodSlot);

  // References into the sector: ships of gShipList and sprites of the scene.
  ok = Within(refs->portStation, st.shipCount) && Within(refs->owner, st.shipCount);
  for (uint32_t s : refs->portOccupants) ok &= Within(s, st.shipCount);
  for (uint32_t s : refs->targets) ok &= Within(s, st.shipCount);
  for (uint32_t s : refs->turretTargets) ok &= Within(s, st.shipCount);
  if (!ok) return st.Fail("a ship reference past the ship list");
  ok = Within(refs->body, st.spriteCount) && Within(refs->shieldFlash, st.spriteCount) &&
       Within(refs->thrustFlame, st.spriteCount);
  for (uint32_t s : refs->sirenLights) ok &= Within(s, st.spriteCount);
  for (uint32_t s : refs->turretSprites) ok &= Within(s, st.spriteCount);
  if (!ok) return st.Fail("a sprite reference past the scene");

  if (refs->market != 0 && !ReadMarket(st, ship)) return false;
  return true;
}

// Entries of one level of the ship tree, appended at the list's tail; level 0 is gShipList.
bool ReadShipEntries(Stage& st, ShipRecord** head, uint32_t count, uint32_t level) {
  ShipRecord** tail = head;
  for (uint32_t i = 0; i < count; ++i) {
    auto* ship = static_cast<ShipRecord*>(std::calloc(1, sizeof(ShipRecord)));
    if (!ship) return st.Fail("memory ran out");
    *tail = ship;
    tail = &ship->next;
    if (level == 0) st.g->topShips.push_back(ship);
    StagedShip staged{ship, {}};
    const bool read = ReadSavedShipNode(st, ship, &staged.refs);
    st.g->allShips.push_back(staged);
    if (!read) return false;
    if (staged.refs.hangar == 0) continue;
    if (level + 1 >= kSaveNestingLevels) return st.Fail("hangars nested deeper than the file holds");
    uint32_t craft = 0;
    if (!st.Count(&craft, kShipImageSize, kMaxListEntries, "a hangar count past the file")) return false;
    if (!ReadShipEntries(st, &ship->hangar, craft, level + 1)) return false;
  }
  return true;
}

bool ReadHead(Stage& st) {
  StagedGame& g = *st.g;
  g.dockedOrdinal = st.r.U32();
  st.r.U32();   // the shown ship: always the player's ship after a load
  g.gameTick = st.r.U32();
  g.sectorX = st.r.I32();
  g.sectorY = st.r.I32();
  g.policeArrived = st.r.U16();
  g.piratesAttack = st.r.U32();
  g.piratesSearchSector = st.r.U32();
  if (!st.r.At(kSaveHeadBytes)) return st.Fail("the file ends early");
  if (!SectorOk(g.sectorX) || !SectorOk(g.sectorY)) return st.Fail("a current sector off the grid");
  if (!ReadPlayerImage(st.r, &g.player, &g.playerRefs)) return st.Fail("the file ends early");
  if (g.player.gameMode < kGameModeStandard || g.player.gameMode > kGameModeArcade ||
      g.player.character >= kCharacterCount)
    return st.Fail("a player block of no game");
  if (!ReadArcadeWaveImage(st.r, &g.wave)) return st.Fail("an arcade wave the game never keeps");
  for (uint32_t& seed : g.questStations) seed = st.r.U32();
  for (uint32_t i = 0; i < kSoundSlotCount; ++i) {
    g.soundStatus[i] = st.r.U32();
    g.soundCursor[i] = st.r.U32();
  }
  return st.r.At(kSavePriceWalkAt) || st.Fail("the file ends early");
}

bool ReadPrices(Stage& st) {
  StagedGame& g = *st.g;
  const uint32_t walk = st.r.U32();
  g.priceWalk = walk == kNoOrdinal ? nullptr : FindItemById(walk);
  uint32_t n = 0;
  if (!st.Count(&n, 16, kMaxCommodityRecords, "a commodity count past the file")) return false;
  for (uint32_t i = 0; i < n; ++i) {
    StagedPrice p{};
    const uint32_t id = st.r.U32();
    p.trend = st.r.I32();
    p.factor = st.r.F32();
    p.smoothed = st.r.F32();
    if (!std::isfinite(p.factor) || !std::isfinite(p.smoothed)) return st.Fail("a price factor that is no number");
    if (p.factor < kLowestSavedFactor || p.factor > kHighestSavedFactor || p.smoothed <= 0.0f ||
        p.smoothed > kHighestSavedSmoothed)
      return st.Fail("a price factor the price walk never reaches");
    // A commodity this catalogue does not hold is passed over; the blocks after it stay in place.
    for (ItemDef* item = gItemList; item; item = item->next)
      if (item->type == kItemCommodity && item->id == id) {
        p.item = item;
        break;
      }
    if (p.item) g.prices.push_back(p);
  }
  return st.r.Ok() || st.Fail("the file ends early");
}

bool ReadSprites(Stage& st) {
  StagedGame& g = *st.g;
  if (!st.Count(&st.spriteCount, kSpriteImageBytes, kMaxSceneEntries, "a sprite count past the file")) return false;
  g.sprites.resize(st.spriteCount);
  g.spriteNumbers.resize(st.spriteCount);
  for (uint32_t i = 0; i < st.spriteCount; ++i) {
    if (!ReadSpriteImage(st.r, &g.sprites[i], &g.spriteNumbers[i])) return st.Fail("the file ends early");
    const SpriteImageNumbers& n = g.spriteNumbers[i];
    bool ok = Within(n.effect, kEffectDefinitionCount) && Within(n.model, kModelSlotCount);
    for (uint32_t f : n.flares) ok &= Within(f, st.spriteCount);
    if (!ok) return st.Fail("a sprite of no effect, model or flare");
  }
  return true;
}

bool ReadShots(Stage& st) {
  StagedGame& g = *st.g;
  uint32_t k = 0;
  if (!st.Count(&k, kShotImageSize, kMaxSceneEntries, "a shot count past the file")) return false;
  g.shots.resize(k);
  g.shotRefs.resize(k);
  for (uint32_t i = 0; i < k; ++i) {
    ShotImageRefs& refs = g.shotRefs[i];
    if (!ReadShotImage(st.r, &g.shots[i], &refs)) return st.Fail("the file ends early");
    if (!Within(refs.sprite, st.spriteCount) || !Within(refs.trail, st.spriteCount) ||
        !Within(refs.target, st.shipCount) || !Within(refs.firer, st.shipCount))
      return st.Fail("a shot reference past the scene");
    if (refs.weapon != 0) {
      g.shots[i].weapon = FindItemById(refs.weapon);
      if (!g.shots[i].weapon) return st.Fail("a shot of no weapon");
    }
  }
  return true;
}

// Each traffic record stands for one ship at most, and a ship in space holds its record live:
// the game never writes otherwise, and a file that does would leave a record acting in two
// places, or moving through the galaxy while its ship flies on in this sector.
bool CheckTrafficHolders(Stage& st) {
  const StagedGame& g = *st.g;
  std::vector<bool> held(kTrafficCount, false);
  for (const StagedShip& s : g.allShips) {
    if (!s.ship->traffic) continue;
    const uint32_t i = TrafficIndex(s.ship->traffic);
    if (held[i]) return st.Fail("two ships of one traffic record");
    held[i] = true;
  }
  for (const ShipRecord* s : g.topShips)
    if (s->traffic && g.traffic->records[TrafficIndex(s->traffic)].state != kTrafficLive)
      return st.Fail("a ship in space whose traffic record is not live");
  return true;
}

// The player's ship stands where the head says: in the docked station's hangar, or in space.
bool FindPlayer(Stage& st) {
  StagedGame& g = *st.g;
  const uint32_t ship = g.playerRefs.playerShip;
  if (g.dockedOrdinal != kNoOrdinal) {
    if (g.dockedOrdinal >= g.topShips.size()) return st.Fail("a docked station past the ship list");
    g.dockedStation = g.topShips[g.dockedOrdinal];
    g.playerShip = ship == kNoOrdinal ? nullptr : Nth(g.dockedStation->hangar, ship);
  } else {
    g.playerShip = ship < g.topShips.size() ? g.topShips[ship] : nullptr;
  }
  if (!g.playerShip) return st.Fail("no player ship");
  for (uint32_t s : g.playerRefs.sprites)
    if (!Within(s, st.spriteCount)) return st.Fail("a sprite reference past the scene");
  return true;
}

// The fix-up of a ship once every ship and sprite exists: ordinals into the sector become
// pointers, then the ship gets new sound channels (restarting the loops its state needs).
void FixUpLoadedShipLinks(ShipRecord* ship, const ShipImageRefs& refs, const std::vector<ShipRecord*>& ships,
                          const std::vector<SpriteNode*>& sprites) {
  auto s = [&](uint32_t n) { return n == kNoOrdinal ? nullptr : ships[n]; };
  auto p = [&](uint32_t n) { return n == kNoOrdinal ? nullptr : sprites[n]; };
  ship->body = p(refs.body);
  ship->shieldFlash = p(refs.shieldFlash);
  ship->thrustFlame = p(refs.thrustFlame);
  for (uint32_t k = 0; k < kShipSirenSlots; ++k) ship->sirenLights[k] = p(refs.sirenLights[k]);
  for (uint32_t k = 0; k < kShipTurretSlots; ++k) ship->turretSprites[k] = p(refs.turretSprites[k]);
  ship->owner = s(refs.owner);
  ship->portStation = s(refs.portStation);
  for (uint32_t k = 0; k < kShipPortSlots; ++k) ship->portOccupants[k] = s(refs.portOccupants[k]);
  for (uint32_t k = 0; k < kShipTargetSlots; ++k) ship->targets[k] = s(refs.targets[k]);
  ship->targetsEnd = s(refs.targets[kShipTargetSlots]);
  for (uint32_t k = 0; k < kShipTurretSlots; ++k) ship->turretTargets[k] = s(refs.turretTargets[k]);
  RestoreShipSoundChannels(ship);
}

void FreeStagedShips(StagedGame* g) {
  while (g->ships) {
    ShipRecord** link = &g->ships;
    while ((*link)->next) link = &(*link)->next;
    FreeShipRecord(*link);
    *link = nullptr;
  }
}

}  // namespace

StagedGame* StageSavedGame(const uint8_t* bytes, size_t size, std::string* why) {
  if (why) why->clear();
  if (!bytes || size > kMaxSavedGameBytes) {
    if (why) *why = "no file, or one far too big";
    return nullptr;
  }
  auto* g = new (std::nothrow) StagedGame;
  if (!g) return nullptr;
  Stage st{ByteReader(bytes, size), g, {}};
  bool ok = ReadHead(st) && ReadPrices(st);
  if (ok) {
    g->sectors.resize(kSectorCount);
    ok = ReadSectorGridImage(st.r, g->sectors.data()) || st.Fail("a sector grid the game never makes");
  }
  if (ok) {
    g->traffic.reset(new (std::nothrow) TrafficBlock);
    ok = g->traffic ? (ReadTrafficBlock(st.r, g->traffic.get()) || st.Fail("a traffic block the game never keeps"))
                    : st.Fail("memory ran out");
  }
  ok = ok && ReadSprites(st) &&
       st.Count(&st.shipCount, kShipImageSize, kMaxListEntries, "a ship count past the file") &&
       ReadShipEntries(st, &g->ships, st.shipCount, 0) && ReadShots(st) && CheckTrafficHolders(st) && FindPlayer(st);
  if (ok && st.r.Remaining() != 0) ok = st.Fail("bytes left over after the last block");
  if (!ok) {
    if (why) *why = st.fault.empty() ? "the file ends early" : st.fault;
    FreeStagedGame(g);
    return nullptr;
  }
  return g;
}

void FreeStagedGame(StagedGame* game) {
  if (!game) return;
  FreeStagedShips(game);
  delete game;
}

LoadedPlace InstallStagedGame(StagedGame* g) {
  if (!g) return {nullptr, nullptr};
  gGameTick = g->gameTick;
  gCurrentSectorX = g->sectorX;
  gCurrentSectorY = g->sectorY;
  gPoliceArrived = g->policeArrived;
  gPiratesAttack = g->piratesAttack;
  gPiratesSearchSector = g->piratesSearchSector;
  gPlayerState = g->player;
  gArcadeWave = g->wave;
  std::memcpy(gQuestStations, g->questStations, sizeof gQuestStations);
  for (uint32_t i = 0; i < kSoundSlotCount; ++i) {
    gSoundSlots[i].savedStatus = g->soundStatus[i];
    gSoundSlots[i].savedCursor = g->soundCursor[i];
  }
  gPriceWalkCursor = g->priceWalk;
  for (const StagedPrice& p : g->prices) {
    p.item->trend = p.trend;
    p.item->priceFactor = p.factor;
    p.item->smoothedFactor = p.smoothed;
  }
  std::memcpy(gSectors, g->sectors.data(), sizeof gSectors);
  ApplyTrafficBlock(*g->traffic);

  // The scene in its saved order, then its links.
  std::vector<SpriteNode*> nodes;
  nodes.reserve(g->sprites.size());
  SpriteNode* last = nullptr;
  for (const SpriteNode& staged : g->sprites) {
    SpriteNode* n = LinkFreeSpriteAfter(last);
    SpriteNode* const next = n->next;
    const uint32_t serial = n->mainSerial;
    *n = staged;
    n->next = next;
    n->mainSerial = serial;
    nodes.push_back(n);
    last = n;
  }
  for (size_t i = 0; i < nodes.size(); ++i) {
    const SpriteImageNumbers& num = g->spriteNumbers[i];
    for (uint32_t k = 0; k < 8; ++k) nodes[i]->flares[k] = num.flares[k] == kNoOrdinal ? nullptr : nodes[num.flares[k]];
    nodes[i]->effect = num.effect == kNoOrdinal ? nullptr : &gEffectDefinitions[num.effect];
    nodes[i]->model = num.model == kNoOrdinal ? nullptr : &gEngine.models[num.model];
  }

  gShipList = g->ships;
  g->ships = nullptr;
  gPlayerState.playerShip = g->playerShip;
  for (uint32_t k = 0; k < kPlayerSpriteHandles; ++k) {
    const uint32_t n = g->playerRefs.sprites[k];
    *PlayerSpriteHandle(&gPlayerState, k) = n == kNoOrdinal ? nullptr : nodes[n];
  }
  for (const StagedShip& s : g->allShips) FixUpLoadedShipLinks(s.ship, s.refs, g->topShips, nodes);
  for (ShipRecord* ship : g->forSale) RebuildShipForSale(ship);

  // Each shot pushed at the head, the last first: the list comes back in its saved order, so a
  // loaded game moves its shots as the saved one would have.
  for (size_t i = g->shots.size(); i-- > 0;) {
    ShotRecord* shot = TakeShotRecord();
    if (!shot) break;
    ShotRecord* const self = shot->self;
    ShotRecord* const next = shot->next;
    *shot = g->shots[i];
    shot->self = self;
    shot->next = next;
    const ShotImageRefs& refs = g->shotRefs[i];
    auto ship = [&](uint32_t n) { return n == kNoOrdinal ? nullptr : g->topShips[n]; };
    auto sprite = [&](uint32_t n) { return n == kNoOrdinal ? nullptr : nodes[n]; };
    shot->sprite = sprite(refs.sprite);
    shot->trail = sprite(refs.trail);
    shot->target = ship(refs.target);
    shot->firer = ship(refs.firer);
  }
  const LoadedPlace place{g->dockedStation, g->playerShip};
  FreeStagedGame(g);
  return place;
}

void RestartSavedSoundEffects() {
  // A sound still playing from before the load (a menu's click) is no sound of the saved game:
  // left on, the ship screens would pause it as one and the next save would hold it.
  for (SoundSlot& slot : gSoundSlots) {
    StopSoundSlot(&slot);
    ResumeSoundSlot(&slot);
  }
}

void RebuildShipForSale(ShipRecord* ship) {
  if (!ship || !ship->hull) return;
  const uint32_t seed = ship->seed;
  HullDef* const hull = ship->hull;
  ShipRecord* const next = ship->next;
  ClearItemStacks(ship);
  BareShipForSale(ship, seed, hull, next);
  OutfitShipForRole(ship);
  ship->freeBerths = static_cast<int32_t>(hull->berths);
}
