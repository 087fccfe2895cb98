// Reading drawn text back from the sprite lists: the glyph sprites of a tag, turned into the
// lines they spell through the font's glyph slots, with the blanks between them restored from
// the pen's advance. Only glyphs count; other sprites of the tag are passed over.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/sprite_lists.h"

struct DrawnLine {
  float x;     // the pen where the line starts
  float y;
  float end;   // the pen after its last character
  std::string text;
};

// Top line first, left to right; texts on one height read as one line unless more than three
// blanks apart.
inline std::vector<DrawnLine> DrawnLines(const SpriteNode* list, uint32_t tag, const FontGlyphTable& font = gTahomaFont) {
  struct Glyph {
    float x, y;
    char c;
  };
  std::vector<Glyph> glyphs;
  for (const SpriteNode* n = list; n; n = n->next) {
    if (n->tag != tag || !n->model) continue;
    const uint32_t slot = static_cast<uint32_t>(n->model - gEngine.models);
    for (uint32_t c = 0; c < 128; ++c)
      if (font.present[c] && font.modelSlot[c] == slot) {
        glyphs.push_back({n->x, n->y, static_cast<char>(c)});
        break;
      }
  }
  std::sort(glyphs.begin(), glyphs.end(), [](const Glyph& a, const Glyph& b) {
    if (std::fabs(a.y - b.y) > 1e-4f) return a.y > b.y;
    return a.x < b.x;
  });
  const float blank = font.advance[static_cast<unsigned char>(' ')];
  std::vector<DrawnLine> lines;
  for (const Glyph& g : glyphs) {
    if (lines.empty() || std::fabs(lines.back().y - g.y) > 1e-4f || g.x > lines.back().end + 3.5f * blank) {
      lines.push_back({g.x, g.y, g.x, ""});
    }
    DrawnLine& l = lines.back();
    while (blank > 0.0f && g.x > l.end + blank * 0.5f) {
      l.text += ' ';
      l.end += blank;
    }
    l.text += g.c;
    l.end = g.x + font.advance[static_cast<unsigned char>(g.c)];
  }
  return lines;
}

// The texts alone, top line first.
inline std::vector<std::string> DrawnTexts(const SpriteNode* list, uint32_t tag) {
  std::vector<std::string> out;
  for (const DrawnLine& l : DrawnLines(list, tag)) out.push_back(l.text);
  return out;
}
