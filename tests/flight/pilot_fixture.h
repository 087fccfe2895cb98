// Hand-built ships, stations and a galaxy map for the controller tests: stations of four ports
// round their centre, weapons and a hyperdrive with round figures, targets measured by hand.
#pragma once
#include <gtest/gtest.h>

#include <cmath>

#include "flight/ships/hangar_craft.h"
#include "flight/ships/sector_entry.h"
#include "flight/sim_fixture.h"
#include "galaxy/sector_grid.h"

class PilotTest : public SimTest {
 protected:
  HullDef stationHull{};        // radius 1, four ports at the centre facing -y, +x, +y, -x
  HullDef smallStationHull{};   // the same, docking hulls up to size 5
  ItemDef forwardWeapon{}, turretWeapon{}, hyperdrive{}, countermeasure{};

  void SetUp() override {
    SimTest::SetUp();
    hull.turretModel = hull.bodyModel;
    for (uint32_t k = 0; k < kMaxTurrets; ++k) hull.turrets.x[k] = hull.turrets.y[k] = 0.0f;
    for (uint32_t k = 0; k < kMaxSirens; ++k) {
      hull.sirens.x[k] = hull.sirens.y[k] = 0.0f;
      hull.sirenModel[k] = hull.bodyModel;
    }
    smallHull.turretCount = smallHull.sirenCount = 0;
    stationHull = hull;
    stationHull.portCount = 4;
    stationHull.maxDockSize = 20;
    stationHull.size = 100;
    const uint16_t angles[4] = {32768, 49152, 0, 16384};
    for (uint32_t i = 0; i < 4; ++i) {
      stationHull.ports.x[i] = stationHull.ports.y[i] = 0.0f;
      stationHull.ports.angle[i] = angles[i];
    }
    smallStationHull = stationHull;
    smallStationHull.maxDockSize = 5;

    forwardWeapon = Item(kItemForwardWeapon);
    forwardWeapon.range = 8.0f;
    turretWeapon = Item(kItemTurretWeapon);
    hyperdrive = Item(kItemHyperdrive);
    hyperdrive.power = 120.0f;   // reach 1200 on a mass of 10
    hyperdrive.energyCost = 5;
    countermeasure = Item(kItemCountermeasure);
    for (ItemDef* i : {&forwardWeapon, &turretWeapon, &hyperdrive, &countermeasure}) i->size = 0;

    // Cell (x, y) lies at (4x, 4y) on the map: neighbours are 400 apart.
    for (int32_t y = 0; y < kSectorColumns; ++y)
      for (int32_t x = 0; x < kSectorColumns; ++x) {
        gSectors[x + kSectorColumns * y].mapX = 4.0f * static_cast<float>(x);
        gSectors[x + kSectorColumns * y].mapY = 4.0f * static_cast<float>(y);
      }
  }

  // A flying ship as the simulation tests make it, ready to decide.
  static ShipRecord* Flying(HullDef* h, float x, float y, uint16_t heading) {
    ShipRecord* s = SimTest::Flying(h, x, y, heading);
    s->aiState = kAiDecide;
    return s;
  }

  ShipRecord* Station(uint32_t role, float x, float y) {
    ShipRecord* s = Flying(&stationHull, x, y, 0);
    s->role = role;
    return s;
  }

  // A ship docked at the tail of the station's hangar.
  ShipRecord* Docked(ShipRecord* station, uint32_t role) {
    ShipRecord* s = AppendHangarRecord(station);
    s->self = s;
    s->id = TakeNextShipId();
    s->tag = gNextShipTag++;
    s->hull = &smallHull;
    s->role = role;
    s->controller = kControllerAutopilot;
    s->flightMode = kFlightFlying;
    s->energy = s->energyMax = 100;
    s->eventTimer = 1000;
    s->scanRangeSq = 36.0f;
    s->groupId = 100 + s->id;
    s->owner = station;
    return s;
  }

  // The first target's direction as the simulation step measures it, at the given distance.
  static void Aim(ShipRecord* ship, const ShipRecord* target, float dist) {
    float dx = ship->body->x - target->body->x, dy = ship->body->y - target->body->y;
    const float d = std::sqrt(dx * dx + dy * dy);
    ship->targets[0] = const_cast<ShipRecord*>(target);
    ship->targetDirX[0] = d != 0.0f ? dx / d : 0.0f;
    ship->targetDirY[0] = d != 0.0f ? dy / d : 0.0f;
    ship->targetDist[0] = dist;
  }
};
