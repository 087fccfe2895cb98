/*
 * Turns text into glyph sprites placed along a moving pen. LoadFontGlyphs gives each character an
 * advance and, if visible, a model slot; WalkText then steps through a string, adding a sprite and
 * moving the pen by that advance. Measuring uses the same walk without the sprites, which is why
 * centred and right-aligned text lands where its measured width says. All of it reads the font
 * through the bank, so MeasureTextLines must run before the cached line widths are used.
 */
#include "engine/fonts.h"

#include "engine/engine_record.h"
#include "engine/font_tables.h"

#include <array>
#include <cstdio>
#include <string>

#include "engine/messages.h"
#include "engine/model_files.h"
#include "engine/settings.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "platform/files.h"

FontGlyphTable gTahomaFont;
FontGlyphTable gSubTahomaFont;
FontGlyphTable gHeadingFont;

namespace {

bool IsLower(uint8_t c) { return c >= 'a' && c <= 'z'; }

// A missing font or a byte of 128 and above gives zero, so the pen stays put instead of reading
// past the 128 entries.
float Advance(const FontGlyphTable* f, uint8_t c) { return (f && c < 128) ? f->advance[c] : 0.0f; }

// The line that names the key bound to an action; null when the word names no action.
const char* KeyNameLine(const TextBank* bank, const char* word) {
  uint32_t action = MatchControlAction(word);
  if (action >= kControlActionCount) return nullptr;
  uint32_t section = FindTextSection(bank, "[CONTROL KEYS]", 0);
  // The bound key's code is the offset into the section: code 0x36 (54) reads line section + 55.
  return TextLine(bank, section + 1 + gControlKeys[action]);
}

SpriteNode* AddGlyph(const TextBank* bank, uint32_t tag, uint8_t c, float x, float y, bool toMap) {
  const FontGlyphTable* f = bank->font;
  // A space is refused here because it is not present; callers still advance the pen for it.
  if (!f || c >= 128 || !f->present[c] || f->modelSlot[c] >= kModelSlotCount) return nullptr;
  ModelRecord* m = &gEngine.models[f->modelSlot[c]];
  SpriteNode* n = toMap ? AddMapSprite(m, tag) : AddSprite(m, tag);   // null for a glyph that did not load
  if (n) {
    n->x = x;
    n->y = y;
  }
  return n;
}

// Walks a text as drawing does. With draw set, adds the glyph sprites; returns the pen x.
float WalkText(TextBank* bank, const char* text, uint32_t tag, float x, float y, bool fading, float alpha,
               float fadeRate, bool escapes, bool draw, bool toMap) {
  // Bytes are read unsigned, since a negative char would get under the 128 limit and index before
  // the tables.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    if (escapes && p[0] == '&' && p[1] == '&') {
      const char* word = reinterpret_cast<const char*>(p + 2);
      if (draw) {
        // DrawControlKeyName writes both values on every glyph, so text that does not fade passes
        // full alpha and no fade.
        x = DrawControlKeyName(bank, tag, word, x, y, fading ? alpha : 1.0f, fading ? fadeRate : 0.0f);
      } else if (const char* name = KeyNameLine(bank, word)) {
        // Adds the same advances that DrawControlKeyName would, so the measured width matches the
        // drawn one.
        for (const unsigned char* k = reinterpret_cast<const unsigned char*>(name); *k; ++k) x += Advance(bank->font, *k);
      }
      // The escape is skipped even when its word names no action. The byte that ends the word is
      // then handled below as an ordinary character, as the full stop in "&&word." is.
      p += 2;
      while (IsLower(*p)) ++p;
      // A word that ends the text leaves p on the terminator; going on would step past it.
      if (!*p) break;
    }
    if (draw) {
      SpriteNode* n = AddGlyph(bank, tag, *p, x, y, toMap);
      if (n && fading) {
        n->alpha = alpha;
        n->fadeRate = fadeRate;
      }
    }
    // The pen moves whether or not a sprite was added, so a glyph that failed to load leaves a gap
    // of its own width.
    x += Advance(bank->font, *p);
    ++p;
  }
  return x;
}

