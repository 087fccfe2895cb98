// The mission board of a trade station of the standard galaxy, docked: the page drawn with its
// six two-line rows (each naming its client and task), and an offer's popup opened over it with
// the mission panel, then closed again, as the player leafs through the offers.
#include <benchmark/benchmark.h>

#include "engine/random.h"
#include "engine/sprite_lists.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_record.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/missions.h"
#include "galaxy/player_state.h"
#include "galaxy/traffic.h"
#include "screens/station/ship_windows.h"
#include "screens/ui_systems.h"
#include "support/bench_world.h"
#include "support/headless_ship_screens.h"

namespace {

constexpr uint32_t kFirstRow = 3;

// Docked at the first trade station whose board has a full first page.
bool SetUpBoard() {
  static bool ready = false;
  if (ready) return true;
  if (!LoadBenchFlightWorld(false)) return false;
  SetUpBenchShipScreens();
  ClearPlayerState(&gPlayerState);
  gPlayerState.gameMode = 1;
  gPlayerState.gameId = 1234;
  GenerateGalaxy();
  ShipRecord* player = AppendNewShip();
  player->hull = gHullList;
  gPlayerState.playerShip = player;
  for (TrafficRecord& rec : gTraffic) {
    if (rec.kind != kRoleTradeStation) continue;
    ShipRecord* s = AppendNewShip();
    s->role = rec.kind;
    s->hull = rec.hull;
    s->sectorX = rec.sectorX;
    s->sectorY = rec.sectorY;
    s->traffic = &rec;
    s->market = new StationMarket{};
    for (int tries = 0; tries < 20; ++tries) {
      ClearMissionOffers(s->market);
      GenerateTradeStationMissions(s);
      uint32_t n = 0;
      for (const MissionRecord* m = s->market->missionOffers; m; m = m->next) ++n;
      if (n >= 6) {
        gShipUi.shownShip = player;
        gShipUi.dockedStation = s;
        ready = true;
        return true;
      }
    }
  }
  return false;
}

void DrawingTheMissionBoard(benchmark::State& state) {
  if (!SetUpBoard()) {
    state.SkipWithError("no docked board with six offers (build the game folder first)");
    return;
  }
  for (auto _ : state) {
    FreeAllSprites();
    ClearSpriteLists();
    ResetUiWindowStack(&gShipUi);
    gShipUi.currentWindow = kMissionBoardWindow;
    gShipUi.previousWindow = kStationPage;
    DrawCurrentWindow(&gShipUi);
  }
  state.counters["goal_ms"] = 1.0;
  state.SetLabel("the board's page with six offers drawn");
}
BENCHMARK(DrawingTheMissionBoard)->Unit(benchmark::kMicrosecond);

void OpeningAnOffer(benchmark::State& state) {
  if (!SetUpBoard()) {
    state.SkipWithError("no docked board with six offers (build the game folder first)");
    return;
  }
  FreeAllSprites();
  ClearSpriteLists();
  ResetUiWindowStack(&gShipUi);
  gShipUi.currentWindow = kMissionBoardWindow;
  gShipUi.previousWindow = kStationPage;
  DrawCurrentWindow(&gShipUi);
  uint32_t row = 0;
  for (auto _ : state) {
    gShipUi.windows[kMissionBoardWindow].focus = kFirstRow + row;
    row = (row + 1) % 6;
    OpenWindow(&gShipUi, kMissionOfferPopup);
    CloseCurrentWindow(&gShipUi);
  }
  if (gShipUi.currentWindow != kMissionBoardWindow) state.SkipWithError("the popup did not close");
  state.counters["goal_ms"] = 0.5;
  state.SetLabel("an offer's popup and mission panel opened and closed");
}
BENCHMARK(OpeningAnOffer)->Unit(benchmark::kMicrosecond);

}  // namespace
