/*
 * Paints on square canvases of float RGBA pixels and turns the results into bytes: a canvas into a
 * 24-bit BMP, a model into a fixed header followed by its vertices. Shapes and block text go
 * through Paint, which copies the canvas onto a cairo surface, runs a drawing callback there and
 * copies the pixels back; the glow and the grain work on the pixels directly. Shape coordinates
 * run from -1 to 1 with y up, while pixel row 0 is the top. Canvas colours are not multiplied by
 * their alpha; that form exists only on the surface inside Paint.
 */
#include "art.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }


// 5 x 7 block letters, one row per byte, bit 4 the left column.
struct Glyph {
  char ch;
  // Top row first: 'L' is six rows of 0x10, the left column alone, then 0x1F, the full bottom bar.
  uint8_t rows[7];
};
// Capitals and digits only, found by a linear search on ch, so the order of the entries does not
// matter.
constexpr Glyph kGlyphs[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
};

// Low byte first whatever the host's byte order; bits above the sixteenth are dropped.
void PutU16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void PutU32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

// With alpha set, the pixel's alpha goes into all three channels as a grey; otherwise the colour
// is written and the alpha ignored.
std::vector<uint8_t> Bmp24(const Canvas& c, bool alpha) {
  const int n = c.size;
  // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3
  // gives 16.
  const uint32_t stride = (static_cast<uint32_t>(n) * 3 + 3) & ~3u;
  const uint32_t dataBytes = stride * static_cast<uint32_t>(n);
  std::vector<uint8_t> v;
  v.reserve(54 + dataBytes);
  v.push_back('B');
  v.push_back('M');
  PutU32(v, 54 + dataBytes);
  PutU32(v, 0);
  PutU32(v, 54);
  PutU32(v, 40);
  PutU32(v, static_cast<uint32_t>(n));
  PutU32(v, static_cast<uint32_t>(n));   // bottom-up
  PutU16(v, 1);
  PutU16(v, 24);
  PutU32(v, 0);
  PutU32(v, dataBytes);
  PutU32(v, 2835);
  PutU32(v, 2835);
  PutU32(v, 0);
  PutU32(v, 0);
  // A positive height in the header means the bottom row comes first, so the canvas is walked from
  // its last row up.
  for (int y = n - 1; y >= 0; --y) {
    const size_t rowStart = v.size();
    for (int x = 0; x < n; ++x) {
      const Rgba& p = c.px[static_cast<size_t>(y) * n + x];
      if (alpha) {
        const auto a = static_cast<uint8_t>(std::lround(Clamp01(p.a) * 255.0f));
        v.push_back(a);
        v.push_back(a);
        v.push_back(a);
      } else {
        // BMP stores blue, green, red, in that order.
        v.push_back(static_cast<uint8_t>(std::lround(Clamp01(p.b) * 255.0f)));
        v.push_back(static_cast<uint8_t>(std::lround(Clamp01(p.g) * 255.0f)));
        v.push_back(static_cast<uint8_t>(std::lround(Clamp01(p.r) * 255.0f)));
      }
    }
    while (v.size() - rowStart < stride) v.push_back(0);
  }
  return v;
}

}  // namespace

