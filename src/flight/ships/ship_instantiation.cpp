/*
 * Turns traffic records into live ships and writes live ships back into their records. Coming in,
 * a ship gets the record's figures and outfit first, then crew, hangar craft, sounds, sprites and
 * a place in the sector; each stage reads what earlier ones set, such as free berths or the
 * captain's fine points. Going out, the record is filled while the ship is still whole, and only
 * then is the ship taken out of space and destroyed. Draws that should repeat for a record run on
 * gGenState, started from one of its seeds, while gRandState supplies those that differ from visit
 * to visit. The same code sets up asteroids and stops a ship's sounds, flame and beam when it
 * leaves.
 */
#include "flight/ships/ship_instantiation.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "flight/hud/hud_services.h"
#include "flight/ships/crew.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_outfit.h"
#include "flight/ships/ship_sounds.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/most_wanted.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/station_economy.h"
#include "galaxy/station_stock.h"
#include "galaxy/traffic_record.h"

// Recounted in ReleaseShipFromSpace when a police ship leaves space; stations and police ships
// both count.
uint16_t gPoliceArrived;

void ClearPoliceArrival() { gPoliceArrived = 0; }

namespace {

constexpr float kStationRing = 40.0f;
// Bounds the search on a crowded ring: if every bearing clashes, the station takes the last one
// tried.
constexpr int kStationBearingTries = 256;

// The first draw below n of a generator started from the seed; the seed itself is untouched.
uint32_t FirstDrawBelow(uint32_t seed, uint32_t n) { return RandomBelow(&seed, n); }

// Steps 1 to 4 of a live ship: the record's figures, callsign, outfit and crew.
void FillFromRecord(ShipRecord* ship, TrafficRecord* rec) {
  ship->traffic = rec;
  ship->hull = rec->hull;
  ship->controller = kControllerComputer;
  ship->flightMode = kFlightFlying;
  ship->groupId = rec->group;
  ship->role = rec->kind;
  ship->credits = 0;
  ship->sectorX = ship->jumpSectorX = rec->sectorX;
  ship->sectorY = ship->jumpSectorY = rec->sectorY;
  ship->destSectorX = rec->destX;
  ship->destSectorY = rec->destY;
  ship->contentsSeed = rec->contentsSeed;
  ship->seed = rec->seed;
  // The low nine bits give 0 to 511 and depend on the seed alone: seed 1000 starts the timer at
  // 488.
  ship->eventTimer = static_cast<int32_t>(ship->seed & 511);
  char callsign[kShipNameBytes] = {};
  MakeTrafficCallsign(rec, callsign);
  std::memcpy(ship->name, callsign, sizeof ship->name);
  ship->name[kShipNameBytes - 1] = 0;

  // Needs the hull, role and seeds set above. The berths are set after it and before anyone
  // boards, so the crew is counted against the full number.
  OutfitShipForRole(ship);
  const HullDef* hull = ship->hull;
  ship->freeBerths = hull ? hull->berths : 0;
}

// The crew count of the record's ship and the crew themselves, seeds seed + 1 onward.
uint32_t CrewShip(ShipRecord* ship, const TrafficRecord* rec) {
  const uint32_t n = RecordCrewCount(rec->seed, ship->hull);
  for (uint32_t i = 0; i < n; ++i) {
    CrewMember* person = AddCrewMember(ship, rec->seed + i + 1, kCrewOnDuty);
    if (!person) break;
    AssignCrewToPost(ship, person);
  }
  // This is the planned count, even if adding a member failed, because the caller numbers
  // prisoners on from it: seed 500 with 3 crew uses 501 to 503, and the next person gets 504.
  return n;
}

// One hull for all of the record's craft, weighted by the carrier's role column.
HullDef* PickCraftHull(const ShipRecord* ship, uint32_t column) {
  // Both passes must apply the same size and weight test, or the draw would not match the sum.
  // With weights 3, 0 and 5 the sum is 8 and k runs from 1 to 8: 1 to 3 picks the first hull, 4 to
  // 8 the third. Null when no hull fits.
  const int32_t maxSize = ship->hull ? ship->hull->maxDockSize : 0;
  int64_t sum = 0;
  for (HullDef* h = gHullList; h; h = h->next)
    if (h->size <= maxSize && h->hangarWeight[column] > 0) sum += h->hangarWeight[column];
  if (sum <= 0) return nullptr;
  int64_t k = int64_t{RandomBelow(&gGenState, static_cast<uint32_t>(std::min<int64_t>(sum, UINT32_MAX)))} + 1;
  for (HullDef* h = gHullList; h; h = h->next) {
    if (h->size > maxSize || h->hangarWeight[column] <= 0) continue;
    k -= h->hangarWeight[column];
    if (k <= 0) return h;
  }
  return nullptr;
}

void AddHangarCraft(ShipRecord* ship, const TrafficRecord* rec, uint32_t column) {
  // Starting from the ship's seed makes the same record bring the same craft hull each time, as
  // long as the catalogue is unchanged.
  gGenState = ship->seed;
  HullDef* hull = PickCraftHull(ship, column);
  if (!hull) return;
  // A record can never carry more than its hull's hangar holds, whatever it was given.
  const uint32_t capacity = ship->hull && ship->hull->hangarCapacity > 0 ? ship->hull->hangarCapacity : 0;
  const uint32_t count = std::min(rec->hangarCount, capacity);
  const uint32_t fine = ship->captain ? ship->captain->finePoints : 0;
  for (uint32_t i = 0; i < count; ++i) {
    ShipRecord* craft = CreateHangarCraft(ship, hull, 1, ship->seed);
    if (!craft) break;
    // About half the carrier captain's points at most, and at least 1: with 100 the draw is 0 to
    // 100, halved to 0 to 50, so the craft's captain gets 1 to 51. The carrier's own points must
    // therefore be set before this runs.
    if (fine > 0 && craft->captain)
      craft->captain->finePoints = static_cast<uint16_t>(RandomBelow(&gGenState, fine + 1) / 2 + 1);
  }
}

// Counts from 0 along the commodity chain; null when k is past its end.
ItemDef* CommodityAt(uint32_t k) {
  ItemDef* c = gFirstCommodity;
  for (; c && k > 0; --k) c = c->nextCommodity;
  return c;
}

// Counts from 0 over the whole item list, skipping what cannot be mined, so k here and in
// CommodityAt name different items.
ItemDef* MineableAt(uint32_t k) {
  for (ItemDef* item = gItemList; item; item = item->next) {
    if (!(item->flags & kItemMineable)) continue;
    if (k == 0) return item;
    --k;
  }
  return nullptr;
}

// Ore on gRandState until the hold is full (or nothing more goes in).
void FillWithOre(ShipRecord* ship) {
  if (ship->freeCargo <= 0 || gMineableCommodityCount == 0) return;
  for (;;) {
    ItemDef* ore = MineableAt(RandomBelow(&gRandState, gMineableCommodityCount));
    // The first refusal ends the loading, so some space may stay free: with 3 units left, a drawn
    // ore of size 5 stops it even if a smaller one would fit.
    if (!ore || !AddItemUnit(ship, ore)) return;
  }
}

// Overwrites the pointer without freeing, so the ship must not have a market yet. When memory runs
// out the market stays null and the callers leave the station unstocked.
StationMarket* NewMarket(ShipRecord* ship) {
  ship->market = new (std::nothrow) StationMarket{};
  return ship->market;
}

void FillContents(ShipRecord* ship, TrafficRecord* rec) {
  switch (rec->contentsKind) {
    case kContentsGoods:
      LoadRandomCommodities(ship);
      break;
    case kContentsOre:
      FillWithOre(ship);
      break;
    case kContentsPassengers:
    case kContentsPrisoners:
      BoardRandomPeople(ship, rec->contentsKind == kContentsPrisoners);
      break;
    case kContentsTradeStation:
      if (!NewMarket(ship)) break;
      // The economy is drawn from the lasting seed and is the same at each visit; the contents
      // seed is drawn anew from gRandState before stocking.
      gGenState = ship->seed;
      ChooseStationEconomy(ship->market);
      gRandState = StepGenerator(gRandState);
      ship->contentsSeed = gRandState;
      StockTradeStation(ship);
      break;
    case kContentsPoliceStation:
      if (!NewMarket(ship)) break;
      gRandState = StepGenerator(gRandState);
      ship->contentsSeed = gRandState;
      StockPoliceStation(ship);
      break;
    case kContentsPirateBase:
      if (!NewMarket(ship)) break;
      gGenState = ship->seed;
      ship->market->economyType = 0;
      // Gives a tier from 1 to 5, fixed by the base's seed.
      ship->market->demandedTier = 1 + RandomBelow(&gGenState, 5);
      gRandState = StepGenerator(gRandState);
      ship->contentsSeed = gRandState;
      StockPirateBase(ship);
      break;
    default:
      break;
  }
}

float RadiusSq(const ShipRecord* ship) { return ship->hull ? ship->hull->radiusSq : 0.0f; }

// A station stands on the ring of radius 40 at a bearing drawn from its seed, facing out.
void PlaceStation(ShipRecord* station) {
  CreateShipSprites(station, 0.0f, 0.0f, 0);
  uint32_t s = station->seed;
  float x = 0.0f, y = 0.0f;
  uint16_t a = 0;
  for (int i = 0; i < kStationBearingTries; ++i) {
    s = StepGenerator(s);
    gGenState = s;
    // 458752 is 7 x 65536, so the result covers 0 to 65535, a full turn of the 16-bit angle.
    // Bearing 0 puts the station at (0, 40).
    a = static_cast<uint16_t>((s % 458752u) / 7u);
    x = -kStationRing * gSinTable[a];
    y = kStationRing * gCosTable[a];
    bool clash = false;
    for (const ShipRecord* other = gShipList; other && !clash; other = other->next) {
      if (other == station->self || !other->body) continue;
      const float dx = other->body->x - x, dy = other->body->y - y;
      // Twice the sum of the squared radii is never less than the square of their sum, so this
      // keeps the circles apart without a square root: radii 3 and 4 need 50, where touching would
      // be 49.
      clash = dx * dx + dy * dy < 2.0f * (RadiusSq(other) + RadiusSq(station));
    }
    if (!clash) break;
  }
  SetShipPose(station, x, y, a);
}

bool HoldsItemType(const ShipRecord* ship, uint32_t type) {
  for (const ItemStack* s = ship->items; s; s = s->next)
    if (s->item && s->item->type == type) return true;
  return false;
}

bool HoldsMineable(const ShipRecord* ship) {
  for (const ItemStack* s = ship->items; s; s = s->next)
    if (s->item && (s->item->flags & kItemMineable)) return true;
  return false;
}

bool CarriesPersonIn(const ShipRecord* ship, uint8_t state) {
  for (const CrewMember* c = ship->crew; c; c = c->next)
    if (c->state == state) return true;
  return false;
}

// The counterpart of FillContents: the kind is read from what is aboard now, so a trader that lost
// its goods comes back with an empty hold. Stations go by role alone.
uint16_t ContentsKindOf(const ShipRecord* ship) {
  switch (ship->role) {
    case kRoleTradeStation: return kContentsTradeStation;
    case kRolePoliceStation: return kContentsPoliceStation;
    case kRolePirateBase: return kContentsPirateBase;
    case kRolePolice:
    case kRoleBountyHunter: return CarriesPersonIn(ship, kCrewPrisoner) ? kContentsPrisoners : kContentsNothing;
    case kRoleTrader:
    case kRolePirate: return HoldsItemType(ship, kItemCommodity) ? kContentsGoods : kContentsNothing;
    case kRolePassengerTransport: return CarriesPersonIn(ship, kCrewPassenger) ? kContentsPassengers : kContentsNothing;
    case kRoleMiner: return HoldsMineable(ship) ? kContentsOre : kContentsNothing;
    default: return kContentsNothing;
  }
}

// Counts craft in the hangar and those flying in the sector with this ship as owner, so launched
// craft are not lost from the record.
uint32_t CraftCountOf(const ShipRecord* ship) {
  uint32_t n = 0;
  for (const ShipRecord* c = ship->hangar; c; c = c->next)
    if (c->role == kRoleCraft) ++n;
  for (const ShipRecord* s = gShipList; s; s = s->next)
    if (s->role == kRoleCraft && s->owner == ship->self) ++n;
  return n;
}

// Drops the handles without removing the sprites; FadeOutShipSprites must have run first, as it
// needs them.
void ForgetShipSprites(ShipRecord* ship) {
  ship->body = nullptr;
  ship->shieldFlash = nullptr;
  ship->thrustFlame = nullptr;
  for (SpriteNode*& t : ship->turretSprites) t = nullptr;
  for (SpriteNode*& s : ship->sirenLights) s = nullptr;
}

}  // namespace

