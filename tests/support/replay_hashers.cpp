// The state every replay hashes, one named hasher a line. Each feeds values, never addresses:
// a pointer is hashed as the slot, table entry or list position it stands for.
#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/effects.h"
#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/frame.h"
#include "engine/input.h"
#include "engine/loading_screen.h"
#include "engine/music.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/sprite_image.h"
#include "engine/sprite_lists.h"
#include "engine/ui/ui_records.h"
#include "flight/arcade.h"
#include "flight/combat/game_over.h"
#include "flight/combat/ship_death.h"
#include "flight/flight_frame.h"
#include "flight/flight_launch.h"
#include "flight/ships/crew.h"
#include "flight/ships/crew_image.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/item_stack_image.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_image.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/shot_image.h"
#include "flight/ships/shots.h"
#include "galaxy/career.h"
#include "galaxy/graveyard.h"
#include "galaxy/hyper_map.h"
#include "galaxy/missions.h"
#include "galaxy/most_wanted.h"
#include "galaxy/player_image.h"
#include "galaxy/player_state.h"
#include "galaxy/save_list.h"
#include "galaxy/sector_grid.h"
#include "galaxy/sector_image.h"
#include "galaxy/station_economy.h"
#include "galaxy/station_stock.h"
#include "galaxy/traffic.h"
#include "galaxy/traffic_image.h"
#include "galaxy/traffic_record.h"
#include "platform/audio_device.h"
#include "platform/byte_image.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "screens/extro.h"
#include "screens/intro.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/title_state.h"
#include "screens/ui_systems.h"
#include "shell/app_shell.h"
#include "support/replay.h"

namespace {

// The states gSystemFrameFn may hold, by name. A new state adds a line.
struct FrameState {
  void (*fn)();
  const char* name;
};
const FrameState kFrameStates[] = {
    {nullptr, "none"},
    {&RunIntroFrame, "intro"},
    {&RunTitleFrame, "title"},
    {&RunExtroFrame, "extro"},
    {&RunFlightFrame, "flight"},
    {&RunGameLoopMenuFrame, "popup"},
    {&RunArcadeFrame, "arcade"},
    {&RunShipScreenFrame, "ship screens"},
};

uint32_t ModelNumber(const ModelRecord* m) {
  if (!m) return 0xFFFFFFFFu;
  const ptrdiff_t i = m - gEngine.models;
  return i >= 0 && i < static_cast<ptrdiff_t>(kModelSlotCount) ? static_cast<uint32_t>(i) : 0xFFFFFFFEu;
}

uint32_t EffectNumber(const EffectDefinition* e) {
  if (!e) return 0xFFFFFFFFu;
  const ptrdiff_t i = e - gEffectDefinitions;
  return i >= 0 && i < static_cast<ptrdiff_t>(kEffectDefinitionCount) ? static_cast<uint32_t>(i) : 0xFFFFFFFEu;
}

// The one buffer every record image of a checkpoint is written into, each image hashed before
// the next is begun: a vector grown anew for every ship and sprite cost more than the hashing.
std::vector<uint8_t> gImageBuffer;
std::vector<uint8_t>& EmptyImage() {
  gImageBuffer.clear();
  return gImageBuffer;
}

// Records' places by address: every address met, with the place it was first met at, sorted
// once and looked up by halving (one allocation, where a hash map took one per record).
template <typename T>
class PlaceTable {
 public:
  void Add(const T* p, uint32_t place) { entries_.push_back({p, place}); }
  void Seal() {
    const auto byAddress = [](const Entry& a, const Entry& b) { return std::less<const T*>()(a.p, b.p); };
    std::stable_sort(entries_.begin(), entries_.end(), byAddress);
    entries_.erase(std::unique(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.p == b.p; }),
                   entries_.end());
  }
  // The place of a sealed table's address; `missing` for one never added.
  uint32_t Find(const T* p, uint32_t missing) const {
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), p,
                                     [](const Entry& e, const T* q) { return std::less<const T*>()(e.p, q); });
    return at != entries_.end() && at->p == p ? at->place : missing;
  }

 private:
  struct Entry {
    const T* p;
    uint32_t place;
  };
  std::vector<Entry> entries_;
};

