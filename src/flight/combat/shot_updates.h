// The once-an-update step of every live shot: ageing, hits on ships, leaving the firer and
// homing. Shots move by their sprites' velocities in the sprite step, not here.
#pragma once
#include <cstdint>

// The burst of an exploding or spent homing shot: its sound slot and effect definition.
constexpr uint32_t kShotTerminationSound = 77;
constexpr uint32_t kShotBurstEffect = 22;

// Called by the flight frames once an update, after the ship walk and before the collisions.
void UpdateShots();