void LoadRandomCommodities(ShipRecord* ship) {
  if (!ship || ship->freeCargo <= 0 || gCommodityCount == 0) return;
  // The same contents seed, free space and catalogue give the same load again.
  gGenState = ship->contentsSeed;
  for (;;) {
    ItemDef* c = CommodityAt(RandomBelow(&gGenState, gCommodityCount));
    if (!c || !AddItemUnit(ship, c)) return;
  }
}

void BoardRandomPeople(ShipRecord* ship, bool prisoners) {
  if (!ship) return;
  gGenState = ship->contentsSeed;
  // Ends only because each person who boards takes a berth, or when one cannot be added.
  while (ship->freeBerths > 0) {
    gGenState = StepGenerator(gGenState);
    CrewMember* person = prisoners ? AddPrisoner(ship, gGenState) : AddPassenger(ship, gGenState);
    if (!person) return;
  }
}

void InstantiateTrafficShip(ShipRecord* ship, TrafficRecord* rec) {
  if (!ship || !rec) return;
  FillFromRecord(ship, rec);
  const HullDef* hull = ship->hull;
  const int32_t berths = hull ? hull->berths : 0;
  const uint32_t n = CrewShip(ship, rec);
  if (ship->role == kRolePoliceStation) {
    // Prisoners fill the berths the crew left: 10 berths and 4 crew give six, with seeds from seed
    // + 5 to seed + 10. The 64-bit counter lets the unsigned crew count be compared with signed
    // berths.
    for (int64_t j = n; j < berths; ++j)
      if (!AddCrewMember(ship, rec->seed + static_cast<uint32_t>(j) + 1, kCrewPrisoner)) break;
  } else if (ship->role == kRolePirate && static_cast<int64_t>(n) < berths) {
    AddCrewMember(ship, rec->seed + n + 1, kCrewPrisoner);
  }
  // Has to come before the hangar craft, whose captains' fines are drawn from this figure.
  if (ship->captain) ship->captain->finePoints = rec->bounty;
  // The role's distance from kRoleTradeStation is the hull weight column, so roles outside this
  // range have none and bring no craft.
  if (rec->hangarCount > 0 && ship->role >= kRoleTradeStation && ship->role <= kRoleBountyHunter)
    AddHangarCraft(ship, rec, ship->role - kRoleTradeStation);
  // After the crew, so that passengers and prisoners get only the berths still free.
  FillContents(ship, rec);
  CreateShipSoundChannels(ship);
  if (IsStationRole(ship->role)) {
    PlaceStation(ship);
  } else {
    CreateShipSprites(ship, 0.0f, 0.0f, 0);
    PlaceShipRandomly(ship, ship->role == kRolePirate ? 8.0f : 0.0f, kStationRing);
  }
  ship->aiState = kAiDecide;
  // EnterSector's fill passes over a live record, so the same ship cannot come in twice; storing
  // the ship sets the state back.
  rec->state = kTrafficLive;
}

