/*
 * Expands a compact constant table into the full effect definitions that the rest of the program
 * looks up by index. InitEffectDefinitions must run first: until then each definition is zero,
 * with a null model. It copies each template to the entry the template names and turns its model
 * slot number into a pointer into gEngine.models. EffectDefinitionAt then hands out pointers into
 * that same shared array, so a change made through one of them is seen by every later lookup.
 */
#include "engine/effects.h"

#include <cstring>

#include "engine/engine_record.h"

// Static storage, so pointers to entries stay valid for the whole run; a later
// InitEffectDefinitions rewrites the contents in place.
EffectDefinition gEffectDefinitions[kEffectDefinitionCount];

// entry, model slot, particleAlpha, particleFadeRate, particleLife, lateFadeRate, orbitRadius xyz,
// radiusGrowth xyz, phaseStep xyz, spawnInterval, particleCount, lensFlare, inheritAngle
const EffectTemplate kEffectTemplates[kEffectTemplateCount] = {
    { 0,  -1, 0.0f, 0.0f, 0, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 0, 0, 1, 0},  // lens flare only
    { 1,  18, 0.5f, -0.025f, 0, 0.0f, {0.05f, 0.05f, 0.05f}, {0.005f, 0.005f, 0.005f}, {512, 512, 512}, 0, 1, 0, 0},  // CannonSmoke
    { 2,  18, 0.4f, -0.025f, 0, 0.0f, {0.1f, 0.1f, 0.1f}, {0.005f, 0.005f, 0.005f}, {512, 512, 512}, 0, 12, 0, 0},  // CannonSmoke
    { 3,  11, 1.0f, -0.2f, 0, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 1, -1, 0, 1},  // LaserShotRed
    { 4,  12, 1.0f, -0.2f, 0, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 1, -1, 0, 1},  // LaserShotRedOrg
    { 5,  13, 1.0f, -0.2f, 0, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 1, -1, 0, 1},  // LaserShotYelOrg
    { 6,  14, 1.0f, -0.2f, 0, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 1, -1, 0, 1},  // LaserShotYel
    { 7,  15, 1.0f, -0.1f, 0, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 1, -1, 0, 1},  // LaserShotBlue
    { 8,  16, 1.0f, -0.1f, 0, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 1, -1, 0, 1},  // LaserShotPurple
    { 9,  26, 0.0f, 0.2f, 5, -0.025f, {0.0f, 0.0f, 0.0f}, {0.01f, 0.01f, 0.01f}, {64, 128, 256}, 8, 12, 0, 1},  // PlasmaTrailGreen
    {10,  27, 0.0f, 0.2f, 5, -0.025f, {0.0f, 0.0f, 0.0f}, {0.01f, 0.01f, 0.01f}, {64, 128, 256}, 8, 12, 0, 1},  // PlasmaTrailCyan
    {11,  28, 0.0f, 0.2f, 5, -0.025f, {0.0f, 0.0f, 0.0f}, {0.01f, 0.01f, 0.01f}, {64, 128, 256}, 8, 12, 0, 1},  // PlasmaTrailBlue
    {12,  29, 0.0f, 0.2f, 5, -0.025f, {0.0f, 0.0f, 0.0f}, {0.01f, 0.01f, 0.01f}, {64, 128, 256}, 8, 12, 0, 1},  // PlasmaTrailPurple
    {13,  30, 0.0f, 0.2f, 5, -0.025f, {0.0f, 0.0f, 0.0f}, {0.01f, 0.01f, 0.01f}, {64, 128, 256}, 8, 12, 0, 1},  // PlasmaTrailRed
    {14,  40, 1.0f, -0.2f, 0, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 1, -1, 0, 1},  // StunShot
    {15,  39, 1.0f, -0.25f, 0, 0.0f, {0.15f, 0.15f, 0.15f}, {0.0f, 0.0f, 0.0f}, {512, 256, 128}, 1, -1, 0, 0},  // AnnihilatorShot
    {16,  36, 1.0f, -0.2f, 0, 0.0f, {0.1f, 0.1f, 0.1f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 1, -1, 0, 0},  // TeslaSpark
    {17,  42, 0.0f, 0.125f, 2, -0.005f, {0.01f, 0.01f, 0.01f}, {0.005f, 0.005f, 0.005f}, {128, 256, 512}, 2, -1, 0, 0},  // FlamerTrail
    {18,  44, 0.0f, 0.125f, 2, -0.005f, {0.02f, 0.02f, 0.02f}, {0.005f, 0.005f, 0.005f}, {128, 256, 512}, 2, -1, 0, 0},  // FlamerTrailPlasma
    {19,  46, 0.5f, -0.05f, 0, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 1, -1, 0, 1},  // MissileFlowRed
    {20,  47, 0.5f, -0.05f, 0, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 1, -1, 0, 1},  // MissileFlowBlue
    {21,  48, 0.5f, -0.05f, 0, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 1, -1, 0, 1},  // MissileFlowGreen
    {22, 249, 1.0f, -0.01f, 0, 0.0f, {0.1f, 0.1f, 0.1f}, {0.005f, 0.005f, 0.005f}, {0, 0, 0}, 1, -1, 0, 0},  // Explosion200
    {23, 242, 0.5f, -0.05f, 0, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 2, -1, 0, 1},  // ThrustFlow300
    {24, 244, 0.5f, -0.04f, 0, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 3, -1, 0, 1},  // ThrustFlow600
    {25, 246, 0.5f, -0.03f, 0, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 4, -1, 0, 1},  // ThrustFlow900
    {26, 248, 0.5f, -0.02f, 0, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 5, -1, 0, 1},  // ThrustFlow1200
    {27,  64, 0.0f, 0.05f, 20, -0.05f, {0.1f, 0.1f, 0.1f}, {0.0f, 0.0f, 0.0f}, {256, 256, 256}, 12, -1, 0, 0},  // ECMFlareSparkle
    {28,  66, 0.0f, 0.25f, 2, -0.05f, {0.025f, 0.025f, 0.025f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 2, -1, 0, 0},  // HooverTrail1
    {29,  67, 0.0f, 0.25f, 2, -0.05f, {0.025f, 0.025f, 0.025f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 2, -1, 0, 0},  // HooverTrail2
    {30,  68, 0.0f, 0.25f, 2, -0.05f, {0.025f, 0.025f, 0.025f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 2, -1, 0, 0},  // HooverTrail3
    {31,  69, 0.0f, 0.25f, 2, -0.05f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 2, -1, 0, 0},  // HooverTrail4
    {32,  -1, 0.0f, 0.0f, 0, 0.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0, 0, 0}, 0, 0, 1, 0},  // lens flare only
};

void InitEffectDefinitions() {
  // Fields that a template does not carry, growthAcceleration, particleVelocity and
  // particleAcceleration, get their zero only here, as do entries 33 to 39.
  std::memset(gEffectDefinitions, 0, sizeof gEffectDefinitions);
  for (const EffectTemplate& t : kEffectTemplates) {
    // The row's own entry number picks the target, not its position in the table, and it is not
    // range-checked: it must be below kEffectDefinitionCount and unique, or a later row overwrites
    // an earlier one. A row missing from the initialiser would be all zero and so overwrite entry
    // 0.
    EffectDefinition& d = gEffectDefinitions[t.entry];
    d.particleAlpha = t.particleAlpha;
    d.particleFadeRate = t.particleFadeRate;
    d.particleLife = t.particleLife;
    d.lateFadeRate = t.lateFadeRate;
    // One pass for each axis, x, y and z.
    for (int a = 0; a < 3; ++a) {
      d.orbitRadius[a] = t.orbitRadius[a];
      d.radiusGrowth[a] = t.radiusGrowth[a];
      d.phaseStep[a] = t.phaseStep[a];
    }
    d.spawnInterval = t.spawnInterval;
    d.particleCount = t.particleCount;
    d.lensFlare = t.lensFlare;
    d.inheritAngle = t.inheritAngle;
    // Only the slot's address is taken, so the model need not be loaded yet, and a model reloaded
    // into the same slot is picked up without running this again. Entry 1 gets
    // &gEngine.models[18], which entry 2 shares; entries 0 and 32 have slot -1 and get null, which
    // also keeps -1 from indexing before the array.
    d.particleModel = t.modelSlot >= 0 ? &gEngine.models[t.modelSlot] : nullptr;
  }
}

// The index is signed and 64 bits wide, so a negative or oversized number is rejected by the
// comparison before it can index the array: -1 and 40 give null, 39 gives the last entry. Entries
// 33 to 39 are in range and give a zeroed definition rather than null, so callers must still check
// particleModel.
EffectDefinition* EffectDefinitionAt(int64_t index) {
  return index >= 0 && index < static_cast<int64_t>(kEffectDefinitionCount) ? &gEffectDefinitions[index] : nullptr;
}
