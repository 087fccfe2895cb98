// Weapons, flares, explosions, ECM, tractor, thruster, shield and siren models: glows and bolts.
//
// Sizes are in world units as the flight camera shows them: it looks from 10 units away with an
// x scale of 2, so the screen is 10 units across and one unit is 128 pixels at 1280 x 960. A
// fighter's hull radius is 0.2-0.5, so a shot stays well inside that and a blast or a shield
// follows the hull radius class it is drawn for.
//
// Most of these are additive. Their images are drawn as emitted light (what a texel adds to the
// screen) and stored as colour and alpha with the alpha the brightest channel: the colour then
// stays at full strength right out to where the light fades, so a device that must fall back to
// plain transparency shows the same glow and never a dark fringe.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model_art.h"

namespace {

constexpr float kPi = 3.14159265f;

struct Rgb {
  float r, g, b;
};
Rgb operator*(Rgb c, float k) { return {c.r * k, c.g * k, c.b * k}; }
Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb Mix(Rgb a, Rgb b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return a * (1 - t) + b * t;
}
constexpr Rgb kWhite{1, 1, 1};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// 1 at or inside `inner`, 0 at or beyond `outer`, smooth between (either order of the two).
float Fade(float outer, float inner, float x) {
  const float t = Clamp01((x - outer) / (inner - outer));
  return t * t * (3 - 2 * t);
}
float Gauss(float d, float width) { return std::exp(-(d * d) / (width * width)); }

// ---- deterministic noise ----

// The i-th number in 0..1 of a seed's own sequence.
float Random(uint32_t seed, uint32_t i) { return static_cast<float>(HashBits(seed * 0x9E3779B9u + i) >> 8) / 16777216.0f; }

float Lattice(uint32_t seed, int x, int y) {
  return Random(seed, static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u);
}
float ValueNoise(uint32_t seed, float x, float y) {
  const float fx = std::floor(x), fy = std::floor(y);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  float tx = x - fx, ty = y - fy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  const float a = Lattice(seed, ix, iy), b = Lattice(seed, ix + 1, iy);
  const float c = Lattice(seed, ix, iy + 1), d = Lattice(seed, ix + 1, iy + 1);
  return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}
// Fractal noise in 0..1.
float Fbm(uint32_t seed, float x, float y, int octaves) {
  float sum = 0, amp = 0.5f, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += amp * ValueNoise(seed + static_cast<uint32_t>(o) * 101u, x, y);
    norm += amp;
    amp *= 0.5f;
    x *= 2.03f;
    y *= 2.03f;
  }
  return sum / norm;
}
// Noise round a circle, so an outline made from it closes on itself.
float RingNoise(uint32_t seed, float angle, float scale) {
  return Fbm(seed, 8 + scale * std::cos(angle), 8 + scale * std::sin(angle), 3);
}

// ---- building the images ----

// Fills the canvas from emitted light at each texel (x, y in -1..1, y up); `fallback` is the
// colour kept under texels that give no light, so filtering never pulls in black.
void Emit(Canvas& c, Rgb fallback, const std::function<Rgb(float, float)>& light) {
  const int n = c.size;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float ux = (x + 0.5f) / n * 2 - 1, uy = 1 - (y + 0.5f) / n * 2;
      const Rgb e = light(ux, uy);
      const float peak = std::max({e.r, e.g, e.b});
      if (peak <= 1e-4f) {
        c.at(x, y) = Rgba{fallback.r, fallback.g, fallback.b, 0};
        continue;
      }
      c.at(x, y) = Rgba{Clamp01(e.r / peak), Clamp01(e.g / peak), Clamp01(e.b / peak), Clamp01(peak)};
    }
}

// Line work drawn by Cairo in white, read back as a coverage mask (0..1 per texel, row 0 at top).
struct Mask {
  int size;
  std::vector<float> v;
  float At(float x, float y) const {   // bilinear, in -1..1 units with y up
    const float fx = (x + 1) * 0.5f * size - 0.5f, fy = (1 - y) * 0.5f * size - 0.5f;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const float tx = fx - ix, ty = fy - iy;
    auto px = [&](int i, int j) {
      i = std::clamp(i, 0, size - 1);
      j = std::clamp(j, 0, size - 1);
      return v[static_cast<size_t>(j) * size + i];
    };
    return (px(ix, iy) * (1 - tx) + px(ix + 1, iy) * tx) * (1 - ty) + (px(ix, iy + 1) * (1 - tx) + px(ix + 1, iy + 1) * tx) * ty;
  }
};
Mask Coverage(int edge, const std::function<void(cairo_t*)>& draw) {
  Canvas c(edge);
  Paint(c, draw);
  Mask m{edge, std::vector<float>(c.px.size())};
  for (size_t i = 0; i < c.px.size(); ++i) m.v[i] = c.px[i].a;
  return m;
}

// Soft window that reaches nothing at the quad's border, so no quad ever shows its edge.
float Window(float x, float y) { return Fade(1.0f, 0.8f, std::fabs(x)) * Fade(1.0f, 0.8f, std::fabs(y)); }
float RoundWindow(float r, float inner = 0.8f) { return Fade(1.0f, inner, r); }

// A hot point light: a white core fading into a tinted halo with a long soft skirt.
Rgb HotLight(float r, Rgb tint, float core, float halo) {
  const float h = 0.7f * Gauss(r, halo) + 0.3f * Gauss(r, halo * 2.2f);
  return Mix(tint * h, kWhite, Gauss(r, core));
}

