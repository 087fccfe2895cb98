// Where a model slot's vertices lie, read from the file it was loaded from, for the bare loops
// that draw the quads a frame of the game drew.
#pragma once
#include <cstdint>
#include <string>

#include "support/bare_gl_loop.h"

// The file a model slot was loaded from: an object file, or a glyph of one of the fonts.
std::string SlotFile(uint32_t slot);
// The rectangle in x and y that the slot's vertices cover, in the model's own units (screen
// models are placed by offset alone, so for them it is the screen rectangle about the offset).
BareRect ModelExtent(uint32_t slot);
