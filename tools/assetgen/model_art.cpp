/*
 * Turns a slot's name into a repeatable seed and tint, and fills in a model's vertices and image
 * from simple shapes. Outlines travel as flat lists of x, y pairs: the shape makers leave them
 * open, and the line strip maker closes them. The glow and outline makers set the geometry first,
 * then ask the Drawn for a fresh canvas and paint it through the returned pointer.
 */
#include "model_art.h"

#include <cmath>

// The pointer refers to the member canvas, so it holds only while this Drawn stays in place; a
// second call discards what was painted.
Canvas* Drawn::Texture(int edge) {
  textured = true;
  textureEdge = edge;
  canvas = Canvas(edge);
  return &canvas;
}

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
bool Contains(const std::string& s, const char* p) { return s.find(p) != std::string::npos; }

uint32_t NameHash(const std::string& s) {
  uint32_t h = 2166136261u;
  // The cast keeps a negative char from sign-extending into the upper bits, so the seed is the
  // same whether char is signed or not.
  for (char ch : s) h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
  return h;
}

Rgba ColourOf(const std::string& name) {
  // The first match wins, whatever the word's place in the name, and case counts.
  if (Contains(name, "Red")) return {1.0f, 0.25f, 0.2f, 1};
  if (Contains(name, "Org")) return {1.0f, 0.6f, 0.15f, 1};
  if (Contains(name, "Yel")) return {1.0f, 0.95f, 0.3f, 1};
  if (Contains(name, "Blue")) return {0.3f, 0.5f, 1.0f, 1};
  if (Contains(name, "Purple")) return {0.8f, 0.35f, 1.0f, 1};
  if (Contains(name, "Green")) return {0.3f, 1.0f, 0.35f, 1};
  if (Contains(name, "Cyan")) return {0.3f, 1.0f, 1.0f, 1};
  return {1.0f, 0.9f, 0.75f, 1};
}

void Quad(HecModel& m, float w, float h, float cx, float cy) {
  m.primitiveType = kStrip;
  m.primitiveCount = 2;
  m.vertices = {{cx - w, cy - h, 0, 0, 0, -1, 0, 1},
                {cx - w, cy + h, 0, 0, 0, -1, 0, 0},
                {cx + w, cy - h, 0, 0, 0, -1, 1, 1},
                {cx + w, cy + h, 0, 0, 0, -1, 1, 0}};
}

void Outline(HecModel& m, const std::vector<float>& xy) {
  m.primitiveType = kLineStrip;
  m.vertices.clear();
  const size_t n = xy.size() / 2;
  for (size_t i = 0; i <= n; ++i) {
    // The wrap repeats the first point at the end: 4 points give 5 vertices and 4 lines.
    const size_t k = i % n;
    m.vertices.push_back({xy[2 * k], xy[2 * k + 1], 0, 0, 0, -1, 0, 0});
  }
  m.primitiveCount = static_cast<uint32_t>(n);
  m.textureId = 0;
}

std::vector<float> Circle(float r, int n, float cx, float cy) {
  std::vector<float> xy;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / n * 6.2831853f;
    xy.push_back(cx + r * std::sin(t));
    xy.push_back(cy + r * std::cos(t));   // clockwise from the top
  }
  return xy;
}


void Glow(Drawn& d, float size, Rgba colour, float power, uint32_t kind) {
  d.model.kind = kind;
  d.model.destBlend = kBlendOne;
  Quad(d.model, size, size);
  RadialGlow(*d.Texture(64), colour, 1.0f, power);
}

void OutlineArt(Drawn& d, const std::vector<float>& xy, Rgba tint) {
  Outline(d.model, xy);
  Canvas& c = *d.Texture(4);
  for (Rgba& p : c.px) p = tint;
}

std::vector<float> HullShape(uint32_t seed, bool station) {
  std::vector<float> half;
  if (station) {
    // 6, 8 or 10 spokes, each an outer and an inner point: seed 7 gives 8 spokes and 16 points.
    const int spokes = 6 + static_cast<int>(seed % 3) * 2;
    std::vector<float> xy;
    for (int i = 0; i < spokes * 2; ++i) {
      const float t = static_cast<float>(i) / (spokes * 2) * 6.2831853f;
      const float r = (i % 2) ? 0.62f : 0.92f;
      xy.push_back(r * std::sin(t));
      xy.push_back(r * std::cos(t));
    }
    return xy;
  }
  // Seed 13 gives wing 0.75, sweep 0.22 and body 0.18.
  const float wing = 0.45f + static_cast<float>(seed % 5) * 0.1f;
  const float sweep = 0.1f + static_cast<float>((seed >> 3) % 4) * 0.12f;
  const float body = 0.18f + static_cast<float>((seed >> 6) % 3) * 0.06f;
  // right half from nose to tail
  half = {0.0f, 0.95f, body, 0.4f, body, 0.05f, wing, -0.35f - sweep, wing, -0.6f, body, -0.45f, body * 0.8f, -0.9f, 0.0f, -0.8f};
  std::vector<float> xy;
  for (size_t i = 0; i < half.size(); i += 2) {
    xy.push_back(half[i]);
    xy.push_back(half[i + 1]);
  }
  // Mirrors from tail to nose, skipping both end points because they lie on x = 0 and would be
  // doubled: 8 points become 14.
  for (size_t i = half.size() - 4; i >= 2; i -= 2) {
    xy.push_back(-half[i]);
    xy.push_back(half[i + 1]);
    if (i == 2) break;
  }
  return xy;
}

