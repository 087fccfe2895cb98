// The model table: all 936 slots of gModels, filled from the 424 object files and the three
// fonts' glyph runs, with a loading-screen step after every load.
#pragma once
#include <cstdint>

#include "engine/model_slots.h"

struct FontGlyphTable;

// Loads every object slot, then the three fonts; false (after the loader's message) when an
// object file fails, leaving the later slots empty.
bool LoadAllModels();
// One font's glyphs into consecutive slots from firstSlot, one per positive width in code
// order; returns the slot after the last one used. A missing glyph does not stop the run;
// a font folder without any glyph file is skipped without a message.
uint32_t LoadFontGlyphs(FontGlyphTable* font, const char* folder, const float* widths, uint32_t firstSlot,
                        uint32_t vertexBufferIndex);
