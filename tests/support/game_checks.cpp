#include "support/game_checks.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/engine_record.h"
#include "engine/frame.h"
#include "engine/loading_screen.h"
#include "engine/sprite_lists.h"
#include "engine/ui/ui_records.h"
#include "flight/flight_launch.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/shots.h"
#include "galaxy/hyper_map.h"
#include "galaxy/missions.h"
#include "galaxy/most_wanted.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic_record.h"
#include "screens/intro.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/ui_systems.h"

namespace {

// A walk longer than this is taken for a cycle (no list of the game comes near it).
constexpr uint32_t kWalkLimit = 1u << 22;

// An address set rebuilt at every check: open addressing with a generation stamp, so emptying
// it costs nothing and a check allocates only when the world grew past every earlier one. It
// starts small and doubles at half full: a world holds a few hundred nodes, and a table no
// bigger than they need stays in the cache from one lookup to the next.
class AddressMap {
 public:
  struct Entry {
    const void* key;
    const void* owner;   // the record the node belongs to (its list's holder)
    uint32_t generation;
    uint8_t kind;
  };

  void Clear() {
    if (++generation_ == 0) {   // the stamps wrapped: every slot must read as empty again
      for (Entry& e : slots_) e.generation = 0;
      generation_ = 1;
    }
    count_ = 0;
  }

  // The entry already there for the key, or null after adding it.
  const Entry* Add(const void* key, uint8_t kind, const void* owner) {
    if ((count_ + 1) * 2 > slots_.size()) Grow();
    Entry* e = Slot(key);
    if (e->generation == generation_) return e;
    *e = Entry{key, owner, generation_, kind};
    ++count_;
    return nullptr;
  }

  const Entry* Find(const void* key) const {
    if (slots_.empty()) return nullptr;
    const Entry* e = const_cast<AddressMap*>(this)->Slot(key);
    return e->generation == generation_ ? e : nullptr;
  }

 private:
  Entry* Slot(const void* key) {
    const size_t mask = slots_.size() - 1;
    size_t i = (reinterpret_cast<uintptr_t>(key) >> 3) * 0x9E3779B97F4A7C15ull >> 20 & mask;
    while (slots_[i].generation == generation_ && slots_[i].key != key) i = (i + 1) & mask;
    return &slots_[i];
  }

  void Grow() {
    std::vector<Entry> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 256 : old.size() * 2, Entry{});
    const uint32_t g = generation_;
    for (const Entry& e : old)
      if (e.generation == g) *Slot(e.key) = e;
  }

  std::vector<Entry> slots_;
  uint32_t generation_ = 1;
  size_t count_ = 0;
};

enum SpriteListKind : uint8_t { kMainList = 1, kMapList, kParkedList, kFreeList };
const char* const kSpriteListNames[] = {"", "main", "map", "parked", "free"};

enum ShipHolder : uint8_t { kInSpace = 1, kInHangar, kForSale };

struct Checker {
  AddressMap sprites, ships, shots, parts, hulls, items;
  std::string error;
  char buf[512];
  // The tick order last found a permutation, and the stamps of the walk that finds it one.
  uint32_t knownOrder[kTrafficCount];
  bool orderKnown = false;
  uint32_t orderSeen[kTrafficCount] = {};
  uint32_t orderGeneration = 0;

