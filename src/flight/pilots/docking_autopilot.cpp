/*
 * Brings ships into and out of a station's port and chooses the jumps of computer ships.
 * InitiateDockingSequence needs a port already held in portStation and hands the ship to the
 * autopilot, whose updates then run DockIn or LaunchOut by aiState. The ship flies under the
 * station's tag while it docks, and a launch ends with a fresh tag, the port given back and
 * control returned through HandBack. ChooseNextJumpSector works apart from this: it settles on a
 * sector and leaves the jump itself to StartHyperspaceJump.
 */
#include "flight/pilots/docking_autopilot.h"

#include <cmath>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/game_globals.h"
#include "engine/random.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/combat/damage.h"
#include "flight/combat/ship_death.h"
#include "flight/hud/hud_services.h"
#include "flight/pilots/countermeasures.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_sounds.h"
#include "flight/ships/ship_sprites.h"
#include "galaxy/docking_service.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic.h"

namespace {

constexpr uint32_t kLineNoPortHeld = 11;      // crew messages: no port to dock at
constexpr uint32_t kLineTooFarToDock = 39;    // radio: come closer to the approach point
constexpr uint32_t kRadioChatter1 = 0;

float Radius(const ShipRecord* s) { return s && s->hull ? s->hull->radius : 0.0f; }
uint16_t BodyHeading(const ShipRecord* s) { return s->body ? s->body->angleZ : 0; }

// A point of the station's own frame in the world.
void StationToWorld(const ShipRecord* station, float x, float y, float* wx, float* wy) {
  // Turns the point by the station's heading, then shifts it by the station's position. For a
  // station at (10, 5) with sin 1 and cos 0, the point (2, 0) lands at (10, 7).
  const float s = station->headingSin, c = station->headingCos;
  *wx = BodyX(station) + x * c - y * s;
  *wy = BodyY(station) + x * s + y * c;
}

void SetBodyVelocity(ShipRecord* ship, float vx, float vy) {
  if (!ship->body) return;
  ship->body->vx = vx;
  ship->body->vy = vy;
}

// A ship that shares its station's tag does not collide with it; a number of its own ends that.
void TakeFreshTag(ShipRecord* ship) { ship->tag = gNextShipTag++; }

// The station's port entry for the ship goes free; the player's docking marker goes with it.
void GiveBackPort(ShipRecord* ship) {
  // Clears each entry that names this ship, by its self pointer or directly. Without a station
  // only the marker step below is left to do.
  if (ShipRecord* station = ship->portStation)
    for (ShipRecord*& occupant : station->portOccupants)
      if (occupant == ship->self || occupant == ship) occupant = nullptr;
  ship->portStation = nullptr;
  if (IsPlayer(ship) && gPlayerState.hudActive && gPlayerState.hudDockingRing) {
    RemoveSprite(gPlayerState.hudDockingRing);
    gPlayerState.hudDockingRing = nullptr;
  }
}

// Ends the autopilot's control. The player's ship returns to the player; a computer ship goes
// straight to attack if it has a first target, and otherwise decides anew.
void HandBack(ShipRecord* ship) {
  if (IsPlayer(ship)) {
    ship->controller = kControllerPlayer;
    ship->aiState = kAiDecide;
    return;
  }
  ship->controller = kControllerComputer;
  if (ship->targets[0]) {
    ship->aiState = kAiAttack;
    ship->thrustInput = Working(ship->thrusterSlot) ? 1 : 0;
  } else {
    ship->aiState = kAiDecide;
  }
}

// One update of the slide in. The direction is worked out afresh from the port's present place, so
// the ship follows a station that moves or turns.
void DockIn(ShipRecord* ship) {
  ShipRecord* station = ship->portStation;
  if (!station) {
    TakeFreshTag(ship);
    HandBack(ship);
    return;
  }
  float px, py;
  StationToWorld(station, ship->portX, ship->portY, &px, &py);
  const float dx = px - BodyX(ship), dy = py - BodyY(ship);
  const float d = std::sqrt(dx * dx + dy * dy);
  // At distance zero the direction becomes (0, 0) instead of a division by zero.
  const float ux = d != 0.0f ? dx / d : 0.0f, uy = d != 0.0f ? dy / d : 0.0f;
  // The nose lies along (-sin, cos), so steering to (-ux, uy) points it at the port.
  ship->steerSin = -ux;
  ship->steerCos = uy;
  SetBodyVelocity(ship, kDockingSlideSpeed * ux, kDockingSlideSpeed * uy);
  if (d >= kDockedDistance) return;

  // The station is kept in a local because GiveBackPort clears portStation, while the owner is
  // still to be set after it.
  MoveShipToHangar(ship, station);
  GiveBackPort(ship);
  ship->owner = station;
  ReleaseShipSoundChannels(ship);
  StopShip(ship);
  DetachShipFadingOut(ship);
  ship->aiState = kAiDecide;
  ServiceDockedShip(ship);
}

// One update of the way out; it repeats until the ship is far enough from the port, and only then
// are port, tag and control settled.
void LaunchOut(ShipRecord* ship) {
  ShipRecord* station = ship->portStation;
  if (!station) {
    SetBodyVelocity(ship, 0.0f, 0.0f);
    TakeFreshTag(ship);
    HandBack(ship);
    return;
  }
  // The 16-bit cast wraps the difference into the range of the sine tables: 1000 - 3000 becomes
  // 63536.
  const uint16_t a = static_cast<uint16_t>(BodyHeading(station) - ship->portAngle);
  ship->steerSin = gSinTable[a];
  ship->steerCos = gCosTable[a];
  // A working thruster drives the ship out. Without one the velocity is set directly, along the
  // same heading, so a crippled ship still clears the port.
  if (Working(ship->thrusterSlot))
    ship->thrustInput = -1;
  else
    SetBodyVelocity(ship, -kDockingSlideSpeed * gSinTable[a], kDockingSlideSpeed * gCosTable[a]);
  float px, py;
  StationToWorld(station, ship->portX, ship->portY, &px, &py);
  const float dx = BodyX(ship) - px, dy = BodyY(ship) - py;
  // The distance is taken from the port, not from the station's centre. With radii 2 and 1 the
  // ship must be 4.5 away before it is let go.
  if (std::sqrt(dx * dx + dy * dy) < 1.5f * (Radius(station) + Radius(ship))) return;
  // The ship gets its own tag only out here; taken closer in, it could collide with the station it
  // is leaving.
  SetBodyVelocity(ship, 0.0f, 0.0f);
  GiveBackPort(ship);
  TakeFreshTag(ship);
  HandBack(ship);
}

const SectorRecord& Cell(int32_t x, int32_t y) { return gSectors[x + kSectorColumns * y]; }

}  // namespace

