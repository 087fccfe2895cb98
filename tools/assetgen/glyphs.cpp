// The glyph models of the three fonts: every code with a positive width gets a screen-space
// quad in Fonts\<font>\Char<nnn>.hec, cut from one texture atlas shared by the three fonts
// (each glyph packed at its own width), rendered with FreeType from a free font. Each glyph is
// fitted to the advance its width table fixes, its ink meeting the next letter's as the font
// spaces them, so text set with the tables reads evenly: no glyph crowds its neighbour nor
// stands apart from it, and none is bolder or lighter than the letters beside it.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "art.h"
#include "engine/font_tables.h"
#include "generator.h"
#include "glyph_faces.h"

namespace {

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
constexpr float kScreenPxPerClipX = kGlyphScreenPxPerClipX;
constexpr float kScreenPxPerClipY = 480.0f;

// Widens every stroke of an atlas row [left, right) narrower than width to that width about its
// middle (a stroke: a run of ink between clear pixels). A trace of ink too faint to reach the
// texture, as a widened glyph's resampling leaves between two strokes, is clear: it would join
// them into one wide stroke that is never widened.
void WidenStrokes(Canvas& atlas, int y, int left, int right, float width) {
  constexpr float kFaint = 2.0f / 255.0f;
  std::vector<float> ink(static_cast<size_t>(right - left));
  for (int x = left; x < right; ++x) {
    const float a = atlas.at(x, y).a;
    ink[static_cast<size_t>(x - left)] = a < kFaint ? 0.0f : a;
  }
  for (int x = left; x < right;) {
    if (ink[static_cast<size_t>(x - left)] <= 0.0f) {
      ++x;
      continue;
    }
    float sum = 0.0f, moment = 0.0f;
    for (; x < right && ink[static_cast<size_t>(x - left)] > 0.0f; ++x) {
      sum += ink[static_cast<size_t>(x - left)];
      moment += ink[static_cast<size_t>(x - left)] * (static_cast<float>(x) + 0.5f);
    }
    if (sum >= width) continue;
    const float lo = moment / sum - width * 0.5f, hi = lo + width;
    for (int px = std::max(left, static_cast<int>(std::floor(lo))); px < right && px < hi; ++px) {
      const float cover = std::min(hi, px + 1.0f) - std::max(lo, static_cast<float>(px));
      if (cover > 0.0f) atlas.at(px, y).a = std::max(atlas.at(px, y).a, cover);
    }
  }
}

// Coverage of an atlas pixel by a shape, from 4 x 4 samples; inside(x, y) in atlas pixels.
template <typename Inside>
float Samples(int px, int py, Inside inside) {
  int n = 0;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) n += inside(px + (i + 0.5f) / 4.0f, py + (j + 0.5f) / 4.0f) ? 1 : 0;
  return static_cast<float>(n) / 16.0f;
}

