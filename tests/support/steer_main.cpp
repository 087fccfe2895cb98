// keldravin_steer: finds the keys of a recording's flight. It replays a recording's script on
// the null backend (deterministic with the hand clock) and, from a chosen pass, flies the
// player's ship by simulated key presses to a station and docks there, then prints the script
// lines ("at N key K down") that reproduce the flight, to paste into the recording.
//
//   keldravin_steer RECORDING [--passes N] [--dock-from P | --attack-from P]
//                   [--station mission|nearest|ID] [--via X,Y] [--show P]... [--show-every K]
//
// --dock-from P steers from pass P: the station (the first mission's destination, or the ship
// of that id in the sector) is targeted with the base key, flown to, asked for a port on the
// radio, its approach point reached and the docking key pressed; the steering stops once the
// ship screens open; --via X,Y makes the first hyperspace jump to that sector (in the drive's
// reach). --attack-from P flies to the station (--station nearest: the nearest one; or any ship
// by its id, untargeted) and fires on it until the ship is lost or the ship attacked is gone.
// --show P prints the game's state after pass P (the ships of the sector, the player's ship,
// credits, cargo, missions and the ship screens' window), --show-every K a line of it after
// every K-th pass. Nothing is written; the script lines go to standard output.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogues/item_defs.h"
#include "engine/engine_record.h"
#include "engine/frame.h"
#include "engine/ui/ui_records.h"
#include "flight/flight_frame.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_record.h"
#include "galaxy/hyper_map.h"
#include "galaxy/missions.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic_record.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/ui_systems.h"
#include "support/replay.h"

