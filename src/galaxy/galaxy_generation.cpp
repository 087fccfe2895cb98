#include "galaxy/galaxy_generation.h"

#include <bitset>
#include <vector>

#include "engine/random.h"
#include "engine/settings.h"
#include "flight/ships/ship_record.h"
#include "galaxy/career.h"
#include "galaxy/most_wanted.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "galaxy/station_stock.h"
#include "galaxy/traffic.h"
#include "platform/clock.h"

namespace {

constexpr int32_t kFixedSeedIJ = 3003;
constexpr int32_t kFixedSeedKL = 35334;
constexpr int32_t kCentre = kSectorColumns / 2;

// The kinds of stations and ships of each population type; an entry that stands twice is
// twice as likely.
struct KindTable {
  uint32_t kinds[8];
  uint32_t count;
};
struct Population {
  KindTable stations;
  KindTable ships;
};
constexpr uint32_t kTrade = kRoleTradeStation, kPoliceBase = kRolePoliceStation, kPirateBase = kRolePirateBase;
constexpr uint32_t kPolice = kRolePolice, kTrader = kRoleTrader, kTransport = kRolePassengerTransport,
                   kPirate = kRolePirate, kMiner = kRoleMiner, kHunter = kRoleBountyHunter;
constexpr Population kPopulations[5] = {
    {{{kTrade, kPoliceBase, kPirateBase}, 3}, {{kPolice, kTrader, kTransport, kPirate, kPirate, kMiner, kHunter}, 7}},
    {{{kTrade, kPoliceBase}, 2}, {{kPolice, kTrader, kTransport, kMiner, kHunter}, 5}},
    {{{kPoliceBase, kPirateBase}, 2}, {{kPolice, kPirate, kPirate}, 3}},
    {{{kTrade, kPirateBase}, 2}, {{kTrader, kTransport, kMiner, kPirate, kPirate, kPirate, kPirate, kHunter}, 8}},
    {{{kPirateBase}, 1}, {{kPirate}, 1}},
};

uint32_t ProductOfFourDraws() {
  uint32_t p = 1;
  for (int i = 0; i < 4; ++i) p *= RanmarBelow(65537);
  return p;
}

// RANMAR from the UTC clock, then the record seed counter and the main generator from it.
void ClockSeeding() {
  SystemTime t{};
  GetSeedTime(&t);
  const uint32_t sum = uint32_t{t.second} + t.minute + t.hour + t.day + t.month;
  SeedRanmar(static_cast<int32_t>((sum * sum) % 31329u),
             static_cast<int32_t>((uint32_t{t.milliseconds} * t.milliseconds) % 30082u));
  gTrafficSeedCounter = ProductOfFourDraws();
  gRandState = ProductOfFourDraws();
}

void FixedSeeding() {
  SeedRanmar(kFixedSeedIJ, kFixedSeedKL);
  gTrafficSeedCounter = static_cast<uint32_t>(kFixedSeedIJ);
  gRandState = static_cast<uint32_t>(kFixedSeedKL);
}

uint32_t ChooseKind(const KindTable& table) {
  return table.count == 1 ? table.kinds[0] : table.kinds[RanmarBelow(table.count)];
}

// Records 1 to count - 1 as stations. Two stations of one kind never share a sector: a record
// that meets an earlier one of its kind there is given new sectors until it stands alone.
void PlaceStations(uint32_t count, const KindTable& kinds) {
  // Which sectors hold a station of each kind so far: the same answer as comparing the record
  // with every earlier one, without the quadratic walk.
  std::vector<std::bitset<kSectorCount>> taken(kRoleBountyHunter + 1);
  for (uint32_t i = 1; i < count && i < kTrafficCount; ++i) {
    TrafficRecord& rec = gTraffic[i];
    GenerateTrafficRecord(&rec, static_cast<int32_t>(ChooseKind(kinds)));
    // An emptied record (no hull for the kind) has no sector to share.
    if (rec.kind == 0 || rec.kind >= taken.size() || !SectorInGrid(rec.sectorX, rec.sectorY)) continue;
    std::bitset<kSectorCount>& ofKind = taken[rec.kind];
    while (ofKind.test(SectorIndex(rec.sectorX, rec.sectorY))) {
      rec.sectorX = static_cast<int32_t>(RanmarBelow(kSectorColumns));
      rec.sectorY = static_cast<int32_t>(RanmarBelow(kSectorColumns));
    }
    ofKind.set(SectorIndex(rec.sectorX, rec.sectorY));
  }
}

void PlaceShips(uint32_t first, const KindTable& kinds) {
  for (uint32_t i = first; i < kTrafficCount; ++i) GenerateTrafficRecord(&gTraffic[i], static_cast<int32_t>(ChooseKind(kinds)));
}

bool IsStationKind(uint32_t kind) { return IsStationRole(kind); }

// 0 all hidden, 1 trade and police stations known, 2 all known; other values leave the marks.
void MarkKnownStations(int32_t visibility) {
  if (visibility < 0 || visibility > 2) return;
  for (TrafficRecord& rec : gTraffic) {
    if (!IsStationKind(rec.kind)) continue;
    const bool known = visibility == 2 || (visibility == 1 && rec.kind != kRolePirateBase);
    rec.reveal = known ? -1 : 0;
  }
}

void PopulateGalaxy(uint32_t stationCount, const Population& population) {
  BeginTrafficSizingBatch();
  PlaceStations(stationCount, population.stations);
  ClockSeeding();
  PlaceShips(stationCount, population.ships);
  EndTrafficSizingBatch();
}

// The tick order: a permutation of 0..5999, each position drawn until it names a record not
// yet placed.
void MakeTrafficOrder() {
  std::bitset<kTrafficCount> used;
  for (uint32_t i = 0; i < kTrafficCount; ++i) {
    uint32_t k = RanmarBelow(kTrafficCount);
    while (i > 0 && used.test(k)) k = RanmarBelow(kTrafficCount);
    used.set(k);
    gTrafficOrder[i] = k;
  }
  gTrafficCursorIndex = 0;
  gTrafficCursor = &gTraffic[gTrafficOrder[0]];
}

uint32_t StationCountFor(int32_t density) {
  switch (density) {
    case 0: return 841;
    case 1: return 675;
    case 2: return 350;
    default: return 4;
  }
}

}  // namespace

