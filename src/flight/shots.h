// Live shots, missiles and mines (gShotList), recycled through the pool gShotPool.
#pragma once
#include <cstdint>

struct ShotRecord {
  ShotRecord* next;
};

extern ShotRecord* gShotList;
extern ShotRecord* gShotPool;
extern uint32_t gShotPoolCount;

// Puts a record the caller has unlinked back into the pool.
void ReleaseShotRecord(ShotRecord* shot);
void FreeShotPool();
// Shut-down: every live shot back to the pool, last first, then the pool freed.
void ReleaseAllShots();
