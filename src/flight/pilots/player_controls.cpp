/*
 * Turns the player's keys and mouse into the control inputs and commands of the player's ship.
 * UpdatePlayerShipControls runs one set of steps per update, picked by inputMode: flight, radio
 * menu or hyper map. Flight and radio share steering, thrust, weapons and turret aiming, and
 * differ in which commands they take. Most commands act on the ship's target list, whose first
 * slot is the primary target, so the targeting keys are handled before the commands that use it.
 * Launching fighters is the one command spread over several updates, held in aiState and aiTimer.
 */
#include "flight/pilots/player_controls.h"

#include <algorithm>
#include <cmath>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/input.h"
#include "engine/random.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/combat/docking_ports.h"
#include "flight/combat/escape.h"
#include "flight/combat/ship_death.h"
#include "flight/hud/hud_services.h"
#include "flight/pilots/computer_pilot.h"
#include "flight/pilots/countermeasures.h"
#include "flight/pilots/docking_autopilot.h"
#include "flight/pilots/radio.h"
#include "flight/ships/crew.h"
#include "flight/ships/hangar_craft.h"
#include "flight/ships/ship_list.h"
#include "galaxy/hyper_map.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"

namespace {

// Sound slots.
constexpr uint32_t kSoundRadio1 = 52;
constexpr uint32_t kSoundRadioChatter2 = kSoundRadioChatter1 + 1;
constexpr uint32_t kSoundOverdriveOn = 66;
constexpr uint32_t kSoundOverdriveOff = 67;
constexpr uint32_t kNoSound = UINT32_MAX;


// Lines of "[CREW MESSAGES]".
constexpr uint32_t kLineCapsuleFailed = 10;
constexpr uint32_t kLineNoHyperdrive = 12;
constexpr uint32_t kLineHyperdriveDamaged = 13;
constexpr uint32_t kLineNoJumpSector = 14;
constexpr uint32_t kLineHyperdriveCooling = 15;
constexpr uint32_t kLineOutOfRange = 16;
// Lines of "[HUD]".
constexpr uint32_t kLineTargetNearest = 1;
constexpr uint32_t kLineTargetAggressor = 2;
constexpr uint32_t kLineTargetBase = 3;
constexpr uint32_t kLineNextTarget = 4;
constexpr uint32_t kLinePrevTarget = 5;
constexpr uint32_t kLineTargetsCleared = 6;
// The first "[RADIO]" line of the docking answers, by answer code 1..9.
constexpr uint32_t kDockingAnswerLines[10] = {0, 30, 31, 32, 33, 34, 37, 36, 35, 38};

// The radio menu reads the number keys 1..6 directly (scan codes 2..7).
constexpr uint32_t kRadioKey1 = 2;


// Negative spins stored in 16 bits: -4096 is held as 61440. The lights of a silenced siren keep
// turning the same way at a quarter of the speed.
constexpr uint16_t kSirenSpinOn = static_cast<uint16_t>(-4096);
constexpr uint16_t kSirenSpinOff = static_cast<uint16_t>(-1024);

bool Held(ControlAction action) { return IsKeyHeld(gControlKeys[action]); }
bool Pressed(ControlAction action) { return IsKeyNewlyPressed(gControlKeys[action]); }
bool Released(ControlAction action) { return IsKeyNewlyReleased(gControlKeys[action]); }
// Menu number n maps to scan code n + 1, so n = 1 reads code 2 and n = 6 reads code 7.
bool RadioKeyPressed(uint32_t n) { return IsKeyNewlyPressed(kRadioKey1 + n - 1); }

int32_t Flag(bool b) { return b ? 1 : 0; }

void PlaySlot(uint32_t slot) { PlaySoundOnce(&gSoundSlots[slot]); }

// A line of the text bank as the message line, with the given sound (or none): the older
// lines fade out as the new one fades in.
void ShowMessageLine(uint32_t line, uint32_t sound) {
  ResetScratch(&gTextBank);
  AppendTextLine(&gTextBank, line);
  // kNoSound is a marker of this code only and is exchanged for the message line's own silent
  // value; it must not reach a use as a slot number.
  ShowMessageText(&gPlayerState, gTextBank.scratch, sound == kNoSound ? kMessageLineSilent : sound);
}

void ShowCrewMessage(uint32_t line) { ShowMessageLine(gCrewMessagesTextLine + line, kSoundMessageSlot); }

// ---- steering, thrust, weapons and turrets --------------------------------------------------

void Steer(ShipRecord* ship) {
  // The heading is kept in the player state and the ship is given only its sine and cosine to
  // steer to. Sums wrap at 65536, a full turn of the tables, so 65530 plus 10 gives 4. Holding
  // both turn keys cancels out.
  uint16_t heading = gPlayerState.heading;
  // The product is taken in 64 bits, so a large mouse movement cannot overflow before the cast
  // wraps it.
  heading = static_cast<uint16_t>(heading + int64_t{kPlayerMouseTurn} * gMouseState.lX);
  if (Held(kActionRotateRight)) heading = static_cast<uint16_t>(heading - kPlayerTurnStep);
  if (Held(kActionRotateLeft)) heading = static_cast<uint16_t>(heading + kPlayerTurnStep);
  gPlayerState.heading = heading;
  ship->steerSin = gSinTable[heading];
  ship->steerCos = gCosTable[heading];
}

// Plain thrust follows the held key; a double tap latches it on. A first press sets the counter to
// 0, its release sets it to 0 again, and a second press before the counter reaches
// kThrustDoubleTapWindow sets the latch. The window is therefore measured from the release if that
// came in time.
void Thrust(ShipRecord* ship) {
  PlayerState& p = gPlayerState;
  const bool thrusterOk = Working(ship->thrusterSlot);
  // While latched, the key no longer needs holding, and the next press ends it. A thruster that
  // stops working gives no thrust but leaves the latch on, so thrust returns once it works again.
  if (p.thrustLatched) {
    if (Pressed(kActionThrust)) {
      PlaySlot(kSoundOverdriveOff);
      p.thrustLatched = 0;
      ship->thrustInput = 0;
    } else {
      ship->thrustInput = Flag(thrusterOk);
    }
    return;
  }
  // Held at the top: a long wait never wraps round into a double tap.
  if (p.thrustTapCounter != UINT32_MAX) ++p.thrustTapCounter;
  if (p.thrustTapCounter < kThrustDoubleTapWindow) {
    if (Released(kActionThrust)) p.thrustTapCounter = 0;
    if (Pressed(kActionThrust)) {
      PlaySlot(kSoundOverdriveOn);
      p.thrustLatched = UINT32_MAX;
    }
  } else if (Pressed(kActionThrust)) {
    // A press outside the window counts as a first tap and opens a new window.
    p.thrustTapCounter = 0;
  }
  ship->thrustInput = Flag(Held(kActionThrust) && thrusterOk);
}

// Each input is written afresh on every call, so letting go of a key or losing the device ends the
// action at the next one.
void Weapons(ShipRecord* ship) {
  ship->fireInput = Flag(Held(kActionFire) && Working(ship->forwardWeaponSlot));
  // selectedLauncher counts from 1, with 0 for none: the value 3 means launcherSlots[2]. The range
  // test must come before the array is read.
  const int32_t sel = ship->selectedLauncher;
  const bool launcherOk = sel >= 1 && sel <= static_cast<int32_t>(kShipLauncherSlots) &&
                          Working(ship->launcherSlots[sel - 1]);
  ship->launchInput = Flag(Held(kActionMissileFire) && launcherOk);
  ship->hooverInput = Flag(Held(kActionHoover) && Working(ship->hooverSlot));
}

void AimTurrets(ShipRecord* ship) {
  // A turret turns only with both a target and a gunner; the others keep the heading they had.
  for (uint32_t k = 0; k < TurretCount(ship); ++k) {
    const ShipRecord* target = ship->turretTargets[k];
    if (target && ship->gunners[k]) TurnTurretTowards(ship->turretSprites[k], target);
  }
}

void TurretKeys(ShipRecord* ship) {
  // The key flips each turret by itself, so a mixed set stays mixed. Turrets without a gunner or
  // out of order keep their setting.
  if (Pressed(kActionFireTurrets))
    for (uint32_t k = 0; k < TurretCount(ship); ++k)
      if (ship->gunners[k] && Working(ship->turretSlots[k]))
        ship->turretFireInput[k] = ship->turretFireInput[k] ? 0 : -1;
  // Copies the primary target into every turret slot. With no primary target this clears them all.
  if (Pressed(kActionTurretsToPrimary))
    for (ShipRecord*& t : ship->turretTargets) t = ship->targets[0];
}

// ---- targeting ------------------------------------------------------------------------------

bool Alive(const ShipRecord* s) { return s->deathCountdown == 0; }

float DistSq(const ShipRecord* a, const ShipRecord* b) {
  const float dx = BodyX(a) - BodyX(b), dy = BodyY(a) - BodyY(b);
  return dx * dx + dy * dy;
}

// The ship itself is left out, being at distance zero, and so are ships whose death countdown
// runs, which are still in the list.
bool InRange(const ShipRecord* ship, const ShipRecord* other) {
  return other != ship && Alive(other) && DistSq(ship, other) < ship->scanRangeSq;
}

// An aggressor is a computer-flown ship that is attacking or launching fighters and has this ship
// in one of its first eight target slots. Holding it as a target in another state is not enough.
bool IsAggressorOf(const ShipRecord* other, const ShipRecord* ship) {
  if (other->controller != kControllerComputer) return false;
  if (other->aiState != kAiLaunchFighters && other->aiState != kAiAttack) return false;
  for (uint32_t i = 0; i < 8; ++i)
    if (other->targets[i] == ship) return true;
  return false;
}

// One pass over the ship list, keeping the smallest squared distance. Of equally distant ships the
// earlier in the list wins; null means none qualified.
ShipRecord* Nearest(const ShipRecord* ship, bool aggressorsOnly) {
  ShipRecord* best = nullptr;
  float bestSq = 0.0f;
  for (ShipRecord* s = gShipList; s; s = s->next) {
    if (!InRange(ship, s)) continue;
    if (aggressorsOnly && !IsAggressorOf(s, ship)) continue;
    const float d = DistSq(ship, s);
    if (!best || d < bestSq) {
      best = s;
      bestSq = d;
    }
  }
  return best;
}

// Compares addresses and never reads through the pointer, so it can be asked about a ship that may
// have left the list.
bool InList(const ShipRecord* s) {
  for (const ShipRecord* t = gShipList; t; t = t->next)
    if (t == s) return true;
  return false;
}

// Steps through the bases in list order, whatever their distance. With a base as the target the
// search starts behind it and does not wrap: past the last base it returns null, the key then
// clears the targets, and the next press starts from the head again.
ShipRecord* NextBase(const ShipRecord* ship) {
  const ShipRecord* current = ship->targets[0];
  ShipRecord* from = gShipList;
  if (current && IsStationRole(current->role) && InList(current)) from = current->next;
  for (ShipRecord* s = from; s; s = s->next)
    if (s != ship && Alive(s) && IsStationRole(s->role)) return s;
  return nullptr;
}

// The walk on from T round the list back to T. When T has left the list the walk starts at
// the head and ends at the tail, so it never makes more than one pass.
void WalkFrom(const ShipRecord* ship, const ShipRecord* t, ShipRecord** first, ShipRecord** last) {
  *first = *last = nullptr;
  // For a list A, T, B, C with all in range, the walk visits B, C, A and stops at T. The first is
  // B, the next target; the last is A, the one before T. One walk thus serves both keys.
  const bool listed = InList(t);
  ShipRecord* s = listed ? t->next : gShipList;
  // An unlisted T can never be met again, so the walk counts as already wrapped and ends at the
  // tail instead of circling for ever.
  bool wrapped = !listed;
  for (;;) {
    if (!s) {
      if (wrapped) break;
      wrapped = true;
      s = gShipList;
      continue;
    }
    if (s == t) break;
    if (InRange(ship, s)) {
      if (!*first) *first = s;
      *last = s;
    }
    s = s->next;
  }
}

void ClearAllTargets(ShipRecord* ship) {
  ShowMessageLine(gHudTextLine + kLineTargetsCleared, kNoSound);
  for (ShipRecord*& t : ship->targets) t = nullptr;
  for (ShipRecord*& t : ship->turretTargets) t = nullptr;
  ClearTargetInfo(&gPlayerState);
}

// Makes the found ship the primary target and fills the other slots with ships of its group that
// are in scan range, in list order, until the slots run out.
void TargetShip(ShipRecord* ship, ShipRecord* found, uint32_t hudLine) {
  ShowMessageLine(gHudTextLine + hudLine, kNoSound);
  ship->targets[0] = found;
  uint32_t n = 1;
  for (ShipRecord* s = gShipList; s && n < kShipTargetSlots; s = s->next)
    if (s != found && InRange(ship, s) && s->groupId == found->groupId) ship->targets[n++] = s;
  // The list ends after the last one filled; nothing of the old list stays behind it.
  for (uint32_t k = n; k < kShipTargetSlots; ++k) ship->targets[k] = nullptr;
  ship->targetsEnd = nullptr;
  // Turret targets and the readout are refreshed last, once the new list is complete.
  AssignTurretTargets(ship);
  ShowTargetInfo(&gPlayerState);
}

void NearestKey(ShipRecord* ship, bool aggressorsOnly) {
  PlaySlot(kSoundTarget);
  // The targets are also cleared when nothing qualifies, not only when the nearest ship is already
  // the primary one.
  ShipRecord* found = Nearest(ship, aggressorsOnly);
  // Pressing again on the same ship lets it go.
  if (found && found != ship->targets[0]) TargetShip(ship, found, aggressorsOnly ? kLineTargetAggressor : kLineTargetNearest);
  else if (ship->targets[0]) ClearAllTargets(ship);
}

// Next (forward) or previous target on one pass round the list from the current one.
void StepKey(ShipRecord* ship, bool forward) {
  PlaySlot(kSoundTarget);
  ShipRecord* t = ship->targets[0];
  if (!t) return;
  ShipRecord *first, *last;
  WalkFrom(ship, t, &first, &last);
  // With no other ship in range both ends of the walk are null, and the present target stays.
  if (ShipRecord* found = forward ? first : last) TargetShip(ship, found, forward ? kLineNextTarget : kLinePrevTarget);
}

// Each action reads the target list as the one before left it.
void TargetingKeys(ShipRecord* ship) {
  if (Pressed(kActionTargetNearestShip)) NearestKey(ship, false);
  if (Pressed(kActionTargetNearestAggressor)) NearestKey(ship, true);
  if (Pressed(kActionTargetBase)) {
    PlaySlot(kSoundTarget);
    if (ShipRecord* found = NextBase(ship)) TargetShip(ship, found, kLineTargetBase);
    else if (ship->targets[0]) ClearAllTargets(ship);
  }
  if (Pressed(kActionNextTarget)) StepKey(ship, true);
  if (Pressed(kActionPrevTarget)) StepKey(ship, false);
  if (Pressed(kActionClearTargets)) {
    PlaySlot(kSoundTarget);
    ClearAllTargets(ship);
  }
}

// ---- commands -------------------------------------------------------------------------------

void EjectKey(ShipRecord* ship) {
  const ItemStack* pod = ship->escapePodSlot;
  if (!Working(pod) || ship->energy <= 0) return;
  // The roll must lie below the pod's reliability: at 90, a roll of 89 launches the capsule and a
  // roll of 90 loses the ship.
  if (NextPercent() < pod->item->reliability) {
    EjectEscapeCapsule(ship);
    return;
  }
  // The capsule failed: nobody bails out of the lost ship.
  ShowCrewMessage(kLineCapsuleFailed);
  for (CrewMember* c = ship->crew; c; c = c->next) c->flags |= kCrewWounded;
  KillShip(ship, nullptr, -1);
}

// The key toggles the readout. Hiding it costs nothing, but it passes the same test as showing it:
// a target, a working scanner and energy above zero.
void ScanKey(ShipRecord* ship) {
  if (!ship->targets[0] || !Working(ship->scannerSlot) || ship->energy <= 0) return;
  if (gPlayerState.scanShown) {
    HideScanReadout(&gPlayerState);
    return;
  }
  ship->energy -= ship->scannerSlot->item->energyCost;
  ScanTarget(&gPlayerState);
}

void SirenKey(ShipRecord* ship) {
  if (SirenCount(ship) == 0) return;
  const bool on = !ship->sirensOn;
  ship->sirensOn = on ? -1 : 0;
  // A light may be missing, so each pointer is tested before its spin is set.
  for (uint32_t i = 0; i < SirenCount(ship); ++i)
    if (ship->sirenLights[i]) ship->sirenLights[i]->spinZ = on ? kSirenSpinOn : kSirenSpinOff;
  if (on) PlaySoundLoopAt(&ship->sirenSound, BodyX(ship), BodyY(ship));
  else StopSoundSlot(&ship->sirenSound);
}

void HyperdriveKey(ShipRecord* ship) {
  const ItemStack* drive = ship->hyperdriveSlot;
  // The order of the tests decides which message the player gets: missing drive, damage, no sector
  // chosen, cooling down, then range. Lack of energy refuses without a message.
  if (!drive) return ShowCrewMessage(kLineNoHyperdrive);
  if (drive->flags & kStackDamaged) return ShowCrewMessage(kLineHyperdriveDamaged);
  // A jump sector equal to the present one stands for no choice made.
  if (ship->jumpSectorX == ship->sectorX && ship->jumpSectorY == ship->sectorY)
    return ShowCrewMessage(kLineNoJumpSector);
  if (ship->hyperdriveCooldown != 0) return ShowCrewMessage(kLineHyperdriveCooling);
  if (ship->energy <= 0) return;
  // Without a hull the mass passed is 0, which yields no range, so any real distance is refused as
  // too far.
  const int32_t range = HyperdriveRange(drive->item, ship->hull ? ship->hull->mass : 0.0f);
  const int32_t distance =
      SectorDistance(gSectors, ship->sectorX, ship->sectorY, ship->jumpSectorX, ship->jumpSectorY);
  if (distance > range) return ShowCrewMessage(kLineOutOfRange);
  StartHyperspaceJump(ship);
}

// With no alert running the key raises one; otherwise it ends the running alert of either colour,
// stopping the sound that belongs to it. A running alert is left alone while the HUD is off.
void RedAlertKey() {
  PlayerState& p = gPlayerState;
  if (p.alertTimer == 0) {
    RaiseAlert(&p, 1, kPlayerRedAlertTime);
    return;
  }
  if (!p.hudActive) return;
  StopSoundSlot(&gSoundSlots[p.alertRed ? kSoundRedAlert : kSoundYellowAlert]);
  if (p.hudAlert) RemoveSprite(p.hudAlert);
  p.hudAlert = nullptr;
  p.alertTimer = 0;
}

void OpenRadio(ShipRecord* ship) {
  PlaySlot(kSoundRadioOn);
  DrawRadioPanel(&gPlayerState, 1);
  // The mode change takes effect at the next update, when the number keys go to RadioMenu.
  ship->inputMode = kInputRadio;
}

void CloseRadioPanel(ShipRecord* ship) {
  PlaySlot(kSoundRadioOff);
  DrawRadioPanel(&gPlayerState, 0);
  ship->inputMode = kInputFlight;
}

// Runs the commands one after another in a single update, so several keys pressed together all
// count. The radio comes last, as it changes the input mode.
void FlightCommands(ShipRecord* ship) {
  if (Pressed(kActionIngameHelp)) ToggleKeyHelp(&gPlayerState);
  if (Pressed(kActionShipStatus)) RequestShipScreens(ship, nullptr);
  TargetingKeys(ship);
  if (Pressed(kActionArmMissile) && ship->energy > 0 && ship->hull && ship->hull->launcherCount > 0)
    ArmNextLauncher(ship);
  if (Pressed(kActionMap)) ToggleHyperMap(ship, gSectors);
  if (Pressed(kActionLaunchFighters)) {
    // Only records the order. The launch itself runs at the end of UpdatePlayerShipControls, in
    // this same update, and the zeroed timer lets it begin without a wait.
    ship->aiState = kAiLaunchFighters;
    ship->aiTimer = 0;
  }
  if (Pressed(kActionEject)) {
    EjectKey(ship);
    // The ship is gone or dying: nothing more to do for it in this update.
    if (gPlayerState.playerShip != ship || ship->deathCountdown != 0) return;
  }
  if (Pressed(kActionEcm) && Working(ship->countermeasureSlot) && ship->energy > 0) UseCountermeasure(ship);
  if (Pressed(kActionScan)) ScanKey(ship);
  if (Pressed(kActionSirens)) SirenKey(ship);
  if (Pressed(kActionHyperdrive)) HyperdriveKey(ship);
  if (Pressed(kActionRedAlert)) RedAlertKey();
  if (Pressed(kActionInitiateDockingSequence)) InitiateDockingSequence(ship);
  if (Pressed(kActionRadio)) OpenRadio(ship);
}

// ---- the radio menu -------------------------------------------------------------------------

void DockingCall(ShipRecord* ship, ShipRecord* station) {
  // A call to the station whose port the ship already holds gives that port back, so the same key
  // both requests and cancels.
  if (ship->portStation == station) {
    // Giving the port back is told by the marker going, not by a message.
    for (ShipRecord*& occupant : station->portOccupants)
      if (occupant == ship) occupant = nullptr;
    ship->portStation = nullptr;
    PlayerState& p = gPlayerState;
    if (p.hudActive && p.hudDockingRing) {
      RemoveSprite(p.hudDockingRing);
      p.hudDockingRing = nullptr;
    }
  } else {
    const uint32_t answer = RequestDockingPort(ship, station);
    if (answer >= 1 && answer <= 9)
      ShowMessageLine(gRadioTextLine + kDockingAnswerLines[answer],
                      answer == 1 ? kSoundRadioChatter2 : kSoundRadioChatter1);
  }
  CloseRadioPanel(ship);
}

// The radio mode selects what the number keys mean: 1 leads on to the other two pages, 2 holds
// calls that need no target, and 3 holds calls to the primary target.
void RadioMenu(ShipRecord* ship) {
  if (Pressed(kActionRadio)) CloseRadioPanel(ship);
  ShipRecord* target = ship->targets[0];
  switch (gPlayerState.radioMode) {
    case 1:
      if (RadioKeyPressed(1)) {
        PlaySlot(kSoundRadio1);
        DrawRadioPanel(&gPlayerState, 2);
      } else if (RadioKeyPressed(2) && target) {
        PlaySlot(kSoundRadio1 + 1);
        DrawRadioPanel(&gPlayerState, 3);
      }
      break;
    case 2:
      if (RadioKeyPressed(1)) {
        PlaySlot(kSoundRadio1);
        DistressCall(ship);
      } else if (RadioKeyPressed(2)) {
        PlaySlot(kSoundRadio1 + 1);
        ReportToPolice(ship);
      } else if (RadioKeyPressed(3) && ship->role == kRolePolice) {
        PlaySlot(kSoundRadio1 + 2);
        CallPoliceBackup(ship);
      } else if (RadioKeyPressed(4)) {
        PlaySlot(kSoundRadio1 + 3);
        RecallFighters(ship);
      }
      break;
    case 3:
      // Docking needs a station with a captain. For any other target key 1 falls through to the
      // branch below, whose keys start at 2, and so does nothing.
      if (RadioKeyPressed(1) && target && IsStationRole(target->role) && target->captain) {
        PlaySlot(kSoundRadio1);
        DockingCall(ship, target);
      } else if (target) {
        // Key n calls entry n - 2, so key 4 reaches DemandRelease and plays slot 55. The loop
        // stops at the first key found, which allows one call per update.
        void (*const calls[5])(ShipRecord*) = {Hail, DemandAbandonShip, DemandRelease, DemandCargo, RequestRepair};
        for (uint32_t n = 2; n <= 6; ++n)
          if (RadioKeyPressed(n)) {
            PlaySlot(kSoundRadio1 + n - 1);
            calls[n - 2](ship);
            break;
          }
      }
      break;
    default: break;
  }
}

// ---- the hyper map --------------------------------------------------------------------------

void MapMode(ShipRecord* ship) {
  // The map takes its input before the closing test, so the click whose release closes it is still
  // seen by the map.
  UpdateHyperMapInput(&gHyperMap);
  if (Pressed(kActionIngameHelp)) ToggleKeyHelp(&gPlayerState);
  if (Pressed(kActionMap) || IsKeyNewlyReleased(kKeyMouse0)) {
    ToggleHyperMap(ship, gSectors);
    // Returns at once, so the legend key is not applied to a map that was just toggled.
    return;
  }
  if (Pressed(kActionMapLegend)) ToggleHyperMapLegend(&gHyperMap);
}

// ---- carried fighters -----------------------------------------------------------------------

void LaunchFighters(ShipRecord* ship) {
  // Runs once per update while aiState asks for fighters, until the hangar has been walked through
  // or the primary target is gone. Either way the state goes back to kAiDecide, which ends the
  // order.
  if (!ship->targets[0]) {
    ship->aiState = kAiDecide;
    return;
  }
  if (ship->aiTimer != 0) {
    --ship->aiTimer;
    return;
  }
  for (ShipRecord* craft = ship->hangar; craft;) {
    ShipRecord* next = craft->next;   // the launch takes the craft out of the hangar
    if (craft->role == kRoleCraft) {
      // Each craft needs a port before it may leave. When none is free the state is kept and the
      // timer set; the later pass starts at the hangar's head again and finds only the craft still
      // aboard.
      if (!AssignDockingPort(craft, ship)) {
        ship->aiTimer = kPlayerFighterPortWait;
        return;
      }
      for (ShipRecord*& t : craft->targets) t = nullptr;
      // The carrier's targets are packed to the front without gaps: A, empty, B becomes A, B. A
      // craft thus always has a first target, as the carrier's own was tested above.
      uint32_t n = 0;
      for (ShipRecord* t : ship->targets)
        if (t) craft->targets[n++] = t;
      AssignTurretTargets(craft);
      LaunchFromHangar(ship, craft);
      if (SirenCount(craft) > 0) {
        craft->sirensOn = -1;
        for (uint32_t i = 0; i < SirenCount(craft); ++i)
          if (craft->sirenLights[i]) craft->sirenLights[i]->spinZ = kSirenSpinOn;
        PlaySoundLoopAt(&craft->sirenSound, BodyX(craft), BodyY(craft));
      }
    }
    craft = next;
  }
  ship->aiState = kAiDecide;
}

}  // namespace

// Called once per update for the player's ship. The hyper map mode writes no steering, thrust or
// weapon inputs, yet a fighter launch under way still goes on in every mode.
void UpdatePlayerShipControls(ShipRecord* ship) {
  if (!ship) return;
  switch (ship->inputMode) {
    case kInputFlight:
      Steer(ship);
      Thrust(ship);
      Weapons(ship);
      AimTurrets(ship);
      TurretKeys(ship);
      FlightCommands(ship);
      break;
    // Flying, firing and turret aiming go on while the menu is open, but the turret keys and
    // flight commands are not read.
    case kInputRadio:
      Steer(ship);
      Thrust(ship);
      Weapons(ship);
      AimTurrets(ship);
      RadioMenu(ship);
      break;
    case kInputHyperMap: MapMode(ship); break;
    default: break;
  }
  // A capsule that failed has killed the ship: it launches nothing.
  if (ship->aiState == kAiLaunchFighters && ship->deathCountdown == 0) LaunchFighters(ship);
}