// Fire from cool to hot: dark red, orange, yellow, white.
Rgb FireRamp(float t) {
  t = Clamp01(t);
  if (t < 0.35f) return Mix(Rgb{0.45f, 0.04f, 0.0f}, Rgb{1.0f, 0.38f, 0.04f}, t / 0.35f);
  if (t < 0.7f) return Mix(Rgb{1.0f, 0.38f, 0.04f}, Rgb{1.0f, 0.82f, 0.3f}, (t - 0.35f) / 0.35f);
  return Mix(Rgb{1.0f, 0.82f, 0.3f}, kWhite, (t - 0.7f) / 0.3f);
}
// The same for the plasma flamer: violet, blue, cyan, white.
Rgb PlasmaRamp(float t) {
  t = Clamp01(t);
  if (t < 0.4f) return Mix(Rgb{0.25f, 0.05f, 0.5f}, Rgb{0.3f, 0.45f, 1.0f}, t / 0.4f);
  if (t < 0.75f) return Mix(Rgb{0.3f, 0.45f, 1.0f}, Rgb{0.5f, 0.95f, 1.0f}, (t - 0.4f) / 0.35f);
  return Mix(Rgb{0.5f, 0.95f, 1.0f}, kWhite, (t - 0.75f) / 0.25f);
}

// An additive model: a quad of half sizes w and h centred at (0, cy), with a fresh image.
Canvas& Additive(Drawn& d, uint32_t kind, float w, float h, int edge, float cy = 0) {
  d.model.kind = kind;
  d.model.destBlend = kBlendOne;
  Quad(d.model, w, h, 0, cy);
  return *d.Texture(edge);
}
// A solid, alpha-blended model.
Canvas& Solid(Drawn& d, uint32_t kind, float w, float h, int edge) {
  d.model.kind = kind;
  d.model.destBlend = kBlendInvSrcAlpha;
  Quad(d.model, w, h);
  return *d.Texture(edge);
}

// The number a name ends with ("Spark400" gives 400), or 0.
int TrailingNumber(const std::string& name) {
  size_t i = name.size();
  while (i > 0 && std::isdigit(static_cast<unsigned char>(name[i - 1]))) --i;
  return i < name.size() ? std::stoi(name.substr(i)) : 0;
}

Rgb ToRgb(Rgba c) { return {c.r, c.g, c.b}; }

// Weapon colours: the colour words of the names, with the two mixed laser shades.
Rgb WeaponTint(const std::string& name) {
  if (Contains(name, "RedOrg")) return {1.0f, 0.38f, 0.14f};
  if (Contains(name, "YelOrg")) return {1.0f, 0.72f, 0.18f};
  if (Contains(name, "Red")) return {1.0f, 0.18f, 0.14f};
  if (Contains(name, "Org")) return {1.0f, 0.55f, 0.12f};
  if (Contains(name, "Yel")) return {1.0f, 0.95f, 0.3f};
  if (Contains(name, "Blue")) return {0.25f, 0.5f, 1.0f};
  if (Contains(name, "Purple")) return {0.75f, 0.3f, 1.0f};
  if (Contains(name, "Green")) return {0.3f, 1.0f, 0.35f};
  if (Contains(name, "Cyan")) return {0.25f, 0.95f, 1.0f};
  return ToRgb(ColourOf(name));
}

// ---- lens flares (clip space: one unit across is half the screen's width) ----

// A regular hexagon's distance measure: 1 on its edge at the given radius.
float HexDistance(float x, float y, float radius) {
  const float ax = std::fabs(x), ay = std::fabs(y);
  return std::max(ax * 0.8660254f + ay * 0.5f, ay) / radius;
}

void DrawLensFlare(int k, Drawn& d) {
  struct Look {
    float size;   // half width in clip units; the height follows the 4:3 screen
    Rgb tint;
    int shape;    // 0 soft halo, 1 ring, 2 hexagon, 3 small hot dot
  };
  static const Look kLooks[8] = {
      {0.24f, {1.0f, 0.85f, 0.6f}, 0},  {0.12f, {0.45f, 0.7f, 1.0f}, 1}, {0.05f, {1.0f, 0.6f, 0.3f}, 2},
      {0.08f, {0.45f, 1.0f, 0.6f}, 2},  {0.03f, {0.9f, 0.6f, 1.0f}, 3}, {0.16f, {1.0f, 0.9f, 0.45f}, 1},
      {0.1f, {0.4f, 0.6f, 1.0f}, 2},    {0.2f, {1.0f, 0.45f, 0.5f}, 1},
  };
  const Look& l = kLooks[k];
  Canvas& c = Additive(d, 3, l.size, l.size * 4.0f / 3.0f, l.size > 0.1f ? 128 : 64);
  Emit(c, l.tint, [&](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    switch (l.shape) {
      case 0: return (l.tint * (0.75f * Gauss(r, 0.55f)) + kWhite * (0.35f * Gauss(r, 0.12f))) * RoundWindow(r);
      case 1: return (l.tint * (0.9f * Gauss(r - 0.72f, 0.09f) + 0.18f * Gauss(r, 0.6f))) * RoundWindow(r);
      case 2: {
        const float h = HexDistance(x, y, 0.78f);
        const float body = 0.45f * Fade(1.0f, 0.9f, h) + 0.45f * Gauss(h - 0.95f, 0.06f);
        return l.tint * (body * (0.75f + 0.25f * r)) * RoundWindow(r);
      }
      default: return HotLight(r, l.tint, 0.18f, 0.4f) * RoundWindow(r);
    }
  });
}

// ---- weapons ----

// A bolt along +y: a white core line inside a tinted halo, tapering at both ends.
void BoltImage(Canvas& c, Rgb tint, float coreWidth, float haloWidth) {
  Emit(c, tint, [&](float x, float y) {
    const float along = Fade(1.0f, 0.35f, std::fabs(y));
    const float taper = 1 - 0.6f * y * y;
    const float halo = 0.8f * Gauss(x, haloWidth * taper) + 0.2f * Gauss(x, haloWidth * 2 * taper);
    const float core = Gauss(x, coreWidth * taper);
    return Mix(tint * halo, kWhite, core) * (along * Window(x, y));
  });
}

