// Saving and loading a busy sector, docked at a trade station with its market: 40 ships, 500
// shots in flight, the HUD and backdrops (goal under 10 ms each). The save is the file composed
// in memory, without the write and its flush to the disk; the load is the file checked into its
// stage and installed in place of the world. And listing 100 saves (goal under 10 ms).
#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/effects.h"
#include "engine/engine_record.h"
#include "engine/game_globals.h"
#include "engine/random.h"
#include "flight/hud/hud_services.h"
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/shots.h"
#include "galaxy/career_reset.h"
#include "galaxy/career_ship.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/player_state.h"
#include "galaxy/save_list.h"
#include "galaxy/save_loader.h"
#include "galaxy/save_writer.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic.h"
#include "galaxy/traffic_record.h"
#include "platform/files.h"
#include "support/bench_world.h"
#include "support/busy_sector.h"
#include "support/port_slide.h"

namespace {

constexpr uint32_t kSavedShips = 40;

struct BusyDock {
  const ShipRecord* station = nullptr;
  const ShipRecord* player = nullptr;
};

// The galaxy's first trade station; null when it has none on the grid.
const TrafficRecord* FirstTradeStationRecord() {
  for (const TrafficRecord& rec : gTraffic)
    if (rec.kind == kRoleTradeStation && SectorInGrid(rec.sectorX, rec.sectorY)) return &rec;
  return nullptr;
}

// A standard career taken to the sector of the galaxy's first trade station (the first sector's
// own station is a police station), filled up to 40 ships and 500 shots, the player's ship
// docked at the trade station, found among the sector's ships as the tests find one. Null when
// all is made, else why not.
const char* MakeBusyDock(BusyDock* dock) {
  if (!LoadBenchFlightWorld(true)) return "the world did not load (build the game folder first)";
  static bool effects = false;
  if (!effects) {
    FindCachedSectionLines();
    InitEffectDefinitions();
    effects = true;
  }
  ResetGame();
  gPlayerState.gameMode = kGameModeStandard;
  gPlayerState.gameId = 4321;
  std::strcpy(gPlayerState.pilotName, "Bench Pilot");
  GenerateGalaxy();
  const TrafficRecord* home = FirstTradeStationRecord();
  if (!home) return "the galaxy has no trade station";
  CreatePlayerShipForCareer(&gPlayerState, &gTraffic[0]);
  ShipRecord* player = gPlayerState.playerShip;
  if (!player) return "the career's ship was not made";
  CreateHUD(&gPlayerState);
  player->sectorX = player->jumpSectorX = home->sectorX;
  player->sectorY = player->jumpSectorY = home->sectorY;
  EnterSector(player->sectorX, player->sectorY);
  ShipRecord* station = FirstMarketStation(true);
  if (!station) return "the galaxy's first trade station is not among its sector's ships";
  // The added ships take galaxy records that no ship of the sector holds, in space or in a
  // hangar: a record held twice is a world the game never makes, and its save is refused.
  std::vector<bool> held(kTrafficCount, false);
  auto markHeld = [&held](const ShipRecord* list, auto& self) -> void {
    for (const ShipRecord* s = list; s; s = s->next) {
      if (s->traffic) held[TrafficIndex(s->traffic)] = true;
      self(s->hangar, self);
    }
  };
  markHeld(gShipList, markHeld);
  uint32_t seed = 77;
  for (uint32_t i = 5000; CountShips(gShipList) < kSavedShips && i < kTrafficCount; ++i)
    if (!held[i]) AppendMixedTrafficShip(i, &seed);
  if (CountShips(gShipList) < kSavedShips) return "the galaxy has too few free records for 40 ships";
  gBenchWeapon = FindFirstItemOfType(kItemTurretWeapon);
  if (!gBenchWeapon) return "the catalogue has no turret weapon for the shots";
  TopUpBusyShots();
  if (!MoveShipToHangar(player, station)) return "the player's ship could not be docked";
  dock->station = station;
  dock->player = player;
  return nullptr;
}

void Report(benchmark::State& state, size_t bytes) {
  uint32_t shots = 0;
  for (const ShotRecord* s = gShotList; s; s = s->next) ++shots;
  uint32_t sprites = 0;
  for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next) ++sprites;
  state.counters["ships"] = static_cast<double>(CountShips(gShipList));
  state.counters["shots"] = static_cast<double>(shots);
  state.counters["sprites"] = static_cast<double>(sprites);
  state.counters["file_kB"] = static_cast<double>(bytes) / 1024.0;
  state.counters["goal_ms"] = 10.0;
}