// A list's nodes as their stored images, the flares as positions in the list.
void HashSpriteList(StateHash* h, const SpriteNode* head) {
  PlaceTable<SpriteNode> at;
  uint32_t n = 0;
  for (const SpriteNode* s = head; s && n < 1000000; s = s->next) at.Add(s, n++);
  at.Seal();
  h->U32(n);
  n = 0;
  for (const SpriteNode* s = head; s && n < 1000000; s = s->next, ++n) {
    SpriteImageNumbers numbers{};
    for (int i = 0; i < 8; ++i) {
      numbers.flares[i] = !s->flares[i] ? 0xFFFFFFFFu : at.Find(s->flares[i], 0xFFFFFFFEu);
    }
    numbers.effect = EffectNumber(s->effect);
    numbers.model = ModelNumber(s->model);
    std::vector<uint8_t>& image = EmptyImage();
    ByteWriter w(image);
    WriteSpriteImage(w, *s, numbers);
    h->Bytes(image.data(), image.size());
  }
}

void HashFrame(StateHash* h) {
  h->Text(FrameStateName().c_str());
  h->U32(gLastFrameTick);
  h->U32(gQuitRequested);
  h->U32(gInitMask);
  h->U32(HandClockActive() ? HandClockMs() : 0);
}

void HashRandom(StateHash* h) {
  const RanmarState ranmar = GetRanmarState();
  for (int i = 1; i <= 97; ++i) h->F32(ranmar.u[i]);
  h->U32(ranmar.i97);
  h->U32(ranmar.j97);
  h->F32(ranmar.c);
  h->F32(ranmar.cd);
  h->F32(ranmar.cm);
  h->Bytes(gRandomAngleTable, sizeof gRandomAngleTable);
  for (float f : gRandomFloatTable) h->F32(f);
  for (int32_t p : gPercentTable) h->I32(p);
  h->U32(gRandomAngleIndex);
  h->U32(gRandomFloatIndex);
  h->U32(gPercentIndex);
  h->U32(gRandState);
  h->U32(gGenState);
  h->U32(gNextShipId);
  h->U32(gNextShipTag);
  h->U32(gTrafficSeedCounter);
}

void HashSettings(StateHash* h) {
  h->I32(gAdapter);
  h->U32(gMsPerFrame);
  h->U32(gScreenWidth);
  h->U32(gScreenHeight);
  h->U32(gScreenDepth);
  h->U32(gDisableAdditiveGlow);
  h->U32(gFirstRun);
  h->I32(gLanguage);
  h->I32(gTitleMusicVol);
  h->I32(gSpaceStationMusicVol);
  h->I32(gInGameMusicVol);
  h->I32(gSoundEffectsVol);
  h->U32(gTransparentWindows);
  h->I32(gPopulationType);
  h->I32(gBaseDensity);
  h->I32(gBaseVisibility);
  h->I32(gGalaxyType);
  h->Text(gGalaxySeedString);
  h->I32(gAsteroidProbability);
  h->I32(gNebulaProbability);
  for (uint32_t k : gControlKeys) h->U32(k);
  h->F32(gScreenSizeF[0]);
  h->F32(gScreenSizeF[1]);
}

void HashSprites(StateHash* h) {
  HashSpriteList(h, gEngine.mainSprites);
  HashSpriteList(h, gEngine.mapSprites);
  HashSpriteList(h, gEngine.parkedSprites);
  h->U32(gEngine.freeSpriteCount);
}

void HashScene(StateHash* h) {
  for (const auto& row : gEngine.world)
    for (float f : row) h->F32(f);
  for (const auto& row : gEngine.view)
    for (float f : row) h->F32(f);
  for (float f : gEngine.projection) h->F32(f);
  for (const SceneLight& l : gEngine.lights) {
    for (float f : {l.x, l.y, l.z, l.w, l.r, l.g, l.b}) h->F32(f);
  }
  h->U32(gEngine.displayMode.width);
  h->U32(gEngine.displayMode.height);
}


void HashLoading(StateHash* h) {
  h->U32(gLoadCounter);
  h->U32(gProgressBarSprite != nullptr);
  h->F32(gProgressBarSprite ? gProgressBarSprite->x : 0.0f);
}