// Shares the record and crew steps with InstantiateTrafficShip but loads no contents and boards no
// prisoners. The ship attacks at once if the player's ship is not already in its death countdown.
void InstantiateArcadeShip(ShipRecord* ship, TrafficRecord* rec) {
  if (!ship || !rec) return;
  FillFromRecord(ship, rec);
  CrewShip(ship, rec);
  if (ship->captain) ship->captain->finePoints = rec->bounty;
  // Arcade waves carry the craft a pirate would.
  if (rec->hangarCount > 0) AddHangarCraft(ship, rec, kRolePirate - kRoleTradeStation);
  CreateShipSoundChannels(ship);
  CreateShipSprites(ship, 0.0f, 0.0f, 0);
  PlaceShipRandomly(ship, 10.0f, 10.0f);
  ShipRecord* player = gPlayerState.playerShip;
  if (player && player->deathCountdown == 0) {
    ship->targets[0] = player->self ? player->self : player;
    ship->aiState = kAiAttack;
  } else {
    ship->aiState = kAiDecide;
  }
  rec->state = kTrafficLive;
}

// Each part runs only while its active flag is set and then clears it, so a second call does
// nothing and no stop sound plays twice. Without a body the sounds play at the origin.
void StopShipActivity(ShipRecord* ship) {
  if (!ship) return;
  const float bx = ship->body ? ship->body->x : 0.0f, by = ship->body ? ship->body->y : 0.0f;
  if (ship->thrustActive) {
    // The flame fades out where it is and the sprite step recycles it: the ship lets go of it
    // (a later vanish through the handle would hit whatever sprite took the node).
    if (ship->thrustFlame) ship->thrustFlame->fadeRate = -0.1f;
    ship->thrustFlame = nullptr;
    StopSoundSlot(&ship->thrustSound);
    ship->thrustActive = 0;
  }
  if (ship->hooverActive) {
    ShipRecord* held = ship->targets[0];
    // The first target may be a ship too large for the beam, which was not held; the size test
    // below leaves its tag alone.
    const ItemDef* beam = ship->hooverSlot ? ship->hooverSlot->item : nullptr;
    // What the beam held floats free: it may collide with the ship again.
    if (held && held->hull && beam && held->hull->size <= beam->pullSize) held->tag = gNextShipTag++;
    StopSoundSlot(&ship->hooverSound);
    ship->hooverActive = 0;
  }
  if (ship->fireActive) {
    StopSoundSlot(&ship->fireLoopSound);
    PlaySoundAt(&ship->fireStopSound, bx, by);
    ship->fireActive = 0;
  }
  for (uint32_t k = 0; k < TurretCount(ship); ++k) {
    if (!ship->turretFireActive[k]) continue;
    StopSoundSlot(&ship->turretLoopSounds[k]);
    PlaySoundAt(&ship->turretStopSounds[k], bx, by);
    ship->turretFireActive[k] = 0;
  }
}

