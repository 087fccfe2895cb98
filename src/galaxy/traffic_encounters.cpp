// Off-screen fights between traffic records: settled at once from the two sides' hulls, craft,
// group members at hand, armour and guns; the loser is made anew elsewhere and the winner may
// take its contents or its pilot.
#include <algorithm>
#include <cstdint>

#include "catalogues/hull_defs.h"
#include "engine/random.h"
#include "flight/ships/ship_instantiation.h"
#include "galaxy/accounts.h"
#include "galaxy/missions.h"
#include "galaxy/traffic.h"

namespace {

constexpr uint32_t kModeTakesContents = 1;
constexpr uint32_t kModeTakesPilot = 3;
constexpr int64_t kBountyForAnInnocent = 100;
// A fight that has not ended by now would go on for ever, or as good as (one side cannot hurt
// the other and the other's shots almost never land): both break off. Fights between the hulls
// of the catalogue end within a few thousand exchanges.
constexpr uint32_t kMaxExchanges = 1u << 18;

// 1 + the records other than rec of its group in its sector: members at hand shelter it.
uint32_t SidesPresent(const TrafficRecord* rec) {
  uint32_t n = 1;
  for (const TrafficRecord& other : gTraffic)
    if (&other != rec && other.group == rec->group && other.sectorX == rec->sectorX && other.sectorY == rec->sectorY)
      ++n;
  return n;
}

// How often a side is hit: a big hull is hit more, turrets, craft and company shelter it.
uint32_t Exposure(const TrafficRecord* rec) {
  const uint64_t size = rec->hull ? static_cast<uint64_t>(std::max(rec->hull->size, 0)) : 0;
  const uint64_t turrets = rec->hull ? rec->hull->turretCount : 0;
  const uint64_t e = (size + size / (turrets + 1)) / (uint64_t{rec->hangarCount} / 2 + 1) / SidesPresent(rec);
  return static_cast<uint32_t>(std::clamp<uint64_t>(e, 1, UINT32_MAX - 1));
}

void TakeLoss(TrafficRecord* loser, TrafficRecord* winner, uint32_t winnerMode) {
  if (loser->bounty == 0) winner->bounty = AddFinePoints(winner->bounty, kBountyForAnInnocent);
  if (winner->contentsKind == kContentsNothing) {
    if (winnerMode == kModeTakesContents) {
      winner->contentsKind = loser->contentsKind;
      winner->contentsSeed = loser->contentsSeed;
    } else if (winnerMode == kModeTakesPilot) {
      winner->contentsKind = kContentsPrisoners;
      winner->contentsSeed = loser->seed;
    }
  }
  FailMissionsOnTrafficLoss(loser);
}

}  // namespace

void ResolveTrafficEncounter(TrafficRecord* a, uint32_t modeA, TrafficRecord* b, uint32_t modeB) {
  if (!a || !b || a == b) return;
  const uint32_t ea = Exposure(a), eb = Exposure(b);
  uint32_t sa = a->strength, sb = b->strength;
  // Neither gun can scratch the other: no exchange would change anything.
  const bool harmless = a->attack == 0 && b->attack == 0;
  for (uint32_t exchange = 0; sa != 0 && sb != 0 && !harmless && exchange < kMaxExchanges; ++exchange) {
    if (RandomBelow(&gRandState, ea + 1) < eb) sb -= std::min(sb, a->attack);
    if (RandomBelow(&gRandState, eb + 1) < ea) sa -= std::min(sa, b->attack);
  }
  if (sa == 0) {
    TakeLoss(a, b, modeB);
    if (sb == 0) TakeLoss(b, a, modeA);
  } else if (sb == 0) {
    TakeLoss(b, a, modeA);
  }
  if (sa == 0) GenerateTrafficRecord(a, static_cast<int32_t>(a->kind));
  else UpdateMostWantedList(a);
  if (sb == 0) GenerateTrafficRecord(b, static_cast<int32_t>(b->kind));
  else UpdateMostWantedList(b);
}
