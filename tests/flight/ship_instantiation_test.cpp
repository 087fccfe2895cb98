/*
 * Checks the way from a traffic record to a live ship and back. InstantiateTrafficShip fills a
 * ship that is already in the global list, and StoreShipToTrafficRecord puts its state into the
 * record, taking the ship out of the list unless it is told the ship docked. The tests share that
 * list, the player state and the random generators, so they set the generators by hand and empty
 * the list between cases. Others start asteroids from a hull, send arcade ships at the player and
 * turn a live ship's pointers into list positions.
 */
#include "flight/ships/ship_instantiation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <tuple>

#include "flight/combat/docking_ports.h"
#include "flight/ship_fixture.h"
#include "flight/ships/crew.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_image.h"
#include "flight/ships/ship_sprites.h"
#include "flight/ships/shots.h"
#include "galaxy/station_economy.h"
#include "platform/byte_image.h"

namespace {

class Instantiation : public ShipTest {
 protected:
  // Kept in the fixture so that the records outlast the test body, as live ships hold pointers to
  // them.
  std::vector<TrafficRecord> records;

  // The ship joins the list before it is filled, and the list owns it: the returned pointer is
  // dead after DeleteAllShips or after an undocked write back.
  ShipRecord* Live(TrafficRecord* rec) {
    ShipRecord* s = AppendNewShip();
    InstantiateTrafficShip(s, rec);
    return s;
  }

