#include "galaxy/graveyard.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/byte_image.h"
#include "platform/file_lock.h"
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

// Whether this run has said that the file system grants no lock, and what becomes of the graves
// then: said once a run, the first time the lock is refused so.
bool gSaidNoLock = false;

// Whether this run has said what keeps the loose graves from being merged: said once a run, not
// at every save that finds them waiting still.
bool gSaidLooseWait = false;

// The lock for as long as it is in scope. Nothing of the graveyard but a new file of this copy's
// own is written without it: another copy that holds it (stopped, or on a slow disk) is in the
// middle of a read and a rename, and would rename its merge over whatever was written meanwhile;
// where no lock is granted at all, any copy may be. why: the reason it was not had; noLocks: the
// file system grants none.
struct GraveyardLock {
  GameFileLock lock;
  bool held = false, noLocks = false;
  std::string why;
  GraveyardLock() {
    held = LockGameFile(kGraveyardLockPath, &lock, &why);
    noLocks = !held && lock.grantsNoLock;
    if (!noLocks || gSaidNoLock) return;
    gSaidNoLock = true;
    gSaidLooseWait = true;   // the line says what keeps them
    std::fprintf(
        stderr,
        "Data/Graveyard.dat.lock could not be taken (%s); where no lock is granted, graves are kept in files "
        "of their own in Data, shown with the rest, and merged into Data/Graveyard.dat by the next copy of the "
        "game that is granted the lock.\n",
        why.c_str());
  }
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

// A grave that could not be filed under the lock is kept in a file of its own, merged into the
// graveyard by the next copy that holds the lock: a tag, the count, a checksum of the records,
// then the records. One that is damaged, or holds anything but graves, is never merged in part.
constexpr const char* kLooseGravePrefix = "Data\\Graveyard-";
constexpr const char* kLooseGraveSuffix = ".grave";
constexpr const char* kLooseGravePattern = "Data\\Graveyard-*.grave";
constexpr char kLooseGraveTag[8] = {'K', 'D', 'G', 'R', 'A', 'V', 'E', 'S'};
constexpr size_t kLooseGraveHead = 16, kLooseGraveMost = 1000;

uint32_t Checksum(const uint8_t* bytes, size_t size) {
  uint32_t h = 2166136261u;   // FNV-1a
  for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 16777619u;
  return h;
}

std::vector<uint8_t> LooseGraveImage(const std::vector<GraveRecord>& graves) {
  std::vector<uint8_t> records;
  ByteWriter rw(records);
  for (const GraveRecord& g : graves) WriteGraveRecord(rw, g);
  std::vector<uint8_t> bytes;
  ByteWriter w(bytes);
  w.Bytes(kLooseGraveTag, sizeof kLooseGraveTag);
  w.U32(static_cast<uint32_t>(graves.size()));
  w.U32(Checksum(records.data(), records.size()));
  w.Bytes(records.data(), records.size());
  return bytes;
}

// The graves of a loose file, or false when it is not one this program wrote whole.
bool ParseLooseGraves(const std::vector<uint8_t>& bytes, std::vector<GraveRecord>* graves) {
  graves->clear();
  if (bytes.size() < kLooseGraveHead || std::memcmp(bytes.data(), kLooseGraveTag, sizeof kLooseGraveTag) != 0)
    return false;
  ByteReader r(bytes.data(), bytes.size());
  r.Skip(sizeof kLooseGraveTag);
  const uint32_t count = r.U32();
  const uint32_t sum = r.U32();
  if (count == 0 || count > kLooseGraveMost || bytes.size() != kLooseGraveHead + count * sizeof(GraveRecord))
    return false;
  if (Checksum(bytes.data() + kLooseGraveHead, bytes.size() - kLooseGraveHead) != sum) return false;
  for (uint32_t i = 0; i < count; ++i) {
    GraveRecord g{};
    if (!ReadGraveRecord(r, &g) || g.cause == kCauseNone) return false;
    graves->push_back(g);
  }
  return true;
}

// The loose graves in Data and the files that hold them.
struct LooseGraves {
  std::vector<GraveRecord> graves;
  std::vector<std::string> files;
};

bool AnyLooseGraves() { return !FindGameFiles(kLooseGravePattern).empty(); }

// Read under the lock, a file that is not whole graves is set aside and every failure told; read
// without it (only to be shown), such a file is skipped and nothing said or changed.
LooseGraves ReadLooseGraves(bool locked) {
  LooseGraves loose;
  for (const std::string& name : FindGameFiles(kLooseGravePattern)) {
    const std::string path = "Data\\" + name;
    const std::string shown = ShownPath(path.c_str());
    std::vector<uint8_t> bytes;
    int err = 0;
    const FileStatus st =
        ReadWholeFile(path.c_str(), bytes, kLooseGraveHead + kLooseGraveMost * sizeof(GraveRecord), &err);
    if (st == FileStatus::Missing) continue;
    std::vector<GraveRecord> graves;
    if (st == FileStatus::Ok && ParseLooseGraves(bytes, &graves)) {
      loose.graves.insert(loose.graves.end(), graves.begin(), graves.end());
      loose.files.push_back(path);
    } else if (!locked) {
      continue;
    } else if (st == FileStatus::Ok || st == FileStatus::TooLarge) {
      const std::string bad = path + ".bad";
      if (RenameGameFile(path.c_str(), bad.c_str()))
        std::fprintf(stderr, "%s is not a grave this game kept; it was kept as %s.bad and nothing of it merged.\n",
                     shown.c_str(), shown.c_str());
      else
        std::fprintf(stderr, "%s is not a grave this game kept and could not be set aside; nothing of it is merged.\n",
                     shown.c_str());
    } else {
      std::fprintf(stderr, "%s could not be read (%s); it is left as it is, to be merged later.\n", shown.c_str(),
                   FileStatusReason(st, err).c_str());
    }
  }
  return loose;
}

// What a read of the file gave: its graveyard, none (missing, or one of the wrong size set
// aside), one of the wrong size left for a read under the lock, or a file left alone (not set
// aside, or unreadable).
enum class FileRead { kGraveyard, kNone, kSetAside, kWrongSize, kLeft };

// Reads the file into table, all empty unless the file's graveyard is read. A file of the wrong
// size is not used: set aside as Data\Graveyard.dat.bad under the lock (locked; read without it,
// null: kWrongSize). Told on stderr, each line ending as the caller says: whenSetAside,
// whenLeft; quiet: a file left is not told (said already this run).
FileRead ReadGraveyardFile(GraveRecord* table, bool locked, const std::string& whenSetAside,
                           const std::string& whenLeft, bool quiet) {
  std::vector<uint8_t> bytes;
  int err = 0;
  const FileStatus st = ReadWholeFile(kGraveyardPath, bytes, kGraveyardFileBytes, &err);
  ParseGraveyard(nullptr, 0, table);
  const bool wrongSize = st == FileStatus::TooLarge || (st == FileStatus::Ok && bytes.size() != kGraveyardFileBytes);
  if (wrongSize && !locked) return FileRead::kWrongSize;
  if (wrongSize) {
    // Not a graveyard this program wrote: kept for whoever wants to look at it, never used.
    if (!RenameGameFile(kGraveyardPath, kGraveyardBadPath)) {
      if (!quiet)
        std::fprintf(stderr, "Data/Graveyard.dat is not 56800 bytes long and could not be set aside; %s\n",
                     whenLeft.c_str());
      return FileRead::kLeft;
    }
    std::fprintf(stderr, "Data/Graveyard.dat is not 56800 bytes long; it was kept as Data/Graveyard.dat.bad and %s\n",
                 whenSetAside.c_str());
    return FileRead::kSetAside;
  }
  if (FilePresentButUnread(st)) {
    if (!quiet)
      std::fprintf(stderr, "Data/Graveyard.dat could not be read (%s); %s\n", FileStatusReason(st, err).c_str(),
                   whenLeft.c_str());
    return FileRead::kLeft;
  }
  if (st != FileStatus::Ok) return FileRead::kNone;
  ParseGraveyard(bytes.data(), bytes.size(), table);
  return FileRead::kGraveyard;
}

// What a merge under the lock gave: the file holds the graves (written, or holding them already),
// or it was not written (a failed read or write).
enum class Merge { kWritten, kFailed };

// Under the lock: files ours and the loose graves into the file as it is now (into base when
// there is none), writes it when that changed it, takes it as gGraveyard (whatever the write
// gives: the title shows every grave this run knows) and removes the loose files merged.
// whenSetAside, whenLeft: how the lines about the file end; quiet: they are not said. whyNot
// says why a write failed.
Merge MergeIntoFile(const std::vector<GraveRecord>& ours, const GraveRecord* base, const std::string& whenSetAside,
                    const std::string& whenLeft, bool quiet, std::string* whyNot) {
  std::vector<GraveRecord> table(kGraveyardSize);
  const FileRead read = ReadGraveyardFile(table.data(), true, whenSetAside, whenLeft, quiet);
  if (read == FileRead::kLeft) return Merge::kFailed;
  // What the new graves are filed into: the file's graveyard, or, when there is none to read
  // (no file: another copy may have set a bad one aside), the one this run knows.
  if (read != FileRead::kGraveyard) std::copy(base, base + kGraveyardSize, table.begin());
  const LooseGraves loose = ReadLooseGraves(true);
  std::vector<GraveRecord> added = ours;
  added.insert(added.end(), loose.graves.begin(), loose.graves.end());
  bool changed = false;
  for (const GraveRecord& g : added) changed = MergeGrave(table.data(), g) || changed;
  // Filed into what this run knows, the new graves are there already: with no file, one of
  // them among the hundred is news to the disk.
  if (read != FileRead::kGraveyard && !changed) {
    changed = read == FileRead::kSetAside && !ours.empty();
    for (const GraveRecord& g : added)
      for (const GraveRecord& t : table)
        changed = changed || (g.cause != kCauseNone && std::memcmp(&g, &t, sizeof g) == 0);
  }
  std::copy(table.begin(), table.end(), gGraveyard);
  if (changed) {
    const std::vector<uint8_t> bytes = ImageOf(table.data());
    if (!WriteFileReplacing(kGraveyardPath, bytes.data(), bytes.size(), whyNot)) return Merge::kFailed;
  }
  // Only now that the file holds them: a copy killed before this merges them again, and a grave
  // is never filed twice.
  for (const std::string& f : loose.files) DeleteGameFile(f.c_str());
  // The removals made lasting too. Should the folder fail to sync, a power loss may bring the
  // files back, and the next merge finds their graves filed already.
  if (!loose.files.empty()) SyncGameFolderOf(kGraveyardPath);
  return Merge::kWritten;
}

// This run's graves in a file of their own; madeName its path as shown, or why it was not made.
bool KeepLoose(std::string* madeName, std::string* whyNot) {
  const std::vector<uint8_t> bytes = LooseGraveImage(gUnsavedGraves);
  std::string made;
  if (!WriteUniqueGameFile(kLooseGravePrefix, kLooseGraveSuffix, bytes.data(), bytes.size(), &made, whyNot))
    return false;
  *madeName = ShownPath(made.c_str());
  gUnsavedGraves.clear();
  return true;
}

// Graves kept in files of their own that wait (the lock not had, or the file not written) are
// shown with the rest: filed into gGraveyard, read only, nothing set aside or removed.
void ShowLooseGraves() {
  for (const GraveRecord& g : ReadLooseGraves(false).graves) MergeGrave(gGraveyard, g);
}

void TellLooseWait(const std::string& line) {
  if (gSaidLooseWait) return;
  gSaidLooseWait = true;
  std::fputs(line.c_str(), stderr);
}

const char* const kLooseWaitForLock =
    "the graves kept in files of their own in Data wait for a copy of the game that holds it.\n";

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
  gSaidLooseWait = false;
  gSaidNoLock = false;
}