// A fat plasma blob, its head forward, a short comet tail behind, its body stirred by noise.
void PlasmaBlobImage(Canvas& c, Rgb tint, uint32_t seed, bool hotCore) {
  Emit(c, tint, [&](float x, float y) {
    const float hy = y - 0.15f;
    const float ey = hy < 0 ? hy * 0.7f : hy * 1.2f;   // longer behind than ahead
    const float r = std::sqrt(x * x + ey * ey) * 1.45f;
    const float swirl = Fbm(seed, x * 4 + 5, y * 4 - 2 * x, 4);
    const float body = Fade(0.8f, 0.2f, r + 0.3f * (swirl - 0.5f));
    const float halo = 0.3f * Gauss(r, 0.8f);
    Rgb e = tint * (body * (0.55f + 0.45f * swirl) + halo);
    if (hotCore) e = Mix(e, kWhite, Gauss(r, 0.28f));
    return e * RoundWindow(std::sqrt(x * x + y * y));
  });
}

// Fire or plasma-fire, the hot end at +y when `tongue`, else a round billowing puff.
void FlameImage(Canvas& c, uint32_t seed, bool plasma, bool tongue) {
  const Rgb fallback = plasma ? Rgb{0.3f, 0.45f, 1.0f} : Rgb{1.0f, 0.38f, 0.04f};
  Emit(c, fallback, [&](float x, float y) {
    float r, heat;
    const float n = Fbm(seed, x * 2.5f + 3, y * 2.5f - 1, 4);
    if (tongue) {
      const float hy = y - 0.35f;
      const float ey = hy < 0 ? hy * 0.5f : hy * 1.4f;
      r = std::sqrt(x * x * 1.3f + ey * ey) + 0.3f * (n - 0.5f);
      heat = (1 - r) * 1.3f + 0.15f * (y + 0.2f);
    } else {
      r = std::sqrt(x * x + y * y) + 0.35f * (n - 0.5f);
      heat = (1 - r * 1.2f) * 1.1f;
    }
    const float density = Fade(0.85f, 0.35f, r) * (0.6f + 0.6f * n);
    const Rgb hot = plasma ? PlasmaRamp(heat) : FireRamp(heat);
    return hot * (density * Window(x, y));
  });
}

// A crooked electric arc from a to b, added to the current path.
void ArcPath(cairo_t* cr, float ax, float ay, float bx, float by, uint32_t seed, uint32_t first, int steps, float jitter) {
  cairo_move_to(cr, ax, ay);
  const float nx = -(by - ay), ny = bx - ax;
  for (int i = 1; i < steps; ++i) {
    const float t = static_cast<float>(i) / steps;
    const float off = (Random(seed, first + static_cast<uint32_t>(i)) - 0.5f) * 2 * jitter;
    cairo_line_to(cr, ax + (bx - ax) * t + nx * off, ay + (by - ay) * t + ny * off);
  }
  cairo_line_to(cr, bx, by);
}

// Electric light: arcs in a white-hot core line inside a tinted glow, round a hot centre.
void ElectricImage(Canvas& c, Rgb tint, uint32_t seed, int arcs, float reach, float centre) {
  // The same arcs twice: a thin white core and a wide faint halo round it.
  auto arcsAt = [&](float width, Rgba colour) {
    return Coverage(c.size, [&](cairo_t* cr) {
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
      for (int i = 0; i < arcs; ++i) {
        const float a = (static_cast<float>(i) + Random(seed, 400u + i) * 0.6f) / arcs * 2 * kPi;
        const float len = reach * (0.6f + 0.4f * Random(seed, 500u + i));
        ArcPath(cr, 0, 0, len * std::sin(a), len * std::cos(a), seed, 1000u + 20u * i, 7, 0.14f);
        cairo_set_line_width(cr, width);
        SetColour(cr, colour);
        cairo_stroke(cr);
      }
    });
  };
  const Mask thin = arcsAt(0.045f, {1, 1, 1, 1});
  const Mask wide = arcsAt(0.2f, {1, 1, 1, 0.6f});
  Emit(c, tint, [&](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    Rgb e = tint * (0.55f * wide.At(x, y) + 0.3f * Gauss(r, 0.55f)) + kWhite * (0.9f * thin.At(x, y));
    e = Mix(e, kWhite, Gauss(r, centre));
    return e * RoundWindow(r);
  });
}

