// The generated hull bodies against the hull catalogue: every body fits inside its hull's
// radius, every mount the game places a sprite or a shot at falls on the drawn body, every
// turret sprite stays on the hull, and the tumbling (lit) rocks are closed balls facing out.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/model_files.h"
#include "engine/model_slots.h"
#include "platform/bitmap_file.h"
#include "support/generated_model.h"
#include "support/test_support.h"
#include "support/judged_data.h"

namespace {

using LoadedModel = GeneratedModel;
LoadedModel Load(uint32_t slot) { return LoadGeneratedModel(slot); }

// The triangles a model draws, each in the order that keeps its winding.
std::vector<std::array<ModelVertex, 3>> Triangles(const LoadedModel& m) {
  std::vector<std::array<ModelVertex, 3>> t;
  const auto& v = m.vertices;
  const uint32_t n = m.header.primitiveCount;
  for (uint32_t k = 0; k < n; ++k) {
    switch (m.header.primitiveType) {
      case 4:
        if (3 * k + 2 < v.size()) t.push_back({v[3 * k], v[3 * k + 1], v[3 * k + 2]});
        break;
      case 5:
        if (k + 2 < v.size()) t.push_back(k % 2 ? std::array{v[k + 1], v[k], v[k + 2]} : std::array{v[k], v[k + 1], v[k + 2]});
        break;
      case 6:
        if (k + 2 < v.size()) t.push_back({v[0], v[k + 1], v[k + 2]});
        break;
      default: break;
    }
  }
  return t;
}

// The alpha the texture shows at the model point (x, y, z = 0), found through the triangle
// that covers it; -1 when no triangle does.
float AlphaAt(const LoadedModel& m, float x, float y) {
  for (const auto& tri : Triangles(m)) {
    const ModelVertex &a = tri[0], &b = tri[1], &c = tri[2];
    const float d = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    if (std::fabs(d) < 1e-12f) continue;
    const float l0 = ((b.y - c.y) * (x - c.x) + (c.x - b.x) * (y - c.y)) / d;
    const float l1 = ((c.y - a.y) * (x - c.x) + (a.x - c.x) * (y - c.y)) / d;
    const float l2 = 1 - l0 - l1;
    if (l0 < -1e-5f || l1 < -1e-5f || l2 < -1e-5f) continue;
    if (m.alpha.empty()) return 1.0f;
    const float u = l0 * a.u + l1 * b.u + l2 * c.u, v = l0 * a.v + l1 * b.v + l2 * c.v;
    const int s = static_cast<int>(m.header.textureSize);
    const int tx = std::clamp(static_cast<int>(u * s), 0, s - 1), ty = std::clamp(static_cast<int>(v * s), 0, s - 1);
    return static_cast<float>(m.alpha[static_cast<size_t>(ty) * s + tx] & 0xFF) / 255.0f;
  }
  return -1.0f;
}

struct MountCase {
  const char* kind;
  float x, y;
};

std::vector<MountCase> MountsOf(const HullDef* h) {
  std::vector<MountCase> out;
  for (uint32_t i = 0; i < h->turretCount; ++i) out.push_back({"turret", h->turrets.x[i], h->turrets.y[i]});
  for (uint32_t i = 0; i < h->sirenCount; ++i) out.push_back({"siren", h->sirens.x[i], h->sirens.y[i]});
  for (uint32_t i = 0; i < h->launcherCount; ++i) out.push_back({"launcher", h->launchers.x[i], h->launchers.y[i]});
  for (uint32_t i = 0; i < h->portCount; ++i) out.push_back({"port", h->ports.x[i], h->ports.y[i]});
  if (h->forwardMount) out.push_back({"forward gun", h->forwardX, h->forwardY});
  if (h->flameX != 0 || h->flameY != 0) out.push_back({"flame", h->flameX, h->flameY});
  return out;
}

class HullModels : public JudgesGeneratedData {
 protected:
  void SetUp() override {
    JudgesGeneratedData::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(BuildItemTable());
    ASSERT_TRUE(BuildHullTable());
  }
  void TearDown() override {
    FreeHullDefs();
    FreeItemDefs();
    JudgesGeneratedData::TearDown();
  }
  // Each body model once; glows (the flare) are light, not a body, and are left out.
  const LoadedModel& Model(uint32_t slot) {
    auto it = cache_.find(slot);
    if (it == cache_.end()) it = cache_.emplace(slot, Load(slot)).first;
    return it->second;
  }
  static bool IsGlow(const LoadedModel& m) { return m.header.destBlend == 2; }
  std::map<uint32_t, LoadedModel> cache_;
};

TEST_F(HullModels, EveryBodyLiesWithinItsHullsRadius) {
  std::ostringstream offenders;
  int bodies = 0;
  for (const HullDef* h = gHullList; h; h = h->next) {
    const int32_t slot = ModelSlotOf(h->bodyModel);
    ASSERT_GE(slot, 0) << "hull " << h->id << " has no body model";
    const LoadedModel& m = Model(static_cast<uint32_t>(slot));
    ASSERT_TRUE(m.ok) << "hull " << h->id << ": " << ModelSlotPath(static_cast<uint32_t>(slot));
    if (IsGlow(m)) continue;
    ++bodies;
    float far = 0;
    for (const ModelVertex& v : m.vertices) far = std::max(far, std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
    if (far > h->radius * 1.001f) offenders << " " << h->id << " (" << far << " > " << h->radius << ")";
    // and not a speck inside it either: the body should fill most of its radius
    if (far < h->radius * 0.6f) offenders << " " << h->id << " (only " << far << " of " << h->radius << ")";
  }
  EXPECT_GT(bodies, 100);
  EXPECT_EQ(offenders.str(), "") << "hulls whose body does not match their radius:" << offenders.str();
}

// A mount past the hull's rim (some muzzles and flames sit just off it) is looked for where
// its ray crosses 0.86 of the radius: the body must reach out to it there.
TEST_F(HullModels, EveryMountFallsOnTheDrawnBody) {
  std::ostringstream offenders;
  int checked = 0;
  for (const HullDef* h = gHullList; h; h = h->next) {
    const LoadedModel& m = Model(static_cast<uint32_t>(ModelSlotOf(h->bodyModel)));
    if (!m.ok || IsGlow(m)) continue;
    for (const MountCase& c : MountsOf(h)) {
      float x = c.x, y = c.y;
      const float d = std::sqrt(x * x + y * y), rim = 0.86f * h->radius;
      if (d > rim) {
        x *= rim / d;
        y *= rim / d;
      }
      const float alpha = AlphaAt(m, x, y);
      ++checked;
      if (alpha <= 0.5f) offenders << " " << h->id << " " << c.kind << " (" << c.x << ", " << c.y << ") alpha " << alpha << ";";
    }
  }
  EXPECT_GT(checked, 300);
  EXPECT_EQ(offenders.str(), "") << "mounts off the drawn body:" << offenders.str();
}

// The sign of x matters: a body drawn mirrored would put a one-sided mount in empty space.
TEST_F(HullModels, OneSidedMountsAreNotMirrored) {
  struct Case {
    uint32_t hull;
    float x, y;
  };
  // the flame and gun of these sit to one side only
  const Case cases[] = {{3072, -0.6f, -0.45f}, {3014, 0.11f, -0.2f}, {3045, -0.3f, 0.0f}, {3070, -0.404f, 0.04f}};
  for (const Case& c : cases) {
    const HullDef* h = FindHullById(c.hull);
    ASSERT_NE(h, nullptr) << c.hull;
    const LoadedModel& m = Model(static_cast<uint32_t>(ModelSlotOf(h->bodyModel)));
    ASSERT_TRUE(m.ok);
    float x = c.x, y = c.y;
    const float d = std::sqrt(x * x + y * y), rim = 0.86f * h->radius;
    if (d > rim) {
      x *= rim / d;
      y *= rim / d;
    }
    EXPECT_GT(AlphaAt(m, x, y), 0.5f) << "hull " << c.hull << " at (" << c.x << ", " << c.y << ")";
  }
}

// A turret sprite is one model for every hull that carries it, drawn unscaled at each mount.
// Its turning ring (kTurretRing of its half size) must sit on the hull; only the barrels may
// reach over the rim, as a gun's muzzle does (the game fires from beyond the mount anyway).
constexpr float kTurretRing = 0.47f;

TEST_F(HullModels, TurretRingsStayOnTheirHulls) {
  std::ostringstream offenders;
  for (const HullDef* h = gHullList; h; h = h->next) {
    if (h->turretCount == 0) continue;
    const int32_t slot = ModelSlotOf(h->turretModel);
    ASSERT_GE(slot, 0) << "hull " << h->id << " has turrets but no turret model";
    const LoadedModel& turret = Model(static_cast<uint32_t>(slot));
    ASSERT_TRUE(turret.ok);
    float reach = 0;
    for (const ModelVertex& v : turret.vertices) reach = std::max(reach, std::sqrt(v.x * v.x + v.y * v.y));
    for (uint32_t i = 0; i < h->turretCount; ++i) {
      const float d = std::sqrt(h->turrets.x[i] * h->turrets.x[i] + h->turrets.y[i] * h->turrets.y[i]);
      if (d + kTurretRing * reach > h->radius * 1.001f)
        offenders << " " << h->id << " turret " << i << " ring reaches " << d + kTurretRing * reach << ";";
    }
  }
  EXPECT_EQ(offenders.str(), "") << "turret rings past their hull's radius:" << offenders.str();
}

// What lets the barrels overhang: outside the ring a turret image shows nothing but its
// barrels, which point forward (+y) from the centre in a narrow lane.
TEST_F(HullModels, TurretImagesAreRingAndForwardBarrelsOnly) {
  std::ostringstream offenders;
  int turrets = 0;
  for (uint32_t slot = 0; slot < kObjectSlotCount; ++slot) {
    if (std::string(ModelSlotNames()[slot].folder) != "Turrets") continue;
    const LoadedModel& m = Model(slot);
    ASSERT_TRUE(m.ok) << ModelSlotNames()[slot].name;
    ASSERT_FALSE(m.alpha.empty()) << ModelSlotNames()[slot].name;
    ++turrets;
    float reach = 0;
    for (const ModelVertex& v : m.vertices) reach = std::max(reach, std::sqrt(v.x * v.x + v.y * v.y));
    // the game's sprites are big enough to see on the hulls they ride
    if (reach < 0.025f) offenders << " " << ModelSlotNames()[slot].name << " is only " << reach << ";";
    const int s = static_cast<int>(m.header.textureSize);
    int stray = 0;
    for (int ty = 0; ty < s; ++ty)
      for (int tx = 0; tx < s; ++tx) {
        const float x = (tx + 0.5f) / s * 2 - 1, y = 1 - (ty + 0.5f) / s * 2;
        const bool ring = std::sqrt(x * x + y * y) <= kTurretRing, barrels = y > 0 && std::fabs(x) < 0.3f;
        if (!ring && !barrels && (m.alpha[static_cast<size_t>(ty) * s + tx] & 0xFF) > 16) ++stray;
      }
    if (stray > 0) offenders << " " << ModelSlotNames()[slot].name << " has " << stray << " texels outside ring and barrels;";
  }
  EXPECT_EQ(turrets, 6);
  EXPECT_EQ(offenders.str(), "") << offenders.str();
}

// Asteroids tumble about every axis and are lit by the scene: a flat card would vanish edge
// on, inward faces would be culled, and inward normals would light the dark side.
TEST_F(HullModels, AsteroidsAreClosedLitBallsFacingOut) {
  std::ostringstream offenders;
  int rocks = 0;
  for (const HullDef* h = gHullList; h; h = h->next) {
    const int32_t slot = ModelSlotOf(h->bodyModel);
    if (std::string(ModelSlotNames()[static_cast<uint32_t>(slot)].folder) != "Asteroids") continue;
    ++rocks;
    const LoadedModel& m = Model(static_cast<uint32_t>(slot));
    ASSERT_TRUE(m.ok);
    if (m.header.kind != 1) offenders << " " << h->id << " is not lit (kind " << m.header.kind << ");";
    float zMin = 0, zMax = 0;
    int inward = 0, faces = 0, badNormals = 0;
    for (const ModelVertex& v : m.vertices) {
      zMin = std::min(zMin, v.z);
      zMax = std::max(zMax, v.z);
      if (v.nx * v.x + v.ny * v.y + v.nz * v.z <= 0) ++badNormals;
    }
    for (const auto& t : Triangles(m)) {
      const float ax = t[1].x - t[0].x, ay = t[1].y - t[0].y, az = t[1].z - t[0].z;
      const float bx = t[2].x - t[0].x, by = t[2].y - t[0].y, bz = t[2].z - t[0].z;
      const float cx = ay * bz - az * by, cy = az * bx - ax * bz, cz = ax * by - ay * bx;
      if (cx * cx + cy * cy + cz * cz < 1e-14f) continue;   // the strip's joins
      ++faces;
      const float mx = t[0].x + t[1].x + t[2].x, my = t[0].y + t[1].y + t[2].y, mz = t[0].z + t[1].z + t[2].z;
      // kept faces turn clockwise towards the camera, so their cross product points at it
      if (cx * mx + cy * my + cz * mz <= 0) ++inward;
    }
    if (zMax - zMin < h->radius) offenders << " " << h->id << " is flat;";
    if (faces < 40 || inward > 0) offenders << " " << h->id << " has " << inward << " of " << faces << " faces inward;";
    if (badNormals > 0) offenders << " " << h->id << " has " << badNormals << " inward normals;";
  }
  EXPECT_EQ(rocks, 16);
  EXPECT_EQ(offenders.str(), "") << offenders.str();
}

// The slot of a model by folder and name; -1 if there is none.
int32_t SlotNamed(const char* folder, const char* name) {
  for (uint32_t slot = 0; slot < kObjectSlotCount; ++slot)
    if (std::string(ModelSlotNames()[slot].folder) == folder && std::string(ModelSlotNames()[slot].name) == name)
      return static_cast<int32_t>(slot);
  return -1;
}

// A body's outline as a coarse mask: which cells of a 32 by 32 grid its alpha mostly covers.
std::vector<bool> Silhouette(const LoadedModel& m) {
  constexpr int kGrid = 32;
  std::vector<bool> mask(kGrid * kGrid, false);
  const int s = static_cast<int>(m.header.textureSize);
  if (m.alpha.empty() || s < kGrid) return mask;
  const int step = s / kGrid;
  for (int gy = 0; gy < kGrid; ++gy)
    for (int gx = 0; gx < kGrid; ++gx) {
      int on = 0;
      for (int y = gy * step; y < (gy + 1) * step; ++y)
        for (int x = gx * step; x < (gx + 1) * step; ++x) on += (m.alpha[static_cast<size_t>(y) * s + x] & 0xFF) > 128;
      mask[static_cast<size_t>(gy) * kGrid + gx] = 2 * on > step * step;
    }
  return mask;
}

// The raiders all wear black and red, so only their outlines tell them apart: no two designs
// may share most of their silhouette (overlap over union).
TEST_F(HullModels, PirateDesignsEachHaveTheirOwnOutline) {
  const char* designs[] = {"Dagger1", "Lightlaser1", "Biplane3", "Glaive1", "ShadowMoth1", "ShadowCat1",
                           "WillowWasp1", "RocketMan", "Butterfly", "Swingback", "Bat1"};
  std::vector<std::vector<bool>> masks;
  for (const char* d : designs) {
    const int32_t slot = SlotNamed("Ships", d);
    ASSERT_GE(slot, 0) << d;
    const LoadedModel& m = Model(static_cast<uint32_t>(slot));
    ASSERT_TRUE(m.ok) << d;
    masks.push_back(Silhouette(m));
  }
  std::ostringstream alike;
  for (size_t i = 0; i < masks.size(); ++i)
    for (size_t j = i + 1; j < masks.size(); ++j) {
      int both = 0, either = 0;
      for (size_t c = 0; c < masks[i].size(); ++c) {
        both += masks[i][c] && masks[j][c];
        either += masks[i][c] || masks[j][c];
      }
      const float overlap = either > 0 ? static_cast<float>(both) / either : 1.0f;
      if (overlap > 0.85f) alike << " " << designs[i] << "/" << designs[j] << " " << overlap << ";";
    }
  EXPECT_EQ(alike.str(), "") << "designs with nearly the same outline:" << alike.str();
}
}  // namespace
