// The boards of offers and the five kinds of offer they draw. Candidates are records of the
// traffic table outside the station's sector; every draw is on gGenState.
#include <cstdint>
#include <cstring>
#include <new>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_record.h"
#include "galaxy/missions.h"
#include "galaxy/person_names.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic_record.h"

namespace {

// Percent chance that a near candidate is chosen when there is one.
constexpr uint32_t kNearDestinationChance = 50;
constexpr uint32_t kNearTargetChance = 75;
// Credits per unit of (armour + draw) for each kind about a target.
constexpr int64_t kFreePrisonerRate = 30;
constexpr int64_t kBringInPilotRate = 30;
constexpr int64_t kKillCrewRate = 15;
constexpr int64_t kDeliveryRatePerTonne = 6;
constexpr int64_t kPassengerRate = 30;

enum CandidateSort : uint32_t { kSortDockingStations, kSortPrisonHolders, kSortCrewedShips, kSortCount };

// The records of one sort outside a sector, and those of them near it, in table order.
struct Candidates {
  TrafficRecord* all[kTrafficCount];
  TrafficRecord* near[kTrafficCount];
  uint32_t allCount, nearCount;
  int32_t x, y;
  bool valid;   // kept only while a board is drawn: the traffic moves between boards
};

Candidates gCandidates[kSortCount];
bool gBoardOpen = false;

bool Qualifies(CandidateSort sort, const TrafficRecord& r) {
  const HullDef* hull = r.hull;
  switch (sort) {
    case kSortDockingStations:
      return r.kind >= kRoleTradeStation && r.kind <= kRolePirateBase && hull->portCount != 0;
    case kSortPrisonHolders:
      return (r.kind == kRolePoliceStation || r.kind == kRolePirate) &&
             static_cast<int64_t>(RecordCrewCount(r.seed, hull)) < hull->berths;
    case kSortCrewedShips:
      return hull->crewPosts > 0;
    default:
      return false;
  }
}

const Candidates& CandidatesFor(CandidateSort sort, int32_t x, int32_t y) {
  Candidates& c = gCandidates[sort];
  if (gBoardOpen && c.valid && c.x == x && c.y == y) return c;
  c.allCount = c.nearCount = 0;
  c.x = x;
  c.y = y;
  c.valid = gBoardOpen;
  // Record 0 is the player's own: nobody is sent after the player, nor to the player.
  for (uint32_t i = 1; i < kTrafficCount; ++i) {
    TrafficRecord& r = gTraffic[i];
    if (!r.hull || !SectorInGrid(r.sectorX, r.sectorY) || (r.sectorX == x && r.sectorY == y)) continue;
    if (!Qualifies(sort, r)) continue;
    c.all[c.allCount++] = &r;
    if (SectorDistance(gSectors, x, y, r.sectorX, r.sectorY) < kMissionNearDistance) c.near[c.nearCount++] = &r;
  }
  return c;
}

// The chosen record: among the near ones with the given chance when there are any, else among all.
TrafficRecord* Choose(const Candidates& c, uint32_t nearChance) {
  if (c.nearCount > 0 && RandomBelow(&gGenState, 100) < nearChance)
    return c.near[RandomBelow(&gGenState, c.nearCount)];
  return c.all[RandomBelow(&gGenState, c.allCount)];
}

int32_t SaturatedReward(int64_t credits) {
  if (credits > INT32_MAX) return INT32_MAX;
  if (credits < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(credits);
}

// Every field zero but the link that holds m on its board.
void Restart(MissionRecord* m) {
  MissionRecord* next = m->next;
  *m = MissionRecord{};
  m->next = next;
}

uint32_t NextGenValue() {
  gGenState = StepGenerator(gGenState);
  return gGenState;
}

ItemDef* MissionCargoAt(uint32_t k) {
  for (ItemDef* item = gItemList; item; item = item->next) {
    if (item->type != kItemMissionCargo) continue;
    if (k == 0) return item;
    --k;
  }
  return nullptr;
}

// Kinds 1 and 2: to a station with docking ports, paid by the distance and a draw.
bool GenerateCarryMission(MissionRecord* m, uint32_t kind, int32_t x, int32_t y) {
  Restart(m);
  const Candidates& c = CandidatesFor(kSortDockingStations, x, y);
  if (c.allCount == 0 || (kind == kMissionDeliver && gMissionCargoCount == 0)) return false;
  m->kind = kind;
  m->seed = NextGenValue();
  if (kind == kMissionDeliver) {
    m->cargo = MissionCargoAt(RandomBelow(&gGenState, gMissionCargoCount));
    if (!m->cargo) {
      Restart(m);
      return false;
    }
    m->subject = m->cargo->id;
  } else {
    m->subject = m->seed;
  }
  m->destination = Choose(c, kNearDestinationChance);
  const int64_t h = SectorDistance(gSectors, x, y, m->destination->sectorX, m->destination->sectorY) / 100;
  NextGenValue();
  const int64_t r = RandomBelow(&gGenState, static_cast<uint32_t>(h + 1));
  m->reward = SaturatedReward(kind == kMissionDeliver ? (h + 2 * r) * m->cargo->size * kDeliveryRatePerTonne
                                                      : (h + 2 * r) * kPassengerRate);
  return true;
}

// "CALLSIGN [x,y]": the target as the player will look for it.
void NameTarget(MissionRecord* m) {
  char callsign[kPersonTextSize] = {};
  MakeTrafficCallsign(m->target, callsign);
  ResetScratch(&gTextBank);
  AppendString(&gTextBank, callsign);
  AppendSpace(&gTextBank);
  AppendChar(&gTextBank, '[');
  AppendInt(&gTextBank, m->target->sectorX);
  AppendChar(&gTextBank, ',');
  AppendInt(&gTextBank, m->target->sectorY);
  AppendChar(&gTextBank, ']');
  std::strncpy(m->text, gTextBank.scratch, kMissionTextBytes - 1);
  m->text[kMissionTextBytes - 1] = 0;
}

// Kinds 3 to 5: about a person aboard a target record, finished back at the offering station.
// Leaves the crew count of the target in *crew for the subject's draw.
bool GenerateTargetMission(MissionRecord* m, uint32_t kind, CandidateSort sort, int64_t rate, int32_t x, int32_t y,
                           TrafficRecord* station, uint32_t* crew) {
  Restart(m);
  // Without the station's record the mission could be finished nowhere.
  if (!station) return false;
  const Candidates& c = CandidatesFor(sort, x, y);
  if (c.allCount == 0) return false;
  m->kind = kind;
  m->seed = NextGenValue();
  m->destination = station;
  m->target = Choose(c, kNearTargetChance);
  NameTarget(m);
  m->targetSeed = m->target->seed;
  const int64_t b = m->target->hull->baseArmour > 0 ? m->target->hull->baseArmour : 0;
  m->reward = SaturatedReward((RandomBelow(&gGenState, static_cast<uint32_t>(b + 1)) + b) * rate);
  *crew = RecordCrewCount(m->target->seed, m->target->hull);
  return true;
}

bool Generate(uint32_t kind, MissionRecord* m, const ShipRecord* station) {
  const int32_t x = station->sectorX, y = station->sectorY;
  switch (kind) {
    case kMissionDeliver: return GenerateDeliveryMission(m, x, y);
    case kMissionPassenger: return GeneratePassengerMission(m, x, y);
    case kMissionFreePrisoner: return GenerateFreePrisonerMission(m, x, y, station->traffic);
    case kMissionBringInPilot: return GenerateBringInPilotMission(m, x, y, station->traffic);
    case kMissionKillCrew: return GenerateKillCrewMission(m, x, y, station->traffic);
    default: return false;
  }
}

// Each offer starts at a drawn kind of the triple and tries the others in turn after it.
void FillBoard(ShipRecord* station, const uint32_t (&kinds)[3]) {
  if (!station || !station->market) return;
  gRandState = StepGenerator(gRandState);
  gGenState = gRandState;
  const uint32_t n = RandomBelow(&gGenState, kMissionMostOffers + 1);
  MissionRecord** tail = &station->market->missionOffers;
  while (*tail) tail = &(*tail)->next;
  gBoardOpen = true;
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t k = RandomBelow(&gGenState, 3);
    MissionRecord* m = new (std::nothrow) MissionRecord{};
    if (!m) break;
    *tail = m;
    bool made = false;
    for (uint32_t j = 0; j < 3 && !made; ++j) made = Generate(kinds[(k + j) % 3], m, station);
    if (made) {
      tail = &m->next;
    } else {
      *tail = nullptr;
      delete m;
    }
  }
  gBoardOpen = false;
  for (Candidates& c : gCandidates) c.valid = false;
}

}  // namespace

