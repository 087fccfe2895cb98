// Asteroids, pods, ships and stations, and their turrets, drawn from the hull catalogue: each
// body fits its hull's radius and carries a mount wherever the catalogue puts a turret, siren,
// launcher, gun, engine or docking port, so the sprites the game places there sit on the hull.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "model_art.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The body polygon: a 12-sided fan inscribed in the hull's radius. Its sides come in to
// cos(15 degrees) of the radius, so the drawing keeps inside kDrawRim.
constexpr int kFanSides = 12;
constexpr float kDrawRim = 0.955f;
// Mounts past this (in units of the radius) are drawn, and checked, where their ray meets it:
// the catalogue puts some muzzles and flames just off the hull.
constexpr float kMountRim = 0.86f;
// A turret's turning ring, in units of its sprite's half size; only its barrels reach beyond.
constexpr float kTurretRing = 0.47f;

enum MountKind { kTurretMount, kSirenMount, kLauncherMount, kForwardMount, kFlameMount, kPortMount };
struct Mount {
  MountKind kind;
  float x, y;        // world units, ship frame
  uint16_t angle;    // ports: they face (sin a, cos a)
};

// What the catalogue says about one body model, over every hull that uses it.
struct BodyPlan {
  float radius = 0;
  int32_t spawn[kHullRoleCount] = {};
  std::vector<Mount> mounts;
};

// A turret sprite's half size: as big as its biggest hull wants, as small as its tightest mount needs.
struct TurretSize {
  float wanted = 0, fit = 1e9f;
  float Half() const { return std::max(std::min(wanted, fit), 0.012f); }
};

struct HullCatalogue {
  std::map<uint32_t, BodyPlan> bodies;        // by body slot
  std::map<uint32_t, TurretSize> turretSizes;   // by turret slot
};

void AddMount(BodyPlan& p, MountKind k, float x, float y, uint16_t angle = 0) {
  for (const Mount& m : p.mounts)
    if (m.kind == k && m.x == x && m.y == y) return;
  p.mounts.push_back({k, x, y, angle});
}

HullCatalogue ReadCatalogue() {
  HullCatalogue c;
  if (!BuildItemTable() || !BuildHullTable()) std::fprintf(stderr, "assetgen: the hull catalogue did not build\n");
  for (const HullDef* h = gHullList; h; h = h->next) {
    const int32_t slot = ModelSlotOf(h->bodyModel);
    if (slot < 0) continue;
    BodyPlan& p = c.bodies[static_cast<uint32_t>(slot)];
    // A shared body is drawn for the largest hull that uses it.
    p.radius = std::max(p.radius, h->radius);
    for (uint32_t i = 0; i < kHullRoleCount; ++i) p.spawn[i] += h->spawnWeight[i];
    for (uint32_t i = 0; i < h->turretCount; ++i) AddMount(p, kTurretMount, h->turrets.x[i], h->turrets.y[i]);
    for (uint32_t i = 0; i < h->sirenCount; ++i) AddMount(p, kSirenMount, h->sirens.x[i], h->sirens.y[i]);
    for (uint32_t i = 0; i < h->launcherCount; ++i)
      AddMount(p, kLauncherMount, h->launchers.x[i], h->launchers.y[i], h->launchers.angle[i]);
    for (uint32_t i = 0; i < h->portCount; ++i) AddMount(p, kPortMount, h->ports.x[i], h->ports.y[i], h->ports.angle[i]);
    if (h->forwardMount) AddMount(p, kForwardMount, h->forwardX, h->forwardY);
    if (h->flameX != 0 || h->flameY != 0) AddMount(p, kFlameMount, h->flameX, h->flameY);
    const int32_t turret = ModelSlotOf(h->turretModel);
    if (turret >= 0 && h->turretCount > 0) {
      // One turret model serves hulls of many sizes. The largest hull says how big it should
      // look; the tightest mount says how big it may be, so that every turret's turning ring
      // stays on its hull (the barrels may reach over the rim, as any gun's muzzle does).
      float fit = 1e9f;
      for (uint32_t i = 0; i < h->turretCount; ++i)
        fit = std::min(fit, (h->radius - std::hypot(h->turrets.x[i], h->turrets.y[i]) - 0.002f) / kTurretRing);
      TurretSize& t = c.turretSizes[static_cast<uint32_t>(turret)];
      t.wanted = std::max(t.wanted, 0.15f * h->radius);
      t.fit = std::min(t.fit, fit);
    }
  }
  FreeHullDefs();
  FreeItemDefs();
  return c;
}

const HullCatalogue& Catalogue() {
  static const HullCatalogue c = ReadCatalogue();
  return c;
}

std::string Stem(const std::string& name) {
  size_t n = name.size();
  while (n > 0 && std::isdigit(static_cast<unsigned char>(name[n - 1]))) --n;
  return name.substr(0, n);
}

// The plan of a slot; a slot no hull uses borrows a sibling's (same name but the number).
BodyPlan PlanOf(const SlotArt& a, float fallbackRadius) {
  const auto& bodies = Catalogue().bodies;
  if (auto it = bodies.find(a.slot); it != bodies.end()) return it->second;
  const auto& names = ModelSlotNames();
  for (const auto& [slot, plan] : bodies)
    if (names[slot].folder == a.folder && Stem(names[slot].name) == Stem(a.name)) return plan;
  BodyPlan p;
  p.radius = fallbackRadius;
  return p;
}

// ---- the look of each role ----

enum Style { kPolice, kPirate, kTrader, kMilitary, kCivilian };

Style StyleOf(const BodyPlan& p, const std::string& name) {
  if (Contains(name, "Police") || Contains(name, "Detective") || Contains(name, "Prison")) return kPolice;
  if (Contains(name, "Pirate") || Contains(name, "Shadow")) return kPirate;
  if (Contains(name, "Gladius") || Contains(name, "Mercenary") || Contains(name, "Destroyer") ||
      Contains(name, "Cruiser") || Contains(name, "BattleStation") || StartsWith(name, "Carrier") ||
      StartsWith(name, "LightCarrier"))
    return kMilitary;
  if (Contains(name, "Civilian") || Contains(name, "Taxi") || Contains(name, "Pod")) return kCivilian;
  // Otherwise the traffic it flies in: roles 7 police, 8 trader, 9 passengers, 10 pirate,
  // 11 miner, 12 bounty hunter.
  const int32_t* w = p.spawn;
  if (w[3] > 0) return kPolice;
  const int32_t trader = w[4] + w[7] / 2, civil = w[5], pirate = w[6], military = w[8];
  const int32_t best = std::max({trader, civil, pirate, military});
  if (best <= 0) return kCivilian;
  if (pirate == best) return kPirate;
  if (military == best) return kMilitary;
  if (trader == best) return kTrader;
  return kCivilian;
}

struct Livery {
  Rgba base, accent, trim, dark;
};

Livery LiveryOf(Style s, uint32_t seed) {
  const float v = static_cast<float>(seed % 7) / 6.0f;   // a little spread between sisters
  switch (s) {
    case kPolice: return {{0.92f, 0.94f, 0.97f, 1}, {0.12f, 0.3f, 0.85f, 1}, {0.95f, 0.95f, 1, 1}, {0.1f, 0.14f, 0.3f, 1}};
    case kPirate: return {{0.17f + 0.04f * v, 0.12f, 0.12f, 1}, {0.72f, 0.08f, 0.06f, 1}, {0.4f, 0.36f, 0.33f, 1}, {0.04f, 0.03f, 0.03f, 1}};
    case kTrader: return {{0.8f, 0.55f + 0.08f * v, 0.2f, 1}, {0.9f, 0.38f, 0.08f, 1}, {0.3f, 0.28f, 0.26f, 1}, {0.2f, 0.14f, 0.08f, 1}};
    case kMilitary: return {{0.42f, 0.48f + 0.04f * v, 0.38f, 1}, {0.3f, 0.35f, 0.28f, 1}, {0.78f, 0.8f, 0.72f, 1}, {0.14f, 0.17f, 0.13f, 1}};
    case kCivilian:
    default: {
      static const Rgba kPastels[] = {{0.6f, 0.78f, 0.95f, 1}, {0.62f, 0.9f, 0.75f, 1}, {0.95f, 0.7f, 0.78f, 1},
                                      {0.96f, 0.9f, 0.6f, 1}, {0.78f, 0.7f, 0.95f, 1}};
      return {{0.95f, 0.95f, 0.93f, 1}, kPastels[seed % 5], {0.6f, 0.62f, 0.66f, 1}, {0.3f, 0.32f, 0.36f, 1}};
    }
  }
}

Rgba Shade(Rgba c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
Rgba Mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// A tiny deterministic stream for the greebles.
struct Dice {
  uint32_t s;
  float Next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.0f;
  }
  float In(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// ---- geometry ----

using Poly = std::vector<float>;

// The body: a fan over the polygon inscribed in the radius, mapped onto the square texture.
void BodyFan(HecModel& m, float radius) {
  m.primitiveType = kFan;
  m.primitiveCount = kFanSides;
  m.vertices.clear();
  m.vertices.push_back({0, 0, 0, 0, 0, -1, 0.5f, 0.5f});
  for (int i = 0; i <= kFanSides; ++i) {
    const double t = static_cast<double>(i % kFanSides) / kFanSides * 2 * kPi;
    const float sx = static_cast<float>(std::sin(t)), cy = static_cast<float>(std::cos(t));
    // clockwise from the nose as seen from the camera, like every quad
    m.vertices.push_back({radius * sx, radius * cy, 0, 0, 0, -1, 0.5f + 0.5f * sx, 0.5f - 0.5f * cy});
  }
}

int EdgeFor(float radius) { return radius >= 0.55f ? 256 : 128; }

// Mount position in canvas units (the radius is 1), pulled in to the mount rim.
void MountPoint(const Mount& m, float radius, float* x, float* y) {
  float mx = m.x / radius, my = m.y / radius;
  const float d = std::sqrt(mx * mx + my * my);
  if (d > kMountRim) {
    mx *= kMountRim / d;
    my *= kMountRim / d;
  }
  *x = mx;
  *y = my;
}

Poly Mirror(const Poly& half) {
  // half: right side from the nose (x 0) to the tail (x 0)
  Poly xy = half;
  for (size_t i = half.size(); i >= 2; i -= 2) {
    const float x = half[i - 2], y = half[i - 1];
    if (x != 0) {
      xy.push_back(-x);
      xy.push_back(y);
    }
  }
  return xy;
}

Poly MirrorX(const Poly& p) {
  Poly q;
  for (size_t i = p.size(); i >= 2; i -= 2) {
    q.push_back(-p[i - 2]);
    q.push_back(p[i - 1]);
  }
  return q;
}

float SignedArea(const Poly& p) {
  double a = 0;
  const size_t n = p.size() / 2;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    a += static_cast<double>(p[2 * i]) * p[2 * j + 1] - static_cast<double>(p[2 * j]) * p[2 * i + 1];
  }
  return static_cast<float>(a / 2);
}

// Every part turns the same way, so that the winding rule fills their union.
Poly Anticlockwise(Poly p) {
  if (SignedArea(p) < 0) {
    Poly q;
    for (size_t i = p.size(); i >= 2; i -= 2) {
      q.push_back(p[i - 2]);
      q.push_back(p[i - 1]);
    }
    return q;
  }
  return p;
}

Poly Box(float x0, float y0, float x1, float y1) { return {x0, y0, x1, y0, x1, y1, x0, y1}; }

// A bar of half width w from (x0, y0) to (x1, y1).
Poly Bar(float x0, float y0, float x1, float y1, float w) {
  float dx = x1 - x0, dy = y1 - y0;
  const float l = std::sqrt(dx * dx + dy * dy);
  if (l <= 0) return Box(x0 - w, y0 - w, x0 + w, y0 + w);
  dx /= l;
  dy /= l;
  return {x0 - dy * w, y0 + dx * w, x1 - dy * w, y1 + dx * w, x1 + dy * w, y1 - dx * w, x0 + dy * w, y0 - dx * w};
}

void PathOf(cairo_t* cr, const std::vector<Poly>& parts) {
  cairo_new_path(cr);
  for (const Poly& p : parts) {
    cairo_new_sub_path(cr);
    for (size_t i = 0; i + 1 < p.size(); i += 2) cairo_line_to(cr, p[i], p[i + 1]);
    cairo_close_path(cr);
  }
}

void Disc(cairo_t* cr, float x, float y, float r, Rgba c) {
  cairo_new_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  SetColour(cr, c);
  cairo_fill(cr);
}

void Ring(cairo_t* cr, float x, float y, float r, float w, Rgba c) {
  cairo_new_path(cr);
  cairo_arc(cr, x, y, r, 0, 2 * kPi);
  cairo_set_line_width(cr, w);
  SetColour(cr, c);
  cairo_stroke(cr);
}

void Rect(cairo_t* cr, float x0, float y0, float x1, float y1, Rgba c) {
  cairo_new_path(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  SetColour(cr, c);
  cairo_fill(cr);
}

// Light from the upper left over everything drawn so far inside the current clip.
void LightFromUpperLeft(cairo_t* cr, float strength) {
  cairo_pattern_t* g = LinearPattern(-0.8f, 0.8f, 0.8f, -0.8f, Rgba{1, 1, 1, 0.3f * strength}, Rgba{0, 0, 0, 0.45f * strength});
  cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, 0);
  cairo_set_source(cr, g);
  cairo_paint(cr);
  cairo_pattern_destroy(g);
}

void Glass(cairo_t* cr, float x, float y, float rx, float ry) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, rx, ry);
  cairo_new_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
  cairo_restore(cr);
  cairo_pattern_t* g = RadialPattern(x - rx * 0.35f, y + ry * 0.35f, std::max(rx, ry) * 1.3f, Rgba{0.75f, 0.95f, 1, 1},
                                     Rgba{0.05f, 0.15f, 0.35f, 1});
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, std::min(rx, ry) * 0.25f);
  SetColour(cr, Rgba{0.1f, 0.1f, 0.12f, 0.8f});
  cairo_stroke(cr);
}

