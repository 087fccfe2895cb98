/*
 * Holds the shared engine record and zeroes it whole or only its scene part, which leaves models,
 * sprite lists and cached bindings untouched.
 */
#include "engine/engine_record.h"

#include <cstring>

Engine gEngine;

void ClearEngineRecord() { std::memset(&gEngine, 0, sizeof gEngine); }

void ClearEngineScene() {
  std::memset(gEngine.world, 0, sizeof gEngine.world);
  std::memset(gEngine.view, 0, sizeof gEngine.view);
  std::memset(gEngine.projection, 0, sizeof gEngine.projection);
  std::memset(gEngine.lights, 0, sizeof gEngine.lights);
  gEngine.displayMode = DisplayMode{};
}
