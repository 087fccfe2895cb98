// Live shots, missiles and mines (gShotList), recycled through the pool gShotPool.
#pragma once
#include <cstdint>

struct ItemDef;
struct ShipRecord;
struct SpriteNode;

struct ShotRecord {
  SpriteNode* sprite;
  SpriteNode* trail;            // optional
  uint32_t mayHitFirer;         // 0 at launch
  uint32_t laterMayHitFirer;    // 0 for guns, -1 for missiles
  uint32_t life;                // updates left
  float speed;
  float fastHitRangeSq;
  ShipRecord* target;           // null for unguided shots
  ShipRecord* firer;
  ItemDef* weapon;
  ShotRecord* self;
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