// A mount's own fitting, drawn over the body at canvas point (x, y); s is its scale.
void DrawFitting(cairo_t* cr, const Mount& m, float x, float y, float s, const Livery& l) {
  switch (m.kind) {
    case kTurretMount:
      Disc(cr, x, y, s * 1.15f, Shade(l.dark, 0.8f));
      Ring(cr, x, y, s * 0.85f, s * 0.22f, Mix(l.trim, Rgba{0.7f, 0.7f, 0.72f, 1}, 0.5f));
      for (int i = 0; i < 8; ++i) {
        const double t = i * kPi / 4;
        Disc(cr, x + s * 0.85f * static_cast<float>(std::sin(t)), y + s * 0.85f * static_cast<float>(std::cos(t)),
             s * 0.07f, Rgba{0.2f, 0.2f, 0.22f, 1});
      }
      break;
    case kSirenMount:
      Disc(cr, x, y, s * 0.9f, Rgba{0.15f, 0.15f, 0.18f, 1});
      Disc(cr, x, y, s * 0.65f, Rgba{0.85f, 0.87f, 0.9f, 1});
      Disc(cr, x - s * 0.2f, y + s * 0.2f, s * 0.25f, Rgba{1, 1, 1, 1});
      break;
    case kLauncherMount: {
      Rect(cr, x - s * 0.55f, y - s * 0.7f, x + s * 0.55f, y + s * 0.7f, Rgba{0.1f, 0.1f, 0.11f, 1});
      Rect(cr, x - s * 0.35f, y - s * 0.5f, x + s * 0.35f, y + s * 0.5f, Rgba{0.28f, 0.26f, 0.22f, 1});
      Rect(cr, x - s * 0.35f, y + s * 0.3f, x + s * 0.35f, y + s * 0.5f, Rgba{0.9f, 0.75f, 0.2f, 1});
      break;
    }
    case kForwardMount:
      Rect(cr, x - s * 0.22f, y - s * 1.2f, x + s * 0.22f, y + s * 0.35f, Rgba{0.12f, 0.12f, 0.13f, 1});
      Rect(cr, x - s * 0.1f, y - s * 1.0f, x + s * 0.1f, y + s * 0.3f, Rgba{0.45f, 0.45f, 0.48f, 1});
      break;
    case kFlameMount: {
      Rect(cr, x - s * 0.75f, y - s * 0.45f, x + s * 0.75f, y + s * 0.9f, Rgba{0.16f, 0.16f, 0.18f, 1});
      cairo_pattern_t* g = RadialPattern(x, y, s * 0.7f, Rgba{1, 0.85f, 0.5f, 1}, Rgba{0.8f, 0.25f, 0.05f, 1});
      cairo_new_path(cr);
      cairo_rectangle(cr, x - s * 0.55f, y - s * 0.3f, s * 1.1f, s * 0.6f);
      cairo_set_source(cr, g);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
      break;
    }
    case kPortMount: {
      // the bay opens along (sin a, cos a)
      const double a = m.angle / 65536.0 * 2 * kPi;
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_rotate(cr, -a);   // canvas y up: a clockwise turn of the heading
      Rect(cr, -s * 1.1f, -s * 0.8f, s * 1.1f, s * 0.9f, Shade(l.dark, 0.9f));
      Rect(cr, -s * 0.8f, -s * 0.5f, s * 0.8f, s * 0.9f, Rgba{0.04f, 0.05f, 0.08f, 1});
      for (int i = 0; i < 4; ++i) {
        const float yy = -s * 0.35f + i * s * 0.35f;
        Disc(cr, -s * 0.95f, yy, s * 0.09f, Rgba{0.4f, 1, 0.5f, 1});
        Disc(cr, s * 0.95f, yy, s * 0.09f, Rgba{0.4f, 1, 0.5f, 1});
      }
      cairo_restore(cr);
      break;
    }
  }
}

// The pad under a mount, part of the body's outline.
float PadSize(const Mount& m, float radius) {
  switch (m.kind) {
    case kTurretMount: return 0.11f;
    case kPortMount: return std::clamp(0.1f / radius, 0.07f, 0.12f);
    case kFlameMount: return std::clamp(0.03f / radius, 0.06f, 0.12f);
    default: return std::clamp(0.025f / radius, 0.05f, 0.1f);
  }
}

// ---- ships ----

// Cargo a trader carries in the open: containers, long tanks or round tanks.
enum ModuleLook { kContainer, kTank, kSphere };
struct Module {
  ModuleLook look;
  float x0, y0, x1, y1;
};

// What a capital ship carries on its back.
enum DeckKind { kBlock, kTower, kFlightDeck, kGunDeck, kHangar };
struct Deck {
  DeckKind kind;
  float x0, y0, x1, y1;
};

struct ShipShape {
  Poly hull;                  // fuselage
  std::vector<Poly> wings;    // drawn a shade darker
  std::vector<Module> modules;
  std::vector<Poly> engines;  // nacelles, nozzles at their lowest edge
  std::vector<Deck> decks;
  std::vector<Poly> marks;    // a pirate's red paint, each design its own
  float width = 0.2f;         // fuselage half width at its widest
  float nose = 0.9f, tail = -0.8f;
  float cabX = 0, cabY = 0.6f, cabW = 0.1f, cabH = 0.19f;
  bool bridge = false;        // a windowed bridge instead of a bubble canopy
  bool capital = false;
};

Poly ModuleOutline(const Module& m) {
  const float cx = (m.x0 + m.x1) / 2, cy = (m.y0 + m.y1) / 2;
  if (m.look == kSphere) return Circle(std::min(m.x1 - m.x0, m.y1 - m.y0) / 2, 16, cx, cy);
  if (m.look == kTank) {   // a capsule along y
    const float r = (m.x1 - m.x0) / 2;
    Poly p;
    for (int i = 0; i <= 8; ++i) {
      const double t = i / 8.0 * kPi;
      p.push_back(cx + r * static_cast<float>(std::cos(t)));
      p.push_back(m.y1 - r + r * static_cast<float>(std::sin(t)));
    }
    for (int i = 0; i <= 8; ++i) {
      const double t = kPi + i / 8.0 * kPi;
      p.push_back(cx + r * static_cast<float>(std::cos(t)));
      p.push_back(m.y0 + r + r * static_cast<float>(std::sin(t)));
    }
    return p;
  }
  return Box(m.x0, m.y0, m.x1, m.y1);
}

// Rows of cargo down both flanks (or one column inside the spine when x0 is 0).
void CargoRows(ShipShape& k, ModuleLook look, int rows, float x0, float x1, float top, float bottom, float gap = 0.03f) {
  const float h = (top - bottom) / rows;
  for (int i = 0; i < rows; ++i) {
    const float y1 = top - i * h, y0 = y1 - h + gap;
    k.modules.push_back({look, x0, y0, x1, y1});
    if (x0 > 0 || x1 < 0) k.modules.push_back({look, -x1, y0, -x0, y1});
  }
}

void Nacelle(ShipShape& k, float x, float w, float top, float bottom, bool pair = true) {
  k.engines.push_back(Box(x - w, bottom, x + w, top));
  if (pair && x != 0) k.engines.push_back(Box(-x - w, bottom, -x + w, top));
}

// The traders, each its own build: how long and wide, what cab, how its cargo rides and how
// many engines push it, so that a pilot knows one from another at a glance.
bool TraderShape(const std::string& name, ShipShape& k) {
  auto is = [&](const char* stem) { return StartsWith(name, stem); };
  if (is("EntrepreneurMkIII")) {   // a wide hauler with turret sponsons and three bays a side
    k.width = 0.26f;
    k.hull = Mirror({0, 0.9f, 0.12f, 0.74f, 0.2f, 0.5f, 0.26f, 0.25f, 0.26f, -0.7f, 0.16f, -0.84f, 0, -0.84f});
    CargoRows(k, kContainer, 3, 0.26f, 0.44f, 0.02f, -0.7f);
    Nacelle(k, 0.13f, 0.07f, -0.6f, -0.92f);
    k.cabY = 0.62f;
  } else if (is("EntrepreneurMkII")) {   // slim, with long tanks and twin engines
    k.width = 0.18f;
    k.hull = Mirror({0, 0.93f, 0.1f, 0.75f, 0.18f, 0.45f, 0.18f, -0.7f, 0.1f, -0.82f, 0, -0.82f});
    CargoRows(k, kTank, 2, 0.18f, 0.36f, 0.3f, -0.62f, 0.05f);
    Nacelle(k, 0.14f, 0.06f, -0.62f, -0.92f);
    k.cabY = 0.62f;
  } else if (is("EntrepreneurMkI")) {   // a stubby runabout: one crate a side, one engine
    k.width = 0.3f;
    k.hull = Mirror({0, 0.8f, 0.2f, 0.74f, 0.3f, 0.5f, 0.3f, -0.55f, 0.2f, -0.72f, 0, -0.72f});
    CargoRows(k, kContainer, 1, 0.3f, 0.55f, 0.2f, -0.45f);
    Nacelle(k, 0, 0.12f, -0.6f, -0.92f);
    k.cabY = 0.52f;
    k.cabW = 0.13f;
    k.cabH = 0.16f;
  } else if (is("FreightCrawler")) {   // a tank train with an outrigger carrying gun and engine
    k.width = 0.2f;
    k.hull = {-0.12f, 0.88f, 0.0f, 0.8f, 0.06f, 0.55f, 0.06f, -0.85f, -0.3f, -0.85f, -0.3f, 0.55f, -0.24f, 0.8f};
    for (int i = 0; i < 3; ++i) k.modules.push_back({kSphere, -0.3f, 0.3f - i * 0.38f, 0.06f, 0.64f - i * 0.38f});
    k.wings.push_back(Box(0.0f, 0.28f, 0.5f, 0.4f));
    k.wings.push_back(Box(0.0f, -0.5f, 0.5f, -0.38f));
    Nacelle(k, 0.46f, 0.09f, 0.8f, -0.8f, false);
    k.cabX = -0.12f;
    k.cabY = 0.66f;
    k.cabW = 0.08f;
    k.cabH = 0.12f;
  } else if (is("FreightWalker")) {   // an H: two long beams, the cargo slung between them
    k.width = 0.2f;
    k.hull = Mirror({0, 0.62f, 0.2f, 0.55f, 0.2f, -0.5f, 0, -0.56f});
    k.wings.push_back(Box(0.52f, -0.55f, 0.78f, 0.62f));
    k.wings.push_back(Box(-0.78f, -0.55f, -0.52f, 0.4f));
    k.wings.push_back(Box(0.1f, -0.1f, 0.6f, 0.1f));
    k.wings.push_back(Box(-0.6f, -0.1f, -0.1f, 0.1f));
    k.modules.push_back({kContainer, 0.22f, 0.14f, 0.5f, 0.5f});
    k.modules.push_back({kContainer, -0.5f, 0.14f, -0.22f, 0.5f});
    k.modules.push_back({kContainer, 0.22f, -0.5f, 0.5f, -0.14f});
    k.modules.push_back({kContainer, -0.5f, -0.5f, -0.22f, -0.14f});
    Nacelle(k, 0.65f, 0.1f, -0.3f, -0.62f, false);
    k.cabY = 0.38f;
    k.cabW = 0.12f;
    k.cabH = 0.12f;
  } else if (is("FreightRunner")) {   // a long spine, a crossbeam of turrets, crates down its back
    k.width = 0.14f;
    k.hull = Mirror({0, 0.92f, 0.08f, 0.8f, 0.14f, 0.6f, 0.14f, -0.74f, 0.08f, -0.84f, 0, -0.84f});
    k.wings.push_back(Bar(0, 0.0f, 0.86f, 0.0f, 0.07f));
    k.wings.push_back(Bar(0, 0.0f, -0.86f, 0.0f, 0.07f));
    CargoRows(k, kContainer, 2, 0.14f, 0.3f, 0.55f, 0.12f);
    CargoRows(k, kContainer, 3, 0.14f, 0.3f, -0.12f, -0.66f);
    Nacelle(k, 0.2f, 0.06f, -0.62f, -0.9f);
    k.cabY = 0.7f;
    k.cabW = 0.07f;
    k.cabH = 0.12f;
  } else if (is("Intertrader")) {   // a boxy frame with its containers stacked inside
    k.width = 0.34f;
    k.hull = Mirror({0, 0.86f, 0.16f, 0.86f, 0.18f, 0.62f, 0.34f, 0.52f, 0.34f, -0.68f, 0.26f, -0.76f, 0, -0.76f});
    CargoRows(k, kContainer, 3, 0.03f, 0.3f, 0.46f, -0.62f);
    Nacelle(k, 0.2f, 0.08f, -0.62f, -0.92f);
    k.cabY = 0.74f;
    k.cabW = 0.14f;
    k.cabH = 0.08f;
    k.bridge = true;
  } else if (is("CargoKing")) {   // a broad deck of crates behind a raised bridge, an outboard motor
    k.width = 0.5f;
    k.hull = Mirror({0, 0.84f, 0.3f, 0.84f, 0.38f, 0.7f, 0.5f, 0.6f, 0.5f, -0.7f, 0.4f, -0.78f, 0, -0.78f});
    for (int col = 0; col < 4; ++col) {
      const float x0 = -0.46f + col * 0.235f;
      for (int row = 0; row < 4; ++row) {
        const float y1 = 0.22f - row * 0.22f;
        k.modules.push_back({kContainer, x0, y1 - 0.19f, x0 + 0.2f, y1});
      }
    }
    Nacelle(k, 0.25f, 0.09f, -0.66f, -0.92f);
    Nacelle(k, 0, 0.09f, -0.66f, -0.92f);
    k.wings.push_back(Box(-0.76f, -0.62f, -0.46f, 0.18f));
    k.cabY = 0.68f;
    k.cabW = 0.3f;
    k.cabH = 0.1f;
    k.bridge = true;
  } else if (is("HeavyHauler")) {   // a tug down the left side shoving a block of big crates
    k.width = 0.6f;
    k.hull = {-0.5f, 0.56f, 0.7f, 0.56f, 0.7f, -0.52f, -0.5f, -0.52f};
    k.wings.push_back({-0.84f, -0.44f, -0.76f, -0.56f, -0.48f, -0.56f, -0.48f, 0.6f, -0.7f, 0.58f, -0.84f, 0.32f});
    Nacelle(k, -0.66f, 0.08f, -0.46f, -0.58f, false);   // the tug's motor, under its flame
    for (int col = 0; col < 3; ++col)
      for (int row = 0; row < 3; ++row) {
        const float x0 = -0.44f + col * 0.38f, y1 = 0.5f - row * 0.34f;
        k.modules.push_back({kContainer, x0, y1 - 0.3f, x0 + 0.34f, y1});
      }
    k.cabX = -0.68f;
    k.cabY = 0.36f;
    k.cabW = 0.07f;
    k.cabH = 0.16f;
  } else if (is("Multiporter")) {   // a spine with docking arms crossing it, tanks astern
    const bool four = is("MultiporterMkI") && !is("MultiporterMkII");
    k.width = 0.2f;
    k.hull = Mirror({0, 0.95f, 0.12f, 0.82f, 0.2f, 0.55f, 0.2f, -0.78f, 0.12f, -0.86f, 0, -0.86f});
    k.wings.push_back(Bar(-0.72f, 0.33f, 0.72f, 0.33f, 0.13f));
    if (four) k.wings.push_back(Bar(-0.72f, -0.33f, 0.72f, -0.33f, 0.13f));
    CargoRows(k, kSphere, four ? 1 : 2, 0.2f, 0.42f, four ? -0.52f : 0.1f, -0.76f);
    Nacelle(k, 0.1f, 0.07f, -0.7f, -0.94f);
    k.cabY = 0.72f;
    k.cabW = 0.1f;
    k.cabH = 0.14f;
  } else if (is("Bulkcarrier")) {   // a long keel threading three pairs of great round tanks
    k.width = 0.12f;
    k.hull = Mirror({0, 0.9f, 0.1f, 0.82f, 0.12f, 0.6f, 0.12f, -0.7f, 0.26f, -0.8f, 0.26f, -0.9f, 0, -0.9f});
    for (int i = 0; i < 3; ++i) {
      const float y = 0.38f - i * 0.42f;
      k.modules.push_back({kSphere, 0.06f, y - 0.2f, 0.46f, y + 0.2f});
      k.modules.push_back({kSphere, -0.46f, y - 0.2f, -0.06f, y + 0.2f});
    }
    Nacelle(k, 0.16f, 0.06f, -0.78f, -0.95f);
    k.cabY = 0.74f;
    k.cabW = 0.08f;
    k.cabH = 0.1f;
  } else if (is("HighwaymanExplorer")) {   // long-range: swept wings, a sensor dish, one big engine
    k.width = 0.16f;
    k.hull = Mirror({0, 0.95f, 0.08f, 0.78f, 0.16f, 0.35f, 0.16f, -0.7f, 0, -0.8f});
    k.wings.push_back({0.14f, 0.2f, 0.78f, -0.4f, 0.78f, -0.62f, 0.14f, -0.5f});
    k.wings.push_back({-0.14f, -0.5f, -0.78f, -0.62f, -0.78f, -0.4f, -0.14f, 0.2f});
    k.modules.push_back({kSphere, -0.12f, -0.1f, 0.12f, 0.14f});
    k.modules.push_back({kTank, 0.5f, -0.6f, 0.66f, 0.2f});
    k.modules.push_back({kTank, -0.66f, -0.6f, -0.5f, 0.2f});
    Nacelle(k, 0, 0.1f, -0.6f, -0.92f);
    k.cabY = 0.6f;
    k.cabW = 0.08f;
    k.cabH = 0.16f;
  } else {
    return false;
  }
  return true;
}

