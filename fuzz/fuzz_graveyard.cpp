// Data\Graveyard.dat: the 100 records, whatever the file's length and bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "galaxy/graveyard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadGraveyardFromBytes(data, size);
  size_t total = 0;
  for (const GraveRecord& g : gGraveyard) total += std::strlen(g.pilotName) + std::strlen(g.killerName);
  // A broken invariant must stop the run: the fuzzer ignores return values.
  if (total > 100 * 512) __builtin_trap();   // text fields are always terminated inside the record
  for (uint32_t i = 0; i < kGraveyardSize; ++i) {
    // Every slot is one the grave pages can show, best score first.
    if (gGraveyard[i].cause > kGraveCauseLast || gGraveyard[i].character > kGraveCharacterLast) __builtin_trap();
    if (i > 0 && gGraveyard[i].score > gGraveyard[i - 1].score) __builtin_trap();
  }
  return 0;
}