float Draw(TextBank* bank, const char* text, uint32_t tag, float x, float y) {
  return WalkText(bank, text, tag, x, y, false, 1.0f, 0.0f, true, true, false);
}

}  // namespace

const std::array<float, 128> gTahomaWidths = kTahomaWidthTable;
const std::array<float, 128> gHeadingWidths = kHeadingWidthTable;

void GlyphFileName(const char* folder, uint32_t code, char* out, uint32_t outSize) {
  // The remainder keeps the number to three digits, and snprintf cuts a path that is too long for
  // the buffer.
  std::snprintf(out, outSize, "%sChar%03u.hec", folder, code % 1000);
}

// Advances go to zero too, so text measured with a cleared font has no width. The models in their
// slots are not touched.
void ClearFontGlyphs(FontGlyphTable* font) { *font = FontGlyphTable{}; }

uint32_t LoadFontGlyphs(FontGlyphTable* font, const char* folder, const float* widths, uint32_t firstSlot,
                        uint32_t vertexBufferIndex) {
  uint32_t slot = firstSlot;
  char path[128];
  // A font folder without any glyph file is a font that was not made: one message names the
  // folder, in place of one for each glyph, and the glyphs stay empty.
  const bool folderHasGlyphs = !FindGameFiles((std::string(folder) + "Char*.hec").c_str()).empty();
  if (!folderHasGlyphs) ShowFileErrorMessage("Following File Not Found", folder);
  for (uint32_t c = 0; c < 128; ++c) {
    // Once the slots run out, the remaining visible characters take the other branch and get
    // neither glyph nor advance.
    if (widths[c] > 0.0f && slot < kModelSlotCount) {
      font->present[c] = 1;
      font->advance[c] = widths[c];
      font->modelSlot[c] = slot;
      GlyphFileName(folder, c, path, sizeof path);
      if (folderHasGlyphs) LoadHecModel(&gEngine.models[slot], path, vertexBufferIndex);   // a failed glyph draws nothing
      // The slot is used up even when its glyph did not load, so slot numbers depend on the widths
      // alone and not on which files exist.
      ++slot;
    } else {
      font->present[c] = 0;
      // A width of -0.25 becomes an advance of 0.25 with no glyph. A positive width gets here only
      // when the slots are full.
      font->advance[c] = widths[c] > 0.0f ? 0.0f : -widths[c];
      font->modelSlot[c] = 0;
    }
  }
  return slot;
}

// The word is its leading run of lower-case letters, and it matches when that whole run agrees
// with the start of a name. For a name "fire", "fi" and "fire!" match but "fired" does not. If
// several names share the start, the earliest in the table wins, so table order matters; an empty
// or null word gives action 0.
uint32_t MatchControlAction(const char* word) {
  const unsigned char* w = reinterpret_cast<const unsigned char*>(word ? word : "");
  for (uint32_t a = 0; a < kControlActionCount; ++a) {
    const char* name = kControlKeyInfo[a].word;
    uint32_t i = 0;
    while (name[i] && w[i] == static_cast<unsigned char>(name[i])) ++i;
    if (!IsLower(w[i])) return a;
  }
  return kControlActionCount;
}

// Starting the pen at 0 makes the returned position the width. The cast only satisfies the walk's
// signature: with draw false, nothing is written through the bank.
float MeasureDrawnText(const TextBank* bank, const char* text) {
  return WalkText(const_cast<TextBank*>(bank), text, 0, 0.0f, 0.0f, false, 1.0f, 0.0f, true, false, false);
}

float MeasureRawText(const TextBank* bank, const char* text) {
  float w = 0.0f;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) w += Advance(bank->font, *p);
  return w;
}