int32_t ShipJumpRange(const ShipRecord* ship) {
  if (!ship || !Working(ship->hyperdriveSlot) || !ship->hull) return 0;
  return HyperdriveRange(ship->hyperdriveSlot->item, ship->hull->mass);
}

void InitiateDockingSequence(ShipRecord* ship) {
  if (!ship) return;
  ShipRecord* station = ship->portStation;
  if (!station) {
    if (IsPlayer(ship)) {
      ResetScratch(&gTextBank);
      AppendTextLine(&gTextBank, gCrewMessagesTextLine + kLineNoPortHeld);
      ShowScratchMessage(&gPlayerState);
    }
    return;
  }
  float ax, ay;
  StationToWorld(station, ship->approachX, ship->approachY, &ax, &ay);
  const float dx = ax - BodyX(ship), dy = ay - BodyY(ship);
  // Compared squared, so the limit of 0.4 is tested as 0.16; a ship exactly at the limit is
  // refused.
  if (dx * dx + dy * dy >= kDockingHandOverDistance * kDockingHandOverDistance) {
    if (IsPlayer(ship)) ShowRadioReplyLine(&gPlayerState, gRadioTextLine + kLineTooFarToDock, kRadioChatter1);
    return;
  }
  ClearShipInputs(ship);
  ClearShipTargets(ship);
  if (IsPlayer(ship)) ClearTargetInfo(&gPlayerState);
  StopShip(ship);
  StopShipSystems(ship);
  ship->controller = kControllerAutopilot;
  ship->aiState = kAiDockIn;
  // Sharing the station's tag, the two no longer collide.
  ship->tag = station->tag;
}

