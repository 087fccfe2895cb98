#include "galaxy/traffic.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/effects.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_outfit.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/sector_grid.h"

uint32_t gCheatUsed[4];

void ClearTraffic() {
  std::memset(gTraffic, 0, sizeof gTraffic);
  std::memset(gTrafficOrder, 0, sizeof gTrafficOrder);
  gTrafficCursorIndex = 0;
  gTrafficCursor = nullptr;
  gNextGroupId = 0;
}

void ClearCheatFlags() { std::memset(gCheatUsed, 0, sizeof gCheatUsed); }

namespace {

constexpr uint32_t kPoliceGroup = 1;
constexpr uint16_t kPoliceHuntsBountyAbove = 200;
constexpr int32_t kStationCraftPercent = 25;
constexpr uint32_t kArrivalEffect = 32;
constexpr uint16_t kArrivalSpin = 0x200;
constexpr float kArrivalFadeRate = -0.025f;
constexpr float kArrivalDistance = 3.0f;
constexpr uint32_t kArrivalSpriteTag = 1;

bool IsTrafficKind(int64_t kind) { return kind >= kRoleTradeStation && kind <= kRoleBountyHunter; }
bool InGrid(const TrafficRecord* r) { return SectorInGrid(r->sectorX, r->sectorY); }
bool SameSector(const TrafficRecord* a, const TrafficRecord* b) {
  return a->sectorX == b->sectorX && a->sectorY == b->sectorY;
}
const SectorRecord& SectorAt(int32_t x, int32_t y) { return gSectors[x + kSectorColumns * y]; }

uint32_t NextRandValue() {
  gRandState = StepGenerator(gRandState);
  return gRandState;
}

uint16_t DrawBounty() { return static_cast<uint16_t>(RandomBelow(&gRandState, 300) + 1); }

void EmptyRecord(TrafficRecord* rec) {
  std::memset(rec, 0, sizeof *rec);
  rec->sectorX = rec->sectorY = -1;
}

// In a sizing batch, each kind's hulls of weight and their running weight sums, made at the
// kind's first draw (an empty list: not made yet).
struct SpawnTable {
  std::vector<HullDef*> hulls;
  std::vector<int64_t> upTo;   // the weights summed up to and with hulls[i]
};
bool gSizingBatch = false;
SpawnTable gSpawnTables[kRoleBountyHunter - kRoleTradeStation + 1];

// A weighted draw over every hull by its weight for the kind; null when the weights sum to 0.
HullDef* PickSpawnHull(uint32_t kind) {
  const uint32_t column = kind - kRoleTradeStation;
  auto weight = [column](const HullDef* h) { return static_cast<int64_t>(std::max(h->spawnWeight[column], 0)); };
  if (gSizingBatch && column < std::size(gSpawnTables)) {
    SpawnTable& table = gSpawnTables[column];
    if (table.hulls.empty()) {
      int64_t upTo = 0;
      for (HullDef* h = gHullList; h; h = h->next) {
        if (weight(h) <= 0) continue;
        upTo += weight(h);
        table.hulls.push_back(h);
        table.upTo.push_back(upTo);
      }
    }
    if (table.hulls.empty()) return nullptr;
    const int64_t sum = table.upTo.back();
    const int64_t k = int64_t{RandomBelow(&gRandState, static_cast<uint32_t>(std::min<int64_t>(sum, UINT32_MAX)))} + 1;
    // The first hull whose running sum reaches k, as the walk below finds it.
    const size_t at = static_cast<size_t>(std::lower_bound(table.upTo.begin(), table.upTo.end(), k) - table.upTo.begin());
    return at < table.hulls.size() ? table.hulls[at] : nullptr;
  }
  int64_t sum = 0;
  for (const HullDef* h = gHullList; h; h = h->next) sum += weight(h);
  if (sum <= 0) return nullptr;
  int64_t k = int64_t{RandomBelow(&gRandState, static_cast<uint32_t>(std::min<int64_t>(sum, UINT32_MAX)))} + 1;
  for (HullDef* h = gHullList; h; h = h->next) {
    k -= weight(h);
    if (k <= 0) return h;
  }
  return nullptr;
}

// Outfits a bare ship of the record's kind and hull to find what it is worth in a fight and how
// far it hops; the ship lives only for the measurement.
void MeasureRecord(TrafficRecord* rec) {
  static ShipRecord ship;
  std::memset(&ship, 0, sizeof ship);
  ship.role = rec->kind;
  ship.hull = rec->hull;
  // The outfit draws a drive's starting charge from RANMAR, as any outfit does: galaxy
  // generation's later RANMAR draws follow on from it.
  OutfitShipForRole(&ship);
  const ItemStack* drive = ship.hyperdriveSlot;
  rec->jumpRange = 0;
  if (drive && drive->item && !(drive->flags & kStackDamaged))
    rec->jumpRange = static_cast<uint32_t>(HyperdriveRange(drive->item, rec->hull->mass));
  const ItemStack* gun = ship.forwardWeaponSlot;
  rec->attack = gun && gun->item ? static_cast<uint32_t>(std::max(gun->item->damage, 0)) : 1;
  int64_t armour = 0;
  for (int32_t a : ship.armourMax) armour += a;
  rec->strength = static_cast<uint32_t>(std::clamp<int64_t>(armour, 0, UINT32_MAX));
  ClearItemStacks(&ship);
  // Nothing of the measurement may point into the catalogues once they are released.
  std::memset(&ship, 0, sizeof ship);
}

// The measurements of a sizing batch, one per kind, hull and armour count met so far. The
// bare outfit's first RANMAR draw, when it gets that far, is its armour count, and the rest of
// it follows from the seed (0) and that count: the count the next draw would give is part of
// the key, whether the outfit then draws it or not.
struct SizeMeasure {
  uint32_t kind;
  const HullDef* hull;
  uint32_t armour;
  uint32_t jumpRange, attack, strength;
  uint32_t ranmarDraws;   // replayed on a reuse, so RANMAR moves as a new measurement moves it
};
std::vector<SizeMeasure> gSizeMeasures;

// A bare outfit draws from gRandState only to grade a commodity of the hull's own kit: such a
// measurement is made every time, so that the draws stay where they were.
bool MeasureDrawsNothing(const HullDef* hull) {
  for (const ItemStack* kit = hull->defaultKit; kit; kit = kit->next)
    if (kit->item && kit->item->type == kItemCommodity) return false;
  return true;
}

void SizeRecord(TrafficRecord* rec) {
  if (!gSizingBatch) {
    MeasureRecord(rec);
    return;
  }
  const uint32_t armour = PeekRanmarBelow(ArmourDrawSpan(rec->hull));
  const SizeMeasure* m = gSizeMeasures.data();
  for (const SizeMeasure* end = m + gSizeMeasures.size(); m != end; ++m)
    if (m->kind == rec->kind && m->hull == rec->hull && m->armour == armour) {
      rec->jumpRange = m->jumpRange;
      rec->attack = m->attack;
      rec->strength = m->strength;
      for (uint32_t k = 0; k < m->ranmarDraws; ++k) NextRanmar();
      return;
    }
  const uint32_t randBefore = gRandState;
  const uint64_t drawsBefore = RanmarDrawCount();
  MeasureRecord(rec);
  const uint32_t ranmarDraws = static_cast<uint32_t>(RanmarDrawCount() - drawsBefore);
  if (gRandState == randBefore && MeasureDrawsNothing(rec->hull))
    gSizeMeasures.push_back({rec->kind, rec->hull, armour, rec->jumpRange, rec->attack, rec->strength, ranmarDraws});
}

// Whether a record of one of the kinds (a bit per ShipRole) in rec's sector takes rec's hull
// into its hangar.
bool StationTakes(const TrafficRecord* rec, uint32_t kinds) {
  const int32_t size = rec->hull->size;
  for (const TrafficRecord& s : gTraffic)
    if (s.kind < 32 && (kinds >> s.kind & 1) && SameSector(&s, rec) && s.hull && s.hull->maxDockSize >= size)
      return true;
  return false;
}
constexpr uint32_t Kinds(uint32_t a) { return 1u << a; }
constexpr uint32_t Kinds(uint32_t a, uint32_t b) { return 1u << a | 1u << b; }

// The first record of rec's sector (lowest index) that the test picks; null when none does.
template <typename Picks>
TrafficRecord* FirstInSector(const TrafficRecord* rec, Picks picks) {
  for (TrafficRecord& other : gTraffic)
    if (SameSector(&other, rec) && picks(other)) return &other;
  return nullptr;
}

// Sets the target to a random record the test admits, in a sector of the grid other than rec's.
template <typename Qualifies>
void PickTarget(TrafficRecord* rec, Qualifies qualifies) {
  rec->target = nullptr;
  auto admits = [&](const TrafficRecord& other) {
    return InGrid(&other) && !SameSector(&other, rec) && qualifies(other);
  };
  // One walk over the records: the admitted ones in index order, the draw picks among them.
  static TrafficRecord* admitted[kTrafficCount];
  uint32_t count = 0;
  for (TrafficRecord& other : gTraffic)
    if (admits(other)) admitted[count++] = &other;
  if (count == 0) return;
  rec->target = admitted[RandomBelow(&gRandState, count)];
}

void Leave(TrafficRecord* rec) { rec->state = kTrafficInTransit; }

// The police: carrying a prisoner home to a police station, or hunting the badly wanted.
void ActPolice(TrafficRecord* r) {
  if (r->state == kTrafficDocked) {
    r->contentsKind = kContentsNothing;
    r->hangarCount = TrafficHangarCount(r->seed, r->hull);
    PickPoliceStationDestination(r);
    Leave(r);
    return;
  }
  if (r->contentsKind != kContentsNothing) {
    if (StationTakes(r, Kinds(kRolePoliceStation))) {
      r->state = kTrafficDocked;
      return;
    }
  } else if (TrafficRecord* wanted = FirstInSector(r, [](const TrafficRecord& o) {
               return o.group != kPoliceGroup && o.bounty > kPoliceHuntsBountyAbove;
             })) {
    ResolveTrafficEncounter(r, 3, wanted, 0);
    return;
  }
  if (!r->target) PickPoliceStationDestination(r);
  Leave(r);
}

// Traders and passenger transports: load at a trade station, carry it to another.
void ActCarrier(TrafficRecord* r, uint16_t load) {
  if (r->state == kTrafficDocked) {
    r->contentsSeed = NextRandValue();
    r->contentsKind = load;
    r->hangarCount = TrafficHangarCount(r->seed, r->hull);
    PickTradeStationDestination(r);
    Leave(r);
    return;
  }
  if (StationTakes(r, Kinds(kRoleTradeStation))) {
    r->state = kTrafficDocked;
    return;
  }
  if (!r->target) PickTradeStationDestination(r);
  Leave(r);
}

// Pirates and miners leave a station empty-handed and without a goal.
void LeaveEmpty(TrafficRecord* r) {
  r->contentsKind = kContentsNothing;
  r->hangarCount = TrafficHangarCount(r->seed, r->hull);
  r->target = nullptr;
  Leave(r);
}

void ActPirate(TrafficRecord* r) {
  if (r->state == kTrafficDocked) {
    LeaveEmpty(r);
    return;
  }
  if (r->contentsKind != kContentsNothing) {
    if (StationTakes(r, Kinds(kRoleTradeStation, kRolePirateBase))) {
      r->state = kTrafficDocked;
      return;
    }
    if (!r->target) PickTradeOrPirateBaseDestination(r);
    Leave(r);
    return;
  }
  const int32_t size = r->hull->size;
  TrafficRecord* victim = FirstInSector(r, [r, size](const TrafficRecord& o) {
    return o.kind >= kRolePolice && o.kind <= kRoleMiner && o.group != r->group && o.hull && o.hull->size >= size;
  });
  if (victim) {
    ResolveTrafficEncounter(r, 1, victim, 0);
    return;
  }
  Leave(r);
}

void ActMiner(TrafficRecord* r) {
  if (r->state == kTrafficDocked) {
    LeaveEmpty(r);
    return;
  }
  if (r->contentsKind != kContentsNothing) {
    if (StationTakes(r, Kinds(kRoleTradeStation))) {
      r->state = kTrafficDocked;
      return;
    }
    if (!r->target) PickTradeStationDestination(r);
    Leave(r);
    return;
  }
  if (SectorAt(r->sectorX, r->sectorY).flags & kSectorAsteroids) {
    r->contentsSeed = NextRandValue();
    r->contentsKind = kContentsOre;
    PickTradeStationDestination(r);
  }
  Leave(r);
}

void ActBountyHunter(TrafficRecord* r) {
  if (r->state == kTrafficDocked) {
    r->contentsKind = kContentsNothing;
    r->hangarCount = TrafficHangarCount(r->seed, r->hull);
    PickWantedTargetDestination(r);
    Leave(r);
    return;
  }
  if (r->contentsKind != kContentsNothing) {
    if (StationTakes(r, Kinds(kRoleTradeStation, kRolePoliceStation))) {
      r->state = kTrafficDocked;
      return;
    }
    if (!r->target) PickPoliceStationDestination(r);
    Leave(r);
    return;
  }
  if (r->target && SameSector(r->target, r)) {
    ResolveTrafficEncounter(r, 3, r->target, 0);
    return;
  }
  if (!r->target) PickWantedTargetDestination(r);
  Leave(r);
}

// What one record does at its tick. Records off the grid or without a hull (none the game makes
// in a career) sit still.
void ActTrafficRecord(TrafficRecord* r) {
  if (!IsTrafficKind(r->kind) || !r->hull || !InGrid(r)) return;
  if (IsStationRole(r->kind)) {
    if (static_cast<int64_t>(r->hangarCount) < r->hull->hangarCapacity && NextPercent() < kStationCraftPercent)
      r->hangarCount += 1;
    return;
  }
  if (r->state == kTrafficInTransit) {
    AdvanceTrafficTravel(r, r);
    return;
  }
  if (r->state != kTrafficDocked && r->state != kTrafficInSector) return;
  switch (r->kind) {
    case kRolePolice: ActPolice(r); break;
    case kRoleTrader: ActCarrier(r, kContentsGoods); break;
    case kRolePassengerTransport: ActCarrier(r, kContentsPassengers); break;
    case kRolePirate: ActPirate(r); break;
    case kRoleMiner: ActMiner(r); break;
    case kRoleBountyHunter: ActBountyHunter(r); break;
    default: break;
  }
}

TrafficRecord* RecordAtOrderPosition(uint32_t position) {
  const uint32_t index = gTrafficOrder[position];
  return index < kTrafficCount ? &gTraffic[index] : nullptr;
}

}  // namespace