void HashInput(StateHash* h) {
  h->Bytes(gKeyState, sizeof gKeyState);
  h->U32(gKeyHalf);
  h->I32(gMouseState.lX);
  h->I32(gMouseState.lY);
  h->I32(gMouseState.lZ);
  h->Bytes(gMouseState.rgbButtons, sizeof gMouseState.rgbButtons);
  h->U32(gJoystickCount);
  h->I32(gJoyState.lX);
  h->I32(gJoyState.lY);
  h->I32(gJoyState.lZ);
  h->Bytes(gJoyState.rgbButtons, sizeof gJoyState.rgbButtons);
  h->U32(gMouseHasThirdButton);
}

// Which effects loaded and what plays: the samples themselves belong to the generated data.
void HashAudio(StateHash* h) {
  h->U32(gDirectSound);
  for (const SoundSlot& s : gSoundSlots) {
    h->U32(s.buffer != nullptr);
    h->U32(AudioGetStatus(s.buffer));
    h->U32(AudioGetPosition(s.buffer));
  }
  const MusicPlayer& m = gMusicPlayer;
  for (uint32_t v : {m.current, m.writeCursor, m.currentB, m.writeCursorB, m.draining, m.drainingB})
    h->U32(v);
  h->U32(AudioGetStatus(m.buffer));
  h->U32(AudioGetPosition(m.buffer));
  h->I32(AudioGetVolume(m.buffer));
  h->U32(AudioGetStatus(m.bufferB));
  for (const MusicTrack& t : m.tracks) h->U32(t.path[0] != 0);
}

void HashMessages(StateHash* h) {
  h->U32(static_cast<uint32_t>(ShownErrorBoxes().size()));
  for (const std::string& s : ShownErrorBoxes()) h->Text(s.c_str());
}

// As a new process starts: each part put back by its owners' clears. The settings start at
// the values of a missing Config.cfg.
void FreshSettings() { ResetSettingsToNoFileDefaults(); }

void FreshFrame() {
  ClearFrameState();
  ClearStartUpFlags();
}

// The counters start-up seeds go back to their values before the seeding.
void FreshRandom() {
  ClearRandomState();
  ClearShipIds();
  ClearTrafficSeeds();
}

// The camera and the display mode: a flight leaves its view behind.
void FreshScene() { ClearEngineScene(); }

// Shut-down has released every buffer and decoder: only numbers are left to clear.
void FreshAudio() {
  ClearSoundSlots();
  if (!gMusicPlayer.buffer && !gMusicPlayer.bufferB && !gMusicPlayer.decoder && !gMusicPlayer.decoderB)
    ClearMusicPlayer();
}


// --- Where pointers point, as numbers -------------------------------------------------------

constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint32_t kElsewhere = 0xFFFFFFFEu;   // a pointer to something the walk did not meet

// Shut-down frees the catalogues while records (traffic, the arcade wave) still point into
// them: a pointer is followed only when it is one of the catalogue's live entries.
template <typename T>
bool InList(const T* head, const T* p) {
  uint32_t n = 0;
  for (const T* e = head; e && n < 1000000; e = e->next, ++n)
    if (e == p) return true;
  return false;
}
uint32_t ItemNumber(const ItemDef* item) { return !item ? kNone : InList(gItemList, item) ? item->id : kElsewhere; }
uint32_t HullNumber(const HullDef* hull) { return !hull ? kNone : InList(gHullList, hull) ? hull->id : kElsewhere; }

uint32_t FontNumber(const FontGlyphTable* f) {
  if (!f) return kNone;
  if (f == &gTahomaFont) return 0;
  if (f == &gSubTahomaFont) return 1;
  if (f == &gHeadingFont) return 2;
  return kElsewhere;
}

// Every sprite of the three lists, numbered main list first, then the map's, then the parked.
struct SpritePlaces {
  PlaceTable<SpriteNode> at;
  SpritePlaces() {
    uint32_t n = 0;
    for (const SpriteNode* head : {gEngine.mainSprites, gEngine.mapSprites, gEngine.parkedSprites})
      for (const SpriteNode* s = head; s && n < 3000000; s = s->next) at.Add(s, n++);
    at.Seal();
  }
  uint32_t operator()(const SpriteNode* s) const { return s ? at.Find(s, kElsewhere) : kNone; }
};