  // Everything that must come out the same for one record, as comparable text: name, stacks
  // (armour and ore counts left out: they are free draws), crew, craft, market equipment.
  static std::string Fingerprint(const ShipRecord* s) {
    std::string f = std::string(s->name) + "|";
    for (const ItemStack* st = s->items; st; st = st->next) {
      f += std::to_string(st->item->id);
      // Armour and mineable stacks still give their id, so a missing stack shows even though its
      // count is free. Two units of item 907 read as "907x2,", while an armour stack gives its
      // bare id and a comma.
      if (st->item->type != kItemArmour && !(st->item->flags & kItemMineable)) (f += "x") += std::to_string(st->count);
      f += ",";
    }
    f += "|";
    for (const CrewMember* c = s->crew; c; c = c->next)
      f += std::to_string(c->seed) + ":" + std::to_string(c->state) + ":" + std::to_string(c->finePoints) + ",";
    // A ship may have no captain, for instance when its hull has no crew posts; that reads as 0.
    f += "|captain " + std::to_string(s->captain ? s->captain->seed : 0) + "|";
    for (const ShipRecord* c = s->hangar; c; c = c->next) f += std::string(c->name) + "/" + std::to_string(c->hull->id) + ",";
    if (s->market) {
      // Of the market's goods, commodities are left out altogether, id and count, so just the
      // other items have to agree.
      f += "|market " + std::to_string(s->market->economyType) + "/" + std::to_string(s->market->demandedTier) + ":";
      for (const ItemStack* st = s->market->goods; st; st = st->next)
        if (st->item->type != kItemCommodity) f += std::to_string(st->item->id) + "x" + std::to_string(st->count) + ",";
    }
    return f;
  }
};

// Builds a ship twice from one record while gRandState and gGenState hold different values each
// time. Equal fingerprints show that the draws behind them depend on the record's seeds and not on
// what the generators held before.
TEST_F(Instantiation, TheSameRecordGivesTheSameShipWhateverTheGeneratorsHeld) {
  const struct {
    uint32_t role;
    uint16_t contents;
    uint32_t craft;
  } cases[] = {
      {kRoleTradeStation, kContentsTradeStation, 2}, {kRolePoliceStation, kContentsPoliceStation, 0},
      {kRolePirateBase, kContentsPirateBase, 1},     {kRolePolice, kContentsPrisoners, 0},
      {kRoleTrader, kContentsGoods, 0},              {kRolePassengerTransport, kContentsPassengers, 0},
      {kRolePirate, kContentsGoods, 3},              {kRoleMiner, kContentsOre, 0},
      {kRoleBountyHunter, kContentsNothing, 0},
  };
  for (const auto& c : cases) {
    HullDef* hull = HullForRole(c.role, c.craft > 0);
    ASSERT_NE(hull, nullptr) << c.role;
    TrafficRecord rec = Record(c.role, 1000 + c.role, hull, c.contents);
    rec.bounty = 40;
    rec.hangarCount = c.craft;
    // RANMAR gives the armour count and the drive's charge, which the record does not fix.
    SeedRanmar(1802, 9373);
    gRandState = 1;
    gGenState = 2;
    ShipRecord* a = Live(&rec);
    EXPECT_EQ(rec.state, kTrafficLive);
    // Taken as text now, because the ship and its lists are gone after DeleteAllShips.
    const std::string first = Fingerprint(a);
    DeleteAllShips();
    SeedRanmar(1802, 9373);
    gRandState = 987654321;
    gGenState = 123456789;
    // The record is still marked live from the first build, as nothing was written back; the
    // second build takes it as it stands.
    ShipRecord* b = Live(&rec);
    EXPECT_EQ(Fingerprint(b), first) << c.role;
    EXPECT_EQ(b->traffic, &rec);
    EXPECT_EQ(b->controller, kControllerComputer);
    EXPECT_EQ(b->aiState, kAiDecide);
    // The low nine bits of the seed start the timer somewhere in 0 to 511, so ships do not all act
    // on the same tick: seed 1007 gives 495.
    EXPECT_EQ(b->eventTimer, static_cast<int32_t>(rec.seed & 511));
    EXPECT_EQ(b->jumpSectorX, rec.sectorX);
    ASSERT_NE(b->body, nullptr);
    if (hull->crewPosts > 0) {
      ASSERT_NE(b->captain, nullptr);
      // The captain's seed is the record's plus one, and the record's bounty of 40 becomes the
      // captain's fine points.
      EXPECT_EQ(b->captain->seed, rec.seed + 1);
      EXPECT_EQ(b->captain->finePoints, 40);
    }
    uint32_t craft = 0;
    const ShipRecord* firstCraft = b->hangar;
    // The craft of one carrier share a hull, so each is compared with the first; the loop header
    // also counts them.
    for (const ShipRecord* k = b->hangar; k; k = k->next, ++craft) EXPECT_EQ(k->hull, firstCraft->hull);
    // A hull with room for one craft gives one, even where the case asks for two.
    EXPECT_EQ(craft, std::min<uint32_t>(c.craft, hull->hangarCapacity)) << c.role;
    DeleteAllShips();
  }
}

TEST_F(Instantiation, PoliceStationsFillTheirBerthsWithPrisonersAndPiratesTakeOne) {
  TrafficRecord rec = Record(kRolePoliceStation, 55, HullForRole(kRolePoliceStation), kContentsPoliceStation);
  ShipRecord* station = Live(&rec);
  // Prisoners are taken in until no berth is left.
  EXPECT_EQ(station->freeBerths, 0);
  ASSERT_NE(station->market, nullptr);
  EXPECT_EQ(station->market->economyType, 0u);
  EXPECT_EQ(station->market->crewForHire, nullptr);
  // Reuses the storage that the station's traffic field still points to. That works here because
  // the station is not written back afterwards.
  rec = Record(kRolePirate, 56, HullForRole(kRolePirate));
  ShipRecord* pirate = Live(&rec);
  int prisoners = 0;
  for (const CrewMember* c = pirate->crew; c; c = c->next) prisoners += c->state == kCrewPrisoner;
  // An upper bound, since a pirate may also carry no prisoner at all.
  EXPECT_LE(prisoners, 1);
  EXPECT_GE(pirate->freeBerths, 0);
}

TEST_F(Instantiation, FillLoopsStopWhenNothingMoreGoesIn) {
  // A hold too small for any commodity and a ship without berths: the loops end at once.
  HullDef tight = *HullForRole(kRoleTrader);
  // Cuts the copy off from the real hull list, which it would otherwise lead into.
  tight.next = nullptr;
  tight.berths = 0;
  tight.crewPosts = 0;
  TrafficRecord rec = Record(kRoleTrader, 9, &tight, kContentsGoods);
  ShipRecord* s = Live(&rec);
  int32_t before = s->freeCargo;
  EXPECT_GE(before, 0);
  rec.contentsKind = kContentsPassengers;
  ShipRecord* p = Live(&rec);
  // With neither posts nor berths nobody can come aboard, so the passenger loop has to end on the
  // first refusal instead of waiting for a number to be reached.
  EXPECT_EQ(p->crew, nullptr);
  // A hangar count beyond what the hull holds is held to its capacity.
  HullDef* carrierHull = HullForRole(kRolePirate, true);
  TrafficRecord carrier = Record(kRolePirate, 10, carrierHull);
  // Read as signed this would be -16, below any capacity, so the limit has to be applied unsigned
  // for the hangar to come out full.
  carrier.hangarCount = 0xFFFFFFF0u;
  ShipRecord* c = Live(&carrier);
  EXPECT_EQ(CountShips(c->hangar), static_cast<uint32_t>(carrierHull->hangarCapacity));
}

// The kind depends on role and cargo together. Passengers count on a passenger transport but not
// on a bounty hunter, prisoners count on a police ship but not on a transport, and the stations
// and the pirate base get their own kind with nothing added.
TEST_F(Instantiation, WriteBackGivesTheContentsKindOfWhatIsAboard) {
  ItemDef* commodity = gFirstCommodity;
  ItemDef* ore = nullptr;
  for (ItemDef* i = gItemList; i && !ore; i = i->next)
    if (i->flags & kItemMineable) ore = i;
  ASSERT_NE(ore, nullptr);
  struct Case {
    uint32_t role;
    int cargo;   // 0 none, 1 commodity, 2 ore, 3 passenger, 4 prisoner
    uint16_t kind;
  } cases[] = {
      {kRoleMiner, 0, kContentsNothing},          {kRoleMiner, 2, kContentsOre},
      {kRoleTrader, 1, kContentsGoods},           {kRolePirate, 0, kContentsNothing},
      {kRolePassengerTransport, 3, kContentsPassengers}, {kRolePassengerTransport, 4, kContentsNothing},
      {kRolePolice, 4, kContentsPrisoners},       {kRoleBountyHunter, 3, kContentsNothing},
      {kRoleTradeStation, 0, kContentsTradeStation}, {kRolePoliceStation, 0, kContentsPoliceStation},
      {kRolePirateBase, 0, kContentsPirateBase},
  };
  for (const Case& c : cases) {
    TrafficRecord rec = Record(c.role, 300 + c.role, HullForRole(c.role));
    ShipRecord* s = Live(&rec);
    // Makes room by hand, because the outfit may have left none and a refused unit would spoil the
    // case.
    s->freeCargo += 1000;
    s->freeBerths += 2;
    if (c.cargo == 1) AddItemUnit(s, commodity);
    if (c.cargo == 2) AddItemUnit(s, ore);
    if (c.cargo == 3) AddPassenger(s, 5);
    if (c.cargo == 4) AddPrisoner(s, 6);
    // False means not docked: the ship leaves the list, so each case starts with an empty one.
    StoreShipToTrafficRecord(s, &rec, false);
    EXPECT_EQ(rec.contentsKind, c.kind) << c.role << " " << c.cargo;
    EXPECT_EQ(rec.state, kTrafficInSector);
    EXPECT_EQ(gShipList, nullptr);
  }
}

TEST_F(Instantiation, WritingBackDockedChangesOnlyTheRecord) {
  TrafficRecord rec = Record(kRoleTrader, 12, HullForRole(kRoleTrader), kContentsGoods);
  rec.bounty = 300;
  ShipRecord* s = Live(&rec);
  // The record was made in sector 3, so a 9 in it afterwards can only have come from the ship.
  s->sectorX = 9;
  // One past the record ends the range, so the copy holds all its bytes and a changed field shows
  // below. Things the ship merely points to are not covered.
  std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(s), reinterpret_cast<uint8_t*>(s + 1));
  StoreShipToTrafficRecord(s, &rec, true);
  EXPECT_EQ(rec.state, kTrafficDocked);
  EXPECT_EQ(rec.sectorX, 9);
  EXPECT_EQ(rec.bounty, 300);
  EXPECT_EQ(rec.hull, s->hull);
  // With a bounty of 300 and no rival, the record heads the list of the most wanted.
  EXPECT_EQ(gMostWanted[0], &rec);
  EXPECT_EQ(Ships(), std::vector<ShipRecord*>{s});
  EXPECT_EQ(std::memcmp(before.data(), s, sizeof *s), 0);
}

