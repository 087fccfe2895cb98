// The player's ship flown from a station's port back into it through the bound keys, with the
// flight frame run pass by pass on a hand clock: the launch through a port, a turn and a burn
// out, a docking call refused for the distance, the way back, the call granted, the approach
// flown by hand, the docking key, the autopilot's slide into the port, and the ship lying in the
// station's hangar with the ship screens asked for.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/frame.h"
#include "engine/game_globals.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "engine/sprite_animation.h"
#include "flight/combat/docking_ports.h"
#include "flight/combat/ship_death.h"
#include "flight/flight_frame.h"
#include "flight/hud/hud_services.h"
#include "flight/pilots/docking_autopilot.h"
#include "flight/pilots/player_controls.h"
#include "flight/ship_fixture.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sounds.h"
#include "galaxy/career.h"
#include "galaxy/career_ship.h"
#include "galaxy/hyper_map.h"
#include "galaxy/sector_grid.h"
#include "galaxy/station_economy.h"
#include "platform/clock.h"
#include "platform/graphics_device.h"
#include "platform/input_devices.h"
#include "platform/window.h"

namespace {

int gScreensEntered;
ShipRecord* gScreensShown;
ShipRecord* gScreensStation;

constexpr float kTwoPi = 6.28318530718f;

class LaunchToDock : public ShipTest {
 protected:
  ShipRecord* player = nullptr;
  ShipRecord* station = nullptr;
  uint32_t updates = 0;
  uint32_t spritesDocked = 0;   // main-list sprites while the ship lay docked before its launch

  void SetUp() override {
    ShipTest::SetUp();
    FindCachedSectionLines();
    ResetSettingsToNoFileDefaults();
    PlatformInit(PlatformBackend::Null);
    GfxSetCallRecording(false);
    ResetHandInput();
    HandInput().joystickCount = 1;   // so a binding on the stick can be pressed too
    ASSERT_TRUE(CreateInputDevices());
    SetHandClock(true, 1000);
    gMsPerFrame = 20;
    for (uint32_t i = 0; i < kSectorCount; ++i) gSectors[i].seed = 7919u * i + 13u;
    gScreensEntered = 0;
    gScreensShown = gScreensStation = nullptr;
    gFlightHooks.enterShipScreen = [] { ++gScreensEntered; };
    gFlightHooks.showShipOnScreens = [](ShipRecord* shown, ShipRecord* at) {
      gScreensShown = shown;
      gScreensStation = at;
    };
    gSystemFrameFn = RunFlightFrame;
  }
  void TearDown() override {
    gFlightHooks = {};
    gFlightHooks.showShipOnScreens = nullptr;
    // The ships' sound channels go before the platform does.
    ResetGame();
    ReleaseAllShots();
    ReleaseInputDevices();
    ResetHandInput();
    SetHandClock(false);
    GfxSetCallRecording(true);
    PlatformShutdown();
    ShipTest::TearDown();
  }

  // A career started in a sector whose only other record is a trade station; the player's ship
  // then lies docked in the station's hangar, as a docking leaves it, ready to launch.
  void StartDockedAtAStation() {
    TrafficRecord& own = gTraffic[0];
    own = Record(kRoleTrader, 5, HullForRole(kRoleTrader));
    TrafficRecord& base = gTraffic[1];
    ASSERT_NE(own.hull, nullptr);
    // The first trade station hull that takes the player's in.
    HullDef* stationHull = nullptr;
    for (HullDef* h = gHullList; h && !stationHull; h = h->next)
      if (h->spawnWeight[kRoleTradeStation - 4] > 0 && h->portCount > 0 && h->maxDockSize >= own.hull->size)
        stationHull = h;
    ASSERT_NE(stationHull, nullptr);
    base = Record(kRoleTradeStation, 11, stationHull);
    gPlayerState.gameId = 4321;
    gPlayerState.character = 0;
    gPlayerState.startCredits = 5000;
    gPlayerState.earnings = 0;   // nobody hunts a pilot who has earned nothing
    gPlayerState.questDisabled = 1;
    CreatePlayerShipForCareer(&gPlayerState, &own);
    player = gPlayerState.playerShip;
    ASSERT_NE(player, nullptr);
    player->hyperdriveCooldown = 0;
    CreateHUD(&gPlayerState);
    EnterSector(own.sectorX, own.sectorY);
    for (ShipRecord* s = gShipList; s; s = s->next)
      if (IsStationRole(s->role)) station = s;
    ASSERT_NE(station, nullptr);
    ASSERT_EQ(CountShips(gShipList), 2u);

    // Into the hangar, as the docking autopilot puts a ship there.
    DetachShipAtOnce(player);
    ReleaseShipSoundChannels(player);
    for (ShipRecord** link = &gShipList; *link; link = &(*link)->next)
      if (*link == player) {
        *link = player->next;
        break;
      }
    player->next = nullptr;
    ShipRecord** tail = &station->hangar;
    while (*tail) tail = &(*tail)->next;
    *tail = player;
    player->owner = station;
    player->controller = kControllerAutopilot;
    UpdateSpriteList();
    ASSERT_EQ(gPlayerState.playerShip, player);
    ASSERT_EQ(player->body, nullptr);
  }

