#include "galaxy/graveyard.h"

#include <cstring>
#include <vector>

#include "platform/files.h"

GraveRecord gGraveyard[kGraveyardSize];
GraveRecord gLastGrave;

void LoadGraveyardFromBytes(const uint8_t* bytes, size_t size) {
  std::memset(gGraveyard, 0, sizeof gGraveyard);
  if (size > kGraveyardFileBytes) size = kGraveyardFileBytes;
  // The file holds the records exactly as they lie in memory (packed, little-endian).
  if (size) std::memcpy(gGraveyard, bytes, size);
  for (GraveRecord& g : gGraveyard) {
    g.pilotName[sizeof g.pilotName - 1] = 0;
    g.killerName[sizeof g.killerName - 1] = 0;
  }
}

void LoadGraveyard() {
  std::vector<uint8_t> bytes;
  if (ReadFilePrefix("Data\\Graveyard.dat", bytes, kGraveyardFileBytes) != FileStatus::Ok) bytes.clear();
  LoadGraveyardFromBytes(bytes.data(), bytes.size());
}

bool SaveGraveyard() { return WriteFileReplacing("Data\\Graveyard.dat", gGraveyard, sizeof gGraveyard); }
