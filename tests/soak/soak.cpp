#include "soak/soak.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "catalogues/hull_defs.h"
#include "engine/engine_record.h"
#include "engine/frame.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_records.h"
#include "flight/combat/game_over.h"
#include "flight/flight_frame.h"
#include "flight/pilots/docking_autopilot.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_instantiation.h"
#include "flight/ships/ship_list.h"
#include "galaxy/career.h"
#include "galaxy/career_reset.h"
#include "galaxy/graveyard.h"
#include "galaxy/hyper_map.h"
#include "galaxy/player_state.h"
#include "galaxy/save_list.h"
#include "galaxy/save_loader.h"
#include "galaxy/save_writer.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic_record.h"
#include "platform/audio_device.h"
#include "platform/graphics_device.h"
#include "platform/input_devices.h"
#include "platform/window.h"
#include "screens/station/ship_screen_switch.h"
#include "screens/station/ship_windows.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "shell/app_shell.h"
#include "support/game_checks.h"
#include "support/replay.h"
#include "support/sale_ships.h"

namespace {

// Keyboard scan codes the policy presses beside the bound controls.
constexpr uint32_t kEsc = 1, kEnter = 28, kSpace = 57, kBackspace = 14, kTab = 15;
constexpr uint32_t kUp = 200, kDown = 208, kLeft = 203, kRight = 205;
constexpr uint32_t kDigit1 = 2;   // 1..9 are 2..10
const uint32_t kLetters[] = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 30, 31, 32, 33, 34, 35, 36, 37, 38, 44, 45, 46, 47, 48, 49, 50};
// Bound codes from 240 on stand for the mouse buttons.
constexpr uint32_t kFirstMouseCode = 240;
// Steps of free browsing in the title before the policy drives towards a game.
constexpr uint64_t kTitleBrowsing = 600;

// The policy's own generator (splitmix64): apart from the game's, so the game's draws stay its own.
struct Rng {
  uint64_t s;
  uint64_t Next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint32_t Below(uint32_t n) { return n ? static_cast<uint32_t>(Next() % n) : 0; }
  int32_t Between(int32_t lo, int32_t hi) { return lo + static_cast<int32_t>(Below(static_cast<uint32_t>(hi - lo + 1))); }
  bool Chance(uint32_t perMille) { return Below(1000) < perMille; }
};

// One weighted choice of a table.
struct Weighted {
  uint32_t weight;
  int what;
};
int Pick(Rng& rng, const Weighted* table, size_t n) {
  uint32_t total = 0;
  for (size_t i = 0; i < n; ++i) total += table[i].weight;
  uint32_t r = rng.Below(total);
  for (size_t i = 0; i < n; ++i) {
    if (r < table[i].weight) return table[i].what;
    r -= table[i].weight;
  }
  return table[n - 1].what;
}

// A pass that never returns (a wait nothing ends) is a fault the soak must name, not sit in:
// each pass arms an alarm that ends the process with the step it hung at.
constexpr unsigned kHangSeconds = 120;
volatile uint64_t gHungStep = 0;
void OnHang(int) {
  char msg[96];
  const int n = std::snprintf(msg, sizeof msg, "soak: step %" PRIu64 " did not end within %u s\n",
                              static_cast<uint64_t>(gHungStep), kHangSeconds);
  if (n > 0) (void)!write(2, msg, static_cast<size_t>(n));
  _exit(3);
}

enum class Frame { None, Intro, Title, Extro, Flight, Popup, Arcade, Ship, Other };
Frame CurrentFrame(const std::string& name) {
  if (name == "none") return Frame::None;
  if (name == "intro") return Frame::Intro;
  if (name == "title") return Frame::Title;
  if (name == "extro") return Frame::Extro;
  if (name == "flight") return Frame::Flight;
  if (name == "popup") return Frame::Popup;
  if (name == "arcade") return Frame::Arcade;
  if (name == "ship screens") return Frame::Ship;
  return Frame::Other;
}
bool InGame(Frame f) { return f == Frame::Flight || f == Frame::Popup || f == Frame::Arcade || f == Frame::Ship; }

// What one program run of the soak keeps between its passes.
struct Soak {
  const SoakOptions* options;
  SoakReport* report;
  Rng rng;
  uint64_t stepLimit = 0;              // the soak stops after this many steps in all
  std::array<uint64_t, 256> keyUp{};   // the step a held key is let go at; 0 not held
  std::array<uint64_t, 3> buttonUp{};
  std::array<uint64_t, 4> joyButtonUp{};
  Frame previous = Frame::None;
  uint32_t gameOverSeen = 0;
  int32_t sectorX = -1, sectorY = -1;
  uint64_t stepsInTitle = 0;           // in a row, since the last game
  uint64_t stepsInScreens = 0;         // in a row, on the ship screens
  uint32_t wantedMode = 0;             // the new-game page's entry the drive to a game takes; 3 a save
  bool hunting = false;                // a spell of closing in on the first target
  bool docking = false;                // a spell of flying to a station's port and docking
  uint32_t radioStep = 0;              // the port's request on the radio: 0 none, 1 open, 2 calls
  uint64_t radioAt = 0;                // the step the request was last begun
  int32_t goalX = -1, goalY = -1;      // a sector with a station to jump to, when none is here
  uint64_t goalAt = 0;                 // the step it was chosen
  int32_t lastCargo = 0;               // the player's free cargo space and credits, for the trades
  int32_t lastCredits = 0;
  bool saveShown = false;              // the save button's "saved" message showed the step before
  bool fromLoadPage = false;           // the step before was on the title's load page
  bool failed = false;
  bool trace = std::getenv("KELDRAVIN_SOAK_TRACE") != nullptr;   // frame and window changes to stderr
  uint32_t traceWindow = 0;
  std::chrono::steady_clock::time_point passStart;
};

