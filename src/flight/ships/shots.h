// Live shots, missiles and mines (gShotList), recycled through the pool gShotPool.
#pragma once
#include <cstdint>

struct ItemDef;
struct ShipRecord;
struct SpriteNode;

struct ShotRecord {
  SpriteNode* sprite;           // null once the shot has ended (the sprite fades on its own)
  SpriteNode* trail;            // optional
  int32_t mayHitFirer;          // 0: passes through its firer
  int32_t laterMayHitFirer;     // taken once clear of the firer: 0 guns and turrets, -1 missiles
  int32_t life;                 // updates left
  float speed;
  float fastHitRangeSq;         // hit range against hulls smaller than one step of the shot
  ShipRecord* target;           // homing target; null for unguided shots
  ShipRecord* firer;            // credited with the hit; null once gone
  ItemDef* weapon;
  ShotRecord* self;
  ShotRecord* next;
};

extern ShotRecord* gShotList;
extern ShotRecord* gShotPool;
extern uint32_t gShotPoolCount;

// A record for a new shot, pushed at the head of gShotList: the pool's head, the pool first
// growing by one record when it is empty. The caller fills every field but self and next.
// Null only when memory ran out (no shot is made then).
ShotRecord* TakeShotRecord();
// Puts a record the caller has unlinked (and whose sprites it has ended) at the tail of the
// pool: zeroed, self set, next null.
void ReleaseShotRecord(ShotRecord* shot);
// Unlinks a live record from gShotList and releases it; nothing for one not in the list.
void RecycleShot(ShotRecord* shot);
// Deletes every pool record, always the last one, until the pool is empty.
void FreeShotPool();
// Every live shot back to the pool, last first, its sprites left as they are.
void RecycleAllShots();
// Shut-down: every live shot back to the pool, then the pool freed.
void ReleaseAllShots();


