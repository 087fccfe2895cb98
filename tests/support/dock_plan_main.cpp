// keldravin_dock_plan: the key script with which the docking display test docks the real game.
// The game run with KELDRAVIN_FIXED_SEED=N makes the galaxy and the flight's start that the
// whole program on the null backend makes with the clock at FixedSeedTime(N): this program
// starts a new standard game there, as the test does through the title's pages, and plans the
// flight from the start to the approach point of the first station's port by taps alone, then
// the docking call (asked again while the port is refused) and the docking key.
//
//   keldravin_dock_plan SEED     prints the flight's keys as the script KELDRAVIN_KEY_SCRIPT
//                                reads ("STEP CODE 1|0" a line, by world step) and the plan's
//                                steps on the error output, and exits 0 once the plan docked
//                                the ship here; 1 (with the reason) when it did not
//   keldravin_dock_plan SEED --survey   only says how far from the approach point the flight
//                                starts (on the error output): to choose a seed with a short way
//
// Steps: "tap:KEY" (the key pressed and released at once: one update sees it held), "sleep:MS",
// "ask" (the radio's docking call: R, 2, 1), "dock" (D). The legs are flown with taps from rest
// to rest, turns made at rest. The real game given the script presses each key at the world
// step it was pressed here, so it flies the same flight at any speed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "catalogues/hull_defs.h"
#include "engine/random.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_record.h"
#include "galaxy/player_state.h"
#include "platform/clock.h"
#include "support/replay.h"