void ReleaseShipFromSpace(ShipRecord* ship) {
  if (!ship) return;
  StopShipActivity(ship);
  ShipRecord* player = gPlayerState.playerShip;
  // Must run before ClearShipReferences, while the player's target list still shows that this ship
  // was the one on display.
  if (player && player != ship && player->targets[0] == ship->self) {
    if (player->targets[1])
      ShowNextTargetInfo(&gPlayerState);
    else
      ClearTargetInfo(&gPlayerState);
  }
  if (ship->role == kRolePolice) {
    gPoliceArrived = 0;
    // The ship may still be in the list here, so it is left out of the count by hand.
    for (const ShipRecord* s = gShipList; s; s = s->next)
      if (s != ship && (s->role == kRoleTradeStation || s->role == kRolePoliceStation || s->role == kRolePolice))
        gPoliceArrived = 1;
  }
  if (ship == player) {
    if (player->portStation) {
      RemoveSprite(gPlayerState.hudDockingRing);
      gPlayerState.hudDockingRing = nullptr;
    }
    DestroyHUD(&gPlayerState);
  }
  // Its own port goes back to the station, and nothing in the sector points at it any more.
  if (ShipRecord* station = ship->portStation)
    for (ShipRecord*& occupant : station->portOccupants)
      if (occupant == ship->self) occupant = nullptr;
  ship->portStation = nullptr;
  const bool wasPlayer = ship == player;
  // Comes late because the steps above still read the links it clears.
  ClearShipReferences(ship);
  if (wasPlayer) gPlayerState.playerShip = ship;   // the player keeps the ship; only space lets go
}

