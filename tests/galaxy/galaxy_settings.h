// The galaxy settings of a new standard game as the default Config.cfg gives them, for the
// tests that generate a galaxy.
#pragma once
#include <cstring>

#include "engine/settings.h"

inline void UseDefaultGalaxySettings() {
  gGalaxyType = 0;
  gBaseDensity = 1;
  gPopulationType = 0;
  gBaseVisibility = 1;
  gAsteroidProbability = gNebulaProbability = 20;
  std::strcpy(gGalaxySeedString, "TYPE-SEED-HERE");
}
