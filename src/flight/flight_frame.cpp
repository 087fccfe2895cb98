#include "flight/flight_frame.h"

#include "catalogues/item_defs.h"
#include "engine/engine_record.h"
#include "engine/frame.h"
#include "engine/music.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/scene_drawing.h"
#include "engine/sound.h"
#include "engine/sprite_drawing.h"
#include "engine/sprite_lists.h"
#include "flight/combat/game_over.h"
#include "flight/combat/ship_collisions.h"
#include "flight/combat/ship_simulation.h"
#include "flight/combat/shot_updates.h"
#include "flight/hud/hud.h"
#include "flight/hud/hud_models.h"
#include "flight/pilots/computer_pilot.h"
#include "flight/pilots/docking_autopilot.h"
#include "flight/pilots/player_controls.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/ship_list.h"
#include "galaxy/hyper_map.h"
#include "galaxy/player_state.h"
#include "galaxy/station_economy.h"
#include "galaxy/traffic.h"
#include "platform/graphics_device.h"

namespace {

constexpr uint16_t kCameraTilt = 4096;   // 22.5 degrees
constexpr uint16_t kMapTilt = 8192;      // 45 degrees
constexpr float kCameraLead = 16.0f;     // updates ahead of the ship
constexpr float kCameraDistance = 10.0f;

void StepPriceWalk() {
  if (!gPriceWalkCursor) gPriceWalkCursor = gFirstCommodity;
  if (gPriceWalkCursor) gPriceWalkCursor = StepCommodityPrice(gPriceWalkCursor);
}

// The normal flight's part of an update; false when the game over's return to the title ran
// in it, so the rest of the pass must not act on the flight that has gone.
bool RunFlightStep() {
  RunShipControllers();
  RunShipSimulation();
  UpdateTrafficRecord();
  UpdateTrafficRecord();
  StepPriceWalk();
  UpdateHUD(&gPlayerState);
  UpdateShots();
  ResolveShipCollisions();
  return !StepGameOverCountdown(true);
}

}  // namespace

void SetMapView() {
  const float c = gCosTable[kMapTilt], s = gSinTable[kMapTilt];
  const float rows[3][4] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, c, -s, 1.0f}, {0.0f, s, c, 9.0f}};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 4; ++k) gEngine.view[r][k] = rows[r][k];
}

bool RunShipControllers(void (*beforeComputerPilot)(ShipRecord*)) {
  bool sawComputerShip = false;
  ShipRecord* next = nullptr;
  for (ShipRecord* ship = gShipList; ship; ship = next) {
    // Read first: a controller may move its ship into a hangar list.
    next = ship->next;
    switch (ship->controller) {
      case kControllerComputer:
        sawComputerShip = true;
        if (beforeComputerPilot) beforeComputerPilot(ship);
        UpdateAiShip(ship);
        break;
      case kControllerPlayer: UpdatePlayerShipControls(ship); break;
      case kControllerAutopilot: UpdateDockingAutopilot(ship); break;
      default: break;
    }
  }
  return sawComputerShip;
}

void RunShipSimulation() {
  for (ShipRecord* ship = gShipList; ship;) ship = UpdateShip(ship);
}

void UpdateCameraFromPlayerShip() {
  const ShipRecord* ship = gPlayerState.playerShip;
  if (!ship || !ship->body) return;
  const SpriteNode* body = ship->body;
  const float c = gCosTable[kCameraTilt], s = gSinTable[kCameraTilt];
  const float x = body->x, y = body->y;
  float (&v)[3][4] = gEngine.view;
  v[0][0] = 1.0f;
  v[0][1] = 0.0f;
  v[0][2] = 0.0f;
  v[0][3] = -x - kCameraLead * body->vx;
  v[1][0] = 0.0f;
  v[1][1] = c;
  v[1][2] = -s;
  v[1][3] = (-y - kCameraLead * body->vy) * c;
  v[2][0] = 0.0f;
  v[2][1] = s;
  v[2][2] = c;
  // The depth follows the ship itself, without the lead.
  v[2][3] = kCameraDistance - s * y;
  gListenerPos[0] = x;
  gListenerPos[1] = y;
}

void RunFlightPass(const FlightPass& pass) {
  if (BeginFrame()) {
    BeginUpdateStep();
    const bool stayed = pass.step();
    EndUpdateStep(pass.worldRuns ? gGameTick : kNoWorldStep);
    if (pass.worldRuns) {
      ++gGameTick;
      if (gShipScreenRequest != 0) {
        gShipScreenRequest = 0;
        if (stayed && gFlightHooks.enterShipScreen) gFlightHooks.enterShipScreen();
      }
    }
    if (!stayed) {
      // The flight is over and the title holds the lists now: its own frame draws them.
      UpdateMusicStream();
      return;
    }
  }
  FinishFrame(pass.drawScene);
}

void RunFlightFrame() { RunFlightPass({RunFlightStep, true, DrawFlightScene}); }

void DrawFlightScene() {
  if (gHyperMap.open) {
    GfxBeginScene();
    // The target's name stands in the top left corner, where the map's cells lie: it is drawn
    // over them, not run under them.
    for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next)
      if (n->tag != kTargetTextTag) DrawSpriteCulled(n);
    SetMapView();
    SetDestBlendDirect(kBlendInvSrcAlpha);
    DrawHyperMapSprites();
    for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next)
      if (n->tag == kTargetTextTag) DrawSpriteCulled(n);
    GfxEndScene();
    UpdateCameraFromPlayerShip();
  } else {
    UpdateCameraFromPlayerShip();
    DrawMainSpriteList();
  }
}
