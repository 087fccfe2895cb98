// The model table: all 936 slots of gModels, filled from the 424 object files and the three
// fonts' glyph runs, with a loading-screen step after every load.
#pragma once
#include <cstdint>

#include "engine/model_slots.h"

// Loads every object slot, then the three fonts; false (after the loader's message) when an
// object file fails, leaving the later slots empty.
bool LoadAllModels();
