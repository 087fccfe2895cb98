#include "flight/arcade.h"

#include <cstring>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/effects.h"
#include "engine/engine_record.h"
#include "engine/frame.h"
#include "engine/game_globals.h"
#include "engine/input.h"
#include "engine/model_slots.h"
#include "engine/music.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/sound.h"
#include "engine/sprite_drawing.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/combat/game_over.h"
#include "flight/combat/ship_collisions.h"
#include "flight/combat/shot_updates.h"
#include "flight/flight_frame.h"
#include "flight/hud/hud.h"
#include "flight/hud/hud_services.h"
#include "flight/pilots/computer_pilot.h"
#include "flight/pilots/docking_autopilot.h"
#include "flight/pilots/player_controls.h"
#include "flight/ships/crew.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sounds.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/career.h"
#include "galaxy/career_ship.h"
#include "galaxy/hyper_map.h"
#include "galaxy/most_wanted.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic_record.h"
#include "platform/clock.h"

namespace {

constexpr ArcadeWaveState kArcadeStart = {-1, 1, 1, 400, 150, 5, nullptr};
constexpr uint32_t kFirstWaveDelay = 25;      // updates from an announcement to its first ship
constexpr uint32_t kShortestSpawnDelay = 100;
constexpr uint32_t kSpawnDelayStep = 15;
constexpr int32_t kMaxSizeStep = 5;
constexpr uint32_t kWaveBounty = 50;
constexpr uint32_t kPirateGroup = 2;
constexpr uint32_t kSelfRepairChance = 2;     // ships in 1000
constexpr uint32_t kJumpFlashEffect = 32;
constexpr uint16_t kJumpFlashSpin = 512;
constexpr float kJumpFlashFade = -0.025f;
constexpr uint32_t kCountermeasureId = 2703;
constexpr uint32_t kMissileId = 907;
constexpr uint16_t kMissilesBetweenWaves = 3;
constexpr uint32_t kAnnouncementLine = 1;
constexpr uint32_t kStartMessageLine = 2;
constexpr uint32_t kWorldTag = 1;
constexpr uint32_t kPirateWeight = kRolePirate - kRoleTradeStation;   // the pirate entry of a hull's weights

// The outfit every arcade pilot starts with, in the order it is fitted.
constexpr uint32_t kArcadeOutfit[] = {2100, 2201, 2300, 2501, 200, 2703, 907, 907, 907};


ItemStack* StackOfItem(ShipRecord* ship, uint32_t itemId) {
  for (ItemStack* s = ship->items; s; s = s->next)
    if (s->item && s->item->id == itemId) return s;
  return nullptr;
}

// The message line with the message sound, from a line of "[ARCADE]" and perhaps a number.
void ShowArcadeMessage(uint32_t line, bool withWave, uint32_t wave) {
  ResetScratch(&gTextBank);
  AppendTextLine(&gTextBank, gArcadeTextLine + line);
  if (withWave) {
    AppendSpace(&gTextBank);
    AppendUnsigned(&gTextBank, wave);
  }
  ShowScratchMessage(&gPlayerState);
}

// Two ships in a thousand, always the same (by their seed), shake off damage to their
// generator and thrusters at once.
void SelfRepair(ShipRecord* ship) {
  gGenState = ship->seed;
  if (RandomBelow(&gGenState, 1000) >= kSelfRepairChance) return;
  if (ItemStack* g = ship->generatorSlot; g && (g->flags & kStackDamaged)) {
    g->flags = static_cast<uint16_t>(g->flags & ~kStackDamaged);
    StopSoundSlot(&ship->sparkSound);
  }
  if (ItemStack* t = ship->thrusterSlot; t && (t->flags & kStackDamaged))
    t->flags = static_cast<uint16_t>(t->flags & ~kStackDamaged);
}

void SpawnWaveShip(TrafficRecord* rec) {
  // A wave without an eligible hull brings nobody: its places count as spent.
  if (!rec->hull) return;
  ShipRecord* ship = AppendNewShip();
  if (!ship) return;
  InstantiateArcadeShip(ship, rec);
  if (!ship->body) return;
  const float x = ship->body->x, y = ship->body->y;
  PlaySoundAt(&gSoundSlots[kSoundHyperdriveArrive], x, y);
  if (SpriteNode* flash = AddSprite(ship->hull->jumpFlashModel, kWorldTag)) {
    flash->x = x;
    flash->y = y;
    flash->spinZ = kJumpFlashSpin;
    flash->fadeRate = kJumpFlashFade;
    AttachEffect(flash, EffectDefinitionAt(kJumpFlashEffect));
  }
}

// The arcade's part of an update: no traffic and no price walk, the wave spawner after the
// collisions, a countdown Esc does not cut short. False when the game over's return to the
// title ran in it.
bool RunArcadeStep() {
  const bool sawComputerShip = RunShipControllers(SelfRepair);
  RunShipSimulation();
  UpdateHUD(&gPlayerState);
  UpdateShots();
  ResolveShipCollisions();
  StepArcadeWaveSpawner(&gArcadeWave, sawComputerShip);
  return !StepGameOverCountdown(false);
}

// Lets go of the wave records 1..last in the ship list and every hangar in it. The spawner
// counts only computer pilots: a dying ship, a life pod or a craft without pilot may still be in
// space when the next wave is written, and its write-back or its end would overwrite a record the
// new wave is about to bring in. Such a ship stays, a ship of no record.
void ReleaseWaveRecords(ShipRecord* list, uint32_t last) {
  for (ShipRecord* ship = list; ship; ship = ship->next) {
    const uint32_t index = TrafficIndex(ship->traffic);
    if (index >= 1 && index <= last) ship->traffic = nullptr;
    ReleaseWaveRecords(ship->hangar, last);
  }
}

}  // namespace

