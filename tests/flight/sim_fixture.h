// Ships driven by scripted control blocks for the simulation, collision and walk tests: one
// hull and a few equipment items with round figures (copies of catalogue records, so the
// catalogue itself stays as built), and ships made flying at a pose.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "engine/game_globals.h"
#include "engine/sound.h"
#include "flight/combat/ship_simulation.h"
#include "flight/ship_fixture.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/career.h"

class SimTest : public ShipTest {
 protected:
  HullDef hull{};         // turn rate 1000, radius 1, size 10, no mounts
  HullDef smallHull{};    // radius 0.5, size 2: what a beam can take in
  ItemDef thruster{}, generator{}, shield{}, beam{}, robot{}, radar{};

  void SetUp() override {
    ShipTest::SetUp();
    FindCachedSectionLines();
    // A career with quests off files no grave: a game over here writes no graveyard.
    gPlayerState.questDisabled = 1;
    gListenerPos[0] = gListenerPos[1] = 0.0f;
    gRandomAngleIndex = gRandomFloatIndex = gPercentIndex = 0;

    hull = *gHullList;
    hull.next = nullptr;
    hull.turnRate = 1000.0f;
    hull.banks = 0;
    hull.radius = 1.0f;
    hull.radiusSq = 1.0f;
    hull.size = 10;
    hull.mass = 10.0f;
    hull.hullTonnage = 0;
    hull.berths = 8;
    hull.crewPosts = 8;
    hull.sirenCount = hull.turretCount = hull.portCount = hull.launcherCount = 0;
    hull.hangarCapacity = 0;
    hull.flameX = 0.0f;
    hull.flameY = -1.0f;
    hull.beamOffset = 0.5f;
    // Every sprite the step makes takes a model that counts as loaded.
    hull.jumpGlowModel = hull.jumpFlashModel = hull.explosionModel = hull.bodyModel;
    smallHull = hull;
    smallHull.radius = 0.5f;
    smallHull.radiusSq = 0.25f;
    smallHull.size = 2;

    thruster = Item(kItemThruster);
    thruster.energyCost = 1;
    thruster.thrust = 0.1f;   // acceleration 0.01 on a mass of 10
    generator = Item(kItemGenerator);
    generator.lowEnergyLevel = 10;
    generator.halfEnergyLevel = 20;
    generator.threeQuarterEnergyLevel = 30;
    shield = Item(kItemShield);
    shield.energyCost = 2;
    beam = Item(kItemBeam);
    beam.energyCost = 3;
    beam.pullSize = 5;
    beam.pulseInterval = 4;
    beam.beamFlags = 0;
    robot = Item(kItemRobot);
    radar = Item(kItemRadar);
    radar.radarRangeSq = 400.0f;
    thruster.flameModel = beam.beamModel = hull.bodyModel;
    for (ItemDef* i : {&thruster, &generator, &shield, &beam, &robot, &radar}) i->size = 0;
  }

  static ItemDef Item(uint32_t type) {
    ItemDef copy = *FindFirstItemOfType(type);
    copy.next = nullptr;
    return copy;
  }

  // A flying ship at the pose: energy 100 of 100, nothing fitted, timers quiet, the event
  // timer far off.
  static ShipRecord* Flying(HullDef* h, float x, float y, uint16_t heading) {
    ShipRecord* s = AppendNewShip();
    s->hull = h;
    s->flightMode = kFlightFlying;
    s->controller = kControllerComputer;
    s->role = kRoleTrader;
    s->freeCargo = 1000;
    s->freeBerths = h->berths;
    s->scanRangeSq = 36.0f;
    s->energy = s->energyMax = 100;
    s->eventTimer = 1000;
    s->groupId = 100 + s->id;
    CreateShipSprites(s, x, y, heading);
    return s;
  }
  static ItemStack* Fit(ShipRecord* s, ItemDef* item) { return AddItemUnit(s, item); }

  static void Steer(ShipRecord* s, uint16_t wanted) {
    s->steerSin = gSinTable[wanted];
    s->steerCos = gCosTable[wanted];
  }

  // The walk of one update as the flight frame runs it; the ids of the ships visited.
  static std::vector<uint32_t> Walk() {
    std::vector<uint32_t> visited;
    for (ShipRecord* s = gShipList; s;) {
      visited.push_back(s->id);
      s = UpdateShip(s);
    }
    return visited;
  }
  static std::vector<uint32_t> ListIds() {
    std::vector<uint32_t> ids;
    for (const ShipRecord* s = gShipList; s; s = s->next) ids.push_back(s->id);
    return ids;
  }
  static uint32_t MainSpriteCount() {
    uint32_t n = 0;
    for (const SpriteNode* p = gEngine.mainSprites; p; p = p->next) ++n;
    return n;
  }

  // The first generator state from which the draws that follow it satisfy wanted (given a
  // copy of the state to draw from).
  static uint32_t SeedWhere(const std::function<bool(uint32_t*)>& wanted) {
    for (uint32_t seed = 1; seed < 50000000; ++seed) {
      uint32_t s = seed;
      if (wanted(&s)) return seed;
    }
    ADD_FAILURE() << "no seed found";
    return 0;
  }
  // A cursor position of the percentage table whose next value satisfies wanted.
  static uint16_t PercentIndexWhere(const std::function<bool(int32_t)>& wanted) {
    for (uint32_t i = 0; i < kTableSize; ++i)
      if (wanted(gPercentTable[(i + 1) & 0xFFFF])) return static_cast<uint16_t>(i);
    ADD_FAILURE() << "no percentage found";
    return 0;
  }
};
