#include "galaxy/most_wanted.h"

TrafficRecord* gMostWanted[kMostWantedCount];
TrafficRecord gWantedSentinel;

void ClearMostWantedList() {
  gWantedSentinel = TrafficRecord{};
  for (TrafficRecord*& slot : gMostWanted) slot = &gWantedSentinel;
}

void UpdateMostWantedList(TrafficRecord* rec) {
  if (!rec || rec == &gWantedSentinel) return;
  // A list never cleared (before the first title screen) reads as empty.
  for (TrafficRecord*& slot : gMostWanted)
    if (!slot) slot = &gWantedSentinel;
  for (uint32_t i = 0; i < kMostWantedCount; ++i) {
    if (gMostWanted[i] != rec) continue;
    for (uint32_t j = i; j + 1 < kMostWantedCount; ++j) gMostWanted[j] = gMostWanted[j + 1];
    gMostWanted[kMostWantedCount - 1] = &gWantedSentinel;
    break;
  }
  for (uint32_t i = 0; i < kMostWantedCount; ++i) {
    if (gMostWanted[i]->bounty >= rec->bounty) continue;
    for (uint32_t j = kMostWantedCount - 1; j > i; --j) gMostWanted[j] = gMostWanted[j - 1];
    gMostWanted[i] = rec;
    return;
  }
}