// Each xor-shift and each multiplication by an odd number can be undone in 32 bits, so different
// inputs never give the same result. Zero stays zero.
uint32_t HashBits(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// Source-over blending for colours not multiplied by alpha. Half-opaque paint on a half-opaque
// pixel gives outA = 0.5 + 0.5 * 0.5 = 0.75, and the new colour counts for 0.5 / 0.75, two thirds
// of the mix.
void PaintOver(Canvas& c, int x, int y, Rgba s) {
  if (x < 0 || y < 0 || x >= c.size || y >= c.size || s.a <= 0) return;
  Rgba& d = c.at(x, y);
  const float a = Clamp01(s.a);
  const float outA = a + d.a * (1 - a);
  if (outA <= 0) return;
  d.r = (s.r * a + d.r * d.a * (1 - a)) / outA;
  d.g = (s.g * a + d.g * d.a * (1 - a)) / outA;
  d.b = (s.b * a + d.b * d.a * (1 - a)) / outA;
  // Written last, because the three colour lines still need the old alpha.
  d.a = outA;
}

// The alpha falls from the centre to nothing at radius, which must be above 0. With power 2, a
// pixel halfway out gets (1 - 0.5)^2, a quarter of the colour's alpha.
void RadialGlow(Canvas& c, Rgba colour, float radius, float power) {
  for (int y = 0; y < c.size; ++y) {
    for (int x = 0; x < c.size; ++x) {
      // Measured at pixel centres: on a canvas of 4 the first column lies at -0.75 and the top row
      // at +0.75.
      const float ux = (x + 0.5f) / c.size * 2 - 1, uy = 1 - (y + 0.5f) / c.size * 2;
      const float d = std::sqrt(ux * ux + uy * uy) / radius;
      // Also keeps the base of pow above zero.
      if (d >= 1) continue;
      const float k = std::pow(1 - d, power);
      PaintOver(c, x, y, Rgba{colour.r, colour.g, colour.b, colour.a * k});
    }
  }
}

// The whole canvas passes through 8-bit premultiplied pixels on every call, even where nothing is
// drawn, so faint pixels lose colour precision each time. Several shapes drawn in one callback
// cost one such trip. If the surface cannot be made, draw is not called and the canvas stays as it
// was.
void Paint(Canvas& c, const std::function<void(cairo_t*)>& draw) {
  const int n = c.size;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, n, n);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return;
  }
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Premultiplied ARGB, native-endian words.
  for (int y = 0; y < n; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < n; ++x) {
      const Rgba& p = c.at(x, y);
      const float a = Clamp01(p.a);
      auto q = [](float v) { return static_cast<uint32_t>(std::lround(Clamp01(v) * 255.0f)); };
      // Cairo wants colours already multiplied by alpha: full red at alpha 0.5 is stored as alpha
      // 128, red 128.
      row[x] = q(a) << 24 | q(p.r * a) << 16 | q(p.g * a) << 8 | q(p.b * a);
    }
  }
  // Cairo must be told that the pixels were changed behind its back before it draws on them.
  cairo_surface_mark_dirty(surface);
  cairo_t* cr = cairo_create(surface);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_BEST);
  // -1..1 with y up onto 0..n with y down.
  cairo_translate(cr, n * 0.5, n * 0.5);
  // The scale applies to line widths too: a width of 0.1 on a 100-pixel canvas is 5 pixels.
  cairo_scale(cr, n * 0.5, -n * 0.5);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  for (int y = 0; y < n; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < n; ++x) {
      const uint32_t w = row[x];
      const float a = static_cast<float>(w >> 24) / 255.0f;
      Rgba& p = c.at(x, y);
      // A premultiplied pixel without alpha holds no colour and cannot be divided back, so the
      // canvas keeps its former colour there, and ColourBmp still writes it.
      if (a <= 0) {
        p = Rgba{p.r, p.g, p.b, 0};
        continue;
      }
      p = Rgba{Clamp01(static_cast<float>((w >> 16) & 255) / 255.0f / a),
               Clamp01(static_cast<float>((w >> 8) & 255) / 255.0f / a),
               Clamp01(static_cast<float>(w & 255) / 255.0f / a), a};
    }
  }
  cairo_surface_destroy(surface);
}

void SetColour(cairo_t* cr, Rgba k) { cairo_set_source_rgba(cr, k.r, k.g, k.b, k.a); }

// Takes x, y pairs and drops an odd value left at the end. After cairo_new_path there is no
// current point, so the first cairo_line_to acts as a move.
void PolygonPath(cairo_t* cr, const std::vector<float>& xy, bool closed) {
  cairo_new_path(cr);
  for (size_t i = 0; i + 1 < xy.size(); i += 2) cairo_line_to(cr, xy[i], xy[i + 1]);
  if (closed) cairo_close_path(cr);
}

// The caller owns the pattern and must release it with cairo_pattern_destroy, even after setting
// it as a source. Beyond radius the edge colour goes on, cairo's default for gradients.
cairo_pattern_t* RadialPattern(float cx, float cy, float radius, Rgba centre, Rgba edge) {
  cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  cairo_pattern_add_color_stop_rgba(p, 0, centre.r, centre.g, centre.b, centre.a);
  cairo_pattern_add_color_stop_rgba(p, 1, edge.r, edge.g, edge.b, edge.a);
  return p;
}

cairo_pattern_t* LinearPattern(float x0, float y0, float x1, float y1, Rgba from, Rgba to) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  cairo_pattern_add_color_stop_rgba(p, 0, from.r, from.g, from.b, from.a);
  cairo_pattern_add_color_stop_rgba(p, 1, to.r, to.g, to.b, to.a);
  return p;
}

void FillPolygon(Canvas& c, const std::vector<float>& xy, Rgba colour) {
  Paint(c, [&](cairo_t* cr) {
    PolygonPath(cr, xy, true);
    SetColour(cr, colour);
    cairo_fill(cr);
  });
}

void StrokePolygon(Canvas& c, const std::vector<float>& xy, Rgba colour, float width, bool closed) {
  Paint(c, [&](cairo_t* cr) {
    PolygonPath(cr, xy, closed);
    SetColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  });
}

namespace {
// A unit circle stretched by the matrix, so rx and ry must not be zero. The matrix is restored
// before any stroke, which keeps the outline equally wide all round.
void EllipsePath(cairo_t* cr, float cx, float cy, float rx, float ry) {
  cairo_new_path(cr);
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_arc(cr, 0, 0, 1, 0, 6.283185307179586);
  cairo_restore(cr);
  cairo_close_path(cr);
}
}  // namespace

void FillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Rgba colour) {
  Paint(c, [&](cairo_t* cr) {
    EllipsePath(cr, cx, cy, rx, ry);
    SetColour(cr, colour);
    cairo_fill(cr);
  });
}