void Key(Soak& s, uint32_t code, uint32_t passes) {
  if (code >= 256) return;
  if (code >= kFirstMouseCode && code < kFirstMouseCode + 3) {
    HandInput().mouse.buttons[code - kFirstMouseCode] = 0x80;
    s.buttonUp[code - kFirstMouseCode] = s.report->steps + passes;
    return;
  }
  HandInput().keys[code] = 0x80;
  s.keyUp[code] = s.report->steps + passes;
}

void ReleaseDue(Soak& s) {
  HandInputState& in = HandInput();
  const uint64_t now = s.report->steps;
  for (uint32_t k = 0; k < 256; ++k)
    if (s.keyUp[k] && s.keyUp[k] <= now) {
      in.keys[k] = 0;
      s.keyUp[k] = 0;
    }
  for (uint32_t b = 0; b < 3; ++b)
    if (s.buttonUp[b] && s.buttonUp[b] <= now) {
      in.mouse.buttons[b] = 0;
      s.buttonUp[b] = 0;
    }
  for (uint32_t b = 0; b < 4; ++b)
    if (s.joyButtonUp[b] && s.joyButtonUp[b] <= now) {
      ReplayEvent e{0, "joybutton", 0, static_cast<int32_t>(b), 0, 0};
      ApplyReplayEvent(e);
      s.joyButtonUp[b] = 0;
    }
}

// Whether a key or button the policy pressed is still down.
bool AnyHeld(const Soak& s) {
  for (uint64_t t : s.keyUp)
    if (t) return true;
  for (uint64_t t : s.buttonUp)
    if (t) return true;
  return false;
}

// The title's main menu, where Esc and the quit button end the program.
bool OnTitleMainMenu() {
  return gTitleUi.currentWindow == kTitleMainMenu && gTitleUi.inputState == kUiInputMenus;
}
bool QuitButtonFocused() { return OnTitleMainMenu() && gTitleUi.windows[kTitleMainMenu].focus == 5; }
bool ExtroFocused() { return OnTitleMainMenu() && gTitleUi.windows[kTitleMainMenu].focus == 4; }
bool CursorOnQuitButton() {
  return OnTitleMainMenu() && UiBoxHoldsCursor(&gTitleUi, gTitleUi.windows[kTitleMainMenu].elements[5].boxes[0]);
}

void MouseMotion(Soak& s, int32_t reach) {
  ApplyReplayEvent(ReplayEvent{0, "mouse", s.rng.Between(-reach, reach), s.rng.Between(-reach, reach), 0, 0});
}

void Joystick(Soak& s) {
  if (s.rng.Chance(500)) {
    ApplyReplayEvent(ReplayEvent{0, "joyaxis", 0, s.rng.Between(-128, 128), s.rng.Between(-128, 128), s.rng.Between(-128, 128)});
  } else {
    const uint32_t b = s.rng.Below(4);
    ApplyReplayEvent(ReplayEvent{0, "joybutton", 0, static_cast<int32_t>(b), 1, 0});
    s.joyButtonUp[b] = s.report->steps + s.rng.Between(2, 30);
  }
}

// A spell in the title turns into a drive towards a game of a chosen kind: the main menu's
// first entry, the kind on the new-game page, then Enter and Down through the pages after it.
void PlayModeInput(Soak& s) {
  if (!s.rng.Chance(250)) return;
  const uint32_t hold = static_cast<uint32_t>(s.rng.Between(2, 4));
  const UiSystem& ui = gTitleUi;
  const uint32_t focus = ui.windows[ui.currentWindow < kUiWindowCount ? ui.currentWindow : 0].focus;
  if (ui.inputState == kUiInputKeyCapture) return Key(s, kLetters[s.rng.Below(std::size(kLetters))], hold);
  if (ui.inputState == kUiInputTextEntry) return Key(s, s.rng.Chance(300) ? kLetters[s.rng.Below(std::size(kLetters))] : kEnter, hold);
  if (s.wantedMode == 3) {
    // A saved game: the main menu's second entry, then a row of the load page.
    if (ui.currentWindow == kTitleMainMenu) return Key(s, focus == 1 ? kEnter : focus < 1 ? kDown : kUp, hold);
    if (ui.currentWindow == kTitleSavedGamesWindow) return Key(s, s.rng.Chance(400) ? kDown : kEnter, hold);
  }
  if (ui.currentWindow == kTitleMainMenu) return Key(s, focus == 0 ? kEnter : kUp, hold);
  if (ui.currentWindow == kTitleNewGameMenu)
    return Key(s, focus == s.wantedMode ? kEnter : focus < s.wantedMode ? kDown : kUp, hold);
  const uint32_t r = s.rng.Below(100);
  Key(s, r < 45 ? kEnter : r < 90 ? kDown : r < 97 ? kUp : kEsc, hold);
}