TEST_F(Instantiation, ThePoliceLeaveOnlyWhenTheLastPolicePresenceGoes) {
  TrafficRecord a = Record(kRolePolice, 21, HullForRole(kRolePolice));
  TrafficRecord b = Record(kRolePolice, 22, HullForRole(kRolePolice));
  ShipRecord* first = Live(&a);
  Live(&b);
  // Set by hand; the flag has to outlast the first departure, while the second police ship is
  // still there.
  gPoliceArrived = 1;
  StoreShipToTrafficRecord(first, &a, false);
  EXPECT_EQ(gPoliceArrived, 1);
  StoreShipToTrafficRecord(gShipList, &b, false);
  EXPECT_EQ(gPoliceArrived, 0);
}

// The whole way: a sector of generated records goes live, is placed, and is written back, with
// the player's ship, shots and targets around it; nothing is left pointing at a ship that left.
TEST_F(Instantiation, ASectorGoesLiveAndIsWrittenBackLeavingNoReferenceBehind) {
  const uint32_t roles[] = {kRoleTradeStation, kRolePolice, kRoleTrader, kRoleTrader, kRolePassengerTransport,
                            kRolePirate, kRolePirate, kRoleMiner, kRoleBountyHunter, kRolePirateBase};
  const uint16_t contents[] = {kContentsTradeStation, kContentsNothing, kContentsGoods, kContentsGoods,
                               kContentsPassengers, kContentsGoods, kContentsNothing, kContentsOre,
                               kContentsNothing, kContentsPirateBase};
  // Sized once, before ships take the addresses of the records; growing the vector later would
  // move them.
  records.resize(std::size(roles));
  uint32_t seed = 0xC0FFEE;
  for (size_t i = 0; i < std::size(roles); ++i) {
    // Each seed is stepped from the last, so the records differ from one another but every run
    // gets the same ones.
    seed = StepGenerator(seed);
    records[i] = Record(roles[i], seed, HullForRole(roles[i], roles[i] == kRolePirate), contents[i]);
    records[i].hangarCount = roles[i] == kRolePirate ? 2 : 0;
  }
  // The player's ship is built without a traffic record, which is why the exit loop must pass over
  // it.
  ShipRecord* player = AppendNewShip();
  player->hull = HullForRole(kRoleTrader);
  player->role = kRoleTrader;
  CreateShipSprites(player, 0.0f, 0.0f, 0);
  gPlayerState.playerShip = player;
  for (TrafficRecord& r : records) Live(&r);
  ASSERT_EQ(CountShips(gShipList), records.size() + 1);
  for (ShipRecord* s : Ships()) {
    EXPECT_NE(s->body, nullptr);
    if (s == player) continue;
    // Ten ships are offered to a target list that holds nine, so the last is refused here and the
    // result is ignored.
    AddShipTarget(player, s);
    AddShipTarget(s, player);
    if (s->next) AddShipTarget(s, s->next);
  }
  ShotRecord shots[3]{};
  shots[0].firer = gShipList->next;
  shots[1].target = gShipList->next->next;
  shots[0].next = &shots[1];
  gShotList = &shots[0];

  // Sector exit: every ship but the player's goes back to its record.
  while (gShipList != player || player->next) {
    // Takes the head, or the ship behind the player once the player is the head. It is looked up
    // afresh on each pass because storing a ship removes it.
    ShipRecord* s = gShipList == player ? player->next : gShipList;
    StoreShipToTrafficRecord(s, s->traffic, false);
  }
  // The shots live on the stack, so they are unlinked before a later reset can walk the list.
  gShotList = nullptr;
  EXPECT_EQ(Ships(), std::vector<ShipRecord*>{player});
  for (ShipRecord* t : player->targets) EXPECT_EQ(t, nullptr);
  EXPECT_EQ(shots[0].firer, nullptr);
  EXPECT_EQ(shots[1].target, nullptr);
  EXPECT_EQ(gPlayerState.playerShip, player);
  for (const TrafficRecord& r : records) {
    EXPECT_EQ(r.state, kTrafficInSector);
    // Pirates get an upper bound, as their hull may hold fewer than the two craft asked for; the
    // others must stay at 0.
    EXPECT_EQ(r.kind == kRolePirate ? r.hangarCount <= 2 : r.hangarCount == 0, true);
  }
  // Every faded sprite dies at the next update; only the player's stay.
  uint32_t shown = 0;
  for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next) shown += n->fadeRate >= 0.0f;
  // One body and one sprite for each turret and siren: 4 turrets and 2 sirens would make 7.
  // Sprites on their way out have a negative fadeRate and are not counted.
  EXPECT_EQ(shown, 1u + player->hull->turretCount + player->hull->sirenCount);
}