// An ellipse turned by rot (radians, anticlockwise) about its centre.
Poly Ellipse(float cx, float cy, float rx, float ry, float rot, int n = 18) {
  Poly p;
  const float c = std::cos(rot), s = std::sin(rot);
  for (int i = 0; i < n; ++i) {
    const double t = i / static_cast<double>(n) * 2 * kPi;
    const float x = rx * static_cast<float>(std::cos(t)), y = ry * static_cast<float>(std::sin(t));
    p.push_back(cx + x * c - y * s);
    p.push_back(cy + x * s + y * c);
  }
  return p;
}

// A chevron pointing at the nose, its tip at (0, y).
Poly Chevron(float y, float w) { return {-w, y - 0.75f * w, 0, y, w, y - 0.75f * w, w, y - 1.25f * w, 0, y - 0.5f * w, -w, y - 1.25f * w}; }

// Adds a right-hand part and its mirror image.
void Pair(std::vector<Poly>& to, const Poly& right) {
  to.push_back(right);
  to.push_back(MirrorX(right));
}

// The pirates fly what they stole or built from scrap, each design its own silhouette: a
// pilot tells a Dagger from a Glaive by its outline before the red paint is in sight.
bool PirateShape(const std::string& name, ShipShape& k) {
  auto is = [&](const char* stem) { return StartsWith(name, stem); };
  if (is("Dagger")) {   // a blade: long narrow hull, a hooked crossguard, a pommel engine
    k.width = 0.13f;
    k.hull = Mirror({0, 0.95f, 0.05f, 0.82f, 0.13f, -0.08f, 0.13f, -0.2f, 0.07f, -0.32f, 0.07f, -0.62f, 0.15f, -0.7f, 0.13f, -0.84f, 0, -0.9f});
    Pair(k.wings, {0.1f, -0.14f, 0.6f, -0.2f, 0.76f, -0.06f, 0.74f, -0.28f, 0.62f, -0.4f, 0.1f, -0.34f});
    k.marks.push_back(Box(-0.025f, -0.08f, 0.025f, 0.74f));   // the fuller
    Pair(k.marks, {0.6f, -0.2f, 0.76f, -0.06f, 0.74f, -0.28f});
    Nacelle(k, 0, 0.06f, -0.7f, -0.88f);
    k.cabY = 0.1f;
    k.cabW = 0.07f;
    k.cabH = 0.14f;
  } else if (is("Lightlaser")) {   // a gun barrel with a ship behind it: a needle, a reactor disc, forward-swept fins
    k.width = 0.07f;
    k.hull = Mirror({0, 0.95f, 0.05f, 0.9f, 0.06f, 0.1f, 0.12f, -0.05f, 0.12f, -0.76f, 0.06f, -0.86f, 0, -0.86f});
    k.wings.push_back(Circle(0.3f, 20, 0, -0.42f));
    Pair(k.wings, {0.22f, -0.58f, 0.68f, -0.16f, 0.78f, 0.02f, 0.64f, -0.06f, 0.26f, -0.3f});
    k.marks.push_back(Box(-0.02f, 0.2f, 0.02f, 0.86f));
    Pair(k.marks, {0.64f, -0.06f, 0.68f, -0.16f, 0.78f, 0.02f});
    for (int i = 0; i < 3; ++i) k.marks.push_back(Bar(0, -0.42f, 0.3f * std::sin(i * 2.094f + 0.5f), -0.42f + 0.3f * std::cos(i * 2.094f + 0.5f), 0.03f));
    Nacelle(k, 0.14f, 0.05f, -0.66f, -0.84f);
    k.cabY = 0.05f;
    k.cabW = 0.06f;
    k.cabH = 0.12f;
  } else if (is("Biplane")) {   // two wings stacked, patched and torn; the top right tip shot away
    k.width = 0.13f;
    k.hull = Mirror({0, 0.9f, 0.1f, 0.76f, 0.13f, 0.3f, 0.12f, -0.6f, 0.08f, -0.8f, 0, -0.84f});
    k.wings.push_back({0.1f, 0.2f, 0.1f, 0.44f, 0.66f, 0.44f, 0.8f, 0.34f, 0.7f, 0.3f, 0.76f, 0.2f});
    k.wings.push_back(Box(-0.86f, 0.2f, -0.1f, 0.44f));
    Pair(k.wings, Box(0.1f, -0.22f, 0.6f, -0.06f));
    Pair(k.wings, {0.1f, -0.6f, 0.34f, -0.68f, 0.34f, -0.78f, 0.1f, -0.76f});
    Pair(k.wings, Bar(0.42f, -0.14f, 0.46f, 0.32f, 0.025f));   // struts
    k.wings.push_back(Box(-0.52f, 0.46f, -0.3f, 0.52f));   // a riveted patch
    k.marks.push_back(Box(-0.86f, 0.2f, -0.74f, 0.44f));
    k.marks.push_back(Box(0.5f, 0.2f, 0.6f, 0.44f));
    Pair(k.marks, Box(0.48f, -0.22f, 0.56f, -0.06f));
    k.cabY = 0.55f;
    k.cabW = 0.08f;
    k.cabH = 0.13f;
  } else if (is("Glaive")) {   // a polearm: a long shaft under one broad crescent blade with back hooks
    k.width = 0.12f;
    k.hull = Mirror({0, 0.95f, 0.05f, 0.72f, 0.1f, 0.42f, 0.12f, -0.5f, 0.08f, -0.86f, 0, -0.9f});
    Poly blade, edge;
    for (int i = 0; i <= 12; ++i) {   // the front edge, port tip to starboard tip
      const float t = -1 + i / 6.0f;
      blade.push_back(0.88f * t);
      blade.push_back(0.42f - 0.42f * t * t);
      edge.push_back(0.88f * t);
      edge.push_back(0.42f - 0.42f * t * t);
    }
    for (int i = 12; i >= 0; --i) {   // and back along the rear edge
      const float t = -1 + i / 6.0f;
      blade.push_back(0.88f * t);
      blade.push_back(0.1f - 0.1f * t * t - 0.02f * (1 - t * t));
      edge.push_back(0.88f * t);
      edge.push_back(0.34f - 0.34f * t * t);
    }
    k.wings.push_back(blade);
    Pair(k.wings, {0.38f, 0.06f, 0.5f, -0.34f, 0.56f, 0.04f});
    k.marks.push_back(edge);
    Nacelle(k, 0.08f, 0.04f, -0.7f, -0.86f);
    k.cabY = 0.58f;
    k.cabW = 0.07f;
    k.cabH = 0.12f;
  } else if (is("ShadowMoth")) {   // broad rounded fore- and hind-wings, feathered feelers, eye spots
    k.width = 0.13f;
    k.hull = Mirror({0, 0.78f, 0.08f, 0.72f, 0.12f, 0.42f, 0.1f, -0.2f, 0.14f, -0.5f, 0.08f, -0.78f, 0, -0.84f});
    Pair(k.wings, Ellipse(0.46f, 0.14f, 0.44f, 0.24f, -0.12f));
    Pair(k.wings, Ellipse(0.32f, -0.36f, 0.3f, 0.2f, 0.45f));
    Pair(k.wings, Bar(0.04f, 0.7f, 0.26f, 0.88f, 0.02f));
    Pair(k.marks, Ellipse(0.56f, 0.14f, 0.12f, 0.09f, 0));
    Pair(k.marks, Ellipse(0.36f, -0.4f, 0.07f, 0.05f, 0.45f));
    k.cabY = 0.56f;
    k.cabW = 0.07f;
    k.cabH = 0.11f;
  } else if (is("ShadowCat")) {   // a head with two ears, clawed swept wings, a tail curled to port
    k.width = 0.24f;
    k.hull = Mirror({0, 0.62f, 0.1f, 0.66f, 0.18f, 0.9f, 0.24f, 0.6f, 0.22f, 0.3f, 0.14f, 0.0f, 0.14f, -0.5f, 0.1f, -0.8f, 0, -0.86f});
    Pair(k.wings, {0.14f, 0.1f, 0.62f, -0.3f, 0.7f, -0.62f, 0.58f, -0.5f, 0.46f, -0.76f, 0.38f, -0.56f, 0.28f, -0.66f, 0.14f, -0.42f});
    k.wings.push_back(Bar(0.0f, -0.7f, -0.36f, -0.8f, 0.04f));
    k.wings.push_back(Bar(-0.36f, -0.8f, -0.5f, -0.68f, 0.035f));
    for (int i = 0; i < 3; ++i) Pair(k.marks, Bar(0.26f + 0.12f * i, -0.06f - 0.1f * i, 0.32f + 0.12f * i, -0.3f - 0.1f * i, 0.025f));
    Pair(k.marks, {0.14f, 0.64f, 0.18f, 0.84f, 0.21f, 0.62f});
    Nacelle(k, 0.07f, 0.045f, -0.7f, -0.86f);
    k.cabY = 0.42f;
    k.cabW = 0.09f;
    k.cabH = 0.11f;
  } else if (is("WillowWasp")) {   // head, thorax, a pinched waist and a striped sting
    k.width = 0.26f;
    k.hull = Mirror({0, 0.84f, 0.1f, 0.8f, 0.16f, 0.66f, 0.12f, 0.5f, 0.22f, 0.42f, 0.24f, 0.22f, 0.14f, 0.06f, 0.06f, 0.0f,
                     0.16f, -0.08f, 0.25f, -0.3f, 0.26f, -0.5f, 0.2f, -0.72f, 0.08f, -0.86f, 0, -0.92f});
    Pair(k.wings, {0.2f, 0.38f, 0.7f, 0.34f, 0.88f, 0.24f, 0.8f, 0.16f, 0.2f, 0.26f});
    Pair(k.wings, {0.18f, 0.2f, 0.62f, 0.02f, 0.72f, -0.08f, 0.6f, -0.12f, 0.18f, 0.12f});
    for (int i = 0; i < 3; ++i) k.marks.push_back(Box(-0.3f, -0.2f - 0.18f * i, 0.3f, -0.12f - 0.18f * i));
    k.cabY = 0.66f;
    k.cabW = 0.08f;
    k.cabH = 0.1f;
  } else if (is("RocketMan")) {   // scrap: a rocket rack across the bow, one big motor bolted to starboard
    k.width = 0.26f;
    k.hull = Mirror({0, 0.7f, 0.2f, 0.66f, 0.26f, 0.4f, 0.26f, -0.5f, 0.18f, -0.7f, 0, -0.74f});
    k.wings.push_back(Bar(-0.78f, 0.46f, 0.78f, 0.46f, 0.08f));
    k.wings.push_back(Box(0.26f, -0.16f, 0.62f, 0.0f));
    k.wings.push_back(Bar(-0.26f, -0.12f, -0.75f, -0.15f, 0.05f));
    k.wings.push_back({-0.26f, 0.22f, -0.52f, 0.16f, -0.58f, -0.02f, -0.26f, -0.06f});
    k.wings.push_back({0.26f, -0.3f, 0.44f, -0.36f, 0.4f, -0.52f, 0.26f, -0.48f});
    k.engines.push_back(Box(0.62f, -0.32f, 0.88f, 0.2f));
    Nacelle(k, 0.12f, 0.06f, -0.6f, -0.82f);
    k.marks.push_back(Box(-0.78f, 0.5f, 0.78f, 0.54f));
    k.marks.push_back({-0.5f, 0.14f, -0.56f, 0.0f, -0.44f, 0.02f});
    k.marks.push_back(Chevron(0.2f, 0.16f));
    k.cabY = 0.2f;
    k.cabW = 0.1f;
    k.cabH = 0.12f;
  } else if (is("Butterfly")) {   // four broad wings with eye spots, guns at the wing joints
    k.width = 0.08f;
    k.hull = Mirror({0, 0.88f, 0.06f, 0.8f, 0.08f, 0.5f, 0.07f, -0.5f, 0.04f, -0.78f, 0, -0.82f});
    Pair(k.wings, {0.08f, 0.3f, 0.32f, 0.6f, 0.62f, 0.66f, 0.82f, 0.42f, 0.86f, 0.12f, 0.6f, 0.03f, 0.08f, 0.06f});
    Pair(k.wings, {0.08f, 0.02f, 0.62f, -0.02f, 0.8f, -0.22f, 0.72f, -0.52f, 0.48f, -0.72f, 0.26f, -0.66f, 0.08f, -0.36f});
    Pair(k.wings, Bar(0.03f, 0.78f, 0.2f, 0.92f, 0.015f));
    Pair(k.marks, Ellipse(0.54f, 0.38f, 0.13f, 0.11f, 0));
    Pair(k.marks, Ellipse(0.5f, -0.38f, 0.09f, 0.12f, 0.5f));
    Pair(k.marks, {0.62f, 0.66f, 0.82f, 0.42f, 0.86f, 0.12f, 0.8f, 0.14f, 0.76f, 0.42f, 0.6f, 0.6f});
    k.cabY = 0.6f;
    k.cabW = 0.05f;
    k.cabH = 0.12f;
  } else if (is("Swingback")) {   // swing wings pivoted out straight, big swept tail fins
    k.width = 0.16f;
    k.hull = Mirror({0, 0.95f, 0.06f, 0.78f, 0.12f, 0.45f, 0.16f, 0.3f, 0.16f, -0.6f, 0.1f, -0.86f, 0, -0.88f});
    Pair(k.wings, {0.12f, 0.28f, 0.3f, 0.12f, 0.88f, 0.04f, 0.9f, -0.08f, 0.3f, -0.06f, 0.12f, -0.12f});
    Pair(k.wings, Circle(0.07f, 12, 0.3f, 0.03f));
    Pair(k.wings, {0.1f, -0.48f, 0.42f, -0.72f, 0.4f, -0.82f, 0.1f, -0.74f});
    Pair(k.marks, Bar(0.34f, 0.1f, 0.86f, 0.03f, 0.018f));
    Pair(k.marks, {0.32f, -0.66f, 0.42f, -0.72f, 0.4f, -0.82f, 0.3f, -0.76f});
    Nacelle(k, 0.07f, 0.05f, -0.7f, -0.9f);
    k.cabY = 0.56f;
    k.cabW = 0.07f;
    k.cabH = 0.14f;
  } else if (is("Bat")) {   // scalloped wings on finger bones, two ears at the head
    k.width = 0.2f;
    k.hull = Mirror({0, 0.72f, 0.08f, 0.7f, 0.14f, 0.86f, 0.2f, 0.62f, 0.16f, 0.3f, 0.14f, -0.3f, 0.08f, -0.7f, 0, -0.78f});
    Pair(k.wings, {0.1f, 0.35f, 0.5f, 0.48f, 0.9f, 0.1f, 0.66f, -0.06f, 0.74f, -0.4f, 0.5f, -0.26f, 0.46f, -0.62f, 0.3f, -0.36f, 0.12f, -0.5f});
    Pair(k.marks, Bar(0.5f, 0.46f, 0.88f, 0.1f, 0.014f));
    Pair(k.marks, Bar(0.5f, 0.46f, 0.72f, -0.38f, 0.014f));
    Pair(k.marks, Bar(0.5f, 0.46f, 0.46f, -0.6f, 0.014f));
    Pair(k.marks, Bar(0.12f, 0.3f, 0.5f, 0.46f, 0.014f));
    Nacelle(k, 0.07f, 0.045f, -0.6f, -0.8f);
    k.cabY = 0.5f;
    k.cabW = 0.08f;
    k.cabH = 0.1f;
  } else {
    return false;
  }
  return true;
}

