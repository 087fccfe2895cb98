// The effect templates entry by entry, and every one of them at work: an emitter
// of each spawns on its schedule, its particles start, fade and move as the entry says, and
// the scene draws them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "engine/effects.h"
#include "engine/model_files.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/scene_drawing.h"
#include "engine/sound.h"
#include "engine/sprite_animation.h"
#include "engine/sprite_lists.h"
#include "gfx_fixture.h"
#include "support/bring_up.h"
#include "support/model_fixture.h"

namespace {

// One value for all three axes, or x/y/z.
struct Axes {
  float v[3];
  Axes(float a) : v{a, a, a} {}
  Axes(float x, float y, float z) : v{x, y, z} {}
};
struct Steps {
  uint16_t v[3];
  Steps(uint16_t a) : v{a, a, a} {}
  Steps(uint16_t x, uint16_t y, uint16_t z) : v{x, y, z} {}
};

struct Row {
  int slot;   // -1: no particle model
  float alpha, fade;
  int32_t life;
  float lateFade;
  Axes radius, growth;
  Steps phase;
  int32_t interval, count;
  bool flare, inherit;
};

constexpr int kNone = -1;
constexpr bool Y = true, N = false;

// Indexed by entry; growth acceleration, velocity and acceleration are zero throughout.
const Row kRows[kEffectTemplateCount] = {
    {kNone, 0, 0, 0, 0, 0, 0, 0, 0, 0, Y, N},                                   // 0 lens flare
    {18, 0.5f, -0.025f, 0, 0, 0.05f, 0.005f, 512, 0, 1, N, N},                  // 1 CannonSmoke
    {18, 0.4f, -0.025f, 0, 0, 0.1f, 0.005f, 512, 0, 12, N, N},                  // 2 CannonSmoke
    {11, 1.0f, -0.2f, 0, 0, 0, 0, 0, 1, -1, N, Y},                              // 3 LaserShotRed
    {12, 1.0f, -0.2f, 0, 0, 0, 0, 0, 1, -1, N, Y},                              // 4 LaserShotRedOrg
    {13, 1.0f, -0.2f, 0, 0, 0, 0, 0, 1, -1, N, Y},                              // 5 LaserShotYelOrg
    {14, 1.0f, -0.2f, 0, 0, 0, 0, 0, 1, -1, N, Y},                              // 6 LaserShotYel
    {15, 1.0f, -0.1f, 0, 0, 0, 0, 0, 1, -1, N, Y},                              // 7 LaserShotBlue
    {16, 1.0f, -0.1f, 0, 0, 0, 0, 0, 1, -1, N, Y},                              // 8 LaserShotPurple
    {26, 0, 0.2f, 5, -0.025f, 0, 0.01f, {64, 128, 256}, 8, 12, N, Y},           // 9 PlasmaTrailGreen
    {27, 0, 0.2f, 5, -0.025f, 0, 0.01f, {64, 128, 256}, 8, 12, N, Y},           // 10 PlasmaTrailCyan
    {28, 0, 0.2f, 5, -0.025f, 0, 0.01f, {64, 128, 256}, 8, 12, N, Y},           // 11 PlasmaTrailBlue
    {29, 0, 0.2f, 5, -0.025f, 0, 0.01f, {64, 128, 256}, 8, 12, N, Y},           // 12 PlasmaTrailPurple
    {30, 0, 0.2f, 5, -0.025f, 0, 0.01f, {64, 128, 256}, 8, 12, N, Y},           // 13 PlasmaTrailRed
    {40, 1.0f, -0.2f, 0, 0, 0, 0, 0, 1, -1, N, Y},                              // 14 StunShot
    {39, 1.0f, -0.25f, 0, 0, 0.15f, 0, {512, 256, 128}, 1, -1, N, N},           // 15 AnnihilatorShot
    {36, 1.0f, -0.2f, 0, 0, 0.1f, 0, 0, 1, -1, N, N},                           // 16 TeslaSpark
    {42, 0, 0.125f, 2, -0.005f, 0.01f, 0.005f, {128, 256, 512}, 2, -1, N, N},   // 17 FlamerTrail
    {44, 0, 0.125f, 2, -0.005f, 0.02f, 0.005f, {128, 256, 512}, 2, -1, N, N},   // 18 FlamerTrailPlasma
    {46, 0.5f, -0.05f, 0, 0, 0, 0, 0, 1, -1, N, Y},                             // 19 MissileFlowRed
    {47, 0.5f, -0.05f, 0, 0, 0, 0, 0, 1, -1, N, Y},                             // 20 MissileFlowBlue
    {48, 0.5f, -0.05f, 0, 0, 0, 0, 0, 1, -1, N, Y},                             // 21 MissileFlowGreen
    {249, 1.0f, -0.01f, 0, 0, 0.1f, 0.005f, 0, 1, -1, N, N},                    // 22 Explosion200
    {242, 0.5f, -0.05f, 0, 0, 0, 0, 0, 2, -1, N, Y},                            // 23 ThrustFlow300
    {244, 0.5f, -0.04f, 0, 0, 0, 0, 0, 3, -1, N, Y},                            // 24 ThrustFlow600
    {246, 0.5f, -0.03f, 0, 0, 0, 0, 0, 4, -1, N, Y},                            // 25 ThrustFlow900
    {248, 0.5f, -0.02f, 0, 0, 0, 0, 0, 5, -1, N, Y},                            // 26 ThrustFlow1200
    {64, 0, 0.05f, 20, -0.05f, 0.1f, 0, 256, 12, -1, N, N},                     // 27 ECMFlareSparkle
    {66, 0, 0.25f, 2, -0.05f, 0.025f, 0, 0, 2, -1, N, N},                       // 28 HooverTrail1
    {67, 0, 0.25f, 2, -0.05f, 0.025f, 0, 0, 2, -1, N, N},                       // 29 HooverTrail2
    {68, 0, 0.25f, 2, -0.05f, 0.025f, 0, 0, 2, -1, N, N},                       // 30 HooverTrail3
    {69, 0, 0.25f, 2, -0.05f, 0, 0, 0, 2, -1, N, N},                            // 31 HooverTrail4
    {kNone, 0, 0, 0, 0, 0, 0, 0, 0, 0, Y, N},                                   // 32 hyperspace flash
};

TEST(EffectTable, EveryEntryHoldsItsTemplate) {
  std::memset(gEffectDefinitions, 0x5A, sizeof gEffectDefinitions);
  InitEffectDefinitions();
  const Row zero{kNone, 0, 0, 0, 0, 0, 0, 0, 0, 0, N, N};
  for (uint32_t e = 0; e < kEffectDefinitionCount; ++e) {
    const Row& w = e < kEffectTemplateCount ? kRows[e] : zero;
    const EffectDefinition& d = gEffectDefinitions[e];
    auto at = [e](const char* field, int axis = -1) {
      // Appended piece by piece: GCC 12 at -O3 sees an overlap that is not there in
      // "literal" + std::string (a -Wrestrict false alarm).
      std::string where = "entry ";
      where += std::to_string(e);
      where += " ";
      where += field;
      if (axis >= 0) {
        where += "[";
        where += std::to_string(axis);
        where += "]";
      }
      return where;
    };
    EXPECT_EQ(d.particleModel, w.slot < 0 ? nullptr : &gEngine.models[w.slot]) << at("particleModel");
    EXPECT_EQ(d.particleAlpha, w.alpha) << at("particleAlpha");
    EXPECT_EQ(d.particleFadeRate, w.fade) << at("particleFadeRate");
    EXPECT_EQ(d.particleLife, w.life) << at("particleLife");
    EXPECT_EQ(d.lateFadeRate, w.lateFade) << at("lateFadeRate");
    for (int a = 0; a < 3; ++a) {
      EXPECT_EQ(d.orbitRadius[a], w.radius.v[a]) << at("orbitRadius", a);
      EXPECT_EQ(d.radiusGrowth[a], w.growth.v[a]) << at("radiusGrowth", a);
      EXPECT_EQ(d.phaseStep[a], w.phase.v[a]) << at("phaseStep", a);
      EXPECT_EQ(d.growthAcceleration[a], 0.0f) << at("growthAcceleration", a);
      EXPECT_EQ(d.particleVelocity[a], 0.0f) << at("particleVelocity", a);
      EXPECT_EQ(d.particleAcceleration[a], 0.0f) << at("particleAcceleration", a);
    }
    EXPECT_EQ(d.spawnInterval, w.interval) << at("spawnInterval");
    EXPECT_EQ(d.particleCount, w.count) << at("particleCount");
    EXPECT_EQ(d.lensFlare != 0, w.flare) << at("lensFlare");
    EXPECT_EQ(d.inheritAngle != 0, w.inherit) << at("inheritAngle");
  }
}

class EffectEmitters : public GfxTest {
 protected:
  static constexpr uint32_t kEmitterSlot = 100;   // used by no template
  ModelRecord loaded[kModelSlotCount];

