// The HUD, icons, windows, galaxy map, backdrops and intro.
//
// One look for every screen piece: dark translucent blue-grey panels with bright cyan and white
// edges. Each image is drawn in the pixels it covers on a 1280 x 960 screen (one clip unit is
// 640 pixels across and 480 up), so strokes keep their width however the square texture is
// stretched onto its quad. Backdrops are periodic so they tile without seams.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <tuple>
#include <cstdio>
#include <string>

#include "model_art.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kPxX = 640.0f, kPxY = 480.0f;   // screen pixels per clip unit at 1280 x 960
// Pixels round a window's frame, at its left, top, right and bottom.
struct WindowMargins {
  float left, top, right, bottom;
};
// The shadow round a window, outside its frame. None above a popup, whose frame meets a row of
// the page, nor at the left of a message box, whose frame meets the ship lists' rows there, nor
// below it, where a line of the new pilot's page starts just under it.
constexpr WindowMargins kPageShadow{12, 4, 12, 4}, kPopupShadow{12, 0, 12, 4}, kMessageShadow{0, 4, 12, 0};
// How far round its frame a window's background reaches, clear beyond the shadow: it writes
// depth there too, so what of the page it overlaps is hidden whole rather than cut at the frame.
// A popup stands over the right of a page's list, over its footer's help lines and its Back and
// Help buttons: it reaches over the rows to their left end, up over a row of two lines that its
// frame meets, and over the footer to the screen's bottom. A message box stands over rows that
// reach past its right side and under the line above it. On the ship screens it reaches down
// over the second of the lists' rows of two lines, to where the next row begins; left of it the
// ship panel's lines end short of its frame. On the title it reaches left over the controls
// rows, which begin two columns before it, and down over the bottom of a new pilot's line,
// short of the next. A page fills the screen.
constexpr WindowMargins kPopupReach{147, 40, 68, 36}, kMessageReach{0, 30, 186, 20},
    kTitleMessageReach{80, 30, 186, 3.6f};

// The palette.
constexpr Rgba kPanelTop{0.13f, 0.18f, 0.25f, 0.88f};
constexpr Rgba kPanelBottom{0.05f, 0.08f, 0.12f, 0.88f};
constexpr Rgba kCyan{0.35f, 0.85f, 1.0f, 1.0f};
constexpr Rgba kCyanDim{0.25f, 0.45f, 0.6f, 1.0f};
constexpr Rgba kWhite{0.9f, 0.98f, 1.0f, 1.0f};
constexpr Rgba kGreen{0.35f, 1.0f, 0.55f, 1.0f};
constexpr Rgba kAmber{1.0f, 0.7f, 0.2f, 1.0f};
constexpr Rgba kRed{1.0f, 0.28f, 0.22f, 1.0f};
constexpr Rgba kViolet{0.7f, 0.5f, 1.0f, 1.0f};

Rgba WithAlpha(Rgba k, float a) { return Rgba{k.r, k.g, k.b, a}; }
Rgba Mix(Rgba a, Rgba b, float t) {
  return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Unit(uint32_t h) { return static_cast<float>(h & 0xFFFFFF) / 16777216.0f; }

// Draws on the canvas in the pixels of a wPx x hPx piece of screen: origin top-left, y down.
void PaintPx(Canvas& c, float wPx, float hPx, const std::function<void(cairo_t*)>& draw) {
  Paint(c, [&](cairo_t* cr) {
    cairo_translate(cr, -1, 1);
    cairo_scale(cr, 2.0 / wPx, -2.0 / hPx);
    draw(cr);
  });
}

void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
  cairo_close_path(cr);
}

void FillWith(cairo_t* cr, cairo_pattern_t* p) {
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
}

void Stroke(cairo_t* cr, Rgba k, double width) {
  SetColour(cr, k);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// A soft halo: the current path stroked wide and faint, then narrower and brighter.
void Halo(cairo_t* cr, Rgba k, double width) {
  cairo_path_t* path = cairo_copy_path(cr);
  for (int i = 4; i >= 1; --i) {
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    SetColour(cr, WithAlpha(k, k.a * 0.12f));
    cairo_set_line_width(cr, width * i);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
  cairo_append_path(cr, path);
  cairo_path_destroy(path);
}

// ---- Geometry -------------------------------------------------------------------------------

void Vertex(HecModel& m, float x, float y, float u, float v) { m.vertices.push_back({x, y, 0, 0, 0, -1, u, v}); }

// A quad whose top-left corner stands at the sprite, w across and h down.
void CornerQuad(HecModel& m, float w, float h) { Quad(m, w / 2, h / 2, w / 2, -h / 2); }

// A box look anchored at its top-left corner, w x h clip units, in three slices: the rounded
// ends keep their shape at any width while the middle stretches the texture's centre column.
// The texture holds a box as wide as it is tall; each end takes half of it.
void SlicedBox(HecModel& m, float w, float h) {
  const float cap = std::min(w / 2, h * kPxY / kPxX / 2);
  const float xs[4] = {0, cap, w - cap, w};
  const float us[4] = {0, 0.5f, 0.5f, 1};
  m.primitiveType = kStrip;
  m.vertices.clear();
  for (int i = 0; i < 4; ++i) {
    Vertex(m, xs[i], -h, us[i], 1);
    Vertex(m, xs[i], 0, us[i], 0);
  }
  m.primitiveCount = 6;
}

// A window background anchored at its top-left corner in nine slices: the corners keep their
// pixel size, the edges and middle stretch the texture's centre row and column. The shadow
// margins lie in the texture round the frame; past them, where the reach is wider, strips of the
// texture's clear corner texel go on to the reach.
void NineSliceWindow(HecModel& m, float w, float h, float cornerPx, WindowMargins shadow, WindowMargins reach) {
  const float cx = cornerPx / kPxX, cy = cornerPx / kPxY;
  const float l = shadow.left / kPxX, t = shadow.top / kPxY, r = shadow.right / kPxX, b = shadow.bottom / kPxY;
  const float xs[4] = {-l, cx - l, w + r - cx, w + r}, ys[4] = {t, t - cy, -(h + b - cy), -(h + b)};
  const float uv[4] = {0, 0.5f, 0.5f, 1};
  m.primitiveType = kTriList;
  m.vertices.clear();
  // Two clockwise triangles per cell, as the strips are.
  auto cell = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    Vertex(m, x0, y1, u0, v1);
    Vertex(m, x0, y0, u0, v0);
    Vertex(m, x1, y1, u1, v1);
    Vertex(m, x1, y1, u1, v1);
    Vertex(m, x0, y0, u0, v0);
    Vertex(m, x1, y0, u1, v0);
  };
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) cell(xs[i], ys[j], xs[i + 1], ys[j + 1], uv[i], uv[j], uv[i + 1], uv[j + 1]);
  const float L = -reach.left / kPxX, T = reach.top / kPxY, R = w + reach.right / kPxX, B = -(h + reach.bottom / kPxY);
  const float clear = 0.5f / 128;   // the middle of the corner texel
  if (L < xs[0]) cell(L, T, xs[0], B, clear, clear, clear, clear);
  if (R > xs[3]) cell(xs[3], T, R, B, clear, clear, clear, clear);
  if (T > ys[0]) cell(std::min(L, xs[0]), T, std::max(R, xs[3]), ys[0], clear, clear, clear, clear);
  if (B < ys[3]) cell(std::min(L, xs[0]), ys[3], std::max(R, xs[3]), B, clear, clear, clear, clear);
  m.primitiveCount = static_cast<uint32_t>(m.vertices.size() / 3);
}

// A centred quad whose texture repeats every `period` clip units, for the tiling backdrops.
void TiledQuad(HecModel& m, float half, float period) {
  Quad(m, half, half);
  for (HecVertex& v : m.vertices) {
    v.u = (v.x + half) / period;
    v.v = (half - v.y) / period;
  }
}

// ---- Periodic noise for the backdrops ---------------------------------------------------------

// Value noise on a lattice of `period` cells across the image, wrapped, so the image tiles.
float PeriodicNoise(uint32_t seed, float x, float y, int period) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - ix, fy = y - iy;
  auto at = [&](int gx, int gy) {
    gx = ((gx % period) + period) % period;
    gy = ((gy % period) + period) % period;
    return Unit(HashBits(seed * 0x9E3779B9u + static_cast<uint32_t>(gx) * 73856093u + static_cast<uint32_t>(gy) * 19349663u));
  };
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
  const float b = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
  return a + (b - a) * sy;
}

// Fractal sum of periodic octaves; u, v in 0..1 of one tile. Result about 0..1.
float PeriodicFbm(uint32_t seed, float u, float v, int basePeriod, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  int period = basePeriod;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * PeriodicNoise(seed + static_cast<uint32_t>(o) * 101u, u * period, v * period, period);
    norm += amp;
    amp *= 0.5f;
    period *= 2;
  }
  return sum / norm;
}