// Draws the mark as ink over a letter whose ink spans [inkLeft, inkRight) and starts at inkTop
// (atlas pixels), inside the glyph's box [left, right) x [top, bottom). em is the face's size.
void DrawMark(Canvas& atlas, Mark mark, bool capital, float inkLeft, float inkRight, float inkTop, float em,
              float advance, int left, int right, int top, int bottom) {
  const float centre = (inkLeft + inkRight) * 0.5f;
  // Capitals leave less room above them in the cell.
  const float clearance = em * (capital ? 0.05f : 0.09f);
  auto paint = [&](float x0, float y0, float x1, float y1, auto inside) {
    for (int y = std::max(top, static_cast<int>(std::floor(y0))); y < bottom && y < y1 + 1; ++y)
      for (int x = std::max(left, static_cast<int>(std::floor(x0))); x < right && x < x1 + 1; ++x) {
        const float a = Samples(x, y, inside);
        if (a > 0) atlas.at(x, y).a = std::max(atlas.at(x, y).a, a);
      }
  };
  if (mark == Mark::Acute) {
    // A stroke rising to the right, centred over the letter and nearer to it than the dots.
    const float thick = em * 0.1f, rise = em * (capital ? 0.13f : 0.17f), run = rise * 0.6f;
    const float bx = centre - run * 0.5f, by = inkTop - clearance * 0.7f - thick * 0.5f;
    const float tx = bx + run, ty = by - rise;
    const float dx = tx - bx, dy = ty - by, len2 = dx * dx + dy * dy;
    paint(bx - thick, ty - thick, tx + thick, by + thick, [&](float x, float y) {
      const float t = std::clamp(((x - bx) * dx + (y - by) * dy) / len2, 0.0f, 1.0f);
      const float ex = x - (bx + t * dx), ey = y - (by + t * dy);
      return ex * ex + ey * ey <= thick * thick * 0.25f;
    });
  } else if (mark == Mark::Diaeresis) {
    float d = em * 0.14f, gap = em * 0.12f;
    const float fit = std::min(1.0f, advance * 0.9f / (2 * d + gap));   // the narrow i keeps clear of its neighbours
    d *= fit;
    gap *= fit;
    const float r = d * 0.5f, cy = inkTop - clearance - r;
    for (const float cx : {centre - (d + gap) * 0.5f, centre + (d + gap) * 0.5f})
      paint(cx - r, cy - r, cx + r, cy + r,
            [&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; });
  } else if (mark == Mark::Tilde) {
    const float w = std::min(em * 0.38f, advance * 0.85f), amp = em * (capital ? 0.045f : 0.055f);
    const float thick = em * 0.085f, cy = inkTop - clearance - amp - thick * 0.5f, x0 = centre - w * 0.5f;
    // One wave: up over its first half, down over its second (y grows downwards).
    auto wave = [&](float x) { return cy - amp * std::sin(6.2831853f * (x - x0) / w); };
    paint(x0 - thick, cy - amp - thick, x0 + w + thick, cy + amp + thick, [&](float x, float y) {
      float best = 1e9f;
      for (int k = 0; k <= 48; ++k) {
        const float sx = x0 + w * static_cast<float>(k) / 48.0f, sy = wave(sx);
        best = std::min(best, (x - sx) * (x - sx) + (y - sy) * (y - sy));
      }
      return best <= thick * thick * 0.25f;
    });
  }
}

// The width in pixels of the ink across the middle row of a letter whose middle is one upright
// stem: that stem's weight at the face's size. Zero when the letter cannot be drawn.
float StemWidth(FT_Face face, uint32_t character) {
  if (FT_Load_Char(face, character, FT_LOAD_RENDER)) return 0.0f;
  const FT_Bitmap& bm = face->glyph->bitmap;
  float sum = 0.0f;
  if (bm.rows > 0)
    for (unsigned int x = 0; x < bm.width; ++x) sum += bm.buffer[(bm.rows / 2) * bm.pitch + x] / 255.0f;
  return sum;
}

// The outline drawn out s times across and yScale times up, its upright strokes, sourceStem wide
// in the outline, brought back to stem: drawn out (or in), a stem is s times as wide, and the
// outline is thinned or thickened across by the difference. On failure nothing is left to free.
bool Fitted(const FT_Outline& from, FT_Library lib, float s, float yScale, float sourceStem, float stem,
            FT_Outline* to) {
  if (FT_Outline_New(lib, static_cast<FT_UInt>(from.n_points), from.n_contours, to)) return false;
  FT_Matrix m{static_cast<FT_Fixed>(std::lround(s * 65536.0f)), 0, 0,
              static_cast<FT_Fixed>(std::lround(yScale * 65536.0f))};
  const long change = std::lround((stem - s * sourceStem) * 64.0f);
  bool ok = FT_Outline_Copy(&from, to) == 0;
  if (ok) FT_Outline_Transform(to, &m);
  ok = ok && (change == 0 || FT_Outline_EmboldenXY(to, change, 0) == 0);
  if (!ok) FT_Outline_Done(lib, to);
  return ok;
}

// The width of the ink of the outline fitted s times across (as Fitted); negative when it
// cannot be fitted.
float FittedWidth(const FT_Outline& from, FT_Library lib, float s, float yScale, float sourceStem, float stem) {
  FT_Outline o;
  if (!Fitted(from, lib, s, yScale, sourceStem, stem, &o)) return -1.0f;
  FT_BBox box;
  const bool ok = FT_Outline_Get_BBox(&o, &box) == 0;
  FT_Outline_Done(lib, &o);
  return ok ? static_cast<float>(box.xMax - box.xMin) / 64.0f : -1.0f;
}

