// The fixed vocabulary of models: which file fills each of the 424 object slots, and where
// the three fonts' glyph runs lie. Slot numbers reach the saved games, so they never move.
// Stands alone (no engine state), so the data generator shares the very same table.
#pragma once
#include <array>
#include <cstdint>
#include <string>

constexpr uint32_t kModelSlotCount = 936;
constexpr uint32_t kObjectSlotCount = 424;

// The object slots the code names; the rest are reached through tables (catalogues, effect
// templates, the HUD's runs).
constexpr uint32_t kFlareFirstSlot = 0;         // Flares\Flare1..Flare8: an emitter's lens flares
constexpr uint32_t kFlareCount = 8;
constexpr uint32_t kHitModelSlot = 62;          // Explosion\Hit: the spark of a hit
constexpr uint32_t kScreenWhiteSlot = 265;      // Intro\ScreenWhite: the white flash over the screen
constexpr uint32_t kStarsSlot = 403;            // Clouds\Stars: the star backdrop
constexpr uint32_t kCloudsFirstSlot = 404;       // Clouds\Clouds1..Clouds4: a sector's rear layer
constexpr uint32_t kNebulaRearFirstSlot = 408;   // Clouds\NebulaRear1..4: a nebula's rear layer
constexpr uint32_t kNebulaForeFirstSlot = 412;   // Clouds\NebulaFore1..4: a nebula's front layer
constexpr uint32_t kIntroTunnelThinSlot = 416;
constexpr uint32_t kIntroTunnelSlot = 417;
constexpr uint32_t kIntroFlareSlot = 418;
constexpr uint32_t kIntroGlowBackSlot = 419;
constexpr uint32_t kIntroGlowFrontSlot = 420;
constexpr uint32_t kIntroTitleSlot = 421;
constexpr uint32_t kProgressFrameSlot = 422;     // Intro\Progress1: the loading screen's bar frame
constexpr uint32_t kProgressBarSlot = 423;       // Intro\Progress2: the bar that grows

// The glyph runs of the three fonts, after the object slots: one slot per code with a glyph,
// in code order.
constexpr uint32_t kTahomaFirstSlot = 424;
constexpr uint32_t kSubTahomaFirstSlot = 552;
constexpr uint32_t kHeadingFirstSlot = 680;
constexpr uint32_t kTahomaGlyphCount = 126;      // Tahoma and SubTahoma share the widths
constexpr uint32_t kHeadingGlyphCount = 88;

struct ModelSlotName {
  const char* folder;   // under Objects\ (e.g. "Flares")
  std::string name;     // without extension (e.g. "Flare1")
};

// The models past the object table, each in a free slot after the glyph runs, loaded, generated
// and named with the object slots. Never saved: only screen sprites use them.
//
// The title's message boxes' background: the title's pages and the ship screens' lie differently
// round the message box (the controls rows begin left of it, where the ship panel's lines end;
// the ship lists' rows go on below it, where the new pilot's lines begin), so each has its own,
// and the ship screens keep the object table's.
constexpr uint32_t kTitleMessageBackgroundSlot = 768;
struct ExtraModel {
  uint32_t slot;
  const char* folder;   // under Objects\ (e.g. "Icons")
  const char* name;     // without extension
};
constexpr ExtraModel kExtraModels[] = {
    {kTitleMessageBackgroundSlot, "Icons", "SubWindow16x5Title"},
};

// Slot n's folder and name, n = 0..423.
const std::array<ModelSlotName, kObjectSlotCount>& ModelSlotNames();
// "Objects\<folder>\<name>.hec" of slot n (an object slot or an extra model); "" for any other.
std::string ModelSlotPath(uint32_t slot);

struct GlyphRun {
  const char* folder;        // "Fonts\Tahoma\"
  const float* widths;
  uint32_t firstSlot;
  uint32_t glyphCount;       // positive entries of the width table
};
constexpr uint32_t kGlyphRunCount = 3;
extern const GlyphRun kGlyphRuns[kGlyphRunCount];
