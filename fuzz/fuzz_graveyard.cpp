// Data\Graveyard.dat: the 100 records, whatever the file's length and bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "galaxy/graveyard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoadGraveyardFromBytes(data, size);
  size_t total = 0;
  for (const GraveRecord& g : gGraveyard) total += std::strlen(g.pilotName) + std::strlen(g.killerName);
  return total > 100 * 512 ? 1 : 0;   // text fields are always terminated inside the record
}