  void SetUp() override {
    GfxTest::SetUp();
    BringUp();
    SetSceneCamera();
    gListenerPos[0] = gListenerPos[1] = 0.0f;
    // Flares are screen-space quads; the emitter and particles face the camera.
    for (uint32_t s = 0; s < 8; ++s) Load(s, 3);
    Load(kEmitterSlot, 0);
    for (const Row& r : kRows)
      if (r.slot >= 0) Load(static_cast<uint32_t>(r.slot), 0);
    std::memcpy(loaded, gEngine.models, sizeof loaded);
  }

  void TearDown() override {
    std::memcpy(gEngine.models, loaded, sizeof loaded);
    GfxTest::TearDown();
  }

  void Load(uint32_t slot, uint32_t kind) {
    if (ModelLoaded(&gEngine.models[slot])) return;
    HecFixture s;
    s.kind = kind;
    std::string name = "m";   // not "m" + ...: see the -Wrestrict note above
    name += std::to_string(slot);
    name += ".hec";
    scratch.Write(name, HecFile(s));
    ASSERT_TRUE(LoadHecModel(&gEngine.models[slot], name.c_str(), 0)) << slot;
  }

  // Only the slots the entry reaches stay loaded, so a template that names the wrong slot
  // spawns nothing.
  void KeepOnlyTheSlotsOf(const Row& r) {
    for (ModelRecord& m : gEngine.models) MarkModelUnloaded(&m);
    gEngine.models[kEmitterSlot] = loaded[kEmitterSlot];
    if (r.slot >= 0) gEngine.models[r.slot] = loaded[r.slot];
    if (r.flare)
      for (uint32_t s = 0; s < 8; ++s) gEngine.models[s] = loaded[s];
  }

