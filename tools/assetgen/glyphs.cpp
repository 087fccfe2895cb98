// The glyph models of the three fonts: every code with a positive width gets a screen-space
// quad in Fonts\<font>\Char<nnn>.hec, cut from one texture atlas shared by the three fonts
// (each glyph packed at its own width), rendered with FreeType from a free font. Each glyph is fitted to the advance its width table fixes, so
// text set with the tables reads evenly and no glyph crowds its neighbour.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "art.h"
#include "engine/font_tables.h"
#include "generator.h"

namespace {

struct FontLook {
  const char* folder;             // Fonts\<folder>\ and Textures\Fonts\<folder>.bmp
  const char* fontFile;
  const std::array<float, 128>* widths;
  float emScreenPx;               // em size on a 1280 x 960 screen
  float glyphScale;               // the smaller popup face draws smaller glyphs on the same advances
  float supersample;              // atlas pixels per screen pixel at 1280 x 960
};

// The one atlas and where the next glyph goes: glyphs are packed left to right in rows.
struct GlyphAtlas {
  Canvas canvas;
  int x = 0, y = 0, rowHeight = 0;
  explicit GlyphAtlas(int edge) : canvas(edge) {
    for (Rgba& p : canvas.px) p = Rgba{1, 1, 1, 0};
  }
  // A free box of w x h; false when the atlas is full.
  bool Place(int w, int h, int* bx, int* by) {
    const int edge = canvas.size;
    if (x + w > edge) {
      x = 0;
      y += rowHeight;
      rowHeight = 0;
    }
    if (y + h > edge || w > edge) return false;
    *bx = x;
    *by = y;
    x += w;
    rowHeight = std::max(rowHeight, h);
    return true;
  }
};
constexpr uint32_t kGlyphTextureId = 4600;
constexpr float kRimAlpha = 0.85f;   // how dark the rim round the letters is at its darkest
const char* const kAtlasStem = "Textures\\Fonts\\Glyphs";

constexpr int kAtlas = 1024;
constexpr float kScreenPxPerClipX = 640.0f;   // 1280 x 960: clip -1..1 spans the screen
constexpr float kScreenPxPerClipY = 480.0f;

const char* const kFontDir = "/usr/share/fonts/truetype/dejavu/";

const FontLook kFonts[] = {
    {"Tahoma", "DejaVuSans.ttf", &kTahomaWidthTable, 24.5f, 1.0f, 2.0f},
    {"SubTahoma", "DejaVuSans.ttf", &kTahomaWidthTable, 24.5f, 0.9f, 2.0f},
    {"Heading", "DejaVuSans-Bold.ttf", &kHeadingWidthTable, 40.0f, 1.0f, 1.5f},
};

// Horizontal resampling of one glyph row by area: source pixels [0, w) scaled by sx and
// shifted by ox land in destination pixels.
float Coverage(const std::vector<float>& row, float d0, float d1, float sx, float ox) {
  // Destination span [d0, d1) covers source span [(d0 - ox) / sx, (d1 - ox) / sx).
  const float s0 = (d0 - ox) / sx, s1 = (d1 - ox) / sx;
  float sum = 0.0f;
  const int w = static_cast<int>(row.size());
  for (int x = std::max(0, static_cast<int>(std::floor(s0))); x < w && x < s1; ++x) {
    const float lo = std::max(s0, static_cast<float>(x)), hi = std::min(s1, static_cast<float>(x + 1));
    if (hi > lo) sum += row[x] * (hi - lo);
  }
  return std::min(1.0f, sum / (s1 - s0));
}

bool MakeFont(const GeneratorContext& ctx, FT_Library lib, const FontLook& look, GlyphAtlas& atlasBox) {
  const std::string path = std::string(kFontDir) + look.fontFile;
  FT_Face face;
  if (FT_New_Face(lib, path.c_str(), 0, &face)) {
    std::fprintf(stderr, "cannot open the font %s (package fonts-dejavu-core)\n", path.c_str());
    return false;
  }
  const float k = look.supersample;
  const float em = look.emScreenPx * k;                  // atlas pixels
  const int pixelEm = static_cast<int>(std::lround(em * look.glyphScale));
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelEm));
  const std::array<float, 128>& widths = *look.widths;
  float maxAdvance = 0;
  for (float w : widths) maxAdvance = std::max(maxAdvance, w);
  const int cellW = static_cast<int>(std::ceil(maxAdvance * kScreenPxPerClipX * k)) + 4;
  const int cellH = static_cast<int>(std::ceil(em * 1.3f));
  const float ascent = em * 0.98f;      // baseline, from the cell's top
  // The pen is the bottom of the glyph's line: the baseline stands the face's descent above it,
  // so a text drawn at a y keeps its descenders above that y (a caption whose y sits just over
  // its box's bottom edge stays inside the box).
  const float descent = -static_cast<float>(face->size->metrics.descender) / 64.0f;
  Canvas& atlas = atlasBox.canvas;

  for (uint32_t code = 0; code < 128; ++code) {
    if (widths[code] <= 0.0f) continue;
    const float advance = widths[code] * kScreenPxPerClipX * k;   // atlas pixels
    // The quad covers the advance (plus a pixel of the glyph's own overhang) and the cell's height.
    const float quadW = std::min(static_cast<float>(cellW), std::ceil(advance) + 2.0f);
    // The glyph's box: a clear column each side, so filtering never reaches a neighbour.
    int bx = 0, by = 0;
    if (!atlasBox.Place(static_cast<int>(quadW) + 2, cellH, &bx, &by)) {
      std::fprintf(stderr, "the glyph atlas is too small for the %s font\n", look.folder);
      FT_Done_Face(face);
      return false;
    }
    const int cx = bx + 1, cy = by;
    if (FT_Load_Char(face, FontCodeCharacter(code), FT_LOAD_RENDER)) continue;
    const FT_GlyphSlot g = face->glyph;
    const float natural = static_cast<float>(g->advance.x) / 64.0f;
    // Squeeze a glyph wider than its advance; centre a narrower one in it.
    const float sx = natural > advance ? advance / natural : 1.0f;
    const float ox = (advance - natural * sx) * 0.5f + static_cast<float>(g->bitmap_left) * sx;
    const int top = static_cast<int>(std::lround(ascent)) - g->bitmap_top;
    const FT_Bitmap& bm = g->bitmap;
    std::vector<float> row(bm.width);
    for (unsigned int y = 0; y < bm.rows; ++y) {
      const int ay = cy + top + static_cast<int>(y);
      if (ay < cy || ay >= cy + cellH) continue;
      for (unsigned int x = 0; x < bm.width; ++x) row[x] = bm.buffer[y * bm.pitch + x] / 255.0f;
      for (int dx = -1; dx < static_cast<int>(quadW); ++dx) {
        const float a = Coverage(row, static_cast<float>(dx), static_cast<float>(dx + 1), sx, ox);
        if (a > 0) atlas.at(cx + dx, ay).a = std::max(atlas.at(cx + dx, ay).a, a);
      }
    }
    // A dark outline round the ink, solid for a screen pixel of the game's 640 x 480 and
    // fading over the next: white letters stay readable over what is white behind them (a
    // light station hull, an explosion, a sun's glare, a lit panel). Thinner, it vanishes when
    // the atlas is drawn at a quarter of its size.
    {
      const int left = cx - 1, right = cx + static_cast<int>(quadW) - 1;
      const float reach = 4.0f * k, full = 2.0f * k;
      const int r = static_cast<int>(std::ceil(reach));
      std::vector<float> ink(static_cast<size_t>(right - left) * cellH);
      for (int y = 0; y < cellH; ++y)
        for (int x = left; x < right; ++x) ink[static_cast<size_t>(y) * (right - left) + (x - left)] = atlas.at(x, cy + y).a;
      for (int y = 0; y < cellH; ++y) {
        for (int x = left; x < right; ++x) {
          float rim = 0.0f;
          for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
              const int nx = x + dx, ny = y + dy;
              if (nx < left || nx >= right || ny < 0 || ny >= cellH) continue;
              const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
              const float fall = std::clamp((reach - d) / (reach - full), 0.0f, 1.0f);
              rim = std::max(rim, ink[static_cast<size_t>(ny) * (right - left) + (nx - left)] * fall);
            }
          }
          const float a = ink[static_cast<size_t>(y) * (right - left) + (x - left)];
          const float total = a + (1.0f - a) * rim * kRimAlpha;
          if (total <= 0.0f) continue;
          const float white = a / total;
          atlas.at(x, cy + y) = Rgba{white, white, white, total};
        }
      }
    }
    const float x0 = -1.0f / (kScreenPxPerClipX * k);
    const float x1 = (quadW - 1.0f) / (kScreenPxPerClipX * k);
    const float yTop = (ascent + descent) / (kScreenPxPerClipY * k);
    const float yBottom = (ascent + descent - cellH) / (kScreenPxPerClipY * k);
    const float u0 = (cx - 1.0f) / kAtlas, u1 = (cx + quadW - 1.0f) / kAtlas;
    const float v0 = static_cast<float>(cy) / kAtlas, v1 = static_cast<float>(cy + cellH) / kAtlas;
    HecModel m;
    m.kind = 3;
    m.primitiveType = 5;
    m.primitiveCount = 2;
    m.destBlend = 6;
    m.textureId = kGlyphTextureId;
    m.textureSize = kAtlas;
    m.colourImage = std::string(kAtlasStem) + ".bmp";
    m.alphaImage = std::string(kAtlasStem) + "Alpha.bmp";
    m.vertices = {{x0, yBottom, 0, 0, 0, -1, u0, v1},
                  {x0, yTop, 0, 0, 0, -1, u0, v0},
                  {x1, yBottom, 0, 0, 0, -1, u1, v1},
                  {x1, yTop, 0, 0, 0, -1, u1, v0}};
    char name[64];
    std::snprintf(name, sizeof name, "Fonts/%s/Char%03u.hec", look.folder, code);
    const std::vector<uint8_t> bytes = HecBytes(m);
    if (!WriteOutputFile(ctx, name, bytes.data(), bytes.size())) {
      FT_Done_Face(face);
      return false;
    }
  }
  FT_Done_Face(face);
  return true;
}

bool GenerateFonts(const GeneratorContext& ctx) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) {
    std::fprintf(stderr, "FreeType could not start\n");
    return false;
  }
  GlyphAtlas atlas(kAtlas);
  bool ok = true;
  for (const FontLook& f : kFonts) ok = ok && MakeFont(ctx, lib, f, atlas);
  FT_Done_FreeType(lib);
  if (!ok) return false;
  const std::vector<uint8_t> colour = ColourBmp(atlas.canvas), alpha = AlphaBmp(atlas.canvas);
  return WriteOutputFile(ctx, "Textures/Fonts/Glyphs.bmp", colour.data(), colour.size()) &&
         WriteOutputFile(ctx, "Textures/Fonts/GlyphsAlpha.bmp", alpha.data(), alpha.size());
}

const GeneratorRegistration kFontsPass("fonts", "7", 30, &GenerateFonts);

}  // namespace
