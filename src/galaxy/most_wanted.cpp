#include "galaxy/most_wanted.h"

TrafficRecord* gMostWanted[kMostWantedCount];
TrafficRecord gWantedSentinel;

namespace {

// Files rec before the first lower bounty (the last entry falls off); false when none is lower.
bool FileRecord(TrafficRecord* rec) {
  for (uint32_t i = 0; i < kMostWantedCount; ++i) {
    if (gMostWanted[i]->bounty >= rec->bounty) continue;
    for (uint32_t j = kMostWantedCount - 1; j > i; --j) gMostWanted[j] = gMostWanted[j - 1];
    gMostWanted[i] = rec;
    return true;
  }
  return false;
}

bool Listed(const TrafficRecord* rec) {
  for (const TrafficRecord* slot : gMostWanted)
    if (slot == rec) return true;
  return false;
}

// Files the highest unlisted bounties of gTraffic while the list has room or they beat its last
// entry (each pushing the last entry off). The last slot's bounty is the floor: 0 while the list
// has room, so any bounty qualifies then.
void TopUp() {
  while (true) {
    TrafficRecord* best = nullptr;
    for (TrafficRecord& r : gTraffic)
      if (r.bounty > gMostWanted[kMostWantedCount - 1]->bounty && (!best || r.bounty > best->bounty) && !Listed(&r))
        best = &r;
    if (!best || !FileRecord(best)) return;
  }
}

}  // namespace

void ClearMostWantedList() {
  gWantedSentinel = TrafficRecord{};
  for (TrafficRecord*& slot : gMostWanted) slot = &gWantedSentinel;
}

void UpdateMostWantedList(TrafficRecord* rec) {
  if (!rec || rec == &gWantedSentinel) return;
  // A list never cleared (before the first title screen) reads as empty.
  for (TrafficRecord*& slot : gMostWanted)
    if (!slot) slot = &gWantedSentinel;
  bool wasListed = false;
  for (uint32_t i = 0; i < kMostWantedCount; ++i) {
    if (gMostWanted[i] != rec) continue;
    for (uint32_t j = i; j + 1 < kMostWantedCount; ++j) gMostWanted[j] = gMostWanted[j + 1];
    gMostWanted[kMostWantedCount - 1] = &gWantedSentinel;
    wasListed = true;
    break;
  }
  FileRecord(rec);
  // A listed record that fell to the end of the list or off it may have left room for one that
  // was kept off: the table's best unlisted bounty takes the freed place, so the list still holds
  // the highest bounties. A record that stays ahead of another listed one leaves nobody out.
  if (!wasListed) return;
  uint32_t listed = 0;
  while (listed < kMostWantedCount && gMostWanted[listed] != &gWantedSentinel) ++listed;
  if (!Listed(rec) || gMostWanted[listed - 1] == rec) TopUp();
}