// Capital ships: long armoured hulls with decks, towers and gun batteries.
bool CapitalShape(const std::string& name, ShipShape& k) {
  auto is = [&](const char* stem) { return name == stem; };
  k.capital = true;
  k.bridge = true;
  if (is("Carrier")) {   // a flight deck over the whole stern, an island to starboard
    k.width = 0.34f;
    k.hull = Mirror({0, 0.95f, 0.14f, 0.82f, 0.26f, 0.45f, 0.34f, 0.1f, 0.62f, -0.1f, 0.62f, -0.84f, 0.3f, -0.9f, 0, -0.9f});
    k.decks = {{kFlightDeck, -0.2f, -0.86f, 0.2f, 0.7f}, {kHangar, -0.6f, -0.82f, -0.38f, -0.14f},
               {kHangar, 0.38f, -0.82f, 0.6f, -0.14f}, {kTower, 0.26f, 0.12f, 0.42f, 0.42f}};
    Nacelle(k, 0.2f, 0.07f, -0.84f, -0.96f);
    Nacelle(k, 0.44f, 0.07f, -0.84f, -0.96f);
    k.cabX = 0.34f;
    k.cabY = 0.36f;
    k.cabW = 0.06f;
    k.cabH = 0.04f;
  } else if (is("LightCarrier")) {   // a cruiser hull with a deck slung out to port
    k.width = 0.24f;
    k.hull = Mirror({0, 0.95f, 0.12f, 0.75f, 0.24f, 0.3f, 0.24f, -0.8f, 0.14f, -0.9f, 0, -0.9f});
    k.wings.push_back({-0.2f, 0.2f, -0.7f, 0.02f, -0.74f, -0.72f, -0.2f, -0.78f});
    k.decks = {{kFlightDeck, -0.68f, -0.7f, -0.42f, 0.0f}, {kHangar, -0.24f, -0.5f, -0.1f, 0.1f},
               {kBlock, -0.14f, -0.6f, 0.14f, 0.0f}, {kTower, 0.02f, 0.06f, 0.18f, 0.34f},
               {kGunDeck, -0.12f, 0.42f, 0.12f, 0.62f}};
    Nacelle(k, 0.12f, 0.07f, -0.82f, -0.96f);
    k.cabX = 0.1f;
    k.cabY = 0.28f;
    k.cabW = 0.05f;
    k.cabH = 0.03f;
  } else if (is("Cruiser")) {   // a long hull, stepped superstructure amidships, guns fore and aft
    k.width = 0.26f;
    k.hull = Mirror({0, 0.95f, 0.1f, 0.8f, 0.2f, 0.5f, 0.26f, 0.2f, 0.26f, -0.7f, 0.18f, -0.88f, 0, -0.88f});
    k.decks = {{kGunDeck, -0.1f, 0.5f, 0.1f, 0.72f}, {kBlock, -0.2f, -0.5f, 0.2f, 0.2f},
               {kTower, -0.11f, -0.1f, 0.11f, 0.2f}, {kGunDeck, -0.16f, -0.76f, 0.16f, -0.56f}};
    Nacelle(k, 0.13f, 0.07f, -0.8f, -0.96f);
    k.cabY = 0.14f;
    k.cabW = 0.08f;
    k.cabH = 0.03f;
  } else if (is("Destroyer")) {   // lean and fast: a knife bow, twin forward batteries, small tower
    k.width = 0.2f;
    k.hull = Mirror({0, 0.97f, 0.08f, 0.8f, 0.2f, 0.3f, 0.2f, -0.65f, 0.3f, -0.88f, 0, -0.82f});
    k.decks = {{kGunDeck, -0.08f, 0.5f, 0.08f, 0.74f}, {kGunDeck, -0.12f, 0.2f, 0.12f, 0.42f},
               {kBlock, -0.14f, -0.5f, 0.14f, 0.1f}, {kTower, -0.09f, -0.28f, 0.09f, -0.02f}};
    Nacelle(k, 0.2f, 0.07f, -0.74f, -0.94f);
    k.cabY = -0.08f;
    k.cabW = 0.06f;
    k.cabH = 0.03f;
  } else if (is("BattleStation")) {   // a slab of armour: gun decks down both sides, bays astern
    k.width = 0.42f;
    k.hull = Mirror({0, 0.92f, 0.3f, 0.88f, 0.42f, 0.7f, 0.42f, -0.5f, 0.76f, -0.6f, 0.76f, -0.78f, 0.3f, -0.88f, 0, -0.88f});
    k.decks = {{kGunDeck, -0.36f, 0.54f, 0.36f, 0.8f}, {kBlock, -0.28f, -0.6f, 0.28f, 0.4f},
               {kGunDeck, -0.4f, 0.0f, -0.3f, 0.4f},  {kGunDeck, 0.3f, 0.0f, 0.4f, 0.4f},
               {kTower, -0.14f, -0.2f, 0.14f, 0.2f},  {kHangar, -0.7f, -0.74f, -0.46f, -0.6f},
               {kHangar, 0.46f, -0.74f, 0.7f, -0.6f}};
    Nacelle(k, 0.16f, 0.08f, -0.82f, -0.96f);
    Nacelle(k, 0, 0.08f, -0.82f, -0.96f);
    k.cabY = 0.12f;
    k.cabW = 0.1f;
    k.cabH = 0.04f;
  } else {
    k.capital = false;
    k.bridge = false;
    return false;
  }
  return true;
}

ShipShape ShapeFor(Style s, Dice& d, const std::string& name) {
  ShipShape k;
  if (CapitalShape(name, k) || (s == kTrader && TraderShape(name, k)) || (s == kPirate && PirateShape(name, k))) {
    // keep the dice moving as for any other ship
    d.Next();
    k.nose = 0;
    k.tail = 0;
    for (size_t i = 1; i < k.hull.size(); i += 2) {
      k.nose = std::max(k.nose, k.hull[i]);
      k.tail = std::min(k.tail, k.hull[i]);
    }
    return k;
  }
  const float w = d.In(0.9f, 1.12f);
  switch (s) {
    case kPolice:
      k.width = 0.2f * w;
      k.hull = Mirror({0, 0.92f, 0.09f * w, 0.72f, 0.17f * w, 0.38f, k.width, -0.1f, 0.19f * w, -0.6f, 0.14f * w, -0.82f, 0, -0.78f});
      k.wings.push_back({0.16f * w, 0.12f, 0.72f, -0.34f, 0.74f, -0.52f, 0.16f * w, -0.46f});
      k.wings.push_back({0.12f * w, -0.55f, 0.36f, -0.78f, 0.12f * w, -0.78f});
      break;
    case kPirate: {
      k.width = 0.15f * w;
      k.hull = Mirror({0, 0.95f, 0.05f, 0.72f, 0.12f * w, 0.35f, k.width, -0.25f, 0.22f * w, -0.7f, 0.09f, -0.62f, 0, -0.84f});
      const float tip = d.In(0.72f, 0.86f);
      k.wings.push_back({0.12f * w, 0.1f, tip, 0.42f, 0.5f, 0.02f, tip - 0.05f, -0.28f, 0.45f, -0.32f, 0.62f, -0.62f, 0.15f * w, -0.5f});
      break;
    }
    case kTrader:
      k.width = 0.36f * w;
      k.nose = 0.84f;
      k.hull = Mirror({0, 0.84f, 0.2f * w, 0.78f, 0.33f * w, 0.56f, k.width, 0.2f, k.width, -0.62f, 0.3f * w, -0.82f, 0, -0.82f});
      k.wings.push_back({0.3f * w, -0.25f, 0.6f, -0.38f, 0.6f, -0.72f, 0.3f * w, -0.72f});
      CargoRows(k, kContainer, 2, k.width, k.width + 0.16f, 0.35f, -0.55f, 0.04f);
      break;
    case kMilitary:
      k.width = 0.22f * w;
      k.hull = Mirror({0, 0.93f, 0.1f * w, 0.66f, k.width, 0.3f, k.width, -0.5f, 0.28f * w, -0.8f, 0, -0.74f});
      k.wings.push_back({0.18f * w, 0.34f, 0.82f, -0.5f, 0.8f, -0.66f, 0.2f * w, -0.62f});
      k.wings.push_back({0.12f * w, 0.64f, 0.34f, 0.44f, 0.34f, 0.36f, 0.12f * w, 0.42f});   // canards
      break;
    case kCivilian:
    default: {
      k.width = 0.3f * w;
      Poly half;
      for (int i = 0; i <= 10; ++i) {   // an egg, fuller at the back
        const double t = i / 10.0 * kPi;
        const float y = static_cast<float>(std::cos(t));
        const float x = static_cast<float>(std::sin(t)) * k.width * (y < 0 ? 1.0f : 0.85f);
        half.push_back(i == 0 || i == 10 ? 0 : x);
        half.push_back(y * (y > 0 ? 0.88f : 0.8f));
      }
      k.hull = Mirror(half);
      k.wings.push_back({0.25f * w, -0.2f, 0.58f, -0.4f, 0.6f, -0.55f, 0.26f * w, -0.55f});
      break;
    }
  }
  const size_t n = k.wings.size();
  for (size_t i = 0; i < n; ++i) k.wings.push_back(MirrorX(k.wings[i]));
  k.cabW = std::min(0.1f, k.width * 0.45f);
  k.cabH = k.cabW * 1.9f;
  k.cabY = k.nose - 0.3f;
  return k;
}

// Where the hull's edge is at height y on the side of x: the root of a sponson out to (x, y).
float EdgeAt(const Poly& hull, float x, float y) {
  const size_t n = hull.size() / 2;
  float best = 0;
  bool found = false;
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    const float ax = hull[2 * i], ay = hull[2 * i + 1], bx = hull[2 * j], by = hull[2 * j + 1];
    if ((ay > y) == (by > y)) continue;
    const float cx = ax + (bx - ax) * (y - ay) / (by - ay);
    if (!found || (x >= 0 ? cx > best : cx < best)) best = cx;
    found = true;
  }
  if (!found) {   // above the nose or below the tail: the hull's nearest point
    float far = 1e9f;
    for (size_t i = 0; i < n; ++i) {
      const float dd = std::fabs(hull[2 * i + 1] - y) + 0.2f * std::fabs(hull[2 * i] - x);
      if (dd < far) {
        far = dd;
        best = hull[2 * i];
      }
    }
  }
  return best;
}

// A sponson: the hull swells out round the pad at (x, y), widest at the pad and merging into
// the side at root, so the body visibly carries the turret.
Poly Sponson(float root, float x, float y, float s) {
  const float side = x >= root ? 1.0f : -1.0f;
  const float reach = std::fabs(x - root);
  const float r = s * 1.3f, flank = r + std::min(reach * 0.3f, r * 0.8f);
  Poly p;
  p.push_back(root - side * 0.04f);
  p.push_back(y - flank);
  for (int i = 0; i <= 8; ++i) {   // round the outer side of the pad, tail to nose
    const double t = -kPi / 2 + i / 8.0 * kPi;
    p.push_back(x + side * r * static_cast<float>(std::cos(t)));
    p.push_back(y + r * static_cast<float>(std::sin(t)));
  }
  p.push_back(root - side * 0.04f);
  p.push_back(y + flank);
  return p;
}

