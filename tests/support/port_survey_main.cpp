// keldravin_port_survey: how the docking ports of a career's first station are used. The whole
// program on the null backend with the hand clock starts a new game (the standard galaxy, or a
// custom galaxy from a seed string), launches, and parks the player's ship beside the station
// nearest the start, where it asks for a port every 3 s (a port granted is given back at once)
// and is kept from harm. Over the given game time it follows every port of that station and
// prints what it saw: the ports granted to computer ships (and those taken by ships the station
// launches), how many of the grants docked within 60 s, the player's refusals by answer code, the holds and their
// lengths, and the loiterers: ships that held a port for more than 60 s away from its approach (not flying to the
// approach point, not docking), and whether they still held it at the end.
//
//   keldravin_port_survey [--minutes M] [--other-side] [--standard] [--seed-string TEXT]...
//
// --standard surveys the standard galaxy (also the one surveyed when nothing else is named);
// each --seed-string a custom galaxy of that seed text (galaxy type 2). --other-side parks the
// player on the station's -x side in place of its +x side (where some station's guns or rocks
// destroy it). A line per galaxy and one with the sums go to standard
// output.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/frame.h"
#include "engine/ui/ui_messages.h"
#include "flight/combat/docking_ports.h"
#include "flight/flight_frame.h"
#include "flight/flight_launch.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_record.h"
#include "galaxy/career_reset.h"
#include "galaxy/player_state.h"
#include "platform/clock.h"
#include "platform/graphics_device.h"
#include "platform/input_devices.h"
#include "platform/window.h"
#include "screens/new_game_pages.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "shell/app_shell.h"
#include "support/test_support.h"