  bool Fail(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

  // A ship named for a message: its name and id, or its address when it is no ship of ours.
  // Written into one of two buffers of the checker (a message names at most two ships), and
  // kept out of line: a check that holds makes no room on the stack for a message.
  char names[2][320];
  __attribute__((noinline, cold)) const char* Name(const ShipRecord* s, int slot = 0) {
    char* b = names[slot];
    if (ships.Find(s)) std::snprintf(b, sizeof names[0], "ship %u '%.64s'", s->id, s->name);
    else std::snprintf(b, sizeof names[0], "ship record %p", static_cast<const void*>(s));
    return b;
  }

  // Each flare of a listed node with the node holding it, in the order of the lists; the first
  // node of the free list that still has a tag.
  std::vector<std::pair<const SpriteNode*, const SpriteNode*>> flares;
  const SpriteNode* taggedFree = nullptr;
  bool SpriteList(SpriteNode* head, SpriteListKind kind, uint32_t* length, SpriteNode** last);
  __attribute__((noinline, cold)) bool FlareFault(const SpriteNode* s, const SpriteNode* f);
  bool Sprites();
  bool SpriteOk(const SpriteNode* n) const {
    if (!n) return true;
    const AddressMap::Entry* e = sprites.Find(n);
    return e && e->kind != kFreeList;
  }
  bool ShipOk(const ShipRecord* p) const { return !p || ships.Find(p); }
  // Each false, with the message, when the handle or pointer is not sound; index -1 for a field
  // that is no table. The holder is named only then: the sound case costs no formatting.
  bool SpriteAlive(const SpriteNode* n, const char* holder, const char* field, int index = -1) {
    return SpriteOk(n) || SpriteFault(n, holder, field, index);
  }
  __attribute__((noinline, cold)) bool SpriteFault(const SpriteNode* n, const char* holder, const char* field, int index);
  bool ShipSprite(const ShipRecord* s, const SpriteNode* n, const char* field, int index = -1) {
    return SpriteOk(n) || SpriteAlive(n, Name(s), field, index);
  }
  bool ShipRef(const ShipRecord* s, const ShipRecord* p, const char* field, int index = -1) {
    return ShipOk(p) || ShipPointer(p, Name(s), field, index);
  }
  bool ShipList(ShipRecord* head, ShipHolder holder, const ShipRecord* owner);
  // A ship met twice while its list is walked: a cycle, or a ship in two lists.
  __attribute__((noinline, cold)) bool ListFault(const AddressMap::Entry* e, const ShipRecord* s, ShipHolder holder,
                                                 const ShipRecord* owner, uint32_t n);
  bool ShipPointer(const ShipRecord* p, const char* holder, const char* field, int index = -1) {
    return ShipOk(p) || ShipFault(p, holder, field, index);
  }
  __attribute__((noinline, cold)) bool ShipFault(const ShipRecord* p, const char* holder, const char* field, int index);
  bool ShipFields(const ShipRecord* s);
  bool AllFields(const ShipRecord* head);
  bool SpaceTraffic();
  bool Shots();
  bool WantedSlots(uint32_t* listed, uint32_t* lastBounty);
  bool TrafficOrder();
  bool TrafficAndWanted();
  bool Ui(const UiSystem& ui, const char* name);
  bool Missions(const ShipRecord* s, const MissionRecord* head, const char* list);
  bool Market(const ShipRecord* s, const StationMarket* mk);
  bool Aboard(const ShipRecord* s);
  bool Docked();
  bool PlayerFields();
  bool Run();
};

bool Checker::Fail(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  error = buf;
  return false;
}

bool Checker::SpriteList(SpriteNode* head, SpriteListKind kind, uint32_t* length, SpriteNode** last) {
  uint32_t n = 0;
  *last = nullptr;
  for (SpriteNode* s = head; s; s = s->next, ++n) {
    if (const AddressMap::Entry* e = sprites.Add(s, kind, nullptr)) {
      if (e->kind == kind)
        return Fail("the %s sprite list runs in a cycle: node %u is node %p again", kSpriteListNames[kind], n,
                    static_cast<void*>(s));
      return Fail("sprite node %p is in the %s list and the %s list", static_cast<void*>(s), kSpriteListNames[e->kind],
                  kSpriteListNames[kind]);
    }
    *last = s;
    // The flares (checked once every list is known) and the first free node with a tag, noted
    // while the node is at hand rather than in walks of their own.
    if (kind == kFreeList) {
      if (s->tag != 0 && !taggedFree) taggedFree = s;
    } else {
      for (SpriteNode* f : s->flares)
        if (f) flares.push_back({s, f});
    }
  }
  *length = n;
  return true;
}

std::string FieldName(const char* field, int index) {
  return index < 0 ? std::string(field) : std::string(field) + "[" + std::to_string(index) + "]";
}

bool Checker::SpriteFault(const SpriteNode* n, const char* holder, const char* field, int index) {
  const std::string f = FieldName(field, index);
  if (!sprites.Find(n)) return Fail("%s: %s holds sprite %p, in no sprite list", holder, f.c_str(), static_cast<const void*>(n));
  return Fail("%s: %s holds sprite %p, which is on the free list", holder, f.c_str(), static_cast<const void*>(n));
}

bool Checker::Sprites() {
  flares.clear();
  taggedFree = nullptr;
  uint32_t n = 0;
  SpriteNode* last = nullptr;
  if (!SpriteList(gEngine.mainSprites, kMainList, &n, &last)) return false;
  if (!SpriteList(gEngine.mapSprites, kMapList, &n, &last)) return false;
  if (!SpriteList(gEngine.parkedSprites, kParkedList, &n, &last)) return false;
  if (!SpriteList(gEngine.freeSprites, kFreeList, &n, &last)) return false;
  if (n != gEngine.freeSpriteCount)
    return Fail("the free sprite list holds %u nodes, its count says %u", n, gEngine.freeSpriteCount);
  // The tail is a hint for appending, trusted while the list has nodes.
  if (gEngine.freeSprites && last != gEngine.freeSpritesTail)
    return Fail("the free sprite list ends at %p, its tail says %p", static_cast<void*>(last),
                static_cast<void*>(gEngine.freeSpritesTail));
  if (taggedFree) return Fail("free sprite %p has tag %u", static_cast<const void*>(taggedFree), taggedFree->tag);
  // An emitter's lens flares are nodes of their own, alive as long as it is.
  for (const auto& [holder, f] : flares)
    if (!SpriteOk(f)) return FlareFault(holder, f);
  return true;
}

bool Checker::FlareFault(const SpriteNode* s, const SpriteNode* f) {
  char holder[48];
  std::snprintf(holder, sizeof holder, "sprite %p", static_cast<const void*>(s));
  return SpriteFault(f, holder, "a flare", -1);
}

bool Checker::ListFault(const AddressMap::Entry* e, const ShipRecord* s, ShipHolder holder, const ShipRecord* owner,
                        uint32_t n) {
  const char* where = holder == kInSpace ? "the ship list" : holder == kInHangar ? "a hangar" : "a market";
  if (e->owner == owner && e->kind == holder)
    return Fail("%s%s runs in a cycle: entry %u is %s again", where,
                owner ? (" of ship " + std::to_string(owner->id)).c_str() : "", n, Name(s));
  return Fail("%s is in two lists (%s and another)", Name(s), where);
}

bool Checker::ShipList(ShipRecord* head, ShipHolder holder, const ShipRecord* owner) {
  uint32_t n = 0;
  for (ShipRecord* s = head; s; s = s->next, ++n) {
    if (const AddressMap::Entry* e = ships.Add(s, holder, owner)) return ListFault(e, s, holder, owner, n);
    if (n > kWalkLimit) return Fail("a ship list does not end");
  }
  // Carried craft and ships for sale, after the list itself so a cycle shows as one.
  for (ShipRecord* s = head; s; s = s->next) {
    if (s->hangar && !ShipList(s->hangar, kInHangar, s)) return false;
    if (s->market && !ShipList(s->market->shipsForSale, kForSale, s)) return false;
  }
  return true;
}

bool Checker::ShipFault(const ShipRecord* p, const char* holder, const char* field, int index) {
  return Fail("%s: %s points at ship record %p, in no ship list, hangar or market", holder, FieldName(field, index).c_str(),
              static_cast<const void*>(p));
}

bool Checker::ShipFields(const ShipRecord* s) {
  if (s->self != s) return Fail("%s: self points elsewhere", Name(s));
  if (s->targetsEnd) return Fail("%s: the target list's end marker is set", Name(s));
  for (uint32_t i = 0; i < kShipTargetSlots; ++i)
    if (!ShipRef(s, s->targets[i], "targets", static_cast<int>(i))) return false;
  for (uint32_t i = 0; i < kShipTurretSlots; ++i)
    if (!ShipRef(s, s->turretTargets[i], "turretTargets", static_cast<int>(i))) return false;
  for (uint32_t i = 0; i < kShipPortSlots; ++i)
    if (!ShipRef(s, s->portOccupants[i], "portOccupants", static_cast<int>(i))) return false;
  if (!ShipRef(s, s->portStation, "portStation") || !ShipRef(s, s->owner, "owner")) return false;

  if (!ShipSprite(s, s->body, "body") || !ShipSprite(s, s->shieldFlash, "shieldFlash") ||
      !ShipSprite(s, s->thrustFlame, "thrustFlame"))
    return false;
  for (uint32_t i = 0; i < kShipSirenSlots; ++i)
    if (!ShipSprite(s, s->sirenLights[i], "sirenLights", static_cast<int>(i))) return false;
  for (uint32_t i = 0; i < kShipTurretSlots; ++i)
    if (!ShipSprite(s, s->turretSprites[i], "turretSprites", static_cast<int>(i))) return false;

  if (s->hull && !hulls.Find(s->hull)) return Fail("%s: its hull is no hull of the catalogue", Name(s));
  if (s->traffic && TrafficIndex(s->traffic) >= kTrafficCount)
    return Fail("%s: its traffic record is outside the traffic table", Name(s));
  if (s->traffic) {
    if (const AddressMap::Entry* e = parts.Add(s->traffic, 0, s))
      return Fail("%s and %s hold the same traffic record %u", Name(s), Name(static_cast<const ShipRecord*>(e->owner), 1),
                  TrafficIndex(s->traffic));
  }

  // The ship's own lists, and its slots and posts inside them.
  uint32_t n = 0;
  for (const ItemStack* st = s->items; st; st = st->next) {
    if (parts.Add(st, 1, s)) return Fail("%s: its item list runs in a cycle or shares stack %p", Name(s), static_cast<const void*>(st));
    if (++n > kWalkLimit) return Fail("%s: its item list does not end", Name(s));
    if (!items.Find(st->item)) return Fail("%s: a stack of its items holds no item of the catalogue", Name(s));
  }
  auto inItems = [&](const ItemStack* st, const char* f) {
    if (!st) return true;
    const AddressMap::Entry* e = parts.Find(st);
    if (e && e->kind == 1 && e->owner == s) return true;
    return Fail("%s: %s points at a stack that is not in its item list", Name(s), f);
  };
  if (!inItems(s->shieldSlot, "shieldSlot") || !inItems(s->forwardWeaponSlot, "forwardWeaponSlot") ||
      !inItems(s->armourSlot, "armourSlot") || !inItems(s->thrusterSlot, "thrusterSlot") ||
      !inItems(s->hooverSlot, "hooverSlot") || !inItems(s->hyperdriveSlot, "hyperdriveSlot") ||
      !inItems(s->generatorSlot, "generatorSlot") || !inItems(s->countermeasureSlot, "countermeasureSlot") ||
      !inItems(s->scannerSlot, "scannerSlot") || !inItems(s->radarSlot, "radarSlot") ||
      !inItems(s->escapePodSlot, "escapePodSlot"))
    return false;
  for (uint32_t i = 0; i < kShipLauncherSlots; ++i)
    if (!inItems(s->launcherSlots[i], "a launcher slot")) return false;
  for (uint32_t i = 0; i < kShipTurretSlots; ++i)
    if (!inItems(s->turretSlots[i], "a turret slot")) return false;

  n = 0;
  for (const CrewMember* c = s->crew; c; c = c->next) {
    if (parts.Add(c, 2, s)) return Fail("%s: its crew list runs in a cycle or shares a person", Name(s));
    if (++n > kWalkLimit) return Fail("%s: its crew list does not end", Name(s));
  }
  auto inCrew = [&](const CrewMember* c, const char* f) {
    if (!c) return true;
    const AddressMap::Entry* e = parts.Find(c);
    if (e && e->kind == 2 && e->owner == s) return true;
    return Fail("%s: %s points at a person who is not in its crew list", Name(s), f);
  };
  if (!inCrew(s->captain, "captain")) return false;
  for (const CrewMember* g : s->gunners)
    if (!inCrew(g, "a gunner post")) return false;

  if (!Missions(s, s->missions, "mission list")) return false;
  if (s->market && !Market(s, s->market)) return false;
  return Aboard(s);
}

// A list of missions, carried or offered: it ends, shares no record, and each is of a kind the
// game has and names records of the traffic table.
bool Checker::Missions(const ShipRecord* s, const MissionRecord* head, const char* list) {
  uint32_t n = 0;
  for (const MissionRecord* m = head; m; m = m->next) {
    if (parts.Add(m, 3, s)) return Fail("%s: its %s runs in a cycle or shares a mission", Name(s), list);
    if (++n > kWalkLimit) return Fail("%s: its %s does not end", Name(s), list);
    if (m->kind < 1 || m->kind > 5) return Fail("%s: mission %u of its %s is of kind %u", Name(s), n, list, m->kind);
    if ((m->target && TrafficIndex(m->target) >= kTrafficCount) ||
        (m->destination && TrafficIndex(m->destination) >= kTrafficCount))
      return Fail("%s: a mission of its %s names a traffic record outside the table", Name(s), list);
    if (m->kind == kMissionDeliver && m->cargo && !items.Find(m->cargo))
      return Fail("%s: a delivery of its %s carries no item of the catalogue", Name(s), list);
  }
  return true;
}

// A station's market: the goods are stacks of catalogue items, the board holds no more offers
// than a board makes, the people for hire are off duty.
bool Checker::Market(const ShipRecord* s, const StationMarket* mk) {
  uint32_t n = 0;
  for (const ItemStack* st = mk->goods; st; st = st->next) {
    if (parts.Add(st, 4, s)) return Fail("%s: its goods run in a cycle or share stack %p", Name(s), static_cast<const void*>(st));
    if (++n > kWalkLimit) return Fail("%s: its goods do not end", Name(s));
    if (!items.Find(st->item)) return Fail("%s: goods stack %u holds no item of the catalogue", Name(s), n);
  }
  n = 0;
  for (const CrewMember* c = mk->crewForHire; c; c = c->next) {
    if (parts.Add(c, 5, s)) return Fail("%s: its people for hire run in a cycle or share a person", Name(s));
    if (++n > kWalkLimit) return Fail("%s: its people for hire do not end", Name(s));
    if (c->state != kCrewOffDuty) return Fail("%s: person %u for hire is in state %u", Name(s), n, c->state);
  }
  if (!Missions(s, mk->missionOffers, "board of missions")) return false;
  n = 0;
  for (const MissionRecord* m = mk->missionOffers; m; m = m->next) ++n;
  if (n > kMissionMostOffers) return Fail("%s: its board holds %u offers, more than %u", Name(s), n, kMissionMostOffers);
  return true;
}

// The people aboard and the room they take: berths and cargo space never below nothing nor
// past the hull's, every berth not free taken by a person.
bool Checker::Aboard(const ShipRecord* s) {
  if (const HullDef* h = s->hull) {
    if (s->freeBerths < 0 || s->freeBerths > h->berths)
      return Fail("%s: %d free berths of the hull's %d", Name(s), s->freeBerths, h->berths);
    if (s->freeCargo < 0 || s->freeCargo > h->size - h->hullTonnage)
      return Fail("%s: %d t free cargo space of the hull's %d", Name(s), s->freeCargo, h->size - h->hullTonnage);
    int32_t persons = 0;
    for (const CrewMember* c = s->crew; c; c = c->next) ++persons;
    if (persons + s->freeBerths != h->berths)
      return Fail("%s: %d persons aboard and %d free berths, the hull has %d", Name(s), persons, s->freeBerths, h->berths);
  }
  return true;
}

bool Checker::AllFields(const ShipRecord* head) {
  for (const ShipRecord* r = head; r; r = r->next) {
    if (!ShipFields(r)) return false;
    if (r->hangar && !AllFields(r->hangar)) return false;
    if (r->market && !AllFields(r->market->shipsForSale)) return false;
  }
  return true;
}

// A ship in space that stands for a galaxy record holds it as live.
bool Checker::SpaceTraffic() {
  for (const ShipRecord* s = gShipList; s; s = s->next)
    if (s->traffic && s->traffic->state != kTrafficLive)
      return Fail("%s in space holds traffic record %u in state %u, not live", Name(s), TrafficIndex(s->traffic),
                  s->traffic->state);
  return true;
}

bool Checker::Shots() {
  uint32_t n = 0;
  for (ShotRecord* s = gShotList; s; s = s->next, ++n)
    if (shots.Add(s, 1, nullptr)) return Fail("the shot list runs in a cycle (entry %u)", n);
  n = 0;
  for (ShotRecord* s = gShotPool; s; s = s->next, ++n)
    if (const AddressMap::Entry* e = shots.Add(s, 2, nullptr))
      return Fail(e->kind == 2 ? "the shot pool runs in a cycle (entry %u)" : "shot %u of the pool is also a live shot", n);
  if (n != gShotPoolCount) return Fail("the shot pool holds %u records, its count says %u", n, gShotPoolCount);
  n = 0;
  for (ShotRecord* s = gShotList; s; s = s->next, ++n) {
    if (s->self == s && ShipOk(s->target) && ShipOk(s->firer) && SpriteOk(s->sprite) && SpriteOk(s->trail)) continue;
    const std::string me = "live shot " + std::to_string(n);
    if (s->self != s) return Fail("%s: self points elsewhere", me.c_str());
    if (!ShipPointer(s->target, me.c_str(), "target") || !ShipPointer(s->firer, me.c_str(), "firer")) return false;
    if (!SpriteAlive(s->sprite, me.c_str(), "sprite") || !SpriteAlive(s->trail, me.c_str(), "trail")) return false;
  }
  n = 0;
  for (ShotRecord* s = gShotPool; s; s = s->next, ++n)
    if (s->sprite || s->trail || s->target || s->firer)
      return Fail("pooled shot %u still holds a sprite or a ship", n);
  return true;
}

// The walk of the traffic table: the first record whose target is outside the table, and when
// the list is judged, the first with a bounty above the floor that is not listed. It reads the
// table's own records and the list's first slots, at indices below their sizes, so no check the
// sanitizers would add to these reads could ever fail: they are left out of the one loop that
// costs most of all the checks.
__attribute__((no_sanitize("address", "undefined"))) void WalkTraffic(bool judgeWanted, uint32_t floor, uint32_t listed,
                                                                      uint32_t* badTarget, uint32_t* missing) {
  const TrafficRecord* const begin = gTraffic;
  const TrafficRecord* const end = gTraffic + kTrafficCount;
  uint32_t bad = kTrafficCount, left = judgeWanted ? kTrafficCount : 0;
  for (uint32_t i = 0; i < kTrafficCount; ++i) {
    const TrafficRecord& r = gTraffic[i];
    const TrafficRecord* t = r.target;
    // The range test written out: a sanitized helper is not inlined into this loop.
    if (t && (t < begin || t >= end) && bad == kTrafficCount) bad = i;
    if (left == kTrafficCount && r.bounty > floor) {
      bool found = false;
      for (uint32_t k = 0; k < listed && k < kMostWantedCount && !found; ++k) found = gMostWanted[k] == &r;
      if (!found) left = i;
    }
  }
  *badTarget = bad;
  if (judgeWanted) *missing = left;
}

// The most-wanted slots: sorted, no gaps, no record twice. The listed count and the last
// bounty are what the walk of the table needs.
bool Checker::WantedSlots(uint32_t* listedOut, uint32_t* lastBountyOut) {
  bool emptySeen = false;
  uint32_t lastBounty = UINT32_MAX, listed = 0;
  for (uint32_t i = 0; i < kMostWantedCount; ++i) {
    const TrafficRecord* r = gMostWanted[i];
    if (!r || r == &gWantedSentinel) {
      emptySeen = true;
      continue;
    }
    if (TrafficIndex(r) >= kTrafficCount) return Fail("most-wanted slot %u points outside the traffic table", i);
    if (emptySeen) return Fail("most-wanted slot %u is listed after an empty slot", i);
    if (r->bounty == 0) return Fail("most-wanted slot %u: record %u has no bounty", i, TrafficIndex(r));
    if (r->bounty > lastBounty) return Fail("most-wanted slot %u: bounty %u above the slot before it (%u)", i, r->bounty, lastBounty);
    for (uint32_t j = 0; j < i; ++j)
      if (gMostWanted[j] == r) return Fail("most-wanted slots %u and %u hold the same record", j, i);
    lastBounty = r->bounty;
    ++listed;
  }
  if (gWantedSentinel.bounty != 0) return Fail("the most-wanted sentinel has a bounty");
  *listedOut = listed;
  *lastBountyOut = lastBounty;
  return true;
}

// The traffic table's checks and the most-wanted list's, with one walk of the table for both
// (it is far bigger than the cache): each record's target is inside the table, and the list
// holds the highest bounties. Their failures are reported in the order the checks are made:
// the targets, the tick order and cursor, then the list's slots, then a record left off it.
bool Checker::TrafficAndWanted() {
  uint32_t listed = 0, lastBounty = 0;
  const bool slotsSound = WantedSlots(&listed, &lastBounty);
  std::string slotsError;
  if (!slotsSound) slotsError.swap(error);
  // The list holds the highest bounties of the table: nobody left out is wanted more than the
  // last listed (anyone with a bounty, while the list has room). An arcade game's waves are no
  // galaxy: their records are never filed.
  const bool judgeWanted = slotsSound && gPlayerState.gameMode != kGameModeArcade;
  const uint32_t floor = listed == kMostWantedCount ? lastBounty : 0;
  uint32_t badTarget = kTrafficCount, missing = kTrafficCount;
  WalkTraffic(judgeWanted, floor, listed, &badTarget, &missing);
  if (badTarget < kTrafficCount) return Fail("traffic record %u: its target is outside the table", badTarget);
  if (!TrafficOrder()) return false;
  if (!slotsSound) {
    error.swap(slotsError);
    return false;
  }
  if (missing < kTrafficCount)
    return Fail("traffic record %u (bounty %u) is missing from the most-wanted list (%u listed, the last at %u)", missing,
                gTraffic[missing].bounty, listed, lastBounty);
  return true;
}

bool Checker::TrafficOrder() {
  if (!gTrafficCursor) return true;
  // The tick order is a permutation once a galaxy exists. It changes only with a new galaxy:
  // an order equal to the last one found a permutation is one, and is not counted again.
  if (!orderKnown || std::memcmp(gTrafficOrder, knownOrder, sizeof knownOrder) != 0) {
    orderKnown = false;
    if (++orderGeneration == 0) {   // the stamps wrapped: clear them so none reads as this walk's
      std::memset(orderSeen, 0, sizeof orderSeen);
      orderGeneration = 1;
    }
    for (uint32_t i = 0; i < kTrafficCount; ++i) {
      const uint32_t k = gTrafficOrder[i];
      if (k >= kTrafficCount || orderSeen[k] == orderGeneration)
        return Fail("the traffic order is no permutation (position %u holds %u)", i, k);
      orderSeen[k] = orderGeneration;
    }
    std::memcpy(knownOrder, gTrafficOrder, sizeof knownOrder);
    orderKnown = true;
  }
  if (gTrafficCursorIndex >= kTrafficCount) return Fail("the traffic cursor's position %u is past the table", gTrafficCursorIndex);
  if (gTrafficCursor != &gTraffic[gTrafficOrder[gTrafficCursorIndex]])
    return Fail("the traffic cursor is record %u, its position %u holds record %u", TrafficIndex(gTrafficCursor),
                gTrafficCursorIndex, gTrafficOrder[gTrafficCursorIndex]);
  return true;
}

bool Checker::Ui(const UiSystem& ui, const char* name) {
  const char* me = name;
  if (ui.self && ui.self != &ui) return Fail("%s: self points elsewhere", name);
  if (!ShipPointer(ui.shownShip, me, "shownShip") || !ShipPointer(ui.selectedCraft, me, "selectedCraft") ||
      !ShipPointer(ui.dockedStation, me, "dockedStation"))
    return false;
  if (!SpriteAlive(ui.cursorNode, me, "cursorNode") || !SpriteAlive(ui.cursorTwinNode, me, "cursorTwinNode")) return false;
  if (ui.currentWindow >= kUiWindowCount || ui.previousWindow >= kUiWindowCount)
    return Fail("%s: window %u (previous %u) past the table", name, ui.currentWindow, ui.previousWindow);
  if (ui.windowStackDepth > kUiWindowStackDepth) return Fail("%s: window stack %u deep", name, ui.windowStackDepth);
  for (uint32_t i = 0; i < ui.windowStackDepth; ++i)
    if (ui.windowStack[i].window >= kUiWindowCount || ui.windowStack[i].opened >= kUiWindowCount)
      return Fail("%s: window stack entry %u names a window past the table", name, i);
  for (uint32_t w = 0; w < kUiWindowCount; ++w)
    if (ui.windows[w].focus >= kUiElementCount) return Fail("%s: window %u focuses element %u", name, w, ui.windows[w].focus);
  return true;
}

// The ship screens and the station agree: the ship they show docked is the player's, in the
// station's hangar and owned by it.
bool Checker::Docked() {
  const char* me = "the ship screens";
  if (gSystemFrameFn != &RunShipScreenFrame) return true;
  const ShipRecord* ship = gShipUi.shownShip;
  if (!ship) return Fail("%s show no ship", me);
  const ShipRecord* station = gShipUi.dockedStation;
  if (!station) return true;
  if (ship != gPlayerState.playerShip) return Fail("%s show %s docked, the player flies %s", me, Name(ship), Name(gPlayerState.playerShip, 1));
  const AddressMap::Entry* e = ships.Find(ship);
  if (!e || e->kind != kInHangar || e->owner != station)
    return Fail("%s show %s docked at %s, but it is not in the station's hangar", me, Name(ship), Name(station, 1));
  if (ship->owner != station) return Fail("%s show %s docked at %s, its owner is another", me, Name(ship), Name(station, 1));
  if (!station->market) return Fail("%s show %s docked at %s, which has no market", me, Name(ship), Name(station, 1));
  return true;
}

// The player's account: credits never below nothing (an account saturates, never wraps); the
// hangar within the hull's capacity; and the guard rule aboard the player's ship: every
// prisoner has a free guard (the galaxy's own ships carry theirs as generated, unguarded).
bool Checker::PlayerFields() {
  const ShipRecord* ship = gPlayerState.playerShip;
  if (!ship || gPlayerState.gameMode == kGameModeArcade) return true;
  if (ship->credits < 0) return Fail("the player's %s holds %d credits", Name(ship), ship->credits);
  // The player's hangar: no more craft than the hull takes, each of them the ship's own.
  uint32_t craft = 0;
  for (const ShipRecord* c = ship->hangar; c; c = c->next, ++craft)
    if (c->owner != ship) return Fail("the player's %s carries %s, owned by another", Name(ship), Name(c, 1));
  const int32_t capacity = ship->hull ? std::max(ship->hull->hangarCapacity, 0) : 0;
  if (ship->hull && craft > static_cast<uint32_t>(capacity))
    return Fail("the player's %s carries %u craft, its hull takes %d", Name(ship), craft, capacity);
  const GuardCount g = CountGuards(ship);
  if (g.prisoners > g.freeGuards) return Fail("the player's %s: %u prisoners and %u free guards", Name(ship), g.prisoners, g.freeGuards);
  return true;
}

bool Checker::Run() {
  sprites.Clear();
  ships.Clear();
  shots.Clear();
  parts.Clear();
  hulls.Clear();
  items.Clear();
  if (!Sprites()) return false;
  uint32_t n = 0;
  for (const ItemDef* d = gItemList; d; d = d->next)
    if (items.Add(d, 1, nullptr) || ++n > kWalkLimit) return Fail("the item list runs in a cycle");
  n = 0;
  for (const HullDef* h = gHullList; h; h = h->next)
    if (hulls.Add(h, 1, nullptr) || ++n > kWalkLimit) return Fail("the hull list runs in a cycle");
  if (!ShipList(gShipList, kInSpace, nullptr)) return false;
  // Every record in every holder, now that each one is known.
  if (!AllFields(gShipList) || !SpaceTraffic()) return false;
  if (!Shots()) return false;

  const char* player = "the player block";
  if (!ShipPointer(gPlayerState.playerShip, player, "playerShip")) return false;
  for (uint32_t k = 0; k < kPlayerSpriteHandles; ++k)
    if (!SpriteAlive(*PlayerSpriteHandle(&gPlayerState, k), player, "sprite handle", static_cast<int>(k))) return false;
  if (!ShipPointer(gHyperMap.ship, "the hyper map", "ship") || !SpriteAlive(gHyperMap.cursor, "the hyper map", "cursor"))
    return false;
  if (!Ui(gTitleUi, "the title screens") || !Ui(gShipUi, "the ship screens") || !Ui(gGameloopUi, "the flight popup"))
    return false;
  if (!Docked() || !PlayerFields()) return false;
  if (!SpriteAlive(gProgressBarSprite, "the loading screen", "the progress bar") ||
      !SpriteAlive(gIntroTitleSprite, "the intro", "the title model"))
    return false;
  return TrafficAndWanted();
}

}  // namespace

std::string FirstBrokenInvariant() {
  static Checker checker;
  checker.error.clear();
  checker.Run();
  return checker.error;
}
