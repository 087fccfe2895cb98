#include "galaxy/traffic.h"

TrafficRecord gWantedSentinel;
uint32_t gTrafficSeedCounter;
uint32_t gCheatUsed[4];