// The font goes in first because measuring reads it from the bank. The widths include key names,
// so they must be measured again after gControlKeys changes or aligned lines with escapes will sit
// off their place.
void MeasureTextLines(TextBank* bank, FontGlyphTable* font) {
  bank->font = font;
  for (uint32_t i = 0; i < bank->lineCount; ++i) bank->lineWidths[i] = MeasureDrawnText(bank, TextLine(bank, i));
}

float DrawControlKeyName(TextBank* bank, uint32_t tag, const char* word, float x, float y, float alpha,
                         float fadeRate) {
  const char* name = KeyNameLine(bank, word);
  // An unknown word draws nothing and leaves the pen where it was.
  if (!name) return x;
  for (const unsigned char* k = reinterpret_cast<const unsigned char*>(name); *k; ++k) {
    if (SpriteNode* n = AddGlyph(bank, tag, *k, x, y, false)) {
      n->alpha = alpha;
      n->fadeRate = fadeRate;
    }
    x += Advance(bank->font, *k);
  }
  return x;
}

namespace {
float LineWidth(const TextBank* bank, uint32_t line) {
  // A line out of range or not yet measured counts as zero width, so aligned text then starts at x
  // itself.
  return line < bank->lineCount && bank->lineWidths ? bank->lineWidths[line] : 0.0f;
}
}  // namespace

void DrawTextLine(TextBank* bank, uint32_t tag, uint32_t line, float x, float y) {
  Draw(bank, TextLine(bank, line), tag, x, y);
}

void DrawTextLineCentred(TextBank* bank, uint32_t tag, uint32_t line, float x, float y) {
  Draw(bank, TextLine(bank, line), tag, x - LineWidth(bank, line) * 0.5f, y);
}

void DrawTextLineCentredFading(TextBank* bank, uint32_t tag, uint32_t line, float x, float y, float alpha,
                               float fadeRate) {
  WalkText(bank, TextLine(bank, line), tag, x - LineWidth(bank, line) * 0.5f, y, true, alpha, fadeRate, true, true,
           false);
}

void DrawTextLineRightAligned(TextBank* bank, uint32_t tag, uint32_t line, float x, float y) {
  Draw(bank, TextLine(bank, line), tag, x - LineWidth(bank, line), y);
}

void DrawMapTextLineCentred(TextBank* bank, uint32_t tag, uint32_t line, float x, float y) {
  const char* text = TextLine(bank, line);
  // The map list draws every byte literally, so it is centred on the raw advances.
  WalkText(bank, text, tag, x - MeasureRawText(bank, text) * 0.5f, y, false, 1.0f, 0.0f, false, true, true);
}

// Strings are centred on what is drawn, key names included, so an escape cannot push a
// centred string off its centre.
void DrawTextString(TextBank* bank, uint32_t tag, const char* s, float x, float y) { Draw(bank, s, tag, x, y); }

void DrawTextStringCentred(TextBank* bank, uint32_t tag, const char* s, float x, float y) {
  // A free string has no cached width, so it is walked twice: once to measure, once to draw.
  Draw(bank, s, tag, x - MeasureDrawnText(bank, s) * 0.5f, y);
}

void DrawTextStringCentredFading(TextBank* bank, uint32_t tag, const char* s, float x, float y, float alpha,
                                 float fadeRate) {
  WalkText(bank, s, tag, x - MeasureDrawnText(bank, s) * 0.5f, y, true, alpha, fadeRate, true, true, false);
}

void DrawScratchText(TextBank* bank, uint32_t tag, float x, float y) { Draw(bank, bank->scratch, tag, x, y); }

void DrawScratchTextCentred(TextBank* bank, uint32_t tag, float x, float y) {
  Draw(bank, bank->scratch, tag, x - MeasureDrawnText(bank, bank->scratch) * 0.5f, y);
}

void DrawScratchTextRightAligned(TextBank* bank, uint32_t tag, float x, float y) {
  Draw(bank, bank->scratch, tag, x - MeasureDrawnText(bank, bank->scratch), y);
}
