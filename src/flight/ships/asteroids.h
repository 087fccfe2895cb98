// Asteroids: a root body in gShipList with the pieces it breaks into already built, nested as
// hidden records in its hangar list (and theirs in their own), all of one design.
#pragma once
#include <cstdint>

constexpr uint32_t kAsteroidDesignCount = 4;
constexpr uint32_t kAsteroidSizeClassCount = 4;   // 0 is size 100, 1 is 50, 2 is 25, 3 is 10

// Builds one asteroid of the design (0..3) whose root has the size class (0..3); a design or
// size class above 3 builds nothing. Stops early, leaving what it built, when memory runs out.
void BuildAsteroid(uint32_t design, uint32_t sizeClass);