void BeginTrafficSizingBatch() {
  gSizeMeasures.clear();
  for (SpawnTable& t : gSpawnTables) t = SpawnTable{};
  gSizingBatch = true;
}

void EndTrafficSizingBatch() {
  gSizingBatch = false;
  gSizeMeasures.clear();
  for (SpawnTable& t : gSpawnTables) t = SpawnTable{};
}

uint32_t TrafficHangarCount(uint32_t seed, const HullDef* hull) {
  if (!hull || hull->hangarCapacity <= 0) return 0;
  uint32_t copy = seed;
  return RandomBelow(&copy, static_cast<uint32_t>(hull->hangarCapacity) + 1);
}

void GenerateTrafficRecord(TrafficRecord* rec, int32_t kind) {
  if (!rec) return;
  // Both draws are taken at least once, even while there is no player's sector yet.
  rec->sectorX = gCurrentSectorX;
  rec->sectorY = gCurrentSectorY;
  while (rec->sectorX == gCurrentSectorX && rec->sectorY == gCurrentSectorY) {
    rec->sectorX = static_cast<int32_t>(RandomBelow(&gRandState, kSectorColumns));
    rec->sectorY = static_cast<int32_t>(RandomBelow(&gRandState, kSectorColumns));
  }
  rec->destX = rec->destY = -1;
  rec->reveal = 0;
  rec->seed = NextTrafficSeed();
  rec->kind = static_cast<uint32_t>(kind);
  rec->contentsSeed = 0;
  rec->contentsKind = kContentsNothing;
  rec->bounty = 0;

  if (!IsTrafficKind(kind)) {
    // No such traffic: an empty record, off the list, rather than a half-made one.
    EmptyRecord(rec);
    UpdateMostWantedList(rec);
    return;
  }
  switch (kind) {
    case kRoleTradeStation:
      rec->state = kTrafficInSector;
      rec->group = gNextGroupId++;
      rec->contentsSeed = NextRandValue();
      rec->contentsKind = kContentsTradeStation;
      break;
    case kRolePoliceStation:
      rec->state = kTrafficInSector;
      rec->group = kPoliceGroup;
      rec->contentsSeed = NextRandValue();
      rec->contentsKind = kContentsPoliceStation;
      break;
    case kRolePirateBase:
      rec->state = kTrafficInSector;
      rec->group = gNextGroupId++;
      rec->contentsSeed = NextRandValue();
      rec->contentsKind = kContentsPirateBase;
      rec->bounty = static_cast<uint16_t>(RandomBelow(&gRandState, 201));
      break;
    case kRolePolice:
      rec->state = kTrafficInSector;
      rec->group = kPoliceGroup;
      break;
    case kRoleTrader:
    case kRolePassengerTransport:
      rec->state = kTrafficDocked;
      rec->group = gNextGroupId++;
      if (NextPercent() < 10) rec->bounty = DrawBounty();
      break;
    case kRolePirate:
      rec->state = kTrafficInSector;
      rec->group = RandomBelow(&gRandState, 12) + 2;
      rec->bounty = DrawBounty();
      break;
    case kRoleMiner:
      rec->state = kTrafficInSector;
      rec->group = gNextGroupId++;
      if (NextPercent() < 10) rec->bounty = DrawBounty();
      break;
    default:   // bounty hunter
      rec->state = kTrafficDocked;
      rec->group = gNextGroupId++;
      if (NextPercent() < 20) rec->bounty = DrawBounty();
      break;
  }

  rec->hull = PickSpawnHull(rec->kind);
  if (!rec->hull) {
    // Nothing flies as this kind: the record stays empty and leaves the list.
    EmptyRecord(rec);
    UpdateMostWantedList(rec);
    return;
  }
  rec->hangarCount = TrafficHangarCount(rec->seed, rec->hull);
  SizeRecord(rec);
  UpdateMostWantedList(rec);
}

