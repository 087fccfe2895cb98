#include "galaxy/graveyard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/byte_image.h"
#include "platform/files.h"

GraveRecord gGraveyard[kGraveyardSize];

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

namespace {

constexpr const char* kGraveyardPath = "Data\\Graveyard.dat";
constexpr const char* kGraveyardBadPath = "Data\\Graveyard.dat.bad";
// Held by one copy of the game at a time around a read of the graveyard and what it does with
// the file then (a merge and a rename, or setting a bad file aside): two copies filing graves
// at the same moment would otherwise each rename their own merge over the other's.
constexpr const char* kGraveyardLockPath = "Data\\Graveyard.dat.lock";

// The lock for as long as it is in scope. Nothing is written without it: another copy that
// holds it (stopped, or on a slow disk) is in the middle of a read and a rename, and would
// rename its merge over whatever was written meanwhile. why: the reason it was not had.
struct GraveyardLock {
  GameFileLock lock;
  bool held = false;
  std::string why;
  GraveyardLock() { held = LockGameFile(kGraveyardLockPath, &lock, &why); }
  ~GraveyardLock() { UnlockGameFile(&lock); }
  GraveyardLock(const GraveyardLock&) = delete;
  GraveyardLock& operator=(const GraveyardLock&) = delete;
};

// The graves filed in this run that the file may not hold yet: what a save adds to the file as
// it then is. Everything else in the file belongs to whoever put it there.
std::vector<GraveRecord> gUnsavedGraves;

bool FileGraveInto(GraveRecord* table, const GraveRecord& grave) {
  if (grave.score <= table[kGraveyardSize - 1].score) return false;
  uint32_t at = 0;
  while (at < kGraveyardSize - 1 && table[at].score >= grave.score) ++at;
  for (uint32_t i = kGraveyardSize - 1; i > at; --i) table[i] = table[i - 1];
  table[at] = grave;
  return true;
}

// The 100 records of a file image, ordered by score (filing relies on the order; a file may not
// keep it), equal scores in file order.
void ParseGraveyard(const uint8_t* bytes, size_t size, GraveRecord* table) {
  for (uint32_t i = 0; i < kGraveyardSize; ++i) table[i] = GraveRecord{};
  if (!bytes || size != kGraveyardFileBytes) return;
  ByteReader r(bytes, size);
  for (uint32_t i = 0; i < kGraveyardSize; ++i) ReadGraveRecord(r, &table[i]);
  std::stable_sort(table, table + kGraveyardSize, [](const GraveRecord& a, const GraveRecord& b) { return a.score > b.score; });
}

std::vector<uint8_t> ImageOf(const GraveRecord* table) {
  std::vector<uint8_t> bytes;
  bytes.reserve(kGraveyardFileBytes);
  ByteWriter w(bytes);
  for (uint32_t i = 0; i < kGraveyardSize; ++i) WriteGraveRecord(w, table[i]);
  return bytes;
}

// Adds a grave of this run to a table read from the file; true when the table changed. A grave
// there of the same game id is the same career (two copies that played on from one saved
// game): the higher score stays, on equal scores the one already there. A grave that is there
// already is not filed twice.
bool MergeGrave(GraveRecord* table, const GraveRecord& grave) {
  if (grave.cause == kCauseNone) return false;
  for (uint32_t i = 0; i < kGraveyardSize; ++i)
    if (std::memcmp(&table[i], &grave, sizeof grave) == 0) return false;
  if (grave.gameId != 0) {
    for (uint32_t i = 0; i < kGraveyardSize; ++i) {
      if (table[i].cause == kCauseNone || table[i].gameId != grave.gameId) continue;
      if (grave.score <= table[i].score) return false;
      for (uint32_t k = i; k + 1 < kGraveyardSize; ++k) table[k] = table[k + 1];
      table[kGraveyardSize - 1] = GraveRecord{};
      FileGraveInto(table, grave);   // above the one it replaces, so above entry 99
      return true;
    }
  }
  return FileGraveInto(table, grave);
}

const char* Graves(size_t n) { return n == 1 ? "grave" : "graves"; }

}  // namespace

bool FileGrave(const GraveRecord& grave) { return FileGraveInto(gGraveyard, grave); }

bool FileNewGrave(const GraveRecord& grave) {
  gUnsavedGraves.push_back(grave);
  return FileGrave(grave);
}

bool LoadGraveyardFromBytes(const uint8_t* bytes, size_t size) {
  ParseGraveyard(bytes, size, gGraveyard);
  return bytes && size == kGraveyardFileBytes;
}

void ClearGraveyard() {
  std::fill(gGraveyard, gGraveyard + kGraveyardSize, GraveRecord{});
  gUnsavedGraves.clear();
}

