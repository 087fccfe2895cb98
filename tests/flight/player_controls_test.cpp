/*
 * Drives the player's ship through faked keyboard, mouse and joystick state on the null platform
 * backend and checks what each control changes. A test writes raw key state, then one update polls
 * it and runs the ship controls, so a key must be up for an update before it can count as a new
 * press. Results are read from the ship record, gPlayerState and the scratch text that holds the
 * last message. Ships, settings and player state are globals, so the fixture sets the ones it
 * relies on before each test.
 */
#include "flight/pilots/player_controls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/game_globals.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "flight/combat/docking_ports.h"
#include "flight/hud/hud_services.h"
#include "flight/ship_fixture.h"
#include "flight/ships/crew.h"
#include "flight/ships/hangar_craft.h"
#include "galaxy/hyper_map.h"
#include "galaxy/sector_grid.h"
#include "platform/input_devices.h"
#include "platform/null_backend.h"
#include "platform/window.h"

namespace {

// Owns the hull and item definitions that ships and stacks point into. The one hull is shared by
// every ship that Ship() makes, so changing its mass or port count in mid-test changes them all; a
// station that must differ gets a HullDef of its own.
class PlayerControlsTest : public ShipTest {
 protected:
  ShipRecord* player = nullptr;
  HullDef hull{};
  ItemDef thruster{}, gun{}, beam{}, launcher{}, drive{}, scanner{}, turretGun{}, pod{};

  void SetUp() override {
    ShipTest::SetUp();
    FindCachedSectionLines();
    PlatformInit(PlatformBackend::Null);
    SetNullBackendFailures(0);
    ResetHandInput();
    ResetSettingsToNoFileDefaults();
    hull = *gHullList;
    hull.next = nullptr;
    hull.mass = 10.0f;
    hull.turretCount = 2;
    hull.launcherCount = 2;
    hull.sirenCount = 0;
    hull.portCount = 0;
    for (ItemDef* i : {&thruster, &gun, &beam, &launcher, &drive, &scanner, &turretGun, &pod}) *i = *gItemList;
    drive.power = 500.0f;   // range trunc(500 / 10 x 100) = 5000
    scanner.energyCost = 7;
    pod.reliability = 0;
    player = Ship();
    player->controller = kControllerPlayer;
    player->inputMode = kInputFlight;
    // The range is stored squared: 100 means 10 units, so a ship at 8 (64) is in reach and one at
    // 20 (400) is not.
    player->scanRangeSq = 100.0f;
    player->energy = 100;
    player->freeBerths = 4;
    gPlayerState.playerShip = player;
    // Starts far outside the double-tap window, which has closed by the fifth update, so a test's
    // first thrust press is not taken for the second of a pair.
    gPlayerState.thrustTapCounter = 100;
    ASSERT_TRUE(CreateInputDevices());
    PollInput();
  }
  void TearDown() override {
    ReleaseInputDevices();
    ResetHandInput();
    PlatformShutdown();
    ShipTest::TearDown();
    for (ItemStack* s : stacks) delete s;
  }

  std::vector<ItemStack*> stacks;
  // The stack belongs to the fixture until TearDown and a ship slot only borrows it, so a test may
  // overwrite a slot without leaking the stack that was there.
  ItemStack* Stack(ItemDef* item, bool damaged = false) {
    ItemStack* s = new ItemStack{};
    s->count = 1;
    s->flags = damaged ? kStackDamaged : 0;
    s->item = item;
    stacks.push_back(s);
    return s;
  }
  // A ship with a body sprite at (x, y) at the tail of the list.
  ShipRecord* Ship(float x = 0.0f, float y = 0.0f, uint32_t group = 0) {
    ShipRecord* s = AppendNewShip();
    s->hull = &hull;
    s->body = AddSprite(&gEngine.models[1], 1);
    s->body->x = x;
    s->body->y = y;
    // Without an explicit group a ship gets 1000 plus its id, so targeting it draws in no
    // companions by accident. Tests that want a group pass small numbers, well below that range.
    s->groupId = group ? group : 1000 + s->id;
    s->controller = kControllerComputer;
    return s;
  }