namespace {

constexpr int kKeyOne = 2, kKeyTwo = 3, kKeyR = 19, kKeyD = 32, kKeyH = 35, kKeyB = 48, kKeySpace = 57;
constexpr int kKeyUp = 200, kKeyLeft = 203, kKeyRight = 205, kKeyDown = 208;
constexpr int kFireButton = 0, kThrustButton = 1;   // the mouse buttons in the default controls
constexpr float kPi = 3.14159265f;

struct Steering {
  uint32_t from = 0;          // 0: no steering
  std::string station = "mission";
  bool attack = false;         // fire on the station in place of docking
  bool fire = false;
  bool started = false;        // in flight since the steering began
  int32_t viaX = -1, viaY = -1;   // a sector to hop through first; -1 the steering's own choice
  std::set<uint32_t> show;
  uint32_t showEvery = 0;
  bool done = false;
  // Keys held now.
  bool left = false, right = false, thrust = false;
  uint32_t thrustUpAt = 0;   // the pass the thrust last changed
  uint32_t nextTap = 0;       // taps (B, the radio's R 2 1, D) wait for this pass
  std::vector<int> tapQueue;  // keys of a tap sequence still to press
  bool tapDown = false;
  int tapKey = 0;
  std::vector<std::string> lines;
};

void Emit(Steering* s, uint32_t pass, const char* what, int a, bool down, const char* note = nullptr) {
  ApplyReplayEvent({pass, what, a, down ? 1 : 0});
  char line[160];
  std::snprintf(line, sizeof line, "at %u %s %d %s%s%s", pass, std::strcmp(what, "key") == 0 ? "key" : "button", a,
                down ? "down" : "up", note ? "   # " : "", note ? note : "");
  s->lines.push_back(line);
}

ShipRecord* WantedStation(const Steering& s) {
  const ShipRecord* p = gPlayerState.playerShip;
  if (!p) return nullptr;
  if (s.station == "mission") {
    const TrafficRecord* dest = p->missions ? p->missions->destination : nullptr;
    for (ShipRecord* t = gShipList; t; t = t->next)
      if (dest && t->traffic == dest) return t;
    return nullptr;
  }
  if (s.station == "nearest") {
    ShipRecord* best = nullptr;
    float nearest = 0;
    for (ShipRecord* t = gShipList; t; t = t->next) {
      if (!IsStationRole(t->role) || !t->body || !p->body) continue;
      const float dx = t->body->x - p->body->x, dy = t->body->y - p->body->y;
      if (!best || dx * dx + dy * dy < nearest) best = t, nearest = dx * dx + dy * dy;
    }
    return best;
  }
  const uint32_t id = static_cast<uint32_t>(std::strtoul(s.station.c_str(), nullptr, 10));
  for (ShipRecord* t = gShipList; t; t = t->next)
    if (t->id == id) return t;
  return nullptr;
}

void StationPoint(const ShipRecord* station, float x, float y, float* wx, float* wy) {
  const float sn = station->headingSin, c = station->headingCos;
  *wx = BodyX(station) + x * c - y * sn;
  *wy = BodyY(station) + x * sn + y * c;
}

// The wanted heading (the game's 0..65535) of a direction: forward is (-sin, cos).
uint16_t HeadingOf(float dx, float dy) {
  float a = std::atan2(-dx, dy);
  if (a < 0) a += 2 * kPi;
  return static_cast<uint16_t>(static_cast<int32_t>(a / (2 * kPi) * 65536.0f) & 0xffff);
}

int16_t AngleBetween(uint16_t from, uint16_t to) { return static_cast<int16_t>(static_cast<uint16_t>(to - from)); }

void SetHeld(Steering* s, uint32_t pass, bool* held, const char* what, int key, bool want) {
  if (*held == want) return;
  *held = want;
  Emit(s, pass, what, key, want);
}

// One pass of the flight: hold the keys that turn the ship and push it toward the goal point,
// arriving there slowly.
void FlyTo(Steering* s, uint32_t pass, ShipRecord* ship, float gx, float gy, float arriveSpeed) {
  const SpriteNode* b = ship->body;
  const float dx = gx - b->x, dy = gy - b->y;
  const float d = std::sqrt(dx * dx + dy * dy);
  const float accel = ship->acceleration > 0 ? ship->acceleration : 0.001f;
  // The speed that can still be shed on the way, turning round taking a while.
  float want = std::sqrt(2.0f * accel * 0.5f * std::max(0.0f, d - 0.1f));
  want = std::min(want, arriveSpeed);
  const float wvx = d > 0 ? dx / d * want : 0, wvy = d > 0 ? dy / d * want : 0;
  const float ex = wvx - b->vx, ey = wvy - b->vy;
  const float e = std::sqrt(ex * ex + ey * ey);
  const uint16_t body = b->angleZ;
  uint16_t goal = e > accel * 0.5f ? HeadingOf(ex, ey) : body;
  const int16_t steer = AngleBetween(gPlayerState.heading, goal);
  SetHeld(s, pass, &s->left, "key", kKeyLeft, steer > 600);
  SetHeld(s, pass, &s->right, "key", kKeyRight, steer < -600);
  const bool aligned = std::abs(AngleBetween(body, goal)) < 2500;
  bool push = aligned && e > accel * 0.5f;
  // The thrust changes at most every 7 passes: a second press soon after a short one latches it.
  if (push != s->thrust) {
    if (pass < s->thrustUpAt + 7) push = s->thrust;
    else s->thrustUpAt = pass;
  }
  SetHeld(s, pass, &s->thrust, "button", kThrustButton, push);
}

void ReleaseAll(Steering* s, uint32_t pass) {
  SetHeld(s, pass, &s->left, "key", kKeyLeft, false);
  SetHeld(s, pass, &s->right, "key", kKeyRight, false);
  SetHeld(s, pass, &s->thrust, "button", kThrustButton, false);
}

void Tap(Steering* s, std::initializer_list<int> keys) {
  s->tapQueue.insert(s->tapQueue.end(), keys);
}

// Taps go one key a pass: down, then up the next pass, and a pass between keys.
bool Tapping(Steering* s, uint32_t pass) {
  if (s->tapDown) {
    Emit(s, pass, "key", s->tapKey, false);
    s->tapDown = false;
    s->nextTap = pass + 2;
    return true;
  }
  if (s->tapQueue.empty() || pass < s->nextTap) return !s->tapQueue.empty();
  s->tapKey = s->tapQueue.front();
  s->tapQueue.erase(s->tapQueue.begin());
  const char* note = nullptr;
  switch (s->tapKey) {
    case kKeyB: note = "B: the station targeted"; break;
    case kKeyR: note = "R 2 1: a port asked for"; break;
    case kKeyD: note = "D: the docking key"; break;
    case kKeySpace: note = gHyperMap.open ? "Space: the map closed" : "Space: the hyper map"; break;
    case kKeyH: note = "H: the hyperdrive"; break;
    default: break;
  }
  Emit(s, pass, "key", s->tapKey, true, note);
  s->tapDown = true;
  return true;
}

// A mission bound for another sector: the jump sector chosen on the hyper map with its arrow
// keys, the map closed and the hyperdrive started; true while that or the jump goes on.
bool Jumping(Steering* s, uint32_t pass, ShipRecord* ship) {
  const TrafficRecord* dest = s->station == "mission" && ship->missions ? ship->missions->destination : nullptr;
  if (ship->jumpCountdown != 0) return true;
  if (!dest || (dest->sectorX == ship->sectorX && dest->sectorY == ship->sectorY)) {
    if (gHyperMap.open) Tap(s, {kKeySpace});
    return gHyperMap.open;
  }
  // While the drive cools down, away from the nearest pirate (keeping energy for the jump);
  // else coast, turning nothing.
  if (ship->hyperdriveCooldown != 0 && !gHyperMap.open && ship->energy > ship->energyMax / 2) {
    const ShipRecord* pirate = nullptr;
    float nearest = 12.0f * 12.0f;
    for (const ShipRecord* t = gShipList; t; t = t->next) {
      if (t->role != kRolePirate || !t->body) continue;
      const float dx = t->body->x - ship->body->x, dy = t->body->y - ship->body->y;
      if (dx * dx + dy * dy < nearest) nearest = dx * dx + dy * dy, pirate = t;
    }
    if (pirate) {
      const float dx = ship->body->x - pirate->body->x, dy = ship->body->y - pirate->body->y;
      FlyTo(s, pass, ship, ship->body->x + dx * 10.0f, ship->body->y + dy * 10.0f, 10.0f);
      return true;
    }
  }
  ReleaseAll(s, pass);
  if (ship->hyperdriveCooldown != 0 || pass < s->nextTap) return true;
  // Beyond the drive's reach, a hop first: the sector in reach nearest the destination.
  const int32_t range =
      ship->hyperdriveSlot && ship->hull ? HyperdriveRange(ship->hyperdriveSlot->item, ship->hull->mass) : 0;
  int32_t tx = dest->sectorX, ty = dest->sectorY, best = INT32_MAX;
  for (int32_t y = ship->sectorY - 3; y <= ship->sectorY + 3; ++y)
    for (int32_t x = ship->sectorX - 3; x <= ship->sectorX + 3; ++x) {
      if (!SectorInGrid(x, y) || SectorDistance(gSectors, ship->sectorX, ship->sectorY, x, y) > range) continue;
      const int32_t left = SectorDistance(gSectors, x, y, dest->sectorX, dest->sectorY);
      if (left < best) best = left, tx = x, ty = y;
    }
  if (ship->sectorX == s->viaX && ship->sectorY == s->viaY) s->viaX = s->viaY = -1;   // passed through
  if (s->viaX >= 0) {
    tx = s->viaX;
    ty = s->viaY;
  }
  const bool there = ship->jumpSectorX == tx && ship->jumpSectorY == ty;
  if (!gHyperMap.open) {
    Tap(s, {there ? kKeyH : kKeySpace});
    s->nextTap = pass + (there ? 30 : 1);
    return true;
  }
  if (there) Tap(s, {kKeySpace});
  else if (ship->jumpSectorX != tx) Tap(s, {ship->jumpSectorX < tx ? kKeyRight : kKeyLeft});
  else Tap(s, {ship->jumpSectorY < ty ? kKeyDown : kKeyUp});
  return true;
}

void SteerPass(uint32_t pass, void* ctx) {
  Steering* s = static_cast<Steering*>(ctx);
  if (!s->from || pass < s->from || s->done) return;
  if (gSystemFrameFn == &RunShipScreenFrame) {
    ReleaseAll(s, pass);
    s->done = true;
    std::fprintf(stderr, "docked at pass %u\n", pass);
    return;
  }
  ShipRecord* ship = gPlayerState.playerShip;
  if (s->attack && s->started && (gSystemFrameFn != &RunFlightFrame || !ship || ship->deathCountdown != 0)) {
    ReleaseAll(s, pass);
    SetHeld(s, pass, &s->fire, "button", kFireButton, false);
    s->done = true;
    std::fprintf(stderr, "the ship is lost at pass %u\n", pass);
    return;
  }
  if (gSystemFrameFn != &RunFlightFrame || !ship || !ship->body) return;
  s->started = true;
  if (Tapping(s, pass)) return;
  if (ship->aiState == kAiDockIn || ship->controller != kControllerPlayer) return;   // the autopilot has it
  if (Jumping(s, pass, ship)) return;
  ShipRecord* station = WantedStation(*s);
  if (!station || !station->body || (s->attack && station->deathCountdown != 0)) {
    // A ship under attack that is gone (dying, or out of the sector): the steering ends.
    if (s->attack && s->station != "mission" && s->station != "nearest") {
      ReleaseAll(s, pass);
      SetHeld(s, pass, &s->fire, "button", kFireButton, false);
      s->done = true;
      std::fprintf(stderr, "the ship attacked is gone at pass %u\n", pass);
    }
    return;
  }
  // The base key targets only stations; the guns fire ahead whatever is targeted.
  if (ship->targets[0] != station && IsStationRole(station->role)) {
    if (pass >= s->nextTap) Tap(s, {kKeyB});
    return;
  }
  const float sx = BodyX(station) - ship->body->x, sy = BodyY(station) - ship->body->y;
  const float sd = std::sqrt(sx * sx + sy * sy);
  if (s->attack) {
    const float reach = (station->hull ? station->hull->radius : 0) + 3.0f;
    if (sd > reach + 1.0f) {
      SetHeld(s, pass, &s->fire, "button", kFireButton, false);
      FlyTo(s, pass, ship, BodyX(station) - sx / sd * reach, BodyY(station) - sy / sd * reach, 0.25f);
      return;
    }
    // Close enough: stop (only for a station: a ship would get away meanwhile), face it and fire.
    const SpriteNode* b = ship->body;
    const float speed = std::sqrt(b->vx * b->vx + b->vy * b->vy);
    if (speed > 0.02f && IsStationRole(station->role)) {
      FlyTo(s, pass, ship, b->x, b->y, 0.0f);
      return;
    }
    SetHeld(s, pass, &s->thrust, "button", kThrustButton, false);
    const uint16_t goal = HeadingOf(sx, sy);
    const int16_t steer = AngleBetween(gPlayerState.heading, goal);
    SetHeld(s, pass, &s->left, "key", kKeyLeft, steer > 600);
    SetHeld(s, pass, &s->right, "key", kKeyRight, steer < -600);
    SetHeld(s, pass, &s->fire, "button", kFireButton, std::abs(AngleBetween(b->angleZ, goal)) < 1500);
    return;
  }
  if (ship->portStation != station) {
    const float reach = 3.2f * ((ship->hull ? ship->hull->radius : 0) + (station->hull ? station->hull->radius : 0));
    if (sd < reach && pass >= s->nextTap + 40) {
      Tap(s, {kKeyR, kKeyTwo, kKeyOne});
      s->nextTap = pass + 1;
      return;
    }
    // Toward a point short of the station, on the near side.
    const float stop = 0.6f * reach;
    FlyTo(s, pass, ship, BodyX(station) - sx / sd * stop, BodyY(station) - sy / sd * stop, 0.25f);
    return;
  }
  float ax, ay;
  StationPoint(station, ship->approachX, ship->approachY, &ax, &ay);
  const float adx = ax - ship->body->x, ady = ay - ship->body->y;
  if (adx * adx + ady * ady < 0.25f * 0.25f) {
    ReleaseAll(s, pass);
    Tap(s, {kKeyD});
    return;
  }
  FlyTo(s, pass, ship, ax, ay, 0.12f);
}

const char* Kind(uint32_t role) {
  static const char* names[] = {"pod", "lifepod", "flare", "rock", "trade-station", "police-station", "pirate-base",
                                "police", "trader", "liner", "pirate", "miner", "hunter", "craft"};
  return role < 14 ? names[role] : "?";
}

void Show(uint32_t pass) {
  std::printf("-- pass %u: state %s\n", pass, FrameStateName().c_str());
  const ShipRecord* p = gPlayerState.playerShip;
  for (const ShipRecord* t = gShipList; t; t = t->next) {
    uint32_t craft = 0;
    for (const ShipRecord* c = t->hangar; c; c = c->next) craft += c->role == kRoleCraft;
    std::printf("   ship %u %s '%s' at %.2f %.2f r %.2f traffic %ld sector %d,%d craft %u ai %u armour %d items", t->id,
                Kind(t->role), t->name, BodyX(t), BodyY(t), t->hull ? t->hull->radius : 0.0f,
                t->traffic ? static_cast<long>(t->traffic - gTraffic) : -1L, t->sectorX, t->sectorY, craft,
                static_cast<unsigned>(t->aiState), t->armour[0] + t->armour[1] + t->armour[2] + t->armour[3]);
    for (const ItemStack* i = t->items; i; i = i->next) std::printf(" %u", i->item ? i->item->id : 0);
    std::printf("\n");
  }
  if (p && p->hyperdriveSlot && p->hull)
    std::printf("   hyperdrive range %d cooldown %d jump sector %d,%d\n",
                HyperdriveRange(p->hyperdriveSlot->item, p->hull->mass),
                p->hyperdriveCooldown, p->jumpSectorX, p->jumpSectorY);
  if (p) {
    std::printf(
        "   player at %.2f %.2f credits %d freeCargo %d freeBerths %d energy %d heading %u body %u v %.3f %.3f"
        " acc %.4f port %u\n",
        p->body ? p->body->x : 0.0f, p->body ? p->body->y : 0.0f, p->credits, p->freeCargo, p->freeBerths, p->energy,
        gPlayerState.heading, p->body ? p->body->angleZ : 0, p->body ? p->body->vx : 0, p->body ? p->body->vy : 0,
        p->acceleration, p->portStation ? p->portStation->id : 0);
    for (const ItemStack* i = p->items; i; i = i->next)
      std::printf("   item id %u type %u x%u price %d size %d\n", i->item ? i->item->id : 0,
                  i->item ? i->item->type : 0,
                  i->count, i->price, i->item ? i->item->size : 0);
    for (const MissionRecord* m = p->missions; m; m = m->next)
      std::printf("   mission kind %u reward %d dest traffic %ld sector %d,%d distance %d\n", m->kind, m->reward,
                  m->destination ? static_cast<long>(m->destination - gTraffic) : -1L,
                  m->destination ? m->destination->sectorX : -1, m->destination ? m->destination->sectorY : -1,
                  m->destination ? SectorDistance(gSectors, p->sectorX, p->sectorY, m->destination->sectorX,
                                                  m->destination->sectorY)
                                 : -1);
  }
  if (gSystemFrameFn == &RunShipScreenFrame) {
    const UiWindow& w = gShipUi.windows[gShipUi.currentWindow];
    std::printf("   screens window %u focus %u list %u length %u\n", gShipUi.currentWindow, w.focus, w.listKind,
                w.listLength);
    if (const ShipRecord* st = gShipUi.dockedStation; st && st->market)
      for (const ItemStack* g = st->market->goods; g; g = g->next)
        std::printf("   goods id %u x%u price %d\n", g->item ? g->item->id : 0, g->count, g->price);
    if (const ShipRecord* st = gShipUi.dockedStation; st && st->market)
      for (const MissionRecord* m = st->market->missionOffers; m; m = m->next)
        std::printf("   offer kind %u reward %d size %d dest traffic %ld sector %d,%d distance %d\n", m->kind,
                    m->reward,
                    m->cargo ? m->cargo->size : 0, m->destination ? static_cast<long>(m->destination - gTraffic) : -1L,
                    m->destination ? m->destination->sectorX : -1, m->destination ? m->destination->sectorY : -1,
                    m->destination && p ? SectorDistance(gSectors, p->sectorX, p->sectorY, m->destination->sectorX,
                                                         m->destination->sectorY)
                                        : -1);
  }
}

Steering* gSteering = nullptr;

// One line: the state, the screens' window and focus, credits, free cargo, items and missions.
void Brief(uint32_t pass) {
  const ShipRecord* p = gPlayerState.playerShip;
  uint32_t items = 0, missions = 0;
  for (const ItemStack* i = p ? p->items : nullptr; i; i = i->next) ++items;
  for (const MissionRecord* m = p ? p->missions : nullptr; m; m = m->next) ++missions;
  const bool screens = gSystemFrameFn == &RunShipScreenFrame;
  std::printf("%u %s window %d focus %d credits %d cargo %d items %u missions %u sector %d,%d energy %d shield %d"
              " armour %d %d %d %d\n",
              pass,
              FrameStateName().c_str(), screens ? static_cast<int>(gShipUi.currentWindow) : -1,
              screens ? static_cast<int>(gShipUi.windows[gShipUi.currentWindow].focus) : -1, p ? p->credits : 0,
              p ? p->freeCargo : 0, items, missions, p ? p->sectorX : -1, p ? p->sectorY : -1, p ? p->energy : 0,
              p ? p->shield : 0, p ? p->armour[0] : 0, p ? p->armour[1] : 0, p ? p->armour[2] : 0,
              p ? p->armour[3] : 0);
  if (screens && gShipUi.currentWindow == 0)
    std::printf("   message %s line %u\n", gShipUi.shownMessage.messageKey, gShipUi.shownMessage.messageLines[0]);
}

bool AfterPass(uint32_t pass, void*) {
  const Steering& s = *gSteering;
  if (s.show.count(pass)) Show(pass);
  else if (s.showEvery && pass % s.showEvery == 0) Brief(pass);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: keldravin_steer RECORDING [--passes N] [--dock-from P | --attack-from P]\n"
                 "       [--station mission|nearest|ID] [--via X,Y] [--show P]... [--show-every K]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  ReplayScript script;
  std::string error;
  if (!ParseRecording(text.str(), &script, &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
    return 1;
  }
  Steering s;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    const uint32_t v = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    if (a == "--passes") script.passes = v;
    else if (a == "--dock-from") s.from = v;
    else if (a == "--station") s.station = argv[i + 1];
    else if (a == "--attack-from") s.from = v, s.attack = true;
    else if (a == "--via") std::sscanf(argv[i + 1], "%d,%d", &s.viaX, &s.viaY);
    else if (a == "--show") s.show.insert(v);
    else if (a == "--show-every") s.showEvery = v;
    else {
      std::fprintf(stderr, "unknown option %s\n", a.c_str());
      return 2;
    }
  }
  gSteering = &s;
  ReplayHooks hooks;
  hooks.inputForPass = SteerPass;
  hooks.afterPass = AfterPass;
  hooks.ctx = &s;
  const ReplayResult run = Replay(script, hooks);
  if (!run.error.empty()) std::fprintf(stderr, "replay: %s\n", run.error.c_str());
  for (const std::string& l : s.lines) std::printf("%s\n", l.c_str());
  if (s.from && !s.done) std::fprintf(stderr, "not docked by pass %u\n", run.passesRun);
  return run.error.empty() ? 0 : 1;
}