void UpdateTrafficRecord() {
  if (gTrafficCursorIndex >= kTrafficCount) gTrafficCursorIndex = 0;
  // The cursor always names the record at the cursor index; one left unset reads as that record.
  TrafficRecord* r = TrafficIndex(gTrafficCursor) < kTrafficCount ? gTrafficCursor : RecordAtOrderPosition(gTrafficCursorIndex);
  if (r) ActTrafficRecord(r);
  gTrafficCursorIndex = gTrafficCursorIndex + 1 >= kTrafficCount ? 0 : gTrafficCursorIndex + 1;
  gTrafficCursor = RecordAtOrderPosition(gTrafficCursorIndex);
}

void PickTradeStationDestination(TrafficRecord* rec) {
  if (!rec) return;
  PickTarget(rec, [](const TrafficRecord& o) { return o.kind == kRoleTradeStation; });
}

void PickPoliceStationDestination(TrafficRecord* rec) {
  if (!rec) return;
  PickTarget(rec, [](const TrafficRecord& o) { return o.kind == kRolePoliceStation; });
}

void PickTradeOrPirateBaseDestination(TrafficRecord* rec) {
  if (!rec) return;
  PickTarget(rec, [](const TrafficRecord& o) { return o.kind == kRoleTradeStation || o.kind == kRolePirateBase; });
}

