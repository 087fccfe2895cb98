// Docking ports of stations and carriers, each ship's target list, and how ships react when
// they are shot or a missile is fired at them: who gets angry, who joins the fight and which
// attackers earn fine points.
#pragma once
#include <cstdint>

struct ShipRecord;

// What a station answers to a request for a port, in the order the checks are made (a grant
// comes last).
enum DockingAnswer : uint32_t {
  kDockGranted = 1,
  kDockTooLarge = 2,          // the ship's hull is bigger than the station takes
  kDockOwnPortsBusy = 3,      // one of the ship's own ports holds a craft
  kDockStationHoldsPort = 4,  // the station itself holds a port elsewhere
  kDockTooFar = 5,            // farther than 4 x (the two radii)
  kDockHostile = 6,           // the station counts the ship among its targets
  kDockMissileArmed = 7,      // a missile launcher is selected
  kDockNoFreePort = 8,        // no free port with a clear approach path
  kDockNoPorts = 9,           // the station has no docking port
};

// Anger added to a station or a fellow ship that joins a fight, and the fine points an
// attacker of a docking ship earns.
constexpr uint32_t kJoinFightAnger = 1500;
constexpr uint16_t kDockingAttackFinePoints = 50;

// Asks the station for a port. A port the ship held anywhere is given back first, even when
// the request is then refused. With kDockGranted the ship holds the port, its approach point
// is set, and the player's ship gets the approach marker.
uint32_t RequestDockingPort(ShipRecord* ship, ShipRecord* station);
// Takes the station's first free port with no check at all (launches, the computer pilot);
// false, and nothing changed, when none is free.
bool AssignDockingPort(ShipRecord* ship, ShipRecord* station);
// Gives back the port the ship holds (and the player's approach marker goes). Nothing happens
// when the ship holds none, or when its station does not hold that port for it.
void ReleaseDockingPort(ShipRecord* ship);

// Puts the target into the ship's target list and sets it attacking. A ship that was not
// attacking drops its inputs and targets first, and switches its sirens on. False when the
// target is there already or the nine places are full.
bool AddShipTarget(ShipRecord* ship, ShipRecord* target);

// A ship hit by a shot of the attacker (amount: the weapon's damage; below 0 counts as 0).
void ProvokeShip(ShipRecord* target, ShipRecord* attacker, int32_t amount);
// A ship at which the attacker (may be null) has just fired a missile.
void ReactToAttack(ShipRecord* target, ShipRecord* attacker);

// The figure plus more, held at the top instead of wrapping round to nothing.
inline uint32_t SaturatingAdd(uint32_t value, uint64_t more) {
  const uint64_t sum = uint64_t{value} + more;
  return sum > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(sum);
}
