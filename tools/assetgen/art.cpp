#include "art.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

void ToCanvas(const Canvas& c, float ux, float uy, float* px, float* py) {
  *px = (ux + 1.0f) * 0.5f * static_cast<float>(c.size);
  *py = (1.0f - uy) * 0.5f * static_cast<float>(c.size);
}

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0f;
  t = std::clamp(t, 0.0f, 1.0f);
  const float ex = ax + t * dx - px, ey = ay + t * dy - py;
  return std::sqrt(ex * ex + ey * ey);
}

uint32_t Hash(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

// 5 x 7 block letters, one row per byte, bit 4 the left column.
struct Glyph {
  char ch;
  uint8_t rows[7];
};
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

void PutU16(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back(static_cast<uint8_t>(x));
  v.push_back(static_cast<uint8_t>(x >> 8));
}
void PutU32(std::vector<uint8_t>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}

std::vector<uint8_t> Bmp24(const Canvas& c, bool alpha) {
  const int n = c.size;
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

void PaintOver(Canvas& c, int x, int y, Rgba s) {
  if (x < 0 || y < 0 || x >= c.size || y >= c.size || s.a <= 0) return;
  Rgba& d = c.at(x, y);
  const float a = Clamp01(s.a);
  const float outA = a + d.a * (1 - a);
  if (outA <= 0) return;
  d.r = (s.r * a + d.r * d.a * (1 - a)) / outA;
  d.g = (s.g * a + d.g * d.a * (1 - a)) / outA;
  d.b = (s.b * a + d.b * d.a * (1 - a)) / outA;
  d.a = outA;
}

void RadialGlow(Canvas& c, Rgba colour, float radius, float power) {
  for (int y = 0; y < c.size; ++y) {
    for (int x = 0; x < c.size; ++x) {
      const float ux = (x + 0.5f) / c.size * 2 - 1, uy = 1 - (y + 0.5f) / c.size * 2;
      const float d = std::sqrt(ux * ux + uy * uy) / radius;
      if (d >= 1) continue;
      const float k = std::pow(1 - d, power);
      PaintOver(c, x, y, Rgba{colour.r, colour.g, colour.b, colour.a * k});
    }
  }
}

void FillPolygon(Canvas& c, const std::vector<float>& xy, Rgba colour) {
  const size_t n = xy.size() / 2;
  for (int y = 0; y < c.size; ++y) {
    for (int x = 0; x < c.size; ++x) {
      const float ux = (x + 0.5f) / c.size * 2 - 1, uy = 1 - (y + 0.5f) / c.size * 2;
      bool inside = false;
      for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const float xi = xy[2 * i], yi = xy[2 * i + 1], xj = xy[2 * j], yj = xy[2 * j + 1];
        if (((yi > uy) != (yj > uy)) && (ux < (xj - xi) * (uy - yi) / (yj - yi) + xi)) inside = !inside;
      }
      if (inside) PaintOver(c, x, y, colour);
    }
  }
}

void StrokePolygon(Canvas& c, const std::vector<float>& xy, Rgba colour, float width, bool closed) {
  const size_t n = xy.size() / 2;
  std::vector<float> p(xy.size());
  for (size_t i = 0; i < n; ++i) ToCanvas(c, xy[2 * i], xy[2 * i + 1], &p[2 * i], &p[2 * i + 1]);
  const float half = width * 0.5f * static_cast<float>(c.size) * 0.5f;
  for (int y = 0; y < c.size; ++y) {
    for (int x = 0; x < c.size; ++x) {
      float best = 1e9f;
      for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
        const size_t j = (i + 1) % n;
        best = std::min(best, SegmentDistance(x + 0.5f, y + 0.5f, p[2 * i], p[2 * i + 1], p[2 * j], p[2 * j + 1]));
      }
      const float cover = Clamp01(half + 0.5f - best);
      if (cover > 0) PaintOver(c, x, y, Rgba{colour.r, colour.g, colour.b, colour.a * cover});
    }
  }
}

void FillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Rgba colour) {
  for (int y = 0; y < c.size; ++y) {
    for (int x = 0; x < c.size; ++x) {
      const float ux = (x + 0.5f) / c.size * 2 - 1, uy = 1 - (y + 0.5f) / c.size * 2;
      const float dx = (ux - cx) / rx, dy = (uy - cy) / ry;
      if (dx * dx + dy * dy <= 1) PaintOver(c, x, y, colour);
    }
  }
}

void StrokeEllipse(Canvas& c, float cx, float cy, float rx, float ry, Rgba colour, float width) {
  std::vector<float> pts;
  for (int i = 0; i < 48; ++i) {
    const float t = static_cast<float>(i) / 48.0f * 6.2831853f;
    pts.push_back(cx + rx * std::cos(t));
    pts.push_back(cy + ry * std::sin(t));
  }
  StrokePolygon(c, pts, colour, width, true);
}

void Grain(Canvas& c, uint32_t seed, float amount, int cells) {
  auto value = [&](int gx, int gy) {
    return static_cast<float>(Hash(seed * 7919u + static_cast<uint32_t>(gx) * 92821u + static_cast<uint32_t>(gy)) & 0xFFFF) /
           65535.0f;
  };
  for (int y = 0; y < c.size; ++y) {
    for (int x = 0; x < c.size; ++x) {
      const float fx = static_cast<float>(x) / c.size * cells, fy = static_cast<float>(y) / c.size * cells;
      const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
      const float tx = fx - ix, ty = fy - iy;
      const float v = (value(ix, iy) * (1 - tx) + value(ix + 1, iy) * tx) * (1 - ty) +
                      (value(ix, iy + 1) * (1 - tx) + value(ix + 1, iy + 1) * tx) * ty;
      const float k = 1 + (v - 0.5f) * 2 * amount;
      Rgba& p = c.at(x, y);
      p.r = Clamp01(p.r * k);
      p.g = Clamp01(p.g * k);
      p.b = Clamp01(p.b * k);
    }
  }
}

void BlockText(Canvas& c, const std::string& text, float cx, float cy, float h, Rgba colour) {
  const float cell = h / 7.0f;
  const float advance = cell * 6.0f;
  const float total = advance * static_cast<float>(text.size()) - cell;
  float left = cx - total / 2;
  for (char ch : text) {
    const Glyph* g = nullptr;
    for (const Glyph& k : kGlyphs)
      if (k.ch == ch) g = &k;
    if (g) {
      for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 5; ++col) {
          if (!(g->rows[row] & (0x10 >> col))) continue;
          const float x0 = left + col * cell, y0 = cy + h / 2 - row * cell;
          FillPolygon(c, {x0, y0, x0 + cell, y0, x0 + cell, y0 - cell, x0, y0 - cell}, colour);
        }
      }
    }
    left += advance;
  }
}

std::vector<uint8_t> ColourBmp(const Canvas& c) { return Bmp24(c, false); }
std::vector<uint8_t> AlphaBmp(const Canvas& c) { return Bmp24(c, true); }

std::vector<uint8_t> HecBytes(const HecModel& m) {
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
  word(0x3C, m.textureId);
  word(0x40, m.textureSize);
  word(0x44, m.stage1Texture);
  std::memcpy(&v[0x4C], m.colourImage.c_str(), std::min<size_t>(m.colourImage.size(), 63));
  std::memcpy(&v[0x8C], m.alphaImage.c_str(), std::min<size_t>(m.alphaImage.size(), 127));
  for (const HecVertex& vert : m.vertices) {
    const float f[8] = {vert.x, vert.y, vert.z, vert.nx, vert.ny, vert.nz, vert.u, vert.v};
    for (float x : f) {
      uint32_t bits;
      std::memcpy(&bits, &x, 4);
      for (int i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }
  }
  return v;
}
