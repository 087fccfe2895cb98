// Sound and music files: open as Ogg Vorbis, check the claimed length, decode a bounded
// amount in both output layouts, read the comments (where a track's TITLE comes from).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/ogg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (uint16_t channels : {uint16_t{1}, uint16_t{2}}) {
    OggDecoder* d = nullptr;
    if (OggOpenMemory(data, size, channels, &d) != OggOpenResult::Ok) continue;
    OggTotalBytes(d, 16 << 20);
    OggComments(d);
    std::vector<uint8_t> out(16384);
    size_t total = 0;
    while (total < (1u << 20)) {
      long n = OggRead(d, out.data(), static_cast<uint32_t>(out.size()));
      if (n <= 0) break;
      total += static_cast<size_t>(n);
    }
    OggClose(d);
  }
  return 0;
}