// Renders the outline loaded in the slot fitted to room pixels of ink across, centred in
// [left, left + room) right of the pen: drawn out or in as far as fills the room (a slanted
// stroke's tip moves otherwise than a stem's side when thinned, so the width is found by trial),
// within [least, most). A glyph whose ink stays wider than the room even at least (a lone stem
// kept at the face's weight) overhangs the room evenly on both sides. False when FreeType fails.
bool RenderFitted(FT_Library lib, FT_GlyphSlot g, float least, float most, float yScale, float sourceStem, float stem,
                  float left, float room) {
  bool failed = false;
  auto width = [&](float s) {
    const float w = FittedWidth(g->outline, lib, s, yScale, sourceStem, stem);
    failed = failed || w < 0.0f;
    return w;
  };
  float lo = least, hi = most;
  if (width(lo) >= room) {
    hi = lo;
  } else if (width(hi) <= room) {
    lo = hi;
  } else {
    for (int i = 0; i < 16; ++i) (width((lo + hi) * 0.5f) < room ? lo : hi) = (lo + hi) * 0.5f;
  }
  if (failed) return false;
  FT_Outline o;
  if (!Fitted(g->outline, lib, lo, yScale, sourceStem, stem, &o)) return false;
  const bool copied = FT_Outline_Copy(&o, &g->outline) == 0;
  FT_Outline_Done(lib, &o);
  FT_BBox box;
  if (!copied || FT_Outline_Get_BBox(&g->outline, &box)) return false;
  const float ink = static_cast<float>(box.xMax - box.xMin) / 64.0f;
  FT_Outline_Translate(&g->outline, std::lround((left + (room - ink) * 0.5f) * 64.0f) - box.xMin, 0);
  return FT_Render_Glyph(g, FT_RENDER_MODE_NORMAL) == 0;
}

// Says on stderr that the glyph of the font code could not be drawn in the face, and why; false,
// to return. The glyph is named by its character (in UTF-8), its code point and its code.
bool CannotDraw(const GlyphFace& look, uint32_t code, const char* why) {
  const uint32_t c = FontCodeCharacter(code);
  char shown[4] = {static_cast<char>(c), 0, 0, 0};
  if (c >= 0x80) shown[0] = static_cast<char>(0xC0 | (c >> 6)), shown[1] = static_cast<char>(0x80 | (c & 0x3F));
  std::fprintf(stderr, "the glyphs of the %s face: cannot draw '%s' (U+%04X, font code %u): %s\n", look.folder,
               c > 32 ? shown : "", static_cast<unsigned>(c), static_cast<unsigned>(code), why);
  return false;
}