// Stars scattered over one tile and drawn with their wrapped copies, in texel units (y down).
// Texels are `sx` x `sy` screen pixels, so each star is drawn round on the screen.
void StarField(Canvas& c, uint32_t seed, int count, float sx, float sy, float brightness) {
  const float n = static_cast<float>(c.size);
  PaintPx(c, n, n, [&](cairo_t* cr) {
    for (int i = 0; i < count; ++i) {
      const uint32_t h = HashBits(seed + static_cast<uint32_t>(i) * 2654435761u);
      const float x = Unit(h) * n, y = Unit(HashBits(h)) * n;
      const float pick = Unit(HashBits(h + 7));
      const float rPx = pick < 0.85f ? 0.55f + 0.5f * pick : 1.0f + 1.6f * (pick - 0.85f) / 0.15f;
      const float b = brightness * (0.35f + 0.65f * Unit(HashBits(h + 3)));
      const float hue = Unit(HashBits(h + 11));
      const Rgba k = hue < 0.2f ? Rgba{1.0f, 0.85f, 0.7f, 1} : hue < 0.45f ? Rgba{0.75f, 0.85f, 1.0f, 1} : Rgba{0.95f, 0.97f, 1.0f, 1};
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const float cx = x + dx * n, cy = y + dy * n;
          const float reach = 4 * rPx / std::min(sx, sy) + 2;
          if (cx < -reach || cy < -reach || cx > n + reach || cy > n + reach) continue;
          cairo_save(cr);
          cairo_translate(cr, cx, cy);
          cairo_scale(cr, 1.0 / sx, 1.0 / sy);
          if (rPx > 1.2f) {   // the bright ones get a halo
            cairo_pattern_t* p = RadialPattern(0, 0, rPx * 4, WithAlpha(k, 0.35f * b), WithAlpha(k, 0));
            cairo_arc(cr, 0, 0, rPx * 4, 0, 2 * kPi);
            cairo_set_source(cr, p);
            cairo_fill(cr);
            cairo_pattern_destroy(p);
          }
          cairo_pattern_t* p = RadialPattern(0, 0, rPx, WithAlpha(k, b), WithAlpha(k, 0));
          cairo_pattern_add_color_stop_rgba(p, 0.45, k.r, k.g, k.b, b * 0.8);
          cairo_arc(cr, 0, 0, rPx, 0, 2 * kPi);
          cairo_set_source(cr, p);
          cairo_fill(cr);
          cairo_pattern_destroy(p);
          cairo_restore(cr);
        }
    }
  });
}

// A tile of cloud: density from periodic noise shaped into wisps, in the tint's colour.
void CloudTile(Canvas& c, uint32_t seed, Rgba tint, Rgba tint2, float density, int basePeriod, float sharp) {
  const int n = c.size;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
      // Warp the lookup by a second field for swirls; both are periodic, so the result is too.
      const float wu = PeriodicFbm(seed + 17, u, v, basePeriod, 3) - 0.5f;
      const float wv = PeriodicFbm(seed + 29, u, v, basePeriod, 3) - 0.5f;
      // Sums of octaves bunch round one half: stretch them to use the whole range.
      const float f = std::clamp((PeriodicFbm(seed, u + 0.12f * wu, v + 0.12f * wv, basePeriod, 5) - 0.5f) * 2.6f + 0.5f,
                                 0.0f, 1.0f);
      float d = std::clamp((f - (1 - density)) / density, 0.0f, 1.0f);
      d = std::pow(d, sharp);
      const float t = PeriodicFbm(seed + 41, u, v, basePeriod * 2, 2);
      const Rgba k = Mix(tint, tint2, std::clamp(t * 1.6f - 0.3f, 0.0f, 1.0f));
      c.at(x, y) = Rgba{k.r, k.g, k.b, std::clamp(d * k.a, 0.0f, 1.0f)};
    }
}

// ---- Screen pieces --------------------------------------------------------------------------

// The face of a button, drawn as a square box of `px` pixels (its ends; the middle stretches).
void ButtonFace(Canvas& c, float px, bool on, bool popup) {
  PaintPx(c, px, px, [&](cairo_t* cr) {
    const double m = px * 0.06, r = px * (popup ? 0.22 : 0.3);
    const double x = m, y = m, w = px - 2 * m, h = px - 2 * m;
    if (on) {   // a cyan glow behind the lit face
      RoundRect(cr, x, y, w, h, r);
      Halo(cr, WithAlpha(kCyan, 0.7f), px * 0.025);
      cairo_new_path(cr);
    }
    RoundRect(cr, x, y, w, h, r);
    const Rgba top = on ? Rgba{0.22f, 0.46f, 0.66f, 0.95f} : Rgba{0.14f, 0.19f, 0.27f, 0.85f};
    const Rgba bottom = on ? Rgba{0.08f, 0.22f, 0.36f, 0.95f} : Rgba{0.05f, 0.08f, 0.12f, 0.85f};
    FillWith(cr, LinearPattern(0, y, 0, y + h, top, bottom));
    Stroke(cr, on ? kWhite : kCyanDim, px * (on ? 0.05 : 0.035));
    // The bevel: a light line under the top edge, a dark one over the bottom.
    const double in = px * 0.11;
    cairo_move_to(cr, x + r * 0.8, y + in);
    cairo_line_to(cr, x + w - r * 0.8, y + in);
    Stroke(cr, WithAlpha(kWhite, on ? 0.45f : 0.16f), px * 0.03);
    cairo_move_to(cr, x + r * 0.8, y + h - in);
    cairo_line_to(cr, x + w - r * 0.8, y + h - in);
    Stroke(cr, Rgba{0, 0, 0, 0.35f}, px * 0.03);
  });
}

// An arrow on a square button of `px` pixels: dir 0 left, 1 right, 2 up, 3 down.
void ButtonArrow(Canvas& c, float px, int dir, bool on) {
  PaintPx(c, px, px, [&](cairo_t* cr) {
    cairo_translate(cr, px / 2, px / 2);
    cairo_rotate(cr, dir == 0 ? kPi : dir == 1 ? 0 : dir == 2 ? -kPi / 2 : kPi / 2);
    const double s = px * 0.2;
    cairo_move_to(cr, s * 1.1, 0);
    cairo_line_to(cr, -s * 0.7, -s * 1.05);
    cairo_line_to(cr, -s * 0.35, 0);
    cairo_line_to(cr, -s * 0.7, s * 1.05);
    cairo_close_path(cr);
    if (on) Halo(cr, WithAlpha(kCyan, 0.8f), px * 0.03);
    FillWith(cr, LinearPattern(0, -s, 0, s, on ? kWhite : Rgba{0.6f, 0.72f, 0.82f, 1},
                               on ? Rgba{0.6f, 0.9f, 1, 1} : Rgba{0.35f, 0.45f, 0.55f, 1}));
    Stroke(cr, Rgba{0, 0.05f, 0.1f, 0.6f}, px * 0.02);
  });
}

// A window background of `px` pixels square whose centre row and column stretch, its frame
// inside the margins.
void WindowFace(Canvas& c, float px, WindowMargins margin) {
  // The shadow first, under the face: dark at the frame and fading out to nothing at the margin's
  // end, so no band of it stands out. The window's background writes depth over it too, so what
  // it overlaps of the window under it is gone rather than cut at the frame.
  const float faceW = px - margin.left - margin.right, faceH = px - margin.top - margin.bottom, radius = 14.0f;
  const float texel = px / static_cast<float>(c.size);
  const float midX = margin.left + faceW / 2, midY = margin.top + faceH / 2;
  for (int y = 0; y < c.size; ++y)
    for (int x = 0; x < c.size; ++x) {
      const float fx = (static_cast<float>(x) + 0.5f) * texel - midX;
      const float fy = (static_cast<float>(y) + 0.5f) * texel - midY;
      const float qx = std::fabs(fx) - (faceW / 2 - radius), qy = std::fabs(fy) - (faceH / 2 - radius);
      const float out = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - radius;
      // The margin on the side the texel lies out at; none there, no shadow.
      const bool beside = std::fabs(fx) - faceW / 2 > std::fabs(fy) - faceH / 2;
      const float side = beside ? (fx < 0 ? margin.left : margin.right) : (fy < 0 ? margin.top : margin.bottom);
      const float t = side > 0 ? std::clamp(out / side, 0.0f, 1.0f) : (out > 0 ? 1.0f : 0.0f);
      c.at(x, y) = Rgba{0, 0.01f, 0.03f, 0.6f * (1 - t) * (1 - t)};
    }
  PaintPx(c, px, px, [&](cairo_t* cr) {
    cairo_translate(cr, margin.left, margin.top);
    const double m = 1.5, r = radius;
    RoundRect(cr, m, m, faceW - 2 * m, faceH - 2 * m, r);
    SetColour(cr, WithAlpha(kPanelBottom, 0.9f));
    cairo_fill_preserve(cr);
    Stroke(cr, kCyan, 2.2);
    RoundRect(cr, 6, 6, faceW - 12, faceH - 12, r * 0.7);
    Stroke(cr, WithAlpha(kCyan, 0.3f), 1.0);
    // Bright corner brackets, 27 pixels along each edge from the corner.
    for (int k = 0; k < 4; ++k) {
      cairo_save(cr);
      const bool right = k == 1 || k == 2, bottom = k >= 2;
      cairo_translate(cr, right ? faceW : 0, bottom ? faceH : 0);
      cairo_scale(cr, right ? -1 : 1, bottom ? -1 : 1);
      cairo_move_to(cr, m + 1, 27);
      cairo_line_to(cr, m + 1, m + r);
      cairo_arc(cr, m + r + 1, m + r + 1, r, kPi, 1.5 * kPi);
      cairo_line_to(cr, 27, m + 1);
      Stroke(cr, kWhite, 2.0);
      cairo_restore(cr);
    }
  });
}