TEST_F(Instantiation, AsteroidsTakeTheirNameAndOreFromTheHull) {
  HullDef* rock = gAsteroidHulls50[0];
  ASSERT_NE(rock, nullptr);
  ShipRecord* s = AppendNewShip();
  // True also puts the rock into space with a sprite; the fragment further down passes false and
  // gets no body.
  InitShipFromHull(s, rock, true);
  EXPECT_EQ(s->role, kRoleAsteroid);
  EXPECT_STREQ(s->name, TextLine(&gTextBank, rock->textLine + 1));
  ASSERT_NE(s->body, nullptr);
  EXPECT_GE(s->body->spinZ, 100);
  EXPECT_LE(s->body->spinZ, 400);
  EXPECT_GT(s->body->vx, 0.0f);
  EXPECT_EQ(s->body->vx, s->body->vy);
  // Ore needs a hold, so it is expected just where the size exceeds the tonnage of the hull
  // itself.
  if (rock->size > rock->hullTonnage) {
    EXPECT_NE(s->items, nullptr);
  }
  gRandomFloatIndex = 65535;   // the table cursor wraps
  ShipRecord* second = AppendNewShip();
  InitShipFromHull(second, rock, true);
  EXPECT_LT(gRandomFloatIndex, 200u);
  // Raw memory on purpose: InitShipFromHull has to set self, id and the null body without relying
  // on a zeroed record.
  auto* fragment = static_cast<ShipRecord*>(std::malloc(sizeof(ShipRecord)));
  InitShipFromHull(fragment, gAsteroidHulls10[0], false);
  EXPECT_EQ(fragment->self, fragment);
  EXPECT_NE(fragment->id, 0u);
  EXPECT_EQ(fragment->body, nullptr);
  // Hands the fragment to the asteroid, so it is freed along with it.
  s->hangar = fragment;
}

