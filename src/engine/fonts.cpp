#include "engine/fonts.h"

#include "engine/text_bank.h"

FontGlyphTable gTahomaFont;
FontGlyphTable gSubTahomaFont;
FontGlyphTable gHeadingFont;

// Glyphs are not loaded yet, so every advance is 0 and every line measures 0 wide.
void MeasureTextLines(TextBank* bank, FontGlyphTable* font) {
  bank->font = font;
  for (uint32_t i = 0; i < bank->lineCount; ++i) {
    float w = 0.0f;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(TextLine(bank, i)); *p; ++p)
      if (*p < 128 && font->present[*p]) w += font->advance[*p];
    bank->lineWidths[i] = w;
  }
}