void StrokeEllipse(Canvas& c, float cx, float cy, float rx, float ry, Rgba colour, float width) {
  Paint(c, [&](cairo_t* cr) {
    EllipsePath(cr, cx, cy, rx, ry);
    SetColour(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
  });
}

// Smooth noise that scales brightness: random values on a grid of cells by cells squares are
// blended between their four corners. The same seed gives the same grain, and alpha is untouched.
void Grain(Canvas& c, uint32_t seed, float amount, int cells) {
  auto value = [&](int gx, int gy) {
    return static_cast<float>(HashBits(seed * 7919u + static_cast<uint32_t>(gx) * 92821u + static_cast<uint32_t>(gy)) & 0xFFFF) /
           65535.0f;
  };
  for (int y = 0; y < c.size; ++y) {
    for (int x = 0; x < c.size; ++x) {
      // On a canvas of 256 with 8 cells, x = 48 gives 1.5: grid column 1, halfway to column 2.
      const float fx = static_cast<float>(x) / c.size * cells, fy = static_cast<float>(y) / c.size * cells;
      const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
      const float tx = fx - ix, ty = fy - iy;
      const float v = (value(ix, iy) * (1 - tx) + value(ix + 1, iy) * tx) * (1 - ty) +
                      (value(ix, iy + 1) * (1 - tx) + value(ix + 1, iy + 1) * tx) * ty;
      // With amount 0.2 the factor runs from 0.8 to 1.2. All three channels share it, so the hue
      // holds until a channel is clamped.
      const float k = 1 + (v - 0.5f) * 2 * amount;
      Rgba& p = c.at(x, y);
      p.r = Clamp01(p.r * k);
      p.g = Clamp01(p.g * k);
      p.b = Clamp01(p.b * k);
    }
  }
}

// Adds rectangles to the current path; starting the path and filling it are left to the caller.
// The text is centred on cx and cy and is h high.
void BlockTextPath(cairo_t* cr, const std::string& text, float cx, float cy, float h) {
  const float cell = h / 7.0f;
  const float advance = cell * 6.0f;
  // The last letter has no gap after it: two letters at h = 0.7 have cells of 0.1 and span 2 * 0.6
  // - 0.1 = 1.1, so they start 0.55 left of cx.
  float left = cx - (advance * static_cast<float>(text.size()) - cell) / 2;
  for (char ch : text) {
    const Glyph* g = nullptr;
    for (const Glyph& k : kGlyphs)
      if (k.ch == ch) g = &k;
    // A character without a glyph, such as a blank or a small letter, draws nothing but still
    // takes its advance.
    if (g) {
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (g->rows[row] & (0x10 >> col))
            cairo_rectangle(cr, left + col * cell, cy + h / 2 - (row + 1) * cell, cell, cell);
    }
    left += advance;
  }
}

void BlockText(Canvas& c, const std::string& text, float cx, float cy, float h, Rgba colour) {
  Paint(c, [&](cairo_t* cr) {
    cairo_new_path(cr);
    BlockTextPath(cr, text, cx, cy, h);
    SetColour(cr, colour);
    cairo_fill(cr);
  });
}

std::vector<uint8_t> ColourBmp(const Canvas& c) { return Bmp24(c, false); }
std::vector<uint8_t> AlphaBmp(const Canvas& c) { return Bmp24(c, true); }

// The result is 268 header bytes plus 32 for each vertex, numbers low byte first: three vertices
// make 364 bytes.
std::vector<uint8_t> HecBytes(const HecModel& m) {
  // Starting from zeros leaves the header words not set below at 0 and ends both image names.
  std::vector<uint8_t> v(268, 0);
  auto word = [&](size_t offset, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
  };
  word(0x04, 1);
  word(0x08, static_cast<uint32_t>(m.vertices.size()));
  word(0x0C, m.kind);
  word(0x10, 32);
  word(0x14, m.primitiveType);
  word(0x18, m.primitiveCount);
  word(0x34, m.destBlend);
  word(0x38, m.depthWrite);
  word(0x3C, m.textureId);
  word(0x40, m.textureSize);
  word(0x44, m.stage1Texture);
  // The name fields are 64 and 128 bytes long, and the copies stop at 63 and 127, so a longer name
  // is cut but keeps its closing zero.
  std::memcpy(&v[0x4C], m.colourImage.c_str(), std::min<size_t>(m.colourImage.size(), 63));
  std::memcpy(&v[0x8C], m.alphaImage.c_str(), std::min<size_t>(m.alphaImage.size(), 127));
  for (const HecVertex& vert : m.vertices) {
    // This order is the vertex layout in the output; its eight floats make up the 32 written at
    // 0x10.
    const float f[8] = {vert.x, vert.y, vert.z, vert.nx, vert.ny, vert.nz, vert.u, vert.v};
    for (float x : f) {
      uint32_t bits;
      std::memcpy(&bits, &x, 4);
      for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
  }
  return v;
}