// Every ship record the game holds, numbered in walk order: the live list, then each live
// ship's hangar craft, then each station's ships for sale with their own hangars.
struct ShipPlaces {
  PlaceTable<ShipRecord> at;
  uint32_t n = 0;
  void Walk(const ShipRecord* head, int depth) {
    for (const ShipRecord* s = head; s && n < 1000000; s = s->next) at.Add(s, n++);
    if (depth > 4) return;
    for (const ShipRecord* s = head; s && n < 1000000; s = s->next) Walk(s->hangar, depth + 1);
    for (const ShipRecord* s = head; s && n < 1000000; s = s->next)
      if (s->market) Walk(s->market->shipsForSale, depth + 1);
  }
  ShipPlaces() {
    Walk(gShipList, 0);
    at.Seal();
  }
  uint32_t operator()(const ShipRecord* s) const { return s ? at.Find(s, kElsewhere) : kNone; }
};

void HashImage(StateHash* h, const std::vector<uint8_t>& image) {
  h->U32(static_cast<uint32_t>(image.size()));
  h->Bytes(image.data(), image.size());
}

// --- Ships, with what each carries ----------------------------------------------------------

void HashShipTree(StateHash* h, const ShipRecord* head, const ShipPlaces& ships, int depth);

void HashCrew(StateHash* h, const CrewMember* head) {
  std::vector<uint8_t>& image = EmptyImage();
  ByteWriter w(image);
  uint32_t n = 0;
  for (const CrewMember* c = head; c && n < 100000; c = c->next, ++n) WriteCrewMemberImage(w, *c);
  h->U32(n);
  HashImage(h, image);
}

void HashStacks(StateHash* h, const ItemStack* head) {
  std::vector<uint8_t>& image = EmptyImage();
  ByteWriter w(image);
  uint32_t n = 0;
  for (const ItemStack* s = head; s && n < 100000; s = s->next, ++n) WriteItemStackImage(w, *s);
  h->U32(n);
  HashImage(h, image);
}

void HashMissions(StateHash* h, const MissionRecord* head) {
  uint32_t n = 0;
  for (const MissionRecord* m = head; m && n < 100000; m = m->next, ++n) {
    h->U32(m->kind);
    h->U32(ItemNumber(m->cargo));
    h->U32(m->subject);
    h->U32(m->seed);
    h->U32(TrafficReferenceCode(m->target));
    h->U32(TrafficReferenceCode(m->destination));
    h->I32(m->reward);
  }
  h->U32(n);
}

void HashShip(StateHash* h, const ShipRecord* ship, const ShipPlaces& ships, int depth) {
  ShipImageRefs refs = ShipImageRefsFor(ship, gEngine.mainSprites, &TrafficIndex);
  refs.missions = refs.crew = refs.items = 0;   // link words: the lists are hashed below
  std::vector<uint8_t>& image = EmptyImage();
  ByteWriter w(image);
  WriteShipImage(w, *ship, refs);
  HashImage(h, image);
  // The image knows ships only by their place in the live list; these may lie elsewhere.
  h->U32(ships(ship->owner));
  h->U32(ships(ship->portStation));
  for (const ShipRecord* p : ship->portOccupants) h->U32(ships(p));
  for (const ShipRecord* t : ship->targets) h->U32(ships(t));
  h->U32(ship->self == ship);
  HashCrew(h, ship->crew);
  HashStacks(h, ship->items);
  HashMissions(h, ship->missions);
  HashShipTree(h, ship->hangar, ships, depth + 1);
  h->U32(ship->market != nullptr);
  if (const StationMarket* m = ship->market) {
    h->U32(m->demandedTier);
    h->U32(m->economyType);
    HashShipTree(h, m->shipsForSale, ships, depth + 1);
    HashMissions(h, m->missionOffers);
    HashStacks(h, m->goods);
    HashCrew(h, m->crewForHire);
  }
}

void HashShipTree(StateHash* h, const ShipRecord* head, const ShipPlaces& ships, int depth) {
  const uint32_t n = CountShips(head);
  h->U32(n);
  if (depth > 4) return;
  uint32_t i = 0;
  for (const ShipRecord* s = head; s && i < n; s = s->next, ++i) HashShip(h, s, ships, depth);
}

void HashShips(StateHash* h) {
  const ShipPlaces ships;
  h->U32(ships.n);
  HashShipTree(h, gShipList, ships, 0);
}

