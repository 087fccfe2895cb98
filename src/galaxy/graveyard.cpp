#include "galaxy/graveyard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/byte_image.h"
#include "platform/files.h"

GraveRecord gGraveyard[kGraveyardSize];
GraveRecord gLastGrave;

namespace {
// A text field with every byte as it lies, its last the NUL: a file read and written again stays
// byte for byte the same.
void WriteTextField(ByteWriter& w, const char* text, size_t size) {
  w.Bytes(text, size - 1);
  w.U8(0);
}
}  // namespace

bool ReadGraveRecord(ByteReader& from, GraveRecord* out) {
  *out = GraveRecord{};
  ByteReader r = from.Sub(sizeof(GraveRecord));
  if (!r.Ok()) return false;
  GraveRecord g{};
  g.score = r.U32();
  g.cause = r.U32();
  r.At(offsetof(GraveRecord, gameId));
  g.gameId = r.U32();
  r.At(offsetof(GraveRecord, pilotName));
  r.Text(g.pilotName, sizeof g.pilotName);
  r.At(offsetof(GraveRecord, character));
  g.character = r.U32();
  r.At(offsetof(GraveRecord, killerName));
  r.Text(g.killerName, sizeof g.killerName);
  r.At(offsetof(GraveRecord, killerPilotSeed));
  g.killerPilotSeed = r.U32();
  g.killerKind = r.U32();
  r.At(offsetof(GraveRecord, startTime));
  ReadSystemTime(r, &g.startTime);
  r.At(offsetof(GraveRecord, deathTime));
  ReadSystemTime(r, &g.deathTime);
  if (!r.At(sizeof(GraveRecord))) return false;
  // A slot the grave pages could not show is an empty one.
  if (g.cause > kGraveCauseLast || g.character > kGraveCharacterLast) return false;
  *out = g;
  return true;
}

void WriteGraveRecord(ByteWriter& w, const GraveRecord& g) {
  const size_t start = w.Offset();
  w.U32(g.score);
  w.U32(g.cause);
  w.At(start + offsetof(GraveRecord, gameId));
  w.U32(g.gameId);
  w.At(start + offsetof(GraveRecord, pilotName));
  WriteTextField(w, g.pilotName, sizeof g.pilotName);
  w.At(start + offsetof(GraveRecord, character));
  w.U32(g.character);
  w.At(start + offsetof(GraveRecord, killerName));
  WriteTextField(w, g.killerName, sizeof g.killerName);
  w.At(start + offsetof(GraveRecord, killerPilotSeed));
  w.U32(g.killerPilotSeed);
  w.U32(g.killerKind);
  w.At(start + offsetof(GraveRecord, startTime));
  WriteSystemTime(w, g.startTime);
  w.At(start + offsetof(GraveRecord, deathTime));
  WriteSystemTime(w, g.deathTime);
  w.At(start + sizeof(GraveRecord));
}

bool FileGrave(const GraveRecord& grave) {
  if (grave.score <= gGraveyard[kGraveyardSize - 1].score) return false;
  uint32_t at = 0;
  while (at < kGraveyardSize - 1 && gGraveyard[at].score >= grave.score) ++at;
  for (uint32_t i = kGraveyardSize - 1; i > at; --i) gGraveyard[i] = gGraveyard[i - 1];
  gGraveyard[at] = grave;
  return true;
}

bool LoadGraveyardFromBytes(const uint8_t* bytes, size_t size) {
  for (GraveRecord& g : gGraveyard) g = GraveRecord{};
  if (!bytes || size != kGraveyardFileBytes) return false;
  ByteReader r(bytes, size);
  for (GraveRecord& g : gGraveyard) ReadGraveRecord(r, &g);
  // Filing relies on the order; a file may not keep it.
  std::stable_sort(gGraveyard, gGraveyard + kGraveyardSize,
                   [](const GraveRecord& a, const GraveRecord& b) { return a.score > b.score; });
  return true;
}

namespace {
// Set when the file is there but could not be read or set aside: writing the table over it
// would lose every career it holds.
bool gGraveyardLeftAlone = false;
constexpr const char* kGraveyardPath = "Data\\Graveyard.dat";
constexpr const char* kGraveyardBadPath = "Data\\Graveyard.dat.bad";
}  // namespace

void LoadGraveyard() {
  std::vector<uint8_t> bytes;
  int err = 0;
  const FileStatus st = ReadWholeFile(kGraveyardPath, bytes, kGraveyardFileBytes, &err);
  gGraveyardLeftAlone = false;
  const bool wrongSize = st == FileStatus::TooLarge || (st == FileStatus::Ok && bytes.size() != kGraveyardFileBytes);
  if (wrongSize) {
    // Not a graveyard this program wrote: kept for whoever wants to look at it, never used.
    gGraveyardLeftAlone = !RenameGameFile(kGraveyardPath, kGraveyardBadPath);
    if (gGraveyardLeftAlone)
      std::fprintf(stderr, "Data/Graveyard.dat is not 56800 bytes long and could not be set aside; the graveyard starts empty and the file is left as it is.\n");
    else
      std::fprintf(stderr, "Data/Graveyard.dat is not 56800 bytes long; it was kept as Data/Graveyard.dat.bad and the graveyard starts empty.\n");
    bytes.clear();
  } else if (FilePresentButUnread(st)) {
    gGraveyardLeftAlone = true;
    std::fprintf(stderr, "Data/Graveyard.dat could not be read (%s); the graveyard starts empty and the file is left as it is.\n",
                 FileStatusReason(st, err).c_str());
  }
  if (st != FileStatus::Ok) bytes.clear();
  LoadGraveyardFromBytes(bytes.data(), bytes.size());
}

std::vector<uint8_t> GraveyardFileBytes() {
  std::vector<uint8_t> bytes;
  bytes.reserve(kGraveyardFileBytes);
  ByteWriter w(bytes);
  for (const GraveRecord& g : gGraveyard) WriteGraveRecord(w, g);
  return bytes;
}

bool SaveGraveyard() {
  if (gGraveyardLeftAlone) return false;
  const std::vector<uint8_t> bytes = GraveyardFileBytes();
  return WriteFileReplacing(kGraveyardPath, bytes.data(), bytes.size());
}