// The ship screens: the pages' buttons and rows walked with the arrows and taken with Enter,
// the popups' services, clicks, the map keys, and now and then the ways out (Esc launches from
// the station page, the ship status key returns to flight in space). The ways out are kept rare
// so a stay visits the pages; a run of steps in the screens makes them likelier, so a stay ends.
void ShipScreenInput(Soak& s) {
  if (!s.rng.Chance(200)) return;
  const UiSystem& ui = gShipUi;
  const uint32_t hold = static_cast<uint32_t>(s.rng.Between(2, 4));
  if (ui.inputState == kUiInputTextEntry) return Key(s, s.rng.Chance(300) ? kLetters[s.rng.Below(std::size(kLetters))] : kEnter, hold);
  if (ui.inputState == kUiInputGalaxyMap) {
    static const ControlAction kMapKeys[] = {kActionMap, kActionMapUp, kActionMapRight, kActionMapDown, kActionMapLeft, kActionMapLegend};
    return Key(s, s.rng.Chance(200) ? kEsc : gControlKeys[kMapKeys[s.rng.Below(std::size(kMapKeys))]], hold);
  }
  const bool onPage = ui.currentWindow == kStationPage || (ui.currentWindow == kShipPage && !ui.dockedStation);
  const uint32_t leave = std::min<uint32_t>(60, 2 + static_cast<uint32_t>(s.stepsInScreens / 2000));
  // On the goods market the arrows buy and sell a unit of the focused row.
  const uint32_t arrows = ui.currentWindow == kGoodsMarketWindow ? 30 : 4;
  enum { kDoEnter, kDoDown, kDoUp, kDoEsc, kDoLeft, kDoRight, kDoMouse, kDoClick, kDoMap, kDoStatus, kDoLetter };
  const Weighted table[] = {{36, kDoEnter},    {26, kDoDown},     {12, kDoUp},   {onPage ? leave : 14, kDoEsc},
                            {arrows, kDoLeft}, {arrows, kDoRight}, {6, kDoMouse}, {4, kDoClick},
                            {1, kDoMap},    {leave / 2 + 1, kDoStatus},    {1, kDoLetter}};
  switch (Pick(s.rng, table, std::size(table))) {
    case kDoEnter: Key(s, kEnter, hold); break;
    case kDoDown: Key(s, kDown, hold); break;
    case kDoUp: Key(s, kUp, hold); break;
    case kDoEsc: Key(s, kEsc, hold); break;
    case kDoLeft: Key(s, kLeft, hold); break;
    case kDoRight: Key(s, kRight, hold); break;
    case kDoMouse: MouseMotion(s, 60); break;
    case kDoClick: Key(s, kFirstMouseCode + s.rng.Below(2), hold); break;
    case kDoMap: Key(s, gControlKeys[kActionMap], hold); break;
    case kDoStatus: Key(s, gControlKeys[kActionShipStatus], hold); break;
    case kDoLetter: Key(s, kLetters[s.rng.Below(std::size(kLetters))], hold); break;
    default: break;
  }
}

// Menus: the title pages, the flight popup, the intro and extro. Keys are held two to four
// passes, so each press is seen as new by an update step and let go before the next.
void MenuInput(Soak& s, Frame f) {
  if (f == Frame::Intro || f == Frame::Extro) {
    static const uint32_t kSkips[] = {kSpace, kEsc, kEnter, kFirstMouseCode};
    if (s.rng.Chance(f == Frame::Intro ? 8 : 6)) Key(s, kSkips[s.rng.Below(std::size(kSkips))], 3);
    return;
  }
  // The menus act as a key is let go: one key at a time, and no mouse motion meanwhile, so
  // what the policy saw when it pressed (the focus, the cursor) still holds then.
  if (AnyHeld(s)) return;
  if (f == Frame::Title && s.stepsInTitle > kTitleBrowsing) return PlayModeInput(s);
  if (f == Frame::Ship) return ShipScreenInput(s);
  if (!s.rng.Chance(150)) return;
  enum { kDoEnter, kDoDown, kDoUp, kDoEsc, kDoLeft, kDoRight, kDoSpace, kDoLetter, kDoBackspace, kDoTab, kDoMouse, kDoClick, kDoJoy };
  const Weighted table[] = {{34, kDoEnter}, {22, kDoDown},  {12, kDoUp},      {10, kDoEsc},    {6, kDoLeft},
                            {6, kDoRight},  {4, kDoSpace},  {6, kDoLetter},   {2, kDoBackspace}, {1, kDoTab},
                            {8, kDoMouse},  {5, kDoClick},  {2, kDoJoy}};
  const uint32_t hold = static_cast<uint32_t>(s.rng.Between(2, 4));
  switch (Pick(s.rng, table, std::size(table))) {
    case kDoEnter:
      // The extro, next to the quit button, takes most of the main menu's Enters otherwise.
      if (f == Frame::Title && (QuitButtonFocused() || (ExtroFocused() && !s.rng.Chance(250)))) Key(s, kUp, hold);
      else Key(s, kEnter, hold);
      break;
    case kDoDown: Key(s, kDown, hold); break;
    case kDoUp: Key(s, kUp, hold); break;
    case kDoEsc:
      if (!(f == Frame::Title && OnTitleMainMenu())) Key(s, kEsc, hold);
      break;
    case kDoLeft: Key(s, kLeft, hold); break;
    case kDoRight: Key(s, kRight, hold); break;
    case kDoSpace: Key(s, kSpace, hold); break;
    case kDoLetter: Key(s, kLetters[s.rng.Below(std::size(kLetters))], hold); break;
    case kDoBackspace: Key(s, kBackspace, hold); break;
    case kDoTab: Key(s, kTab, hold); break;
    case kDoMouse: MouseMotion(s, 60); break;
    case kDoClick:
      if (!(f == Frame::Title && CursorOnQuitButton())) Key(s, kFirstMouseCode + s.rng.Below(2), hold);
      break;
    case kDoJoy: Joystick(s); break;
    default: break;
  }
}

// Flight: long holds of thrust, turns and fire, taps of the other controls, the radio's
// numbered answers, the hyper map's keys, the mouse and the joystick.
// Spells of a hunt among them: the player's ship turned towards its first target, closing in
// and firing when it points at it, so fights (and deaths, and game overs) come sooner than
// random keys would bring them.
void HuntInput(Soak& s) {
  const ShipRecord* me = gPlayerState.playerShip;
  if (!me || !me->body || me->inputMode != kInputFlight) return;
  const ShipRecord* t = me->targets[0];
  if (!t || !t->body) {
    if (s.rng.Chance(30))
      Key(s, gControlKeys[s.rng.Chance(500) ? kActionTargetNearestAggressor : kActionTargetNearestShip], 2);
    return;
  }
  const float dx = t->body->x - me->body->x, dy = t->body->y - me->body->y;
  const float fx = -me->headingSin, fy = me->headingCos;   // the way the ship points
  const float cross = fx * dy - fy * dx, dot = fx * dx + fy * dy;
  const float dist2 = dx * dx + dy * dy;
  if (cross > 0.05f * std::sqrt(dist2)) Key(s, gControlKeys[kActionRotateLeft], 2);
  else if (cross < -0.05f * std::sqrt(dist2)) Key(s, gControlKeys[kActionRotateRight], 2);
  if (dot > 0 && dist2 > 9.0f) Key(s, gControlKeys[kActionThrust], 2);
  if (dot > 0.9f * std::sqrt(dist2)) Key(s, gControlKeys[s.rng.Chance(900) ? kActionFire : kActionMissileFire], 2);
}