TEST_F(Instantiation, ALiveShipsImageNamesItsListsByPosition) {
  TrafficRecord rec = Record(kRolePirate, 77, HullForRole(kRolePirate, true));
  rec.hangarCount = 1;
  // The records sit in the global table because TrafficIndex turns a pointer into a place there;
  // slot 0 becomes reference 0.
  gTraffic[0] = gTraffic[1] = rec;
  ShipRecord* a = Live(&gTraffic[0]);
  ShipRecord* b = Live(&gTraffic[1]);
  a->targets[0] = b;
  b->owner = a;
  const ShipImageRefs refs = ShipImageRefsFor(a, gEngine.mainSprites, TrafficIndex);
  EXPECT_EQ(refs.hangar, kNoOrdinal);
  EXPECT_EQ(refs.market, 0u);
  EXPECT_EQ(refs.captain, 0u);
  // Ships are named by their place in gShipList: a is 0 and b is 1.
  EXPECT_EQ(refs.targets[0], 1u);
  EXPECT_EQ(refs.targets[1], kNoOrdinal);
  EXPECT_EQ(refs.hull, a->hull->id);
  EXPECT_EQ(refs.traffic, 0u);
  EXPECT_EQ(ShipImageRefsFor(b, gEngine.mainSprites, TrafficIndex).owner, 0u);
  uint32_t generator = 0;
  // The slot points into the ship's own items list, and the walk relies on that: it ends only on
  // meeting that stack.
  for (const ItemStack* s = a->items; s != a->generatorSlot; s = s->next) ++generator;
  EXPECT_EQ(refs.generatorSlot, generator);
  uint32_t body = 0;
  for (const SpriteNode* n = gEngine.mainSprites; n != a->body; n = n->next) ++body;
  EXPECT_EQ(refs.body, body);

  std::vector<uint8_t> image;
  ByteWriter w(image);
  ASSERT_TRUE(WriteShipImage(w, *a, refs));
  ShipRecord back;
  ShipImageRefs refsBack{};
  ByteReader r(image);
  ASSERT_TRUE(ReadShipImage(r, &back, &refsBack));
  EXPECT_STREQ(back.name, a->name);
  EXPECT_EQ(back.seed, a->seed);
  EXPECT_EQ(back.energy, a->energy);
  EXPECT_EQ(refsBack.generatorSlot, generator);
  EXPECT_EQ(refsBack.traffic, 0u);
}