void HashShots(StateHash* h) {
  std::vector<uint8_t>& image = EmptyImage();
  ByteWriter w(image);
  uint32_t n = 0;
  for (const ShotRecord* s = gShotList; s && n < 1000000; s = s->next, ++n) {
    ShotImageRefs refs = ShotImageRefsFor(s, gEngine.mainSprites);
    refs.self = s->self == s;
    refs.next = s->next != nullptr;
    WriteShotImage(w, *s, refs);
  }
  h->U32(n);
  HashImage(h, image);
  uint32_t pooled = 0;
  for (const ShotRecord* s = gShotPool; s && pooled < 1000000; s = s->next) ++pooled;
  h->U32(pooled);
  h->U32(gShotPoolCount);
}


// --- The galaxy -----------------------------------------------------------------------------

// The table's 6000 records are fed field by field, the fields of their image in its order:
// through the byte writer they would cost a sanitizer build tens of milliseconds a checkpoint.
// A field added to the record fails the assertion here, so it is not left out of the hash.
static_assert(sizeof(TrafficRecord) == 80, "a field was added to TrafficRecord: hash it below");
void HashTraffic(StateHash* h) {
  std::unordered_map<const HullDef*, uint32_t> live;
  for (const HullDef* d = gHullList; d; d = d->next) live.emplace(d, d->id);
  uint32_t dangling = 0;
  for (const TrafficRecord& r : gTraffic) {
    for (uint32_t v : {r.state, r.kind, r.group}) h->U32(v);
    for (int32_t v : {r.sectorX, r.sectorY, r.destX, r.destY, r.reveal}) h->I32(v);
    h->U32(r.seed);
    h->U32(r.contentsSeed);
    h->U32(r.contentsKind | static_cast<uint32_t>(r.bounty) << 16);
    for (uint32_t v : {r.hangarCount, r.attack, r.strength, r.jumpRange}) h->U32(v);
    h->U32(TrafficReferenceCode(r.target));
    const auto hull = live.find(r.hull);
    h->U32(!r.hull ? kNone : hull != live.end() ? hull->second : kElsewhere);
    if (r.hull && hull == live.end()) ++dangling;
  }
  h->U32(dangling);
  for (uint32_t o : gTrafficOrder) h->U32(o);
  h->U32(gTrafficCursorIndex);
  h->U32(TrafficReferenceCode(gTrafficCursor));
  h->U32(gNextGroupId);
  for (uint32_t q : gQuestStations) h->U32(q);
}

// The markets' price walk: the commodities' figures that flight steps, and where the walk is.
void HashPrices(StateHash* h) {
  uint32_t n = 0;
  for (const ItemDef* d = gItemList; d && n < 100000; d = d->next, ++n) {
    h->U32(d->id);
    h->I32(d->price);
    h->I32(d->trend);
    h->F32(d->priceFactor);
    h->F32(d->smoothedFactor);
  }
  h->U32(n);
  h->U32(ItemNumber(gPriceWalkCursor));
}


void HashWanted(StateHash* h) {
  std::vector<uint8_t>& image = EmptyImage();
  ByteWriter w(image);
  WriteMostWantedImage(w, gMostWanted);
  WriteTrafficImage(w, gWantedSentinel);   // must stay empty
  HashImage(h, image);
}


// Field by field, as the traffic: the 841 records of the grid image.
static_assert(sizeof(SectorRecord) == kSectorImageBytes, "a field was added to SectorRecord: hash it below");
void HashSectors(StateHash* h) {
  for (const SectorRecord& r : gSectors) {
    h->U32(r.flags);
    h->U32(r.seed);
    for (float f : {r.jitterX, r.jitterY, r.mapX, r.mapY}) h->F32(f);
  }
  h->I32(gCurrentSectorX);
  h->I32(gCurrentSectorY);
}


