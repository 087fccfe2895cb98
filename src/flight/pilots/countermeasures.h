// Two things a ship does on its controller's word: fire its countermeasure against missiles
// (flares that decoy them, an EMP burst that destroys them, a reprogrammer that turns one
// round), and start the hyperspace jump to its chosen sector.
#pragma once
#include <cstdint>

struct ShipRecord;

constexpr uint32_t kHyperspaceCountdown = 60;
constexpr uint32_t kFlareLauncherUsedUpLine = 7;    // "[CREW MESSAGES]"
constexpr uint32_t kEmpGeneratorBurntLine = 19;     // "[CREW MESSAGES]"
// One EMP burst in this many burns out the ship's own generator.
constexpr uint32_t kEmpBurnOutChance = 500;

// Uses the fitted countermeasure once: the missile alert ends and its energy is spent whatever
// it finds. A flare launcher with no flare left only gives up its spent unit. Nothing without
// a countermeasure fitted.
void UseCountermeasure(ShipRecord* ship);

// Starts the jump to (jumpSectorX, jumpSectorY): systems and inputs off, the countdown, the
// energy and the drive's cool-down for the distance; half of the ship's group will follow.
// Nothing while a countdown runs, and a drive that gives no range (none fitted, damaged, or a
// hull without mass) refuses the jump, with nothing changed, as does a jump sector off the grid.
void StartHyperspaceJump(ShipRecord* ship);
