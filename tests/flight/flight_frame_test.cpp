#include "flight/flight_frame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/engine_record.h"
#include "engine/frame.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "flight/combat/game_over.h"
#include "flight/ship_fixture.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/career.h"
#include "galaxy/hyper_map.h"
#include "galaxy/station_economy.h"
#include "platform/clock.h"
#include "platform/graphics_device.h"
#include "platform/input_devices.h"
#include "platform/window.h"

namespace {

int gEnterCalls, gReturnCalls, gSubjectCalls;
ShipRecord* gSubjectShown;
ShipRecord* gSubjectStation;

class FlightFrame : public ShipTest {
 protected:
  void SetUp() override {
    ShipTest::SetUp();
    PlatformInit(PlatformBackend::Null);
    ResetHandInput();
    ASSERT_TRUE(CreateInputDevices());
    SetHandClock(true, 0);
    gMsPerFrame = 20;
    gEnterCalls = gReturnCalls = gSubjectCalls = 0;
    gSubjectShown = gSubjectStation = nullptr;
    gFlightHooks.enterShipScreen = [] { ++gEnterCalls; };
    gFlightHooks.returnToTitleAfterGame = [] { ++gReturnCalls; };
    gFlightHooks.showShipOnScreens = [](ShipRecord* shown, ShipRecord* station) {
      ++gSubjectCalls;
      gSubjectShown = shown;
      gSubjectStation = station;
    };
    gSystemFrameFn = RunFlightFrame;
    GfxClearCalls();
  }
  void TearDown() override {
    gFlightHooks = {};
    gFlightHooks.showShipOnScreens = nullptr;
    ReleaseInputDevices();
    SetHandClock(false);
    PlatformShutdown();
    GfxClearCalls();
    ShipTest::TearDown();
  }