// Turns the ship towards a point and thrusts while it points there.
void SteerTowards(Soak& s, const ShipRecord* me, float dx, float dy, bool thrust) {
  const float fx = -me->headingSin, fy = me->headingCos;   // the way the ship points
  const float cross = fx * dy - fy * dx, dot = fx * dx + fy * dy;
  const float len = std::sqrt(dx * dx + dy * dy);
  if (cross > 0.05f * len) Key(s, gControlKeys[kActionRotateLeft], 2);
  else if (cross < -0.05f * len) Key(s, gControlKeys[kActionRotateRight], 2);
  if (thrust && dot > 0.9f * len) Key(s, gControlKeys[kActionThrust], 2);
}

bool IsStation(const ShipRecord* t) { return t && t->market && IsStationRole(t->role); }

// A sector without a station: the nearest sector with one in the hyperdrive's reach is made the
// jump target on the hyper map (its arrow keys, one press at a time), the map closed and the
// hyperdrive started. Nothing when no station is in reach.
void TravelInput(Soak& s, ShipRecord* me) {
  if (AnyHeld(s) || gPlayerState.gameMode == kGameModeArcade) return;   // an arcade game's waves have no galaxy
  if (s.report->steps >= s.goalAt + 500 || !SectorInGrid(s.goalX, s.goalY)) {
    s.goalAt = s.report->steps;
    s.goalX = s.goalY = -1;
    const int32_t range = ShipJumpRange(me);
    int32_t best = kSectorDistanceUnreachable;
    for (const TrafficRecord& r : gTraffic) {
      if (!IsStationRole(r.kind) || (r.sectorX == me->sectorX && r.sectorY == me->sectorY)) continue;
      const int32_t d = SectorDistance(gSectors, me->sectorX, me->sectorY, r.sectorX, r.sectorY);
      if (d <= range && d < best) best = d, s.goalX = r.sectorX, s.goalY = r.sectorY;
    }
  }
  const bool mapOpen = me->inputMode == kInputHyperMap;
  if (!SectorInGrid(s.goalX, s.goalY)) {
    if (mapOpen) Key(s, gControlKeys[kActionMap], 2);
    return;
  }
  if (me->jumpSectorX != s.goalX || me->jumpSectorY != s.goalY) {
    if (!mapOpen) return Key(s, gControlKeys[kActionMap], 2);
    const ControlAction step = me->jumpSectorX < s.goalX   ? kActionMapRight
                               : me->jumpSectorX > s.goalX ? kActionMapLeft
                               : me->jumpSectorY < s.goalY ? kActionMapDown
                                                           : kActionMapUp;
    return Key(s, gControlKeys[step], 2);
  }
  if (mapOpen) return Key(s, gControlKeys[kActionMap], 2);
  if (s.rng.Chance(20)) Key(s, gControlKeys[kActionHyperdrive], 2);
}

// Spells of docking, as a player docks: the station targeted, flown to, a port asked for on
// the radio (R, 2 the calls to the target, 1 a port) once near, the ship brought to the port's
// approach point at a walking pace and the docking key pressed there.
void DockInput(Soak& s) {
  ShipRecord* me = gPlayerState.playerShip;
  if (!me || !me->body || me->controller != kControllerPlayer) return;
  if (me->inputMode == kInputRadio) {
    // The radio's numbered calls: 2 then 1, one key at a time, each let go before the next.
    if (AnyHeld(s)) return;
    if (s.radioStep == 1) Key(s, kDigit1 + 1, 2), s.radioStep = 2;
    else if (s.radioStep == 2) Key(s, kDigit1, 2), s.radioStep = 0;
    else Key(s, gControlKeys[kActionRadio], 2);   // a radio the policy did not open
    return;
  }
  if (me->inputMode == kInputHyperMap) return TravelInput(s, me);
  if (me->inputMode != kInputFlight) return;
  ShipRecord* station = me->portStation ? me->portStation : me->targets[0];
  if (!IsStation(station) || !station->body) {
    bool here = false;
    for (const ShipRecord* x = gShipList; x && !here; x = x->next) here = IsStation(x);
    if (!here) return TravelInput(s, me);
    if (s.rng.Chance(40)) Key(s, gControlKeys[kActionTargetBase], 2);
    return;
  }
  const float rs = station->hull ? station->hull->radius : 1.0f, rm = me->hull ? me->hull->radius : 0.2f;
  float gx = station->body->x, gy = station->body->y;
  if (me->portStation == station) {
    const float c = station->headingCos, sn = station->headingSin;
    gx += me->approachX * c - me->approachY * sn;
    gy += me->approachX * sn + me->approachY * c;
  }
  const float dx = gx - me->body->x, dy = gy - me->body->y;
  const float dist = std::sqrt(dx * dx + dy * dy);
  if (me->portStation != station && dist < 3.0f * (rs + rm) && s.report->steps > s.radioAt + 150) {
    s.radioAt = s.report->steps;
    s.radioStep = 1;
    Key(s, gControlKeys[kActionRadio], 2);
    return;
  }
  if (me->portStation == station && dist < 0.3f) {
    if (s.rng.Chance(200)) Key(s, gControlKeys[kActionInitiateDockingSequence], 2);
    return;
  }
  // The velocity wanted: towards the goal, slower the nearer; thrust along what is missing.
  const float left = me->portStation == station ? dist : std::max(0.0f, dist - 2.0f * (rs + rm));
  const float want = std::min(0.12f, 0.03f * left);
  const float ex = dx / (dist > 0 ? dist : 1) * want - me->body->vx, ey = dy / (dist > 0 ? dist : 1) * want - me->body->vy;
  if (ex * ex + ey * ey > 0.004f * 0.004f) SteerTowards(s, me, ex, ey, true);
}

