/*
 * Holds the single copy of the bindings and the present flag that the front and both backends
 * share, and builds the adapter's limits and mode list from constants and the desktop size,
 * without asking a driver.
 */
#include "platform/graphics_backend.h"

// Starts with null pointers: nothing is bound yet.
GfxBindings gGfxBound{};
bool gGfxPresentWaits = true;

namespace {

// Every 4:3 size the back buffer may take, smallest first.
constexpr uint32_t kFourThreeSizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1152, 864},
                                           {1280, 960},  {1400, 1050}, {1600, 1200}, {1920, 1440},
                                           {2048, 1536}, {2560, 1920}, {2880, 2160}, {3200, 2400}};

}  // namespace

const GfxBindings& GfxBound() { return gGfxBound; }

std::vector<GfxDisplayMode> GfxModesForDesktop(int desktopW, int desktopH) {
  std::vector<GfxDisplayMode> modes;
  // The format is the outer loop, so the 32-bit modes all precede the 16-bit ones, each group
  // smallest first.
  for (uint32_t format : {static_cast<uint32_t>(kFmtX8R8G8B8), static_cast<uint32_t>(kFmtR5G6B5)}) {
    for (const auto& s : kFourThreeSizes) {
      // The four sizes the options offer are always there: the window scales the back buffer.
      const bool offered = s[0] <= 1280;
      // Both sides must fit: a 1920x1080 desktop keeps 1400x1050 but drops 1600x1200, as 1200
      // exceeds 1080.
      if (!offered && (s[0] > static_cast<uint32_t>(desktopW) || s[1] > static_cast<uint32_t>(desktopH))) continue;
      modes.push_back(GfxDisplayMode{s[0], s[1], 60, format});
    }
  }
  return modes;
}

GfxCaps GfxCapableCaps() {
  // The braces leave no field indeterminate, even one not set below.
  GfxCaps c{};
  c.devCaps = 0x400;
  c.srcBlendCaps = 0x1FFF;
  c.destBlendCaps = 0x1FFF;
  c.textureCaps = 0x4;
  c.maxTextureWidth = 2048;
  c.maxTextureHeight = 2048;
  c.maxSimultaneousTextures = 2;
  c.vertexShaderVersion = kVertexShaderVersion11;
  c.maxVertexShaderConst = kGfxMaxConstantRegisters;
  return c;
}
