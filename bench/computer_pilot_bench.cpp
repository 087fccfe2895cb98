// The computer pilot's pass over a busy sector: 150 computer-flown ships in mixed states
// (stations waiting to launch, traders approaching, pirates and police fighting with guns and
// manned turrets, miners shooting rocks, collectors, wanderers, evaders), once per update,
// against the 20 ms of one update.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "catalogues/catalogue_link.h"
#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "flight/combat/docking_ports.h"
#include "flight/flight_frame.h"
#include "flight/pilots/computer_pilot.h"
#include "flight/ships/crew.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"
#include "support/bench_world.h"

namespace {

bool SetUpWorld() { return LoadBenchFlightWorld(false); }

ItemDef* FirstOfType(uint32_t type) {
  for (ItemDef* i = gItemList; i; i = i->next)
    if (i->type == type) return i;
  return nullptr;
}

struct Saved {
  ShipRecord* ship;
  uint32_t state;
  int32_t timer;
  ShipRecord* target;
};

// Ships of each kind, with the state each pass starts them in again, so the mix stays busy.
struct Sector {
  std::vector<Saved> ships;
  HullDef fighterHull{}, stationHull{};
  ItemStack gun{}, turret{};

  bool Build() {
    gPiratesAttack = gPiratesSearchSector = 0xFFFFFFFFu;
    fighterHull = *gHullList;
    fighterHull.next = nullptr;
    fighterHull.radius = 1.0f;
    fighterHull.radiusSq = 1.0f;
    fighterHull.size = 10;
    fighterHull.turretCount = 2;
    fighterHull.sirenCount = fighterHull.portCount = fighterHull.launcherCount = 0;
    fighterHull.hangarCapacity = 0;
    stationHull = fighterHull;
    stationHull.radius = 3.0f;
    stationHull.portCount = 4;
    stationHull.maxDockSize = 50;
    stationHull.turretCount = 0;
    gun.count = turret.count = 1;
    gun.item = FirstOfType(kItemForwardWeapon);
    turret.item = FirstOfType(kItemTurretWeapon);
    ItemDef* thruster = FirstOfType(kItemThruster);
    ItemDef* generator = FirstOfType(kItemGenerator);
    ItemDef* beam = FirstOfType(kItemBeam);
    if (!gun.item || !turret.item || !thruster || !generator || !beam) return false;

    uint32_t seed = 0xB05;
    auto place = [&](HullDef* h, uint32_t role) {
      seed = StepGenerator(seed);
      ShipRecord* s = AppendNewShip();
      s->hull = h;
      s->role = role;
      s->controller = kControllerComputer;
      s->flightMode = kFlightFlying;
      s->freeCargo = 1000;
      s->scanRangeSq = 400.0f;
      s->groupId = role == kRolePolice ? 1 : 20 + seed % 7;
      const float x = static_cast<float>(seed % 4000) / 100.0f - 20.0f;
      const float y = static_cast<float>((seed >> 12) % 4000) / 100.0f - 20.0f;
      CreateShipSprites(s, x, y, static_cast<uint16_t>(seed >> 8));
      s->headingSin = gSinTable[s->body->angleZ];
      s->headingCos = gCosTable[s->body->angleZ];
      AddItemUnit(s, thruster);
      return s;
    };
    std::vector<ShipRecord*> stations;
    for (int i = 0; i < 4; ++i) stations.push_back(place(&stationHull, kRoleTradeStation));
    for (int i = 0; i < 146; ++i) {
      static const uint32_t roles[] = {kRoleTrader, kRolePirate, kRolePolice, kRoleMiner, kRoleTrader, kRolePirate};
      const uint32_t role = roles[i % 6];
      ShipRecord* s = place(&fighterHull, role);
      AddItemUnit(s, generator);
      s->energy = 1000000;
      if (role != kRoleTrader) {
        s->forwardWeaponSlot = &gun;
        for (uint32_t k = 0; k < 2; ++k) {
          s->turretSlots[k] = &turret;
          s->gunners[k] = AddCrewMember(s, seed + k, kCrewOnDuty);
        }
      }
      if (role == kRoleMiner) AddItemUnit(s, beam);
    }
    // States: traders approach a station or wander, fighters attack their neighbours, miners
    // shoot, every tenth ship decides afresh each pass.
    std::vector<ShipRecord*> all;
    for (ShipRecord* s = gShipList; s; s = s->next) all.push_back(s);
    for (size_t i = 0; i < all.size(); ++i) {
      ShipRecord* s = all[i];
      Saved saved{s, kAiDecide, 0, nullptr};
      if (i < stations.size()) {
        saved.timer = 500;
      } else if (i % 10 == 0) {
        saved.state = kAiDecide;
      } else if (s->role == kRoleTrader) {
        saved.state = i % 3 ? kAiApproach : kAiWander;
        saved.timer = 300;
        saved.target = i % 3 ? stations[i % stations.size()] : nullptr;
      } else if (s->role == kRoleMiner) {
        saved.state = i % 4 ? kAiShoot : kAiCollect;
        saved.target = all[(i + 7) % all.size()];
      } else {
        saved.state = i % 9 == 1 ? kAiEvade : kAiAttack;
        saved.timer = 100;
        saved.target = all[(i + 5) % all.size()];
      }
      ships.push_back(saved);
    }
    return true;
  }

