// Weapons, flares, explosions, ECM, tractor, thruster, shield and siren models: glows and bolts.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "model_art.h"

// Flares, Weapons, Explosion, ECM, Hoover, Thruster, Shields and Sirens.
bool DrawEffectArt(const SlotArt& a, Drawn& d) {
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
  if (folder == "Flares" && StartsWith(name, "Flare")) {
    const int k = name.back() - '1';
    static const Rgba kTints[8] = {{1, 1, 0.9f, 1}, {0.6f, 0.8f, 1, 1}, {1, 0.7f, 0.4f, 1}, {0.5f, 1, 0.7f, 1},
                                   {0.9f, 0.5f, 1, 1}, {1, 1, 0.6f, 1}, {0.5f, 0.7f, 1, 1}, {1, 0.6f, 0.6f, 1}};
    glow(0.03f + 0.02f * static_cast<float>(k % 4), Rgba{kTints[k].r, kTints[k].g, kTints[k].b, 0.8f}, 2.0f, 3);
    if (k % 2) StrokeEllipse(d.canvas, 0, 0, 0.7f, 0.7f, Rgba{kTints[k].r, kTints[k].g, kTints[k].b, 0.5f}, 0.08f);
  } else if (folder == "Flares") {   // hyperspace flares and crosses
    const float size = Contains(name, "150") || Contains(name, "1") ? 1.5f : Contains(name, "200") || Contains(name, "2") ? 2.0f
                       : Contains(name, "400") || Contains(name, "3")                                                  ? 4.0f
                                                                                                                        : 8.0f;
    glow(size, Rgba{0.7f, 0.85f, 1, 1}, 1.6f, 0);
    if (Contains(name, "Cross")) {
      Canvas& c = d.canvas;
      c = Canvas(64);
      FillPolygon(c, {-1, 0.06f, 1, 0.06f, 1, -0.06f, -1, -0.06f}, Rgba{0.8f, 0.9f, 1, 0.9f});
      FillPolygon(c, {-0.06f, 1, 0.06f, 1, 0.06f, -1, -0.06f, -1}, Rgba{0.8f, 0.9f, 1, 0.9f});
      RadialGlow(c, Rgba{1, 1, 1, 1}, 0.5f, 2.0f);
    }
  } else if (folder == "Weapons" && (Contains(name, "Glow") || Contains(name, "Muzzle") || name == "MissileStar" ||
                                     name == "TeslaSpark" || name == "CannonSmoke")) {
    const Rgba c = name == "CannonSmoke" ? Rgba{0.6f, 0.6f, 0.6f, 0.6f} : colour;
    glow(Contains(name, "Annihilator") ? 1.2f : 0.45f, c, name == "CannonSmoke" ? 1.0f : 2.2f, 0);
    if (name == "CannonSmoke") m.destBlend = kBlendInvSrcAlpha;
  } else if (folder == "Weapons" && StartsWith(name, "Missile") && std::isdigit(static_cast<unsigned char>(name[7]))) {
    m.kind = 2;
    m.destBlend = kBlendInvSrcAlpha;
    const float len = 0.35f + 0.03f * static_cast<float>(name[8] - '0');
    Quad(m, len * 0.4f, len);
    Canvas& c = *texture(64);
    FillPolygon(c, {0, 0.95f, 0.18f, 0.55f, 0.18f, -0.6f, 0.4f, -0.95f, -0.4f, -0.95f, -0.18f, -0.6f, -0.18f, 0.55f},
                Rgba{0.75f, 0.78f, 0.8f, 1});
    FillPolygon(c, {0, 0.95f, 0.18f, 0.55f, -0.18f, 0.55f}, Rgba{0.9f, 0.3f, 0.2f, 1});
    Grain(c, seed, 0.2f, 6);
  } else if (folder == "Weapons" && StartsWith(name, "Mine")) {
    m.kind = 2;
    m.destBlend = kBlendInvSrcAlpha;
    Quad(m, 0.35f, 0.35f);
    Canvas& c = *texture(64);
    FillEllipse(c, 0, 0, 0.6f, 0.6f, Rgba{0.45f, 0.45f, 0.5f, 1});
    for (int i = 0; i < 8; ++i) {
      const float t = static_cast<float>(i) * 0.785398f;
      FillEllipse(c, 0.75f * std::sin(t), 0.75f * std::cos(t), 0.12f, 0.12f, Rgba{0.7f, 0.7f, 0.7f, 1});
    }
    FillEllipse(c, 0, 0, 0.2f, 0.2f, name == "Mine01" ? Rgba{1, 0.2f, 0.2f, 1} : Rgba{1, 0.8f, 0.2f, 1});
  } else if (folder == "Weapons") {   // shots, trails and flows: coloured bolts along the nose
    m.kind = 2;
    m.destBlend = kBlendOne;
    const bool trail = Contains(name, "Trail") || Contains(name, "Flow");
    const float len = trail ? 0.9f : (Contains(name, "Cannon") ? 0.25f : 0.6f);
    Quad(m, trail ? 0.25f : 0.15f, len);
    Canvas& c = *texture(64);
    for (int y = 0; y < 64; ++y) {
      for (int x = 0; x < 64; ++x) {
        const float ux = (x + 0.5f) / 32 - 1, uy = 1 - (y + 0.5f) / 32;
        const float across = std::fabs(ux), along = std::fabs(uy);
        float a = std::max(0.0f, 1 - across) * std::max(0.0f, 1 - along * along);
        if (trail) a *= 0.5f * (uy + 1);
        const float core = std::max(0.0f, 1 - across * 3);
        PaintOver(c, x, y, Rgba{colour.r + (1 - colour.r) * core, colour.g + (1 - colour.g) * core,
                                colour.b + (1 - colour.b) * core, a});
      }
    }
  } else if (folder == "Explosion") {
    const bool spark = StartsWith(name, "Spark");
    const float size = name == "Hit" ? 0.6f : std::stof(name.substr(spark ? 5 : 9)) / 200.0f;
    glow(size, spark ? Rgba{1, 0.95f, 0.7f, 1} : Rgba{1, 0.55f, 0.15f, 1}, spark ? 3.0f : 1.3f, 0);
    if (!spark) {
      RadialGlow(d.canvas, Rgba{1, 0.95f, 0.6f, 1}, 0.5f, 1.5f);
      Grain(d.canvas, seed, 0.5f, 8);
    }
  } else if (folder == "ECM") {
    glow(name == "ECMFlare" ? 1.5f : 0.5f, Rgba{0.5f, 1, 0.9f, 1}, 1.5f, 0);
    StrokeEllipse(d.canvas, 0, 0, 0.8f, 0.8f, Rgba{0.6f, 1, 1, 0.8f}, 0.06f);
  } else if (folder == "Hoover") {
    glow(name == "HooverShot" ? 0.4f : 0.3f + 0.05f * static_cast<float>(name.back() - '0'), Rgba{0.6f, 0.6f, 1, 1}, 1.8f,
         name == "HooverShot" ? 2 : 0);
  } else if (folder == "Thruster") {
    const float power = std::stof(name.substr(10)) / 600.0f;
    if (StartsWith(name, "ThrustStar")) {
      glow(0.3f + 0.2f * power, Rgba{0.7f, 0.8f, 1, 1}, 2.5f, 0);
    } else {
      m.kind = 2;
      m.destBlend = kBlendOne;
      Quad(m, 0.2f + 0.1f * power, 0.8f + 0.5f * power, 0, -(0.8f + 0.5f * power));
      Canvas& c = *texture(64);
      for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
          const float ux = (x + 0.5f) / 32 - 1, uy = 1 - (y + 0.5f) / 32;
          const float a = std::max(0.0f, 1 - std::fabs(ux) * 1.2f) * (uy + 1) * 0.5f;
          PaintOver(c, x, y, Rgba{0.5f + 0.5f * a, 0.6f + 0.4f * a, 1, a});
        }
    }
  } else if (folder == "Shields") {
    m.kind = 2;
    m.destBlend = kBlendOne;
    m.stage1Texture = 2;
    const float r = std::stof(name.substr(6)) / 50.0f;
    Quad(m, r, r);
    Canvas& c = *texture(64);
    StrokeEllipse(c, 0, 0, 0.9f, 0.9f, Rgba{0.4f, 0.7f, 1, 0.8f}, 0.12f);
    RadialGlow(c, Rgba{0.3f, 0.5f, 1, 0.25f}, 0.95f, 0.5f);
  } else if (folder == "Sirens") {
    glow(0.5f, colour, 2.0f, 0);
  } else {
    return false;
  }
  return true;
}
