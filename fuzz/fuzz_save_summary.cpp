// The summary a save listing reads from the first bytes of each saved game.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "galaxy/save_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SaveSummary s{};
  ParseSaveGameSummary(&s, data, size);
  return std::strlen(s.pilotName) > 255 ? 1 : 0;
}