// The order matters: the fade needs the sprite handles, and the release reads the body's position
// for its stop sounds, so the handles are dropped last. The ship itself is not freed; a caller may
// destroy it or keep it in a hangar.
void DetachShipFromSpace(ShipRecord* ship) {
  if (!ship) return;
  StopShip(ship);
  FadeOutShipSprites(ship);
  ReleaseShipFromSpace(ship);
  ForgetShipSprites(ship);
}

// Unless docked is set or it is the player's, the ship is destroyed at the end, so callers walking
// the list must take its next pointer first.
void StoreShipToTrafficRecord(ShipRecord* ship, TrafficRecord* rec, bool docked) {
  if (!ship || !rec) return;
  const bool isPlayer = ship == gPlayerState.playerShip;
  rec->state = docked ? kTrafficDocked : kTrafficInSector;
  rec->group = ship->groupId;
  rec->kind = ship->role;
  rec->sectorX = ship->sectorX;
  rec->sectorY = ship->sectorY;
  rec->destX = ship->destSectorX;
  rec->destY = ship->destSectorY;
  rec->seed = ship->seed;
  rec->contentsSeed = ship->contentsSeed;
  rec->bounty = ship->captain ? static_cast<uint16_t>(std::min<uint32_t>(ship->captain->finePoints, 65535)) : 0;
  rec->hangarCount = 0;
  rec->hull = ship->hull;
  // The draw uses a copy of the seed, so a ship gets the same answer at each store and gGenState
  // is not moved. A capacity of 4 draws 0 to 4.
  if (!isPlayer && ship->hull && ship->hull->hangarCapacity > 0) {
    // A ship whose first draw says none keeps a count of 0 whatever it carries.
    if (FirstDrawBelow(rec->seed, static_cast<uint32_t>(ship->hull->hangarCapacity) + 1) != 0)
      rec->hangarCount = CraftCountOf(ship);
  }
  rec->contentsKind = ContentsKindOf(ship);
  UpdateMostWantedList(rec);
  if (docked || isPlayer) return;
  DetachShipFromSpace(ship);
  DestroyShip(ship);
}