void PickWantedTargetDestination(TrafficRecord* rec) {
  if (!rec) return;
  PickTarget(rec, [](const TrafficRecord& o) {
    return o.bounty != 0 && !(o.kind >= kRoleTradeStation && o.kind <= kRolePolice);
  });
}

void AdvanceTrafficTravel(TrafficRecord* rec, TrafficRecord* self) {
  if (!rec || !InGrid(rec)) return;
  const int32_t ox = rec->sectorX, oy = rec->sectorY;
  const int64_t range = rec->jumpRange;
  if (rec->target && SameSector(rec->target, rec)) rec->target = nullptr;   // arrived
  // A target that has gone off the grid (made empty) is no goal any more.
  if (rec->target && !InGrid(rec->target)) rec->target = nullptr;

  bool reachable[kSectorCount];
  uint32_t reachableCount = 0;
  for (int32_t y = 0; y < kSectorColumns; ++y)
    for (int32_t x = 0; x < kSectorColumns; ++x) {
      const bool ok = !(x == ox && y == oy) && SectorDistance(gSectors, ox, oy, x, y) <= range;
      reachable[x + kSectorColumns * y] = ok;
      reachableCount += ok;
    }

  if (const TrafficRecord* target = rec->target) {
    const int32_t tx = target->sectorX, ty = target->sectorY;
    if (reachable[tx + kSectorColumns * ty]) {
      MoveTrafficToSector(rec, self, tx, ty);
      return;
    }
    // Head for the point a hop's length out towards the target, counted in map units although
    // the reach is in hundredths: in practice the far edge of the reach on the target's side.
    const SectorRecord& from = SectorAt(ox, oy);
    const SectorRecord& to = SectorAt(tx, ty);
    float dx = to.mapX - from.mapX, dy = to.mapY - from.mapY;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length > 0.0f) {
      dx /= length;
      dy /= length;
    } else {
      dx = dy = 0.0f;
    }
    const float aimX = from.mapX + dx * static_cast<float>(rec->jumpRange);
    const float aimY = from.mapY + dy * static_cast<float>(rec->jumpRange);
    float best = std::numeric_limits<float>::max();
    int32_t bx = -1, by = -1;
    for (int32_t y = 0; y < kSectorColumns; ++y)
      for (int32_t x = 0; x < kSectorColumns; ++x) {
        if (!reachable[x + kSectorColumns * y]) continue;
        const SectorRecord& s = SectorAt(x, y);
        const float ex = s.mapX - aimX, ey = s.mapY - aimY;
        const float d = ex * ex + ey * ey;
        if (d < best) {
          best = d;
          bx = x;
          by = y;
        }
      }
    if (bx >= 0) MoveTrafficToSector(rec, self, bx, by);
    return;
  }

  // Without a target: the destination a live ship left behind (its own sector included), else
  // anywhere in reach.
  if (SectorInGrid(rec->destX, rec->destY) && SectorDistance(gSectors, ox, oy, rec->destX, rec->destY) <= range) {
    MoveTrafficToSector(rec, self, rec->destX, rec->destY);
    return;
  }
  if (reachableCount == 0) return;
  uint32_t k = RandomBelow(&gRandState, reachableCount);
  for (int32_t y = 0; y < kSectorColumns; ++y)
    for (int32_t x = 0; x < kSectorColumns; ++x) {
      if (!reachable[x + kSectorColumns * y]) continue;
      if (k == 0) {
        MoveTrafficToSector(rec, self, x, y);
        return;
      }
      --k;
    }
}