void BM_SaveBusyDockedSector(benchmark::State& state) {
  BusyDock dock;
  if (const char* why = MakeBusyDock(&dock)) {
    state.SkipWithError(why);
    return;
  }
  std::vector<uint8_t> bytes;
  for (auto _ : state) {
    if (!ComposeSavedGame(dock.station, dock.player, gEngine.mainSprites, &bytes)) {
      state.SkipWithError("the game refused to save the busy dock");
      break;
    }
    benchmark::DoNotOptimize(bytes.data());
  }
  Report(state, bytes.size());
  ResetGame();
}
BENCHMARK(BM_SaveBusyDockedSector)->Unit(benchmark::kMillisecond);

void BM_LoadBusyDockedSector(benchmark::State& state) {
  BusyDock dock;
  if (const char* why = MakeBusyDock(&dock)) {
    state.SkipWithError(why);
    return;
  }
  std::vector<uint8_t> bytes;
  if (!ComposeSavedGame(dock.station, dock.player, gEngine.mainSprites, &bytes)) {
    state.SkipWithError("the game refused to save the busy dock");
    return;
  }
  for (auto _ : state) {
    std::string why;
    StagedGame* staged = StageSavedGame(bytes.data(), bytes.size(), &why);
    if (!staged) {
      const std::string message = "the saved file was refused: " + why;
      state.SkipWithError(message.c_str());
      break;
    }
    ResetGame();
    const LoadedPlace place = InstallStagedGame(staged);
    if (!place.playerShip || !place.dockedStation || place.dockedStation->role != kRoleTradeStation) {
      state.SkipWithError("the loaded game is not the player docked at the trade station");
      break;
    }
  }
  Report(state, bytes.size());
  ResetGame();
}
BENCHMARK(BM_LoadBusyDockedSector)->Unit(benchmark::kMillisecond);

// 100 saves in Games\ of a scratch folder, each with its head and player block, listed whole.
void BM_ListHundredSaves(benchmark::State& state) {
  char dir[] = "/tmp/keldravin-saves-XXXXXX";
  if (!::mkdtemp(dir)) {
    state.SkipWithError("no scratch folder");
    return;
  }
  const std::string root = dir;
  if (::chdir(dir) != 0 || ::mkdir("Games", 0755) != 0) {
    state.SkipWithError("no Games folder");
    return;
  }
  std::vector<uint8_t> head(kSaveSummaryBytes + 4096, 0);
  for (uint32_t i = 0; i < 100; ++i) {
    char path[64];
    std::snprintf(path, sizeof path, "Games\\Pilot-%03u-AAAAAAA.dat", i);
    head[30 + 300] = static_cast<uint8_t>(i + 1);   // the game id
    WriteFileReplacing(path, head.data(), head.size());
  }
  for (auto _ : state) {
    ListSaveGames();
    benchmark::DoNotOptimize(gSaveList);
  }
  state.counters["saves"] = static_cast<double>(gSaveCount);
  state.counters["goal_ms"] = 10.0;
  FreeSaveList();
  std::error_code ec;
  std::filesystem::current_path("/tmp", ec);
  std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_ListHundredSaves)->Unit(benchmark::kMillisecond);

}  // namespace