// With placeInSector the ship must already have its id, tag and self, which are kept; without it
// the memory is taken as raw, wiped and given new ones, and the rock gets no sprites or position.
void InitShipFromHull(ShipRecord* ship, HullDef* hull, bool placeInSector) {
  if (!ship) return;
  if (!placeInSector) {
    std::memset(ship, 0, sizeof *ship);
    ship->id = TakeNextShipId();
    ship->tag = gNextShipTag++;
    ship->self = ship;
  }
  ship->role = kRoleAsteroid;
  ship->controller = kControllerNone;
  ship->flightMode = kFlightDrifting;
  ship->hull = hull;
  const char* name = hull && hull->textLine ? TextLine(&gTextBank, hull->textLine + 1) : "";
  // Cut to leave room for the final zero; clearing the rest also removes what a longer earlier
  // name left behind.
  const size_t n = strnlen(name, kShipNameBytes - 1);
  std::memcpy(ship->name, name, n);
  std::memset(ship->name + n, 0, kShipNameBytes - n);
  ResetShipDamagePools(ship);
  // What the hull's tonnage leaves of its size is room for ore: size 50 and tonnage 20 give 30.
  // FillWithOre needs this set first.
  ship->freeCargo = hull ? hull->size - hull->hullTonnage : 0;
  FillWithOre(ship);
  if (!placeInSector) return;
  CreateShipSprites(ship, 0.0f, 0.0f, 0);
  uint16_t spin[3];
  // Each spin is 100 to 400, and all three are drawn even without a body, so gRandState advances
  // the same either way.
  for (uint16_t& v : spin) v = static_cast<uint16_t>(100 + RandomBelow(&gRandState, 301));
  if (ship->body) {
    ship->body->spinX = spin[0];
    ship->body->spinY = spin[1];
    ship->body->spinZ = spin[2];
  }
  PlaceShipRandomly(ship, 5.0f, 35.0f);
  gRandomFloatIndex = static_cast<uint16_t>(gRandomFloatIndex + 2);
  const float size = hull && hull->size > 0 ? static_cast<float>(hull->size) : 0.0f;
  // Heavier rocks drift more slowly: a table value of 1 gives 0.01 at size 50 and 0.005 at size
  // 100. The size test avoids dividing by zero.
  const float f = size > 0.0f ? gRandomFloatTable[gRandomFloatIndex] * 0.5f / size : 0.0f;
  SetShipVelocity(ship, f, f);
}
