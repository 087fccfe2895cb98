// The model pass: a .hec file for each of the 424 object slots and the BMP textures they
// name, plus the three global stage-1 textures. Each model is a first drawing of what its
// name says, with the model kind, blend and texture id its use calls for.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "art.h"
#include "engine/model_slots.h"
#include "generator.h"

namespace {

constexpr uint32_t kBlendOne = 2, kBlendInvSrcAlpha = 6;
constexpr uint32_t kStrip = 5, kLineStrip = 3, kLineList = 2, kFan = 6, kTriList = 4;

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
bool Contains(const std::string& s, const char* p) { return s.find(p) != std::string::npos; }

uint32_t NameHash(const std::string& s) {
  uint32_t h = 2166136261u;
  for (char ch : s) h = (h ^ static_cast<uint8_t>(ch)) * 16777619u;
  return h;
}

Rgba ColourOf(const std::string& name) {
  if (Contains(name, "Red")) return {1.0f, 0.25f, 0.2f, 1};
  if (Contains(name, "Org")) return {1.0f, 0.6f, 0.15f, 1};
  if (Contains(name, "Yel")) return {1.0f, 0.95f, 0.3f, 1};
  if (Contains(name, "Blue")) return {0.3f, 0.5f, 1.0f, 1};
  if (Contains(name, "Purple")) return {0.8f, 0.35f, 1.0f, 1};
  if (Contains(name, "Green")) return {0.3f, 1.0f, 0.35f, 1};
  if (Contains(name, "Cyan")) return {0.3f, 1.0f, 1.0f, 1};
  return {1.0f, 0.9f, 0.75f, 1};
}

// A quad as a clockwise strip (as seen from the camera), half sizes w and h, facing -z.
void Quad(HecModel& m, float w, float h, float cx = 0, float cy = 0) {
  m.primitiveType = kStrip;
  m.primitiveCount = 2;
  m.vertices = {{cx - w, cy - h, 0, 0, 0, -1, 0, 1},
                {cx - w, cy + h, 0, 0, 0, -1, 0, 0},
                {cx + w, cy - h, 0, 0, 0, -1, 1, 1},
                {cx + w, cy + h, 0, 0, 0, -1, 1, 0}};
}

// An untextured outline through the points, as a closed line strip.
void Outline(HecModel& m, const std::vector<float>& xy) {
  m.primitiveType = kLineStrip;
  m.vertices.clear();
  const size_t n = xy.size() / 2;
  for (size_t i = 0; i <= n; ++i) {
    const size_t k = i % n;
    m.vertices.push_back({xy[2 * k], xy[2 * k + 1], 0, 0, 0, -1, 0, 0});
  }
  m.primitiveCount = static_cast<uint32_t>(n);
  m.textureId = 0;
}

std::vector<float> Circle(float r, int n, float cx = 0, float cy = 0) {
  std::vector<float> xy;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / n * 6.2831853f;
    xy.push_back(cx + r * std::sin(t));
    xy.push_back(cy + r * std::cos(t));   // clockwise from the top
  }
  return xy;
}