void InitArcadePlayer(PlayerState* player, TrafficRecord* rec, uint32_t hullId, uint32_t character) {
  if (!player || !rec) return;
  BeginPlayerRecord(player, rec);
  player->startCredits = 0;
  player->character = character;
  HullDef* hull = FindHullById(hullId);
  rec->hull = hull ? hull : gLifePodHull;
}

void CreateArcadePlayerShip(PlayerState* player, TrafficRecord* rec) {
  ShipRecord* ship = AppendPlayerShip(player, rec);
  if (!ship) return;
  SetShipPose(ship, 0.0f, -0.05f, 0);
  player->heading = 0;

  ReleaseShipSoundChannels(ship);
  StripShipOutfit(ship);
  for (uint32_t id : kArcadeOutfit)
    if (ItemDef* item = FindItemById(id)) AddItemUnit(ship, item);
  CreateShipSoundChannels(ship);
  ship->energy = ship->energyMax;
  AddFlightBackdrop(player);
}

void StartArcadeFlight() {
  gGameTick = 0;
  EmptySpriteList(&gEngine.mainSprites);
  PollInput();
  if (IsMainStreamPlaying()) StopMainMusicStream();

  InitArcadePlayer(&gPlayerState, &gTraffic[0], kArcadeFirstPlayerHull + RandomBelow(&gRandState, 4), kArcadeCharacter);
  gTraffic[0].sectorX = kArcadeSectorX;
  gTraffic[0].sectorY = kArcadeSectorY;
  CreateArcadePlayerShip(&gPlayerState, &gTraffic[0]);
  CreateHUD(&gPlayerState);
  if (const ShipRecord* ship = gPlayerState.playerShip) EnterSector(ship->sectorX, ship->sectorY);

  // Every pirate of the sector hunts the player, whatever the sector's stations would say.
  gPiratesAttack = 0xFFFFFFFFu;
  HullDef* const hull = gArcadeWave.hull;
  gArcadeWave = kArcadeStart;
  gArcadeWave.hull = hull;
  gPlayerState.earnings = 0;

  UpdateCameraFromPlayerShip();
  SetDestBlendDirect(kBlendInvSrcAlpha);
  ShowArcadeMessage(kStartMessageLine, false, 0);
  gLastFrameTick = 0;
  gSystemFrameFn = RunArcadeFrame;
}

