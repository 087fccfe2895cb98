// The faces the glyph models are drawn from and the sizes they are drawn at: the data
// generator draws them, and the glyph tests measure what it drew against the same font.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <array>
#include <cstdint>

#include "engine/font_tables.h"

struct GlyphFace {
  const char* folder;     // Fonts\<folder>\ .
  const char* fontFile;   // in kGlyphFontDir
  const std::array<float, 128>* widths;
  float emScreenPx;           // em size on a 1280 x 960 screen
  float glyphScale;           // the smaller popup face draws smaller glyphs on the same advances
  float supersample;          // atlas pixels per screen pixel at 1280 x 960
  const char* serifedIFile;   // in kGlyphFontDir: the capital I with bars, same weight and cap height
};

inline constexpr const char* kGlyphFontDir = "/usr/share/fonts/truetype/dejavu/";
inline constexpr float kGlyphScreenPxPerClipX = 640.0f;   // 1280 x 960: clip -1..1 spans the screen
inline constexpr float kGlyphBaselineEm = 0.98f;          // the baseline below the glyph cell's top

// Sets what FreeType would otherwise take from its environment (FREETYPE_PROPERTIES) and that
// changes how the faces are drawn: the TrueType interpreter that hints their outlines. False
// when this FreeType has no such interpreter.
inline bool SetGlyphFreeTypeProperties(FT_Library lib) {
  FT_UInt interpreter = TT_INTERPRETER_VERSION_40;
  return FT_Property_Set(lib, "truetype", "interpreter-version", &interpreter) == 0;
}

inline constexpr GlyphFace kGlyphFaces[] = {
    {"Tahoma", "DejaVuSans.ttf", &kTahomaWidthTable, 24.5f, 1.0f, 2.0f, "DejaVuSansMono.ttf"},
    {"SubTahoma", "DejaVuSans.ttf", &kTahomaWidthTable, 24.5f, 0.9f, 2.0f, "DejaVuSansMono.ttf"},
    {"Heading", "DejaVuSans-Bold.ttf", &kHeadingWidthTable, 40.0f, 1.0f, 1.5f, "DejaVuSansMono-Bold.ttf"},
};

// Glyphs whose upright strokes the font draws thinner than its letters' stems (the dollar's bar
// is half a stem, the exclamation mark's and the asterisk's not much more). At 640 x 480 a
// screen pixel takes one bilinear sample of an atlas drawn for twice 1280 x 960, with no smaller
// copies, so such a stroke can fall between the samples: "$18" reads "s18", "!" goes. Each of
// their rows' strokes is widened to a screen pixel there (two of 1280 x 960) and an atlas pixel
// more, so one sample lands on full ink wherever the glyph is placed.
inline constexpr uint32_t kWidenedStrokes[] = {'$', '!', '*', '`'};
inline constexpr float kWidenedStrokeScreenPx = 2.0f;

// A glyph narrower than its advance is widened to meet its neighbours as the font spaces its
// letters, its strokes kept at the font's weight, but its shape is never drawn out more than
// this much: an O would turn into a stadium. What is left of the advance is shared between its
// two sides.
inline constexpr float kGlyphMaxStretch = 1.6f;
// A glyph wider than its advance is drawn in across to fit it, its strokes brought back to the
// font's weight, but its shape is never drawn in more than this much. A lone stem (the l, the i)
// is as wide as the face's stem however far it is drawn in: where that is wider than its room,
// it overhangs the room alike on both sides.
inline constexpr float kGlyphMinNarrowing = 0.5f;

// The capital I the faces draw is one stem, which cannot be widened to the table's wide advance
// without turning into a slab: it is drawn with a bar at its top and its foot, as letters made
// for fixed advances draw it, from serifedIFile at the face's cap height. The I's with a mark
// drawn by hand are drawn over it, and the I under the font's own circumflex takes its bars.
constexpr bool DrawnWithBars(uint32_t source) { return source == 'I'; }

// The acute, the dots of the diaeresis and the tilde, drawn by hand over their base letter: the
// font's own are a pixel or less at 640 x 480, where the two dots run together into a bar (u-umlaut
// reads as a u with a macron), the tilde flattens into one and an acute on an i is a grey speck.
// The generator sizes them from the em so that each stroke, each dot and the gap between the dots
// stay over a screen pixel there, and the tilde keeps its wave.
enum class Mark { None, Acute, Diaeresis, Tilde };
struct MarkedLetter {
  uint32_t code;   // the Latin-1 letter
  uint32_t base;   // the character drawn under the mark
  Mark mark;
};
inline constexpr MarkedLetter kMarkedLetters[] = {
    {0xC1, 'A', Mark::Acute},     {0xC9, 'E', Mark::Acute},
    {0xCD, 'I', Mark::Acute},     {0xD3, 'O', Mark::Acute},
    {0xDA, 'U', Mark::Acute},     {0xE1, 'a', Mark::Acute},
    {0xE9, 'e', Mark::Acute},     {0xED, 0x131, Mark::Acute},
    {0xF3, 'o', Mark::Acute},     {0xFA, 'u', Mark::Acute},
    {0xC4, 'A', Mark::Diaeresis}, {0xCB, 'E', Mark::Diaeresis},
    {0xCF, 'I', Mark::Diaeresis}, {0xD6, 'O', Mark::Diaeresis},
    {0xDC, 'U', Mark::Diaeresis}, {0xE4, 'a', Mark::Diaeresis},
    {0xEB, 'e', Mark::Diaeresis}, {0xEF, 0x131, Mark::Diaeresis},   // the dotless i under the dots
    {0xF6, 'o', Mark::Diaeresis}, {0xFC, 'u', Mark::Diaeresis},
    {0xD1, 'N', Mark::Tilde},     {0xF1, 'n', Mark::Tilde},
};
constexpr const MarkedLetter* FindMarked(uint32_t character) {
  for (const MarkedLetter& m : kMarkedLetters)
    if (m.code == character) return &m;
  return nullptr;
}

// The character of the font a glyph is drawn from: an accented letter whose mark is drawn by
// hand is drawn from its base letter.
constexpr uint32_t GlyphSourceCharacter(uint32_t code) {
  const uint32_t character = FontCodeCharacter(code);
  const MarkedLetter* marked = FindMarked(character);
  return marked ? marked->base : character;
}
