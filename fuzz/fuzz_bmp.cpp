// Texture images: any bytes are decoded and stretched to a square, or refused with a reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bitmap_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint32_t> pixels;
  std::string why;
  for (uint32_t edge : {1u, 16u, 64u}) {
    if (DecodeBmpStretched(data, size, edge, &pixels, &why) && pixels.size() != edge * edge) __builtin_trap();
  }
  return 0;
}
