/*
 * Runs the update pass over the main sprite list and checks what it does to fades, motion, effect
 * emitters, their particles and their lens flares. The tests add sprites to the list in the global
 * gEngine, turn some into emitters with AttachEffect, call UpdateSpriteList a counted number of
 * times and compare node fields with worked-out values. Spawned particles and flares carry tag
 * 255, which is how they are found and counted. A dead node returns to a pool, so its tag of 0 can
 * still be read through an old pointer until a later add hands the node out again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/effects.h"
#include "engine/model_files.h"
#include "engine/random.h"
#include "engine/render_core.h"
#include "engine/sprite_animation.h"
#include "engine/sprite_lists.h"
#include "support/model_fixture.h"
#include "support/random_tables.h"

namespace {

// The engine state is global, so what one test leaves in gEngine would reach the next; SetUp
// rebuilds models, random tables, effects and camera, and TearDown empties them.
class SpriteAnimation : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeAllModels();
    for (uint32_t s = 0; s < 300; ++s) {   // flares, particles and plain models count as loaded
      MarkModelLoaded(&gEngine.models[s]);
      // Slots 0 to 7 are screen models, whose sprite position is already in clip space; the others
      // stand in the world and are projected through the camera.
      gEngine.models[s].kind = s < 8 ? kModelScreen : kModelFacing;
      // The list is sorted by texture id, so equal slot and id make the list order follow the slot
      // number.
      gEngine.models[s].textureId = s;
    }
    SeededRandomTables(5, 6);
    InitEffectDefinitions();
    // With the camera at z = -7 and no rotation, a sprite's depth is z + 7, so z = -7 gives depth
    // 0.
    SetCamera(0, 0, -7, 0, 0, 0);
    gEngine.projection[0] = 2.0f;
    gEngine.projection[1] = 8.0f / 3.0f;
  }
  void TearDown() override {
    // Sprites go first because their nodes still point at model slots.
    FreeAllSprites();
    FreeAllModels();
  }
  // Walks the main list alone; map and parked sprites are not counted.
  static size_t Count(uint32_t tag) {
    size_t n = 0;
    for (SpriteNode* s = gEngine.mainSprites; s; s = s->next) n += s->tag == tag;
    return n;
  }
  // The update in which a node fading from alpha with rate dies (tag 0), counting from 1.
  static int DeathUpdate(float alpha, float rate) {
    // The node stays at the caller's disposal after its death because nothing is added between the
    // dying pass and the tag check.
    SpriteNode* n = AddSprite(&gEngine.models[100], 1);
    n->alpha = alpha;
    n->fadeRate = rate;
    for (int u = 1; u < 1000; ++u) {
      UpdateSpriteList();
      if (n->tag == 0) return u;
    }
    // Reached when the node outlives 999 updates; no expected count is negative, so the comparison
    // fails.
    return -1;
  }
};

TEST_F(SpriteAnimation, FadesInThirtyTwoBitFloat) {
  // The counts depend on float rounding, not on alpha / rate. Five steps of 0.2f from 1 leave
  // about 3e-8, so the sprite lives until update 6, while the tenth step of 0.1f lands just below
  // 0 and kills it at update 10. Doing the sum in double, or as start + n * rate, could shift
  // these numbers.
  const std::tuple<float, float, int> deaths[] = {
      {1.0f, -0.2f, 6}, {1.0f, -0.025f, 41}, {1.0f, -0.1f, 10}, {1.0f, -0.01f, 101}, {0.5f, -0.05f, 10},
  };
  for (const auto& [alpha, rate, update] : deaths) EXPECT_EQ(DeathUpdate(alpha, rate), update) << alpha << " " << rate;
  SpriteNode* in = AddSprite(&gEngine.models[100], 1);
  in->alpha = 0.0f;
  in->fadeRate = 0.2f;
  for (int u = 1; u <= 5; ++u) UpdateSpriteList();
  EXPECT_EQ(in->alpha, 1.0f);
  EXPECT_EQ(in->fadeRate, 0.0f);
  // 0.9 + 0.2 overshoots to 1.1; the pass must clamp alpha to 1 and clear the rate, or the sprite
  // would go on brightening.
  SpriteNode* over = AddSprite(&gEngine.models[100], 1);
  over->alpha = 0.9f;
  over->fadeRate = 0.2f;
  UpdateSpriteList();
  EXPECT_EQ(over->alpha, 1.0f);
  EXPECT_EQ(over->fadeRate, 0.0f);
  SpriteNode* hidden = AddSprite(&gEngine.models[100], 1);
  hidden->alpha = 0.0f;
  for (int u = 0; u < 10; ++u) UpdateSpriteList();
  EXPECT_EQ(hidden->tag, 1u);   // alpha 0 without a fade never dies
}

TEST_F(SpriteAnimation, MotionAndTheDepthOfTheTwoKindsOfState) {
  SpriteNode* n = AddSprite(&gEngine.models[100], 1);
  n->vx = 1.0f;
  n->vz = 2.0f;
  n->ax = 0.5f;
  n->az = 1.0f;
  // Angles are 16 bits wide and wrap: two updates give 80000, stored as 80000 - 65536 = 14464.
  n->spinZ = 40000;
  UpdateSpriteList();
  UpdateSpriteList();
  EXPECT_FLOAT_EQ(n->x, 2.5f);   // moves with the old velocity, then accelerates
  EXPECT_FLOAT_EQ(n->vx, 2.0f);
  // A plain pass leaves both z and vz alone, even though az is set; passing true adds the z axis,
  // so the first such pass moves z by the old velocity 2 and then raises vz to 3.
  EXPECT_EQ(n->z, 0.0f);
  EXPECT_EQ(n->vz, 2.0f);
  EXPECT_EQ(n->angleZ, static_cast<uint16_t>(80000));
  UpdateSpriteList(true);
  EXPECT_FLOAT_EQ(n->z, 2.0f);
  EXPECT_FLOAT_EQ(n->vz, 3.0f);
}

TEST_F(SpriteAnimation, EmittersSpawnOnTheirSchedule) {
  SpriteNode* burst = AddSprite(&gEngine.models[100], 1);
  burst->x = 3.0f;
  AttachEffect(burst, &gEffectDefinitions[2]);
  // A countdown of 1 is due in the next update, so this burst puts out its 12 particles in a
  // single pass.
  EXPECT_EQ(burst->spawnCountdown, 1);
  UpdateSpriteList();
  EXPECT_EQ(Count(255), 12u);
  EXPECT_EQ(burst->particlesLeft, 0);
  for (SpriteNode* s = gEngine.mainSprites; s; s = s->next)
    if (s->tag == 255) {
      // Particles start within 0.1 of the emitter on x; the extra 1e-6 allows for float rounding.
      EXPECT_NEAR(s->x, 3.0f, 0.1f + 1e-6f);
      EXPECT_EQ(s->effect, &gEffectDefinitions[2]);
      EXPECT_EQ(s->isEmitter, 0u);
    }
  RemoveSpritesByTag(255);

  SpriteNode* trail = AddSprite(&gEngine.models[100], 1);
  AttachEffect(trail, &gEffectDefinitions[9]);
  std::vector<int> spawnUpdates;
  size_t before = 0;
  for (int u = 1; u <= 120; ++u) {
    UpdateSpriteList();
    size_t now = 0;
    // Emitter and particles share the same effect pointer, so isEmitter is what tells them apart.
    for (SpriteNode* s = gEngine.mainSprites; s; s = s->next) now += s->effect == &gEffectDefinitions[9] && !s->isEmitter;
    // A spawn shows as a rise in the count, so a death in the same update would hide it. The first
    // particle appears at update 8, fades in for 5 updates and out in 41, and so goes at 54,
    // between the spawns at 48 and 56.
    if (now > before) spawnUpdates.push_back(u);
    before = now;
  }
  // One particle every 8 updates, 12 in total: 12 * 8 = 96, after which the remaining 24 updates
  // must add none.
  const std::vector<int> expected = {8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96};
  EXPECT_EQ(spawnUpdates, expected);
}

TEST_F(SpriteAnimation, ParticlesOrbitAndSwitchToTheirLateFade) {
  SpriteNode* e = AddSprite(&gEngine.models[100], 1);
  AttachEffect(e, &gEffectDefinitions[9]);
  // Eight updates reach the first spawn and the next is due at 16, so one particle exists
  // throughout this test.
  for (int u = 0; u < 8; ++u) UpdateSpriteList();
  SpriteNode* p = nullptr;
  for (SpriteNode* s = gEngine.mainSprites; s; s = s->next)
    if (s->tag == 255) p = s;
  ASSERT_NE(p, nullptr);
  // Still 0 after the spawning pass: a new particle is not advanced until the following update.
  EXPECT_EQ(p->alpha, 0.0f);
  EXPECT_FLOAT_EQ(p->fadeRate, 0.2f);
  for (int u = 0; u < 5; ++u) UpdateSpriteList();   // fades in over five updates as its life runs out
  EXPECT_EQ(p->alpha, 1.0f);
  EXPECT_FLOAT_EQ(p->fadeRate, -0.025f);
  EXPECT_FLOAT_EQ(p->orbitRadius[0], 0.05f);   // radius grows 0.01 per update
}

TEST_F(SpriteAnimation, LensFlaresFollowTheEmitterAndDieWithIt) {
  SpriteNode* e = AddSprite(&gEngine.models[3], 1);   // a clip-space emitter
  e->x = 0.5f;
  e->y = 0.25f;
  e->alpha = 1.0f;
  e->fadeRate = -0.5f;
  AttachEffect(e, &gEffectDefinitions[0]);
  ASSERT_EQ(Count(255), 8u);
  // Position of each flare as a multiple of the emitter's; negative factors lie on the other side
  // of the screen centre. Flare 0 lands at x = 0.5 * 1.4 = 0.7, and its alpha is 0.2 times the
  // emitter's.
  const float along[8] = {1.4f, 0.4f, -0.2f, -0.4f, -0.5f, -0.7f, -1.2f, -1.6f};
  for (int k = 0; k < 8; ++k) {
    EXPECT_FLOAT_EQ(e->flares[k]->x, 0.5f * along[k]);
    EXPECT_FLOAT_EQ(e->flares[k]->y, 0.25f * along[k]);
    EXPECT_FLOAT_EQ(e->flares[k]->alpha, 0.2f);
  }
  UpdateSpriteList();   // alpha 0.5: flares at 0.1
  EXPECT_FLOAT_EQ(e->flares[0]->alpha, 0.1f);
  // 0.5 - 0.5 is exactly 0, which is enough to kill a sprite that is fading out.
  UpdateSpriteList();   // dies: its flares go in the same update
  EXPECT_EQ(e->tag, 0u);
  EXPECT_EQ(e->effect, nullptr);
  EXPECT_EQ(Count(255), 0u);

  SpriteNode* far = AddSprite(&gEngine.models[3], 1);
  far->x = 1.5f;
  AttachEffect(far, &gEffectDefinitions[32]);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(far->flares[k]->alpha, 0.0f);
  SpriteNode* world = AddSprite(&gEngine.models[100], 1);   // projected: in the camera plane, hidden
  // Depth is -7 + 7 = 0, where the perspective division has no result, so the flares are hidden
  // instead of placed.
  world->z = -7.0f;
  AttachEffect(world, &gEffectDefinitions[32]);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(world->flares[k]->alpha, 0.0f);
}

TEST_F(SpriteAnimation, EmittersWithoutModelOrWithEndlessBurstsStayBounded) {
  MarkModelUnloaded(&gEngine.models[18]);   // the smoke model failed to load
  SpriteNode* e = AddSprite(&gEngine.models[100], 1);
  AttachEffect(e, &gEffectDefinitions[2]);
  UpdateSpriteList();
  EXPECT_EQ(Count(255), 0u);
  EffectDefinition endless = gEffectDefinitions[3];
  endless.spawnInterval = 0;   // interval 0 with an endless count: capped per update
  // The emitter keeps a pointer to this local definition, so the definition has to outlive the
  // updates that use it; the test later points f at the global table again.
  SpriteNode* f = AddSprite(&gEngine.models[100], 1);
  AttachEffect(f, &endless);
  UpdateSpriteList();
  EXPECT_EQ(Count(255), static_cast<size_t>(kMaxSpawnsPerUpdate));
  RemoveSpritesByTag(255);
  // An overdue countdown yields one spawn, not a catch-up of twenty.
  f->spawnCountdown = -20;   // as a damaged save might leave it
  f->effect = &gEffectDefinitions[3];
  UpdateSpriteList();
  EXPECT_EQ(Count(255), 1u);
}

}  // namespace

namespace {

// Adds nothing to the fixture; it gives the ownership tests a suite name of their own with the
// same setup.
class FlareOwnership : public SpriteAnimation {};

TEST_F(FlareOwnership, RemovingTag255NeverLeavesAnEmitterHoldingRecycledFlares) {
  SpriteNode* e = AddSprite(&gEngine.models[100], 1);
  // From alpha 1 this rate kills the emitter in the second update, after its old flare nodes have
  // found new owners.
  e->fadeRate = -0.5f;
  AttachEffect(e, &gEffectDefinitions[0]);
  RemoveSpritesByTag(255);   // as removing element 19 of window 4 would
  // Removing a flare has to clear the emitter's pointer to it as well, since the node may soon
  // belong to another sprite.
  for (SpriteNode* f : e->flares) EXPECT_EQ(f, nullptr);
  // The freed nodes are handed out again to new sprites, which the emitter's death must spare.
  std::vector<SpriteNode*> fresh;
  for (int i = 0; i < 8; ++i) fresh.push_back(AddSprite(&gEngine.models[120], 4));
  UpdateSpriteList();
  UpdateSpriteList();
  EXPECT_EQ(e->tag, 0u);
  EXPECT_EQ(Count(4), 8u);
}

TEST_F(FlareOwnership, AnEmitterRemovedOnPurposeTakesItsFlares) {
  SpriteNode* e = AddSprite(&gEngine.models[100], 1);
  AttachEffect(e, &gEffectDefinitions[32]);
  ASSERT_EQ(Count(255), 8u);
  RemoveSprite(e);
  EXPECT_EQ(Count(255), 0u);
  SpriteNode* g = AddSprite(&gEngine.models[100], 6);
  AttachEffect(g, &gEffectDefinitions[0]);
  // The flares carry tag 255, not 6, so they can go here only through their emitter.
  RemoveSpritesByTag(6);
  EXPECT_EQ(Count(255), 0u);
  EXPECT_EQ(gEngine.mainSprites, nullptr);
}

}  // namespace

namespace {

// The insertion may start at a place the update pass remembered; the order must come out
// exactly as a walk from the head gives it, through adds, removals and passes.
TEST_F(SpriteAnimation, RememberedPlacesKeepTheSortedOrder) {
  std::vector<SpriteNode*> expected;
  // The fixed seed makes the sequence of operations repeatable, so a failing operation number can
  // be reached again.
  uint32_t rng = 12345;
  auto next = [&](uint32_t n) { return RandomBelow(&rng, n); };
  for (int op = 0; op < 4000; ++op) {
    const uint32_t what = next(10);
    if (what < 6) {
      const uint32_t slot = 8 + next(200);
      SpriteNode* n = AddSprite(&gEngine.models[slot], 1);
      const uint32_t k = gEngine.models[slot].textureId;
      // The reference rule is a new sprite goes before the first one whose id is equal or greater,
      // so it precedes older sprites of the same id.
      auto at = std::find_if(expected.begin(), expected.end(), [&](SpriteNode* e) { return e->model->textureId >= k; });
      expected.insert(at, n);
    } else if (what < 8 && !expected.empty()) {
      const size_t i = next(static_cast<uint32_t>(expected.size()));
      RemoveSprite(expected[i]);
      expected.erase(expected.begin() + static_cast<long>(i));
    } else if (what == 8 && !expected.empty()) {
      const size_t i = next(static_cast<uint32_t>(expected.size()));
      // The node stays linked, with its model, until the next pass, so expected keeps it too;
      // later inserts still compare against it.
      expected[i]->tag = 0;   // dies: the next pass recycles it
    } else {
      UpdateSpriteList();
      // A recycled node has a null model. It must leave expected before the next add, which could
      // hand out the same node again and would read e->model->textureId above.
      expected.erase(std::remove_if(expected.begin(), expected.end(), [](SpriteNode* e) { return e->model == nullptr; }),
                     expected.end());
    }
    // The last index, 3999, is no multiple of 50 and is named so that the final state is compared
    // too.
    if (op % 50 == 0 || op == 3999) {
      std::vector<SpriteNode*> actual;
      for (SpriteNode* s = gEngine.mainSprites; s; s = s->next)
        if (s->tag != 0) actual.push_back(s);
      std::vector<SpriteNode*> alive;
      for (SpriteNode* e : expected)
        if (e->tag != 0) alive.push_back(e);
      ASSERT_EQ(actual, alive) << "after operation " << op;
    }
  }
}

}  // namespace