bool MakeFont(const GeneratorContext& ctx, FT_Library lib, const GlyphFace& look, GlyphAtlas& atlasBox) {
  const std::string path = std::string(kGlyphFontDir) + look.fontFile;
  FT_Face face;
  if (FT_New_Face(lib, path.c_str(), 0, &face)) {
    std::fprintf(stderr, "the glyphs of the %s face: cannot open the font %s (package fonts-dejavu-core)\n",
                 look.folder, path.c_str());
    return false;
  }
  const float k = look.supersample;
  const float em = look.emScreenPx * k;                  // atlas pixels
  const int pixelEm = static_cast<int>(std::lround(em * look.glyphScale));
  const std::string barsPath = std::string(kGlyphFontDir) + look.serifedIFile;
  FT_Face bars;
  if (FT_New_Face(lib, barsPath.c_str(), 0, &bars)) {
    std::fprintf(stderr, "the glyphs of the %s face: cannot open the font %s (package fonts-dejavu-core)\n",
                 look.folder, barsPath.c_str());
    FT_Done_Face(face);
    return false;
  }
  auto done = [&] {
    FT_Done_Face(bars);
    FT_Done_Face(face);
  };
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelEm)) ||
      FT_Set_Pixel_Sizes(bars, 0, static_cast<FT_UInt>(pixelEm))) {
    std::fprintf(stderr, "the glyphs of the %s face: cannot size %s and %s at %d pixels\n", look.folder, look.fontFile,
                 look.serifedIFile, pixelEm);
    done();
    return false;
  }
  // The weight a fitted glyph's upright strokes are brought back to: the l is one stem in both
  // faces, of the weight of the n's, the L's and the T's; measured at the size drawn, as hinting
  // leaves it. The barred I's own stem is measured the same way. A stem of no width would thin
  // every glyph to nothing.
  const float stem = StemWidth(face, 'l'), barsStem = StemWidth(bars, 'I');
  if (stem <= 0.0f || barsStem <= 0.0f) {
    CannotDraw(look, stem <= 0.0f ? 'l' : 'I',
               stem <= 0.0f ? "the face's stem, which every glyph is fitted to, measures no width"
                            : "the stem of the barred I measures no width");
    done();
    return false;
  }
  const std::array<float, 128>& widths = *look.widths;
  float maxAdvance = 0;
  for (float w : widths) maxAdvance = std::max(maxAdvance, w);
  const int cellW = static_cast<int>(std::ceil(maxAdvance * kScreenPxPerClipX * k)) + 4;
  const int cellH = static_cast<int>(std::ceil(em * 1.3f));
  const float ascent = em * kGlyphBaselineEm;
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
      done();
      return false;
    }
    const int cx = bx + 1, cy = by;
    const MarkedLetter* marked = FindMarked(FontCodeCharacter(code));
    const uint32_t source = GlyphSourceCharacter(code);
    // Copies the bitmap rendered in the slot into the glyph's box, its pen at the box's left
    // (its overhang kept to the box).
    auto blit = [&](const FT_GlyphSlot g) {
      const FT_Bitmap& bm = g->bitmap;
      const int top = static_cast<int>(std::lround(ascent)) - g->bitmap_top;
      for (unsigned int y = 0; y < bm.rows; ++y) {
        const int ay = cy + top + static_cast<int>(y);
        if (ay < cy || ay >= cy + cellH) continue;
        for (unsigned int x = 0; x < bm.width; ++x) {
          const int dx = g->bitmap_left + static_cast<int>(x);
          const float a = bm.buffer[y * bm.pitch + x] / 255.0f;
          if (dx >= -1 && dx < static_cast<int>(quadW) && a > 0)
            atlas.at(cx + dx, ay).a = std::max(atlas.at(cx + dx, ay).a, a);
        }
      }
    };
    // Draws the letter the face has for character, fitted to the glyph's advance (see below),
    // or its capital I with bars; gives where its ink stands and its top. False, having said
    // why, when it cannot: the font has no such letter or FreeType fails on it.
    float inkLeft = 0.0f, inkRight = 0.0f, inkTop = 0.0f;
    auto draw = [&](uint32_t character, bool barred) {
      if (FT_Get_Char_Index(face, character) == 0) return CannotDraw(look, code, "the font has no such letter");
      if (FT_Load_Char(face, character, FT_LOAD_DEFAULT)) return CannotDraw(look, code, "FreeType cannot load it");
      FT_GlyphSlot g = face->glyph;
      const float natural = static_cast<float>(g->advance.x) / 64.0f;
      FT_BBox own;
      if (FT_Outline_Get_BBox(&g->outline, &own)) return CannotDraw(look, code, "FreeType cannot measure it");
      if (g->outline.n_points == 0) return true;
      const float bearingLeft = static_cast<float>(own.xMin) / 64.0f;
      const float bearingRight = natural - static_cast<float>(own.xMax) / 64.0f;
      // A glyph keeps the font's side bearings (none where the ink overhangs, as the quad ends
      // at the advance) and its outline is drawn out across to fill the rest, or drawn in where
      // the font's letter is wider than its advance (its bearings then drawn in alike), its
      // upright strokes kept at the font's weight either way: centred in a wider advance its
      // neighbours would stand apart ("W ater"), a bitmap drawn out turned its stems bold and
      // one squeezed turned them grey ("Ill nois"). The barred I is fitted the same way to the
      // plain I's bearings, drawn in or out.
      const bool narrowed = natural > advance && !barred;
      const float bearingScale = narrowed ? advance / natural : 1.0f;
      float sourceStem = stem, yScale = 1.0f;
      if (barred) {
        if (FT_Load_Char(bars, 'I', FT_LOAD_DEFAULT))
          return CannotDraw(look, code, "FreeType cannot load the barred I");
        g = bars->glyph;
        FT_BBox b;
        if (FT_Outline_Get_BBox(&g->outline, &b)) return CannotDraw(look, code, "FreeType cannot measure the barred I");
        sourceStem = barsStem;
        yScale = static_cast<float>(own.yMax) / static_cast<float>(std::max<FT_Pos>(1, b.yMax));
      }
      const float left = std::max(0.0f, bearingLeft) * bearingScale,
                  right = std::max(0.0f, bearingRight) * bearingScale;
      const float least = barred ? 0.2f : narrowed ? kGlyphMinNarrowing : 1.0f;
      const float most = narrowed ? 1.0f : kGlyphMaxStretch;
      if (!RenderFitted(lib, g, least, most, yScale, sourceStem, stem, left, advance - left - right))
        return CannotDraw(look, code, "FreeType fails to fit its outline to the advance");
      blit(g);
      inkLeft = static_cast<float>(cx) + static_cast<float>(g->bitmap_left);
      inkRight = inkLeft + static_cast<float>(g->bitmap.width);
      inkTop = static_cast<float>(cy + static_cast<int>(std::lround(ascent)) - g->bitmap_top);
      return true;
    };
    // The I under the font's own circumflex takes the bars of the I drawn without it.
    if (!draw(source, DrawnWithBars(source)) || (source == 0xCE && !draw('I', true))) {
      done();
      return false;
    }
    if (std::find(std::begin(kWidenedStrokes), std::end(kWidenedStrokes), code) != std::end(kWidenedStrokes))
      for (int y = 0; y < cellH; ++y)
        WidenStrokes(atlas, cy + y, cx - 1, cx + static_cast<int>(quadW) - 1, kWidenedStrokeScreenPx * k + 1.0f);
    if (marked) {
      DrawMark(atlas, marked->mark, marked->base < 'a', inkLeft, inkRight, inkTop, static_cast<float>(pixelEm), advance,
               cx - 1, cx + static_cast<int>(quadW) - 1, cy, cy + cellH);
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
      std::fprintf(stderr, "the glyphs of the %s face: cannot write %s\n", look.folder, name);
      done();
      return false;
    }
  }
  done();
  return true;
}

