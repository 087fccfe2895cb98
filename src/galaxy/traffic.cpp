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