// A missile or torpedo seen from above, nose along +y, in units where the quad is `aspect` times
// as wide as it is long.
void MissileImage(Canvas& c, int k, float aspect, uint32_t seed) {
  static const Rgba kBodies[4] = {{0.86f, 0.87f, 0.84f, 1}, {0.55f, 0.58f, 0.5f, 1}, {0.7f, 0.72f, 0.76f, 1}, {0.35f, 0.36f, 0.4f, 1}};
  static const Rgba kNoses[4] = {{0.85f, 0.2f, 0.15f, 1}, {0.95f, 0.75f, 0.15f, 1}, {0.2f, 0.45f, 0.85f, 1}, {0.25f, 0.25f, 0.27f, 1}};
  const bool torpedo = k == 6 || k >= 10;
  const Rgba body = kBodies[(k * 3) % 4], nose = kNoses[k % 4];
  const float half = torpedo ? 0.3f : 0.17f;   // body half width, in length units
  const float fin = torpedo ? 0.38f : 0.34f + 0.04f * static_cast<float>(k % 3);
  Paint(c, [&](cairo_t* cr) {
    cairo_scale(cr, 1 / aspect, 1);   // draw in length units
    auto shade = [&](Rgba base) {     // a cylinder lit from the left
      cairo_pattern_t* p = cairo_pattern_create_linear(-half, 0, half, 0);
      cairo_pattern_add_color_stop_rgba(p, 0, base.r * 0.45f, base.g * 0.45f, base.b * 0.45f, 1);
      cairo_pattern_add_color_stop_rgba(p, 0.3, std::min(1.0f, base.r * 1.15f), std::min(1.0f, base.g * 1.15f),
                                        std::min(1.0f, base.b * 1.15f), 1);
      cairo_pattern_add_color_stop_rgba(p, 1, base.r * 0.35f, base.g * 0.35f, base.b * 0.35f, 1);
      return p;
    };
    // fins first, so the body covers their roots
    const float finTop = torpedo ? -0.55f : -0.45f - 0.05f * static_cast<float>(k % 2);
    PolygonPath(cr, {-half, finTop, -fin, -0.82f, -fin, -0.95f, -half, -0.85f, half, -0.85f, fin, -0.95f, fin, -0.82f, half, finTop}, true);
    SetColour(cr, {body.r * 0.6f, body.g * 0.6f, body.b * 0.6f, 1});
    cairo_fill_preserve(cr);
    SetColour(cr, {0.1f, 0.1f, 0.12f, 1});
    cairo_set_line_width(cr, 0.03);
    cairo_stroke(cr);
    if (!torpedo && k % 3 == 1) {   // canards
      PolygonPath(cr, {-half, 0.3f, -half - 0.12f, 0.18f, half + 0.12f, 0.18f, half, 0.3f}, true);
      SetColour(cr, {body.r * 0.55f, body.g * 0.55f, body.b * 0.55f, 1});
      cairo_fill(cr);
    }
    // body and nose cone
    const float noseBase = torpedo ? 0.55f : 0.45f;
    cairo_rectangle(cr, -half, -0.88f, 2 * half, noseBase + 0.88f);
    cairo_pattern_t* p = shade(body);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_move_to(cr, -half, noseBase);
    if (torpedo) {
      cairo_curve_to(cr, -half, 0.85f, -half * 0.4f, 0.97f, 0, 0.97f);
      cairo_curve_to(cr, half * 0.4f, 0.97f, half, 0.85f, half, noseBase);
    } else {
      cairo_curve_to(cr, -half, 0.7f, -half * 0.3f, 0.9f, 0, 0.98f);
      cairo_curve_to(cr, half * 0.3f, 0.9f, half, 0.7f, half, noseBase);
    }
    cairo_close_path(cr);
    p = shade(nose);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // a band and a seam, then the nozzle
    const float band = 0.2f + 0.1f * Random(seed, 1);
    cairo_rectangle(cr, -half, band, 2 * half, 0.07);
    p = shade(nose);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_move_to(cr, -half, -0.3f);
    cairo_line_to(cr, half, -0.3f);
    SetColour(cr, {0, 0, 0, 0.35f});
    cairo_set_line_width(cr, 0.025);
    cairo_stroke(cr);
    cairo_rectangle(cr, -half * 0.6f, -0.98f, half * 1.2f, 0.12);
    SetColour(cr, {0.16f, 0.15f, 0.15f, 1});
    cairo_fill(cr);
    // outline
    cairo_rectangle(cr, -half, -0.88f, 2 * half, noseBase + 0.88f);
    SetColour(cr, {0.08f, 0.08f, 0.1f, 0.8f});
    cairo_set_line_width(cr, 0.025);
    cairo_stroke(cr);
  });
}

void MineImage(Canvas& c, bool red) {
  const Rgba lamp = red ? Rgba{1, 0.2f, 0.15f, 1} : Rgba{1, 0.75f, 0.15f, 1};
  Paint(c, [&](cairo_t* cr) {
    for (int i = 0; i < 8; ++i) {   // spikes
      const float a = static_cast<float>(i) * kPi / 4;
      const float s = std::sin(a), co = std::cos(a);
      PolygonPath(cr, {0.5f * s - 0.09f * co, 0.5f * co + 0.09f * s, 0.93f * s, 0.93f * co, 0.5f * s + 0.09f * co, 0.5f * co - 0.09f * s}, true);
      SetColour(cr, {0.62f, 0.63f, 0.66f, 1});
      cairo_fill_preserve(cr);
      SetColour(cr, {0.12f, 0.12f, 0.14f, 1});
      cairo_set_line_width(cr, 0.03);
      cairo_stroke(cr);
      cairo_arc(cr, 0.9f * s, 0.9f * co, 0.06, 0, 2 * kPi);
      SetColour(cr, {0.85f, 0.85f, 0.8f, 1});
      cairo_fill(cr);
    }
    cairo_arc(cr, 0, 0, 0.62, 0, 2 * kPi);   // the shell, lit from the top left
    cairo_pattern_t* p = RadialPattern(-0.22f, 0.22f, 0.9f, {0.78f, 0.78f, 0.82f, 1}, {0.16f, 0.16f, 0.2f, 1});
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    SetColour(cr, {0.08f, 0.08f, 0.1f, 1});
    cairo_set_line_width(cr, 0.04);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0, 0.42, 0, 2 * kPi);   // a panel seam
    SetColour(cr, {0, 0, 0, 0.4f});
    cairo_set_line_width(cr, 0.03);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0, 0.22, 0, 2 * kPi);   // the lamp
    p = RadialPattern(0, 0, 0.22f, {1, 1, 0.9f, 1}, lamp);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
  });
}

void CannonSmokeImage(Canvas& c, uint32_t seed) {
  const int n = c.size;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float ux = (x + 0.5f) / n * 2 - 1, uy = 1 - (y + 0.5f) / n * 2;
      const float r = std::sqrt(ux * ux + uy * uy);
      const float lump = Fbm(seed, ux * 2.2f + 4, uy * 2.2f + 4, 4);
      const float edge = 0.62f + 0.3f * (RingNoise(seed + 7, std::atan2(uy, ux), 1.6f) - 0.5f);
      const float a = Fade(edge, edge - 0.45f, r) * (0.45f + 0.55f * lump) * 0.8f;
      const float g = 0.5f + 0.3f * lump + 0.08f * (uy - ux);   // lighter towards the top left
      c.at(x, y) = Rgba{g, g, g * 1.03f, a * RoundWindow(r)};
    }
}

// ---- explosions ----

