/*
 * Turns the live world into the bytes of a saved game and puts them on disk, in two separate
 * steps. ComposeSavedGame appends block after block to one ByteWriter, and the order of those
 * writes is the file format, so a loader has to read them in the same order. Pointers between
 * records go out as places counted along a list, or as ids, with kNoOrdinal for a link that leads
 * nowhere. The sprite places come from one index built before the first write, so the scene and
 * the ship lists must not change until composing ends. WriteSavedGameFile then takes the finished
 * bytes and knows nothing of their layout.
 */
#include "galaxy/save_writer.h"

#include <cstring>
#include <unordered_map>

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
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_image.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/shot_image.h"
#include "flight/ships/shots.h"
#include "galaxy/mission_image.h"
#include "galaxy/person_names.h"
#include "galaxy/player_image.h"
#include "galaxy/player_state.h"
#include "galaxy/save_list.h"
#include "galaxy/sector_image.h"
#include "galaxy/station_economy.h"
#include "galaxy/station_stock.h"
#include "galaxy/traffic_image.h"
#include "galaxy/traffic_record.h"
#include "platform/byte_image.h"
#include "platform/files.h"

namespace {

// Where each node of the flight scene stands in it, found once per save: a busy scene holds
// thousands of sprites, and every ship, shot and emitter names some of them.
struct SceneIndex {
  std::unordered_map<const SpriteNode*, uint32_t> place;
  explicit SceneIndex(const SpriteNode* scene) {
    uint32_t i = 0;
    for (const SpriteNode* n = scene; n; n = n->next) place.emplace(n, i++);
  }
  // A sprite that is not in the scene gives the same kNoOrdinal as null, so such a link is dropped
  // from the save without failing it.
  uint32_t Of(const SpriteNode* n) const {
    if (!n) return kNoOrdinal;
    const auto it = place.find(n);
    return it == place.end() ? kNoOrdinal : it->second;
  }
};

uint32_t TrafficPlace(const TrafficRecord* rec) { return TrafficIndex(rec); }

template <typename T>
uint32_t CountList(const T* head) {
  uint32_t n = 0;
  for (; head; head = head->next) ++n;
  return n;
}

// Places count from 0, so the third record of a list gives 2. A record that is not on the list
// cannot be told from null by the result.
template <typename T>
uint32_t ListPlace(const T* head, const T* node) {
  if (!node) return kNoOrdinal;
  uint32_t i = 0;
  for (; head; head = head->next, ++i)
    if (head == node) return i;
  return kNoOrdinal;
}

// A counted list: its length, then each record's image.
template <typename T>
bool WriteList(ByteWriter& w, const T* list, bool (*write)(ByteWriter&, const T&)) {
  bool ok = true;
  w.U32(CountList(list));
  // The &= does not short-circuit: after a failed record the rest are still written, and the
  // failure only shows in the result.
  for (const T* node = list; node; node = node->next) ok &= write(w, *node);
  return ok;
}

bool WriteMissions(ByteWriter& w, const MissionRecord* list) { return WriteList(w, list, WriteMissionImage); }
bool WriteStacks(ByteWriter& w, const ItemStack* list) { return WriteList(w, list, WriteItemStackImage); }
bool WriteCrew(ByteWriter& w, const CrewMember* list) { return WriteList(w, list, WriteCrewMemberImage); }

// A ship for sale is rebuilt from its seed and hull on loading: its image keeps the fields, and
// every pointer word but the hull's id is 0.
bool WriteShipForSale(ByteWriter& w, const ShipRecord& ship) {
  ShipImageRefs refs{};
  refs.hull = ship.hull ? ship.hull->id : 0;
  return WriteShipImage(w, ship, refs);
}

// A ship for sale is an image alone here. Unlike a ship node, no stacks, crew or missions follow
// it.
bool WriteMarket(ByteWriter& w, const StationMarket& market) {
  bool ok = true;
  w.U32(market.demandedTier);
  w.U32(market.economyType);
  w.U32(CountList(market.shipsForSale));
  for (const ShipRecord* s = market.shipsForSale; s; s = s->next) ok &= WriteShipForSale(w, *s);
  ok &= WriteMissions(w, market.missionOffers);
  ok &= WriteStacks(w, market.goods);
  ok &= WriteCrew(w, market.crewForHire);
  return ok;
}

bool WriteShipNode(ByteWriter& w, const ShipRecord* ship, const SceneIndex& scene) {
  ShipImageRefs refs = ShipImageRefsFor(ship, nullptr, TrafficPlace);
  // The sprite links are filled in from the index, one lookup each, instead of walking the scene
  // again for every handle.
  refs.body = scene.Of(ship->body);
  for (uint32_t k = 0; k < kShipSirenSlots; ++k) refs.sirenLights[k] = scene.Of(ship->sirenLights[k]);
  refs.shieldFlash = scene.Of(ship->shieldFlash);
  refs.thrustFlame = scene.Of(ship->thrustFlame);
  for (uint32_t k = 0; k < kShipTurretSlots; ++k) refs.turretSprites[k] = scene.Of(ship->turretSprites[k]);
  bool ok = WriteShipImage(w, *ship, refs);
  ok &= WriteStacks(w, ship->items);
  ok &= WriteCrew(w, ship->crew);
  ok &= WriteMissions(w, ship->missions);
  // Nothing written here announces the market block, so a reader must already know from the ship's
  // image whether one follows. The same holds for the hangar count in WriteShipEntries, which is
  // left out when the hangar is empty.
  if (ship->market) ok &= WriteMarket(w, *ship->market);
  return ok;
}

// Each ship before the craft it carries, those before its next sibling; `level` 0 is gShipList.
bool WriteShipEntries(ByteWriter& w, const ShipRecord* list, uint32_t level, const SceneIndex& scene) {
  for (const ShipRecord* ship = list; ship; ship = ship->next) {
    if (!WriteShipNode(w, ship, scene)) return false;
    if (!ship->hangar) continue;
    // Levels run from 0 to 255: a ship at level 255 may be written, but not with craft in its
    // hangar, since 255 + 1 reaches the limit of 256. This also bounds the recursion.
    if (level + 1 >= kSaveNestingLevels) return false;   // deeper than the file can hold
    w.U32(CountList(ship->hangar));
    if (!WriteShipEntries(w, ship->hangar, level + 1, scene)) return false;
  }
  return true;
}

bool WriteSpriteBlock(ByteWriter& w, const SpriteNode* scene, const SceneIndex& index) {
  bool ok = true;
  // The count comes from the index and the records from the list, so both must be of the same
  // scene.
  w.U32(static_cast<uint32_t>(index.place.size()));
  for (const SpriteNode* n = scene; n; n = n->next) {
    SpriteImageNumbers numbers{};
    for (uint32_t k = 0; k < 8; ++k) numbers.flares[k] = index.Of(n->flares[k]);
    // Subtracting the table's start gives the entry's place, 3 for the fourth entry. Null becomes
    // -1, which fails the range test below and ends as kNoOrdinal. The model is handled the same
    // way.
    const ptrdiff_t effect = n->effect ? n->effect - gEffectDefinitions : -1;
    numbers.effect = effect >= 0 && effect < static_cast<ptrdiff_t>(kEffectDefinitionCount) ? static_cast<uint32_t>(effect) : kNoOrdinal;
    const ptrdiff_t model = n->model ? n->model - gEngine.models : -1;
    numbers.model = model >= 0 && model < static_cast<ptrdiff_t>(kModelSlotCount) ? static_cast<uint32_t>(model) : kNoOrdinal;
    ok &= WriteSpriteImage(w, *n, numbers);
  }
  return ok;
}

bool WriteShotBlock(ByteWriter& w, const SceneIndex& scene) {
  bool ok = true;
  w.U32(CountList(gShotList));
  for (const ShotRecord* shot = gShotList; shot; shot = shot->next) {
    ShotImageRefs refs = ShotImageRefsFor(shot, nullptr);
    refs.sprite = scene.Of(shot->sprite);
    refs.trail = scene.Of(shot->trail);
    ok &= WriteShotImage(w, *shot, refs);
  }
  return ok;
}

// The cursor and the count take 8 bytes, from 1218 to 1226, and each commodity 16, so with 10
// commodities the sector block starts at 1386. Both loops must use the same type test, or the
// count would not match the entries.
void WritePrices(ByteWriter& w) {
  w.U32(gPriceWalkCursor ? gPriceWalkCursor->id : kNoOrdinal);
  uint32_t n = 0;
  for (const ItemDef* item = gItemList; item; item = item->next) n += item->type == kItemCommodity;
  w.U32(n);
  for (const ItemDef* item = gItemList; item; item = item->next) {
    if (item->type != kItemCommodity) continue;
    w.U32(item->id);
    w.I32(item->trend);
    w.F32(item->priceFactor);
    w.F32(item->smoothedFactor);
  }
}

}  // namespace