// The title in DejaVu Sans Bold through FreeType: the path of the text centred at (0, 0),
// `width` wide in the current units. False when the font cannot be opened.
bool TitlePath(cairo_t* cr, const char* text, double width) {
  static FT_Library lib = nullptr;
  static FT_Face face = nullptr;
  if (!lib && FT_Init_FreeType(&lib)) return false;
  if (!face && FT_New_Face(lib, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, &face)) {
    std::fprintf(stderr, "cannot open DejaVuSans-Bold.ttf (package fonts-dejavu-core)\n");
    return false;
  }
  cairo_font_face_t* ff = cairo_ft_font_face_create_for_ft_face(face, 0);
  cairo_set_font_face(cr, ff);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
  cairo_set_font_size(cr, 100);
  cairo_text_extents_t e;
  cairo_text_extents(cr, text, &e);
  const double size = 100 * width / e.x_advance;
  cairo_set_font_size(cr, size);
  cairo_text_extents(cr, text, &e);
  cairo_new_path(cr);
  cairo_move_to(cr, -(e.x_bearing + e.width / 2), -(e.y_bearing + e.height / 2));
  cairo_text_path(cr, text);
  cairo_set_font_face(cr, nullptr);
  cairo_font_face_destroy(ff);
  return true;
}

// The title as drawn over a square of n px, centred.
void TitleArt(cairo_t* cr, double n) {
  {
    cairo_translate(cr, n / 2, n / 2);
    // Letters stretched a little taller: the face reads as a game title, not a label.
    cairo_scale(cr, 1.0, 1.25);
    if (!TitlePath(cr, "KELDRAVIN", n * 0.74)) return;
    cairo_path_t* text = cairo_copy_path(cr);
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    // A blue halo, a dark rim, a metal face and a bright top edge.
    Halo(cr, Rgba{0.3f, 0.6f, 1.0f, 0.9f}, n * 0.008);
    Stroke(cr, Rgba{0.02f, 0.05f, 0.12f, 1}, n * 0.012);
    cairo_append_path(cr, text);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0.0, 1.0, 1.0, 1.0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.45, 0.72, 0.86, 1.0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.52, 0.32, 0.5, 0.78, 1);
    cairo_pattern_add_color_stop_rgba(p, 1.0, 0.55, 0.78, 1.0, 1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    Stroke(cr, Rgba{0.75f, 0.92f, 1.0f, 0.6f}, n * 0.0025);
    // A rule under the title, tapering to nothing at its ends.
    const double ry = y1 + n * 0.035, half = (x1 - x0) * 0.55;
    cairo_pattern_t* rule = cairo_pattern_create_linear(-half, 0, half, 0);
    cairo_pattern_add_color_stop_rgba(rule, 0.0, 0.35, 0.85, 1.0, 0);
    cairo_pattern_add_color_stop_rgba(rule, 0.5, 0.85, 0.97, 1.0, 1);
    cairo_pattern_add_color_stop_rgba(rule, 1.0, 0.35, 0.85, 1.0, 0);
    cairo_rectangle(cr, -half, ry - n * 0.003, 2 * half, n * 0.006);
    cairo_set_source(cr, rule);
    cairo_fill(cr);
    cairo_pattern_destroy(rule);
    cairo_path_destroy(text);
  }
}

// The title fills only a band of a 1024 px square; that band, in two halves one above the
// other, fits a 512 px texture at the same sharpness. The model is the two quads showing them.
void DrawTitle(Drawn& d) {
  constexpr double kBand[4] = {96, 396, 928, 596};   // x0, y0, x1, y1 in the 1024 px square
  constexpr double kHalfW = (kBand[2] - kBand[0]) / 2, kHalfH = kBand[3] - kBand[1];
  constexpr double kAt[2][2] = {{48, 40}, {48, 272}};   // each half's place in the 512 px image
  constexpr double kMargin = 2;   // drawn past each half's edges, so filtering finds no seam
  PaintPx(*d.Texture(512), 512, 512, [&](cairo_t* cr) {
    for (int half = 0; half < 2; ++half) {
      cairo_save(cr);
      cairo_rectangle(cr, kAt[half][0] - kMargin, kAt[half][1] - kMargin, kHalfW + 2 * kMargin, kHalfH + 2 * kMargin);
      cairo_clip(cr);
      cairo_translate(cr, kAt[half][0] - (kBand[0] + half * kHalfW), kAt[half][1] - kBand[1]);
      TitleArt(cr, 1024);
      cairo_restore(cr);
    }
  });
  // The quad is 11 units across the 1024 px square, as the title's size on screen asks.
  constexpr float kUnit = 11.0f / 1024.0f;
  HecModel& m = d.model;
  m.primitiveType = kTriList;
  m.primitiveCount = 4;
  m.vertices.clear();
  for (int half = 0; half < 2; ++half) {
    const float x0 = static_cast<float>(kBand[0] + half * kHalfW - 512) * kUnit;
    const float x1 = x0 + static_cast<float>(kHalfW) * kUnit;
    const float top = static_cast<float>(512 - kBand[1]) * kUnit, bottom = static_cast<float>(512 - kBand[3]) * kUnit;
    const float u0 = static_cast<float>(kAt[half][0] / 512), u1 = static_cast<float>((kAt[half][0] + kHalfW) / 512);
    const float v0 = static_cast<float>(kAt[half][1] / 512), v1 = static_cast<float>((kAt[half][1] + kHalfH) / 512);
    const HecVertex a{x0, bottom, 0, 0, 0, -1, u0, v1}, b{x0, top, 0, 0, 0, -1, u0, v0};
    const HecVertex c{x1, bottom, 0, 0, 0, -1, u1, v1}, e{x1, top, 0, 0, 0, -1, u1, v0};
    for (const HecVertex& v : {a, b, c, c, b, e}) m.vertices.push_back(v);   // clockwise, as Quad's strip
  }
}

// A radial glow whose falloff is smooth to the very edge: pow(1 - d, power) times a soft core.
void SoftGlow(Canvas& c, Rgba k, float power, float core) {
  const int n = c.size;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float ux = (x + 0.5f) / n * 2 - 1, uy = (y + 0.5f) / n * 2 - 1;
      const float d = std::sqrt(ux * ux + uy * uy);
      if (d >= 1) continue;
      const float a = std::pow(1 - d, power) * (1 - core) + core * std::exp(-d * d * 40);
      PaintOver(c, x, y, WithAlpha(k, k.a * a));
    }
}