  // Looks the action up in gControlKeys. Codes from kKeyMouse0 up are mouse buttons counted from
  // that base, lower ones index the keyboard. Only the raw state changes; the controls see nothing
  // until the next Step polls it.
  static void Key(ControlAction a, bool down) {
    const uint32_t code = gControlKeys[a];
    if (code >= kKeyMouse0) HandInput().mouse.buttons[code - kKeyMouse0] = down ? 0x80 : 0;
    else HandInput().keys[code] = down ? 0x80 : 0;
  }
  void Step() {
    PollInput();
    UpdatePlayerShipControls(player);
  }
  // One update with the key down, then one with it up.
  void Tap(ControlAction a) {
    // The update with the key up belongs to the tap: without it the next Tap would find the key
    // still held and not see a press. A tap therefore costs two updates, which matters wherever
    // updates are counted.
    Key(a, true);
    Step();
    Key(a, false);
    Step();
  }
  // The digits are fixed keys, not looked up in gControlKeys. Scan code 2 is the digit 1, hence 1
  // + n: digit 2 is code 3.
  void TapRadio(uint32_t n) {
    HandInput().keys[1 + n] = 0x80;
    Step();
    HandInput().keys[1 + n] = 0;
    Step();
  }
  static std::string Scratch() { return gTextBank.scratch; }
  static std::string Line(uint32_t line) { return TextLine(&gTextBank, line); }
};

// A rotate key turns 1024 of the 65536 heading units per update, 5.625 degrees, and a mouse count
// turns 64. The headings run 0, 1024, 896, then 896 - 1024 = -128, which wraps to 65408 and must
// still index the sine and cosine tables.
TEST_F(PlayerControlsTest, RotateKeysAndMouseTurnTheWantedHeading) {
  gPlayerState.heading = 0;
  Key(kActionRotateLeft, true);
  Step();
  EXPECT_EQ(gPlayerState.heading, 1024);
  Key(kActionRotateRight, true);   // both keys cancel: only the mouse turns
  HandInput().mouse.lX = 2;
  Step();
  EXPECT_EQ(gPlayerState.heading, static_cast<uint16_t>(1024 - 128));
  Key(kActionRotateLeft, false);
  Step();
  EXPECT_EQ(gPlayerState.heading, static_cast<uint16_t>(1024 - 128 - 1024));
  EXPECT_FLOAT_EQ(player->steerSin, gSinTable[gPlayerState.heading]);
  EXPECT_FLOAT_EQ(player->steerCos, gCosTable[gPlayerState.heading]);
}

// SetUp made the devices before the joystick was announced, so they are released and created again
// once the count is raised. A deflected axis then acts like a held key, 1024 per update, and a
// centred one like a released key.
TEST_F(PlayerControlsTest, JoystickDirectionBoundToRotateTurns) {
  ReleaseInputDevices();
  HandInput().joystickCount = 1;
  ASSERT_TRUE(CreateInputDevices());
  gControlKeys[kActionRotateLeft] = kKeyJoyLeft;
  gPlayerState.heading = 0;
  HandInput().joysticks[0].lX = -128;
  Step();
  EXPECT_EQ(gPlayerState.heading, 1024);
  HandInput().joysticks[0].lX = 0;
  Step();
  EXPECT_EQ(gPlayerState.heading, 1024);
}

// The key stays down while the slot changes, which shows that thrust is decided anew in each
// update from the key and the fitted stack, not just at the moment of the press.
TEST_F(PlayerControlsTest, ThrustHeldNeedsAWorkingThruster) {
  Key(kActionThrust, true);
  Step();
  EXPECT_EQ(player->thrustInput, 0);   // none fitted
  player->thrusterSlot = Stack(&thruster, true);
  Step();
  EXPECT_EQ(player->thrustInput, 0);   // damaged
  player->thrusterSlot = Stack(&thruster);
  Step();
  EXPECT_EQ(player->thrustInput, 1);
  Key(kActionThrust, false);
  Step();
  EXPECT_EQ(player->thrustInput, 0);
  EXPECT_EQ(gPlayerState.thrustLatched, 0u);
}

TEST_F(PlayerControlsTest, DoubleTapLatchesThrustAndAPressUnlatches) {
  player->thrusterSlot = Stack(&thruster);
  Tap(kActionThrust);          // press, release after one update
  Key(kActionThrust, true);    // second press within the window
  Step();
  EXPECT_NE(gPlayerState.thrustLatched, 0u);
  Key(kActionThrust, false);
  for (int i = 0; i < 20; ++i) Step();
  EXPECT_EQ(player->thrustInput, 1);   // latched: no key needed
  Key(kActionThrust, true);
  Step();
  EXPECT_EQ(gPlayerState.thrustLatched, 0u);
  EXPECT_EQ(player->thrustInput, 0);   // the unlatching press gives no thrust
  Step();
  EXPECT_EQ(player->thrustInput, 1);   // held again afterwards
}

TEST_F(PlayerControlsTest, SecondPressTooLateDoesNotLatch) {
  player->thrusterSlot = Stack(&thruster);
  // The release restarts the count; the second press comes on the fifth update after it.
  Key(kActionThrust, true);
  Step();
  Key(kActionThrust, false);
  Step();
  for (int i = 0; i < 4; ++i) Step();
  Key(kActionThrust, true);
  Step();
  EXPECT_EQ(gPlayerState.thrustLatched, 0u);
  EXPECT_EQ(gPlayerState.thrustTapCounter, 0u);   // only the count restarted
  // Just inside the window it latches.
  Key(kActionThrust, false);
  Step();
  // Three idle updates put this press on the fourth update after the release, where it still
  // latches; with four it came on the fifth and did not. The limit lies between the two.
  for (int i = 0; i < 3; ++i) Step();
  Key(kActionThrust, true);
  Step();
  EXPECT_NE(gPlayerState.thrustLatched, 0u);
}

// Counting on from UINT32_MAX would wrap to 0, the value the counter has right after a tap, and a
// press long after the last one would latch thrust. It has to stay at the maximum until a press
// restarts it.
TEST_F(PlayerControlsTest, TapCounterSaturatesInsteadOfWrappingIntoADoubleTap) {
  player->thrusterSlot = Stack(&thruster);
  gPlayerState.thrustTapCounter = UINT32_MAX;
  Step();
  EXPECT_EQ(gPlayerState.thrustTapCounter, UINT32_MAX);
  Key(kActionThrust, true);
  Step();
  EXPECT_EQ(gPlayerState.thrustLatched, 0u);
  EXPECT_EQ(gPlayerState.thrustTapCounter, 0u);
}

TEST_F(PlayerControlsTest, FireMissileAndBeamFollowTheirSlots) {
  Key(kActionFire, true);
  Key(kActionMissileFire, true);
  Key(kActionHoover, true);
  Step();
  EXPECT_EQ(player->fireInput, 0);
  EXPECT_EQ(player->launchInput, 0);
  EXPECT_EQ(player->hooverInput, 0);
  player->forwardWeaponSlot = Stack(&gun);
  player->hooverSlot = Stack(&beam);
  player->launcherSlots[1] = Stack(&launcher);
  // selectedLauncher counts from one, with 0 for none: 1 means launcherSlots[0] and 2 means
  // launcherSlots[1], the one filled here.
  player->selectedLauncher = 1;   // slot 1 is empty
  Step();
  EXPECT_EQ(player->fireInput, 1);
  EXPECT_EQ(player->hooverInput, 1);
  EXPECT_EQ(player->launchInput, 0);
  for (int32_t sel : {2, 13, -1}) {
    player->selectedLauncher = sel;
    Step();
    EXPECT_EQ(player->launchInput, sel == 2 ? 1 : 0) << sel;
  }
  player->launcherSlots[1]->flags = kStackDamaged;
  player->selectedLauncher = 2;
  Step();
  EXPECT_EQ(player->launchInput, 0);
}

// Presses go 0 (none), 1, 2 and back to 0 after the last launcher. Without energy a press changes
// nothing, so the selection stays at 0 instead of moving to 1.
TEST_F(PlayerControlsTest, ArmMissileStepsThroughFilledLaunchers) {
  player->launcherSlots[0] = Stack(&launcher);
  player->launcherSlots[1] = Stack(&launcher);
  Tap(kActionArmMissile);
  EXPECT_EQ(player->selectedLauncher, 1);
  Tap(kActionArmMissile);
  EXPECT_EQ(player->selectedLauncher, 2);
  Tap(kActionArmMissile);
  EXPECT_EQ(player->selectedLauncher, 0);
  player->energy = 0;
  Tap(kActionArmMissile);
  EXPECT_EQ(player->selectedLauncher, 0);
}

TEST_F(PlayerControlsTest, TurretsToggleFireAimAndTakeThePrimaryTarget) {
  CrewMember gunner{};
  player->gunners[0] = &gunner;
  player->turretSlots[0] = Stack(&turretGun);
  player->turretSlots[1] = Stack(&turretGun);   // no gunner: never fires
  Tap(kActionFireTurrets);
  EXPECT_EQ(player->turretFireInput[0], -1);
  EXPECT_EQ(player->turretFireInput[1], 0);
  Tap(kActionFireTurrets);
  EXPECT_EQ(player->turretFireInput[0], 0);

  ShipRecord* a = Ship(5.0f, 0.0f);
  ShipRecord* b = Ship(0.0f, 5.0f);
  player->targets[0] = a;
  player->targets[1] = b;
  player->turretTargets[0] = b;
  player->turretTargets[1] = b;
  Tap(kActionTurretsToPrimary);
  EXPECT_EQ(player->turretTargets[0], a);
  EXPECT_EQ(player->turretTargets[1], a);

  // A manned turret turns towards its target; an unmanned one stays.
  SpriteNode* t0 = AddSprite(&gEngine.models[1], 1);
  SpriteNode* t1 = AddSprite(&gEngine.models[1], 1);
  player->turretSprites[0] = t0;
  player->turretSprites[1] = t1;
  t0->angleZ = t1->angleZ = 0;   // nose along +y; the target lies along +x: heading 49152
  Step();
  // From 0 the heading 49152 is 16384 away going down and 49152 going up, so the turret takes the
  // shorter way, one step of 1024, and stands at 64512.
  EXPECT_EQ(t0->angleZ, static_cast<uint16_t>(-1024));
  EXPECT_EQ(t1->angleZ, 0);
  // In the radio menu the turrets aim but the turret keys do nothing.
  player->inputMode = kInputRadio;
  gPlayerState.radioMode = 1;
  Tap(kActionFireTurrets);
  EXPECT_EQ(player->turretFireInput[0], 0);
}

// The nearest live ship in range comes first, followed by the members of its group in range, and
// each turret takes the entry with its own index. The dying ship at 1 is nearer than the rest, so
// it would win if the death countdown were not checked.
TEST_F(PlayerControlsTest, NearestShipTargetsWithGroupThenClearsOnSecondPress) {
  ShipRecord* far = Ship(8.0f, 0.0f, 50);
  ShipRecord* near = Ship(2.0f, 0.0f, 50);
  ShipRecord* other = Ship(1.0f, 0.0f);
  other->deathCountdown = 5;              // dying: never a candidate
  Ship(20.0f, 0.0f, 50);                  // out of range
  Tap(kActionTargetNearestShip);
  EXPECT_EQ(player->targets[0], near);
  EXPECT_EQ(player->targets[1], far);
  EXPECT_EQ(player->targets[2], nullptr);
  EXPECT_EQ(player->turretTargets[0], near);
  EXPECT_EQ(player->turretTargets[1], far);
  EXPECT_EQ(Scratch(), Line(gHudTextLine + 1));
  Tap(kActionTargetNearestShip);
  EXPECT_EQ(player->targets[0], nullptr);
  EXPECT_EQ(player->turretTargets[0], nullptr);
  EXPECT_EQ(Scratch(), Line(gHudTextLine + 6));
  // Nothing in range and no target: nothing happens.
  for (ShipRecord* s = gShipList; s; s = s->next)
    if (s != player) s->deathCountdown = 1;
  gTextBank.scratch[0] = 0;
  Tap(kActionTargetNearestShip);
  EXPECT_EQ(Scratch(), "");
}

TEST_F(PlayerControlsTest, GroupFillStopsAtEightCompanionsAndEndsTheList) {
  ShipRecord* x = Ship(1.0f, 0.0f, 77);
  for (int i = 0; i < 10; ++i) Ship(2.0f + 0.1f * i, 0.0f, 77);
  player->targets[5] = x;   // an old list is overwritten whole
  Tap(kActionTargetNearestShip);
  EXPECT_EQ(player->targets[0], x);
  for (uint32_t k = 1; k < kShipTargetSlots; ++k) {
    ASSERT_NE(player->targets[k], nullptr);
    EXPECT_NE(player->targets[k], x);
  }
  // targetsEnd closes the list and has to stay null even when every slot before it is filled, or a
  // walk that stops at null would run past the end.
  EXPECT_EQ(player->targetsEnd, nullptr);

  // With two companions nothing of the old list stays behind the end.
  DeleteAllShips();
  // DeleteAllShips took the player's ship as well, so a new one is made and gPlayerState pointed
  // at it before the next update uses the old pointer.
  player = Ship();
  player->controller = kControllerPlayer;
  player->inputMode = kInputFlight;
  player->scanRangeSq = 100.0f;
  gPlayerState.playerShip = player;
  ShipRecord* y = Ship(1.0f, 0.0f, 5);
  Ship(2.0f, 0.0f, 5);
  Ship(3.0f, 0.0f, 5);
  ShipRecord* stale = Ship(4.0f, 0.0f);
  // Each slot starts with a ship outside the group. The new list is y and two companions in slots
  // 0 to 2, so everything from 3 on has to be cleared, not just the first slot after the end.
  for (ShipRecord*& t : player->targets) t = stale;
  Tap(kActionTargetNearestShip);
  EXPECT_EQ(player->targets[0], y);
  for (uint32_t k = 3; k < kShipTargetSlots; ++k) EXPECT_EQ(player->targets[k], nullptr) << k;
}

// An aggressor needs computer control, an aiState of kAiAttack or kAiLaunchFighters, and the
// player in one of its first eight target slots. The ships that fail this stand at 1, 2 and 2.5,
// nearer than the right answer at 3, so distance alone would pick wrongly. The attacker at 5 loses
// only on distance.
TEST_F(PlayerControlsTest, NearestAggressorIsAComputerShipAttackingThePlayer) {
  ShipRecord* idle = Ship(1.0f, 0.0f);
  ShipRecord* attackerFar = Ship(5.0f, 0.0f);
  attackerFar->aiState = kAiAttack;
  attackerFar->targets[3] = player;
  ShipRecord* attackerNear = Ship(3.0f, 0.0f);
  attackerNear->aiState = kAiLaunchFighters;
  attackerNear->targets[0] = player;
  ShipRecord* autopilot = Ship(2.0f, 0.0f);
  autopilot->controller = kControllerAutopilot;
  autopilot->aiState = kAiAttack;
  autopilot->targets[0] = player;
  ShipRecord* ninth = Ship(2.5f, 0.0f);
  ninth->aiState = kAiAttack;
  ninth->targets[8] = player;   // only the first eight count
  (void)idle;
  Tap(kActionTargetNearestAggressor);
  EXPECT_EQ(player->targets[0], attackerNear);
  EXPECT_EQ(Scratch(), Line(gHudTextLine + 2));
  Tap(kActionTargetNearestAggressor);
  EXPECT_EQ(player->targets[0], nullptr);
}

// The order is that of the ship list, not of distance. The dying station is passed over, so the
// third press finds none left and clears the target instead of wrapping; the fourth starts again
// from the first station.
TEST_F(PlayerControlsTest, TargetBaseVisitsEveryStationInListOrderThenClears) {
  ShipRecord* s1 = Ship(50.0f, 0.0f);   // no range limit
  s1->role = kRoleTradeStation;
  Ship(1.0f, 0.0f);
  ShipRecord* s2 = Ship(60.0f, 0.0f);
  s2->role = kRolePirateBase;
  ShipRecord* dead = Ship(70.0f, 0.0f);
  dead->role = kRolePoliceStation;
  dead->deathCountdown = 3;
  Tap(kActionTargetBase);
  EXPECT_EQ(player->targets[0], s1);
  EXPECT_EQ(Scratch(), Line(gHudTextLine + 3));
  Tap(kActionTargetBase);
  EXPECT_EQ(player->targets[0], s2);
  Tap(kActionTargetBase);
  EXPECT_EQ(player->targets[0], nullptr);
  Tap(kActionTargetBase);
  EXPECT_EQ(player->targets[0], s1);
}

// The list is the player, a, b, a ship out of range, then c. Next from b passes over the ship at
// 30 to c, wraps to the head, skips the player and reaches a. Previous goes the same way
// backwards, a to c to b.
TEST_F(PlayerControlsTest, NextAndPreviousTargetWalkRoundTheList) {
  ShipRecord* a = Ship(1.0f, 0.0f);
  ShipRecord* b = Ship(2.0f, 0.0f);
  Ship(30.0f, 0.0f);   // out of range
  ShipRecord* c = Ship(3.0f, 0.0f);
  Tap(kActionNextTarget);   // no target: nothing
  EXPECT_EQ(player->targets[0], nullptr);
  player->targets[0] = b;
  Tap(kActionNextTarget);
  EXPECT_EQ(player->targets[0], c);
  EXPECT_EQ(Scratch(), Line(gHudTextLine + 4));
  Tap(kActionNextTarget);   // past the end back to the head (the player's ship skipped)
  EXPECT_EQ(player->targets[0], a);
  Tap(kActionPrevTarget);
  EXPECT_EQ(player->targets[0], c);
  EXPECT_EQ(Scratch(), Line(gHudTextLine + 5));
  Tap(kActionPrevTarget);
  EXPECT_EQ(player->targets[0], b);
  // Nothing but T in range: nothing happens.
  a->deathCountdown = c->deathCountdown = 1;
  gTextBank.scratch[0] = 0;
  Tap(kActionNextTarget);
  Tap(kActionPrevTarget);
  EXPECT_EQ(player->targets[0], b);
  EXPECT_EQ(Scratch(), "");
}

// A walk that ended only on meeting its starting target again would never stop here, since that
// target is not in the list. Next gives the first ship in range and Previous the last, as if the
// walk began just outside the list.
TEST_F(PlayerControlsTest, NextTargetWalksOnePassWhenTheTargetLeftTheList) {
  ShipRecord* a = Ship(1.0f, 0.0f);
  ShipRecord* b = Ship(2.0f, 0.0f);
  ShipRecord gone{};   // a target no longer in gShipList
  player->targets[0] = &gone;
  Tap(kActionNextTarget);
  EXPECT_EQ(player->targets[0], a);
  player->targets[0] = &gone;
  Tap(kActionPrevTarget);
  EXPECT_EQ(player->targets[0], b);
  // Nothing in range at all: the walk ends after one pass.
  a->deathCountdown = b->deathCountdown = 1;
  player->targets[0] = &gone;
  Tap(kActionNextTarget);
  // The old pointer is left as it was: finding no candidate does not clear the target.
  EXPECT_EQ(player->targets[0], &gone);
}

TEST_F(PlayerControlsTest, ClearTargetsAlwaysClears) {
  ShipRecord* a = Ship(1.0f, 0.0f);
  player->targets[0] = a;
  player->turretTargets[1] = a;
  Tap(kActionClearTargets);
  EXPECT_EQ(player->targets[0], nullptr);
  EXPECT_EQ(player->turretTargets[1], nullptr);
  EXPECT_EQ(Scratch(), Line(gHudTextLine + 6));
}

// The checks run in a fixed order: drive fitted, drive undamaged, destination elsewhere, cooldown
// over, destination in range. Each case changes the state the previous one left, and the earlier
// ones keep a later obstacle in place to show which check answers first, so the cases cannot be
// reordered or run alone.
TEST_F(PlayerControlsTest, HyperdriveRefusalsInOrderAndAJumpAtExactlyTheRange) {
  struct Case {
    const char* what;
    std::function<void()> set;
    uint32_t line;   // of "[CREW MESSAGES]"; 0 jumps
  };
  player->sectorX = 3;
  player->sectorY = 3;
  // gSectors is indexed x + 29 * y, so sector (4, 3) is entry 91. The distance is the map distance
  // times 100, cut to a whole number: 50 gives 5000, equal to the range and allowed, while
  // 50.015625 gives 5001.5625, cut to 5001 and refused.
  gSectors[3 + 29 * 3].mapX = 0.0f;
  gSectors[4 + 29 * 3].mapX = 50.0f;        // distance 5000: exactly the range
  gSectors[5 + 29 * 3].mapX = 50.015625f;   // 5001: one unit beyond
  const Case cases[] = {
      {"no drive", [&] { player->hyperdriveSlot = nullptr; }, 12},
      {"damaged drive (and no destination)", [&] { player->hyperdriveSlot = Stack(&drive, true); }, 13},
      {"destination is here (and cooling)",
       [&] {
         player->hyperdriveSlot = Stack(&drive);
         player->hyperdriveCooldown = 5;
       },
       14},
      {"cooling down",
       [&] {
         player->jumpSectorX = 4;
         player->jumpSectorY = 3;
       },
       15},
      {"out of range",
       [&] {
         player->hyperdriveCooldown = 0;
         player->jumpSectorX = 5;
       },
       16},
      {"at exactly the range", [&] { player->jumpSectorX = 4; }, 0},
  };
  player->jumpSectorX = 3;
  player->jumpSectorY = 3;
  for (const Case& c : cases) {
    c.set();
    gTextBank.scratch[0] = 0;
    Tap(kActionHyperdrive);
    if (c.line) {
      EXPECT_EQ(Scratch(), Line(gCrewMessagesTextLine + c.line)) << c.what;
      EXPECT_EQ(player->jumpCountdown, 0) << c.what;
    } else {
      EXPECT_NE(player->jumpCountdown, 0) << c.what;
    }
  }
}

TEST_F(PlayerControlsTest, HyperdriveWithoutEnergyDoesNothingSilently) {
  player->hyperdriveSlot = Stack(&drive);
  player->sectorX = player->sectorY = 3;
  player->jumpSectorX = 4;
  player->jumpSectorY = 3;
  gSectors[4 + 29 * 3].mapX = 1.0f;
  player->energy = 0;
  gTextBank.scratch[0] = 0;
  Tap(kActionHyperdrive);
  EXPECT_EQ(Scratch(), "");
  EXPECT_EQ(player->jumpCountdown, 0);
  // A hull without mass gives no range: refused as out of range.
  player->energy = 10;
  // The range is drive power divided by hull mass, so a mass of 0 needs its own answer: no range
  // at all, not a boundless one. Energy is restored first, because without it the key stays silent
  // and this refusal would never show.
  hull.mass = 0.0f;
  Tap(kActionHyperdrive);
  EXPECT_EQ(Scratch(), Line(gCrewMessagesTextLine + 16));
}

TEST_F(PlayerControlsTest, DockingByRadioRequestsAndGivesBackThePort) {
  ShipRecord* station = Ship(3.0f, 0.0f);
  station->role = kRoleTradeStation;
  CrewMember captain{};
  station->captain = &captain;
  hull.radius = 1.0f;
  hull.radiusSq = 1.0f;
  HullDef stationHull = hull;
  stationHull.portCount = 1;
  stationHull.maxDockSize = 1000;
  station->hull = &stationHull;
  player->targets[0] = station;
  // Radio, page 3 (calls to the target), key 1: the request.
  Tap(kActionRadio);
  EXPECT_EQ(player->inputMode, kInputRadio);
  EXPECT_EQ(gPlayerState.radioMode, 1u);
  TapRadio(2);
  EXPECT_EQ(gPlayerState.radioMode, 3u);
  // The reservation is kept at both ends, portStation on the ship and portOccupants on the
  // station. Taking the port and giving it back have to change the two together.
  TapRadio(1);
  EXPECT_EQ(player->portStation, station);
  EXPECT_EQ(station->portOccupants[0], player);
  EXPECT_EQ(Scratch(), Line(gRadioTextLine + 30));
  EXPECT_EQ(player->inputMode, kInputFlight);
  EXPECT_EQ(gPlayerState.radioMode, 0u);
  // Asking again gives the port back, with no message (the panel's own page uses the scratch
  // string, so the message line's timer tells).
  gPlayerState.messageTimer = 0;
  Tap(kActionRadio);
  TapRadio(2);
  TapRadio(1);
  EXPECT_EQ(player->portStation, nullptr);
  EXPECT_EQ(station->portOccupants[0], nullptr);
  EXPECT_EQ(gPlayerState.messageTimer, 0u);
  EXPECT_EQ(player->inputMode, kInputFlight);
  // A station without ports answers with its refusal line.
  stationHull.portCount = 0;
  Tap(kActionRadio);
  TapRadio(2);
  TapRadio(1);
  EXPECT_EQ(Scratch(), Line(gRadioTextLine + 38));
  // Without a captain the call is not offered.
  station->captain = nullptr;
  Tap(kActionRadio);
  TapRadio(2);
  TapRadio(1);
  // The digit had no effect: an answered call would have closed the panel, but it is still open on
  // page 3.
  EXPECT_EQ(player->inputMode, kInputRadio);
  EXPECT_EQ(gPlayerState.radioMode, 3u);
  // The radio key closes the panel without any call.
  Tap(kActionRadio);
  EXPECT_EQ(player->inputMode, kInputFlight);
  EXPECT_EQ(gPlayerState.radioMode, 0u);
}

// No target is set, so digit 2 leaves the main page where it is, while digit 1 opens page 2
// without needing one.
TEST_F(PlayerControlsTest, RadioMainPageNeedsATargetForTheTargetCalls) {
  Tap(kActionRadio);
  TapRadio(2);
  EXPECT_EQ(gPlayerState.radioMode, 1u);
  TapRadio(1);
  EXPECT_EQ(gPlayerState.radioMode, 2u);
  // Steering goes on while the radio is open.
  gPlayerState.heading = 0;
  Key(kActionRotateLeft, true);
  Step();
  EXPECT_EQ(gPlayerState.heading, 1024);
}

TEST_F(PlayerControlsTest, DockingKeyHandsOverAtTheApproachPoint) {
  ShipRecord* station = Ship(0.0f, 0.0f);
  station->role = kRoleTradeStation;
  station->headingCos = 1.0f;
  HullDef stationHull = hull;
  stationHull.portCount = 1;
  stationHull.ports.x[0] = 0.0f;
  stationHull.ports.y[0] = 2.0f;
  station->hull = &stationHull;
  ASSERT_TRUE(AssignDockingPort(player, station));
  player->body->x = 5.0f;
  Tap(kActionInitiateDockingSequence);
  EXPECT_EQ(player->controller, kControllerPlayer);   // far from the approach point
  // The point is read back from the ship instead of being worked out here, so the test does not
  // depend on how far from the port it lies. Standing exactly on it, the same key now hands the
  // ship to the autopilot.
  player->body->x = player->approachX;
  player->body->y = player->approachY;
  Tap(kActionInitiateDockingSequence);
  EXPECT_EQ(player->controller, kControllerAutopilot);
}

TEST_F(PlayerControlsTest, ShipStatusMapHelpAndScanKeys) {
  Tap(kActionShipStatus);
  EXPECT_NE(gShipScreenRequest, 0u);
  Tap(kActionIngameHelp);
  EXPECT_NE(gPlayerState.keyHelpShown, 0u);
  // The map opens, takes the keys, and a release of the first mouse button closes it.
  player->thrustInput = 1;
  // Opening the map has to zero the thrust, or the ship could go on accelerating on an input that
  // the keys no longer update.
  Tap(kActionMap);
  EXPECT_EQ(player->inputMode, kInputHyperMap);
  EXPECT_EQ(player->thrustInput, 0);
  Key(kActionMapLegend, true);
  Step();
  EXPECT_NE(gHyperMap.legendShown, 0u);
  Key(kActionMapLegend, false);
  HandInput().mouse.buttons[0] = 0x80;
  Step();
  EXPECT_EQ(player->inputMode, kInputHyperMap);
  HandInput().mouse.buttons[0] = 0;
  Step();
  EXPECT_EQ(player->inputMode, kInputFlight);
  // Scan: target, scanner and energy; pressed again it hides the read-out.
  gPlayerState.hudActive = 1;
  player->scannerSlot = Stack(&scanner);
  Tap(kActionScan);
  EXPECT_EQ(gPlayerState.scanShown, 0u);   // no target
  player->targets[0] = Ship(1.0f, 0.0f);
  Tap(kActionScan);
  EXPECT_NE(gPlayerState.scanShown, 0u);
  // Showing the read-out costs the scanner's 7 energy: 100 - 7 = 93. The tap without a target cost
  // nothing, and neither does hiding it again.
  EXPECT_EQ(player->energy, 93);
  Tap(kActionScan);
  EXPECT_EQ(gPlayerState.scanShown, 0u);
  EXPECT_EQ(player->energy, 93);
}

// The key asks whether an alert is running, not which colour it has: during a yellow alert it
// cancels and does not raise it to red. The timer keeps its full value through both updates of the
// tap, so the ship controls do not count it down.
TEST_F(PlayerControlsTest, RedAlertKeyRaisesAndCancelsAnyAlert) {
  gPlayerState.hudActive = 1;
  Tap(kActionRedAlert);
  EXPECT_EQ(gPlayerState.alertTimer, kPlayerRedAlertTime);
  EXPECT_NE(gPlayerState.alertRed, 0u);
  Tap(kActionRedAlert);
  EXPECT_EQ(gPlayerState.alertTimer, 0u);
  RaiseAlert(&gPlayerState, 0, 40);   // yellow
  Tap(kActionRedAlert);
  EXPECT_EQ(gPlayerState.alertTimer, 0u);
  EXPECT_EQ(gPlayerState.hudAlert, nullptr);
}

TEST_F(PlayerControlsTest, FailedCapsuleWoundsTheCrewAndKillsTheShip) {
  CrewMember* a = AddCrewMember(player, 1, 0);
  CrewMember* b = AddCrewMember(player, 2, 0);
  ASSERT_TRUE(a && b);
  player->escapePodSlot = Stack(&pod);   // reliability 0: always fails
  Tap(kActionEject);
  EXPECT_EQ(Scratch(), Line(gCrewMessagesTextLine + 10));
  EXPECT_TRUE(a->flags & kCrewWounded);
  EXPECT_TRUE(b->flags & kCrewWounded);
  EXPECT_NE(player->deathCountdown, 0);
}

TEST_F(PlayerControlsTest, FighterLaunchNeedsATargetAndWaitsForAFreePort) {
  player->aiState = kAiDecide;
  Tap(kActionLaunchFighters);
  EXPECT_EQ(player->aiState, kAiDecide);   // no target: straight back
  ShipRecord* enemy = Ship(4.0f, 0.0f);
  player->targets[0] = enemy;
  // In the hangar: a piloted craft, a rock taken aboard and a craft nobody is at the helm of.
  ShipRecord* hangar[3] = {};
  for (ShipRecord*& h : hangar) {
    h = AppendHangarRecord(player);
    ASSERT_NE(h, nullptr);
    h->role = kRoleCraft;
    h->hull = &hull;
    h->freeBerths = 1;
  }
  ShipRecord *piloted = hangar[0], *rock = hangar[1], *pilotless = hangar[2];
  // The rock lies between the two craft, so the launch has to pass over it and unlink a record on
  // either side. Afterwards it is the head of the hangar list with nothing behind it.
  rock->role = kRoleAsteroid;
  piloted->captain = AddCrewMember(piloted, 7, kCrewOnDuty);
  ASSERT_NE(piloted->captain, nullptr);
  Key(kActionLaunchFighters, true);
  Step();   // hull without ports: the launch waits
  EXPECT_EQ(player->aiState, kAiLaunchFighters);
  EXPECT_EQ(player->aiTimer, kPlayerFighterPortWait);
  EXPECT_EQ(player->hangar, piloted);
  Key(kActionLaunchFighters, false);
  hull.portCount = 2;
  // One update more than the full wait, enough for the craft to leave through the ports just
  // opened and for the state to return to kAiDecide.
  for (int i = 0; i <= kPlayerFighterPortWait; ++i) Step();
  EXPECT_EQ(player->aiState, kAiDecide);
  // Every craft went out, in the hangar's order, the one without a pilot too; the rock stays.
  EXPECT_EQ(player->hangar, rock);
  EXPECT_EQ(rock->next, nullptr);
  std::vector<ShipRecord*> out;
  for (ShipRecord* s = gShipList; s; s = s->next)
    if (s == piloted || s == pilotless) out.push_back(s);
  EXPECT_EQ(out, (std::vector<ShipRecord*>{piloted, pilotless}));
  for (ShipRecord* c : {piloted, pilotless}) EXPECT_EQ(c->targets[0], enemy);
  // The rock is taken off the ship before it is freed, so that teardown cannot reach a freed
  // record through the hangar list.
  player->hangar = nullptr;
  std::free(rock);
}

}  // namespace