namespace {

constexpr uint32_t kMsPerPass = 20;
constexpr uint32_t kAskEvery = 150;      // 3 s of updates
constexpr uint32_t kMinute = 3000;       // updates
constexpr uint32_t kDockWithin = 3000;   // 60 s
bool gOtherSide = false;                 // parked on the station's other side (-x)

struct Hold {
  const ShipRecord* ship;
  uint32_t from, to = 0;
  uint32_t awaySince = 0;   // the first update of the hold's current stretch away from the approach
  uint32_t longestAway = 0;
  bool launch = false;    // taken to leave the station, not to dock
  bool sliding = false;   // last seen under the docking autopilot
  bool docked = false;
  bool open = true;
};

struct Survey {
  std::string name;
  uint32_t grants = 0, launches = 0, dockedIn60 = 0, asks = 0, refused = 0, loiterers = 0, heldAtEnd = 0;
  std::map<uint32_t, uint32_t> refusals;   // answer code, count
  std::vector<uint32_t> holdLengths;
  std::string loiterNotes;
  std::string error;
};

bool InHangar(const ShipRecord* station, const ShipRecord* ship) {
  for (const ShipRecord* s = station->hangar; s; s = s->next)
    if (s == ship) return true;
  return false;
}

bool Alive(const ShipRecord* ship) {
  for (const ShipRecord* s = gShipList; s; s = s->next)
    if (s == ship) return true;
  return false;
}

void Pass() {
  AdvanceHandClock(kMsPerPass);
  RunLoopPass();
}

Survey Run(const std::string& seedString, uint32_t minutes) {
  Survey out;
  out.name = seedString.empty() ? "standard" : "custom " + seedString;
  ScratchFolder dir;
  dir.LinkGameData();
  dir.Write("Data/Text0.txt", ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/Text0.txt"));
  dir.Write("Data/Heading0.txt", ReadHostFile(std::string(KELDRAVIN_DATA_DIR) + "/Data/Heading0.txt"));
  std::string config = "firstrun=false\r\nmsperframe=20\r\n";
  if (!seedString.empty()) config += "galaxytype=2\r\ngalaxyseedstring=" + seedString + "\r\n";
  dir.Write("Config.cfg", config);
  ResetGame();
  PlatformInit(PlatformBackend::Null);
  NullDevice().discardTexels = true;
  GfxSetCallRecording(false);
  ResetHandInput();
  const SystemTime t{2026, 12, 3, 16, 10, 4, 5, 0};
  SetHandSystemTime(&t);
  SetHandClock(true, 1000);
  StartUp();
  if (gQuitRequested != 0) {
    out.error = "start-up failed";
    return out;
  }
  if (seedString.empty()) {
    StartStandardGalaxyGame(&gTitleUi);
  } else {
    StartCustomGalaxyGame(&gTitleUi);
    ReplaceCurrentWindow(&gTitleUi, kTitleCharacterWindow);
  }
  gTitleUi.windows[kTitleCharacterWindow].elements[kCharacterChoiceElement].value = 0;
  gTitleUi.windows[kTitleCharacterWindow].elements[kQuestChoiceElement].value = 0;
  ConfirmCharacterSelection(&gTitleUi);
  StartFlight();
  for (int i = 0; i < 5; ++i) Pass();
  ShipRecord* player = gPlayerState.playerShip;
  ShipRecord* station = nullptr;
  float best = 1e30f;
  for (ShipRecord* s = gShipList; s; s = s->next)
    if (IsStationRole(s->role) && s->body && s->hull && s->hull->portCount > 0 && player && player->body) {
      const float dx = s->body->x - player->body->x, dy = s->body->y - player->body->y;
      if (dx * dx + dy * dy < best) {
        best = dx * dx + dy * dy;
        station = s;
      }
    }
  if (!player || !station) {
    out.error = "no player ship or no station with ports in the first sector";
  } else {
    // Parked off the station's side, within asking distance, clear of the port mounts' line.
    const float reach = 2.5f * (station->hull->radius + player->hull->radius);
    const float side = gOtherSide ? -1.0f : 1.0f;
    const float parkX = station->body->x + side * reach, parkY = station->body->y;
    std::vector<Hold> holds;
    const ShipRecord* held[4] = {};
    const uint32_t ports = std::min<uint32_t>(station->hull->portCount, 4);
    uint32_t last = 0;
    for (uint32_t u = 1; u <= minutes * kMinute && out.error.empty(); ++u) {
      if (gPlayerState.playerShip != player || player->deathCountdown != 0 || gSystemFrameFn != RunFlightFrame) {
        out.error = "the player's ship was lost at update " + std::to_string(u) +
                    (gPlayerState.playerShip != player ? " (gone)"
                     : player->deathCountdown != 0     ? " (dying)"
                                                       : " (the flight left)");
        break;
      }
      last = u;
      player->body->x = parkX;
      player->body->y = parkY;
      player->body->vx = player->body->vy = 0.0f;
      for (int k = 0; k < 4; ++k) player->armour[k] = player->armourMax[k];
      player->shield = player->shieldMax;
      if (u % kAskEvery == 0 && player->controller == kControllerPlayer) {
        ++out.asks;
        const uint32_t code = RequestDockingPort(player, station);
        if (code == kDockGranted) ReleaseDockingPort(player);
        else {
          ++out.refused;
          ++out.refusals[code];
        }
      }
      Pass();
      if (!Alive(station)) {
        out.error = "the station was lost at update " + std::to_string(u);
        break;
      }
      for (uint32_t p = 0; p < ports; ++p) {
        const ShipRecord* now = station->portOccupants[p];
        if (now == held[p]) continue;
        if (held[p])
          for (Hold& h : holds)
            if (h.open && h.ship == held[p]) {
              h.open = false;
              h.to = u;
              // Gone into the station under the docking autopilot (a docked computer ship is
              // written back to its traffic record), or in its hangar.
              h.docked = !h.launch && (h.sliding || InHangar(station, h.ship));
              if (h.docked && h.to - h.from <= kDockWithin) ++out.dockedIn60;
            }
        if (now && now != player) {
          Hold h{now, u};
          h.launch = now->aiState == kAiLaunchOut;
          holds.push_back(h);
          ++(h.launch ? out.launches : out.grants);
        }
        held[p] = now;
      }
      for (Hold& h : holds) {
        if (!h.open) continue;
        h.sliding = Alive(h.ship) && h.ship->controller == kControllerAutopilot;
        // Away: alive in the sector, flown by its pilot, and not on its way to the approach point.
        const bool away =
            Alive(h.ship) && h.ship->controller == kControllerComputer && h.ship->aiState != kAiToApproachPoint;
        if (away && h.awaySince == 0) h.awaySince = u;
        if (!away) h.awaySince = 0;
        if (h.awaySince) h.longestAway = std::max(h.longestAway, u - h.awaySince);
      }
    }
    const uint32_t end = last;
    for (Hold& h : holds) {
      if (h.launch) continue;
      out.holdLengths.push_back((h.open ? end : h.to) - h.from);
      if (h.longestAway > kMinute) {
        ++out.loiterers;
        char note[200];
        std::snprintf(note, sizeof note, " [role %u state %u, away %u updates%s]", h.ship->role,
                      Alive(h.ship) ? h.ship->aiState : 0, h.longestAway, h.open ? ", holding at the end" : "");
        out.loiterNotes += note;
      }
      if (h.open) ++out.heldAtEnd;
    }
  }
  ShutDown();
  ResetGame();
  SetHandSystemTime(nullptr);
  SetHandClock(false);
  NullDevice().discardTexels = false;
  GfxSetCallRecording(true);
  PlatformShutdown();
  return out;
}

uint32_t Median(std::vector<uint32_t> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Print(const Survey& s) {
  std::vector<uint32_t> lengths = s.holdLengths;
  const uint32_t longest = lengths.empty() ? 0 : *std::max_element(lengths.begin(), lengths.end());
  std::printf("%-16s grants %3u (and %u launches), docked within 60 s %3u, player refused %3u of %3u (", s.name.c_str(),
              s.grants, s.launches, s.dockedIn60, s.refused, s.asks);
  bool first = true;
  for (const auto& [code, n] : s.refusals) {
    std::printf("%scode %u: %u", first ? "" : ", ", code, n);
    first = false;
  }
  std::printf("), holds median %u longest %u updates, loiterers %u, held at the end %u%s%s%s\n", Median(lengths),
              longest, s.loiterers, s.heldAtEnd, s.loiterNotes.c_str(),
              s.error.empty() ? "" : " ERROR: ", s.error.c_str());
}

}   // namespace

int main(int argc, char** argv) {
  uint32_t minutes = 10;
  std::vector<std::string> seeds;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--minutes" && i + 1 < argc) minutes = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    else if (a == "--seed-string" && i + 1 < argc) seeds.push_back(argv[++i]);
    else if (a == "--standard") seeds.push_back("");
    else if (a == "--other-side") gOtherSide = true;
    else {
      std::fprintf(stderr,
                   "usage: keldravin_port_survey [--minutes M] [--other-side] [--standard] [--seed-string TEXT]...\n");
      return 2;
    }
  }
  if (seeds.empty()) seeds.push_back("");
  Survey all;
  all.name = "all";
  for (const std::string& seed : seeds) {
    const Survey s = Run(seed, minutes);
    Print(s);
    std::fflush(stdout);
    all.grants += s.grants;
    all.launches += s.launches;
    all.dockedIn60 += s.dockedIn60;
    all.asks += s.asks;
    all.refused += s.refused;
    all.loiterers += s.loiterers;
    all.heldAtEnd += s.heldAtEnd;
    for (const auto& [code, n] : s.refusals) all.refusals[code] += n;
    all.holdLengths.insert(all.holdLengths.end(), s.holdLengths.begin(), s.holdLengths.end());
    if (!s.error.empty()) all.error += s.name + ": " + s.error + "; ";
  }
  if (seeds.size() > 1) Print(all);
  return all.error.empty() ? 0 : 1;
}