// Id 27 gives AAAAABB: 27 / 26 is 1, and so is the remainder. Seven letters cover more than 32
// bits, so two ids never share their letters.
void GameIdLetters(uint32_t gameId, char (&out)[8]) {
  uint32_t divisor = 308915776u;   // 26 to the sixth
  for (int k = 0; k < 7; ++k, divisor /= 26) out[k] = static_cast<char>('A' + (gameId / divisor) % 26);
  out[7] = 0;
}

// The folder, dash, letters and extension take 18 characters, which leaves 237 for the name. Al's
// with id 27 becomes Games\Al_s-AAAAABB.dat. The zero fill at the start supplies the closing NUL
// and leaves the path empty on failure.
bool MakeSavedGamePath(const char* fileName, uint32_t gameId, char (&path)[256]) {
  std::memset(path, 0, sizeof path);
  std::string p = "Games\\";
  for (const char* c = fileName ? fileName : ""; *c; ++c) {
    const unsigned char u = static_cast<unsigned char>(*c);
    const bool safe = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_';
    p += safe ? static_cast<char>(u) : '_';
  }
  char letters[8];
  GameIdLetters(gameId, letters);
  p += '-';
  p += letters;
  p += ".dat";
  if (p.size() > 255) return false;
  std::memcpy(path, p.data(), p.size());
  return true;
}