void FlightInput(Soak& s) {
  if (s.docking) DockInput(s);
  else if (s.hunting) HuntInput(s);
  // Spells of a thousand steps or so; the docking ones longer, so most of them get there.
  if (s.rng.Chance(1)) s.hunting = !s.hunting;
  if (s.docking ? s.rng.Below(5000) == 0 : s.rng.Chance(1)) s.docking = !s.docking;
  if (s.docking && !s.rng.Chance(30)) return;   // docking wants a steady hand
  if (!s.rng.Chance(120)) return;
  enum { kDoThrust, kDoTurn, kDoFire, kDoTap, kDoRadio, kDoMap, kDoMouse, kDoJoy, kDoEsc, kDoRare };
  const Weighted table[] = {{16, kDoThrust}, {18, kDoTurn}, {14, kDoFire}, {22, kDoTap}, {8, kDoRadio},
                            {6, kDoMap},     {6, kDoMouse}, {3, kDoJoy},   {2, kDoEsc}, {1, kDoRare}};
  switch (Pick(s.rng, table, std::size(table))) {
    case kDoThrust: Key(s, gControlKeys[kActionThrust], static_cast<uint32_t>(s.rng.Between(10, 200))); break;
    case kDoTurn:
      Key(s, gControlKeys[s.rng.Chance(500) ? kActionRotateLeft : kActionRotateRight], static_cast<uint32_t>(s.rng.Between(3, 60)));
      break;
    case kDoFire:
      Key(s, gControlKeys[s.rng.Chance(700) ? kActionFire : kActionFireTurrets], static_cast<uint32_t>(s.rng.Between(3, 80)));
      break;
    case kDoTap: {
      static const ControlAction kTaps[] = {
          kActionInitiateDockingSequence, kActionMissileFire, kActionHoover,          kActionEcm,
          kActionArmMissile,              kActionHyperdrive,  kActionSirens,          kActionRadio,
          kActionScan,                    kActionTargetNearestShip, kActionTargetNearestAggressor,
          kActionTargetBase,              kActionNextTarget,  kActionPrevTarget,      kActionClearTargets,
          kActionTurretsToPrimary,        kActionLaunchFighters, kActionRedAlert,     kActionIngameHelp,
          kActionMapLegend,               kActionShipStatus};
      Key(s, gControlKeys[kTaps[s.rng.Below(std::size(kTaps))]], static_cast<uint32_t>(s.rng.Between(2, 5)));
      break;
    }
    case kDoRadio:
      if (s.rng.Chance(400)) Key(s, gControlKeys[kActionRadio], 3);
      else Key(s, kDigit1 + s.rng.Below(9), 3);
      break;
    case kDoMap: {
      static const ControlAction kMapKeys[] = {kActionMap, kActionMapUp, kActionMapRight, kActionMapDown, kActionMapLeft};
      Key(s, gControlKeys[kMapKeys[s.rng.Below(std::size(kMapKeys))]], static_cast<uint32_t>(s.rng.Between(2, 8)));
      break;
    }
    case kDoMouse: MouseMotion(s, 40); break;
    case kDoJoy: Joystick(s); break;
    case kDoEsc: Key(s, kEsc, 3); break;
    case kDoRare:
      // Ejecting ends the ship as it stands; losing the focus stands the device still.
      // (a reload of every model: kept rare, it costs what a start-up does).
      if (s.rng.Chance(500)) Key(s, gControlKeys[kActionEject], 3);
      else if (s.rng.Chance(300)) {
        // Both at once: on the null backend nothing else would give the focus back while
        // the frame waits for the device inside its pass.
        PlatformPostMessage(PlatformMessage::FocusLost);
        PlatformPostMessage(PlatformMessage::FocusGained);
      }
      break;
    default: break;
  }
}

void InputForPass(uint32_t, void* ctx) {
  Soak& s = *static_cast<Soak*>(ctx);
  s.passStart = std::chrono::steady_clock::now();
  gHungStep = s.report->steps + 1;
  alarm(kHangSeconds);
  if (GfxCallRecording()) GfxSetCallRecording(false);   // nobody reads the calls: they only cost time
  ReleaseDue(s);
  const Frame f = CurrentFrame(FrameStateName());
  if (f == Frame::Flight || f == Frame::Arcade) FlightInput(s);
  else MenuInput(s, f);
}

// The state a saved game holds, as the replay hashers see it: the ships with all they carry,
// the shots, the galaxy, the prices, the most wanted, the sectors, the player and the flight's
// clock and events. (The flight hasher's other parts - the closed hyper map's last view, which
// of two explosion sounds comes next - are no part of a career, and a load starts them afresh.)
std::vector<std::pair<std::string, uint64_t>> CareerHashes() {
  static const char* const kParts[] = {"sprites", "ships", "shots", "traffic", "prices", "wanted", "sectors", "player"};
  std::vector<std::pair<std::string, uint64_t>> out;
  StateHash flight;
  for (uint32_t v : {gGameTick, uint32_t{gPoliceArrived}, gPiratesAttack, gPiratesSearchSector, gHyperMap.open}) flight.U32(v);
  out.emplace_back("flight", flight.value());
  for (const ReplayHasher& r : ReplayHashers())
    for (const char* part : kParts)
      if (std::strcmp(r.name, part) == 0) {
        StateHash h;
        r.hash(&h);
        out.emplace_back(r.name, h.value());
      }
  return out;
}

