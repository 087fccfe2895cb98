// Asteroids, pods, ships and stations, and their turrets.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "model_art.h"

// Asteroids, Pods, Ships and Turrets.
bool DrawHullArt(const SlotArt& a, Drawn& d) {
  HecModel& m = d.model;
  const std::string& name = a.name;
  const std::string& folder = a.folder;
  const uint32_t seed = a.seed;
  const Rgba colour = a.colour;
  auto texture = [&](int edge) { return d.Texture(edge); };
  auto glow = [&](float size, Rgba tint, float power, uint32_t kind) { Glow(d, size, tint, power, kind); };
  auto outline = [&](const std::vector<float>& xy, Rgba tint) { OutlineArt(d, xy, tint); };
  (void)seed;
  (void)colour;
  (void)glow;
  (void)outline;
  (void)texture;
  (void)m;
  (void)folder;
  if (folder == "Asteroids") {
    m.kind = 1;
    m.destBlend = kBlendInvSrcAlpha;
    const float r = Contains(name, "Big") ? 6.0f : Contains(name, "Med") ? 3.0f : Contains(name, "Small") ? 1.5f : 0.7f;
    // A rough disc as a fan, with normals leaning outwards so the lights shape it.
    m.primitiveType = kFan;
    m.vertices.push_back({0, 0, 0, 0, 0, -1, 0.5f, 0.5f});
    const int sides = 12;
    for (int i = 0; i <= sides; ++i) {
      const float t = static_cast<float>(i % sides) / sides * 6.2831853f;
      const float k = 0.8f + 0.2f * static_cast<float>((seed >> (i % sides)) & 3) / 3.0f;
      const float sx = std::sin(t), cy = std::cos(t);
      m.vertices.push_back({r * k * sx, r * k * cy, 0, sx * 0.6f, cy * 0.6f, -0.8f, 0.5f + 0.5f * sx * k, 0.5f - 0.5f * cy * k});
    }
    m.primitiveCount = sides;
    Canvas& c = *texture(64);
    const float base = 0.35f + 0.05f * static_cast<float>(name[8] - 'A');
    FillEllipse(c, 0, 0, 1, 1, Rgba{base + 0.1f, base, base - 0.05f, 1});
    Grain(c, seed, 0.6f, 10);
    for (int i = 0; i < 5; ++i)
      FillEllipse(c, 0.5f * std::sin(i * 2.1f + seed), 0.5f * std::cos(i * 1.7f), 0.12f, 0.1f, Rgba{0.2f, 0.2f, 0.2f, 0.5f});
  } else if (folder == "Pods") {
    m.kind = 2;
    m.destBlend = kBlendInvSrcAlpha;
    const bool life = !StartsWith(name, "Cargopod");
    Quad(m, 0.45f, life ? 0.6f : 0.45f);
    Canvas& c = *texture(64);
    if (life) {
      FillEllipse(c, 0, 0, 0.6f, 0.9f, Rgba{0.85f, 0.85f, 0.8f, 1});
      FillEllipse(c, 0, 0.4f, 0.3f, 0.25f, Rgba{0.3f, 0.6f, 0.9f, 1});
    } else {
      const float tint = static_cast<float>(name.back() - '1') / 6.0f;
      FillPolygon(c, {-0.8f, 0.8f, 0.8f, 0.8f, 0.8f, -0.8f, -0.8f, -0.8f}, Rgba{0.5f + tint * 0.4f, 0.45f, 0.3f, 1});
      StrokePolygon(c, {-0.8f, 0.8f, 0.8f, -0.8f}, Rgba{0.2f, 0.2f, 0.2f, 1}, 0.08f, false);
      StrokePolygon(c, {0.8f, 0.8f, -0.8f, -0.8f}, Rgba{0.2f, 0.2f, 0.2f, 1}, 0.08f, false);
    }
    Grain(c, seed, 0.2f, 6);
  } else if (folder == "Ships") {
    m.kind = 2;
    m.destBlend = kBlendInvSrcAlpha;
    const bool station = Contains(name, "Station") || Contains(name, "Starcity") || Contains(name, "Post") ||
                         Contains(name, "Base") || Contains(name, "Store") || Contains(name, "Prison");
    const bool big = station || Contains(name, "Carrier") || Contains(name, "Cruiser") || Contains(name, "Destroyer") ||
                     Contains(name, "Bulk") || Contains(name, "Hauler") || Contains(name, "King");
    const float size = station ? 12.0f : big ? 5.0f : 1.6f + static_cast<float>(seed % 4) * 0.3f;
    Quad(m, size, size);
    Canvas& c = *texture(128);
    const std::vector<float> hull = HullShape(seed, station);
    const bool police = Contains(name, "Police") || Contains(name, "Detective");
    const bool pirate = Contains(name, "Pirate") || Contains(name, "Highwayman") || Contains(name, "Shadow");
    const Rgba paint = police ? Rgba{0.35f, 0.45f, 0.85f, 1}
                       : pirate ? Rgba{0.55f, 0.2f, 0.2f, 1}
                                : Rgba{0.55f + 0.1f * static_cast<float>(seed % 3), 0.55f, 0.5f + 0.05f * static_cast<float>((seed >> 4) % 4), 1};
    FillPolygon(c, hull, paint);
    Grain(c, seed, 0.35f, 12);
    StrokePolygon(c, hull, Rgba{0.9f, 0.9f, 0.95f, 1}, 0.025f, true);
    if (station) {
      FillEllipse(c, 0, 0, 0.35f, 0.35f, Rgba{0.3f, 0.3f, 0.35f, 1});
      StrokeEllipse(c, 0, 0, 0.35f, 0.35f, Rgba{0.9f, 0.8f, 0.3f, 1}, 0.03f);
    } else {
      FillEllipse(c, 0, 0.55f, 0.08f, 0.15f, Rgba{0.4f, 0.8f, 1, 1});   // the canopy
    }
  } else if (folder == "Turrets") {
    m.kind = 2;
    m.destBlend = kBlendInvSrcAlpha;
    Quad(m, 0.5f, 0.5f);
    Canvas& c = *texture(64);
    FillEllipse(c, 0, 0, 0.55f, 0.55f, Rgba{0.5f, 0.5f, 0.55f, 1});
    FillPolygon(c, {-0.1f, 0.95f, 0.1f, 0.95f, 0.1f, 0, -0.1f, 0}, Rgba{0.35f, 0.35f, 0.4f, 1});
    StrokeEllipse(c, 0, 0, 0.55f, 0.55f, colour, 0.08f);
  } else {
    return false;
  }
  return true;
}