// A launcher blister on a capital hull: a compact rounded housing round the pad, faired into
// the side by a long low swell that meets the hull well fore and aft of it, so it reads as
// part of the armour rather than a stub wing.
Poly LauncherBlister(const Poly& hull, float x, float y, float s, float nose, float tail) {
  const float root = EdgeAt(hull, x, y);
  const float side = x >= root ? 1.0f : -1.0f;
  const float reach = std::fabs(x - root), r = s * 1.4f;
  const float len = std::min(reach * 1.3f + r, 0.45f);
  const float fore = std::min(y + len, nose - 0.1f), aft = std::max(y - len, tail + 0.1f);
  Poly p;
  p.push_back(EdgeAt(hull, x, aft) - side * 0.04f);
  p.push_back(aft);
  for (int i = 0; i <= 8; ++i) {   // the housing's outer end, a short flat-sided capsule
    const double t = -kPi / 2 + i / 8.0 * kPi;
    p.push_back(x + side * r * static_cast<float>(std::cos(t)));
    p.push_back(y + r * 1.3f * static_cast<float>(std::sin(t)));
  }
  p.push_back(EdgeAt(hull, x, fore) - side * 0.04f);
  p.push_back(fore);
  // back along the hull's own side, so the swell follows its edge
  for (int i = 1; i < 6; ++i) {
    const float yy = fore + (aft - fore) * i / 6;
    p.push_back(EdgeAt(hull, x, yy) - side * 0.04f);
    p.push_back(yy);
  }
  return p;
}

// A raised block: its shadow to the lower right, a lit top, a dark rim.
void Raised(cairo_t* cr, float x0, float y0, float x1, float y1, Rgba top, float lift) {
  Rect(cr, x0 + lift, y0 - lift, x1 + lift, y1 - lift, Rgba{0, 0, 0, 0.45f});
  cairo_new_path(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_pattern_t* g = LinearPattern(x0, y1, x1, y0, Mix(top, Rgba{1, 1, 1, 1}, 0.25f), Shade(top, 0.7f));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, 0.01);
  SetColour(cr, Rgba{0, 0, 0, 0.6f});
  cairo_stroke(cr);
}

void DrawModule(cairo_t* cr, const Module& m, Rgba paint) {
  const Poly outline = ModuleOutline(m);
  const float cx = (m.x0 + m.x1) / 2, cy = (m.y0 + m.y1) / 2;
  PolygonPath(cr, outline, true);
  cairo_pattern_t* g = m.look == kSphere
                           ? RadialPattern(cx - (m.x1 - m.x0) * 0.18f, cy + (m.y1 - m.y0) * 0.18f, (m.x1 - m.x0) * 0.62f,
                                           Mix(paint, Rgba{1, 1, 1, 1}, 0.45f), Shade(paint, 0.45f))
                           : LinearPattern(m.x0, cy, m.x1, cy, Mix(paint, Rgba{1, 1, 1, 1}, m.look == kTank ? 0.35f : 0.12f),
                                           Shade(paint, m.look == kTank ? 0.5f : 0.78f));
  cairo_set_source(cr, g);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(g);
  cairo_set_line_width(cr, 0.012);
  SetColour(cr, Rgba{0.1f, 0.08f, 0.05f, 0.8f});
  cairo_stroke(cr);
  cairo_set_line_width(cr, 0.008);
  if (m.look == kContainer) {   // ribs across the container, a door stripe at its end
    const bool tall = m.y1 - m.y0 >= m.x1 - m.x0;
    for (int r = 1; r < 5; ++r) {
      cairo_new_path(cr);
      if (tall) {
        const float y = m.y0 + (m.y1 - m.y0) * r / 5;
        cairo_move_to(cr, m.x0, y);
        cairo_line_to(cr, m.x1, y);
      } else {
        const float x = m.x0 + (m.x1 - m.x0) * r / 5;
        cairo_move_to(cr, x, m.y0);
        cairo_line_to(cr, x, m.y1);
      }
      SetColour(cr, Rgba{0, 0, 0, 0.28f});
      cairo_stroke(cr);
    }
  } else if (m.look == kTank) {   // hoops
    for (int r = 1; r < 4; ++r) {
      const float y = m.y0 + (m.y1 - m.y0) * r / 4;
      Rect(cr, m.x0, y - 0.008f, m.x1, y + 0.008f, Rgba{0, 0, 0, 0.3f});
    }
  } else {   // a valve on top
    Disc(cr, cx, cy, (m.x1 - m.x0) * 0.08f, Rgba{0.2f, 0.2f, 0.22f, 1});
  }
}

void DrawDeck(cairo_t* cr, const Deck& k, const Livery& l, Dice& d) {
  const float w = k.x1 - k.x0, h = k.y1 - k.y0;
  switch (k.kind) {
    case kBlock:
      Raised(cr, k.x0, k.y0, k.x1, k.y1, Mix(l.base, l.trim, 0.15f), 0.025f);
      for (int i = 0; i < 6; ++i) {   // vents and hatches on the roof
        const float x = d.In(k.x0 + 0.02f, k.x1 - 0.06f), y = d.In(k.y0 + 0.02f, k.y1 - 0.05f);
        Rect(cr, x, y, x + 0.04f, y + 0.025f, Shade(l.base, 0.55f));
      }
      break;
    case kTower: {
      Raised(cr, k.x0, k.y0, k.x1, k.y1, Mix(l.base, l.trim, 0.3f), 0.04f);
      Raised(cr, k.x0 + w * 0.2f, k.y0 + h * 0.25f, k.x1 - w * 0.2f, k.y1 - h * 0.1f, Mix(l.base, l.trim, 0.45f), 0.02f);
      // the bridge windows across its front
      for (int i = 0; i < 5; ++i) {
        const float x = k.x0 + w * (0.12f + 0.16f * i);
        Rect(cr, x, k.y1 - h * 0.12f, x + w * 0.1f, k.y1 - h * 0.04f, Rgba{0.7f, 0.95f, 1, 1});
      }
      // a mast and a dish
      cairo_new_path(cr);
      cairo_move_to(cr, (k.x0 + k.x1) / 2, k.y0 + h * 0.5f);
      cairo_line_to(cr, (k.x0 + k.x1) / 2 + w * 0.5f, k.y0 + h * 0.2f);
      cairo_set_line_width(cr, 0.008);
      SetColour(cr, Rgba{0.15f, 0.15f, 0.15f, 1});
      cairo_stroke(cr);
      Disc(cr, (k.x0 + k.x1) / 2 + w * 0.5f, k.y0 + h * 0.2f, 0.015f, Rgba{1, 0.25f, 0.2f, 1});
      Disc(cr, k.x0 + w * 0.3f, k.y0 + h * 0.4f, std::min(w, h) * 0.16f, Shade(l.trim, 0.9f));
      break;
    }
    case kFlightDeck: {
      Rect(cr, k.x0, k.y0, k.x1, k.y1, Rgba{0.2f, 0.22f, 0.2f, 1});
      Rect(cr, k.x0, k.y0, k.x0 + 0.012f, k.y1, Rgba{0.85f, 0.85f, 0.8f, 1});
      Rect(cr, k.x1 - 0.012f, k.y0, k.x1, k.y1, Rgba{0.85f, 0.85f, 0.8f, 1});
      const float cx = (k.x0 + k.x1) / 2;
      for (float y = k.y0 + 0.05f; y < k.y1 - 0.05f; y += 0.09f) Rect(cr, cx - 0.008f, y, cx + 0.008f, y + 0.05f, Rgba{0.95f, 0.95f, 0.9f, 1});
      for (float y = k.y0 + 0.03f; y < k.y1; y += 0.07f) {   // edge lights
        Disc(cr, k.x0 + 0.03f, y, 0.008f, Rgba{1, 0.85f, 0.3f, 1});
        Disc(cr, k.x1 - 0.03f, y, 0.008f, Rgba{1, 0.85f, 0.3f, 1});
      }
      // the launch mark at the head of the deck
      PolygonPath(cr, {cx - w * 0.3f, k.y1 - 0.02f, cx, k.y1 - 0.02f - w * 0.3f, cx + w * 0.3f, k.y1 - 0.02f}, false);
      cairo_set_line_width(cr, 0.012);
      SetColour(cr, Rgba{0.95f, 0.8f, 0.2f, 1});
      cairo_stroke(cr);
      break;
    }
    case kGunDeck: {
      Raised(cr, k.x0, k.y0, k.x1, k.y1, Shade(l.base, 0.85f), 0.015f);
      // a battery of gun blisters, barrels forward
      const bool across = w >= h;
      const int guns = std::max(2, static_cast<int>((across ? w : h) / 0.09f));
      for (int i = 0; i < guns; ++i) {
        const float t = (i + 0.5f) / guns;
        const float x = across ? k.x0 + w * t : (k.x0 + k.x1) / 2, y = across ? (k.y0 + k.y1) / 2 : k.y0 + h * t;
        const float r = std::min(across ? h : w, 0.09f) * 0.35f;
        Rect(cr, x - r * 0.25f, y, x + r * 0.25f, y + r * 2.2f, Rgba{0.1f, 0.1f, 0.1f, 1});
        Disc(cr, x, y, r, Shade(l.trim, 0.8f));
        Disc(cr, x - r * 0.3f, y + r * 0.3f, r * 0.3f, Shade(l.trim, 1.1f));
      }
      break;
    }
    case kHangar: {
      Rect(cr, k.x0, k.y0, k.x1, k.y1, Rgba{0.03f, 0.04f, 0.06f, 1});
      const bool tall = h >= w;
      for (int i = 0; i < 6; ++i) {
        const float t = (i + 0.5f) / 6;
        if (tall) {
          Disc(cr, k.x0 + 0.015f, k.y0 + h * t, 0.008f, Rgba{0.4f, 1, 0.5f, 1});
          Disc(cr, k.x1 - 0.015f, k.y0 + h * t, 0.008f, Rgba{0.4f, 1, 0.5f, 1});
        } else {
          Disc(cr, k.x0 + w * t, k.y0 + 0.015f, 0.008f, Rgba{0.4f, 1, 0.5f, 1});
          Disc(cr, k.x0 + w * t, k.y1 - 0.015f, 0.008f, Rgba{0.4f, 1, 0.5f, 1});
        }
      }
      break;
    }
  }
}