bool SavedGamePathFor(const ShipRecord* shownShip, char (&path)[256]) {
  char name[256] = {};
  // Without a ship or a captain the name stays empty, and only the id's letters tell the file
  // apart.
  if (shownShip && shownShip->captain) MakePersonFileName(shownShip->captain, name);
  return MakeSavedGamePath(name, gPlayerState.gameId, path);
}

// Indexes the whole scene on every call, which is why the full save goes through WriteShipEntries
// with one shared index.
bool WriteShipRecord(ByteWriter& w, const ShipRecord* ship, const SpriteNode* flightScene) {
  if (!ship) return false;
  return WriteShipNode(w, ship, SceneIndex(flightScene));
}

bool ComposeSavedGame(const ShipRecord* dockedStation, const ShipRecord* shownShip, const SpriteNode* flightScene,
                      std::vector<uint8_t>* out) {
  out->clear();
  const SceneIndex scene(flightScene);
  ByteWriter w(*out);
  // The head: where the player stands, the tick, the sector and its three flags.
  w.U32(ListPlace<ShipRecord>(gShipList, dockedStation));
  // This place counts in the station's hangar, not in gShipList, so it means something only
  // together with the one before it.
  w.U32(dockedStation ? ListPlace<ShipRecord>(dockedStation->hangar, shownShip) : kNoOrdinal);
  w.U32(gGameTick);
  w.I32(gCurrentSectorX);
  w.I32(gCurrentSectorY);
  w.U16(gPoliceArrived);
  w.U32(gPiratesAttack);
  w.U32(gPiratesSearchSector);
  bool ok = w.At(kSaveHeadBytes);

  // A docked player's ship lies in the station's hangar list.
  PlayerImageRefs player = PlayerImageRefsFor(&gPlayerState, dockedStation ? dockedStation->hangar : gShipList, nullptr);
  for (uint32_t k = 0; k < kPlayerSpriteHandles; ++k) player.sprites[k] = scene.Of(*PlayerSpriteHandle(&gPlayerState, k));
  ok &= WritePlayerImage(w, gPlayerState, player);
  ok &= WriteArcadeWaveImage(w, gArcadeWave);
  for (uint32_t seed : gQuestStations) w.U32(seed);
  ok &= w.At(kSaveSoundBlockAt);
  for (const SoundSlot& slot : gSoundSlots) {
    w.U32(slot.savedStatus);
    w.U32(slot.savedCursor);
  }
  // The sound block spans 712 bytes at 8 a slot, which is 89 slots. Another number of slots would
  // shift everything after it.
  ok &= w.At(kSavePriceWalkAt);
  WritePrices(w);
  ok &= WriteSectorGridImage(w, gSectors);
  ok &= WriteTrafficBlock(w);

  ok &= WriteSpriteBlock(w, flightScene, scene);
  w.U32(CountList(gShipList));
  ok &= WriteShipEntries(w, gShipList, 0, scene);
  ok &= WriteShotBlock(w, scene);
  // Clearing keeps a half-composed file from reaching the disk, as several blocks go on writing
  // after a failure.
  if (!ok) out->clear();
  return ok;
}

bool WriteSavedGameFile(const char* path, const std::vector<uint8_t>& bytes, std::string* whyNot) {
  if (!MakeGameDirectory("Games")) {
    if (whyNot) *whyNot = "the folder Games could not be made";
    return false;
  }
  // A replacing write goes through a link to its target: a save never leaves Games\ that way.
  if (GameFileLinksOutOfFolder(path)) {
    if (whyNot) *whyNot = "its name is a link out of the folder Games";
    return false;
  }
  return WriteFileReplacing(path, bytes.data(), bytes.size(), whyNot);
}