bool GenerateDeliveryMission(MissionRecord* m, int32_t x, int32_t y) {
  return m && GenerateCarryMission(m, kMissionDeliver, x, y);
}

bool GeneratePassengerMission(MissionRecord* m, int32_t x, int32_t y) {
  return m && GenerateCarryMission(m, kMissionPassenger, x, y);
}

bool GenerateFreePrisonerMission(MissionRecord* m, int32_t x, int32_t y, TrafficRecord* station) {
  uint32_t crew = 0;
  if (!m || !GenerateTargetMission(m, kMissionFreePrisoner, kSortPrisonHolders, kFreePrisonerRate, x, y, station, &crew))
    return false;
  // A pirate holds one prisoner after its crew; a police station fills its berths with them.
  m->subject = m->target->seed + crew + 1;
  if (m->target->kind == kRolePoliceStation)
    m->subject += RandomBelow(&gGenState, static_cast<uint32_t>(m->target->hull->berths - static_cast<int64_t>(crew)));
  return true;
}

bool GenerateBringInPilotMission(MissionRecord* m, int32_t x, int32_t y, TrafficRecord* station) {
  uint32_t crew = 0;
  if (!m || !GenerateTargetMission(m, kMissionBringInPilot, kSortCrewedShips, kBringInPilotRate, x, y, station, &crew))
    return false;
  m->subject = m->target->seed + 1;
  return true;
}

bool GenerateKillCrewMission(MissionRecord* m, int32_t x, int32_t y, TrafficRecord* station) {
  uint32_t crew = 0;
  if (!m || !GenerateTargetMission(m, kMissionKillCrew, kSortCrewedShips, kKillCrewRate, x, y, station, &crew))
    return false;
  m->subject = m->target->seed + 1 + RandomBelow(&gGenState, crew);
  return true;
}

void GenerateTradeStationMissions(ShipRecord* station) {
  FillBoard(station, {kMissionDeliver, kMissionPassenger, kMissionFreePrisoner});
}

void GeneratePoliceStationMissions(ShipRecord* station) {
  FillBoard(station, {kMissionDeliver, kMissionPassenger, kMissionBringInPilot});
}

void GeneratePirateBaseMissions(ShipRecord* station) {
  FillBoard(station, {kMissionFreePrisoner, kMissionBringInPilot, kMissionKillCrew});
}