// A top-down hull outline: nose along +y, symmetric about x = 0.
std::vector<float> HullShape(uint32_t seed, bool station) {
  std::vector<float> half;
  if (station) {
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
  for (size_t i = half.size() - 4; i >= 2; i -= 2) {
    xy.push_back(-half[i]);
    xy.push_back(half[i + 1]);
    if (i == 2) break;
  }
  return xy;
}

// Texture ids are also the drawing order (the main list is sorted by them): backdrops first,
// below the untextured id 999, then the world, its effects, the HUD and screens, the cursor.
uint32_t TextureId(uint32_t slot, const ModelSlotName& n) {
  const std::string folder = n.folder;
  const std::string& name = n.name;
  if (folder == "Clouds" || name == "BackdropCockpit" || name == "GalaxyBackdrop" || name == "IntroGlowBack" ||
      StartsWith(name, "IntroTunnel"))
    return slot + 1;
  if (folder == "Shields") return 2000 + 209;   // one look for every shield size
  if (StartsWith(name, "Sweep")) return 4000 + 285;   // one line colour for every sweep angle
  if (folder == "Asteroids" || folder == "Ships" || folder == "Pods" || folder == "Turrets" ||
      (folder == "Weapons" && (StartsWith(name, "Missile0") || StartsWith(name, "Missile1") || StartsWith(name, "Mine"))))
    return 2000 + slot;
  if (folder == "HUD" || folder == "Icons" || folder == "Map" || (folder == "Flares" && StartsWith(name, "Flare")) ||
      name == "IntroTitle" || StartsWith(name, "Progress") || name == "ScreenWhite")
    return StartsWith(name, "Mouse") ? 5000 + slot : 4000 + slot;
  return 3000 + slot;
}

struct Drawn {
  HecModel model;
  bool textured = false;
  int textureEdge = 64;
  Canvas canvas{1};
};

// What one slot looks like.
Drawn Draw(uint32_t slot, const ModelSlotName& n) {
  Drawn d;
  HecModel& m = d.model;
  const std::string& name = n.name;
  const std::string folder = n.folder;
  const uint32_t seed = NameHash(name);
  auto texture = [&](int edge) {
    d.textured = true;
    d.textureEdge = edge;
    d.canvas = Canvas(edge);
    return &d.canvas;
  };
  auto glow = [&](float size, Rgba colour, float power, uint32_t kind) {
    m.kind = kind;
    m.destBlend = kBlendOne;
    Quad(m, size, size);
    RadialGlow(*texture(64), colour, 1.0f, power);
  };
  const Rgba colour = ColourOf(name);
  // Outlines are lines, coloured by a tiny texture of their own so they sort with the HUD.
  auto outline = [&](const std::vector<float>& xy, Rgba tint) {
    Outline(m, xy);
    Canvas& c = *texture(4);
    for (Rgba& p : c.px) p = tint;
  };
  const Rgba hudTint = Contains(name, "Red") ? Rgba{1, 0.3f, 0.25f, 0.9f} : Rgba{0.35f, 1, 0.45f, 0.9f};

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
  } else if (folder == "Asteroids") {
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
  } else if (folder == "Shields") {
    m.kind = 2;
    m.destBlend = kBlendOne;
    m.stage1Texture = 2;
    const float r = std::stof(name.substr(6)) / 50.0f;
    Quad(m, r, r);
    Canvas& c = *texture(64);
    StrokeEllipse(c, 0, 0, 0.9f, 0.9f, Rgba{0.4f, 0.7f, 1, 0.8f}, 0.12f);
    RadialGlow(c, Rgba{0.3f, 0.5f, 1, 0.25f}, 0.95f, 0.5f);
  } else if (folder == "Turrets") {
    m.kind = 2;
    m.destBlend = kBlendInvSrcAlpha;
    Quad(m, 0.5f, 0.5f);
    Canvas& c = *texture(64);
    FillEllipse(c, 0, 0, 0.55f, 0.55f, Rgba{0.5f, 0.5f, 0.55f, 1});
    FillPolygon(c, {-0.1f, 0.95f, 0.1f, 0.95f, 0.1f, 0, -0.1f, 0}, Rgba{0.35f, 0.35f, 0.4f, 1});
    StrokeEllipse(c, 0, 0, 0.55f, 0.55f, colour, 0.08f);
  } else if (folder == "Sirens") {
    glow(0.5f, colour, 2.0f, 0);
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
  } else if (name == "ScreenWhite") {
    m.kind = 3;
    m.destBlend = kBlendInvSrcAlpha;
    Quad(m, 1, 1);
  } else if (folder == "HUD") {
    m.kind = 3;
    m.destBlend = kBlendInvSrcAlpha;
    if (StartsWith(name, "Sweep")) {
      const int k = std::stoi(name.substr(5));
      const float t = static_cast<float>(k) / 64.0f * 6.2831853f;
      m.primitiveType = kLineList;
      m.primitiveCount = 1;
      m.vertices = {{0, 0, 0, 0, 0, -1, 0.5f, 0.5f}, {0.18f * std::sin(t), 0.24f * std::cos(t), 0, 0, 0, -1, 0.5f, 0.5f}};
      Canvas& c = *texture(4);
      for (Rgba& p : c.px) p = Rgba{0.35f, 1, 0.45f, 0.6f};
    } else if (name == "Radar") {
      std::vector<float> xy = Circle(0.18f, 40);
      for (size_t i = 1; i < xy.size(); i += 2) xy[i] *= 4.0f / 3.0f;
      outline(xy, Rgba{0.35f, 1, 0.45f, 0.8f});
    } else if (StartsWith(name, "RadarBlip")) {
      const Rgba k = name.back() == '1' ? Rgba{1, 1, 1, 1} : name.back() == '2' ? Rgba{1, 0.3f, 0.3f, 1}
                                          : name.back() == '3'                  ? Rgba{0.3f, 0.5f, 1, 1}
                                                                                : Rgba{1, 0.9f, 0.3f, 1};
      glow(0.012f, k, 1.0f, 3);
    } else if (StartsWith(name, "HUDDamage") && name != "HUDDamageShield") {
      // One side of a damage frame: N, E, S or W at level 1 to 3.
      const char side = name[9];
      const float lvl = static_cast<float>(name[10] - '0');
      const float o = 0.08f + 0.02f * lvl;
      std::vector<float> xy;
      if (side == 'N') xy = {-o, o, o, o, o * 0.6f, o * 0.8f, -o * 0.6f, o * 0.8f};
      if (side == 'S') xy = {o, -o, -o, -o, -o * 0.6f, -o * 0.8f, o * 0.6f, -o * 0.8f};
      if (side == 'E') xy = {o, o, o, -o, o * 0.8f, -o * 0.6f, o * 0.8f, o * 0.6f};
      if (side == 'W') xy = {-o, -o, -o, o, -o * 0.8f, o * 0.6f, -o * 0.8f, -o * 0.6f};
      outline(xy, lvl < 2 ? Rgba{1, 0.9f, 0.3f, 0.9f} : lvl < 3 ? Rgba{1, 0.6f, 0.2f, 0.9f} : Rgba{1, 0.25f, 0.2f, 0.9f});
    } else if (name == "HUDDamageShield" || name == "HUDDockingRing") {
      outline(Circle(name == "HUDDockingRing" ? 0.3f : 0.12f, 32), Rgba{0.4f, 0.7f, 1, 0.9f});
    } else if (Contains(name, "Box")) {
      const float s = Contains(name, "Target") ? 0.1f : 0.07f;
      outline({-s, s, s, s, s, -s, -s, -s}, hudTint);
    } else if (Contains(name, "Charge")) {
      const float w = Contains(name, "Hyper") ? 0.2f : 0.05f * static_cast<float>(name.back() - '0');
      outline({-0.2f, 0.015f, -0.2f + 2 * w, 0.015f, -0.2f + 2 * w, -0.015f, -0.2f, -0.015f},
              Contains(name, "Hyper") ? Rgba{0.6f, 0.5f, 1, 0.9f} : Rgba{1, 0.85f, 0.3f, 0.9f});
    } else {   // the alerts
      glow(0.06f, Contains(name, "Red") ? Rgba{1, 0.2f, 0.2f, 1} : Rgba{1, 0.9f, 0.2f, 1}, 1.2f, 3);
      StrokeEllipse(d.canvas, 0, 0, 0.6f, 0.6f, Rgba{1, 1, 1, 0.7f}, 0.1f);
    }
  } else if (folder == "Icons") {
    m.kind = 3;
    m.destBlend = kBlendInvSrcAlpha;
    float w = 0.1f, h = 0.1f;
    if (StartsWith(name, "Icon") && std::isdigit(static_cast<unsigned char>(name[4]))) {
      w = std::stof(name.substr(4, 4)) / 1000.0f;
      h = std::stof(name.substr(9, 4)) / 1000.0f;
    } else if (StartsWith(name, "IconSub")) {
      w = 0.4f;
      h = 0.1f;
    } else if (StartsWith(name, "Window")) {
      w = 2.0f;
      h = 1.5f;
    } else if (StartsWith(name, "SubWindow")) {
      const size_t x = name.find('x');
      w = std::stof(name.substr(9, x - 9)) / 16.0f;
      h = std::stof(name.substr(x + 1)) / 16.0f;
    } else if (name == "BackdropCockpit") {
      w = 2.0f;
      h = 2.0f;
    } else if (StartsWith(name, "Mouse")) {
      w = 0.05f;
      h = 0.066f;
    }
    Quad(m, w / 2, h / 2, name == "MousePointer" ? w / 2 : 0, name == "MousePointer" ? -h / 2 : 0);
    Canvas& c = *texture(64);
    const bool on = Contains(name, "On") && !Contains(name, "Off");
    if (name == "MousePointer") {
      FillPolygon(c, {-1, 1, 0.4f, -0.1f, -0.1f, -0.1f, -0.4f, -1}, Rgba{1, 1, 1, 1});
      StrokePolygon(c, {-1, 1, 0.4f, -0.1f, -0.1f, -0.1f, -0.4f, -1}, Rgba{0, 0, 0, 1}, 0.08f, true);
    } else if (name == "MouseGlow") {
      m.destBlend = kBlendOne;
      RadialGlow(c, Rgba{0.5f, 0.8f, 1, 0.8f}, 1.0f, 2.0f);
    } else if (name == "BackdropCockpit") {
      FillPolygon(c, {-1, 1, 1, 1, 1, -1, -1, -1}, Rgba{0.06f, 0.08f, 0.12f, 1});
      Grain(c, seed, 0.5f, 16);
      StrokePolygon(c, {-0.97f, 0.97f, 0.97f, 0.97f, 0.97f, -0.97f, -0.97f, -0.97f}, Rgba{0.3f, 0.4f, 0.5f, 1}, 0.03f, true);
    } else {
      const bool window = Contains(name, "Window");
      const Rgba face = window ? Rgba{0.05f, 0.1f, 0.18f, 0.75f} : on ? Rgba{0.25f, 0.45f, 0.75f, 0.95f} : Rgba{0.12f, 0.18f, 0.3f, 0.9f};
      FillPolygon(c, {-0.96f, 0.96f, 0.96f, 0.96f, 0.96f, -0.96f, -0.96f, -0.96f}, face);
      StrokePolygon(c, {-0.96f, 0.96f, 0.96f, 0.96f, 0.96f, -0.96f, -0.96f, -0.96f},
                    on ? Rgba{0.8f, 0.95f, 1, 1} : Rgba{0.45f, 0.6f, 0.8f, 1}, 0.06f, true);
      if (Contains(name, "Left")) FillPolygon(c, {0.4f, 0.5f, 0.4f, -0.5f, -0.4f, 0}, Rgba{0.9f, 0.95f, 1, 1});
      if (Contains(name, "Right")) FillPolygon(c, {-0.4f, 0.5f, 0.4f, 0, -0.4f, -0.5f}, Rgba{0.9f, 0.95f, 1, 1});
      if (Contains(name, "ScrollUp")) FillPolygon(c, {-0.5f, -0.4f, 0, 0.4f, 0.5f, -0.4f}, Rgba{0.9f, 0.95f, 1, 1});
      if (Contains(name, "ScrollDown")) FillPolygon(c, {-0.5f, 0.4f, 0.5f, 0.4f, 0, -0.4f}, Rgba{0.9f, 0.95f, 1, 1});
    }
  } else if (folder == "Map") {
    m.kind = name == "GalaxyBackdrop" ? 3 : 0;
    m.destBlend = kBlendInvSrcAlpha;
    if (name == "GalaxyBackdrop") Quad(m, 1, 1);
    else Quad(m, 0.5f, 0.5f);
    Canvas& c = *texture(64);
    if (name == "GalaxyBackdrop") {
      FillPolygon(c, {-1, 1, 1, 1, 1, -1, -1, -1}, Rgba{0.02f, 0.03f, 0.08f, 1});
      for (int i = 0; i < 120; ++i) {
        const uint32_t h = seed * 31u + static_cast<uint32_t>(i) * 2654435761u;
        c.at(static_cast<int>(h % 64), static_cast<int>((h >> 8) % 64)) = Rgba{0.8f, 0.85f, 1, 1};
      }
    } else if (name == "GalaxySector" || name == "GalaxyUnexplored") {
      StrokePolygon(c, {-0.95f, 0.95f, 0.95f, 0.95f, 0.95f, -0.95f, -0.95f, -0.95f},
                    name == "GalaxySector" ? Rgba{0.3f, 0.5f, 0.8f, 0.8f} : Rgba{0.3f, 0.3f, 0.3f, 0.6f}, 0.06f, true);
    } else if (name == "GalaxyNebula") {
      RadialGlow(c, Rgba{0.7f, 0.3f, 0.8f, 0.7f}, 1.0f, 1.0f);
    } else {
      const Rgba k = name == "GalaxyPlayer" ? Rgba{0.3f, 1, 0.3f, 1} : name == "GalaxyTarget" ? Rgba{1, 0.9f, 0.2f, 1}
                     : name == "GalaxyPoliceBase"                                            ? Rgba{0.3f, 0.5f, 1, 1}
                     : name == "GalaxyPirateBase"                                            ? Rgba{1, 0.3f, 0.3f, 1}
                                                                                             : Rgba{0.8f, 0.8f, 0.8f, 1};
      if (name == "GalaxyTarget") StrokeEllipse(c, 0, 0, 0.7f, 0.7f, k, 0.12f);
      else if (name == "GalaxyAsteroids") for (int i = 0; i < 5; ++i) FillEllipse(c, 0.5f * std::sin(i * 1.3f), 0.5f * std::cos(i * 2.1f), 0.15f, 0.12f, k);
      else FillEllipse(c, 0, 0, 0.4f, 0.4f, k);
    }
  } else if (folder == "Clouds") {
    m.kind = 0;
    m.destBlend = kBlendOne;
    Quad(m, 60, 60);
    Canvas& c = *texture(128);
    if (name == "Stars") {
      for (int i = 0; i < 400; ++i) {
        const uint32_t h = static_cast<uint32_t>(i) * 2654435761u + 12345u;
        const float b = 0.4f + 0.6f * static_cast<float>((h >> 20) & 255) / 255.0f;
        c.at(static_cast<int>(h % 128), static_cast<int>((h >> 8) % 128)) = Rgba{b, b, b * 1.05f, 1};
      }
    } else {
      const Rgba tint = StartsWith(name, "Clouds") ? Rgba{0.5f, 0.55f, 0.6f, 0.5f}
                        : StartsWith(name, "NebulaRear") ? Rgba{0.5f, 0.25f, 0.6f, 0.5f}
                                                         : Rgba{0.3f, 0.5f, 0.7f, 0.4f};
      RadialGlow(c, tint, 1.0f, 1.0f);
      Grain(c, seed, 0.9f, 6);
    }
  } else if (folder == "Intro") {
    m.kind = 0;
    m.destBlend = kBlendOne;
    Canvas* c = nullptr;
    if (name == "IntroTitle") {
      m.destBlend = kBlendInvSrcAlpha;
      Quad(m, 5.5f, 5.5f);
      c = texture(256);
      BlockText(*c, "KELDRAVIN", 0, 0, 0.2f, Rgba{0.85f, 0.92f, 1, 1});
      StrokePolygon(*c, {-0.9f, -0.2f, 0.9f, -0.2f}, Rgba{0.5f, 0.7f, 1, 0.8f}, 0.015f, false);
    } else if (name == "IntroGlowBack") {
      Quad(m, 9, 7);
      RadialGlow(*texture(64), Rgba{0.25f, 0.35f, 0.8f, 1}, 1.0f, 1.2f);
    } else if (name == "IntroGlowFront") {
      Quad(m, 3.5f, 2);
      RadialGlow(*texture(64), Rgba{0.6f, 0.75f, 1, 1}, 1.0f, 2.0f);
    } else if (name == "Progress1") {   // the track of the bar
      m.destBlend = kBlendInvSrcAlpha;
      Quad(m, 3.5f, 0.18f);
      c = texture(64);
      FillPolygon(*c, {-1, 1, 1, 1, 1, -1, -1, -1}, Rgba{0.15f, 0.25f, 0.5f, 1});
      StrokePolygon(*c, {-0.97f, 0.9f, 0.97f, 0.9f, 0.97f, -0.9f, -0.97f, -0.9f}, Rgba{0.6f, 0.8f, 1, 1}, 0.08f, true);
    } else if (name == "Progress2") {   // the part that moves along it
      Quad(m, 0.35f, 0.14f, -3.1f, 0);
      c = texture(64);
      FillPolygon(*c, {-1, 1, 1, 1, 1, -1, -1, -1}, Rgba{0.6f, 0.9f, 1, 1});
      RadialGlow(*c, Rgba{1, 1, 1, 1}, 1.0f, 1.0f);
    } else if (name == "IntroFlare") {
      Quad(m, 2, 2);
      RadialGlow(*texture(64), Rgba{1, 0.95f, 0.85f, 1}, 1.0f, 2.5f);
    } else {   // the tunnels: rings seen end on
      Quad(m, name == "IntroTunnel" ? 8.0f : 6.0f, name == "IntroTunnel" ? 8.0f : 6.0f);
      c = texture(128);
      for (int i = 0; i < 6; ++i)
        StrokeEllipse(*c, 0, 0, 0.15f + 0.15f * i, 0.15f + 0.15f * i, Rgba{0.3f, 0.5f, 1, 0.3f + 0.1f * i},
                      name == "IntroTunnel" ? 0.05f : 0.02f);
    }
  } else {
    // Nothing above knows this name: a plain marked square, so it is never blank.
    Quad(m, 0.5f, 0.5f);
    Canvas& c = *texture(64);
    StrokePolygon(c, {-0.9f, 0.9f, 0.9f, 0.9f, 0.9f, -0.9f, -0.9f, -0.9f}, Rgba{1, 0, 1, 1}, 0.1f, true);
  }
  (void)slot;
  return d;
}

