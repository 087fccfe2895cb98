/*
 * Takes shot records out of use: live ones move from gShotList to gShotPool, whose records are
 * freed at shut-down.
 */
#include "flight/shots.h"

#include <cstdlib>
#include <cstring>

ShotRecord* gShotList;
ShotRecord* gShotPool;
uint32_t gShotPoolCount;

void ReleaseShotRecord(ShotRecord* shot) {
  if (!shot) return;
  std::memset(shot, 0, sizeof *shot);
  shot->next = gShotPool;
  gShotPool = shot;
  ++gShotPoolCount;
}

void FreeShotPool() {
  while (gShotPool) {
    ShotRecord* next = gShotPool->next;
    std::free(gShotPool);
    gShotPool = next;
  }
  gShotPoolCount = 0;
}

void ReleaseAllShots() {
  while (gShotList) {
    // Walking by link rather than by record lets the same write cut off the last shot when it is
    // also the head.
    ShotRecord** link = &gShotList;
    while ((*link)->next) link = &(*link)->next;
    ShotRecord* last = *link;
    *link = nullptr;
    ReleaseShotRecord(last);
  }
  FreeShotPool();
}
