#include "galaxy/traffic.h"

TrafficRecord gTraffic[kTrafficCount];
TrafficRecord* gMostWanted[kMostWantedCount];
TrafficRecord gWantedSentinel;
uint32_t gTrafficSeedCounter;
uint32_t gCheatUsed[4];

uint32_t TrafficIndex(const TrafficRecord* rec) {
  if (rec < gTraffic || rec >= gTraffic + kTrafficCount) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(rec - gTraffic);
}

void ClearMostWantedList() {
  for (TrafficRecord*& slot : gMostWanted) slot = &gWantedSentinel;
}

void UpdateMostWantedList(TrafficRecord* rec) {
  if (!rec || rec == &gWantedSentinel) return;
  for (TrafficRecord*& slot : gMostWanted)
    if (!slot) slot = &gWantedSentinel;
  for (uint32_t i = 0; i < kMostWantedCount; ++i) {
    if (gMostWanted[i] != rec) continue;
    for (uint32_t j = i; j + 1 < kMostWantedCount; ++j) gMostWanted[j] = gMostWanted[j + 1];
    gMostWanted[kMostWantedCount - 1] = &gWantedSentinel;
    break;
  }
  if (rec->bounty == 0) return;
  for (uint32_t i = 0; i < kMostWantedCount; ++i) {
    if (gMostWanted[i]->bounty >= rec->bounty) continue;
    for (uint32_t j = kMostWantedCount - 1; j > i; --j) gMostWanted[j] = gMostWanted[j - 1];
    gMostWanted[i] = rec;
    return;
  }
}

void GenerateTrafficRecord(TrafficRecord* rec, int32_t kind) {
  if (!rec) return;
  rec->destX = rec->destY = -1;
  rec->seed = gTrafficSeedCounter;
  gTrafficSeedCounter += 1111;
  rec->kind = static_cast<uint32_t>(kind);
  rec->contentsSeed = 0;
  rec->contentsKind = 0;
  rec->bounty = 0;
}

void ClearTrafficDestinationRefs(TrafficRecord* target) {
  if (!target) return;
  for (TrafficRecord& rec : gTraffic)
    if (rec.target == target) rec.target = nullptr;
}