bool WriteGlobalTextures(const GeneratorContext& ctx) {
  Canvas black(2);
  for (Rgba& p : black.px) p = Rgba{0, 0, 0, 1};
  Canvas reflective(128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float k = 0.12f * (0.5f + 0.5f * std::sin((x + y) * 0.09f)) + 0.05f * (0.5f + 0.5f * std::sin(y * 0.31f));
      reflective.at(x, y) = Rgba{k, k, k * 1.2f, 1};
    }
  Canvas shields(32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      const float k = ((x / 4 + y / 4) % 2) ? 0.15f : 0.05f;
      shields.at(x, y) = Rgba{k * 0.5f, k, k * 1.5f, 1};
    }
  const auto b = ColourBmp(black), r = ColourBmp(reflective), s = ColourBmp(shields);
  return WriteOutputFile(ctx, "Textures/GlobalBlack.bmp", b.data(), b.size()) &&
         WriteOutputFile(ctx, "Textures/GlobalReflective.bmp", r.data(), r.size()) &&
         WriteOutputFile(ctx, "Textures/GlobalShields.bmp", s.data(), s.size());
}

bool GenerateModels(const GeneratorContext& ctx) {
  const auto& names = ModelSlotNames();
  if (names[0].name != "Flare1") {
    std::fprintf(stderr, "the model slot table is miscounted: %s\n", names[0].name.c_str());
    return false;
  }
  if (!WriteGlobalTextures(ctx)) return false;
  size_t vertices = 0;
  for (uint32_t slot = 0; slot < kObjectSlotCount; ++slot) {
    const ModelSlotName& n = names[slot];
    Drawn d = Draw(slot, n);
    HecModel& m = d.model;
    if (d.textured) {
      // Every sweep line and every shield shares one look: one texture id each.
      uint32_t id = TextureId(slot, n);
      m.textureId = id;
      m.textureSize = static_cast<uint32_t>(d.textureEdge);
      const std::string stem = std::string("Textures\\") + n.folder + "\\" + n.name;
      m.colourImage = stem + ".bmp";
      m.alphaImage = stem + "Alpha.bmp";
      const std::string rel = std::string("Textures/") + n.folder + "/" + n.name;
      const auto colour = ColourBmp(d.canvas), alpha = AlphaBmp(d.canvas);
      if (!WriteOutputFile(ctx, rel + ".bmp", colour.data(), colour.size()) ||
          !WriteOutputFile(ctx, rel + "Alpha.bmp", alpha.data(), alpha.size())) {
        std::fprintf(stderr, "cannot write the textures of %s\n", n.name.c_str());
        return false;
      }
    }
    vertices += (m.vertices.size() + 3) & ~size_t{3};
    const auto bytes = HecBytes(m);
    if (!WriteOutputFile(ctx, std::string("Objects/") + n.folder + "/" + n.name + ".hec", bytes.data(), bytes.size())) {
      std::fprintf(stderr, "cannot write the model %s\n", n.name.c_str());
      return false;
    }
  }
  // The fonts need room after the objects: keep the objects to a small part of the buffer.
  if (vertices * 32 > 512 * 1024) {
    std::fprintf(stderr, "the object models take %zu bytes of the vertex buffer\n", vertices * 32);
    return false;
  }
  return true;
}

GeneratorRegistration gModels("models", "models-3", 10, GenerateModels);

}  // namespace
