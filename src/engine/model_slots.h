// The fixed vocabulary of models: which file fills each of the 424 object slots, and where
// the three fonts' glyph runs lie. Slot numbers reach the saved games, so they never move.
// Stands alone (no engine state), so the data generator shares the very same table.
#pragma once
#include <array>
#include <cstdint>
#include <string>

constexpr uint32_t kModelSlotCount = 936;
constexpr uint32_t kObjectSlotCount = 424;

struct ModelSlotName {
  const char* folder;   // under Objects\ (e.g. "Flares")
  std::string name;     // without extension (e.g. "Flare1")
};

// Slot n's folder and name, n = 0..423.
const std::array<ModelSlotName, kObjectSlotCount>& ModelSlotNames();
// "Objects\<folder>\<name>.hec" of slot n.
std::string ModelSlotPath(uint32_t slot);

struct GlyphRun {
  const char* folder;        // "Fonts\Tahoma\"
  const float* widths;
  uint32_t firstSlot;
  uint32_t glyphCount;       // positive entries of the width table
};
constexpr uint32_t kGlyphRunCount = 3;
extern const GlyphRun kGlyphRuns[kGlyphRunCount];