  // The ship screens' launch: the first free port, the approach marker, out through the port.
  void Launch() {
    ASSERT_TRUE(AssignDockingPort(player, station));
    ShowDockingApproachMarker(&gPlayerState);
    LaunchFromHangar(station, player);
    ASSERT_EQ(ShipOrdinal(gShipList, player), 1);
  }

  // ---- keys, through the bindings ---------------------------------------------------------

  // A stick direction held pushes the stick fully that way; let go, it centres only if it
  // was pushed that way (the two ends of an axis are two bindings).
  static void StickDirection(uint32_t code, bool down) {
    JoystickSnapshot& j = HandInput().joysticks[0];
    int32_t& axis = code == kKeyJoyUp || code == kKeyJoyDown ? j.lY : j.lX;
    const int32_t end = code == kKeyJoyUp || code == kKeyJoyLeft ? -128 : 128;
    if (down) axis = end;
    else if (axis == end) axis = 0;
  }
  static void SetCode(uint32_t code, bool down) {
    const uint8_t v = down ? 0x80 : 0;
    HandInputState& in = HandInput();
    if (code >= kKeyMouse0 && code <= kKeyMouse2) in.mouse.buttons[code - kKeyMouse0] = v;
    else if (code >= kKeyJoyButton0 && code < kKeyJoyButton0 + 8) in.joysticks[0].buttons[code - kKeyJoyButton0] = v;
    else if (code >= kKeyJoyUp && code <= kKeyJoyLeft) StickDirection(code, down);
    else in.keys[code] = v;
  }
  static void Hold(ControlAction a, bool down) { SetCode(gControlKeys[a], down); }
  // The radio menu's number keys are the keyboard's number row, not bindable: 1 lies at code 2.
  static void HoldNumber(uint32_t n, bool down) { SetCode(1 + n, down); }

  // One pass of the flight frame 20 ms after the last: one world update. The keys set before
  // it are polled at its end and read by the controllers of the next one.
  void Update() {
    SetHandClockMs(gLastFrameTick + gMsPerFrame);
    RunFlightFrame();
    ++updates;
  }
  // Down for one update, then up; the press is acted on in the update after it is polled.
  void Tap(ControlAction a) {
    Hold(a, true);
    Update();
    Hold(a, false);
    Update();
  }
  void TapNumber(uint32_t n) {
    HoldNumber(n, true);
    Update();
    HoldNumber(n, false);
    Update();
  }
  // The docking call of the radio: radio, calls to the target, docking request.
  void RadioDockingCall() {
    Tap(kActionRadio);
    ASSERT_EQ(player->inputMode, kInputRadio);
    TapNumber(2);
    ASSERT_EQ(gPlayerState.radioMode, 3u);
    TapNumber(1);
  }

  // Live sprites of the main list (a dead one waits for the next pass to recycle it).
  static uint32_t MainSprites() {
    uint32_t n = 0;
    for (const SpriteNode* p = gEngine.mainSprites; p; p = p->next) n += p->tag != 0;
    return n;
  }

  // ---- where things are --------------------------------------------------------------------