void DrawShip(Canvas& c, const BodyPlan& plan, Style style, uint32_t seed, const std::string& name) {
  Dice d{seed};
  const float radius = plan.radius;
  const Livery l = LiveryOf(style, seed);
  const ShipShape k = ShapeFor(style, d, name);
  const bool big = radius >= 0.55f;

  // The body: the fuselage and everything that continues it (sponsons, pads), then the
  // darker parts bolted on (wings, nacelles, struts).
  std::vector<Poly> body{Anticlockwise(k.hull)}, bolted;
  for (const Poly& w : k.wings) bolted.push_back(Anticlockwise(w));
  for (const Poly& e : k.engines) bolted.push_back(Anticlockwise(e));
  for (const Module& m : k.modules) bolted.push_back(Anticlockwise(ModuleOutline(m)));
  struct Placed {
    Mount m;
    float x, y, s;
  };
  std::vector<Placed> placed;
  for (const Mount& m : plan.mounts) {
    float x, y;
    MountPoint(m, radius, &x, &y);
    const float s = PadSize(m, radius);
    placed.push_back({m, x, y, s});
    const float root = EdgeAt(k.hull, x, y);
    const bool outside = x >= 0 ? x + s > root : x - s < root;
    if (m.kind == kTurretMount || (outside && (k.capital || big) && m.kind != kFlameMount && m.kind != kForwardMount)) {
      // turrets and a big hull's fittings sit in the hull's own swelling
      body.push_back(Anticlockwise(Circle(s * 1.15f, 14, x, y)));
      if (outside && k.capital && m.kind == kLauncherMount) body.push_back(Anticlockwise(LauncherBlister(k.hull, x, y, s, k.nose, k.tail)));
      else if (outside) body.push_back(Anticlockwise(Sponson(root, x, y, s)));
      continue;
    }
    bolted.push_back(Anticlockwise(Circle(s, 12, x, y)));
    const float stem = std::clamp(x, -k.width * 0.5f, k.width * 0.5f);
    if (m.kind == kFlameMount || m.kind == kForwardMount) {
      bolted.push_back(Anticlockwise(Bar(stem, m.kind == kFlameMount ? -0.2f : 0.3f, x, y, s * 0.8f)));
    } else if (outside) {
      bolted.push_back(Anticlockwise(Bar(root, y, x, y, s * 0.55f)));
    }
  }
  std::vector<Poly> parts = body;
  parts.insert(parts.end(), bolted.begin(), bolted.end());

  Paint(c, [&](cairo_t* cr) {
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, kDrawRim, 0, 2 * kPi);
    cairo_clip(cr);
    // Outline first: the fill covers its inner half, leaving one line round the union.
    PathOf(cr, parts);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 0.05);
    SetColour(cr, Shade(l.dark, 0.7f));
    cairo_stroke(cr);

    cairo_save(cr);
    PathOf(cr, parts);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
    SetColour(cr, l.base);
    cairo_paint(cr);
    PathOf(cr, bolted);
    SetColour(cr, Shade(l.base, 0.82f));
    cairo_fill(cr);
    for (const Poly& e : k.engines) {   // nacelles: dark metal, a glowing nozzle at the stern
      PathOf(cr, {e});
      cairo_pattern_t* g = LinearPattern(e[0], e[1], e[2], e[1], Rgba{0.5f, 0.5f, 0.52f, 1}, Rgba{0.16f, 0.16f, 0.18f, 1});
      cairo_set_source(cr, g);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
      const float x0 = e[0], x1 = e[2], y0 = e[1];
      Rect(cr, x0 + 0.015f, y0, x1 - 0.015f, y0 + 0.05f, Rgba{0.1f, 0.1f, 0.1f, 1});
      cairo_pattern_t* f = RadialPattern((x0 + x1) / 2, y0 + 0.01f, (x1 - x0) * 0.5f, Rgba{1, 0.85f, 0.5f, 1}, Rgba{0.8f, 0.25f, 0.05f, 0});
      cairo_rectangle(cr, x0, y0, x1 - x0, 0.05f);
      cairo_set_source(cr, f);
      cairo_fill(cr);
      cairo_pattern_destroy(f);
    }
    PathOf(cr, body);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    SetColour(cr, l.base);
    cairo_fill(cr);
    if (k.capital) {   // armour down the hull's length: a darker keel band, lighter flanks
      PathOf(cr, body);
      cairo_pattern_t* g = LinearPattern(-k.width, 0, k.width, 0, Rgba{1, 1, 1, 0.12f}, Rgba{0, 0, 0, 0.2f});
      cairo_pattern_add_color_stop_rgba(g, 0.5, 0, 0, 0, 0.1);
      cairo_set_source(cr, g);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
    }

    // Livery.
    cairo_set_line_width(cr, 0.012);
    switch (style) {
      case kPolice:
        Rect(cr, -0.06f, -0.8f, 0.06f, 0.7f, l.accent);
        for (const Poly& w : k.wings) {
          PathOf(cr, {w});
          SetColour(cr, l.accent);
          cairo_fill(cr);
        }
        Rect(cr, -0.75f, -0.44f, 0.75f, -0.38f, l.trim);
        // the light bar across the back of the cockpit
        Rect(cr, -k.width * 0.95f, 0.16f, 0, 0.24f, Rgba{0.95f, 0.12f, 0.1f, 1});
        Rect(cr, 0, 0.16f, k.width * 0.95f, 0.24f, Rgba{0.15f, 0.4f, 1, 1});
        break;
      case kPirate:
        if (!k.marks.empty()) {   // the design's own paint, and a torn red rim round its wings
          for (const Poly& w : k.wings) {
            PathOf(cr, {w});
            cairo_set_line_width(cr, 0.05);
            SetColour(cr, Shade(l.accent, 0.55f));
            cairo_stroke(cr);
          }
          PathOf(cr, k.marks);
          cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
          SetColour(cr, l.accent);
          cairo_fill(cr);
          cairo_set_line_width(cr, 0.012);
          break;
        }
        for (int i = 0; i < 3; ++i) {   // red chevrons down the spine
          const float y = 0.45f - i * 0.28f;
          PolygonPath(cr, {-0.16f, y - 0.12f, 0, y, 0.16f, y - 0.12f, 0.16f, y - 0.2f, 0, y - 0.08f, -0.16f, y - 0.2f}, true);
          SetColour(cr, l.accent);
          cairo_fill(cr);
        }
        for (int side = -1; side <= 1; side += 2) {   // torn red wing edges
          PolygonPath(cr, {side * 0.4f, 0.1f, side * 0.8f, 0.42f, side * 0.55f, 0.0f, side * 0.7f, -0.1f}, true);
          SetColour(cr, Shade(l.accent, 0.8f));
          cairo_fill(cr);
        }
        break;
      case kTrader: {
        // hazard stripes across the stern of the hull
        cairo_save(cr);
        PathOf(cr, {k.hull});
        cairo_clip(cr);
        const float y = k.tail + 0.06f;
        for (int i = 0; i < 24; ++i) {
          const float x = -1 + i * 0.09f;
          PolygonPath(cr, {x, y, x + 0.045f, y, x + 0.09f, y + 0.07f, x + 0.045f, y + 0.07f}, true);
          SetColour(cr, i % 2 ? Rgba{0.1f, 0.1f, 0.1f, 1} : Rgba{0.95f, 0.8f, 0.15f, 1});
          cairo_fill(cr);
        }
        cairo_restore(cr);
        static const Rgba kBoxes[] = {{0.62f, 0.3f, 0.14f, 1}, {0.28f, 0.45f, 0.6f, 1}, {0.7f, 0.62f, 0.3f, 1},
                                      {0.42f, 0.52f, 0.32f, 1}, {0.75f, 0.75f, 0.72f, 1}};
        for (size_t i = 0; i < k.modules.size(); ++i) {
          const Module& m = k.modules[i];
          const Rgba paint = m.look == kContainer ? kBoxes[(seed + i * 7 + i / 3) % 5] : Mix(l.trim, Rgba{0.85f, 0.85f, 0.82f, 1}, 0.8f);
          DrawModule(cr, m, paint);
        }
        break;
      }
      case kMilitary:
        if (!k.capital) {
          // armour plates, each a slightly different tone
          for (int i = 0; i < (big ? 10 : 6); ++i) {
            const float x = d.In(-0.7f, 0.5f), y = d.In(-0.6f, 0.5f);
            const float w = d.In(0.08f, 0.2f), h = d.In(0.08f, 0.16f);
            cairo_new_path(cr);
            cairo_rectangle(cr, x, y, w, h);
            SetColour(cr, Shade(l.base, d.In(0.8f, 1.1f)));
            cairo_fill_preserve(cr);
            SetColour(cr, Rgba{0, 0, 0, 0.35f});
            cairo_stroke(cr);
          }
          for (int side = -1; side <= 1; side += 2) {   // roundels on the wings
            Disc(cr, side * 0.52f, -0.4f, 0.07f, l.trim);
            Disc(cr, side * 0.52f, -0.4f, 0.035f, Rgba{0.6f, 0.15f, 0.1f, 1});
          }
        }
        break;
      case kCivilian:
      default:
        Rect(cr, -1, -0.3f, 1, -0.18f, l.accent);
        Rect(cr, -1, 0.2f, 1, 0.25f, Shade(l.accent, 0.85f));
        for (int i = 0; i < 5; ++i) {   // a row of cabin windows each side
          const float y = 0.45f - i * 0.15f;
          Disc(cr, -k.width * 0.6f, y, 0.03f, Rgba{0.2f, 0.35f, 0.5f, 1});
          Disc(cr, k.width * 0.6f, y, 0.03f, Rgba{0.2f, 0.35f, 0.5f, 1});
        }
        break;
    }
    // Panel lines, more of them on bigger hulls, and greebles.
    const int panels = k.capital ? 14 : big ? 9 : 5;
    cairo_set_line_width(cr, big ? 0.006 : 0.012);
    for (int i = 1; i < panels; ++i) {
      const float y = k.nose - (k.nose - k.tail) * i / panels;
      cairo_new_path(cr);
      cairo_move_to(cr, -1, y);
      cairo_line_to(cr, 1, y);
      SetColour(cr, Rgba{0, 0, 0, 0.22f});
      cairo_stroke(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, 0, k.nose);
    cairo_line_to(cr, 0, k.tail);
    SetColour(cr, Rgba{0, 0, 0, 0.18f});
    cairo_stroke(cr);
    if (style != kTrader || k.modules.empty()) {
      for (int i = 0; i < (big ? 40 : 12); ++i) {
        const float x = d.In(-k.width, k.width), y = d.In(k.tail, k.nose - 0.2f);
        const float g = d.In(0.02f, big ? 0.04f : 0.07f);
        Rect(cr, x, y, x + g, y + g * 0.6f, Shade(l.base, d.In(0.6f, 1.2f)));
      }
    }
    if (k.capital) {
      for (const Deck& dk : k.decks) DrawDeck(cr, dk, l, d);
      // hull number and lit ports down both flanks
      for (int i = 0; i < 18; ++i) {
        const float y = k.nose - 0.25f - i * (k.nose - k.tail - 0.4f) / 18;
        const float e = EdgeAt(k.hull, 1, y) - 0.04f;
        Rect(cr, e - 0.012f, y, e, y + 0.012f, Rgba{1, 0.95f, 0.7f, 1});
        Rect(cr, -e, y, -e + 0.012f, y + 0.012f, Rgba{1, 0.95f, 0.7f, 1});
      }
    } else if (big) {   // lit windows along the hull
      for (int i = 0; i < 24; ++i) {
        const float x = d.In(-k.width * 0.8f, k.width * 0.8f), y = d.In(-0.5f, 0.6f);
        Rect(cr, x, y, x + 0.02f, y + 0.012f, Rgba{1, 0.95f, 0.7f, 1});
      }
    }
    LightFromUpperLeft(cr, 1.0f);
    cairo_restore(cr);

    // Cockpit, then the fittings on their pads.
    if (k.bridge) {
      Rect(cr, k.cabX - k.cabW, k.cabY - k.cabH, k.cabX + k.cabW, k.cabY + k.cabH, Rgba{0.1f, 0.1f, 0.12f, 1});
      cairo_pattern_t* g = LinearPattern(0, k.cabY + k.cabH, 0, k.cabY - k.cabH, Rgba{0.75f, 0.95f, 1, 1}, Rgba{0.1f, 0.25f, 0.45f, 1});
      cairo_rectangle(cr, k.cabX - k.cabW * 0.85f, k.cabY - k.cabH * 0.6f, k.cabW * 1.7f, k.cabH * 1.2f);
      cairo_set_source(cr, g);
      cairo_fill(cr);
      cairo_pattern_destroy(g);
    } else {
      Glass(cr, k.cabX, k.cabY, k.cabW, k.cabH);
    }
    for (const Placed& p : placed) DrawFitting(cr, p.m, p.x, p.y, p.s * 0.8f, l);
    if (style == kPolice && !big) {   // the number on the police wing
      cairo_new_path(cr);
      BlockTextPath(cr, "P", 0.45f, -0.25f, 0.1f);
      SetColour(cr, l.trim);
      cairo_fill(cr);
    }
  });
}

// ---- stations ----