// The player block, the career's figures and the graveyard, and the saved games the title
// lists.
void HashPlayer(StateHash* h) {
  const ShipPlaces ships;
  PlayerImageRefs refs = PlayerImageRefsFor(&gPlayerState, gShipList, gEngine.mainSprites);
  refs.playerShip = ships(gPlayerState.playerShip);
  std::vector<uint8_t>& image = EmptyImage();
  ByteWriter w(image);
  WritePlayerImage(w, gPlayerState, refs);
  w.U32(gGameOverTimer);
  for (uint32_t c : gCheatUsed) w.U32(c);
  w.U32(gSaveCount);
  for (uint32_t i = 0; gSaveList && i < gSaveCount; ++i) {
    const SaveSummary& s = gSaveList[i];
    w.U32(s.gameId);
    w.Text(s.pilotName, sizeof s.pilotName);
    w.U32(s.questDisabled);
    w.U32(s.character);
    w.Text(s.path, sizeof s.path);
    w.Bytes(&s.saveTime, sizeof s.saveTime);
  }
  HashImage(h, image);
  // The graves are packed records without pointers: their bytes are the file's. The rest of the
  // finished career's record counts once a career has ended (an empty one hashes as its grave).
  const FinishedCareer& f = gFinishedCareer;
  h->Bytes(&f.grave, sizeof f.grave);
  if (f.grave.cause != kCauseNone) {
    h->U32(f.gameMode);
    h->U32(f.questDisabled);
    h->I32(f.wave);
  }
  h->Bytes(gGraveyard, sizeof gGraveyard);
}

// The graveyard read at start-up and the cheat flags live for the whole run; the career's part
// of this state is put back by shut-down's ResetCareer.
void FreshPlayer() {
  ClearCheatFlags();
  ClearGraveyard();
}

// --- Flight's own state ---------------------------------------------------------------------

void HashFlight(StateHash* h) {
  const ShipPlaces ships;
  const SpritePlaces sprites;
  h->U32(gGameTick);
  h->U32(gShipScreenRequest);
  h->U32(gPiratesAttack);
  h->U32(gPiratesSearchSector);
  h->U32(gExplosionSoundToggle);
  h->U32(gPoliceArrived);
  const ArcadeWaveState& a = gArcadeWave;
  h->I32(a.wave);
  for (uint32_t v : {a.waveSize, a.spawned, a.spawnDelay, a.countdown}) h->U32(v);
  h->I32(a.maxSize);
  h->U32(HullNumber(a.hull));
  const HyperMapState& m = gHyperMap;
  for (uint32_t v : {m.open, m.legendShown, m.centreX, m.centreY, m.hasHyperdrive, m.hyperdriveDamaged, m.rangePercent})
    h->U32(v);
  h->U32(ships(m.ship));
  h->U32(m.sectors == gSectors ? 0 : m.sectors ? kElsewhere : kNone);
  h->U32(sprites(m.cursor));
}


// --- The screen systems ---------------------------------------------------------------------

bool TakesWindow(UiActionKind k) {
  return k == kUiActionReplace || k == kUiActionOpenOverlay || k == kUiActionCloseAndOpen;
}

void HashArgument(StateHash* h, UiActionKind kind, const UiArgument& arg) {
  h->U32(kind);
  // A callback's address differs from process to process: only whether there is one.
  if (TakesWindow(kind)) h->U32(arg.window);
  else h->U32(kind == kUiActionCall ? arg.callback != nullptr : 0);
}

void HashStackEntry(StateHash* h, const UiWindowStackEntry& e) {
  h->U32(e.window);
  h->U32(e.opened);
  h->Bytes(e.messageKey, strnlen(e.messageKey, sizeof e.messageKey));
  for (uint32_t l : e.messageLines) h->U32(l);
}

