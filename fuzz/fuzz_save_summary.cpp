// The summary a save listing reads from the first bytes of each saved game.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "galaxy/save_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SaveSummary s{};
  ParseSaveGameSummary(&s, data, size);
  // A broken invariant must stop the run: the fuzzer ignores return values.
  if (std::strlen(s.pilotName) > 255) __builtin_trap();
  return 0;
}