bool GenerateFonts(const GeneratorContext& ctx) {
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) {
    std::fprintf(stderr, "FreeType could not start\n");
    return false;
  }
  if (!SetGlyphFreeTypeProperties(lib)) {
    std::fprintf(stderr, "FreeType refuses TrueType interpreter version 40, which the glyphs are drawn with\n");
    FT_Done_FreeType(lib);
    return false;
  }
  GlyphAtlas atlas(kAtlas);
  bool ok = true;
  for (const GlyphFace& f : kGlyphFaces) ok = ok && MakeFont(ctx, lib, f, atlas);
  FT_Done_FreeType(lib);
  if (!ok) return false;
  const std::vector<uint8_t> colour = ColourBmp(atlas.canvas), alpha = AlphaBmp(atlas.canvas);
  if (!WriteOutputFile(ctx, "Textures/Fonts/Glyphs.bmp", colour.data(), colour.size()) ||
      !WriteOutputFile(ctx, "Textures/Fonts/GlyphsAlpha.bmp", alpha.data(), alpha.size())) {
    std::fprintf(stderr, "the glyph atlas cannot be written to Textures/Fonts\n");
    return false;
  }
  return true;
}

// What the glyphs are drawn from besides this code: the font files, by size and a hash of their
// bytes, and FreeType's version. A new font or FreeType package draws the glyphs again.
std::string FontsInputs() {
  std::string inputs;
  std::vector<std::string> seen;
  for (const GlyphFace& f : kGlyphFaces) {
    for (const char* file : {f.fontFile, f.serifedIFile}) {
      if (std::find(seen.begin(), seen.end(), file) != seen.end()) continue;
      seen.emplace_back(file);
      std::ifstream in(std::string(kGlyphFontDir) + file, std::ios::binary);
      uint64_t hash = 1469598103934665603ull, size = 0;   // FNV-1a
      char buffer[1 << 16];
      while (in) {
        in.read(buffer, sizeof buffer);
        const std::streamsize got = in.gcount();
        for (std::streamsize i = 0; i < got; ++i) hash = (hash ^ static_cast<uint8_t>(buffer[i])) * 1099511628211ull;
        size += static_cast<uint64_t>(got);
      }
      char line[160];
      std::snprintf(line, sizeof line, "%s %llu %016llx\n", file, static_cast<unsigned long long>(size),
                    static_cast<unsigned long long>(hash));
      inputs += line;
    }
  }
  FT_Library lib;
  FT_Int major = 0, minor = 0, patch = 0;
  if (FT_Init_FreeType(&lib) == 0) {
    FT_Library_Version(lib, &major, &minor, &patch);
    FT_Done_FreeType(lib);
  }
  inputs += "FreeType " + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch) + "\n";
  return inputs;
}

const GeneratorRegistration kFontsPass("fonts", "12", 30, &GenerateFonts, &FontsInputs);

}  // namespace