  void StationPoint(float fx, float fy, float* x, float* y) const {
    const float s = station->headingSin, c = station->headingCos;
    *x = station->body->x + fx * c - fy * s;
    *y = station->body->y + fx * s + fy * c;
  }
  float DistanceTo(float x, float y) const { return std::hypot(player->body->x - x, player->body->y - y); }
  float DistanceToStation() const { return DistanceTo(station->body->x, station->body->y); }
  float DistanceToPort() const {
    float x, y;
    StationPoint(player->portX, player->portY, &x, &y);
    return DistanceTo(x, y);
  }
  float DistanceToApproach() const {
    float x, y;
    StationPoint(player->approachX, player->approachY, &x, &y);
    return DistanceTo(x, y);
  }
  float RadiusSum() const { return player->hull->radius + station->hull->radius; }
  static int16_t Diff(uint16_t a, uint16_t b) { return static_cast<int16_t>(static_cast<uint16_t>(a - b)); }
  // The heading whose nose points from the ship to (x, y).
  uint16_t HeadingTo(float x, float y) const {
    const float dx = x - player->body->x, dy = y - player->body->y;
    const float turns = std::atan2(-dx, dy) / kTwoPi;
    return static_cast<uint16_t>(static_cast<int32_t>(std::lround(turns * 65536.0f)));
  }

  // The wanted heading brought within half a key step of the heading by the rotate keys, held
  // as long as it takes (each held update moves it one step).
  void HoldRotateTowards(uint16_t heading) {
    const int16_t d = Diff(heading, gPlayerState.heading);
    Hold(kActionRotateLeft, d > static_cast<int16_t>(kPlayerTurnStep / 2));
    Hold(kActionRotateRight, d < -static_cast<int16_t>(kPlayerTurnStep / 2));
  }
  void ReleaseAll() {
    for (uint32_t a = 0; a < kControlActionCount; ++a) Hold(static_cast<ControlAction>(a), false);
  }

  // Flies by the keys towards (x, y) until within reach of it: turns, thrusts while the nose
  // points there and the ship could still stop in the drag before it, and never presses thrust
  // again within the double-tap window of a release, so the thrust never latches. False when
  // it takes longer than the limit.
  bool FlyTo(float x, float y, float reach, uint32_t limit) {
    uint32_t sinceRelease = kThrustDoubleTapWindow + 1;
    bool thrusting = false;
    for (uint32_t n = 0; n < limit; ++n) {
      const float d = DistanceTo(x, y);
      if (d < reach) {
        ReleaseAll();
        return true;
      }
      const uint16_t want = HeadingTo(x, y);
      HoldRotateTowards(want);
      const float speed = std::hypot(player->body->vx, player->body->vy);
      // The drag takes a twentieth of the speed each update: a coast of 20 x the speed.
      const bool aimed = std::abs(Diff(want, player->body->angleZ)) < 1500;
      const bool wanted = aimed && 20.0f * speed < d - 0.5f * reach;
      if (wanted && !thrusting && sinceRelease > kThrustDoubleTapWindow) thrusting = true;
      if (!wanted && thrusting) {
        thrusting = false;
        sinceRelease = 0;
      }
      Hold(kActionThrust, thrusting);
      ++sinceRelease;
      Update();
      EXPECT_EQ(gPlayerState.thrustLatched, 0u) << "the pilot's thrust must not latch";
    }
    ReleaseAll();
    return false;
  }

