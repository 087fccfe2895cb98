// Live shots, missiles and mines (gShotList), recycled through the pool gShotPool; and the
// 48-byte image a saved game keeps of each live shot.
#pragma once
#include <cstdint>

struct ItemDef;
struct ShipRecord;
struct SpriteNode;
class ByteReader;
class ByteWriter;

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

// The saved image: 48 bytes, little-endian, the fields in record order. The pointers are
// written as the numbers in ShotImageRefs; the reader leaves them null and hands the numbers
// back for the loader to resolve.
constexpr uint32_t kShotImageSize = 48;
constexpr uint32_t kShotImageLife = 0x10;
constexpr uint32_t kShotImageTarget = 0x1c;
constexpr uint32_t kShotImageWeapon = 0x24;
constexpr uint32_t kShotImageSelf = 0x28;

struct ShotImageRefs {
  uint32_t sprite, trail;       // positions in the main sprite list, -1 for none
  uint32_t target, firer;       // positions in gShipList, -1 for none
  uint32_t weapon;              // ItemDef.id, 0 for none
  uint32_t self, next;          // kept as they stood; rebuilt on loading
};

// The numbers a saved game stores for the shot's pointers, sprite positions counted in the
// given sprite list (the flight scene).
ShotImageRefs ShotImageRefsFor(const ShotRecord* shot, const SpriteNode* spriteList);
bool WriteShotImage(const ShotRecord* shot, const ShotImageRefs& refs, ByteWriter& out);
// Fills every field but the pointers (left null) from the image; false, with the record zeroed
// and every number -1 (0 for the weapon), when fewer than 48 bytes remain.
bool ReadShotImage(ByteReader& in, ShotRecord* shot, ShotImageRefs* refs);