void LoadGraveyard() {
  gUnsavedGraves.clear();
  gSaidLooseWait = false;
  gSaidNoLock = false;
  const bool loose = AnyLooseGraves();
  const std::string whenSetAside = "the graveyard starts empty.";
  const std::string whenLeft = loose ? "the file is left as it is, and the graveyard starts with only the graves kept "
                                       "in files of their own in Data, which wait for it."
                                     : "the graveyard starts empty and the file is left as it is.";
  // A read needs no lock (a copy that writes renames a whole file into place); setting a file
  // aside and merging loose graves do. When either is called for, read again under it, so that a
  // graveyard another copy has just put in place of the bad one is used, not set aside. A file
  // that cannot be read is left, and so are the loose graves that would go into it.
  const FileRead read = ReadGraveyardFile(gGraveyard, false, whenSetAside, whenLeft, false);
  if (read == FileRead::kLeft) {
    gSaidLooseWait = loose;   // the line says what keeps them
    ShowLooseGraves();
    return;
  }
  if (read != FileRead::kWrongSize && !loose) return;
  const GraveyardLock held;
  if (!held.held) {
    // Not set aside, nor merged: left for a copy that has the lock.
    if (read == FileRead::kWrongSize) {
      std::fprintf(stderr,
                   "Data/Graveyard.dat is not 56800 bytes long, and Data/Graveyard.dat.lock could not be taken (%s) to "
                   "set it aside; %s\n",
                   held.why.c_str(), whenLeft.c_str());
      gSaidLooseWait = gSaidLooseWait || loose;
    } else {
      TellLooseWait("Data/Graveyard.dat.lock could not be taken (" + held.why + "); " + kLooseWaitForLock);
    }
    ShowLooseGraves();
    return;
  }
  const GraveRecord none[kGraveyardSize] = {};
  std::string why;
  if (MergeIntoFile({}, none, whenSetAside, whenLeft, false, &why) == Merge::kWritten) return;
  if (!why.empty())
    TellLooseWait("Data/Graveyard.dat could not be written (" + why +
                  "); the old file is left as it is, and the graves kept in files of their own wait for the next "
                  "write.\n");
  gSaidLooseWait = gSaidLooseWait || loose;
  ShowLooseGraves();
}