namespace {

constexpr int kKeyB = 48, kKeyR = 19, kKeyOne = 2, kKeyTwo = 3, kKeyD = 32, kKeyUp = 200, kKeyLeft = 203,
              kKeyRight = 205, kKeySpace = 57, kKeyEnter = 28, kKeyDown = 208;
constexpr uint32_t kMsPerPass = 20;
// Passes between two taps in the plan: each tap read alone, never as the double tap that
// latches the thrust.
constexpr uint32_t kTapGap = 5, kThrustGap = 15;
constexpr float kNear = 0.12f;   // from the approach point: the docking key takes 0.4

struct Plan {
  std::vector<std::string> steps;
  uint32_t flightFrom = 0;     // the first pass in flight
  uint32_t nextAt = 0;         // the pass of the next action
  uint32_t restSince = 0;
  int stage = 0;               // 0 title, 1 target, 2 turn, 3 settle, 4 thrust, 5 rest, 6 ask, 7 dock, 8 wait
  int turnsLeft = 0;
  uint16_t lastHeading = 0;
  int legs = 0;
  ShipRecord* station = nullptr;
  float px = 0, py = 0;        // the approach point in the world
  float ux = 0, uy = 0;        // the leg's direction
  bool docked = false;
  bool asked = false;
  bool survey = false;         // only the distance from the start to the approach point
  std::string failure;
  int pendingUp = -1;          // a key to let go of in the next pass
  uint32_t lastStepPass = 0;
  std::vector<std::string> keys;   // "STEP CODE 1|0", the key script
};

// A key of the flight goes into the plan's key script at the world step whose input poll sees it
// first: the real game, run with the script, presses it at the same step however slowly its
// steps come.
void Key(Plan* p, int key, bool down) {
  ApplyReplayEvent({0, "key", key, down ? 1 : 0});
  if (p->stage != 0) p->keys.push_back(std::to_string(gGameTick) + " " + std::to_string(key) + (down ? " 1" : " 0"));
}

// The plan's record: a sleep for the passes since the last step, then the step.
void Step(Plan* p, uint32_t pass, const std::string& step) {
  if (pass > p->lastStepPass) p->steps.push_back("sleep:" + std::to_string((pass - p->lastStepPass) * kMsPerPass));
  p->steps.push_back(step);
  p->lastStepPass = pass;
}

void Tap(Plan* p, uint32_t pass, int key, const char* name) {
  Key(p, key, true);
  p->pendingUp = key;
  Step(p, pass, std::string("tap:") + name);
}

// The approach point of the port the ship holds, in the world.
void ApproachPoint(const ShipRecord* ship, const ShipRecord* station, float* x, float* y) {
  *x = station->body->x + ship->approachX * station->headingCos - ship->approachY * station->headingSin;
  *y = station->body->y + ship->approachX * station->headingSin + ship->approachY * station->headingCos;
}

float Speed(const ShipRecord* s) { return std::hypot(s->body->vx, s->body->vy); }

void PlanPass(uint32_t pass, void* ctx) {
  Plan* p = static_cast<Plan*>(ctx);
  if (p->pendingUp >= 0) {
    Key(p, p->pendingUp, false);
    p->pendingUp = -1;
    return;
  }
  // The title's pages as the test goes through them: the intro skipped, New game, Standard
  // galaxy, the pilot's name left, Continue, launch.
  static const struct {
    uint32_t pass;
    int key;
  } title[] = {{30, kKeySpace}, {80, kKeyEnter}, {120, kKeyEnter}, {160, kKeyDown}, {200, kKeyEnter}, {240, kKeyEnter}};
  if (p->stage == 0) {
    for (const auto& t : title)
      if (pass == t.pass) {
        Key(p, t.key, true);
        p->pendingUp = t.key;
      }
    return;
  }
  if (pass < p->nextAt) return;
  ShipRecord* ship = gPlayerState.playerShip;
  if (!ship || !ship->body) return;
  switch (p->stage) {
    case 1:   // the first station as target, its port asked for at once
      std::fprintf(stderr, "ship at %.2f,%.2f heading %u, acceleration %.4f, turn rate %.1f\n", ship->body->x, ship->body->y,
                   ship->body->angleZ, ship->acceleration, ship->hull->turnRate);
      Tap(p, pass, kKeyB, "b");
      p->stage = 6;
      p->turnsLeft = 0;
      p->nextAt = pass + 10;
      p->legs = 0;
      break;
    case 2: {   // a leg begins at rest: the wanted heading stepped towards the approach point
      if (ship->portStation != p->station) {
        p->failure = "the port was given up on the way";
        p->stage = 8;
        return;
      }
      ApproachPoint(ship, p->station, &p->px, &p->py);
      const float dx = p->px - ship->body->x, dy = p->py - ship->body->y;
      if (std::hypot(dx, dy) < kNear) {
        Step(p, pass, "dock");
        Key(p, kKeyD, true);
        p->pendingUp = kKeyD;
        p->stage = 7;
        p->nextAt = pass + 2;
        return;
      }
      std::fprintf(stderr, "pass %u leg %d: %.3f from the point, speed %.5f\n", pass, p->legs + 1, std::hypot(dx, dy), Speed(ship));

      if (++p->legs > 8) {
        p->failure = "no landing within reach of the approach point in eight legs";
        p->stage = 8;
        return;
      }
      const float want = std::atan2(-dx, dy) / 6.2831853f * 65536.0f;
      const int32_t diff = static_cast<int16_t>(static_cast<uint16_t>(static_cast<int32_t>(want) - gPlayerState.heading));
      p->turnsLeft = static_cast<int>(std::lround(diff / 1024.0f));
      p->stage = 3;
      p->lastHeading = ship->body->angleZ;
      p->restSince = pass;
      break;
    }
    case 3:   // the turn: a tap of 1024 at a time, then at rest until the body turned
      if (p->turnsLeft != 0) {
        Tap(p, pass, p->turnsLeft > 0 ? kKeyLeft : kKeyRight, p->turnsLeft > 0 ? "Left" : "Right");
        p->turnsLeft += p->turnsLeft > 0 ? -1 : 1;
        p->nextAt = pass + kTapGap;
        p->restSince = pass;
        return;
      }
      if (ship->body->angleZ != p->lastHeading) {
        p->lastHeading = ship->body->angleZ;
        p->restSince = pass;
        return;
      }
      if (pass < p->restSince + 15) return;
      p->ux = -ship->headingSin;
      p->uy = ship->headingCos;
      p->stage = 4;
      break;
    case 4: {   // thrust taps until the ship would come to rest at the point's foot on the leg
      const float restX = ship->body->x + 20.0f * ship->body->vx, restY = ship->body->y + 20.0f * ship->body->vy;
      const float along = (p->px - restX) * p->ux + (p->py - restY) * p->uy;
      const float perTap = 19.0f * (ship->acceleration > 0 ? ship->acceleration : 0.001f);
      if (along > perTap * 0.5f) {
        Tap(p, pass, kKeyUp, "Up");
        p->nextAt = pass + kThrustGap;
        return;
      }
      p->stage = 5;
      break;
    }
    case 5:   // coasting to rest
      if (Speed(ship) > 1e-4f) return;
      p->stage = 2;
      p->nextAt = pass + 10;
      break;
    case 6:   // the docking call: holding the port, no ship comes out of it onto the path
      if (!p->station) p->station = ship->targets[0];
      if (!p->station || !IsStationRole(p->station->role) || !p->station->hull || p->station->hull->portCount == 0) {
        p->failure = "the base key targeted no station with a port";
        p->stage = 8;
        return;
      }
      if (p->survey) {
        // Port 0's approach point, as a grant would place it.
        const HullDef* h = p->station->hull;
        const float reach = 1.5f * (h->radius + ship->hull->radius);
        const float ax = h->ports.x[0] + reach * gSinTable[h->ports.angle[0]], ay = h->ports.y[0] + reach * gCosTable[h->ports.angle[0]];
        const float wx = p->station->body->x + ax * p->station->headingCos - ay * p->station->headingSin;
        const float wy = p->station->body->y + ax * p->station->headingSin + ay * p->station->headingCos;
        std::fprintf(stderr, "the flight starts %.3f from the approach point\n", std::hypot(wx - ship->body->x, wy - ship->body->y));
        p->failure = "survey";
        p->stage = 8;
        return;
      }
      // One "ask" among the plan's steps; every call made is in the key script.
      if (!p->asked) Step(p, pass, "ask");
      p->asked = true;
      Key(p, kKeyR, true);
      p->pendingUp = kKeyR;
      p->stage = 61;
      p->nextAt = pass + 6;
      break;
    case 61:
      Key(p, kKeyTwo, true);
      p->pendingUp = kKeyTwo;
      p->stage = 62;
      p->nextAt = pass + 6;
      break;
    case 62:
      Key(p, kKeyOne, true);
      p->pendingUp = kKeyOne;
      p->stage = 63;
      p->nextAt = pass + 20;
      break;
    case 63:
      if (ship->portStation != p->station) {
        // Taken in this run (or too far to ask): asked again after a while.
        p->stage = 6;
        p->nextAt = pass + 150;
        if (pass > p->flightFrom + 20000) {
          p->failure = "the station never granted a port";
          p->stage = 8;
        }
        return;
      }
      p->stage = 2;
      p->nextAt = pass + 10;
      break;
    case 7:
      if (ship->controller != kControllerAutopilot) p->failure = "the docking key was refused";
      p->stage = 8;
      break;
    default: break;
  }
}

bool AfterPass(uint32_t pass, void* ctx) {
  Plan* p = static_cast<Plan*>(ctx);
  if (p->stage == 0 && FrameStateName() == "flight" && pass > 240) {
    p->stage = 1;
    p->flightFrom = pass;
    p->lastStepPass = pass;
    p->nextAt = pass + 25;
  }
  if (p->stage == 8 && p->failure.empty() && FrameStateName() != "flight") {
    p->docked = true;
    return false;
  }
  return p->failure.empty();
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t seed = 0;
  const bool survey = argc == 3 && std::string(argv[2]) == "--survey";
  if ((argc != 2 && !survey) || !ParseFixedSeed(argv[1], &seed)) {
    std::fprintf(stderr, "usage: keldravin_dock_plan SEED [--survey]   (SEED: the number KELDRAVIN_FIXED_SEED is given)\n");
    return 2;
  }
  const SystemTime t = FixedSeedTime(seed);
  ReplayScript script;
  const uint16_t calendar[8] = {t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds};
  for (int i = 0; i < 8; ++i) script.calendar[i] = calendar[i];
  script.config = {"firstrun=false", "soundeffectsvol=100", "controlthrust=200"};
  script.hasConfig = true;
  script.clockStart = 1000;
  script.startupMsPerRead = 4;
  script.passes = 60000;
  script.msPerPass = kMsPerPass;
  script.every = 1000000;   // no checkpoints of note: nothing is compared
  Plan plan;
  plan.survey = survey;
  ReplayHooks hooks;
  hooks.inputForPass = PlanPass;
  hooks.afterPass = AfterPass;
  hooks.ctx = &plan;
  const ReplayResult run = Replay(script, hooks);
  if (!run.error.empty()) {
    std::fprintf(stderr, "replay: %s\n", run.error.c_str());
    return 1;
  }
  if (survey) return plan.failure == "survey" ? 0 : 1;
  for (const std::string& k : plan.keys) std::printf("%s\n", k.c_str());
  for (const std::string& step : plan.steps) std::fprintf(stderr, "plan: %s\n", step.c_str());
  if (!plan.docked) {
    std::fprintf(stderr, "the run ended at pass %u in %s\n", run.passesRun, FrameStateName().c_str());
    std::fprintf(stderr, "no plan: %s\n", plan.failure.empty() ? "the flight never began or never ended" : plan.failure.c_str());
    return 1;
  }
  return 0;
}
