// The three fonts and text drawing: every visible character is a glyph model added as a
// sprite at a pen that advances by the character's width. Texts may hold the key-name escape
// "&&word", drawn as the name of the key bound to the control action the word selects.
#pragma once
#include <array>
#include <cstdint>

#include "engine/model_slots.h"

struct TextBank;

struct FontGlyphTable {
  uint32_t present[128];
  float advance[128];
  uint32_t modelSlot[128];
};

extern FontGlyphTable gTahomaFont;
extern FontGlyphTable gSubTahomaFont;
extern FontGlyphTable gHeadingFont;

// Positive: a glyph of that advance; negative: an invisible character advancing by the
// magnitude (the space); zero: no character at all.
extern const std::array<float, 128> gTahomaWidths;
extern const std::array<float, 128> gHeadingWidths;

// Fills the table and loads Char<nnn>.hec from the folder into consecutive model slots from
// firstSlot; returns the slot after the last one used.
uint32_t LoadFontGlyphs(FontGlyphTable* font, const char* folder, const float* widths, uint32_t firstSlot,
                        uint32_t vertexBufferIndex);
// The table as before any load: no glyph present.
void ClearFontGlyphs(FontGlyphTable* font);
// The glyph file of a code: folder + "Char065.hec" for code 65.
void GlyphFileName(const char* folder, uint32_t code, char* out, uint32_t outSize);

// The action 0..31 whose name the word begins, or 32.
uint32_t MatchControlAction(const char* word);

void MeasureTextLines(TextBank* bank, FontGlyphTable* font);
// Width of a text as drawn with the bank's font, key names counted in place of escapes.
float MeasureDrawnText(const TextBank* bank, const char* text);
// Sum of the advances of the raw bytes, escape bytes included.
float MeasureRawText(const TextBank* bank, const char* text);

float DrawControlKeyName(TextBank* bank, uint32_t tag, const char* word, float x, float y, float alpha,
                         float fadeRate);
void DrawTextLine(TextBank* bank, uint32_t tag, uint32_t line, float x, float y);
void DrawTextLineCentred(TextBank* bank, uint32_t tag, uint32_t line, float x, float y);
void DrawTextLineCentredFading(TextBank* bank, uint32_t tag, uint32_t line, float x, float y, float alpha,
                               float fadeRate);
void DrawTextLineRightAligned(TextBank* bank, uint32_t tag, uint32_t line, float x, float y);
void DrawMapTextLineCentred(TextBank* bank, uint32_t tag, uint32_t line, float x, float y);
void DrawTextString(TextBank* bank, uint32_t tag, const char* s, float x, float y);
void DrawTextStringCentred(TextBank* bank, uint32_t tag, const char* s, float x, float y);
void DrawTextStringCentredFading(TextBank* bank, uint32_t tag, const char* s, float x, float y, float alpha,
                                 float fadeRate);
void DrawScratchText(TextBank* bank, uint32_t tag, float x, float y);
void DrawScratchTextCentred(TextBank* bank, uint32_t tag, float x, float y);
void DrawScratchTextRightAligned(TextBank* bank, uint32_t tag, float x, float y);