TEST_F(Instantiation, ArcadeShipsGoStraightForALivePlayer) {
  ShipRecord* player = AppendNewShip();
  player->hull = HullForRole(kRoleTrader);
  CreateShipSprites(player, 0.0f, 0.0f, 0);
  gPlayerState.playerShip = player;
  TrafficRecord rec = Record(kRolePirate, 88, HullForRole(kRolePirate, true), kContentsGoods);
  rec.hangarCount = 1;
  ShipRecord* wave = AppendNewShip();
  InstantiateArcadeShip(wave, &rec);
  EXPECT_EQ(wave->targets[0], player);
  EXPECT_EQ(wave->aiState, kAiAttack);
  EXPECT_EQ(rec.state, kTrafficLive);
  EXPECT_NE(wave->hangar, nullptr);
  for (const ItemStack* s = wave->items; s; s = s->next) EXPECT_NE(s->item->type, kItemCommodity);   // no contents
  ASSERT_NE(wave->body, nullptr);
  // The player's sprites were made at 0, 0, so this is the distance to the player. The tolerance
  // allows for rounding in the sine and cosine sums.
  EXPECT_NEAR(std::hypot(wave->body->x, wave->body->y), 10.0f, 1e-3);
  // A running death countdown makes the player no target: the next ship gets an empty target list
  // and decides for itself.
  player->deathCountdown = 40;
  ShipRecord* late = AppendNewShip();
  InstantiateArcadeShip(late, &rec);
  EXPECT_EQ(late->targets[0], nullptr);
  EXPECT_EQ(late->aiState, kAiDecide);
}

}  // namespace
