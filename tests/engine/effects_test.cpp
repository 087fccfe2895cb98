/*
 * Checks that InitEffectDefinitions fills gEffectDefinitions completely, whatever the table held
 * before, and that EffectDefinitionAt turns an index into a table entry or null. The first test
 * dirties the shared global table, rebuilds it and samples entries; the second compares addresses
 * only, so it does not depend on the table having been filled.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/effects.h"
#include "engine/render_core.h"

namespace {

// Compares raw bytes, so every field is covered without being named, but a -0.0f or nonzero
// padding also counts as a difference.
bool AllZero(const EffectDefinition& d) {
  static const EffectDefinition zero{};
  return std::memcmp(&d, &zero, sizeof d) == 0;
}

TEST(Effects, TableMatchesTheTemplates) {
  // Garbage first: an entry or field that the init leaves unwritten then shows up as nonzero
  // instead of passing by luck.
  std::memset(gEffectDefinitions, 0x5A, sizeof gEffectDefinitions);
  InitEffectDefinitions();
  // A template's position must equal its own entry number.
  for (uint32_t i = 0; i < kEffectTemplateCount; ++i) ASSERT_EQ(kEffectTemplates[i].entry, i);
  for (uint32_t i = 33; i < kEffectDefinitionCount; ++i) EXPECT_TRUE(AllZero(gEffectDefinitions[i])) << i;
  for (uint32_t i : {0u, 32u}) {
    // Works on a copy, so clearing the one expected field leaves the table intact while the rest
    // is compared with zero.
    EffectDefinition d = gEffectDefinitions[i];
    EXPECT_EQ(d.lensFlare, 1u);
    d.lensFlare = 0;
    EXPECT_TRUE(AllZero(d)) << i;
  }
  const EffectDefinition& smoke = gEffectDefinitions[2];
  EXPECT_EQ(smoke.particleModel, &gEngine.models[18]);
  EXPECT_FLOAT_EQ(smoke.particleAlpha, 0.4f);
  EXPECT_FLOAT_EQ(smoke.orbitRadius[1], 0.1f);
  EXPECT_EQ(smoke.phaseStep[2], 512);
  EXPECT_EQ(smoke.spawnInterval, 0);
  EXPECT_EQ(smoke.particleCount, 12);
  const EffectDefinition& plasma = gEffectDefinitions[11];
  EXPECT_EQ(plasma.particleModel, &gEngine.models[28]);
  EXPECT_EQ(plasma.particleLife, 5);
  EXPECT_FLOAT_EQ(plasma.lateFadeRate, -0.025f);
  EXPECT_EQ(plasma.phaseStep[0], 64);
  EXPECT_EQ(plasma.phaseStep[1], 128);
  EXPECT_EQ(plasma.phaseStep[2], 256);
  EXPECT_EQ(plasma.spawnInterval, 8);
  EXPECT_EQ(plasma.inheritAngle, 1u);
  const EffectDefinition& annihilator = gEffectDefinitions[15];
  EXPECT_EQ(annihilator.phaseStep[0], 512);
  EXPECT_EQ(annihilator.phaseStep[2], 128);
  EXPECT_FLOAT_EQ(annihilator.particleFadeRate, -0.25f);
  const EffectDefinition& thrust = gEffectDefinitions[26];
  EXPECT_EQ(thrust.particleModel, &gEngine.models[248]);
  EXPECT_EQ(thrust.spawnInterval, 5);
  EXPECT_FLOAT_EQ(thrust.particleFadeRate, -0.02f);
  EXPECT_EQ(gEffectDefinitions[31].particleModel, &gEngine.models[69]);
  EXPECT_FLOAT_EQ(gEffectDefinitions[31].orbitRadius[0], 0.0f);
  EXPECT_FLOAT_EQ(gEffectDefinitions[30].orbitRadius[0], 0.025f);
  // Velocity, acceleration and growth acceleration are zero in every entry.
  for (const EffectDefinition& d : gEffectDefinitions)
    for (int a = 0; a < 3; ++a) {
      // Exact comparison, with no rounding tolerance.
      EXPECT_EQ(d.particleVelocity[a], 0.0f);
      EXPECT_EQ(d.particleAcceleration[a], 0.0f);
      EXPECT_EQ(d.growthAcceleration[a], 0.0f);
    }
}

TEST(Effects, IndexesFromOutsideAreChecked) {
  EXPECT_EQ(EffectDefinitionAt(0), &gEffectDefinitions[0]);
  EXPECT_EQ(EffectDefinitionAt(39), &gEffectDefinitions[39]);
  // 39 is the last valid index, so 40 is the first one refused.
  EXPECT_EQ(EffectDefinitionAt(40), nullptr);
  EXPECT_EQ(EffectDefinitionAt(-1), nullptr);
}

}  // namespace