  // The flight from the launch to the dock; every milestone checked on the way.
  void FlyLaunchToDock() {
    ASSERT_NO_FATAL_FAILURE(StartDockedAtAStation());
    spritesDocked = MainSprites();
    ASSERT_NO_FATAL_FAILURE(Launch());
    const uint32_t stationTag = station->tag;
    const uint32_t port = [&] {
      for (uint32_t i = 0; i < kShipPortSlots; ++i)
        if (station->portOccupants[i] == player) return i;
      return kShipPortSlots;
    }();
    ASSERT_LT(port, kShipPortSlots);

    // The launch: the autopilot takes the ship out through the port, sharing the station's tag.
    EXPECT_EQ(player->controller, kControllerAutopilot);
    EXPECT_EQ(player->aiState, kAiLaunchOut);
    EXPECT_EQ(player->tag, stationTag);
    EXPECT_NE(gPlayerState.hudActive, 0u);
    for (uint32_t n = 0; n < 500 && player->controller == kControllerAutopilot; ++n) {
      Update();
      if (player->controller == kControllerAutopilot) {
        ASSERT_EQ(station->portOccupants[port], player);
      }
    }
    ASSERT_EQ(player->controller, kControllerPlayer) << "still launching after " << updates << " updates";
    EXPECT_EQ(player->portStation, nullptr);
    EXPECT_EQ(station->portOccupants[port], nullptr) << "the port is given back at the end of the launch";
    EXPECT_EQ(gPlayerState.hudDockingRing, nullptr);
    EXPECT_NE(player->tag, stationTag);
    EXPECT_GE(DistanceToPort(), 1.5f * RadiusSum() - 1e-4f);

    // Turn away from the station and burn out with the thrust latched by a double tap.
    const uint16_t away = static_cast<uint16_t>(HeadingTo(station->body->x, station->body->y) + 32768);
    for (uint32_t n = 0; n < 200; ++n) {
      HoldRotateTowards(away);
      Update();
      if (std::abs(Diff(away, player->body->angleZ)) < 1024 && std::abs(Diff(away, gPlayerState.heading)) <= 512) break;
    }
    ReleaseAll();
    ASSERT_LE(std::abs(Diff(away, player->body->angleZ)), 1024) << "the rotate keys did not turn the ship away";
    for (int n = 0; n < 10; ++n) Update();   // well past any thrust tap of before
    Tap(kActionThrust);
    Tap(kActionThrust);
    ASSERT_NE(gPlayerState.thrustLatched, 0u) << "a double tap latches the thrust";
    const float start = DistanceToStation();
    for (uint32_t n = 0; n < 600 && DistanceToStation() < 5.0f * RadiusSum(); ++n) Update();
    ASSERT_GE(DistanceToStation(), 5.0f * RadiusSum()) << "the latched thrust did not carry the ship out";
    EXPECT_GT(DistanceToStation(), start);
    Tap(kActionThrust);
    EXPECT_EQ(gPlayerState.thrustLatched, 0u);
    EXPECT_EQ(player->thrustInput, 0);
    for (int n = 0; n < 60; ++n) Update();   // the drag brings it nearly to rest

    // The station targeted, and a docking call from too far away.
    Tap(kActionTargetBase);
    ASSERT_EQ(player->targets[0], station);
    ASSERT_GT(DistanceToStation(), 4.0f * RadiusSum());
    ASSERT_NO_FATAL_FAILURE(RadioDockingCall());
    EXPECT_EQ(std::string(gTextBank.scratch), TextLine(&gTextBank, gRadioTextLine + 34));
    EXPECT_EQ(player->portStation, nullptr);
    for (const ShipRecord* occupant : station->portOccupants) EXPECT_EQ(occupant, nullptr);
    EXPECT_EQ(player->inputMode, kInputFlight) << "the answer closes the radio";
    EXPECT_EQ(gPlayerState.radioMode, 0u);

    // Back within calling range, and the call again: a port and its approach point.
    ASSERT_TRUE(FlyTo(station->body->x, station->body->y, 3.0f * RadiusSum(), 1500)) << "never came back in range";
    for (int n = 0; n < 60; ++n) Update();
    ASSERT_LE(DistanceToStation(), 4.0f * RadiusSum());
    ASSERT_NO_FATAL_FAILURE(RadioDockingCall());
    EXPECT_EQ(std::string(gTextBank.scratch), TextLine(&gTextBank, gRadioTextLine + 30));
    ASSERT_EQ(player->portStation, station) << "the call in range was not granted";
    EXPECT_EQ(player->inputMode, kInputFlight);
    EXPECT_NE(gPlayerState.hudDockingRing, nullptr) << "the approach marker shows the way in";
    uint32_t granted = kShipPortSlots;
    for (uint32_t i = 0; i < kShipPortSlots; ++i)
      if (station->portOccupants[i] == player) granted = i;
    ASSERT_LT(granted, kShipPortSlots);

    // The docking key away from the approach point is refused with a word from the station.
    ASSERT_GE(DistanceToApproach(), kDockingHandOverDistance);
    gPlayerState.messageTimer = 0;
    Tap(kActionInitiateDockingSequence);
    EXPECT_EQ(player->controller, kControllerPlayer);
    EXPECT_EQ(player->portStation, station);
    EXPECT_NE(gPlayerState.messageTimer, 0u) << "the refusal is told";

    // Flown by hand to the approach point, the docking key hands the ship to the autopilot.
    float ax, ay;
    StationPoint(player->approachX, player->approachY, &ax, &ay);
    ASSERT_TRUE(FlyTo(ax, ay, 0.5f * kDockingHandOverDistance, 2000)) << "never reached the approach point";
    Hold(kActionInitiateDockingSequence, true);
    Update();
    Hold(kActionInitiateDockingSequence, false);
    ASSERT_LT(DistanceToApproach(), kDockingHandOverDistance) << "drifted off before the key was read";
    Update();
    ASSERT_EQ(player->controller, kControllerAutopilot);
    EXPECT_EQ(player->aiState, kAiDockIn);
    EXPECT_EQ(player->tag, station->tag);
    EXPECT_EQ(player->targets[0], nullptr);
    EXPECT_EQ(player->thrustInput, 0);

    // The slide in: the thrust key held all the way changes nothing; the distance to the port
    // shrinks by the slide speed each update (less the drag of the step) until the ship is in.
    Hold(kActionThrust, true);
    const float slide = DistanceToPort();
    const uint32_t bound = static_cast<uint32_t>(slide / (0.9f * kDockingSlideSpeed)) + 3;
    float last = slide;
    uint32_t n = 0;
    for (; n < bound && ShipOrdinal(gShipList, player) >= 0; ++n) {
      Update();
      if (ShipOrdinal(gShipList, player) < 0) break;
      const float d = DistanceToPort();
      // The sprites move at the start of the update after the autopilot sets the velocity.
      if (n > 0) {
        ASSERT_GT(last - d, 0.9f * kDockingSlideSpeed) << "the slide stalled at update " << n;
        ASSERT_LE(last - d, kDockingSlideSpeed + 1e-4f) << "the slide sped up at update " << n;
      }
      EXPECT_EQ(station->portOccupants[granted], player);
      last = d;
    }
    Hold(kActionThrust, false);
    ASSERT_EQ(ShipOrdinal(gShipList, player), -1) << "not docked within " << bound << " updates";
  }
};

TEST_F(LaunchToDock, ThePlayerFliesOutOfAStationsPortAndBackIntoItByTheBoundKeys) {
  FlyLaunchToDock();
  if (HasFatalFailure()) return;

  // Docked: the last ship of the station's hangar, the port free again, the marker gone, and
  // the ship screens entered at the end of that update, showing the ship at this station.
  ShipRecord* last = station->hangar;
  while (last && last->next) last = last->next;
  EXPECT_EQ(last, player);
  EXPECT_EQ(player->owner, station);
  EXPECT_EQ(player->portStation, nullptr);
  for (const ShipRecord* occupant : station->portOccupants) EXPECT_EQ(occupant, nullptr);
  EXPECT_EQ(gPlayerState.hudDockingRing, nullptr);
  EXPECT_EQ(gPlayerState.playerShip, player);
  EXPECT_EQ(player->aiState, kAiDecide);
  EXPECT_EQ(gScreensEntered, 1);
  EXPECT_EQ(gScreensShown, player);
  EXPECT_EQ(gScreensStation, station);
  EXPECT_EQ(gShipScreenRequest, 0u);

  // The world goes on without it: its sprites, the flame, the marker and the message lines
  // fade and go, leaving the scene as it was before the launch; nothing points at the ship.
  const uint32_t tick = gGameTick;
  for (int k = 0; k < 150; ++k) Update();
  EXPECT_EQ(gGameTick, tick + 150);
  EXPECT_EQ(player->body, nullptr);
  EXPECT_EQ(MainSprites(), spritesDocked);
  EXPECT_EQ(gScreensEntered, 1);
  for (const ShipRecord* s = gShipList; s; s = s->next)
    for (const ShipRecord* t : s->targets) EXPECT_NE(t, player);
}

// The same flight with every key it uses bound elsewhere: the turns on the stick, the thrust on
// a stick button, the radio and the station target on each other's keys, the docking key on
// one no default uses. A controller that read a fixed code would fly this one wrong.
TEST_F(LaunchToDock, TheSameFlightWithTheKeysBoundElsewhere) {
  gControlKeys[kActionRotateLeft] = kKeyJoyLeft;
  gControlKeys[kActionRotateRight] = kKeyJoyRight;
  gControlKeys[kActionThrust] = kKeyJoyButton0;
  std::swap(gControlKeys[kActionRadio], gControlKeys[kActionTargetBase]);
  gControlKeys[kActionInitiateDockingSequence] = 16;
  for (uint32_t a = 0; a < kControlActionCount; ++a)
    if (a != kActionInitiateDockingSequence) {
      ASSERT_NE(gControlKeys[a], 16u);
    }
  FlyLaunchToDock();
  if (HasFatalFailure()) return;
  EXPECT_EQ(gScreensEntered, 1);
  EXPECT_EQ(gScreensStation, station);
}

}  // namespace