void DrawStation(Canvas& c, const BodyPlan& plan, Style style, uint32_t seed, const std::string& name) {
  Dice d{seed};
  const float radius = plan.radius;
  const Livery l = style == kTrader ? Livery{{0.72f, 0.72f, 0.7f, 1}, {0.85f, 0.55f, 0.15f, 1}, {0.9f, 0.9f, 0.88f, 1}, {0.2f, 0.2f, 0.22f, 1}}
                                    : LiveryOf(style, seed);
  const bool city = Contains(name, "Starcity");
  const bool store = Contains(name, "CargoStore");
  const bool prison = Contains(name, "Prison");
  const int spokes = prison ? 4 : 4 + static_cast<int>(seed % 3) * 2;
  const float ring = city ? 0.86f : 0.8f;
  Paint(c, [&](cairo_t* cr) {
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, kDrawRim, 0, 2 * kPi);
    cairo_clip(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    auto stroke = [&](const std::vector<float>& xy, float w, Rgba k, bool closed) {
      PolygonPath(cr, xy, closed);
      cairo_set_line_width(cr, w + 0.04f);
      SetColour(cr, Shade(l.dark, 0.6f));
      cairo_stroke_preserve(cr);
      cairo_set_line_width(cr, w);
      SetColour(cr, k);
      cairo_stroke(cr);
    };
    // Spokes: the ring's and one to every mount, so nothing floats.
    for (int i = 0; i < spokes; ++i) {
      const double t = (i + 0.5) / spokes * 2 * kPi;
      stroke({0, 0, ring * static_cast<float>(std::sin(t)), ring * static_cast<float>(std::cos(t))}, 0.07f, Shade(l.base, 0.8f), false);
    }
    for (const Mount& m : plan.mounts) {
      float x, y;
      MountPoint(m, radius, &x, &y);
      stroke({0, 0, x, y}, 0.06f, Shade(l.base, 0.75f), false);
    }
    if (style == kPirate) {
      // a base dug into a rock: a lumpy dark mass instead of a clean ring
      Poly rock;
      for (int i = 0; i < 18; ++i) {
        const double t = i / 18.0 * 2 * kPi;
        const float r = d.In(0.62f, 0.86f);
        rock.push_back(r * static_cast<float>(std::sin(t)));
        rock.push_back(r * static_cast<float>(std::cos(t)));
      }
      PolygonPath(cr, rock, true);
      cairo_pattern_t* g = RadialPattern(-0.25f, 0.25f, 1.1f, Rgba{0.36f, 0.3f, 0.27f, 1}, Rgba{0.08f, 0.06f, 0.06f, 1});
      cairo_set_source(cr, g);
      cairo_fill_preserve(cr);
      cairo_pattern_destroy(g);
      cairo_set_line_width(cr, 0.03);
      SetColour(cr, Rgba{0.04f, 0.03f, 0.03f, 1});
      cairo_stroke(cr);
      for (int i = 0; i < 9; ++i) {   // craters: a dark floor under a lit rim
        const float x = d.In(-0.55f, 0.55f), y = d.In(-0.55f, 0.55f), r = d.In(0.04f, 0.1f);
        Ring(cr, x, y, r, r * 0.3f, Rgba{0.42f, 0.36f, 0.32f, 0.8f});
        Disc(cr, x + r * 0.15f, y - r * 0.15f, r * 0.8f, Rgba{0.06f, 0.05f, 0.05f, 0.8f});
      }
      for (int i = 0; i < 6; ++i) {   // salvaged hull plates bolted over the rock, each off a different wreck
        const float a = d.In(0, 2 * static_cast<float>(kPi)), r = d.In(0.25f, 0.55f);
        const float w = d.In(0.1f, 0.2f), h = d.In(0.07f, 0.14f);
        cairo_save(cr);
        cairo_translate(cr, r * std::sin(a), r * std::cos(a));
        cairo_rotate(cr, d.In(-0.6f, 0.6f));
        static const Rgba kScrap[] = {{0.42f, 0.44f, 0.46f, 1}, {0.5f, 0.3f, 0.18f, 1}, {0.3f, 0.34f, 0.3f, 1}, {0.55f, 0.5f, 0.42f, 1}};
        Raised(cr, -w / 2, -h / 2, w / 2, h / 2, kScrap[i % 4], 0.015f);
        for (int c = 0; c < 4; ++c) Disc(cr, (c % 2 ? 0.4f : -0.4f) * w, (c / 2 ? 0.35f : -0.35f) * h, 0.008f, Rgba{0.15f, 0.15f, 0.16f, 1});
        cairo_restore(cr);
      }
      // Scaffolding: open lattice girders round the hub, and a docking arm out to every mount.
      auto girder = [&](float x0, float y0, float x1, float y1, float w) {
        const float dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
        if (len <= 0) return;
        const float nx = -dy / len * w, ny = dx / len * w;
        cairo_set_line_width(cr, 0.012);
        SetColour(cr, Rgba{0.55f, 0.5f, 0.42f, 1});
        cairo_new_path(cr);
        cairo_move_to(cr, x0 + nx, y0 + ny);
        cairo_line_to(cr, x1 + nx, y1 + ny);
        cairo_move_to(cr, x0 - nx, y0 - ny);
        cairo_line_to(cr, x1 - nx, y1 - ny);
        const int bays = std::max(2, static_cast<int>(len / (2.2f * w)));
        for (int b = 0; b < bays; ++b) {   // the zigzag bracing
          const float t0 = static_cast<float>(b) / bays, t1 = static_cast<float>(b + 1) / bays;
          const float sgn = b % 2 ? 1.0f : -1.0f;
          cairo_move_to(cr, x0 + dx * t0 + sgn * nx, y0 + dy * t0 + sgn * ny);
          cairo_line_to(cr, x0 + dx * t1 - sgn * nx, y0 + dy * t1 - sgn * ny);
        }
        cairo_stroke(cr);
      };
      for (int i = 0; i < 4; ++i) {
        const double t = i / 4.0 * 2 * kPi + d.In(-0.3f, 0.3f);
        const float r0 = 0.34f, r1 = d.In(0.5f, 0.66f);
        girder(r0 * std::sin(t), r0 * std::cos(t), r1 * std::sin(t + 0.5), r1 * std::cos(t + 0.5), 0.03f);
      }
      for (const Mount& m : plan.mounts) {
        float x, y;
        MountPoint(m, radius, &x, &y);
        if (std::hypot(x, y) < 0.35f) continue;
        girder(x * 0.38f, y * 0.38f, x, y, 0.035f);
        const float len = std::hypot(x, y);
        Rect(cr, x - 0.02f, y - 0.02f, x + 0.02f, y + 0.02f, Rgba{0.3f, 0.28f, 0.26f, 1});
        for (float t = 0.45f; t < 0.95f; t += 0.16f)   // red lights down the arm
          Disc(cr, x * t - y / len * 0.045f, y * t + x / len * 0.045f, 0.012f, Rgba{1, 0.18f, 0.12f, 1});
      }
      for (int i = 0; i < 7; ++i) {   // spikes of scrap
        const double t = d.In(0, 2 * static_cast<float>(kPi));
        const float r0 = 0.55f, r1 = d.In(0.8f, 0.93f);
        const float sx = static_cast<float>(std::sin(t)), cy = static_cast<float>(std::cos(t));
        PolygonPath(cr, {r0 * sx - 0.05f * cy, r0 * cy + 0.05f * sx, r1 * sx, r1 * cy, r0 * sx + 0.05f * cy, r0 * cy - 0.05f * sx}, true);
        SetColour(cr, Rgba{0.5f, 0.08f, 0.06f, 1});
        cairo_fill(cr);
        Disc(cr, r1 * sx, r1 * cy, 0.014f, Rgba{1, 0.25f, 0.15f, 1});
      }
    } else {
      // Between the spokes: a trade station's solar wings or habitat drums, a post's dish.
      const bool mk2 = Contains(name, "TradestationMkII"), mk1 = !mk2 && Contains(name, "TradestationMkI");
      const bool post = Contains(name, "TradingPost");
      if (mk2 || post) {
        const int wings = mk2 ? 4 : 2;
        for (int i = 0; i < wings; ++i) {
          const double t = (i + 0.5) / wings * 2 * kPi;
          cairo_save(cr);
          cairo_rotate(cr, -t);
          Rect(cr, -0.012f, 0.3f, 0.012f, ring - 0.05f, Shade(l.trim, 0.6f));
          for (int side = -1; side <= 1; side += 2) {
            const float x0 = side < 0 ? -0.17f : 0.03f, x1 = x0 + 0.14f;
            cairo_new_path(cr);
            cairo_rectangle(cr, x0, 0.36f, x1 - x0, ring - 0.46f);
            cairo_pattern_t* g = LinearPattern(x0, ring - 0.1f, x1, 0.36f, Rgba{0.35f, 0.5f, 0.9f, 1}, Rgba{0.06f, 0.1f, 0.3f, 1});
            cairo_set_source(cr, g);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            for (float y = 0.36f; y < ring - 0.1f; y += 0.05f) Rect(cr, x0, y, x1, y + 0.006f, Rgba{0.7f, 0.75f, 0.85f, 0.6f});
            Rect(cr, x0 + 0.068f, 0.36f, x0 + 0.072f, ring - 0.1f, Rgba{0.7f, 0.75f, 0.85f, 0.6f});
          }
          cairo_restore(cr);
        }
      }
      if (mk1 || city) {   // habitat drums on the spokes, windows lit
        for (int i = 0; i < spokes; ++i) {
          const double t = (i + 0.5) / spokes * 2 * kPi;
          const float r = city ? 0.72f : 0.56f;
          const float x = r * static_cast<float>(std::sin(t)), y = r * static_cast<float>(std::cos(t));
          cairo_new_path(cr);
          cairo_arc(cr, x, y, 0.07, 0, 2 * kPi);
          cairo_pattern_t* g = RadialPattern(x - 0.025f, y + 0.025f, 0.09f, Mix(l.base, Rgba{1, 1, 1, 1}, 0.4f), Shade(l.base, 0.45f));
          cairo_set_source(cr, g);
          cairo_fill(cr);
          cairo_pattern_destroy(g);
          for (int w = 0; w < 6; ++w) {
            const double u = w / 6.0 * 2 * kPi;
            Disc(cr, x + 0.045f * static_cast<float>(std::sin(u)), y + 0.045f * static_cast<float>(std::cos(u)), 0.008f,
                 Rgba{1, 0.92f, 0.6f, 1});
          }
        }
      }
      static const Rgba kBoxes[] = {{0.7f, 0.35f, 0.15f, 1}, {0.25f, 0.45f, 0.6f, 1}, {0.75f, 0.65f, 0.25f, 1}, {0.4f, 0.5f, 0.3f, 1},
                                    {0.6f, 0.6f, 0.58f, 1}};
      if (store) {   // container stacks on racks round the hub, two deep and two high
        for (int i = 0; i < 8; ++i) {
          const double t = i / 8.0 * 2 * kPi;
          cairo_save(cr);
          cairo_rotate(cr, -t);
          Rect(cr, -0.2f, 0.3f, 0.2f, 0.68f, Rgba{0.22f, 0.22f, 0.24f, 1});   // the rack
          for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 2; ++row) {
              if ((i + col + row) % 5 == 4) continue;   // a gap where a box is out
              const float x0 = -0.18f + col * 0.12f, y0 = 0.33f + row * 0.17f;
              const bool high = (i * 3 + col + row) % 3 == 0;
              Raised(cr, x0, y0, x0 + 0.11f, y0 + 0.15f, kBoxes[(i * 5 + col * 3 + row + seed) % 5], high ? 0.03f : 0.012f);
              for (int rib = 1; rib < 4; ++rib) Rect(cr, x0, y0 + rib * 0.0375f, x0 + 0.11f, y0 + rib * 0.0375f + 0.004f, Rgba{0, 0, 0, 0.25f});
            }
          cairo_restore(cr);
        }
      }
      if (prison) {   // cell blocks reaching out from the hub between the spokes, a lit window to each cell
        for (int i = 0; i < 4; ++i) {
          const double t = i / 4.0 * 2 * kPi;
          cairo_save(cr);
          cairo_rotate(cr, -t);
          Raised(cr, -0.11f, 0.22f, 0.11f, ring - 0.1f, Shade(l.base, 0.82f), 0.03f);
          Rect(cr, -0.015f, 0.22f, 0.015f, ring - 0.1f, Shade(l.dark, 1.2f));   // the corridor roof
          for (float y = 0.26f; y < ring - 0.13f; y += 0.045f)
            for (int side = -1; side <= 1; side += 2) {
              const bool lit = static_cast<int>(y * 97 + side + i * 5) % 3 != 0;
              Rect(cr, side * 0.085f - 0.02f, y, side * 0.085f + 0.02f, y + 0.025f,
                   lit ? Rgba{1, 0.93f, 0.62f, 1} : Rgba{0.12f, 0.14f, 0.22f, 1});
            }
          cairo_restore(cr);
        }
      }
      // The ring as a lit tube: dark at both edges, bright along its crown.
      const float rw = city ? 0.16f : 0.12f;
      stroke(Circle(ring, 48), rw, l.base, true);
      auto tube = [&](float r, float w) {
        cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, r - w / 2, 0, 0, r + w / 2);
        cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.45);
        cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, 0.25);
        cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0.5);
        PolygonPath(cr, Circle(r, 48), true);
        cairo_set_line_width(cr, w);
        cairo_set_source(cr, g);
        cairo_stroke(cr);
        cairo_pattern_destroy(g);
      };
      tube(ring, rw);
      if (city) {
        stroke(Circle(0.58f, 40), 0.1f, Shade(l.base, 0.9f), true);
        tube(0.58f, 0.1f);
        for (int i = 0; i < 60; ++i) {   // the city's lights along its inner ring
          const double t = i / 60.0 * 2 * kPi;
          if (i % 5 == 2) continue;
          Disc(cr, 0.58f * static_cast<float>(std::sin(t)), 0.58f * static_cast<float>(std::cos(t)), 0.008f, Rgba{1, 0.9f, 0.55f, 1});
        }
      }
      if (store) {   // gantry cranes over the stacks: a boom from the ring inwards, a trolley and its hook
        for (int i = 0; i < 4; ++i) {
          const double t = (i + 0.5) / 4.0 * 2 * kPi + 0.39;
          cairo_save(cr);
          cairo_rotate(cr, -t);
          Rect(cr, -0.05f, ring - 0.06f, 0.05f, ring + 0.05f, Rgba{0.85f, 0.6f, 0.1f, 1});   // the crane's base
          Rect(cr, -0.022f, 0.26f, 0.022f, ring, Rgba{0, 0, 0, 0.35f});
          Rect(cr, -0.02f, 0.28f, 0.02f, ring, Rgba{0.95f, 0.72f, 0.15f, 1});
          for (float y = 0.3f; y < ring - 0.02f; y += 0.05f) Rect(cr, -0.02f, y, 0.02f, y + 0.008f, Rgba{0.3f, 0.22f, 0.05f, 1});
          const float trolley = 0.4f + 0.07f * i;
          Rect(cr, -0.035f, trolley, 0.035f, trolley + 0.05f, Rgba{0.25f, 0.25f, 0.27f, 1});
          Disc(cr, 0, trolley + 0.025f, 0.012f, Rgba{1, 0.3f, 0.2f, 1});
          cairo_restore(cr);
        }
      }
      if (prison) {   // the security fence on the ring, guard towers at the spokes, their searchlights sweeping
        for (int i = 0; i < 64; ++i) {
          const double t = i / 64.0 * 2 * kPi;
          const float r = ring - 0.085f;
          Disc(cr, r * static_cast<float>(std::sin(t)), r * static_cast<float>(std::cos(t)), 0.009f,
               i % 2 ? Rgba{0.95f, 0.8f, 0.15f, 1} : Rgba{0.08f, 0.08f, 0.08f, 1});
        }
        Ring(cr, 0, 0, ring - 0.085f, 0.004f, Rgba{0.5f, 0.8f, 1, 0.8f});   // the live wire between the posts
        for (int i = 0; i < spokes; ++i) {
          const double t = (i + 0.5) / spokes * 2 * kPi;
          const float x = ring * static_cast<float>(std::sin(t)), y = ring * static_cast<float>(std::cos(t));
          // the beam: a pale wedge reaching in across the yard
          const double aim = t + kPi + 0.35;
          cairo_new_path(cr);
          cairo_move_to(cr, x, y);
          cairo_line_to(cr, x + 0.5f * std::sin(aim - 0.14), y + 0.5f * std::cos(aim - 0.14));
          cairo_line_to(cr, x + 0.5f * std::sin(aim + 0.14), y + 0.5f * std::cos(aim + 0.14));
          cairo_close_path(cr);
          cairo_pattern_t* beam = RadialPattern(x, y, 0.5f, Rgba{1, 1, 0.85f, 0.55f}, Rgba{1, 1, 0.85f, 0});
          cairo_set_source(cr, beam);
          cairo_fill(cr);
          cairo_pattern_destroy(beam);
          cairo_save(cr);
          cairo_translate(cr, x, y);
          cairo_rotate(cr, -t);
          Raised(cr, -0.075f, -0.075f, 0.075f, 0.075f, Shade(l.base, 0.9f), 0.035f);
          Rect(cr, -0.05f, -0.05f, 0.05f, 0.05f, Rgba{0.15f, 0.2f, 0.35f, 1});
          cairo_restore(cr);
          Disc(cr, x, y, 0.025f, Rgba{1, 1, 0.85f, 1});
        }
      }
      if (post || (style == kPolice && !prison)) {   // an antenna mast and a dish on the ring
        const float x = -ring * 0.707f, y = ring * 0.707f;
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x * 0.7f, y * 0.7f);
        cairo_set_line_width(cr, 0.015);
        SetColour(cr, Shade(l.trim, 0.5f));
        cairo_stroke(cr);
        Disc(cr, x * 0.7f, y * 0.7f, 0.06f, Shade(l.trim, 0.95f));
        Ring(cr, x * 0.7f, y * 0.7f, 0.04f, 0.01f, Shade(l.trim, 0.6f));
        Disc(cr, x, y, 0.018f, Rgba{1, 0.25f, 0.2f, 1});
      }
      // modules on the ring
      const int mods = city ? 16 : 8;
      for (int i = 0; i < mods; ++i) {
        const double t = i / static_cast<double>(mods) * 2 * kPi;
        cairo_save(cr);
        cairo_translate(cr, ring * std::sin(t), ring * std::cos(t));
        cairo_rotate(cr, -t);
        Rect(cr, -0.07f, -0.06f, 0.07f, 0.06f, i % 2 ? l.accent : Shade(l.base, 0.9f));
        Rect(cr, -0.05f, -0.015f, 0.05f, 0.015f, Rgba{1, 0.95f, 0.7f, 1});
        cairo_restore(cr);
      }
      // running lights round the ring
      for (int i = 0; i < 32; ++i) {
        const double t = (i + 0.25) / 32.0 * 2 * kPi;
        const float r = ring + (city ? 0.09f : 0.07f);
        Disc(cr, r * static_cast<float>(std::sin(t)), r * static_cast<float>(std::cos(t)), 0.011f,
             i % 4 == 0 ? Rgba{1, 0.3f, 0.2f, 1} : Rgba{1, 1, 0.85f, 1});
      }
    }
    // The hub.
    const float hub = store ? 0.26f : prison ? 0.24f : 0.3f;
    cairo_new_path(cr);
    if (prison) cairo_rectangle(cr, -hub, -hub, 2 * hub, 2 * hub);
    else cairo_arc(cr, 0, 0, hub, 0, 2 * kPi);
    cairo_pattern_t* g = RadialPattern(-hub * 0.4f, hub * 0.4f, hub * 1.6f, Mix(l.base, Rgba{1, 1, 1, 1}, 0.3f), Shade(l.base, 0.45f));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 0.025);
    SetColour(cr, l.dark);
    cairo_stroke(cr);
    if (store) {   // the hub's own loading deck: a hatch and the traffic lights over it
      Ring(cr, 0, 0, hub * 0.7f, 0.03f, Rgba{0.95f, 0.72f, 0.15f, 1});
      Rect(cr, -hub * 0.4f, -hub * 0.4f, hub * 0.4f, hub * 0.4f, Rgba{0.12f, 0.12f, 0.14f, 1});
      for (int i = 0; i < 4; ++i) Rect(cr, -hub * 0.4f, -hub * 0.4f + i * hub * 0.2f, hub * 0.4f, -hub * 0.36f + i * hub * 0.2f, Rgba{0.4f, 0.4f, 0.42f, 1});
      for (int i = 0; i < 8; ++i) {
        const double t = i / 8.0 * 2 * kPi;
        Disc(cr, hub * 0.86f * static_cast<float>(std::sin(t)), hub * 0.86f * static_cast<float>(std::cos(t)), 0.014f,
             i % 2 ? Rgba{0.4f, 1, 0.5f, 1} : Rgba{1, 0.6f, 0.15f, 1});
      }
    } else if (prison) {   // the watch house: a tower in the middle that sees down every block
      Raised(cr, -hub * 0.55f, -hub * 0.55f, hub * 0.55f, hub * 0.55f, Shade(l.base, 1.05f), 0.03f);
      Ring(cr, 0, 0, hub * 0.38f, 0.025f, l.accent);
      for (int i = 0; i < 8; ++i) {
        const double t = i / 8.0 * 2 * kPi;
        Disc(cr, hub * 0.38f * static_cast<float>(std::sin(t)), hub * 0.38f * static_cast<float>(std::cos(t)), 0.014f, Rgba{0.7f, 0.95f, 1, 1});
      }
      Disc(cr, 0, 0, hub * 0.16f, Rgba{1, 0.2f, 0.15f, 1});
    } else {
      Ring(cr, 0, 0, hub * 0.65f, 0.02f, l.accent);
      Disc(cr, 0, 0, hub * 0.35f, city ? Rgba{0.4f, 0.8f, 0.5f, 1} : Shade(l.base, 0.7f));
      for (int i = 0; i < 12; ++i) {
        const double t = i / 12.0 * 2 * kPi;
        Disc(cr, hub * 0.82f * static_cast<float>(std::sin(t)), hub * 0.82f * static_cast<float>(std::cos(t)), 0.012f, Rgba{1, 0.95f, 0.7f, 1});
      }
    }
    if (style == kPolice && !prison) {   // police blue band and beacons
      Ring(cr, 0, 0, ring, 0.04f, l.accent);
      for (int i = 0; i < 4; ++i) {
        const double t = (i + 0.5) / 4 * 2 * kPi;
        Disc(cr, ring * static_cast<float>(std::sin(t)), ring * static_cast<float>(std::cos(t)), 0.03f,
             i % 2 ? Rgba{1, 0.2f, 0.15f, 1} : Rgba{0.2f, 0.45f, 1, 1});
      }
    }
    LightFromUpperLeft(cr, 0.6f);
    // Fittings: docking bays at the ports, turret rings, launcher hatches.
    for (const Mount& m : plan.mounts) {
      float x, y;
      MountPoint(m, radius, &x, &y);
      const float s = m.kind == kTurretMount ? 0.11f : m.kind == kPortMount ? std::clamp(0.25f / radius, 0.07f, 0.14f) : 0.05f;
      Disc(cr, x, y, s * 1.25f, Shade(l.base, 0.7f));
      DrawFitting(cr, m, x, y, s, l);
    }
  });
}