void UpdateDockingAutopilot(ShipRecord* ship) {
  if (!ship) return;
  if (ship->aiState == kAiDockIn)
    DockIn(ship);
  else if (ship->aiState == kAiLaunchOut)
    LaunchOut(ship);
}

void ChooseNextJumpSector(ShipRecord* ship) {
  if (!ship) return;
  TrafficRecord* rec = ship->traffic;
  const int32_t cx = ship->sectorX, cy = ship->sectorY;
  // Without a galaxy record there is nowhere to write the ship back to after the jump.
  if (!rec || !SectorInGrid(cx, cy)) {
    ship->aiState = kAiDecide;
    return;
  }
  const int32_t range = ShipJumpRange(ship);
  // The ship's own sector is ruled out by hand, since its distance of zero would pass the range
  // test.
  const auto reachable = [&](int32_t x, int32_t y) {
    return !(x == cx && y == cy) && SectorDistance(gSectors, cx, cy, x, y) <= range;
  };

  // A goal in the present sector has been reached. It is dropped, so the choice below falls to the
  // group's destination or to chance.
  if (rec->target && rec->target->sectorX == cx && rec->target->sectorY == cy) rec->target = nullptr;

  int32_t jx = -1, jy = -1;
  const TrafficRecord* goal = rec->target;
  if (goal && SectorInGrid(goal->sectorX, goal->sectorY)) {
    const int32_t gx = goal->sectorX, gy = goal->sectorY;
    if (reachable(gx, gy)) {
      jx = gx;
      jy = gy;
    } else {
      const SectorRecord& from = Cell(cx, cy);
      const SectorRecord& to = Cell(gx, gy);
      // The goal is out of reach, so this leg goes to the reachable sector nearest to an aim point
      // on the line to it. From map point (2, 3) with direction (1, 0) and range 300 the aim is
      // (302, 3).
      float dx = to.mapX - from.mapX, dy = to.mapY - from.mapY;
      const float len = std::sqrt(dx * dx + dy * dy);
      dx = len != 0.0f ? dx / len : 0.0f;
      dy = len != 0.0f ? dy / len : 0.0f;
      // The range in its own unit as a map length: the aim lies far out towards the goal.
      const float aimX = from.mapX + static_cast<float>(range) * dx;
      const float aimY = from.mapY + static_cast<float>(range) * dy;
      float best = INFINITY;
      for (int32_t y = 0; y < kSectorColumns; ++y)
        for (int32_t x = 0; x < kSectorColumns; ++x) {
          if (!reachable(x, y)) continue;
          const float ex = Cell(x, y).mapX - aimX, ey = Cell(x, y).mapY - aimY;
          const float d2 = ex * ex + ey * ey;
          // Strictly less, so of two equally near sectors the one found first, row by row, is
          // kept.
          if (d2 < best) {
            best = d2;
            jx = x;
            jy = y;
          }
        }
    }
  } else {
    // A destination may have been left by a group member's StartHyperspaceJump. It counts only
    // when set, on the grid and in range; otherwise a random sector is drawn.
    const int32_t destX = ship->destSectorX, destY = ship->destSectorY;
    if (destX != -1 && destY != -1 && SectorInGrid(destX, destY) &&
        SectorDistance(gSectors, cx, cy, destX, destY) <= range) {
      jx = destX;
      jy = destY;
    } else {
      uint32_t count = 0;
      for (int32_t y = 0; y < kSectorColumns; ++y)
        for (int32_t x = 0; x < kSectorColumns; ++x)
          if (reachable(x, y)) ++count;
      if (count != 0) {
        // Every reachable sector has one number below count, and the second walk counts k down on
        // reachable sectors only. With k = 2 it passes two of them and takes the third.
        uint32_t k = RandomBelow(&gRandState, count);
        for (int32_t y = 0; y < kSectorColumns && jx < 0; ++y)
          for (int32_t x = 0; x < kSectorColumns; ++x)
            if (reachable(x, y) && k-- == 0) {
              jx = x;
              jy = y;
              break;
            }
      }
    }
  }
  // No sector was found, so the jump fields stay untouched and the ship returns to deciding.
  if (jx < 0) {
    ship->aiState = kAiDecide;
    return;
  }
  ship->jumpSectorX = jx;
  ship->jumpSectorY = jy;
  StartHyperspaceJump(ship);
}