// The soak's own save of the career where it stands, loaded back the way the load page loads
// one: the world before and after must hash alike, and a second save must be the first's bytes.
// Empty when the round trip changed nothing, else what changed.
std::string SaveRoundTrip(uint32_t plantedFault) {
  // On the ship screens (docked, or in space as the save button saves there) the flight scene
  // waits parked.
  const bool screens = gSystemFrameFn == &RunShipScreenFrame;
  ShipRecord* const station = screens ? gShipUi.dockedStation : nullptr;
  ShipRecord* const shown = screens ? gShipUi.shownShip : gPlayerState.playerShip;
  const SpriteNode* scene = screens ? gEngine.parkedSprites : gEngine.mainSprites;
  std::vector<uint8_t> first, second;
  // A ship for sale comes back drawn afresh from its seed and hull: drawn now as the load will
  // draw it, it comes back as it was.
  RedrawShipsForSaleAsALoadWill();
  if (!ComposeSavedGame(station, shown, scene, &first)) return "the career could not be put in a saved game";
  std::string why;
  StagedGame* staged = StageSavedGame(first.data(), first.size(), &why);
  if (!staged) return "the game refused its own saved game: " + why;
  // The flight scene back in the main list, as it stands after a load and before the screens
  // park it again.
  if (screens) ReturnToFlight();
  const auto before = CareerHashes();
  ResetGame();
  const LoadedPlace place = InstallStagedGame(staged);
  if (plantedFault == 1 && place.playerShip) place.playerShip->credits += 1;
  if (plantedFault == 2) gSoundSlots[0].savedStatus ^= kAudioStatusLooping;
  gShipUi.dockedStation = place.dockedStation;
  gShipUi.shownShip = place.playerShip;
  // Compared as the load leaves the world, before the game resumes: the sounds' restart and the
  // screens' opening (which pays the crew's wages again) are the resumed game's.
  const auto after = CareerHashes();
  const bool composed = place.playerShip && ComposeSavedGame(place.dockedStation, place.playerShip, gEngine.mainSprites, &second);
  RestartSavedSoundEffects();
  // As the load page resumes: docked on the screens, else in flight.
  if (place.dockedStation) EnterShipScreen();
  else UpdateCameraFromPlayerShip();
  std::string changed;
  for (size_t i = 0; i < before.size() && i < after.size(); ++i)
    if (before[i].second != after[i].second) changed += " " + before[i].first;
  if (!changed.empty()) return "a saved game loaded back changed the world:" + changed;
  if (!place.playerShip) return "a saved game loaded back has no player ship";
  if (!composed) return "a loaded saved game could not be saved again";
  if (second != first) {
    size_t at = 0;
    while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
    char m[160];
    std::snprintf(m, sizeof m, "a loaded saved game saved again differs from the first save at byte %zu (%zu and %zu bytes)", at,
                  first.size(), second.size());
    return m;
  }
  return "";
}

// Where a career may be saved and loaded back between two steps: on the ship screens' menus,
// or flying a standard or custom game with the player at the controls.
bool RoundTripDue(Soak& s, Frame f) {
  const ShipRecord* me = gPlayerState.playerShip;
  if (!me || gPlayerState.gameMode == kGameModeArcade || gGameOverTimer != 0) return false;
  if (f == Frame::Ship) return gShipUi.inputState == kUiInputMenus && s.rng.Below(gShipUi.dockedStation ? 400 : 1000) == 0;
  if (f == Frame::Flight)
    return me->controller == kControllerPlayer && me->inputMode == kInputFlight && me->deathCountdown == 0 && !gHyperMap.open &&
           s.rng.Below(4000) == 0;
  return false;
}

bool AfterPass(uint32_t, void* ctx) {
  Soak& s = *static_cast<Soak*>(ctx);
  SoakReport& r = *s.report;
  r.passSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - s.passStart).count();
  ++r.steps;
  const std::string name = FrameStateName();
  ++r.stepsByState[name.empty() ? "unknown" : name];
  const Frame f = CurrentFrame(name);
  if (InGame(f) && !InGame(s.previous) && !s.fromLoadPage && gPlayerState.gameMode < 4) ++r.gamesStarted[gPlayerState.gameMode];
  if (InGame(f) && !InGame(s.previous)) r.flightResidentBytes = std::max(r.flightResidentBytes, PlatformResidentBytes());
  if (gGameOverTimer != 0 && s.gameOverSeen == 0) ++r.gameOvers;
  s.gameOverSeen = gGameOverTimer;
  if (InGame(f) && InGame(s.previous) && (gCurrentSectorX != s.sectorX || gCurrentSectorY != s.sectorY)) ++r.hyperJumps;
  if (f == Frame::Ship && s.previous != Frame::Ship) {
    if (s.fromLoadPage) ++r.loads;
    else if (gShipUi.dockedStation) {
      ++r.docks;
      r.dockedResidentBytes = std::max(r.dockedResidentBytes, PlatformResidentBytes());
    } else {
      ++r.shipStatusViews;
    }
  } else if (InGame(f) && s.fromLoadPage) {
    ++r.loads;
  }
  s.fromLoadPage = f == Frame::Title && gTitleUi.currentWindow == kTitleSavedGamesWindow;
  s.stepsInScreens = f == Frame::Ship ? s.stepsInScreens + 1 : 0;
  if (f == Frame::Ship) ++r.stepsByShipWindow[gShipUi.currentWindow];
  const ShipRecord* me = gPlayerState.playerShip;
  // A unit bought or sold moves both the hold and the account (a jettison only the hold).
  if (f == Frame::Ship && s.previous == Frame::Ship && me && me->freeCargo != s.lastCargo && me->credits != s.lastCredits) ++r.trades;
  s.lastCargo = me ? me->freeCargo : 0;
  s.lastCredits = me ? me->credits : 0;
  const bool saveShown = f == Frame::Ship && gShipUi.currentWindow == kShipMessageWindow &&
                         std::strcmp(gShipUi.shownMessage.messageKey, "[SAVE GAME]") == 0 && gShipUi.shownMessage.messageLines[0] == 3;
  if (saveShown && !s.saveShown) ++r.saves;
  s.saveShown = saveShown;
  s.sectorX = gCurrentSectorX;
  s.sectorY = gCurrentSectorY;
  s.stepsInTitle = f == Frame::Title ? s.stepsInTitle + 1 : 0;
  if (s.stepsInTitle == kTitleBrowsing) {
    // Standard games most, then custom, then arcade; a saved game when there is one.
    const uint32_t pick = s.rng.Below(100);
    s.wantedMode = pick < 40 ? 0 : pick < 60 ? 1 : pick < 75 ? 2 : gSaveCount ? 3 : 0;
  }
  if (s.trace && (f != s.previous || gTitleUi.currentWindow != s.traceWindow)) {
    std::fprintf(stderr, "soak trace: step %" PRIu64 " %s window %u\n", r.steps, name.c_str(), gTitleUi.currentWindow);
    s.traceWindow = gTitleUi.currentWindow;
  }
  s.previous = f;

  if (s.options->checks) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::string broken = FirstBrokenInvariant();
    r.checkSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!broken.empty()) {
      char at[96];
      std::snprintf(at, sizeof at, "step %" PRIu64 " (%s): ", r.steps, name.c_str());
      r.failure = at + broken;
      s.failed = true;
      return false;
    }
  }
  if (RoundTripDue(s, f)) {
    const std::string changed = SaveRoundTrip(s.options->plantedLoadFault);
    ++r.roundTrips;
    if (!changed.empty()) {
      char at[96];
      std::snprintf(at, sizeof at, "step %" PRIu64 " (%s): ", r.steps, name.c_str());
      r.failure = at + changed;
      s.failed = true;
      return false;
    }
  }
  if (s.options->progressEvery && r.steps % s.options->progressEvery == 0)
    std::fprintf(stderr, "soak: %" PRIu64 " steps, %s\n", r.steps, name.c_str());
  return r.steps < s.stepLimit;
}

