/*
 * Stateless lookups that turn format and primitive codes into sizes; a code neither switch lists
 * gives 0, not an error.
 */
#include "platform/graphics_types.h"

uint32_t GfxFormatBytes(uint32_t format) {
  switch (format) {
    case kFmtR8G8B8: return 3;
    case kFmtA8R8G8B8: case kFmtX8R8G8B8: case kFmtA8B8G8R8: case kFmtX8B8G8R8: return 4;
    case kFmtR5G6B5: case kFmtX1R5G5B5: case kFmtA1R5G5B5: case kFmtA4R4G4B4: case kFmtA8R3G3B2: case kFmtX4R4G4B4:
      return 2;
    case kFmtR3G3B2: return 1;
    // The depth formats and kFmtA2R10G10B10 also end here.
    default: return 0;
  }
}

uint64_t GfxVerticesForPrimitives(uint32_t type, uint64_t n) {
  switch (type) {
    case kPrimPointList: return n;
    case kPrimLineList: return 2 * n;
    case kPrimLineStrip: return n == 0 ? 0 : n + 1;
    case kPrimTriangleList: return 3 * n;
    // Triangles after the first add one vertex each, so 4 need 6, but none need 0, not 2.
    case kPrimTriangleStrip: case kPrimTriangleFan: return n == 0 ? 0 : n + 2;
    default: return 0;
  }
}