// The view from the cockpit behind the title menus and the ship screens, in the pixels of a
// 1280 x 960 screen: space with a nebula and a planet's limb through the canopy, the canopy's
// struts at the sides and the console along the bottom. The middle, where the menus stand,
// stays dark and even.
void CockpitView(Canvas& c, uint32_t seed) {
  PaintPx(c, 1280, 960, [&](cairo_t* cr) {
    cairo_rectangle(cr, 0, 0, 1280, 960);
    cairo_pattern_t* space = cairo_pattern_create_radial(640, 300, 80, 640, 420, 950);
    cairo_pattern_add_color_stop_rgba(space, 0, 0.04, 0.06, 0.12, 1);
    cairo_pattern_add_color_stop_rgba(space, 0.7, 0.015, 0.02, 0.05, 1);
    cairo_pattern_add_color_stop_rgba(space, 1, 0.005, 0.008, 0.02, 1);
    cairo_set_source(cr, space);
    cairo_fill(cr);
    cairo_pattern_destroy(space);
    // A nebula high on the right, away from the menu column.
    const struct {
      float x, y, r;
      Rgba k;
    } clouds[] = {{1040, 190, 260, {0.45f, 0.2f, 0.6f, 0.22f}}, {1130, 300, 200, {0.15f, 0.45f, 0.65f, 0.18f}},
                  {930, 120, 170, {0.6f, 0.25f, 0.45f, 0.12f}}, {180, 150, 150, {0.2f, 0.3f, 0.6f, 0.1f}}};
    for (const auto& b : clouds) {
      cairo_arc(cr, b.x, b.y, b.r, 0, 2 * kPi);
      FillWith(cr, RadialPattern(b.x, b.y, b.r, b.k, WithAlpha(b.k, 0)));
      cairo_new_path(cr);
    }
    for (int i = 0; i < 420; ++i) {   // stars, a few bright ones with a halo
      const uint32_t h = HashBits(seed + static_cast<uint32_t>(i) * 2654435761u);
      const float x = Unit(h) * 1280, y = Unit(HashBits(h)) * 820;
      const float pick = Unit(HashBits(h + 5));
      const float r = pick < 0.9f ? 0.9f + 0.9f * pick : 2.2f + 10 * (pick - 0.9f);
      const float b = 0.3f + 0.7f * Unit(HashBits(h + 9));
      const Rgba k = Unit(HashBits(h + 13)) < 0.3f ? Rgba{1, 0.88f, 0.75f, b} : Rgba{0.8f, 0.9f, 1, b};
      if (r > 2) {
        cairo_arc(cr, x, y, r * 4, 0, 2 * kPi);
        FillWith(cr, RadialPattern(x, y, r * 4, WithAlpha(k, 0.3f * b), WithAlpha(k, 0)));
        cairo_new_path(cr);
      }
      cairo_arc(cr, x, y, r, 0, 2 * kPi);
      SetColour(cr, k);
      cairo_fill(cr);
    }
    // The planet's night side low on the left, lit along its rim.
    cairo_arc(cr, 170, 1280, 720, 0, 2 * kPi);
    FillWith(cr, RadialPattern(330, 1150, 720, Rgba{0.02f, 0.03f, 0.05f, 1}, Rgba{0.05f, 0.09f, 0.16f, 1}));
    cairo_new_path(cr);
    cairo_arc(cr, 170, 1280, 722, 1.2 * kPi, 1.95 * kPi);
    Halo(cr, Rgba{0.3f, 0.65f, 1.0f, 0.8f}, 7);
    Stroke(cr, Rgba{0.55f, 0.85f, 1.0f, 0.7f}, 2.5);
    // The canopy: a frame along the top and a strut down each side.
    const Rgba metal{0.05f, 0.06f, 0.08f, 1}, edge{0.35f, 0.6f, 0.8f, 0.35f};
    const std::vector<float> top = {0, 0, 1280, 0, 1280, 40, 980, 58, 640, 64, 300, 58, 0, 40};
    const std::vector<float> left = {0, 0, 150, 0, 110, 300, 70, 620, 40, 960, 0, 960};
    const std::vector<float> right = {1280, 0, 1130, 0, 1170, 300, 1210, 620, 1240, 960, 1280, 960};
    for (const std::vector<float>* shape : {&top, &left, &right}) {
      PolygonPath(cr, *shape, true);
      FillWith(cr, LinearPattern(0, 0, 0, 960, Rgba{0.09f, 0.11f, 0.14f, 1}, metal));
      cairo_new_path(cr);
    }
    cairo_move_to(cr, 0, 40);
    cairo_curve_to(cr, 300, 58, 980, 58, 1280, 40);
    cairo_move_to(cr, 150, 0);
    cairo_curve_to(cr, 110, 300, 70, 620, 40, 960);
    cairo_move_to(cr, 1130, 0);
    cairo_curve_to(cr, 1170, 300, 1210, 620, 1240, 960);
    Stroke(cr, edge, 3);
    // The console along the bottom, its top edge bowed up in the middle, with a few lamps.
    cairo_move_to(cr, 0, 960);
    cairo_line_to(cr, 0, 850);
    cairo_curve_to(cr, 300, 800, 980, 800, 1280, 850);
    cairo_line_to(cr, 1280, 960);
    cairo_close_path(cr);
    FillWith(cr, LinearPattern(0, 800, 0, 960, Rgba{0.1f, 0.12f, 0.16f, 1}, Rgba{0.03f, 0.035f, 0.05f, 1}));
    cairo_new_path(cr);
    cairo_move_to(cr, 0, 850);
    cairo_curve_to(cr, 300, 800, 980, 800, 1280, 850);
    Stroke(cr, WithAlpha(kCyan, 0.45f), 3);
    // The lamps keep to the sides: the footer lines run across columns 8 to 24 (x 320 to
    // 960) from y 858 down, and the corner buttons stand below y 880.
    const float lamps[] = {80, 170, 260, 1010, 1110};
    for (int i = 0; i < 5; ++i) {
      const float x = lamps[i];
      RoundRect(cr, x - 34, 860, 68, 14, 5);
      SetColour(cr, Rgba{0.02f, 0.03f, 0.04f, 1});
      cairo_fill_preserve(cr);
      Stroke(cr, WithAlpha(kCyanDim, 0.5f), 1.5);
      const Rgba lamp = i == 1 ? kAmber : i == 3 ? kGreen : WithAlpha(kCyan, 0.8f);
      cairo_arc(cr, x - 20 + 14 * static_cast<float>(i % 3), 867, 3.5, 0, 2 * kPi);
      SetColour(cr, lamp);
      cairo_fill(cr);
    }
  });
}

}  // namespace

// ScreenWhite, HUD, Icons, Map, Clouds and Intro.
// The docking ring at the approach point, lying in the sector's plane (kind 2, never turned):
// the small bright ring the ship must stop in (the docking key takes a ship within 0.4 of the
// point) and round it rings two units apart out to the drawing reach of a sprite (12 units
// from the player), each with chevrons pointing in, so that wherever a player within that reach
// stands, an arc with its chevrons crosses the flight view (about 5 by 4 units) and shows the way.
// Every band is a strip of quads with u running across it through a profile of dark edges round
// a bright core, which reads over dark space and over a lit hull alike.
void DockingRingArt(Drawn& d) {
  HecModel& m = d.model;
  m.kind = 2;
  m.primitiveType = kTriList;
  m.vertices.clear();
  Canvas& c = *d.Texture(64);
  // Rows of the image: 0-15 the rings (cyan), 16-31 the chevrons (white). Across each row:
  // dark rim, bright core, dark rim.
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      const float t = std::fabs((static_cast<float>(x) + 0.5f) / 32.0f - 1.0f);   // 0 in the middle, 1 at the edges
      const bool ring = y < 16;
      const float coreWidth = ring ? 0.45f : 0.55f;
      Rgba k;
      if (t < coreWidth) k = WithAlpha(ring ? Mix(kCyan, kWhite, 0.25f * (1 - t / coreWidth)) : kWhite, 1.0f);
      else k = Rgba{0.02f, 0.05f, 0.08f, 0.85f * (1.0f - std::max(0.0f, (t - 0.85f) / 0.15f))};
      c.at(x, y) = k;
    }
  auto quad = [&](float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy, float row) {
    // a-b along the inner edge (u = 0), d-c along the outer edge (u = 1)
    const float v = (row + 0.5f) / 64.0f * 16.0f;
    for (const auto& [x, y, u] : {std::tuple{ax, ay, 0.0f}, {dx, dy, 1.0f}, {bx, by, 0.0f},
                                  {bx, by, 0.0f}, {dx, dy, 1.0f}, {cx, cy, 1.0f}})
      m.vertices.push_back({x, y, 0, 0, 0, -1, u, v});
  };
  auto band = [&](float r, float halfWidth, float row) {
    const int n = std::clamp(static_cast<int>(16.0f * r), 32, 128);
    for (int i = 0; i < n; ++i) {
      const float a0 = 6.2831853f * static_cast<float>(i) / n, a1 = 6.2831853f * static_cast<float>(i + 1) / n;
      const float ri = r - halfWidth, ro = r + halfWidth;
      quad(ri * std::sin(a0), ri * std::cos(a0), ri * std::sin(a1), ri * std::cos(a1), ro * std::sin(a1),
           ro * std::cos(a1), ro * std::sin(a0), ro * std::cos(a0), row);
    }
  };
  auto bar = [&](float x0, float y0, float x1, float y1, float halfWidth, float row) {
    const float len = std::hypot(x1 - x0, y1 - y0);
    const float nx = -(y1 - y0) / len * halfWidth, ny = (x1 - x0) / len * halfWidth;
    quad(x0 - nx, y0 - ny, x1 - nx, y1 - ny, x1 + nx, y1 + ny, x0 + nx, y0 + ny, row);
  };
  band(0.4f, 0.05f, 0);   // where to stop
  for (float r = 1.5f; r < 12.0f; r += 2.0f) {
    band(r, 0.03f, 0);
    // Chevrons about two units apart along the ring, their tips on it, pointing to the middle.
    const int n = std::max(4, static_cast<int>(std::round(6.2831853f * r / 2.0f)));
    for (int i = 0; i < n; ++i) {
      const float a = 6.2831853f * (static_cast<float>(i) + 0.5f) / n;
      const float ux = std::sin(a), uy = std::cos(a), tx = uy, ty = -ux;   // out, and along the ring
      const float tipX = ux * (r + 0.06f), tipY = uy * (r + 0.06f);
      for (float side : {-1.0f, 1.0f})
        bar(tipX, tipY, tipX + ux * 0.24f + side * tx * 0.2f, tipY + uy * 0.24f + side * ty * 0.2f, 0.035f, 1);
    }
  }
  m.primitiveCount = static_cast<uint32_t>(m.vertices.size() / 3);
}