// Hostile files for a program run: a Config.cfg with a value for every key that is out of its
// range or no value the key can hold, odd lines among them, and a graveyard of the right size
// whose records are garbage.
std::string HostileNumber(Rng& rng) {
  static const char* const kOdd[] = {"-1", "-2147483648", "2147483647", "2147483648", "4294967295", "4294967296",
                                     "99999999999999999999999", "", " ", "abc", "12abc", " 7", "0x10", "1e9", "+3",
                                     "--1", "-0", "007", "3.5", "\t9", "1 2", "=", "\xff\xfe", "5", "99", "-99"};
  if (rng.Chance(30)) return std::string(static_cast<size_t>(rng.Between(12, 3000)), '9');
  return kOdd[rng.Below(std::size(kOdd))];
}

std::string HostileValue(Rng& rng, const Setting& setting) {
  switch (setting.type) {
    case SettingType::Bool: {
      static const char* const kOdd[] = {"yes", "no", "1", "0", "TRUE", "False", "", "true ", " false", "maybe", "truefalse", "-1"};
      return kOdd[rng.Below(std::size(kOdd))];
    }
    case SettingType::Text: {
      static const char* const kOdd[] = {"", " ", "a=b", "\xc3\xa9\xff\x01\x7f", "TYPE SEED", "==="};
      if (rng.Chance(300)) return std::string(static_cast<size_t>(rng.Between(255, 2000)), static_cast<char>('A' + rng.Below(26)));
      return kOdd[rng.Below(std::size(kOdd))];
    }
    default: break;
  }
  if (std::strcmp(setting.key, "msperframe") == 0) {
    static const char* const kOdd[] = {"-1",         "abc",  "", "0", "1", "-2147483648", "20x", "-99999999999",
                                       "2147483647", "1001", "99999999999"};
    return kOdd[rng.Below(std::size(kOdd))];
  }
  return HostileNumber(rng);
}

std::vector<std::string> HostileConfig(Rng& rng) {
  std::vector<std::string> lines;
  static const char* const kOddLines[] = {"=5", "novalue", "screenwidth", "[settings]", "#language=2", "   ",
                                          "unknownkey=7", "SCREENWIDTH=99999", "language==2", "=", "\x01\x02=\x03"};
  for (const Setting& setting : SettingsTable()) {
    if (rng.Chance(150)) lines.push_back(kOddLines[rng.Below(std::size(kOddLines))]);
    if (rng.Chance(50)) continue;   // now and then a key missing
    lines.push_back(std::string(setting.key) + "=" + HostileValue(rng, setting));
    if (rng.Chance(80)) lines.push_back(std::string(setting.key) + "=" + HostileValue(rng, setting));   // twice
  }
  if (rng.Chance(100)) lines.push_back(std::string(20000, 'x') + "=1");
  return lines;
}

std::string HostileGraveyard(Rng& rng) {
  std::string bytes(kGraveyardFileBytes, '\0');
  for (uint32_t i = 0; i < kGraveyardSize; ++i) {
    char* rec = bytes.data() + i * sizeof(GraveRecord);
    const uint32_t kind = rng.Below(10);
    if (kind == 0) continue;   // an empty slot
    for (size_t b = 0; b < sizeof(GraveRecord); ++b) rec[b] = static_cast<char>(rng.Next());
    if (kind < 5) continue;    // nothing but garbage
    // A cause and a character the game knows, everything else garbage: names without an end,
    // times that are no times, any score.
    GraveRecord g;
    std::memcpy(&g, rec, sizeof g);
    g.cause = rng.Below(kGraveCauseLast + 1);
    g.character = rng.Below(kGraveCharacterLast + 1);
    if (kind == 9) g.score = 0;
    std::memcpy(rec, &g, sizeof g);
  }
  return bytes;
}

constexpr uint64_t kHostileRunPasses = 25000;

