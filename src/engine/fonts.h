// The three fonts: per character code whether a glyph exists, its advance and its model.
#pragma once
#include <cstdint>

struct TextBank;
struct ModelRecord;

struct FontGlyphTable {
  uint8_t present[128];
  float advance[128];
  ModelRecord* glyph[128];
};

extern FontGlyphTable gTahomaFont;
extern FontGlyphTable gSubTahomaFont;
extern FontGlyphTable gHeadingFont;

// Binds the font to the bank and measures every line with it.
void MeasureTextLines(TextBank* bank, FontGlyphTable* font);
