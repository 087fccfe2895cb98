#include "flight/ships/sector_entry.h"

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/model_slots.h"
#include "engine/music.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/hud/hud_services.h"
#include "flight/ships/asteroids.h"
#include "flight/ships/crew.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sounds.h"
#include "flight/ships/shots.h"
#include "galaxy/missions.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic.h"

uint32_t gPiratesAttack;
uint32_t gPiratesSearchSector;

void ClearSectorFlags() { gPiratesAttack = gPiratesSearchSector = 0; }

namespace {

constexpr uint32_t kBackdropTag = 1;
constexpr uint32_t kNowPlayingLine = 8;   // of "[HUD]"
constexpr uint32_t kFirstInFlightTrack = 5;
constexpr uint32_t kAllBits = 0xFFFFFFFFu;

bool IsPlayerShip(const ShipRecord* ship) {
  return ship && gPlayerState.playerShip && ship == gPlayerState.playerShip->self;
}

const TrafficRecord* PlayerRecord() {
  return gPlayerState.playerShip ? gPlayerState.playerShip->traffic : nullptr;
}

bool GeneratorDamaged(const ShipRecord* ship) {
  return ship->generatorSlot && (ship->generatorSlot->flags & kStackDamaged);
}

// A lost or written-off ship: its missions are told, its people die, and it leaves space.
void RemoveLostShip(ShipRecord* ship) {
  FailMissionsOnStationLoss(ship);
  for (const CrewMember* person = ship->crew; person; person = person->next)
    UpdateMissionsOnPersonDeath(nullptr, person->seed);
  DetachShipFromSpace(ship);
}

void LeaveOldSector() {
  ShipRecord* next = nullptr;
  for (ShipRecord* ship = gShipList; ship; ship = next) {
    next = ship->next;
    if (IsPlayerShip(ship)) continue;
    // Craft with a galaxy record wait in the hangar as docked records.
    for (ShipRecord* craft = ship->hangar; craft; craft = craft->next)
      if (craft->traffic) StoreShipToTrafficRecord(craft, craft->traffic, true);
    TrafficRecord* rec = ship->traffic;
    if (!rec) {
      RemoveLostShip(ship);
      DestroyShip(ship);
    } else if (GeneratorDamaged(ship)) {
      RemoveLostShip(ship);
      GenerateTrafficRecord(rec, static_cast<int32_t>(ship->role));
      DestroyShip(ship);
    } else {
      StoreShipToTrafficRecord(ship, rec, false);
    }
  }
}

void EmptyShotList() {
  while (gShotList) {
    ShotRecord** link = &gShotList;
    while ((*link)->next) link = &(*link)->next;
    ShotRecord* shot = *link;
    *link = nullptr;
    if (shot->trail) RemoveSprite(shot->trail);
    if (shot->sprite) RemoveSprite(shot->sprite);
    shot->trail = shot->sprite = nullptr;
    ReleaseShotRecord(shot);
  }
}

// Only records that stand for a ship at large in the sector come in as live ships: an empty
// record, a docked one or one still marked live (its ship was lost or is carried by the
// player) never does.
bool ComesInAtLarge(const TrafficRecord& rec) {
  return rec.state == kTrafficInSector || rec.state == kTrafficInTransit;
}

bool InSector(const TrafficRecord& rec, int32_t x, int32_t y) {
  return rec.hull && rec.sectorX == x && rec.sectorY == y && &rec != PlayerRecord();
}

ShipRecord* InstantiateRecord(TrafficRecord* rec) {
  ShipRecord* ship = AppendNewShip();
  if (ship) InstantiateTrafficShip(ship, rec);
  return ship;
}

// A docked record's ship goes into the hangar of the first station that takes its size; with
// none it stays in space.
void DockAtFirstStation(ShipRecord* ship) {
  if (!ship->hull) return;
  ShipRecord* station = gShipList;
  for (; station; station = station->next)
    if (station != ship && IsStationRole(station->role) && station->hull &&
        station->hull->maxDockSize >= ship->hull->size)
      break;
  if (!station || !MoveShipToHangar(ship, station)) return;
  ship->owner = station;
  ReleaseShipSoundChannels(ship);
  DetachShipFromSpace(ship);
}

void FillFromTraffic(int32_t x, int32_t y) {
  for (TrafficRecord& rec : gTraffic)
    if (InSector(rec, x, y) && ComesInAtLarge(rec) && !InstantiateRecord(&rec)) return;
  for (TrafficRecord& rec : gTraffic) {
    if (!InSector(rec, x, y) || rec.state != kTrafficDocked) continue;
    ShipRecord* ship = InstantiateRecord(&rec);
    if (!ship) return;
    DockAtFirstStation(ship);
  }
}

void SetPoliceAndPirateFlags() {
  gPoliceArrived = 0;
  gPiratesAttack = kAllBits;
  gPiratesSearchSector = 0;
  bool hasStation = false;
  for (const ShipRecord* ship = gShipList; ship; ship = ship->next) {
    if (ship->role == kRoleTradeStation || ship->role == kRolePoliceStation) hasStation = true;
    if (ship->role == kRoleTradeStation || ship->role == kRolePoliceStation || ship->role == kRolePolice)
      gPoliceArrived = 1;
    if (ship->role == kRolePoliceStation) gPiratesAttack = 0;
    if (ship->role == kRolePirateBase) gPiratesSearchSector = kAllBits;
  }
  if (!hasStation || NextPercent() < 5) gPiratesSearchSector = kAllBits;
  // Pirates attack even under a police station 4 times in 100.
  if (NextPercent() < 4) gPiratesAttack = kAllBits;
  // A pilot who has earned nothing yet is not worth hunting.
  if (gPlayerState.earnings == 0) gPiratesAttack = 0;
}

// One design for the whole field, fixed by the sector seed; sizes differ at every entry.
void BuildAsteroidField(uint32_t seed) {
  // Both draws as RandomBelow makes them, from the seed stepped once and twice.
  const uint32_t s1 = StepGenerator(seed);
  gGenState = StepGenerator(s1);
  const uint32_t design = (s1 % (7u * kAsteroidDesignCount)) / 7u;
  const uint32_t count = 20 + (gGenState % (7u * 81u)) / 7u;
  for (uint32_t i = 0; i < count; ++i) BuildAsteroid(design, RandomBelow(&gRandState, kAsteroidSizeClassCount));
}

SpriteNode* AddBackdrop(uint32_t slot) { return AddSprite(&gEngine.models[slot], kBackdropTag); }

void BuildCloudBackdrop(const SectorRecord& sector) {
  for (SpriteNode** layer : {&gPlayerState.cloudLayerRear, &gPlayerState.cloudLayerFront}) {
    if (*layer) RemoveSprite(*layer);
    *layer = nullptr;
  }
  gGenState = StepGenerator(sector.seed);
  const uint32_t k = (gGenState % 28u) / 7u;   // the asteroid design's value
  if (sector.flags & kSectorNebula) {
    gPlayerState.cloudLayerRear = AddBackdrop(kNebulaRearFirstSlot + k);
    gPlayerState.cloudLayerFront = AddBackdrop(kNebulaForeFirstSlot + k);
  } else {
    gPlayerState.cloudLayerRear = AddBackdrop(kCloudsFirstSlot + k);
  }
}

void ShowNowPlaying(const char* title) {
  ResetScratch(&gTextBank);
  if (gHudTextLine) AppendTextLine(&gTextBank, gHudTextLine + kNowPlayingLine);
  AppendString(&gTextBank, title);
  AppendChar(&gTextBank, '"');
  ShowMessageText(&gPlayerState, gTextBank.scratch, kMessageLineSilent);
}

void MaybeStartMusic() {
  if (gMusicPlayer.current != 0 || gInGameTrackCount == 0) return;
  if (NextPercent() >= 50 || gInGameMusicVol == 0) return;
  const uint32_t track = kFirstInFlightTrack + RandomBelow(&gRandState, gInGameTrackCount);
  if (track >= kMusicTrackCount) return;
  const MusicTrack& t = gMusicPlayer.tracks[track];
  if (!t.path[0]) return;
  PlayMusicTrack(track);
  if (t.title[0]) ShowNowPlaying(t.title);
}

}  // namespace

void EnterSector(int32_t x, int32_t y) {
  if (!SectorInGrid(x, y)) return;
  LeaveOldSector();
  EmptyShotList();
  gCurrentSectorX = x;
  gCurrentSectorY = y;
  RevealSectorsAround(gSectors, x, y);
  FillFromTraffic(x, y);
  SetPoliceAndPirateFlags();
  const SectorRecord& sector = gSectors[SectorIndex(x, y)];
  if (sector.flags & kSectorAsteroids) BuildAsteroidField(sector.seed);
  BuildCloudBackdrop(sector);
  MaybeStartMusic();
}