// The elements a definition never set up stay as they are: only set-up ones are fed, whole.
void HashUiSystem(StateHash* h, const UiSystem& ui, const ShipPlaces& ships, const SpritePlaces& sprites) {
  h->U32(ui.inputState);
  h->U32(ui.sectionLine);
  h->U32(ui.currentWindow);
  h->U32(ui.previousWindow);
  h->U32(ui.editLength);
  h->Bytes(ui.editBackup, strnlen(ui.editBackup, sizeof ui.editBackup));
  h->U32(ui.rebindAction);
  h->U32(ui.rebindOldKey);
  h->U32(ships(ui.shownShip));
  h->U32(ships(ui.selectedCraft));
  h->U32(ships(ui.dockedStation));
  h->U32(ModelNumber(ui.cursorModel));
  h->U32(sprites(ui.cursorNode));
  h->U32(ModelNumber(ui.cursorTwinModel));
  h->U32(sprites(ui.cursorTwinNode));
  h->U32(ui.windowStackDepth);
  for (const UiWindowStackEntry& e : ui.windowStack) HashStackEntry(h, e);
  HashStackEntry(h, ui.shownMessage);
  h->U32(ui.self == &ui);
  for (uint32_t wi = 0; wi < kUiWindowCount; ++wi) {
    const UiWindow& w = ui.windows[wi];
    h->F32(w.originX);
    h->F32(w.originY);
    h->U32(w.panelKind);
    h->U32(w.listKind);
    h->U32(w.listLength);
    h->U32(w.focus);
    HashArgument(h, w.backAction, w.backArgument);
    h->U32(ModelNumber(w.background));
    h->U32(FontNumber(w.font));
    for (uint32_t ei = 0; ei < kUiElementCount; ++ei) {
      const UiElement& e = w.elements[ei];
      h->I32(e.active);
      h->I32(e.inUse);
      if (!e.active && !e.inUse) continue;
      h->U32(ei);
      h->I32(e.focusable);
      h->I32(e.listRow);
      HashArgument(h, e.leftAction, e.leftArgument);
      HashArgument(h, e.enterAction, e.enterArgument);
      HashArgument(h, e.rightAction, e.rightArgument);
      h->U32(e.value);
      h->U32(e.choiceCount);
      for (const UiBox& b : e.boxes) {
        h->I32(b.present);
        if (!b.present) continue;
        for (float f : {b.left, b.top, b.right, b.bottom, b.textX, b.textY}) h->F32(f);
        h->U32(b.clickAction);
        h->U32(b.textKind);
        if (b.textKind == kUiTextBuffer) h->Text(b.text.buffer);
        else h->U32(b.text.line);
        h->U32(ModelNumber(b.focusedModel));
        h->U32(ModelNumber(b.normalModel));
      }
    }
  }
}

// The three screen systems, and the intro's and extro's own state.
void HashScreens(StateHash* h) {
  const ShipPlaces ships;
  const SpritePlaces sprites;
  HashUiSystem(h, gTitleUi, ships, sprites);
  HashUiSystem(h, gShipUi, ships, sprites);
  HashUiSystem(h, gGameloopUi, ships, sprites);
  h->U32(gRepeatCounter);
  h->I32(gSequenceFrame);
  h->U32(gIntroScriptRunning);
  h->U32(gIntroTextLine);
  h->U32(gTunnelAngle);
  h->I32(gTunnelSpin);
  h->F32(gTunnelRingAlpha);
  h->U32(sprites(gIntroTitleSprite));
  h->U32(gExtroTextLine);
}

// The edit buffers the boxes point to are the screens' own: a new process starts with every
// system zero, and the definitions fill them again at start-up.
void FreshScreens() {
  ClearUiSystem(&gTitleUi);
  ClearUiSystem(&gShipUi);
  ClearUiSystem(&gGameloopUi);
  ClearRepeatCounter();
  ClearIntroState();
  ClearExtroState();
}

}  // namespace

std::string FrameStateName() {
  for (const FrameState& f : kFrameStates)
    if (f.fn == gSystemFrameFn) return f.name;
  return "";
}

const std::vector<ReplayHasher>& ReplayHashers() {
  static const std::vector<ReplayHasher> kHashers = {
      {"frame", HashFrame, FreshFrame},
      {"random", HashRandom, FreshRandom},
      {"settings", HashSettings, FreshSettings},
      {"sprites", HashSprites, nullptr},     // shut-down empties the lists
      {"scene", HashScene, FreshScene},
      {"loading", HashLoading, ClearLoadingScreen},
      {"input", HashInput, ClearInputState},
      {"audio", HashAudio, FreshAudio},
      {"messages", HashMessages, ClearShownErrorBoxes},
      // A career's and a flight's state is put back by shut-down's ResetGame
      // (the catalogue the prices live in is freed and built anew at every start-up).
      {"ships", HashShips, nullptr},
      {"shots", HashShots, nullptr},
      {"traffic", HashTraffic, nullptr},
      {"prices", HashPrices, nullptr},
      {"wanted", HashWanted, nullptr},
      {"sectors", HashSectors, nullptr},
      {"player", HashPlayer, FreshPlayer},
      {"flight", HashFlight, nullptr},
      {"screens", HashScreens, FreshScreens},
  };
  return kHashers;
}
