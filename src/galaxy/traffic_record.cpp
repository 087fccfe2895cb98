#include "galaxy/traffic_record.h"

TrafficRecord gTraffic[kTrafficCount];
uint32_t gTrafficOrder[kTrafficCount];
uint32_t gTrafficCursorIndex;
TrafficRecord* gTrafficCursor;
uint32_t gTrafficSeedCounter;
uint32_t gNextGroupId;

uint32_t TrafficIndex(const TrafficRecord* rec) {
  if (rec < gTraffic || rec >= gTraffic + kTrafficCount) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(rec - gTraffic);
}
