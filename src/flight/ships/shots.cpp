#include "flight/ships/shots.h"

#include <cstdlib>
#include <cstring>

ShotRecord* gShotList;
ShotRecord* gShotPool;
uint32_t gShotPoolCount;

namespace {

void AppendToPool(ShotRecord* shot) {
  shot->self = shot;
  shot->next = nullptr;
  ShotRecord** link = &gShotPool;
  while (*link) link = &(*link)->next;
  *link = shot;
  ++gShotPoolCount;
}

}  // namespace

ShotRecord* TakeShotRecord() {
  // The count and the list are kept together; either saying "empty" grows the pool.
  if (gShotPoolCount == 0 || !gShotPool) {
    auto* fresh = static_cast<ShotRecord*>(std::calloc(1, sizeof(ShotRecord)));
    if (!fresh) return nullptr;
    AppendToPool(fresh);
  }
  ShotRecord* shot = gShotPool;
  gShotPool = shot->next;
  --gShotPoolCount;
  if (!gShotPool) gShotPoolCount = 0;
  shot->self = shot;
  shot->next = gShotList;
  gShotList = shot;
  return shot;
}

void ReleaseShotRecord(ShotRecord* shot) {
  if (!shot) return;
  // Nothing of the old shot survives in the pool, so no stale ship pointer is ever kept.
  std::memset(shot, 0, sizeof *shot);
  AppendToPool(shot);
}

void RecycleShot(ShotRecord* shot) {
  if (!shot) return;
  for (ShotRecord** link = &gShotList; *link; link = &(*link)->next) {
    if (*link == shot) {
      *link = shot->next;
      ReleaseShotRecord(shot);
      return;
    }
  }
}

void FreeShotPool() {
  while (gShotPool) {
    ShotRecord** link = &gShotPool;
    while ((*link)->next) link = &(*link)->next;
    std::free(*link);
    *link = nullptr;
  }
  gShotPoolCount = 0;
}

void RecycleAllShots() {
  while (gShotList) {
    ShotRecord** link = &gShotList;
    while ((*link)->next) link = &(*link)->next;
    ShotRecord* last = *link;
    *link = nullptr;
    ReleaseShotRecord(last);
  }
}

void ReleaseAllShots() {
  RecycleAllShots();
  FreeShotPool();
}
