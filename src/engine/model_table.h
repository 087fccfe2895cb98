// The model table: all 936 slots of gModels, filled from the 424 object files and the three
// fonts' glyph runs, reporting load progress after every load.
#pragma once
#include <cstdint>

#include "engine/model_slots.h"

// Loads every object slot, then the three fonts; false (after the loader's message) when an
// object file fails, leaving the later slots empty. One progress report per object slot loaded
// and one per font.
bool LoadAllModels();