void MoveTrafficToSector(TrafficRecord* rec, TrafficRecord* self, int32_t x, int32_t y) {
  if (!rec || !SectorInGrid(x, y)) return;
  if (!self) self = rec;
  if (x != gCurrentSectorX || y != gCurrentSectorY) {
    rec->destX = rec->destY = -1;
    rec->sectorX = x;
    rec->sectorY = y;
    rec->state = kTrafficInSector;
    return;
  }
  // Into the player's sector: it arrives as a live ship out of hyperspace. Without memory for
  // the ship it stays in transit where it was and tries again at its next tick.
  ShipRecord* ship = AppendNewShip();
  if (!ship) return;
  rec->destX = rec->destY = -1;
  rec->sectorX = x;
  rec->sectorY = y;
  if (rec->kind == kRolePolice) gPoliceArrived = 1;
  InstantiateTrafficShip(ship, self);
  PlaceShipRandomly(ship, kArrivalDistance, kArrivalDistance);

  const float sx = ship->body ? ship->body->x : 0.0f;
  const float sy = ship->body ? ship->body->y : 0.0f;
  const float sz = ship->body ? ship->body->z : 0.0f;
  PlaySoundAt(&gSoundSlots[kSoundHyperdriveArrive], sx, sy);
  ModelRecord* flash = ship->hull ? ship->hull->jumpFlashModel : nullptr;
  if (!flash) return;
  if (SpriteNode* node = AddSprite(flash, kArrivalSpriteTag)) {
    node->x = sx;
    node->y = sy;
    node->z = sz;
    node->spinZ = kArrivalSpin;
    node->fadeRate = kArrivalFadeRate;
    AttachEffect(node, &gEffectDefinitions[kArrivalEffect]);
  }
}

void ClearTrafficDestinationRefs(TrafficRecord* rec) {
  if (!rec) return;
  for (TrafficRecord& r : gTraffic)
    if (r.target == rec) r.target = nullptr;
}