// A layered fireball with ragged edges and flecks of burning debris. `scale` 0..3 is the size
// step: larger blasts have more lobes, more flecks and a faint shock ring.
void FireballImage(Canvas& c, uint32_t seed, int scale) {
  struct Lobe {
    float x, y, r;
  };
  // Puffs of one image pile up unturned, so the outline stays near round and the lobes small.
  std::vector<Lobe> lobes{{0, 0, 0.55f}};
  const int extra = 5 + 2 * scale;
  for (int i = 0; i < extra; ++i) {
    const float a = (static_cast<float>(i) + 0.5f * Random(seed, 10u + i)) / extra * 2 * kPi;
    const float d = 0.14f + 0.12f * Random(seed, 30u + i);
    lobes.push_back({d * std::sin(a), d * std::cos(a), 0.18f + 0.1f * Random(seed, 50u + i)});
  }
  struct Fleck {
    float x, y, r, heat;
  };
  std::vector<Fleck> flecks;
  for (int i = 0; i < 6 + 6 * scale; ++i) {
    const float a = Random(seed, 100u + i) * 2 * kPi, d = 0.45f + 0.4f * Random(seed, 130u + i);
    flecks.push_back({d * std::sin(a), d * std::cos(a), 0.012f + 0.018f * Random(seed, 160u + i), 0.5f + 0.5f * Random(seed, 190u + i)});
  }
  Emit(c, {1.0f, 0.38f, 0.04f}, [&](float x, float y) {
    float density = 0;
    for (const Lobe& l : lobes) {
      const float dx = x - l.x, dy = y - l.y;
      const float ragged = l.r * (0.8f + 0.45f * RingNoise(seed + 3, std::atan2(dy, dx), 3.5f));
      density = std::max(density, Fade(ragged, ragged * 0.3f, std::sqrt(dx * dx + dy * dy)));
    }
    const float r = std::sqrt(x * x + y * y);
    const float churn = Fbm(seed + 9, x * 4 + 1, y * 4 + 1, 4);
    const float heat = density * (0.35f + 0.75f * churn) * (1.35f - 0.95f * r);
    Rgb e = FireRamp(heat) * (density * (0.55f + 0.45f * churn));
    e = e + Rgb{1.0f, 0.45f, 0.1f} * (0.25f * Gauss(r, 0.6f));   // the glow round the fire
    if (scale >= 2) e = e + Rgb{1.0f, 0.6f, 0.3f} * (0.18f * Gauss(r - 0.82f, 0.04f) * (0.5f + churn));
    for (const Fleck& f : flecks) {
      const float d = std::hypot(x - f.x, y - f.y);
      if (d < f.r * 4) e = e + FireRamp(f.heat) * (0.8f * Gauss(d, f.r));
    }
    // many of these pile up at once: keep one of them well short of white
    return e * (0.75f * RoundWindow(r));
  });
}

// Sharp streaks of sparks out from a hot centre flash.
void SparkBurstImage(Canvas& c, uint32_t seed, int streaks, float flash) {
  const Mask lines = Coverage(c.size, [&](cairo_t* cr) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < streaks; ++i) {
      const float a = (static_cast<float>(i) + 0.8f * Random(seed, 200u + i)) / streaks * 2 * kPi;
      const float len = 0.35f + 0.6f * Random(seed, 240u + i), start = 0.05f + 0.2f * Random(seed, 280u + i);
      const float s = std::sin(a), co = std::cos(a);
      cairo_pattern_t* p = LinearPattern(start * s, start * co, len * s, len * co, {1, 1, 1, 1}, {1, 1, 1, 0});
      cairo_set_source(cr, p);
      cairo_set_line_width(cr, 0.018 + 0.02 * Random(seed, 320u + i));
      cairo_move_to(cr, start * s, start * co);
      cairo_line_to(cr, len * s, len * co);
      cairo_stroke(cr);
      cairo_pattern_destroy(p);
    }
  });
  Emit(c, {1.0f, 0.6f, 0.15f}, [&](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float l = lines.At(x, y);
    Rgb e = Mix(Rgb{1.0f, 0.55f, 0.12f}, Rgb{1.0f, 0.95f, 0.7f}, l) * (1.4f * l);
    e = e + HotLight(r, {1.0f, 0.6f, 0.2f}, flash, flash * 2.2f);
    return e * RoundWindow(r);
  });
}

// A star-shaped flash: a white core with `points` spikes in a tinted halo.
Rgb StarFlash(float x, float y, Rgb tint, int points, float core, float spike, float twist) {
  const float r = std::sqrt(x * x + y * y), a = std::atan2(y, x) + twist;
  const float ray = std::pow(std::fabs(std::cos(a * points * 0.5f)), 24.0f);
  const float rays = ray * Fade(spike, 0, r) * 0.9f;
  return Mix(tint * (0.75f * Gauss(r, core * 2.5f) + 0.25f * Gauss(r, core * 5) + rays), kWhite, Gauss(r, core) + rays * 0.5f * Gauss(r, spike * 0.5f));
}

// ---- the shield bubble (one image for every size) ----

float PositiveMod(float v, float m) { return v - m * std::floor(v / m); }
// Distance to the nearest edge of a honeycomb of unit cells (0 on an edge, 0.5 at a centre).
float HexCellEdge(float x, float y) {
  const float rx = 1, ry = 1.7320508f;
  const float ax = PositiveMod(x, rx) - rx / 2, ay = PositiveMod(y, ry) - ry / 2;
  const float bx = PositiveMod(x - rx / 2, rx) - rx / 2, by = PositiveMod(y - ry / 2, ry) - ry / 2;
  const bool nearA = ax * ax + ay * ay < bx * bx + by * by;
  const float gx = std::fabs(nearA ? ax : bx), gy = std::fabs(nearA ? ay : by);
  return 0.5f - std::max(gx * 0.5f + gy * 0.8660254f, gx);
}

void ShieldImage(Canvas& c) {
  const Rgb rimTint{0.55f, 0.8f, 1.0f}, fillTint{0.25f, 0.5f, 1.0f};
  Emit(c, fillTint, [&](float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float rim = Gauss(r - 0.9f, 0.028f);
    const float outer = 0.35f * Gauss(r - 0.9f, 0.07f);
    // a faint honeycomb inside, brighter towards the rim as the bubble curves away
    const float lines = Gauss(HexCellEdge(x * 6, y * 6), 0.07f);
    const float inside = Fade(0.9f, 0.86f, r);
    const float curve = 0.06f + 0.2f * std::pow(Clamp01(r / 0.9f), 3.0f);
    const Rgb fill = fillTint * ((curve + 0.12f * lines * Clamp01(r / 0.9f + 0.3f)) * inside);
    return (fill + Mix(rimTint, kWhite, rim * 0.6f) * (rim + outer)) * RoundWindow(r, 0.95f);
  });
}

}  // namespace