  static size_t Draws(const ModelRecord* m) {
    size_t n = 0;
    for (const GfxCall& c : GfxCalls()) n += c.op == GfxOp::DrawPrimitive && c.b == m->startVertex;
    return n;
  }
};

// Particles spawned by the end of an update, counting updates after AttachEffect from 1.
int32_t SpawnedBy(const Row& r, int u) {
  const int32_t n = r.interval == 0 ? (u >= 1 ? r.count : 0) : u / r.interval;
  return r.count >= 0 ? std::min(n, r.count) : n;
}

struct Seen {
  int age;
  float spawn[3];   // the emitter's place when the particle left it
  float pos[3];
  float alpha, fadeRate;
};

float Distance(const float* a, const float* b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

TEST_F(EffectEmitters, EveryTemplateSpawnsAnimatesAndDraws) {
  constexpr int kUpdates = 40;
  constexpr uint16_t kHeading = 0x1234;
  constexpr float kEmitterAlpha = 0.8f;
  InitEffectDefinitions();
  for (uint32_t e = 0; e < kEffectTemplateCount; ++e) {
    SCOPED_TRACE("entry " + std::to_string(e));
    const Row& r = kRows[e];
    EffectDefinition* def = &gEffectDefinitions[e];
    ClearSpriteLists();
    KeepOnlyTheSlotsOf(r);
    gRandomAngleIndex = gRandomFloatIndex = gPercentIndex = 0;

    // A moving emitter, so trails that stay where they are dropped leave a streak.
    SpriteNode* emitter = AddSprite(&gEngine.models[kEmitterSlot], 1);
    ASSERT_NE(emitter, nullptr);
    emitter->vx = 0.02f;
    emitter->vy = -0.01f;
    emitter->angleZ = kHeading;
    emitter->alpha = kEmitterAlpha;
    AttachEffect(emitter, def);

    std::map<const SpriteNode*, Seen> seen;
    int32_t spawned = 0;
    bool ownAngleSeen = false;
    size_t mostDrawn = 0;   // particle draws in the fullest scene
    for (int u = 1; u <= kUpdates; ++u) {
      UpdateSpriteList();
      const float at[3] = {emitter->x, emitter->y, emitter->z};
      std::map<const SpriteNode*, Seen> now;
      int32_t fresh = 0;
      for (const SpriteNode* p = gEngine.mainSprites; p; p = p->next) {
        if (p->effect != def || p->isEmitter || p->tag == 0) continue;
        const float pos[3] = {p->x, p->y, p->z};
        ASSERT_EQ(p->model, &gEngine.models[r.slot]);
        auto old = seen.find(p);
        if (old == seen.end()) {   // spawned in this update, not yet moved by its own step
          ++fresh;
          EXPECT_FLOAT_EQ(p->alpha, kEmitterAlpha * r.alpha) << "update " << u;
          EXPECT_EQ(p->fadeRate, r.fade) << "update " << u;
          if (r.inherit) {
            EXPECT_EQ(p->angleZ, kHeading) << "update " << u;
          }
          ownAngleSeen |= p->angleZ != kHeading;
          Seen s{0, {at[0], at[1], at[2]}, {pos[0], pos[1], pos[2]}, p->alpha, p->fadeRate};
          for (int a = 0; a < 3; ++a) EXPECT_LE(std::fabs(pos[a] - at[a]), r.radius.v[a] + 1e-6f) << "update " << u;
          now[p] = s;
          continue;
        }
        Seen s = old->second;
        ++s.age;
        // Alpha moves whenever a fade rate is running, the way the rate points, and only then.
        if (s.fadeRate > 0.0f) {
          EXPECT_GT(p->alpha, s.alpha) << "update " << u << " age " << s.age;
        } else if (s.fadeRate < 0.0f) {
          EXPECT_LT(p->alpha, s.alpha) << "update " << u << " age " << s.age;
        } else {
          EXPECT_EQ(p->alpha, s.alpha) << "update " << u << " age " << s.age;
        }
        if (s.age == 1) {
          EXPECT_FLOAT_EQ(p->alpha, s.alpha + r.fade) << "update " << u;
        }
        if (r.life > 0 && s.age == r.life) {   // the late fade takes over as the life runs out
          EXPECT_EQ(p->fadeRate, r.lateFade) << "update " << u;
        }
        // Within the grown wobble around the drop point on every axis.
        for (int a = 0; a < 3; ++a)
          EXPECT_LE(std::fabs(pos[a] - s.spawn[a]), r.radius.v[a] + r.growth.v[a] * s.age + 1e-6f)
              << "update " << u << " axis " << a;
        float moved = 0.0f;
        for (int a = 0; a < 3; ++a) moved += std::fabs(pos[a] - s.pos[a]);
        const bool phases = r.phase.v[0] || r.phase.v[1] || r.phase.v[2];
        const bool grows = r.growth.v[0] || r.growth.v[1] || r.growth.v[2];
        const bool radius = r.radius.v[0] || r.radius.v[1] || r.radius.v[2];
        // Without phase steps or growth a particle stays where it was dropped; otherwise it
        // wobbles or drifts from its second update on (the first keeps the spawn phase).
        if (!phases && !grows) {
          EXPECT_EQ(moved, 0.0f) << "update " << u;
        } else if (s.age >= 2 && (radius || grows)) {
          EXPECT_GT(moved, 0.0f) << "update " << u;
        }
        if (!phases && grows && s.age >= 2) {   // drifts straight away from the drop point
          EXPECT_GT(Distance(pos, s.spawn), Distance(s.pos, s.spawn)) << "update " << u;
        }
        for (int a = 0; a < 3; ++a) s.pos[a] = pos[a];
        s.alpha = p->alpha;
        s.fadeRate = p->fadeRate;
        now[p] = s;
      }
      seen.swap(now);
      const int32_t due = SpawnedBy(r, u);
      EXPECT_EQ(fresh, due - spawned) << "update " << u;
      spawned = due;

      // The scene draws every node of the list once: emitter, particles and flares.
      size_t nodes = 0, particles = 0, flares = 0;
      for (const SpriteNode* p = gEngine.mainSprites; p; p = p->next) {
        ++nodes;
        particles += r.slot >= 0 && p->model == &gEngine.models[r.slot];
        if (p->model && p->model->kind == 3) {
          ++flares;
          EXPECT_FLOAT_EQ(p->alpha, kEmitterAlpha * 0.2f) << "update " << u;
        }
      }
      ASSERT_EQ(flares, r.flare ? 8u : 0u) << "update " << u;
      GfxClearCalls();
      DrawMainSpriteList();
      ASSERT_EQ(Count(GfxOp::DrawPrimitive), nodes) << "update " << u;
      EXPECT_EQ(Draws(&gEngine.models[kEmitterSlot]), 1u) << "update " << u;
      if (r.slot >= 0) {
        EXPECT_EQ(Draws(&gEngine.models[r.slot]), particles) << "update " << u;
        EXPECT_GE(particles, seen.size()) << "update " << u;
        mostDrawn = std::max(mostDrawn, Draws(&gEngine.models[r.slot]));
      }
      for (uint32_t f = 0; f < 8 && r.flare; ++f) EXPECT_EQ(Draws(&gEngine.models[f]), 1u) << "flare " << f;
    }
    if (r.count != 0) {
      EXPECT_GT(spawned, 0);
      EXPECT_GT(mostDrawn, 0u) << "no particle was drawn";
      if (!r.inherit) {
        EXPECT_TRUE(ownAngleSeen) << "every particle took the emitter's heading";
      }
    } else {
      EXPECT_EQ(mostDrawn, 0u);
    }
  }
}

}  // namespace
