// Effect definitions: the templates of emitters, explosions, trails and sparks.
#pragma once
#include <cstdint>

constexpr uint32_t kEffectDefinitionCount = 40;

// Zeroes the table and writes the templates; false while none are defined.
bool InitEffectDefinitions();
