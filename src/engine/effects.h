// Effect definitions: the fixed table of templates that emitters spawn particles and lens
// flares from (trails, smoke, sparks, exhaust, explosion puffs). Saved games name a sprite's
// template by its index here, so the order is fixed.
#pragma once
#include <cstdint>

struct ModelRecord;

struct EffectDefinition {
  float particleAlpha;
  float particleFadeRate;
  int32_t particleLife;
  float lateFadeRate;
  float orbitRadius[3];
  float radiusGrowth[3];
  float growthAcceleration[3];
  uint16_t phaseStep[3];
  float particleVelocity[3];
  float particleAcceleration[3];
  int32_t spawnInterval;   // 0 spawns every particle in one update
  int32_t particleCount;   // -1 endless, 0 none
  uint32_t lensFlare;
  uint32_t inheritAngle;
  ModelRecord* particleModel;   // null where the entry spawns nothing
};

constexpr uint32_t kEffectDefinitionCount = 40;
constexpr uint32_t kEffectTemplateCount = 33;   // entries 0..32; the rest stay zero

extern EffectDefinition gEffectDefinitions[kEffectDefinitionCount];

// The values of one template as written in the table, with its particle model's slot.
struct EffectTemplate {
  uint32_t entry;
  int32_t modelSlot;   // -1: no particle model
  float particleAlpha, particleFadeRate;
  int32_t particleLife;
  float lateFadeRate;
  float orbitRadius[3];
  float radiusGrowth[3];
  uint16_t phaseStep[3];
  int32_t spawnInterval, particleCount;
  uint32_t lensFlare, inheritAngle;
};
extern const EffectTemplate kEffectTemplates[kEffectTemplateCount];

// Zeroes all 40 entries and writes the templates, their models taken from the model table.
void InitEffectDefinitions();
// The entry of an index as a saved game may give it; null when out of range.
EffectDefinition* EffectDefinitionAt(int64_t index);