void StepArcadeWaveSpawner(ArcadeWaveState* w, bool sawComputerShip) {
  // A countdown already at 0 (as a damaged save might hold it) is due now, not in 2^32 updates.
  if (w->countdown > 0) --w->countdown;
  if (w->countdown != 0) return;
  w->countdown = w->spawnDelay;
  // A count at or past the wave's size (or the table's end, as only a damaged save could give)
  // means the wave is spent.
  if (w->spawned < w->waveSize && w->spawned + 1 < kTrafficCount) {
    ++w->spawned;
    SpawnWaveShip(&gTraffic[w->spawned]);
  } else if (!sawComputerShip) {
    StartNextArcadeWave();
  }
}

void StartNextArcadeWave() {
  if (ShipRecord* ship = gPlayerState.playerShip) {
    if (!StackOfItem(ship, kCountermeasureId))
      if (ItemDef* cm = FindItemById(kCountermeasureId)) AddItemUnit(ship, cm);
    if (ItemDef* missile = FindItemById(kMissileId)) {
      // Stops when the hold is full: a unit that does not fit is not forced in.
      while (true) {
        const ItemStack* s = StackOfItem(ship, kMissileId);
        if (s && s->count >= kMissilesBetweenWaves) break;
        if (!AddItemUnit(ship, missile)) break;
      }
    }
  }
  AdvanceArcadeWave(&gArcadeWave);
  ShowArcadeMessage(kAnnouncementLine, true, static_cast<uint32_t>(gArcadeWave.wave) + 1);
}

void AdvanceArcadeWave(ArcadeWaveState* w) {
  ++w->wave;
  if (w->waveSize < kArcadeMaxWaveSize) ++w->waveSize;
  w->spawned = 0;
  if (w->spawnDelay > kShortestSpawnDelay) w->spawnDelay -= kSpawnDelayStep;
  w->maxSize += kMaxSizeStep;
  w->countdown = kFirstWaveDelay;

  w->hull = nullptr;
  if ((static_cast<uint32_t>(w->wave) + 1) % 10 == 0) w->hull = FindHullById(kArcadeBattlestationHull);
  if (!w->hull) {
    // A weighted draw over the pirate hulls small enough for the wave; weights below 1 never win.
    int64_t total = 0;
    for (const HullDef* h = gHullList; h; h = h->next)
      if (h->size <= w->maxSize && h->spawnWeight[kPirateWeight] > 0) total += h->spawnWeight[kPirateWeight];
    if (total > 0) {
      const uint32_t bounded = total > 0x7FFFFFFF ? 0x7FFFFFFFu : static_cast<uint32_t>(total);
      int64_t r = 1 + static_cast<int64_t>(RandomBelow(&gRandState, bounded));
      for (HullDef* h = gHullList; h; h = h->next) {
        if (h->size > w->maxSize || h->spawnWeight[kPirateWeight] <= 0) continue;
        r -= h->spawnWeight[kPirateWeight];
        if (r <= 0) {
          w->hull = h;
          break;
        }
      }
    }
  }

  const uint32_t last = w->waveSize < kTrafficCount ? w->waveSize : kTrafficCount - 1;
  ReleaseWaveRecords(gShipList, last);
  for (uint32_t i = 1; i <= last; ++i) {
    TrafficRecord& rec = gTraffic[i];
    rec.seed = NextTrafficSeed();
    rec.sectorX = rec.sectorY = -1;
    rec.destX = rec.destY = -1;
    rec.reveal = 0;
    rec.contentsSeed = 0;
    rec.contentsKind = 0;
    rec.bounty = kWaveBounty;
    rec.kind = kRolePirate;
    rec.state = kTrafficInSector;
    rec.group = kPirateGroup;
    rec.hull = w->hull;
    if (w->hull) rec.hangarCount = static_cast<uint32_t>(w->hull->hangarCapacity);
  }
  for (TrafficRecord*& slot : gMostWanted) slot = &gWantedSentinel;
}

void RunArcadeFrame() { RunFlightPass({RunArcadeStep, true, DrawFlightScene}); }
