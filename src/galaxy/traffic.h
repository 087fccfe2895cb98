// The galaxy's off-screen traffic: the 6000 stations and ships outside the player's sector.
#pragma once
#include <cstdint>

struct TrafficRecord {
  uint32_t state;
  uint32_t kind;
  uint32_t group;
  int32_t sectorX, sectorY;
  int32_t destX, destY;
  uint32_t reserved;
  uint32_t seed;
  uint32_t contentsSeed;
  uint16_t contentsKind;
  uint16_t bounty;
  uint32_t hangarCount;
  uint32_t reserved2[3];
  TrafficRecord* target;
  void* hull;
};

extern TrafficRecord gWantedSentinel;   // what empty most-wanted slots hold
extern uint32_t gTrafficSeedCounter;
extern uint32_t gCheatUsed[4];
