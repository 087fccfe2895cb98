// Ships built by hand for fights: a bare ship of a chosen hull with the kit and people a test
// gives it, the cached text sections and fade ramp start-up sets, and a clean galaxy and career
// around it (ShipTest resets them).
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "engine/game_globals.h"
#include "engine/text_format.h"
#include "flight/combat/ship_death.h"
#include "flight/ship_fixture.h"
#include "flight/ships/crew.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/career.h"
#include "galaxy/graveyard.h"

class CombatTest : public ShipTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    FindCachedSectionLines();
    for (int i = 0; i < 100; ++i) gFadeRamp[i] = static_cast<float>(i) * 0.01010101f * 0.9f + 0.1f;
    gRandomAngleIndex = 0;
    gRandomFloatIndex = 0;
    gPercentIndex = 0;
  }

  // A ship hull (a traffic role flies it) with room, berths and crew posts.
  static HullDef* ShipHull(uint32_t turrets = 0) {
    return FindHull([turrets](const HullDef* h) {
      bool flown = false;
      for (int32_t w : h->spawnWeight) flown |= w > 0;
      return flown && h->turretCount == turrets && h->size - h->hullTonnage >= 40 && h->berths >= 4 &&
             h->crewPosts >= 1;
    });
  }

  // A bare ship of the hull at the tail of gShipList, with a body at (x, y) facing heading:
  // a trader with an empty hold, every berth free, no armour, no shield.
  static ShipRecord* MakeShip(HullDef* hull, float x = 0.0f, float y = 0.0f, uint16_t heading = 0) {
    ShipRecord* ship = AppendNewShip();
    ship->hull = hull;
    ship->freeCargo = hull->size - hull->hullTonnage;
    ship->freeBerths = hull->berths;
    ship->scanRangeSq = 36.0f;
    ship->flightMode = kFlightFlying;
    ship->controller = kControllerComputer;
    ship->role = kRoleTrader;
    CreateShipSprites(ship, x, y, heading);
    return ship;
  }
  // A person aboard in the state; the first on duty becomes captain, the others gunners.
  static CrewMember* AddPerson(ShipRecord* ship, uint32_t seed, uint8_t state = kCrewOnDuty, uint16_t finePoints = 0,
                               bool wounded = false) {
    CrewMember* p = AddCrewMember(ship, seed, state);
    EXPECT_NE(p, nullptr);
    if (!p) return nullptr;
    p->finePoints = finePoints;
    if (wounded) p->flags |= kCrewWounded;
    if (state == kCrewOnDuty) AssignCrewToPost(ship, p);
    return p;
  }
  static int CountPeople(const ShipRecord* ship) {
    int n = 0;
    for (const CrewMember* c = ship->crew; c; c = c->next) ++n;
    return n;
  }
  static int CountRole(uint32_t role) {
    int n = 0;
    for (const ShipRecord* s = gShipList; s; s = s->next) n += s->role == role;
    return n;
  }
  static bool InShipList(const ShipRecord* ship) {
    for (const ShipRecord* s = gShipList; s; s = s->next)
      if (s == ship) return true;
    return false;
  }
  static bool Aboard(const ShipRecord* ship, const CrewMember* person) {
    for (const CrewMember* c = ship->crew; c; c = c->next)
      if (c == person) return true;
    return false;
  }
  static int CountSpritesOf(const ModelRecord* model) {
    int n = 0;
    for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next) n += s->model == model && s->tag != 0;
    return n;
  }
  // A seed of gRandState under which the next draws below n_i give want_i, in order.
  static uint32_t SeedForDraws(std::initializer_list<std::pair<uint32_t, uint32_t>> draws) {
    for (uint32_t seed = 1; seed < 5000000; ++seed) {
      uint32_t s = seed;
      bool ok = true;
      for (const auto& [n, want] : draws)
        if (RandomBelow(&s, n) != want) {
          ok = false;
          break;
        }
      if (ok) return seed;
    }
    ADD_FAILURE() << "no seed gives those draws";
    return 0;
  }
  // The next NextPercent reads this value.
  static void SetNextPercent(int32_t value) { gPercentTable[static_cast<uint16_t>(gPercentIndex + 1)] = value; }
  static std::string Message() { return gTextBank.scratch; }
  static std::string CrewLine(uint32_t k) { return TextLine(&gTextBank, gCrewMessagesTextLine + k); }
  static std::string NameOf(const CrewMember* p) {
    char name[256];
    MakePersonName(p, name);
    return name;
  }
  static std::string NicknameOf(const CrewMember* p) {
    char name[256];
    MakePersonNameWithNickname(p, name);
    return name;
  }
};