// Flares, Weapons, Explosion, ECM, Hoover, Thruster, Shields and Sirens.
bool DrawEffectArt(const SlotArt& a, Drawn& d) {
  const std::string& name = a.name;
  const std::string& folder = a.folder;
  const uint32_t seed = a.seed;
  if (folder == "Flares" && StartsWith(name, "Flare")) {
    DrawLensFlare(std::clamp(TrailingNumber(name) - 1, 0, 7), d);
  } else if (folder == "Flares" && StartsWith(name, "HyperFlare")) {
    // The jump glow: placed over and over across the hull while the drive charges.
    const float size = static_cast<float>(TrailingNumber(name)) / 400.0f;
    const Rgb tint{0.45f, 0.65f, 1.0f};
    Canvas& c = Additive(d, 0, size, size, 64);
    Emit(c, tint, [&](float x, float y) {
      const float r = std::sqrt(x * x + y * y);
      return HotLight(r, tint, 0.14f, 0.4f) * RoundWindow(r);
    });
  } else if (folder == "Flares") {
    // The arrival flash, spun about the view: a four-point star with fainter diagonals.
    static const float kSizes[4] = {1.0f, 1.5f, 3.0f, 6.0f};
    const int k = std::clamp(TrailingNumber(name) - 1, 0, 3);
    const Rgb tint{0.55f, 0.75f, 1.0f};
    Canvas& c = Additive(d, 2, kSizes[k], kSizes[k], 128);
    Emit(c, tint, [&](float x, float y) {
      const float r = std::sqrt(x * x + y * y);
      auto ray = [](float along, float across, float thick) {
        const float t = Clamp01(1 - std::fabs(along));
        return Gauss(across, thick * t + 0.004f) * std::pow(t, 1.6f);
      };
      const float u = (x + y) * 0.70710677f, v = (x - y) * 0.70710677f;
      const float main = ray(x, y, 0.035f) + ray(y, x, 0.035f);
      const float diag = 0.4f * (ray(u * 1.6f, v, 0.02f) + ray(v * 1.6f, u, 0.02f));
      const Rgb e = Mix(tint * (main + diag + 0.45f * Gauss(r, 0.25f)), kWhite, Gauss(r, 0.07f) + 0.6f * main * Gauss(r, 0.5f));
      return e * RoundWindow(r);
    });
  } else if (folder == "Weapons" && (Contains(name, "Glow") || name == "AnnihilatorMuzzle")) {
    // Muzzle glows: a flash at the gun for a few updates.
    const bool annihilator = name == "AnnihilatorMuzzle";
    const bool plasma = StartsWith(name, "Plasma");
    const Rgb tint = annihilator ? Rgb{0.85f, 0.4f, 1.0f} : WeaponTint(name);
    const float size = annihilator ? 0.5f : plasma ? 0.3f : 0.22f;
    Canvas& c = Additive(d, 0, size, size, 64);
    Emit(c, tint, [&](float x, float y) {
      const float r = std::sqrt(x * x + y * y);
      Rgb e = HotLight(r, tint, 0.13f, 0.38f);
      if (plasma || annihilator) e = e + tint * (0.35f * Gauss(r - 0.5f, 0.1f) * (0.6f + 0.8f * RingNoise(seed, std::atan2(y, x), 2.5f)));
      return e * RoundWindow(r);
    });
  } else if (folder == "Weapons" && name == "CannonMuzzle") {
    Canvas& c = Additive(d, 0, 0.22f, 0.22f, 64);
    Emit(c, {1.0f, 0.7f, 0.25f}, [&](float x, float y) {
      const float r = std::sqrt(x * x + y * y);
      return StarFlash(x, y, {1.0f, 0.7f, 0.25f}, 5, 0.12f, 0.95f, 0.3f) * RoundWindow(r);
    });
  } else if (folder == "Weapons" && name == "CannonSmoke") {
    // The one grey thing among the weapons: real smoke, blended, not added.
    CannonSmokeImage(Solid(d, 0, 0.22f, 0.22f, 64), seed);
  } else if (folder == "Weapons" && StartsWith(name, "LaserShot")) {
    // A thin beam; the trail drops one every update, so they join into a streak.
    BoltImage(Additive(d, 2, 0.07f, 0.2f, 64), WeaponTint(name), 0.13f, 0.42f);
  } else if (folder == "Weapons" && StartsWith(name, "CannonShot")) {
    const bool tracer = name == "CannonShotTracer";
    const Rgb tint = tracer ? Rgb{1.0f, 0.35f, 0.1f} : Rgb{1.0f, 0.75f, 0.3f};
    Canvas& c = Additive(d, 2, tracer ? 0.04f : 0.055f, tracer ? 0.26f : 0.14f, 64);
    Emit(c, tint, [&](float x, float y) {
      // a hot slug at the head, its glowing wake behind
      const float hy = y - 0.45f;
      const float head = Gauss(std::sqrt(x * x + hy * hy * (tracer ? 4.0f : 1.6f)), 0.32f);
      const float wake = Gauss(x, 0.3f * (0.4f + 0.6f * Clamp01((y + 1) * 0.7f))) * Fade(-1.0f, 0.4f, y) * 0.75f;
      const Rgb e = Mix(tint * (wake + 0.6f * head), kWhite, head);
      return e * Window(x, y);
    });
  } else if (folder == "Weapons" && StartsWith(name, "PlasmaShot")) {
    PlasmaBlobImage(Additive(d, 2, 0.21f, 0.24f, 64), WeaponTint(name), seed, true);
  } else if (folder == "Weapons" && StartsWith(name, "PlasmaTrail")) {
    // Trail puffs wobble in depth too: facing the camera, so they need not write depth.
    const Rgb tint = WeaponTint(name) * 0.75f;
    PlasmaBlobImage(Additive(d, 0, 0.2f, 0.2f, 64), tint, seed, false);
  } else if (folder == "Weapons" && name == "TeslaSpark") {
    ElectricImage(Additive(d, 0, 0.16f, 0.16f, 64), {0.45f, 0.7f, 1.0f}, seed, 4, 0.9f, 0.1f);
  } else if (folder == "Weapons" && name == "TeslaShot") {
    ElectricImage(Additive(d, 0, 0.17f, 0.17f, 64), {0.5f, 0.75f, 1.0f}, seed, 7, 0.85f, 0.28f);
  } else if (folder == "Weapons" && name == "AnnihilatorShot") {
    // The big orb: a white-hot heart, a violet body and a flickering corona.
    const Rgb tint{0.85f, 0.4f, 1.0f};
    Canvas& c = Additive(d, 0, 0.3f, 0.3f, 128);
    Emit(c, tint, [&](float x, float y) {
      const float r = std::sqrt(x * x + y * y), ang = std::atan2(y, x);
      const float corona = Gauss(r - 0.52f - 0.08f * (RingNoise(seed, ang, 3.0f) - 0.5f), 0.07f);
      const float body = Fade(0.55f, 0.2f, r) * (0.7f + 0.3f * Fbm(seed + 1, x * 4, y * 4, 3));
      const Rgb e = Mix(tint * (0.95f * body + 0.35f * corona + 0.35f * Gauss(r, 0.75f)), kWhite, Gauss(r, 0.34f));
      return e * RoundWindow(r);
    });
  } else if (folder == "Weapons" && name == "StunShot") {
    // A zigzag crackle, so the stun gun never reads as a laser.
    const Rgb tint{0.55f, 1.0f, 0.75f};
    Canvas& c = Additive(d, 2, 0.08f, 0.17f, 64);
    Emit(c, tint, [&](float x, float y) {
      const float zig = 0.45f * (std::fabs(std::fmod(y * 2.5f + 10.25f, 1.0f) - 0.5f) * 4 - 1);
      const float across = x - zig * (1 - 0.4f * y * y);
      const float along = Fade(1.0f, 0.45f, std::fabs(y));
      const Rgb e = Mix(tint * (0.8f * Gauss(across, 0.35f) + 0.3f * Gauss(x, 0.8f)), kWhite, Gauss(across, 0.12f));
      return e * (along * Window(x, y));
    });
  } else if (folder == "Weapons" && StartsWith(name, "FlamerShot")) {
    FlameImage(Additive(d, 2, 0.14f, 0.2f, 64), seed, Contains(name, "Plasma"), true);
  } else if (folder == "Weapons" && StartsWith(name, "FlamerTrail")) {
    FlameImage(Additive(d, 0, 0.2f, 0.2f, 64), seed, Contains(name, "Plasma"), false);
  } else if (folder == "Weapons" && name == "MissileStar") {
    // The exhaust glow riding the missile: behind its tail, so it turns with the heading.
    const Rgb tint{1.0f, 0.6f, 0.25f};
    Canvas& c = Additive(d, 2, 0.1f, 0.1f, 64, -0.13f);
    Emit(c, tint, [&](float x, float y) {
      const float r = std::sqrt(x * x + y * y);
      return HotLight(r, tint, 0.16f, 0.42f) * RoundWindow(r);
    });
  } else if (folder == "Weapons" && StartsWith(name, "MissileFlow")) {
    // One puff of exhaust per update, reaching back from the tail: together a fading streak.
    const Rgb tint = WeaponTint(name);
    Canvas& c = Additive(d, 2, 0.06f, 0.11f, 64, -0.22f);
    Emit(c, tint, [&](float x, float y) {
      const float t = (1 - y) * 0.5f;   // 0 at the tail, 1 furthest back
      const float w = 0.55f * (1 - 0.5f * t);
      const Rgb e = Mix(tint * (Gauss(x, w) * (1 - 0.6f * t)), kWhite, 0.6f * Gauss(x, w * 0.3f) * (1 - t));
      return e * Window(x, y);
    });
  } else if (folder == "Weapons" && StartsWith(name, "Missile")) {
    const int k = TrailingNumber(name);
    const bool torpedo = k == 6 || k >= 10;
    const float len = torpedo ? (k == 6 ? 0.17f : 0.2f + 0.02f * static_cast<float>(k - 10)) : 0.13f + 0.005f * static_cast<float>(k % 4);
    const float aspect = torpedo ? 0.42f : 0.36f;
    MissileImage(Solid(d, 2, len * aspect, len, 64), k, aspect, seed);
  } else if (folder == "Weapons" && StartsWith(name, "Mine")) {
    const bool first = name == "Mine01";
    MineImage(Solid(d, 2, first ? 0.14f : 0.17f, first ? 0.14f : 0.17f, 64), first);
  } else if (folder == "Weapons") {
    return false;
  } else if (folder == "Explosion" && name == "Hit") {
    // A hull hit: a hard white star, turned at random by its heading.
    Canvas& c = Additive(d, 2, 0.26f, 0.26f, 64);
    Emit(c, {1.0f, 0.65f, 0.25f}, [&](float x, float y) {
      const float r = std::sqrt(x * x + y * y);
      return StarFlash(x, y, {1.0f, 0.65f, 0.25f}, 4, 0.1f, 0.95f, 0.4f) * RoundWindow(r);
    });
  } else if (folder == "Explosion" && StartsWith(name, "Spark")) {
    // The blast sparks of a dying hull, one set per radius class.
    const int n = TrailingNumber(name);
    const int step = n >= 800 ? 3 : n >= 400 ? 2 : n >= 200 ? 1 : 0;
    const float size = static_cast<float>(n) / 500.0f;
    SparkBurstImage(Additive(d, 2, size, size, 128), seed, 10 + 4 * step, 0.12f);
  } else if (folder == "Explosion") {
    // Fireballs: the drifting debris of a dying hull, and the puffs of a bursting missile.
    // Their images face the camera: the puffs wobble in depth and must not write it.
    const int n = TrailingNumber(name);
    const int step = n >= 1600 ? 3 : n >= 800 ? 2 : n >= 400 ? 1 : 0;
    const float size = static_cast<float>(n) / 500.0f;
    FireballImage(Additive(d, 0, size, size, 128), seed, step);
  } else if (folder == "ECM" && name == "ECMFlare") {
    // A launched decoy flare burning white-hot.
    const Rgb tint{1.0f, 0.4f, 0.3f};
    Canvas& c = Additive(d, 0, 0.35f, 0.35f, 64);
    Emit(c, tint, [&](float x, float y) {
      const float r = std::sqrt(x * x + y * y);
      return StarFlash(x, y, tint, 4, 0.09f, 0.9f, 0) * RoundWindow(r);
    });
  } else if (folder == "ECM") {
    // Its sparkle trail: small twinkles that fade in and out.
    const Rgb tint{1.0f, 0.7f, 0.4f};
    Canvas& c = Additive(d, 0, 0.12f, 0.12f, 64);
    Emit(c, tint, [&](float x, float y) {
      const float r = std::sqrt(x * x + y * y);
      return StarFlash(x, y, tint, 4, 0.12f, 0.85f, 0.785f) * RoundWindow(r);
    });
  } else if (folder == "Hoover" && name == "HooverShot") {
    // A tractor pulse: a wave front bowed forward, running along the nose.
    const Rgb tint{0.55f, 0.5f, 1.0f};
    Canvas& c = Additive(d, 2, 0.3f, 0.15f, 64);
    Emit(c, tint, [&](float x, float y) {
      const float front = 0.35f - 0.9f * x * x;
      const float dy = y - front;
      const float e = (1 - x * x) * (0.8f * Gauss(dy, 0.28f) + 0.25f * Gauss(dy + 0.25f, 0.6f));
      return Mix(tint * e, kWhite, 0.7f * (1 - x * x) * Gauss(dy, 0.09f)) * Window(x, y);
    });
  } else if (folder == "Hoover") {
    // The beams' trails; the fourth is also the tractor's own pulse, a ring.
    static const Rgb kTints[4] = {{1.0f, 0.5f, 0.8f}, {1.0f, 0.6f, 0.3f}, {0.4f, 1.0f, 0.8f}, {0.5f, 0.6f, 1.0f}};
    static const float kSizes[4] = {0.08f, 0.12f, 0.08f, 0.16f};
    const int k = std::clamp(TrailingNumber(name) - 1, 0, 3);
    const Rgb tint = kTints[k];
    const bool ring = k == 1 || k == 3;
    Canvas& c = Additive(d, 0, kSizes[k], kSizes[k], 64);
    Emit(c, tint, [&](float x, float y) {
      const float r = std::sqrt(x * x + y * y);
      const Rgb e = ring ? Mix(tint * (0.9f * Gauss(r - 0.6f, 0.12f) + 0.25f * Gauss(r, 0.5f)), kWhite, 0.5f * Gauss(r - 0.6f, 0.04f))
                         : HotLight(r, tint, 0.15f, 0.4f);
      return e * RoundWindow(r);
    });
  } else if (folder == "Thruster" && StartsWith(name, "ThrustStar")) {
    // The nozzle glow of the thrust flame.
    const float power = static_cast<float>(TrailingNumber(name)) / 1200.0f;
    const Rgb tint{0.45f, 0.65f, 1.0f};
    Canvas& c = Additive(d, 0, 0.1f + 0.12f * power, 0.1f + 0.12f * power, 64);
    Emit(c, tint, [&](float x, float y) {
      const float r = std::sqrt(x * x + y * y);
      return HotLight(r, tint, 0.2f, 0.42f) * RoundWindow(r);
    });
  } else if (folder == "Thruster") {
    // The plume: from the nozzle at the origin back along -y, tapering, a blue-white core.
    const float power = static_cast<float>(TrailingNumber(name)) / 1200.0f;
    const float len = 0.25f + 0.45f * power, width = 0.05f + 0.09f * power;
    const Rgb tint{0.35f, 0.55f, 1.0f};
    Canvas& c = Additive(d, 2, width, len * 0.5f, 64, -len * 0.5f);
    Emit(c, tint, [&](float x, float y) {
      const float t = (1 - y) * 0.5f;   // 0 at the nozzle, 1 at the far end
      const float w = 0.12f + 0.6f * std::pow(1 - t, 0.7f);
      const float halo = Gauss(x, w) * std::pow(1 - t, 1.3f);
      const float core = Gauss(x, w * 0.3f) * std::pow(1 - t, 2.5f);
      const Rgb e = Mix(tint * halo, Rgb{0.92f, 0.96f, 1.0f}, core * 1.3f);
      return e * (Fade(0.02f, 0.08f, t) * Window(x, 0));
    });
  } else if (folder == "Shields") {
    // The shield flash: a bubble of the hull's size. Every size shares one image, and the
    // global shield texture on the second stage adds its pattern wherever this one shows.
    d.model.stage1Texture = 2;
    const float r = static_cast<float>(TrailingNumber(name)) / 100.0f;
    ShieldImage(Additive(d, 2, r, r, 128));
  } else if (folder == "Sirens") {
    // A rotating beacon: a hot lamp throwing two opposite beams, which turn with the sprite.
    const Rgb tint = ToRgb(a.colour);
    Canvas& c = Additive(d, 2, 0.3f, 0.3f, 64);
    Emit(c, tint, [&](float x, float y) {
      const float r = std::sqrt(x * x + y * y);
      const float beam = Gauss(std::fabs(x) / (std::fabs(y) + 0.05f), 0.35f) * Fade(0.95f, 0.1f, r) * 0.55f;
      return (HotLight(r, tint, 0.12f, 0.24f) + tint * beam) * RoundWindow(r);
    });
  } else {
    return false;
  }
  return true;
}