// ---- asteroids ----

// A lumpy ball, lit by the scene: it tumbles about every axis, so it is solid all round.
void DrawAsteroid(Drawn& d, const SlotArt& a, float radius) {
  HecModel& m = d.model;
  m.kind = 1;
  m.destBlend = kBlendInvSrcAlpha;
  const bool tiny = radius <= 0.1f, big = radius >= 0.8f;
  const int stacks = tiny ? 5 : big ? 8 : 7, slices = tiny ? 8 : big ? 14 : 12;
  Dice dice{a.seed};
  // bumps: a few random directions, each pushing the surface out or in
  struct Bump {
    float x, y, z, k;
  };
  std::vector<Bump> bumps;
  for (int i = 0; i < 7; ++i) {
    const float z = dice.In(-1, 1), t = dice.In(0, 2 * static_cast<float>(kPi)), s = std::sqrt(1 - z * z);
    bumps.push_back({s * std::cos(t), s * std::sin(t), z, dice.In(-0.2f, 0.16f)});
  }
  const float squash = dice.In(0.75f, 0.95f);
  auto surface = [&](float u, float v) {   // u around 0..1, v pole to pole 0..1
    const double th = u * 2 * kPi, ph = v * kPi;
    float x = static_cast<float>(std::sin(ph) * std::cos(th)), y = static_cast<float>(std::sin(ph) * std::sin(th)),
          z = static_cast<float>(std::cos(ph));
    float r = 0.82f;
    for (const Bump& b : bumps) {
      const float c = x * b.x + y * b.y + z * b.z;
      if (c > 0.6f) r += b.k * (c - 0.6f) / 0.4f;
    }
    r = std::clamp(r, 0.55f, 0.985f);
    return HecVertex{x * r * radius, y * r * radius, z * r * radius * squash, x, y, z, u, v};
  };
  // Normals from the surface itself, by neighbouring points.
  auto vertex = [&](int i, int j) {
    const float u = static_cast<float>(i) / slices, v = static_cast<float>(j) / stacks;
    HecVertex p = surface(u, v);
    const float e = 0.01f;
    const HecVertex pu = surface(u + e, v), pv = surface(u, std::min(v + e, 1.0f)), pw = surface(u, std::max(v - e, 0.0f));
    float ax = pu.x - p.x, ay = pu.y - p.y, az = pu.z - p.z;
    float bx = pv.x - pw.x, by = pv.y - pw.y, bz = pv.z - pw.z;
    float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
    float l = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (l < 1e-6f || j == 0 || j == stacks) {
      nx = p.x;
      ny = p.y;
      nz = p.z;
      l = std::sqrt(nx * nx + ny * ny + nz * nz);
    }
    if (nx * p.x + ny * p.y + nz * p.z < 0) l = -l;   // outwards
    p.nx = nx / l;
    p.ny = ny / l;
    p.nz = nz / l;
    return p;
  };
  // One strip, band by band, joined by repeated vertices.
  m.primitiveType = kStrip;
  m.vertices.clear();
  for (int j = 0; j < stacks; ++j) {
    if (j > 0) m.vertices.push_back(vertex(0, j));
    // this order turns each face clockwise as seen from outside, the side the culling keeps
    for (int i = 0; i <= slices; ++i) {
      m.vertices.push_back(vertex(i, j));
      m.vertices.push_back(vertex(i, j + 1));
    }
    if (j + 1 < stacks) m.vertices.push_back(vertex(slices, j + 1));
  }
  m.primitiveCount = static_cast<uint32_t>(m.vertices.size() - 2);

  Canvas& c = *d.Texture(tiny ? 64 : 128);
  const int tone = static_cast<int>(a.name[8] - 'A');   // AsteroidA.. D: four minerals
  static const Rgba kRock[] = {{0.5f, 0.46f, 0.42f, 1}, {0.45f, 0.38f, 0.32f, 1}, {0.4f, 0.42f, 0.45f, 1}, {0.55f, 0.44f, 0.34f, 1}};
  const Rgba rock = kRock[tone & 3];
  Paint(c, [&](cairo_t* cr) {
    cairo_new_path(cr);
    cairo_rectangle(cr, -1, -1, 2, 2);
    SetColour(cr, rock);
    cairo_fill(cr);
    for (int i = 0; i < 60; ++i) {   // mottling
      Disc(cr, dice.In(-1, 1), dice.In(-1, 1), dice.In(0.05f, 0.2f), Shade(rock, dice.In(0.75f, 1.2f)) );
    }
    for (int i = 0; i < (tiny ? 6 : 14); ++i) {   // craters: dark floor, bright rim
      const float x = dice.In(-0.9f, 0.9f), y = dice.In(-0.6f, 0.6f), r = dice.In(0.04f, 0.14f);
      cairo_save(cr);
      cairo_translate(cr, x, y);
      cairo_scale(cr, 0.6, 1.0);   // the texture wraps twice as wide as tall
      Ring(cr, 0, 0, r, r * 0.35f, Shade(rock, 1.3f));
      Disc(cr, -r * 0.12f, -r * 0.12f, r * 0.85f, Shade(rock, 0.55f));
      cairo_restore(cr);
    }
  });
  Grain(c, a.seed, 0.25f, tiny ? 8 : 16);
}

// ---- pods ----

void DrawPod(Drawn& d, const SlotArt& a, const BodyPlan& plan) {
  HecModel& m = d.model;
  m.kind = 2;
  m.destBlend = kBlendInvSrcAlpha;
  const float radius = plan.radius;
  BodyFan(m, radius);
  Canvas& c = *d.Texture(64);
  const bool cargo = StartsWith(a.name, "Cargopod");
  const bool escape = StartsWith(a.name, "EscapePod");
  const Livery l = LiveryOf(kCivilian, a.seed);
  Paint(c, [&](cairo_t* cr) {
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, kDrawRim, 0, 2 * kPi);
    cairo_clip(cr);
    if (cargo) {
      // a container: the number picks its paint
      static const Rgba kPaint[] = {{0.8f, 0.5f, 0.15f, 1}, {0.3f, 0.5f, 0.65f, 1}, {0.65f, 0.25f, 0.2f, 1},
                                    {0.45f, 0.55f, 0.3f, 1}, {0.75f, 0.7f, 0.3f, 1}, {0.55f, 0.5f, 0.55f, 1}};
      const Rgba p = kPaint[(a.name.back() - '1') % 6];
      cairo_new_path(cr);
      cairo_rectangle(cr, -0.62, -0.62, 1.24, 1.24);
      SetColour(cr, Shade(p, 0.4f));
      cairo_set_line_width(cr, 0.1);
      cairo_stroke_preserve(cr);
      SetColour(cr, p);
      cairo_fill(cr);
      for (int i = -2; i <= 2; ++i) Rect(cr, i * 0.22f - 0.03f, -0.58f, i * 0.22f + 0.03f, 0.58f, Shade(p, 0.75f));
      for (int i = 0; i < 4; ++i) {
        const float x = i % 2 ? 0.55f : -0.55f, y = i / 2 ? 0.55f : -0.55f;
        Rect(cr, x - 0.1f, y - 0.1f, x + 0.1f, y + 0.1f, Rgba{0.2f, 0.2f, 0.22f, 1});
      }
    } else {
      // a capsule with a window at the nose and an orange band
      cairo_save(cr);
      cairo_scale(cr, 0.55, 0.82);
      cairo_new_path(cr);
      cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
      cairo_restore(cr);
      SetColour(cr, Rgba{0.3f, 0.3f, 0.32f, 1});
      cairo_set_line_width(cr, 0.08);
      cairo_stroke_preserve(cr);
      SetColour(cr, escape ? l.base : Rgba{0.9f, 0.88f, 0.84f, 1});
      cairo_fill(cr);
      Rect(cr, -0.6f, -0.15f, 0.6f, 0.05f, escape ? l.accent : Rgba{1, 0.5f, 0.1f, 1});
      Glass(cr, 0, 0.4f, 0.2f, 0.18f);
    }
    for (const Mount& mt : plan.mounts) {
      float x, y;
      MountPoint(mt, radius, &x, &y);
      const float s = 0.2f;
      if (mt.kind == kFlameMount) Rect(cr, x - s * 0.8f, y - s * 0.2f, x + s * 0.8f, y + s * 1.5f, Rgba{0.3f, 0.3f, 0.32f, 1});
      if (mt.kind == kForwardMount) Rect(cr, x - s * 0.3f, y - s * 1.5f, x + s * 0.3f, y + s * 0.2f, Rgba{0.3f, 0.3f, 0.32f, 1});
      DrawFitting(cr, mt, x, y, s, l);
    }
  });
  Grain(c, a.seed, 0.12f, 8);
}

// ---- turrets ----

void DrawTurret(Drawn& d, const SlotArt& a) {
  HecModel& m = d.model;
  m.kind = 2;
  m.destBlend = kBlendInvSrcAlpha;
  const auto& sizes = Catalogue().turretSizes;
  const auto it = sizes.find(a.slot);
  const float size = it != sizes.end() ? it->second.Half() : 0.1f;
  BodyFan(m, size);   // round, so its reach is its size whatever way it turns
  Canvas& c = *d.Texture(64);
  const bool twin = Contains(a.name, "Military") || Contains(a.name, "Police") || Contains(a.name, "Trade");
  const Rgba body = Contains(a.name, "Pirate")    ? Rgba{0.3f, 0.12f, 0.1f, 1}
                    : Contains(a.name, "Police")   ? Rgba{0.3f, 0.42f, 0.8f, 1}
                    : Contains(a.name, "Military") ? Rgba{0.42f, 0.48f, 0.38f, 1}
                    : Contains(a.name, "Freight")  ? Rgba{0.8f, 0.55f, 0.2f, 1}
                                                   : Rgba{0.62f, 0.62f, 0.6f, 1};
  Paint(c, [&](cairo_t* cr) {
    auto barrel = [&](float x) {
      Rect(cr, x - 0.09f, 0.0f, x + 0.09f, 0.96f, Rgba{0.08f, 0.08f, 0.09f, 1});
      Rect(cr, x - 0.055f, 0.05f, x + 0.055f, 0.93f, Rgba{0.45f, 0.45f, 0.48f, 1});
      Rect(cr, x - 0.09f, 0.8f, x + 0.09f, 0.96f, Rgba{0.2f, 0.2f, 0.22f, 1});
    };
    if (twin) {
      barrel(-0.13f);
      barrel(0.13f);
    } else {
      barrel(0);
    }
    cairo_new_path(cr);
    cairo_arc(cr, 0, 0, 0.4, 0, 2 * kPi);
    cairo_pattern_t* g = RadialPattern(-0.15f, 0.15f, 0.55f, Mix(body, Rgba{1, 1, 1, 1}, 0.45f), Shade(body, 0.45f));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 0.06);
    SetColour(cr, Rgba{0.08f, 0.08f, 0.1f, 1});
    cairo_stroke(cr);
    Ring(cr, 0, 0, 0.22f, 0.04f, Shade(body, 0.6f));
    Disc(cr, 0, 0.1f, 0.07f, Rgba{0.9f, 0.85f, 0.3f, 1});   // the sight
  });
}

}  // namespace

// Asteroids, Pods, Ships and Turrets.
bool DrawHullArt(const SlotArt& a, Drawn& d) {
  HecModel& m = d.model;
  if (a.folder == "Asteroids") {
    DrawAsteroid(d, a, PlanOf(a, 0.4f).radius);
  } else if (a.folder == "Pods") {
    DrawPod(d, a, PlanOf(a, 0.1f));
  } else if (a.folder == "Ships") {
    m.kind = 2;
    m.destBlend = kBlendInvSrcAlpha;
    const BodyPlan plan = PlanOf(a, 0.2f);
    const Style style = StyleOf(plan, a.name);
    BodyFan(m, plan.radius);
    Canvas& c = *d.Texture(EdgeFor(plan.radius));
    const bool station = plan.spawn[0] > 0 || plan.spawn[1] > 0 || plan.spawn[2] > 0;
    if (station) DrawStation(c, plan, style, a.seed, a.name);
    else DrawShip(c, plan, style, a.seed, a.name);
  } else if (a.folder == "Turrets") {
    DrawTurret(d, a);
  } else {
    return false;
  }
  return true;
}