void LoadGraveyard() {
  gUnsavedGraves.clear();
  std::vector<uint8_t> bytes;
  int err = 0;
  FileStatus st = FileStatus::Missing;
  bool wrongSize = false;
  auto read = [&] {
    st = ReadWholeFile(kGraveyardPath, bytes, kGraveyardFileBytes, &err);
    wrongSize = st == FileStatus::TooLarge || (st == FileStatus::Ok && bytes.size() != kGraveyardFileBytes);
  };
  // A read needs no lock (a copy that writes renames a whole file into place); setting a file
  // aside does: read again under it, so that a graveyard another copy has just put in place of
  // the bad one is used, not set aside.
  read();
  std::optional<GraveyardLock> held;
  if (wrongSize) {
    held.emplace();
    if (held->held) read();
  }
  if (wrongSize && !held->held) {
    // Not used, and left for a copy that has the lock to set aside.
    std::fprintf(stderr,
                 "Data/Graveyard.dat is not 56800 bytes long, and Data/Graveyard.dat.lock could not be taken (%s) to "
                 "set it aside; the graveyard starts empty and the file is left as it is.\n",
                 held->why.c_str());
    bytes.clear();
  } else if (wrongSize) {
    // Not a graveyard this program wrote: kept for whoever wants to look at it, never used.
    if (!RenameGameFile(kGraveyardPath, kGraveyardBadPath))
      std::fprintf(stderr, "Data/Graveyard.dat is not 56800 bytes long and could not be set aside; the graveyard starts empty and the file is left as it is.\n");
    else
      std::fprintf(stderr, "Data/Graveyard.dat is not 56800 bytes long; it was kept as Data/Graveyard.dat.bad and the graveyard starts empty.\n");
    bytes.clear();
  } else if (FilePresentButUnread(st)) {
    std::fprintf(stderr, "Data/Graveyard.dat could not be read (%s); the graveyard starts empty and the file is left as it is.\n",
                 FileStatusReason(st, err).c_str());
  }
  if (st != FileStatus::Ok) bytes.clear();
  LoadGraveyardFromBytes(bytes.data(), bytes.size());
}

std::vector<uint8_t> GraveyardFileBytes() { return ImageOf(gGraveyard); }

size_t UnsavedGraveCount() { return gUnsavedGraves.size(); }

bool SaveGraveyard(GraveyardWrite when) {
  if (gUnsavedGraves.empty()) return true;
  const size_t n = gUnsavedGraves.size();
  const GraveyardLock held;
  if (!held.held) {
    if (when == GraveyardWrite::kShutDown)
      std::fprintf(stderr,
                   "Data/Graveyard.dat.lock could not be taken (%s); the %zu %s filed in this run could not be written "
                   "to Data/Graveyard.dat and %s lost.\n",
                   held.why.c_str(), n, Graves(n), n == 1 ? "is" : "are");
    else
      std::fprintf(stderr,
                   "Data/Graveyard.dat.lock could not be taken (%s); the %zu %s filed in this run %s, to go into "
                   "Data/Graveyard.dat at the next game over or at shut-down.\n",
                   held.why.c_str(), n, Graves(n), n == 1 ? "waits" : "wait");
    return false;
  }
  std::vector<uint8_t> onDisk;
  int err = 0;
  const FileStatus st = ReadWholeFile(kGraveyardPath, onDisk, kGraveyardFileBytes, &err);
  std::vector<GraveRecord> table(kGraveyardSize);
  // What the new graves are filed into: the file's graveyard, or, when there is none to read
  // (no file: another copy may have set a bad one aside), the one this run knows.
  bool fromFile = false;
  const bool wrongSize = st == FileStatus::TooLarge || (st == FileStatus::Ok && onDisk.size() != kGraveyardFileBytes);
  if (wrongSize) {
    // Set aside as start-up does.
    if (!RenameGameFile(kGraveyardPath, kGraveyardBadPath)) {
      std::fprintf(stderr, "Data/Graveyard.dat is not 56800 bytes long and could not be set aside; it is left as it is, without the %zu %s filed in this run.\n",
                   n, Graves(n));
      return false;
    }
    std::fprintf(stderr, "Data/Graveyard.dat is not 56800 bytes long; it was kept as Data/Graveyard.dat.bad and the graveyard as this run knows it is written in its place.\n");
  } else if (FilePresentButUnread(st)) {
    std::fprintf(stderr, "Data/Graveyard.dat could not be read (%s); it is left as it is, without the %zu %s filed in this run.\n",
                 FileStatusReason(st, err).c_str(), n, Graves(n));
    return false;
  } else if (st == FileStatus::Ok) {
    ParseGraveyard(onDisk.data(), onDisk.size(), table.data());
    fromFile = true;
  }
  if (!fromFile) std::copy(gGraveyard, gGraveyard + kGraveyardSize, table.begin());
  bool changed = false;
  for (const GraveRecord& g : gUnsavedGraves) changed = MergeGrave(table.data(), g) || changed;
  // Filed into what this run knows, the new graves are there already: with no file, one of
  // them among the hundred is news to the disk.
  if (!fromFile && !changed) {
    changed = wrongSize;
    for (const GraveRecord& g : gUnsavedGraves)
      for (const GraveRecord& t : table) changed = changed || (g.cause != kCauseNone && std::memcmp(&g, &t, sizeof g) == 0);
  }
  // The title shows the graveyard as it now stands, whatever the write gives.
  std::copy(table.begin(), table.end(), gGraveyard);
  if (changed) {
    const std::vector<uint8_t> bytes = ImageOf(table.data());
    std::string why;
    if (!WriteFileReplacing(kGraveyardPath, bytes.data(), bytes.size(), &why)) {
      std::fprintf(stderr, "Data/Graveyard.dat could not be written (%s); the old file is left as it is, without the %zu %s filed in this run.\n",
                   why.c_str(), n, Graves(n));
      return false;
    }
  }
  gUnsavedGraves.clear();
  return true;
}
