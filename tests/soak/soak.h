// The soak: the whole program on the null backend under seeded random input (menu keys, flight
// keys, the hyper map, the radio, the mouse and a joystick; docking at stations, the ship
// screens' pages, popups and services, the save button and the title's load page) for a given
// number of update steps, with the game's lists checked after every step. At random moments of
// a career the soak saves it, loads the save back and checks that nothing changed. The input follows a weighted policy per
// frame state, so it starts games of every kind and flies them rather than idling in a menu.
// The program never gets to quit: the policy does not press the title's quit keys, and when a
// quit still comes (a click, a rebound key) the program is shut down and started again in the
// same run, as a player would restart it. A seed gives the same run every time.
#pragma once
#include <cstdint>
#include <map>
#include <string>

struct SoakOptions {
  uint64_t steps = 10000;
  uint32_t seed = 1;
  bool checks = true;           // the list checks after every step
  uint32_t progressEvery = 0;   // a progress line to stderr every so many steps (0: none)
  bool hostile = false;         // each program run starts on a Config.cfg of out-of-range and odd
                                // values for every key and a graveyard of garbage records
  uint32_t plantedLoadFault = 0;   // for the soak's own tests: what each save round trip's load
                                   // gets wrong (1 the player's credits, 2 a sound's saved state)
};

struct SoakReport {
  uint64_t steps = 0;                               // update steps run
  std::map<std::string, uint64_t> stepsByState;     // by frame state (intro, title, flight...)
  std::map<uint32_t, uint64_t> stepsByShipWindow;   // on the ship screens, by the window shown
  uint32_t programRuns = 0;                         // start-ups, the first included
  uint32_t quits = 0;                               // quits that ended a program run
  uint32_t gamesStarted[4] = {};                    // by game mode: -, standard, custom, arcade
  uint32_t gameOvers = 0;                           // the player's careers ended (deaths)
  uint32_t hyperJumps = 0;                          // sector changes in flight
  uint32_t docks = 0;                               // flights ended docked in a station's screens
  uint32_t shipStatusViews = 0;                     // the ship screens opened in space
  uint32_t trades = 0;                              // cargo bought or sold on the ship screens
  uint32_t saves = 0;                               // careers saved by the save button
  uint32_t loads = 0;                               // saved games resumed from the title's load page
  uint32_t roundTrips = 0;                          // the soak's own saves loaded back and compared
  uint64_t flightResidentBytes = 0;                 // the process's resident memory, the most seen
  uint64_t dockedResidentBytes = 0;                 //   as a flight began and as a docking ended
  std::string failure;                              // the first broken check, with its step
  double checkSeconds = 0;                          // time spent in the checks
  double passSeconds = 0;                           // in the loop passes (input, audio, the frame)
};

SoakReport RunSoak(const SoakOptions& options);
// The report as lines for a person: steps, the frame states, the games, the failure if any.
std::string FormatSoakReport(const SoakOptions& options, const SoakReport& report, double wallSeconds);