bool DrawScreenArt(const SlotArt& a, Drawn& d) {
  HecModel& m = d.model;
  const std::string& name = a.name;
  const std::string& folder = a.folder;
  const uint32_t seed = a.seed;
  auto texture = [&](int edge) { return d.Texture(edge); };
  if (name == "ScreenWhite") {   // the white flash: untextured, its alpha from the sprite
    m.kind = 3;
    m.destBlend = kBlendInvSrcAlpha;
    Quad(m, 1, 1);
  } else if (folder == "HUD") {
    m.kind = 3;
    m.destBlend = kBlendInvSrcAlpha;
    const bool red = Contains(name, "Red");
    if (StartsWith(name, "Sweep")) {
      // The radar's sweep line with a fading wedge behind it, turning clockwise from the top
      // (frame k at k / 64 of a turn). All 64 share one texture: bright at u = 1, gone at 0.
      const int k = std::stoi(name.substr(5));
      const float t = static_cast<float>(k) / 64.0f * 2 * kPi, trail = 2 * kPi * 8 / 64;
      constexpr int kSegments = 8;
      m.primitiveType = kStrip;
      m.vertices.clear();
      for (int i = 0; i <= kSegments; ++i) {
        const float f = static_cast<float>(i) / kSegments, ang = t - trail * (1 - f);
        const float s = std::sin(ang), c = std::cos(ang);
        Vertex(m, 0.01f * s, 0.0133f * c, f, 0.95f);
        Vertex(m, 0.1725f * s, 0.23f * c, f, 0.05f);
      }
      m.primitiveCount = 2 * kSegments;
      Canvas& c = *texture(64);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          const float u = (x + 0.5f) / 64, v = (y + 0.5f) / 64;
          const float lead = std::exp(-(1 - u) * (1 - u) * 900);   // the line itself
          const float a2 = std::min(1.0f, 0.45f * u * u * u + 0.9f * lead) * std::min(1.0f, (1 - v) * 6);
          c.at(x, y) = Rgba{0.45f + 0.5f * lead, 1.0f, 0.75f + 0.25f * lead, a2};
        }
    } else if (name == "Radar") {
      // The disc at (0, -0.75): blips land within 0.1725 x 0.23 of its centre, a round 110 px.
      const float w = 0.1875f, h = 0.25f;
      Quad(m, w, h);
      const float px = 2 * w * kPxX;
      PaintPx(*texture(256), px, px, [&](cairo_t* cr) {
        const double c = px / 2, r = 110;
        cairo_arc(cr, c, c, r, 0, 2 * kPi);
        cairo_pattern_t* fill = RadialPattern(c, c, r, Rgba{0.05f, 0.16f, 0.18f, 0.75f}, Rgba{0.03f, 0.08f, 0.12f, 0.85f});
        FillWith(cr, fill);
        Halo(cr, WithAlpha(kCyan, 0.5f), 2.0);
        Stroke(cr, kCyan, 2.5);
        for (double f : {1.0 / 3, 2.0 / 3}) {
          cairo_arc(cr, c, c, r * f, 0, 2 * kPi);
          Stroke(cr, WithAlpha(kGreen, 0.28f), 1.2);
        }
        for (int q = 0; q < 4; ++q) {
          const double s = std::sin(q * kPi / 2), co = std::cos(q * kPi / 2);
          cairo_move_to(cr, c + s * 6, c + co * 6);
          cairo_line_to(cr, c + s * (r - 4), c + co * (r - 4));
          Stroke(cr, WithAlpha(kGreen, 0.22f), 1.0);
        }
        for (int i = 0; i < 32; ++i) {   // ticks round the rim
          const double s = std::sin(i * kPi / 16), co = std::cos(i * kPi / 16), l = i % 4 == 0 ? 9 : 4;
          cairo_move_to(cr, c + s * r, c + co * r);
          cairo_line_to(cr, c + s * (r - l), c + co * (r - l));
          Stroke(cr, WithAlpha(kCyan, 0.8f), 1.3);
        }
        cairo_arc(cr, c, c, 3, 0, 2 * kPi);   // the player at the centre
        SetColour(cr, kWhite);
        cairo_fill(cr);
      });
    } else if (StartsWith(name, "RadarBlip")) {
      const char which = name.back();
      const Rgba k = which == '1' ? kWhite : which == '2' ? kRed : which == '3' ? Rgba{0.35f, 0.6f, 1, 1} : Rgba{1, 0.9f, 0.3f, 1};
      m.destBlend = kBlendOne;
      Quad(m, 10 / kPxX, 10 / kPxY);
      PaintPx(*texture(32), 20, 20, [&](cairo_t* cr) {
        cairo_arc(cr, 10, 10, 9.5, 0, 2 * kPi);
        cairo_pattern_t* p = RadialPattern(10, 10, 9.5, WithAlpha(k, 0.9f), WithAlpha(k, 0));
        cairo_pattern_add_color_stop_rgba(p, 0.3, k.r, k.g, k.b, 0.8);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_arc(cr, 10, 10, 2.4, 0, 2 * kPi);
        SetColour(cr, Rgba{1, 1, 1, 1});
        cairo_fill(cr);
      });
    } else if (StartsWith(name, "HUDDamage")) {
      // One stack of five at (0.8, -0.8): four armour arcs round a ship and the shield ring.
      // State 3 is sound armour, 2 damaged, 1 gone.
      const float w = 60 / kPxX, h = 60 / kPxY;
      Quad(m, w, h);
      const bool shield = name == "HUDDamageShield";
      const char side = shield ? 'N' : name[9];
      const int state = shield ? 3 : name[10] - '0';
      PaintPx(*texture(128), 120, 120, [&](cairo_t* cr) {
        cairo_translate(cr, 60, 60);
        if (shield) {
          cairo_arc(cr, 0, 0, 54, 0, 2 * kPi);
          Halo(cr, Rgba{0.4f, 0.75f, 1, 0.8f}, 2.5);
          Stroke(cr, Rgba{0.6f, 0.88f, 1, 1}, 2.5);
          return;
        }
        const double mid = side == 'N' ? -kPi / 2 : side == 'E' ? 0 : side == 'S' ? kPi / 2 : kPi;
        const Rgba k = state == 3 ? kGreen : state == 2 ? kAmber : kRed;
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, 44, mid - 0.68, mid + 0.68);
        cairo_arc_negative(cr, 0, 0, 34, mid + 0.68, mid - 0.68);
        cairo_close_path(cr);
        if (state == 1) {   // gone: a hollow red outline
          SetColour(cr, WithAlpha(kRed, 0.18f));
          cairo_fill_preserve(cr);
          Stroke(cr, kRed, 2.0);
        } else {
          Halo(cr, WithAlpha(k, 0.6f), 1.5);
          FillWith(cr, RadialPattern(0, 0, 44, WithAlpha(Mix(k, kWhite, 0.3f), 1), WithAlpha(k, 0.95f)));
          Stroke(cr, WithAlpha(Mix(k, kWhite, 0.5f), 1), 1.4);
        }
        if (side == 'N') {   // the ship in the middle rides on the front arc
          cairo_new_path(cr);
          cairo_move_to(cr, 0, -22);
          cairo_line_to(cr, 14, 16);
          cairo_line_to(cr, 0, 9);
          cairo_line_to(cr, -14, 16);
          cairo_close_path(cr);
          SetColour(cr, WithAlpha(kPanelBottom, 0.8f));
          cairo_fill_preserve(cr);
          Stroke(cr, kCyan, 1.8);
        }
      });
    } else if (Contains(name, "Box") || name == "HUDDockingRing") {
      // Markers placed in the world: the steering marker turns with the heading (kind 2),
      // the others face the camera (kind 0). The flight camera is 10 units off: about 128 px
      // to a unit.
      const Rgba k = red ? kRed : kGreen;
      if (StartsWith(name, "HUDGyroBox")) {
        m.kind = 2;
        Quad(m, 0.22f, 0.22f);
        PaintPx(*texture(64), 56, 56, [&](cairo_t* cr) {   // a chevron pointing ahead (+y)
          cairo_move_to(cr, 28, 8);
          cairo_line_to(cr, 48, 42);
          cairo_line_to(cr, 28, 32);
          cairo_line_to(cr, 8, 42);
          cairo_close_path(cr);
          Halo(cr, WithAlpha(k, 0.6f), 1.5);
          SetColour(cr, WithAlpha(k, 0.35f));
          cairo_fill_preserve(cr);
          Stroke(cr, Mix(k, kWhite, 0.35f), 2.5);
        });
      } else if (StartsWith(name, "HUDNavBox")) {
        m.kind = 0;
        Quad(m, 0.16f, 0.16f);
        PaintPx(*texture(64), 40, 40, [&](cairo_t* cr) {   // a diamond pointing the way
          cairo_move_to(cr, 20, 4);
          cairo_line_to(cr, 36, 20);
          cairo_line_to(cr, 20, 36);
          cairo_line_to(cr, 4, 20);
          cairo_close_path(cr);
          Halo(cr, WithAlpha(k, 0.5f), 1.2);
          Stroke(cr, Mix(k, kWhite, 0.3f), 2.2);
          cairo_arc(cr, 20, 20, 3, 0, 2 * kPi);
          SetColour(cr, Mix(k, kWhite, 0.5f));
          cairo_fill(cr);
        });
      } else if (StartsWith(name, "HUDTargetBox")) {
        m.kind = 0;
        Quad(m, 0.55f, 0.55f);
        PaintPx(*texture(256), 140, 140, [&](cairo_t* cr) {   // four corner brackets
          for (int q = 0; q < 4; ++q) {
            cairo_save(cr);
            cairo_translate(cr, 70, 70);
            cairo_rotate(cr, q * kPi / 2);
            cairo_move_to(cr, -64, -36);
            cairo_line_to(cr, -64, -56);
            cairo_arc(cr, -56, -56, 8, kPi, 1.5 * kPi);
            cairo_line_to(cr, -36, -64);
            Halo(cr, WithAlpha(k, 0.55f), 1.5);
            Stroke(cr, Mix(k, kWhite, 0.3f), 2.6);
            cairo_move_to(cr, -4, -64);   // a tick at the middle of each side
            cairo_line_to(cr, 4, -64);
            Stroke(cr, WithAlpha(k, 0.8f), 2.0);
            cairo_restore(cr);
          }
        });
      } else {
        DockingRingArt(d);
      }
    } else if (StartsWith(name, "HUDGeneratorCharge")) {
      // The generator gauge at (-0.3, -0.8): charge 1 is nearly full (four lit cells), 4 nearly
      // empty (one red cell); it blinks while not full.
      const int level = name.back() - '0', lit = 5 - level;
      const float w = 20 / kPxX, h = 48 / kPxY;
      Quad(m, w, h);
      const Rgba k = level == 1 ? kGreen : level == 2 ? kCyan : level == 3 ? kAmber : kRed;
      PaintPx(*texture(128), 40, 96, [&](cairo_t* cr) {
        RoundRect(cr, 2, 2, 36, 92, 6);
        SetColour(cr, WithAlpha(kPanelBottom, 0.8f));
        cairo_fill_preserve(cr);
        Stroke(cr, kCyanDim, 1.6);
        for (int i = 0; i < 4; ++i) {   // cells from the bottom up
          const double y = 94 - 8 - (i + 1) * 20 + 4;
          RoundRect(cr, 8, y, 24, 16, 3);
          if (i < lit) {
            Halo(cr, WithAlpha(k, 0.45f), 1.2);
            FillWith(cr, LinearPattern(0, static_cast<float>(y), 0, static_cast<float>(y + 16), Mix(k, kWhite, 0.4f), k));
            Stroke(cr, Mix(k, kWhite, 0.5f), 1.0);
          } else {
            Stroke(cr, WithAlpha(kCyanDim, 0.6f), 1.0);
          }
        }
      });
    } else if (name == "HUDHyperdriveCharge") {
      // The hyperdrive icon at (-0.4, -0.8), blinking while the drive cools: a ring and arrows.
      Quad(m, 26 / kPxX, 26 / kPxY);
      PaintPx(*texture(64), 52, 52, [&](cairo_t* cr) {
        cairo_arc(cr, 26, 26, 22, 0, 2 * kPi);
        SetColour(cr, WithAlpha(kPanelBottom, 0.8f));
        cairo_fill_preserve(cr);
        Halo(cr, WithAlpha(kViolet, 0.5f), 1.2);
        Stroke(cr, kViolet, 2.2);
        for (int i = 0; i < 2; ++i) {
          const double x = 15 + i * 11;
          cairo_move_to(cr, x, 16);
          cairo_line_to(cr, x + 9, 26);
          cairo_line_to(cr, x, 36);
          Stroke(cr, Mix(kViolet, kWhite, 0.5f), 3.0);
        }
      });
    } else {   // the alert lights at (0.3, -0.8): a warning sign in a glowing lamp
      const Rgba k = red ? kRed : Rgba{1, 0.85f, 0.2f, 1};
      Quad(m, 30 / kPxX, 30 / kPxY);
      PaintPx(*texture(64), 60, 60, [&](cairo_t* cr) {
        cairo_arc(cr, 30, 30, 29, 0, 2 * kPi);
        cairo_pattern_t* glow = RadialPattern(30, 30, 29, WithAlpha(k, 0.55f), WithAlpha(k, 0));
        cairo_set_source(cr, glow);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
        cairo_move_to(cr, 30, 10);
        cairo_line_to(cr, 50, 46);
        cairo_line_to(cr, 10, 46);
        cairo_close_path(cr);
        FillWith(cr, LinearPattern(0, 10, 0, 46, Mix(k, kWhite, 0.5f), k));
        Stroke(cr, Rgba{0.2f, 0.05f, 0, 0.8f}, 2.0);
        cairo_move_to(cr, 30, 21);
        cairo_line_to(cr, 30, 34);
        Stroke(cr, Rgba{0.15f, 0.03f, 0, 1}, 4.0);
        cairo_arc(cr, 30, 40, 2.3, 0, 2 * kPi);
        SetColour(cr, Rgba{0.15f, 0.03f, 0, 1});
        cairo_fill(cr);
      });
    }
  } else if (folder == "Icons") {
    m.kind = 3;
    m.destBlend = kBlendInvSrcAlpha;
    const bool on = Contains(name, "On") && !Contains(name, "Off");
    if (name == "MousePointer") {   // the tip at the sprite, 32 px
      CornerQuad(m, 32 / kPxX, 32 / kPxY);
      PaintPx(*texture(64), 32, 32, [&](cairo_t* cr) {
        cairo_move_to(cr, 2, 2);
        cairo_line_to(cr, 24, 17);
        cairo_line_to(cr, 14.5, 18);
        cairo_line_to(cr, 9, 28);
        cairo_close_path(cr);
        Halo(cr, Rgba{0, 0.02f, 0.06f, 0.8f}, 1.2);
        FillWith(cr, LinearPattern(2, 2, 14, 26, kWhite, Rgba{0.5f, 0.85f, 1, 1}));
        Stroke(cr, Rgba{0.02f, 0.08f, 0.16f, 1}, 1.4);
      });
    } else if (name == "MouseGlow") {   // a soft cyan light round the pointer, added
      m.destBlend = kBlendOne;
      Quad(m, 30 / kPxX, 30 / kPxY, 10 / kPxX, -10 / kPxY);
      SoftGlow(*texture(64), Rgba{0.3f, 0.7f, 1, 0.85f}, 1.6f, 0.0f);
    } else if (name == "BackdropCockpit") {   // the whole screen, behind the title and ship screens
      Quad(m, 1, 1);
      Canvas& c = *texture(512);
      CockpitView(c, seed);
      Grain(c, seed, 0.06f, 32);
    } else if (StartsWith(name, "Window") || StartsWith(name, "SubWindow")) {
      // Window backgrounds at the window's top-left corner, sized in grid cells: a column is
      // 1/16 and a row 1/12 of a clip unit. "Window32x24" is the whole screen.
      const size_t x = name.find('x');
      const size_t start = StartsWith(name, "Sub") ? 9 : 6;
      const float cols = std::stof(name.substr(start, x - start)), rows = std::stof(name.substr(x + 1));
      const bool title = name == "SubWindow16x5Title", message = name == "SubWindow16x5" || title;
      const bool popup = StartsWith(name, "Sub") && !message;
      const WindowMargins shadow = message ? kMessageShadow : popup ? kPopupShadow : kPageShadow;
      const WindowMargins reach = title ? kTitleMessageReach : message ? kMessageReach : popup ? kPopupReach : shadow;
      NineSliceWindow(m, cols / 16, rows / 12, 64, shadow, reach);
      WindowFace(*texture(128), 128, shadow);
    } else {
      // Box looks: "Icon0400x0100" is 4 columns by 1 row (hundredths of a grid cell); the
      // arrows and the popup buttons have their sizes in their classes.
      float cols = 1, rows = 1;
      if (StartsWith(name, "IconSub")) {
        cols = std::stof(name.substr(7, 4)) / 100;
        rows = std::stof(name.substr(12, 4)) / 100;
      } else if (std::isdigit(static_cast<unsigned char>(name[4]))) {
        cols = std::stof(name.substr(4, 4)) / 100;
        rows = std::stof(name.substr(9, 4)) / 100;
      } else if (StartsWith(name, "IconScroll")) {
        cols = rows = 1.5f;
      }
      const float w = cols / 16, h = rows / 12;
      SlicedBox(m, w, h);
      const float px = h * kPxY;
      Canvas& c = *texture(px > 48 ? 128 : 64);
      ButtonFace(c, px, on, StartsWith(name, "IconSub"));
      if (Contains(name, "Left")) ButtonArrow(c, px, 0, on);
      if (Contains(name, "Right")) ButtonArrow(c, px, 1, on);
      if (Contains(name, "ScrollUp")) ButtonArrow(c, px, 2, on);
      if (Contains(name, "ScrollDown")) ButtonArrow(c, px, 3, on);
    }
  } else if (folder == "Map") {
    // The hyper map: its symbols lie on the tilted map plane (kind 0, one unit to a cell, about
    // 140 px at its depth of 9); the backdrop fills the screen and tiles.
    m.kind = 0;
    m.destBlend = kBlendInvSrcAlpha;
    if (name == "GalaxyBackdrop") {
      m.kind = 3;
      TiledQuad(m, 1, 1);
      Canvas& c = *texture(512);
      const int n = c.size;
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const float u = (x + 0.5f) / n, v = (y + 0.5f) / n;
          const float f = PeriodicFbm(seed, u, v, 3, 5);
          const float g = std::clamp((f - 0.45f) * 2.2f, 0.0f, 1.0f);
          c.at(x, y) = Rgba{0.02f + 0.1f * g * g, 0.04f + 0.08f * g, 0.1f + 0.16f * g, 1};
        }
      StarField(c, seed, 700, kPxX / n, kPxY / n, 0.8f);
    } else if (name == "GalaxySector" || name == "GalaxyUnexplored") {
      // The symbols face the camera, so a cell of the plane tilted by 45 degrees is drawn as
      // the rectangle it looks like from there: a row's height is cos 45 of its width. Square
      // cells would overlap the row above and reach over the texts at the top right.
      constexpr float kRowScale = 0.70710678f;
      Quad(m, 0.5f, 0.5f * kRowScale);
      const bool sector = name == "GalaxySector";
      PaintPx(*texture(128), 128, 128 * kRowScale, [&](cairo_t* cr) {
        RoundRect(cr, 4, 4, 120, 128 * kRowScale - 8, 10);
        if (sector) {   // the jump target's cell: lit with bright corners
          SetColour(cr, WithAlpha(kCyan, 0.12f));
          cairo_fill_preserve(cr);
          Halo(cr, WithAlpha(kCyan, 0.4f), 1.5);
          Stroke(cr, kCyan, 2.5);
        } else {   // not yet explored: dark and hatched
          SetColour(cr, Rgba{0.03f, 0.04f, 0.07f, 0.75f});
          cairo_fill_preserve(cr);
          Stroke(cr, Rgba{0.35f, 0.4f, 0.48f, 0.6f}, 1.5);
          cairo_save(cr);
          RoundRect(cr, 6, 6, 116, 128 * kRowScale - 12, 8);
          cairo_clip(cr);
          for (int i = -128; i < 128; i += 14) {
            cairo_move_to(cr, i, 128);
            cairo_line_to(cr, i + 128, 0);
          }
          Stroke(cr, Rgba{0.3f, 0.35f, 0.42f, 0.25f}, 1.5);
          cairo_restore(cr);
        }
      });
    } else if (name == "GalaxyNebula") {   // a soft cloud behind the other symbols
      Quad(m, 0.45f, 0.45f);
      Canvas& c = *texture(128);
      const int n = c.size;
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const float ux = (x + 0.5f) / n * 2 - 1, uy = (y + 0.5f) / n * 2 - 1;
          const float r = std::sqrt(ux * ux + uy * uy);
          const float f = PeriodicFbm(seed, (x + 0.5f) / n, (y + 0.5f) / n, 4, 4);
          const float a2 = std::clamp((1 - r) * 1.6f, 0.0f, 1.0f) * std::clamp(f * 1.6f - 0.3f, 0.0f, 1.0f);
          c.at(x, y) = Rgba{0.75f, 0.35f + 0.3f * f, 0.95f, 0.7f * a2};
        }
    } else {
      const bool big = name == "GalaxyAsteroids" || name == "GalaxyTarget" || name == "GalaxyPlayer";
      Quad(m, big ? 0.3f : 0.2f, big ? 0.3f : 0.2f);
      PaintPx(*texture(128), 100, 100, [&](cairo_t* cr) {
        cairo_translate(cr, 50, 50);
        if (name == "GalaxyPlayer") {   // a green ring with a ship
          cairo_arc(cr, 0, 0, 30, 0, 2 * kPi);
          Halo(cr, WithAlpha(kGreen, 0.5f), 2);
          Stroke(cr, kGreen, 3);
          cairo_move_to(cr, 0, -16);
          cairo_line_to(cr, 11, 12);
          cairo_line_to(cr, 0, 6);
          cairo_line_to(cr, -11, 12);
          cairo_close_path(cr);
          SetColour(cr, Mix(kGreen, kWhite, 0.4f));
          cairo_fill(cr);
        } else if (name == "GalaxyTarget") {   // yellow cross hairs
          const Rgba k{1, 0.9f, 0.25f, 1};
          cairo_arc(cr, 0, 0, 26, 0, 2 * kPi);
          Halo(cr, WithAlpha(k, 0.5f), 2);
          Stroke(cr, k, 3);
          for (int q = 0; q < 4; ++q) {
            const double s = std::sin(q * kPi / 2), co = std::cos(q * kPi / 2);
            cairo_move_to(cr, s * 16, co * 16);
            cairo_line_to(cr, s * 44, co * 44);
          }
          Stroke(cr, k, 3);
        } else if (name == "GalaxyAsteroids") {   // rocks in a ring round the point
          for (int i = 0; i < 9; ++i) {
            const uint32_t h = HashBits(seed + static_cast<uint32_t>(i));
            const double t = i * 2 * kPi / 9 + 0.4 * Unit(h), r = 34 + 8 * Unit(HashBits(h));
            const double s = 3.5 + 3.5 * Unit(HashBits(h + 1));
            cairo_new_path(cr);
            for (int k = 0; k < 7; ++k) {
              const double a2 = k * 2 * kPi / 7, rr = s * (0.7 + 0.3 * Unit(HashBits(h + 10 + k)));
              cairo_line_to(cr, std::sin(t) * r + std::cos(a2) * rr, std::cos(t) * r + std::sin(a2) * rr);
            }
            cairo_close_path(cr);
            FillWith(cr, LinearPattern(-40, -40, 40, 40, Rgba{0.8f, 0.75f, 0.68f, 1}, Rgba{0.45f, 0.42f, 0.4f, 1}));
            Stroke(cr, Rgba{0.15f, 0.13f, 0.12f, 0.9f}, 1.0);
          }
        } else if (name == "GalaxyShip") {
          // A small white chevron above the point and right of it, clear of the station and
          // player marks at the point and, as far as it can be, of the legend's label over the
          // point with its dark outline.
          cairo_move_to(cr, 30, -40);
          cairo_line_to(cr, 44, -14);
          cairo_line_to(cr, 30, -20);
          cairo_line_to(cr, 16, -14);
          cairo_close_path(cr);
          Halo(cr, Rgba{0.8f, 0.9f, 1, 0.5f}, 1.5);
          SetColour(cr, kWhite);
          cairo_fill(cr);
        } else {   // the stations: trade cyan, police blue, pirate red
          const Rgba k = name == "GalaxyPoliceBase" ? Rgba{0.35f, 0.55f, 1, 1} : name == "GalaxyPirateBase" ? kRed : kCyan;
          const int spokes = name == "GalaxyPirateBase" ? 8 : 6;
          cairo_new_path(cr);
          for (int i = 0; i < spokes * 2; ++i) {
            const double t = i * kPi / spokes, r = i % 2 ? (spokes == 8 ? 22 : 34) : 40;
            cairo_line_to(cr, std::sin(t) * r, -std::cos(t) * r);
          }
          cairo_close_path(cr);
          Halo(cr, WithAlpha(k, 0.45f), 2);
          FillWith(cr, RadialPattern(0, 0, 40, Mix(k, kWhite, 0.6f), WithAlpha(k, 0.9f)));
          Stroke(cr, Rgba{0.02f, 0.04f, 0.08f, 0.9f}, 2);
          cairo_arc(cr, 0, 0, 11, 0, 2 * kPi);
          SetColour(cr, Rgba{0.02f, 0.04f, 0.08f, 0.9f});
          cairo_fill(cr);
        }
      });
    }
  } else if (folder == "Clouds") {
    // The flight backdrops, in screen space behind everything and added on. They scroll against
    // the ship's motion and wrap: the stars every clip unit (their place stays within +-0.5),
    // the clouds every two (within +-1), so each quad reaches past the screen at any offset.
    m.kind = 3;
    m.destBlend = kBlendOne;
    if (name == "Stars") {
      TiledQuad(m, 2, 1);
      Canvas& c = *texture(512);
      StarField(c, seed, 900, kPxX / 512, kPxY / 512, 1.0f);
    } else {
      TiledQuad(m, 3, 2);
      Canvas& c = *texture(256);
      const int variant = name.back() - '1';
      if (StartsWith(name, "Clouds")) {
        CloudTile(c, seed, Rgba{0.35f, 0.42f, 0.52f, 0.45f}, Rgba{0.5f, 0.45f, 0.42f, 0.45f}, 0.6f, 3 + variant % 2, 1.4f);
      } else if (StartsWith(name, "NebulaRear")) {
        const Rgba tints[4][2] = {{{0.6f, 0.25f, 0.7f, 0.6f}, {0.25f, 0.3f, 0.8f, 0.6f}},
                                  {{0.8f, 0.3f, 0.35f, 0.6f}, {0.6f, 0.2f, 0.6f, 0.6f}},
                                  {{0.2f, 0.5f, 0.7f, 0.6f}, {0.4f, 0.25f, 0.75f, 0.6f}},
                                  {{0.3f, 0.6f, 0.45f, 0.6f}, {0.2f, 0.35f, 0.7f, 0.6f}}};
        CloudTile(c, seed, tints[variant][0], tints[variant][1], 0.7f, 2, 1.2f);
      } else {   // the front layers: thinner, brighter wisps
        const Rgba tints[4][2] = {{{0.5f, 0.8f, 1.0f, 0.35f}, {0.8f, 0.5f, 1.0f, 0.35f}},
                                  {{1.0f, 0.6f, 0.5f, 0.35f}, {0.9f, 0.4f, 0.8f, 0.35f}},
                                  {{0.5f, 1.0f, 0.9f, 0.35f}, {0.5f, 0.6f, 1.0f, 0.35f}},
                                  {{0.7f, 1.0f, 0.6f, 0.35f}, {0.4f, 0.8f, 1.0f, 0.35f}}};
        CloudTile(c, seed, tints[variant][0], tints[variant][1], 0.45f, 3, 2.0f);
      }
    }
  } else if (folder == "Intro") {
    // The intro and loading screen look on from (0, 0, -7): at the loading screen's depth of
    // 16.1 a unit is about 80 px, at the title's 9 about 140.
    m.kind = 0;
    m.destBlend = kBlendOne;
    if (name == "IntroTitle") {
      m.destBlend = kBlendInvSrcAlpha;
      DrawTitle(d);
    } else if (name == "IntroGlowBack") {
      Quad(m, 9, 7);
      SoftGlow(*texture(128), Rgba{0.22f, 0.34f, 0.85f, 1}, 1.6f, 0.15f);
    } else if (name == "IntroGlowFront") {   // a wide streak of light
      Quad(m, 3.5f, 2);
      Canvas& c = *texture(128);
      const int n = c.size;
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const float ux = (x + 0.5f) / n * 2 - 1, uy = (y + 0.5f) / n * 2 - 1;
          const float r = std::sqrt(ux * ux + uy * uy);
          const float body = r < 1 ? std::pow(1 - r, 2.0f) : 0;
          const float streak = std::exp(-uy * uy * 160) * std::max(0.0f, 1 - std::fabs(ux));
          c.at(x, y) = Rgba{0.6f, 0.78f, 1, std::min(1.0f, body * 0.9f + streak * 0.8f)};
        }
    } else if (name == "Progress1") {   // the track of the bar, kind 0 in three slices
      m.destBlend = kBlendInvSrcAlpha;
      const float w = 3.5f, h = 0.18f;
      m.primitiveType = kStrip;
      m.vertices.clear();
      const float xs[4] = {-w, -w + h, w - h, w}, us[4] = {0, 0.5f, 0.5f, 1};
      for (int i = 0; i < 4; ++i) {
        Vertex(m, xs[i], -h, us[i], 1);
        Vertex(m, xs[i], h, us[i], 0);
      }
      m.primitiveCount = 6;
      PaintPx(*texture(64), 40, 40, [&](cairo_t* cr) {
        RoundRect(cr, 1.5, 1.5, 37, 37, 18);
        FillWith(cr, LinearPattern(0, 2, 0, 38, Rgba{0.25f, 0.45f, 0.8f, 1}, Rgba{0.1f, 0.2f, 0.45f, 1}));
        Stroke(cr, Rgba{0.65f, 0.88f, 1, 1}, 3);
        cairo_move_to(cr, 6, 10);
        cairo_line_to(cr, 34, 10);
        Stroke(cr, Rgba{1, 1, 1, 0.35f}, 2.5);
      });
    } else if (name == "Progress2") {   // the light that moves along it
      Quad(m, 0.35f, 0.14f, -3.1f, 0);
      Canvas& c = *texture(64);
      const int n = c.size;
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const float ux = (x + 0.5f) / n * 2 - 1, uy = (y + 0.5f) / n * 2 - 1;
          const float r = std::sqrt(ux * ux * 0.8f + uy * uy);
          const float a2 = r < 1 ? std::min(1.0f, std::pow(1 - r, 1.5f) * 1.6f) : 0;
          const float core = std::exp(-r * r * 8);
          c.at(x, y) = Rgba{0.55f + 0.45f * core, 0.85f + 0.15f * core, 1, a2};
        }
    } else if (name == "IntroFlare") {   // a star of light: core, rays and a faint ring
      Quad(m, 2, 2);
      Canvas& c = *texture(256);
      const int n = c.size;
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const float ux = (x + 0.5f) / n * 2 - 1, uy = (y + 0.5f) / n * 2 - 1;
          const float r = std::sqrt(ux * ux + uy * uy);
          if (r >= 1) continue;
          const float fall = 1 - r;
          const float core = std::exp(-r * r * 60) + 0.5f * std::pow(fall, 4.0f);
          const float rays = (std::exp(-ux * ux * 900) + std::exp(-uy * uy * 900)) * fall * fall * 0.8f +
                             (std::exp(-(ux - uy) * (ux - uy) * 1400) + std::exp(-(ux + uy) * (ux + uy) * 1400)) * fall * fall * fall * 0.35f;
          const float ring = std::exp(-(r - 0.62f) * (r - 0.62f) * 800) * 0.12f;
          const float a2 = std::min(1.0f, core + rays + ring);
          c.at(x, y) = Rgba{1, 0.93f + 0.07f * core, 0.82f + 0.18f * core, a2};
        }
    } else {   // the tunnel rings, seen end on
      const bool thin = name == "IntroTunnelThin";
      Quad(m, thin ? 6.0f : 8.0f, thin ? 6.0f : 8.0f);
      Canvas& c = *texture(256);
      const int n = c.size;
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const float ux = (x + 0.5f) / n * 2 - 1, uy = (y + 0.5f) / n * 2 - 1;
          const float r = std::sqrt(ux * ux + uy * uy), ang = std::atan2(ux, uy);
          const float width = thin ? 0.012f : 0.035f;
          const float band = std::exp(-(r - 0.82f) * (r - 0.82f) / (width * width));
          const float glow = std::exp(-(r - 0.82f) * (r - 0.82f) / (width * width * 12)) * 0.35f;
          // Segments with gaps, so the ring's turn shows.
          const float seg = 0.5f + 0.5f * std::cos(ang * 12);
          const float lights = std::pow(seg, 6.0f) * std::exp(-(r - 0.9f) * (r - 0.9f) * 2500) * 0.8f;
          // The thin rings run behind the credits: fainter, so the lines over them stay legible.
          const float strength = thin ? 0.4f : 1.0f;
          const float a2 = std::min(1.0f, (band * (0.55f + 0.45f * seg) + glow + lights) * strength * (r < 1 ? 1 : 0));
          c.at(x, y) = Rgba{0.35f + 0.5f * lights, 0.55f + 0.3f * band, 1, a2};
        }
    }
  } else {
    return false;
  }
  return true;
}