void ReadGraveyardAgain() {
  std::vector<GraveRecord> table(kGraveyardSize);
  // Without a whole file to read, the graveyard this run knows stays; another copy's graves
  // kept in files of their own are shown all the same.
  if (ReadGraveyardFile(table.data(), false, "", "", true) != FileRead::kGraveyard)
    std::copy(gGraveyard, gGraveyard + kGraveyardSize, table.begin());
  for (const GraveRecord& g : gUnsavedGraves) MergeGrave(table.data(), g);
  for (const GraveRecord& g : ReadLooseGraves(false).graves) MergeGrave(table.data(), g);
  std::copy(table.begin(), table.end(), gGraveyard);
}

std::vector<uint8_t> GraveyardFileBytes() { return ImageOf(gGraveyard); }

size_t UnsavedGraveCount() { return gUnsavedGraves.size(); }

bool SaveGraveyard(GraveyardWrite when) {
  if (gUnsavedGraves.empty() && !AnyLooseGraves()) return true;
  const size_t n = gUnsavedGraves.size();
  const bool shutDown = when == GraveyardWrite::kShutDown;
  char without[96];
  std::snprintf(without, sizeof without, "without the %zu %s filed in this run.", n, Graves(n));
  const std::string whenLeft = n > 0 ? std::string("it is left as it is, ") + without
                                     : "it is left as it is, and the graves kept in files of their own wait for it.";
  // With no grave of this run, only the loose ones wait: what keeps them is said once a run.
  const bool quiet = n == 0 && gSaidLooseWait;
  const GraveyardLock held;
  if (held.held) {
    std::string why;
    if (MergeIntoFile(gUnsavedGraves, gGraveyard, "the graveyard as this run knows it is written in its place.",
                      whenLeft, quiet, &why) == Merge::kWritten) {
      gUnsavedGraves.clear();
      return true;
    }
    if (n == 0) {
      // No grave of this run is missing; the loose ones stay for a later merge.
      if (!why.empty())
        TellLooseWait("Data/Graveyard.dat could not be written (" + why +
                      "); the old file is left as it is, and the graves kept in files of their own wait for the next "
                      "write.\n");
      gSaidLooseWait = true;
      return true;
    }
    if (!why.empty())
      std::fprintf(stderr, "Data/Graveyard.dat could not be written (%s); the old file is left as it is, %s\n",
                   why.c_str(), without);
    // At shut-down, the last chance: the graves are kept in a file of their own.
    if (!shutDown) return false;
    std::string made, whyNot;
    if (KeepLoose(&made, &whyNot)) {
      std::fprintf(
          stderr, "The %zu %s filed in this run %s kept in %s, to go into Data/Graveyard.dat once it can be written.\n",
          n, Graves(n), n == 1 ? "is" : "are", made.c_str());
      return true;
    }
    std::fprintf(stderr,
                 "The %zu %s filed in this run could not be kept in a file of %s own either (%s), and %s lost.\n", n,
                 Graves(n), n == 1 ? "its" : "their", whyNot.c_str(), n == 1 ? "is" : "are");
    return false;
  }
  // How the lines say the lock was not had.
  const std::string notHeld = "Data/Graveyard.dat.lock could not be taken (" + held.why + ")";
  if (n == 0) {
    TellLooseWait(notHeld + "; " + kLooseWaitForLock);
    return true;
  }
  // Another copy holds the lock (stopped, or on a slow disk) and would rename its merge over
  // whatever was written meanwhile, or no lock is granted and any copy may: the graves go to a
  // file of their own, no lock needed.
  std::string made, whyNot;
  if (KeepLoose(&made, &whyNot)) {
    if (held.noLocks) return true;   // said once a run where they go
    std::fprintf(
        stderr,
        "%s; the %zu %s filed in this run %s kept in %s, to go into Data/Graveyard.dat when a copy of the game "
        "next holds the lock.\n",
        notHeld.c_str(), n, Graves(n), n == 1 ? "is" : "are", made.c_str());
    return true;
  }
  if (shutDown)
    std::fprintf(stderr,
                 "%s, nor the %zu %s filed in this run kept in a file of %s own (%s); %s could not be written to "
                 "Data/Graveyard.dat and %s lost.\n",
                 notHeld.c_str(), n, Graves(n), n == 1 ? "its" : "their", whyNot.c_str(), n == 1 ? "it" : "they",
                 n == 1 ? "is" : "are");
  else
    std::fprintf(stderr,
                 "%s, nor the %zu %s filed in this run kept in a file of %s own (%s); %s, to go into %s at the next "
                 "game over or at shut-down.\n",
                 notHeld.c_str(), n, Graves(n), n == 1 ? "its" : "their", whyNot.c_str(),
                 n == 1 ? "it waits" : "they wait", held.noLocks ? "a file of its own" : "Data/Graveyard.dat");
  return false;
}