void ChooseQuestStations() {
  if (gPlayerState.questDisabled) {
    for (uint32_t& q : gQuestStations) q = 0;
    return;
  }
  uint16_t a = static_cast<uint16_t>(RanmarBelow(65536));
  for (uint32_t& quest : gQuestStations) {
    const uint32_t j = RanmarBelow(16385);
    const float r = 17.0f * gSinTable[j];
    float x = static_cast<float>(kCentre) + r * gSinTable[a];
    float y = static_cast<float>(kCentre) + r * gCosTable[a];
    constexpr float kLastCell = static_cast<float>(kSectorColumns - 1);
    x = x < 0.0f ? 0.0f : (x > kLastCell ? kLastCell : x);
    y = y < 0.0f ? 0.0f : (y > kLastCell ? kLastCell : y);
    const TrafficRecord* best = nullptr;
    float bestDistance = 0.0f;
    for (const TrafficRecord& rec : gTraffic) {
      if (rec.seed == 0 || !IsStationKind(rec.kind)) continue;
      const float dx = static_cast<float>(rec.sectorX) - x;
      const float dy = static_cast<float>(rec.sectorY) - y;
      const float d = dx * dx + dy * dy;
      if (!best || d < bestDistance) {
        best = &rec;
        bestDistance = d;
      }
    }
    quest = best ? best->seed : 0;
    a = static_cast<uint16_t>(a + 16384);
  }
}

void GenerateGalaxy() {
  // Each record is filed as it is made: a list still holding the last galaxy's records (a new
  // pilot chosen twice) would be out of order for their new bounties and lose the highest.
  ClearMostWantedList();
  // Nothing of the last galaxy stays: a record it left would keep its bounty off the new list.
  for (TrafficRecord& rec : gTraffic) {
    rec = TrafficRecord{};
    rec.sectorX = rec.sectorY = -1;
  }
  GenerateSectorGrid(gSectors);
  gCurrentSectorX = gCurrentSectorY = -1;
  gNextGroupId = 14;
  ClockSeeding();
  TrafficRecord& player = gTraffic[0];
  SetupCareerStart(&gPlayerState, &player);

  if (gPlayerState.gameMode == kGameModeStandard) {
    // Every standard game has the same stations: they come from the fixed seeds, the ships
    // after them from the clock.
    player.sectorX = player.sectorY = kCentre;
    FixedSeeding();
    PopulateGalaxy(675, kPopulations[0]);
    MarkKnownStations(1);
  } else {
    if (gGalaxyType == 0) {
      player.sectorX = player.sectorY = kCentre;
      FixedSeeding();
    } else if (gGalaxyType == 2) {
      uint32_t a = 0, b = 0;
      for (const char* p = gGalaxySeedString; p < gGalaxySeedString + sizeof gGalaxySeedString && *p; ++p) {
        const int32_t c = static_cast<int8_t>(*p);
        const uint32_t cc = static_cast<uint32_t>(c * c);
        a += 7717u * cc;
        b += 4019u * cc;
      }
      SeedRanmar(static_cast<int32_t>(b % 31329u), static_cast<int32_t>(a % 30082u));
      gTrafficSeedCounter = b % 31329u;
      gRandState = a % 30082u;
      player.sectorX = static_cast<int32_t>(RanmarBelow(kSectorColumns));
      player.sectorY = static_cast<int32_t>(RanmarBelow(kSectorColumns));
    }
    // A type past the table is the nearest one in it, as the custom galaxy page shows it.
    const int32_t population = gPopulationType < 0 ? 0 : (gPopulationType > 4 ? 4 : gPopulationType);
    PopulateGalaxy(StationCountFor(gBaseDensity), kPopulations[population]);
    MarkKnownStations(gBaseVisibility);
  }
  ChooseQuestStations();
  MakeTrafficOrder();
}