  void Restart() {
    for (const Saved& v : ships) {
      ShipRecord* s = v.ship;
      s->aiState = v.state;
      s->aiTimer = v.timer;
      s->anger = 1500;
      s->targets[0] = v.target;
      for (uint32_t k = 1; k < kShipTargetSlots; ++k) s->targets[k] = nullptr;
      AssignTurretTargets(s);
      if (v.target) {
        const float dx = s->body->x - v.target->body->x, dy = s->body->y - v.target->body->y;
        const float d = std::sqrt(dx * dx + dy * dy);
        s->targetDist[0] = d;
        s->targetDirX[0] = d != 0.0f ? dx / d : 0.0f;
        s->targetDirY[0] = d != 0.0f ? dy / d : 0.0f;
      }
    }
  }
};

void BM_ComputerPilotPass(benchmark::State& state) {
  if (!SetUpWorld()) {
    state.SkipWithError("catalogues or texts missing");
    return;
  }
  Sector sector;
  if (!sector.Build()) {
    state.SkipWithError("items missing");
    return;
  }
  gRandState = 12345;
  for (auto _ : state) {
    sector.Restart();
    for (ShipRecord* s = gShipList; s;) {
      ShipRecord* next = s->next;
      if (s->controller == kControllerComputer) UpdateAiShip(s);
      s = next;
    }
    benchmark::ClobberMemory();
  }
  state.counters["ships"] = static_cast<double>(sector.ships.size());
  DeleteAllShips();
  FreeAllSprites();
}
BENCHMARK(BM_ComputerPilotPass)->Unit(benchmark::kMicrosecond);

// The whole controller pass of the flight frame over the same sector, with the player's ship
// flying on the keys and eight ships under the docking autopilot (four sliding into a port,
// four leaving one): RunShipControllers itself, every controller by its field.
void BM_ControllerPassWithPlayerAndAutopilot(benchmark::State& state) {
  if (!SetUpWorld()) {
    state.SkipWithError("catalogues or texts missing");
    return;
  }
  Sector sector;
  if (!sector.Build()) {
    state.SkipWithError("items missing");
    return;
  }
  ShipRecord* stations[4];
  ShipRecord* s = gShipList;
  for (ShipRecord*& st : stations) {
    st = s;
    s = s->next;
  }
  std::vector<ShipRecord*> autopiloted;
  for (int i = 0; i < 8; ++i) {
    ShipRecord* a = AppendNewShip();
    a->hull = &sector.fighterHull;
    a->role = kRoleTrader;
    a->flightMode = kFlightFlying;
    ShipRecord* st = stations[i % 4];
    // Far from the port for the ones docking in, at it for the ones leaving: no pass ends
    // either state, since the sprites do not move here.
    const float off = i < 4 ? 9.0f : 0.5f;
    CreateShipSprites(a, st->body->x + off, st->body->y, 0);
    if (!AssignDockingPort(a, st)) {
      state.SkipWithError("no free port");
      return;
    }
    a->controller = kControllerAutopilot;
    a->aiState = i < 4 ? kAiDockIn : kAiLaunchOut;
    autopiloted.push_back(a);
  }
  ShipRecord* player = AppendNewShip();
  player->hull = &sector.fighterHull;
  player->controller = kControllerPlayer;
  player->inputMode = kInputFlight;
  player->flightMode = kFlightFlying;
  player->scanRangeSq = 400.0f;
  CreateShipSprites(player, 0.0f, 0.0f, 0);
  gPlayerState.playerShip = player;
  gRandState = 12345;
  for (auto _ : state) {
    sector.Restart();
    RunShipControllers();
    benchmark::ClobberMemory();
  }
  for (const ShipRecord* a : autopiloted)
    if (a->controller != kControllerAutopilot) state.SkipWithError("an autopilot state ended");
  state.counters["ships"] = static_cast<double>(CountShips(gShipList));
  gPlayerState.playerShip = nullptr;
  DeleteAllShips();
  FreeAllSprites();
}
BENCHMARK(BM_ControllerPassWithPlayerAndAutopilot)->Unit(benchmark::kMicrosecond);

}  // namespace