// A program run's settings and clock: the calendar seeds the game's generators, so each run
// of the soak plays another galaxy; now and then a first run, with its welcome popup.
ReplayScript ScriptFor(Soak& s, uint64_t passes) {
  ReplayScript script;
  script.calendar[0] = 2026;
  script.calendar[1] = static_cast<uint16_t>(s.rng.Between(1, 12));
  script.calendar[2] = static_cast<uint16_t>(s.rng.Between(0, 6));
  script.calendar[3] = static_cast<uint16_t>(s.rng.Between(1, 28));
  script.calendar[4] = static_cast<uint16_t>(s.rng.Between(0, 23));
  script.calendar[5] = static_cast<uint16_t>(s.rng.Between(0, 59));
  script.calendar[6] = static_cast<uint16_t>(s.rng.Between(0, 59));
  script.calendar[7] = static_cast<uint16_t>(s.rng.Between(0, 999));
  script.hasConfig = true;
  script.config = {s.rng.Chance(250) ? "firstrun=true" : "firstrun=false", "soundeffectsvol=75"};
  if (s.options->hostile) {
    script.config = HostileConfig(s.rng);
    script.graveyard = HostileGraveyard(s.rng);
    script.hasGraveyard = true;
    if (s.trace)
      for (const std::string& l : script.config) std::fprintf(stderr, "soak trace: Config.cfg: %.200s\n", l.c_str());
  }
  script.clockStart = 1000 + s.rng.Below(100000);
  script.startupMsPerRead = 4;
  script.passes = static_cast<uint32_t>(passes);
  script.msPerPass = 20;   // one update step a pass
  script.every = UINT32_MAX;
  script.joysticks = 1;
  return script;
}

}  // namespace

SoakReport RunSoak(const SoakOptions& options) {
  SoakReport report;
  Soak s;
  s.options = &options;
  s.report = &report;
  s.rng.s = 0x5EED0000ull ^ (static_cast<uint64_t>(options.seed) << 32 | options.seed);
  s.stepLimit = options.steps;
  const ReplayHooks hooks{InputForPass, AfterPass, &s};
  signal(SIGALRM, OnHang);
  while (report.steps < options.steps && !s.failed) {
    const uint64_t left = options.steps - report.steps;
    // A program run covers at most a million passes (the harness counts in 32 bits); a hostile
    // one far fewer, so a long soak meets many hostile files.
    const uint64_t most = options.hostile ? kHostileRunPasses : 1000000;
    const ReplayScript script = ScriptFor(s, left < most ? left : most);
    s.keyUp.fill(0);
    s.buttonUp.fill(0);
    s.joyButtonUp.fill(0);
    s.previous = Frame::None;
    s.gameOverSeen = 0;
    ++report.programRuns;
    const uint64_t before = report.steps;
    const ReplayResult result = Replay(script, hooks);
    if (!result.error.empty() && report.failure.empty()) {
      report.failure = "program run " + std::to_string(report.programRuns) + ": " + result.error;
      break;
    }
    if (gQuitRequested && !s.failed) ++report.quits;
    if (report.steps == before) {
      report.failure = "program run " + std::to_string(report.programRuns) + " ran no step";
      break;
    }
  }
  alarm(0);
  signal(SIGALRM, SIG_DFL);
  GfxSetCallRecording(true);
  return report;
}

std::string FormatSoakReport(const SoakOptions& options, const SoakReport& r, double wallSeconds) {
  char line[256];
  std::string out;
  const std::string kind = std::string(options.checks ? "" : ", checks off") + (options.hostile ? ", hostile settings and graveyard" : "");
  std::snprintf(line, sizeof line, "soak: seed %u, %" PRIu64 " update steps (%.1f h of play), %.1f s, %.0f steps/s (x%.1f real time)%s\n",
                options.seed, r.steps, static_cast<double>(r.steps) / 50 / 3600, wallSeconds,
                wallSeconds > 0 ? static_cast<double>(r.steps) / wallSeconds : 0.0,
                wallSeconds > 0 ? static_cast<double>(r.steps) / wallSeconds / 50 : 0.0,
                kind.c_str());
  out += line;
  std::snprintf(line, sizeof line, "  loop passes %.1f s, checks %.1f s of it\n", r.passSeconds, r.checkSeconds);
  out += line;
  out += "  steps by frame state:";
  for (const auto& [state, n] : r.stepsByState) {
    std::snprintf(line, sizeof line, " %s %" PRIu64 " (%.1f%%)", state.c_str(), n,
                  r.steps ? 100.0 * static_cast<double>(n) / static_cast<double>(r.steps) : 0.0);
    out += line;
  }
  out += "\n";
  if (!r.stepsByShipWindow.empty()) {
    out += "  ship screens' steps by window:";
    for (const auto& [window, n] : r.stepsByShipWindow) {
      std::snprintf(line, sizeof line, " %u: %" PRIu64, window, n);
      out += line;
    }
    out += "\n";
  }
  std::snprintf(line, sizeof line,
                "  program runs %u (quits %u); games started: standard %u, custom %u, arcade %u; game overs %u; "
                "sector changes %u\n",
                r.programRuns, r.quits, r.gamesStarted[1], r.gamesStarted[2], r.gamesStarted[3], r.gameOvers, r.hyperJumps);
  out += line;
  std::snprintf(line, sizeof line,
                "  docks %u, ship screens in space %u, trades %u, saves %u, loads %u, save round trips %u\n", r.docks,
                r.shipStatusViews, r.trades, r.saves, r.loads, r.roundTrips);
  out += line;
  std::snprintf(line, sizeof line, "  resident memory at most %.1f MB entering flight, %.1f MB docked\n",
                static_cast<double>(r.flightResidentBytes) / (1024.0 * 1024.0),
                static_cast<double>(r.dockedResidentBytes) / (1024.0 * 1024.0));
  out += line;
  out += r.failure.empty() ? "  every check held after every step\n" : "  FAILED at " + r.failure + "\n";
  return out;
}
