// The generated effect models against how the game uses them: added light that never shows a
// dark fringe or a quad's edge, white-hot hearts where a glow or a shot needs one, particle
// kinds that suit their templates' motion, shots no bigger than a fighter, shield bubbles round
// their hulls and blasts that grow with the hull's radius class.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/effects.h"
#include "engine/model_files.h"
#include "engine/model_slots.h"
#include "platform/bitmap_file.h"
#include "support/generated_model.h"
#include "support/test_support.h"
#include "support/judged_data.h"

namespace {

struct Texel {
  float r, g, b, a;
  float Light() const { return std::max({r, g, b}) * a; }
};

struct EffectModel {
  HecHeader header{};
  std::vector<ModelVertex> vertices;
  std::vector<Texel> texels;   // row 0 at the top
  bool ok = false;
  int Edge() const { return static_cast<int>(header.textureSize); }
  const Texel& At(int x, int y) const { return texels[static_cast<size_t>(y) * Edge() + x]; }
  // The largest distance of a vertex from the model's origin.
  float Reach() const {
    float r = 0;
    for (const ModelVertex& v : vertices) r = std::max(r, std::hypot(v.x, v.y));
    return r;
  }
  // The half size of the square round the origin that holds the model.
  float HalfExtent() const {
    float h = 0;
    for (const ModelVertex& v : vertices) h = std::max({h, std::fabs(v.x), std::fabs(v.y)});
    return h;
  }
  float HalfWidth() const {
    float w = 0;
    for (const ModelVertex& v : vertices) w = std::max(w, std::fabs(v.x));
    return w;
  }
};

// A textured effect model with its texels; `ok` only when its images decoded.
EffectModel Load(uint32_t slot) {
  const GeneratedModel g = LoadGeneratedModel(slot);
  EffectModel m;
  m.header = g.header;
  m.vertices = g.vertices;
  if (!g.images) return m;
  for (size_t i = 0; i < g.colour.size(); ++i) {
    const uint32_t c = g.colour[i];
    m.texels.push_back({(c & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, ((c >> 16) & 0xFF) / 255.0f,
                        (g.alpha[i] & 0xFF) / 255.0f});
  }
  m.ok = true;
  return m;
}

bool IsEffectFolder(const std::string& folder) {
  for (const char* f : {"Flares", "Weapons", "Explosion", "ECM", "Hoover", "Thruster", "Shields", "Sirens"})
    if (folder == f) return true;
  return false;
}
// Things with a body, drawn over what is behind them rather than added to it.
bool IsSolid(const std::string& name) {
  return (name.rfind("Missile", 0) == 0 && name.size() == 9 && std::isdigit(static_cast<unsigned char>(name[7]))) ||
         name.rfind("Mine", 0) == 0 || name == "CannonSmoke";
}

class EffectModels : public JudgesGeneratedData {
 protected:
  const EffectModel& Model(uint32_t slot) {
    auto it = cache_.find(slot);
    if (it == cache_.end()) it = cache_.emplace(slot, Load(slot)).first;
    return it->second;
  }
  const EffectModel& Model(const ModelRecord* record) { return Model(static_cast<uint32_t>(ModelSlotOf(record))); }
  std::map<uint32_t, EffectModel> cache_;
};

// Wherever a texel gives light its colour is bright (so a device blending by transparency, which
// is what it falls back to without additive glow, shows no dark rim), the image fades out
// before the quad's border, and somewhere it gives real light. Solid things are blended.
TEST_F(EffectModels, AddedLightHasNoDarkFringeNoQuadEdgeAndShines) {
  std::ostringstream offenders;
  int added = 0;
  for (uint32_t slot = 0; slot < kObjectSlotCount; ++slot) {
    const ModelSlotName& n = ModelSlotNames()[slot];
    if (!IsEffectFolder(n.folder)) continue;
    const EffectModel& m = Model(slot);
    ASSERT_TRUE(m.ok) << n.name << " did not load with its images";
    if (IsSolid(n.name)) {
      EXPECT_EQ(m.header.destBlend, 6u) << n.name << " has a body and must be blended, not added";
      continue;
    }
    EXPECT_EQ(m.header.destBlend, 2u) << n.name << " is light and must be added";
    ++added;
    const int e = m.Edge();
    float brightest = 0, darkest = 1, border = 0;
    for (int y = 0; y < e; ++y)
      for (int x = 0; x < e; ++x) {
        const Texel& t = m.At(x, y);
        brightest = std::max(brightest, t.Light());
        if (t.a >= 0.1f) darkest = std::min(darkest, std::max({t.r, t.g, t.b}));
        if (x == 0 || y == 0 || x == e - 1 || y == e - 1) border = std::max(border, t.a);
      }
    if (darkest < 0.5f) offenders << " " << n.name << " (dark colour " << darkest << " under light)";
    if (border > 10.0f / 255) offenders << " " << n.name << " (alpha " << border << " at the border)";
    if (brightest < 0.5f) offenders << " " << n.name << " (brightest light " << brightest << ")";
  }
  EXPECT_GT(added, 100);
  EXPECT_EQ(offenders.str(), "");
}

// Glows, bolts, blasts and flashes burn white at their hottest, whatever their colour.
TEST_F(EffectModels, GlowsAndShotsBurnWhiteAtTheirHottest) {
  const char* kHot[] = {"LaserGlow", "LaserShot", "CannonMuzzle", "CannonShot", "PlasmaGlow", "PlasmaShot", "TeslaShot",
                        "AnnihilatorMuzzle", "AnnihilatorShot", "StunShot", "FlamerShot", "MissileStar", "Hit", "Spark",
                        "HyperFlare", "HyperCross", "ECMFlare", "HooverShot", "ThrustStar", "ThrustFlow", "Siren"};
  std::ostringstream offenders;
  int checked = 0;
  for (uint32_t slot = 0; slot < kObjectSlotCount; ++slot) {
    const std::string& name = ModelSlotNames()[slot].name;
    if (std::none_of(std::begin(kHot), std::end(kHot), [&](const char* p) { return name.rfind(p, 0) == 0; })) continue;
    if (name == "ECMFlareSparkle") continue;
    const EffectModel& m = Model(slot);
    ASSERT_TRUE(m.ok) << name;
    ++checked;
    // the whitest of the texels that give (nearly) full light
    float whitest = 0;
    for (const Texel& t : m.texels)
      if (t.a >= 0.9f) whitest = std::max(whitest, std::min({t.r, t.g, t.b}));
    if (whitest < 0.8f) offenders << " " << name << " (" << whitest << ")";
  }
  EXPECT_GT(checked, 50);
  EXPECT_EQ(offenders.str(), "");
}

// Particles that wobble in depth face the camera: a kind that writes depth would let a nearer
// puff's clear corners cut holes in the ones behind it. Particles laid along a heading turn with
// it. The lens flares sit in clip space, where their emitter's projection puts them.
TEST_F(EffectModels, ParticleKindsSuitTheirTemplates) {
  for (const EffectTemplate& t : kEffectTemplates) {
    if (t.modelSlot < 0) continue;
    SCOPED_TRACE(std::string("template ") + std::to_string(t.entry) + " " + ModelSlotNames()[t.modelSlot].name);
    const EffectModel& m = Model(static_cast<uint32_t>(t.modelSlot));
    ASSERT_TRUE(m.ok);
    const bool wobblesInDepth = t.orbitRadius[2] != 0 || t.radiusGrowth[2] != 0;
    if (wobblesInDepth) {
      EXPECT_EQ(m.header.kind, 0u);
    } else if (t.inheritAngle) {
      EXPECT_EQ(m.header.kind, 2u);
    }
  }
  for (uint32_t slot = 0; slot < 8; ++slot) EXPECT_EQ(Model(slot).header.kind, 3u) << ModelSlotNames()[slot].name;
}

class EffectModelsWithCatalogues : public EffectModels {
 protected:
  void SetUp() override {
    EffectModels::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(BuildItemTable());
    ASSERT_TRUE(BuildHullTable());
  }
  void TearDown() override {
    FreeHullDefs();
    FreeItemDefs();
    EffectModels::TearDown();
  }
};

// A fighter's hull radius is 0.15-0.5: every gun shot, missile and beam pulse stays inside
// that, yet is several pixels across (a world unit is 128 pixels in flight).
TEST_F(EffectModelsWithCatalogues, ShotsStaySmallerThanAFighterYetShow) {
  int shots = 0;
  for (const ItemDef* item = gItemList; item; item = item->next) {
    const bool gun = item->type == kItemForwardWeapon || item->type == kItemTurretWeapon || item->type == kItemMissile;
    const ModelRecord* shot = gun ? item->shotModel : item->type == kItemBeam ? item->beamModel : nullptr;
    if (!shot) continue;
    const int32_t slot = ModelSlotOf(shot);
    ASSERT_GE(slot, 0) << "item " << item->id;
    const EffectModel& m = Model(shot);
    SCOPED_TRACE(std::string("item ") + std::to_string(item->id) + " " + ModelSlotNames()[slot].name);
    ASSERT_TRUE(m.ok);
    ++shots;
    EXPECT_LE(m.HalfExtent(), 0.35f);
    EXPECT_GE(m.HalfWidth(), 0.02f);
  }
  EXPECT_GT(shots, 40);
}

// The shield flash is drawn over the body: its bright rim (found in the image, which every
// size shares) lies outside the hull and not far beyond it.
TEST_F(EffectModelsWithCatalogues, ShieldRimsWrapTheirHulls) {
  int shields = 0;
  uint32_t sharedId = 0;
  for (const HullDef* h = gHullList; h; h = h->next) {
    if (!h->shieldModel) continue;
    const EffectModel& m = Model(h->shieldModel);
    SCOPED_TRACE(std::string("hull ") + std::to_string(h->id) + " " + ModelSlotNames()[ModelSlotOf(h->shieldModel)].name);
    ASSERT_TRUE(m.ok);
    ++shields;
    if (!sharedId) sharedId = m.header.textureId;
    EXPECT_EQ(m.header.textureId, sharedId) << "every shield shares one image";
    EXPECT_EQ(m.header.stage1Texture, 2u) << "the global shield pattern goes on the second stage";
    // The rim: the brightest texel along the middle row, from the centre outwards.
    const int e = m.Edge();
    int rim = e / 2;
    for (int x = e / 2; x < e; ++x)
      if (m.At(x, e / 2).Light() > m.At(rim, e / 2).Light()) rim = x;
    const float rimRadius = ((rim + 0.5f) / e * 2 - 1) * m.HalfWidth();
    EXPECT_GE(rimRadius, h->radius * 1.05f);
    EXPECT_LE(rimRadius, h->radius * 2.5f);
  }
  EXPECT_GT(shields, 20);
}

// The four radius classes: the blast sparks, the drifting fireballs, the jump glow and the
// arrival flash of a larger class are each larger than the class below.
TEST_F(EffectModelsWithCatalogues, BlastsAndJumpFlashesGrowWithTheHullClass) {
  std::map<float, const HullDef*> byRadius;
  for (const HullDef* h = gHullList; h; h = h->next) byRadius.emplace(h->radius, h);
  struct Series {
    const char* what;
    ModelRecord* HullDef::*model;
  };
  for (const Series& s : {Series{"blast sparks", &HullDef::explosionModel}, Series{"fireballs", &HullDef::debrisModel},
                          Series{"jump glow", &HullDef::jumpGlowModel}, Series{"arrival flash", &HullDef::jumpFlashModel}}) {
    SCOPED_TRACE(s.what);
    float lastReach = 0, lastRadius = 0;
    const ModelRecord* last = nullptr;
    for (const auto& [radius, hull] : byRadius) {
      const ModelRecord* model = hull->*s.model;
      ASSERT_NE(model, nullptr) << "hull " << hull->id;
      if (model == last) continue;
      const float reach = Model(model).Reach();
      EXPECT_GT(reach, lastReach) << "radius " << radius << " against " << lastRadius;
      // a blast reaches past the smallest hull of its class
      if (s.model != &HullDef::jumpGlowModel) {
        EXPECT_GE(reach, radius) << "radius " << radius;
      }
      last = model;
      lastReach = reach;
      lastRadius = radius;
    }
  }
}

}  // namespace