  // One pass at the given time.
  static void PassAt(uint32_t ms) {
    SetHandClockMs(ms);
    RunFlightFrame();
  }
  // One pass that runs an update: 20 ms after the last.
  static void Update() { PassAt(gLastFrameTick + 20); }
  static size_t Count(GfxOp op) {
    size_t n = 0;
    for (const GfxCall& c : GfxCalls()) n += c.op == op;
    return n;
  }
  static void PressEsc(bool down) {
    HandInput().keys[1] = down ? 0x80 : 0;
  }
};

TEST_F(FlightFrame, AtMostOneUpdatePerPassAndTheClockWrapGivesAnUnsignedDifference) {
  gLastFrameTick = 0xFFFFFFF0u;
  PassAt(0xFFFFFFFFu);   // 15 ms: no update, but a drawn and presented pass
  EXPECT_EQ(gGameTick, 0u);
  EXPECT_EQ(Count(GfxOp::Clear), 1u);
  EXPECT_EQ(Count(GfxOp::BeginScene), 1u);
  EXPECT_EQ(Count(GfxOp::EndScene), 1u);
  EXPECT_EQ(Count(GfxOp::Present), 1u);
  PassAt(4);   // 20 ms, across 2^32
  EXPECT_EQ(gGameTick, 1u);
  EXPECT_EQ(gLastFrameTick, 4u);
  PassAt(4);
  EXPECT_EQ(gGameTick, 1u);
  PassAt(1000);   // very late: one update, no catching up
  EXPECT_EQ(gGameTick, 2u);
  PassAt(1019);
  EXPECT_EQ(gGameTick, 2u);
  EXPECT_EQ(Count(GfxOp::Present), 5u);
}

TEST_F(FlightFrame, AnEmptySectorStillRunsThePriceWalkInputAndTheTick) {
  ASSERT_NE(gFirstCommodity, nullptr);
  uint32_t chain = 0;
  for (ItemDef* c = gFirstCommodity; c; c = c->nextCommodity) ++chain;
  const uint32_t half = gKeyHalf;
  Update();
  EXPECT_NE(gKeyHalf, half);   // the poll ran
  EXPECT_EQ(gPriceWalkCursor, gFirstCommodity->nextCommodity);
  for (uint32_t i = 1; i < chain; ++i) Update();
  EXPECT_EQ(gPriceWalkCursor, nullptr);   // after the last, the first again next time
  Update();
  EXPECT_EQ(gPriceWalkCursor, gFirstCommodity->nextCommodity);
  EXPECT_EQ(gGameTick, chain + 1);
  // Without commodities nothing is stepped.
  ItemDef* first = gFirstCommodity;
  gFirstCommodity = nullptr;
  gPriceWalkCursor = nullptr;
  Update();
  EXPECT_EQ(gPriceWalkCursor, nullptr);
  gFirstCommodity = first;
}

TEST_F(FlightFrame, EachShipsControllerRunsByItsField) {
  HullDef* hull = HullForRole(kRoleTrader);
  ShipRecord* ships[4];
  for (uint32_t k = 0; k < 4; ++k) {
    ships[k] = AppendNewShip();
    ships[k]->hull = hull;
    ships[k]->controller = k;
    ships[k]->inputMode = kInputFlight;
    // A state no pilot knows: the computer pilot starts such a ship afresh, the others keep it.
    ships[k]->aiState = 99;
    CreateShipSprites(ships[k], 2.0f * static_cast<float>(k), 0.0f, 0);
  }
  gPlayerState.playerShip = ships[2];
  gPlayerState.heading = 16384;
  Update();
  EXPECT_EQ(ships[0]->aiState, 99u);   // no controller: untouched
  EXPECT_EQ(ships[1]->aiState, uint32_t{kAiDecide});
  EXPECT_FLOAT_EQ(ships[2]->steerSin, gSinTable[16384]);   // the player's heading steers
  EXPECT_EQ(ships[2]->aiState, 99u);
  EXPECT_EQ(ships[3]->aiState, 99u);   // the autopilot, not the computer pilot
}

// The one pass with a state's step of its own: the step runs once per update between the
// sprite walk and the input poll; a pass whose world stands still (the welcome popup) counts
// no tick and leaves a dock request for later; a pass that draws draws its own scene once.
TEST_F(FlightFrame, TheOnePassRunsAStatesStepAndDrawsItsScene) {
  static int sSteps, sScenes;
  struct Case {
    bool worldRuns;
    uint32_t ticks;
    int entered;
    uint32_t requestAfter;
  };
  for (const Case c : {Case{true, 1, 1, 0}, Case{false, 0, 0, 0xFFFFFFFFu}}) {
    SCOPED_TRACE(c.worldRuns);
    sSteps = sScenes = 0;
    gEnterCalls = 0;
    const uint32_t tick = gGameTick, half = gKeyHalf;
    gShipScreenRequest = 0xFFFFFFFFu;
    GfxClearCalls();
    SetHandClockMs(gLastFrameTick + 20);
    RunFlightPass({[] {
                     ++sSteps;
                     return true;
                   },
                   c.worldRuns, [] { ++sScenes; }});
    EXPECT_EQ(sSteps, 1);
    EXPECT_NE(gKeyHalf, half);   // the engine's update end polled
    EXPECT_EQ(gGameTick, tick + c.ticks);
    EXPECT_EQ(gEnterCalls, c.entered);
    EXPECT_EQ(gShipScreenRequest, c.requestAfter);
    EXPECT_EQ(sScenes, 1);
    EXPECT_EQ(Count(GfxOp::BeginScene), 0u);   // the scene is the state's alone
    EXPECT_EQ(Count(GfxOp::Present), 1u);
    // A pass without an update only draws.
    RunFlightPass({[] {
                     ++sSteps;
                     return true;
                   },
                   c.worldRuns, [] { ++sScenes; }});
    EXPECT_EQ(sSteps, 1);
    EXPECT_EQ(sScenes, 2);
  }
  gShipScreenRequest = 0;
}

// The controller walk of flight and arcade alike: the arcade's step before each computer pilot
// runs on those ships only, and the walk tells whether it met one.
TEST_F(FlightFrame, TheControllerWalkTellsOfComputerPilotsAndStepsBeforeThem) {
  HullDef* hull = HullForRole(kRoleTrader);
  static std::vector<uint32_t> sBefore;
  sBefore.clear();
  EXPECT_FALSE(RunShipControllers([](ShipRecord* s) { sBefore.push_back(s->id); }));
  ShipRecord* ships[3];
  for (uint32_t k = 0; k < 3; ++k) {
    ships[k] = AppendNewShip();
    ships[k]->hull = hull;
    ships[k]->controller = k == 1 ? kControllerAutopilot : kControllerComputer;
    ships[k]->inputMode = kInputFlight;
    CreateShipSprites(ships[k], 2.0f * static_cast<float>(k), 0.0f, 0);
  }
  EXPECT_TRUE(RunShipControllers([](ShipRecord* s) { sBefore.push_back(s->id); }));
  EXPECT_EQ(sBefore, (std::vector<uint32_t>{ships[0]->id, ships[2]->id}));
  ships[0]->controller = ships[2]->controller = kControllerNone;
  EXPECT_FALSE(RunShipControllers());
}

ShipRecord* gDockInto;

TEST_F(FlightFrame, TheControllerWalkGoesOnPastAShipThatLeftTheListInItsController) {
  HullDef* hull = HullForRole(kRoleTrader);
  ShipRecord* player = AppendNewShip();
  player->hull = hull;
  player->controller = kControllerPlayer;
  player->inputMode = kInputFlight;
  CreateShipSprites(player, 0.0f, 0.0f, 0);
  gPlayerState.playerShip = player;
  ShipRecord* carrier = AppendNewShip();
  ShipRecord* last = AppendNewShip();
  for (ShipRecord* s : {carrier, last}) {
    s->hull = hull;
    s->controller = kControllerComputer;
    s->aiState = 99;   // the computer pilot starts such a ship afresh
  }
  // The player's controller asks for the ship screens; the request moves the ship into the
  // carrier's hangar, as a docking does, leaving its next link null.
  gDockInto = carrier;
  gFlightHooks.showShipOnScreens = [](ShipRecord* shown, ShipRecord*) {
    gShipList = shown->next;
    shown->next = nullptr;
    gDockInto->hangar = shown;
  };
  HandInput().keys[gControlKeys[kActionShipStatus]] = 0x80;
  PollInput();
  RunShipControllers();
  EXPECT_EQ(carrier->hangar, player);
  EXPECT_EQ(carrier->aiState, uint32_t{kAiDecide});
  EXPECT_EQ(last->aiState, uint32_t{kAiDecide});
  carrier->hangar = nullptr;
  player->next = gShipList;
  gShipList = player;
}

TEST_F(FlightFrame, TheShipStatusKeyOpensTheShipScreensAtTheEndOfTheUpdate) {
  ShipRecord* ship = AppendNewShip();
  ship->hull = HullForRole(kRoleTrader);
  ship->controller = kControllerPlayer;
  ship->inputMode = kInputFlight;
  CreateShipSprites(ship, 0.0f, 0.0f, 0);
  gPlayerState.playerShip = ship;
  HandInput().keys[gControlKeys[kActionShipStatus]] = 0x80;
  PollInput();
  Update();
  EXPECT_EQ(gEnterCalls, 1);
  EXPECT_EQ(gSubjectCalls, 1);
  EXPECT_EQ(gSubjectShown, ship);
  EXPECT_EQ(gSubjectStation, nullptr);
  EXPECT_EQ(gShipScreenRequest, 0u);
  Update();   // held, not pressed again
  EXPECT_EQ(gEnterCalls, 1);
}

TEST_F(FlightFrame, TheGameOverCountdownWithEsc) {
  SpriteNode* line = AddSprite(&gEngine.models[kTahomaFirstSlot], 6);
  gGameOverTimer = 301;
  Update();
  EXPECT_EQ(gGameOverTimer, 300u);
  EXPECT_EQ(line->fadeRate, 0.0f);
  // A new press cuts the rest to 25 and starts the line's fade.
  PressEsc(true);
  PollInput();
  Update();
  EXPECT_EQ(gGameOverTimer, 25u);
  EXPECT_EQ(line->fadeRate, -0.05f);
  EXPECT_EQ(line->alpha, 1.0f);
  // Held: no new press.
  Update();
  EXPECT_EQ(gGameOverTimer, 24u);
  PressEsc(false);
  for (int i = 0; i < 14; ++i) Update();
  EXPECT_EQ(gGameOverTimer, 10u);
  line->alpha = 0.3f;
  // Pressed again at 10: 25 again, and the fade restarts.
  PressEsc(true);
  PollInput();
  Update();
  EXPECT_EQ(gGameOverTimer, 25u);
  EXPECT_EQ(line->alpha, 1.0f);
  PressEsc(false);
  for (int i = 0; i < 24; ++i) Update();
  EXPECT_EQ(gGameOverTimer, 1u);
  EXPECT_EQ(gReturnCalls, 0);
  // The last update: the return runs; a dock request made in the same update is dropped and
  // the old scene is not drawn.
  gShipScreenRequest = 0xFFFFFFFFu;
  GfxClearCalls();
  Update();
  EXPECT_EQ(gGameOverTimer, 0u);
  EXPECT_EQ(gReturnCalls, 1);
  EXPECT_EQ(gEnterCalls, 0);
  EXPECT_EQ(gShipScreenRequest, 0u);
  EXPECT_EQ(Count(GfxOp::BeginScene), 0u);
  // Nothing more counts down.
  Update();
  EXPECT_EQ(gReturnCalls, 1);
}

TEST_F(FlightFrame, TheCameraLeadsTheShipAndTheListenerSitsOnIt) {
  ShipRecord* ship = AppendNewShip();
  ship->hull = HullForRole(kRoleTrader);
  CreateShipSprites(ship, 3.0f, -2.0f, 0);
  ship->body->vx = 0.25f;
  ship->body->vy = -0.125f;
  gPlayerState.playerShip = ship;
  UpdateCameraFromPlayerShip();
  const float c = gCosTable[4096], s = gSinTable[4096];
  const float want[3][4] = {{1, 0, 0, -3.0f - 16 * 0.25f},
                            {0, c, -s, (2.0f + 16 * 0.125f) * c},
                            {0, s, c, 10.0f + 2.0f * s}};
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(gEngine.view[r][k], want[r][k]) << r << "," << k;
  EXPECT_EQ(gListenerPos[0], 3.0f);
  EXPECT_EQ(gListenerPos[1], -2.0f);
  // Without a player's ship both stay where they were.
  gPlayerState.playerShip = nullptr;
  float before[3][4];
  std::memcpy(before, gEngine.view, sizeof before);
  UpdateCameraFromPlayerShip();
  EXPECT_EQ(std::memcmp(before, gEngine.view, sizeof before), 0);
  EXPECT_EQ(gListenerPos[0], 3.0f);
}

TEST_F(FlightFrame, WithTheHyperMapOpenBothListsDrawInOneSceneAndTheShipViewComesBack) {
  ShipRecord* ship = AppendNewShip();
  ship->hull = HullForRole(kRoleTrader);
  CreateShipSprites(ship, 1.0f, 1.0f, 0);
  gPlayerState.playerShip = ship;
  gHyperMap.open = 0xFFFFFFFFu;
  gLastFrameTick = 0;
  PassAt(5);
  EXPECT_EQ(Count(GfxOp::BeginScene), 1u);
  bool destBlend = false;
  for (const GfxCall& call : GfxCalls())
    if (call.op == GfxOp::SetRenderState && call.a == kRsDestBlend && call.b == kBlendInvSrcAlpha) destBlend = true;
  EXPECT_TRUE(destBlend);
  EXPECT_FLOAT_EQ(gEngine.view[0][3], -1.0f);   // the ship view again, for the next pass
}

}  // namespace
