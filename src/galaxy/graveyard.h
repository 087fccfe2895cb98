// The graveyard: the 100 best careers, best score first, kept in Data\Graveyard.dat as 100
// raw 568-byte records without a header.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/clock.h"

#pragma pack(push, 1)
struct GraveRecord {
  uint32_t score;
  uint32_t cause;          // GraveCause; 0 for an empty slot
  uint32_t gameId;
  char pilotName[256];
  uint32_t character;
  char killerName[256];
  uint32_t killerPilotSeed;
  uint32_t killerKind;
  SystemTime startTime;
  SystemTime deathTime;
};
#pragma pack(pop)
static_assert(sizeof(GraveRecord) == 568);
static_assert(std::endian::native == std::endian::little, "records are stored as little-endian images");
static_assert(offsetof(GraveRecord, gameId) == 8);
static_assert(offsetof(GraveRecord, pilotName) == 0x0c);
static_assert(offsetof(GraveRecord, killerName) == 0x110);
static_assert(offsetof(GraveRecord, killerPilotSeed) == 0x210);
static_assert(offsetof(GraveRecord, startTime) == 0x218);
static_assert(offsetof(GraveRecord, deathTime) == 0x228);

// GraveCause: why a career ended; the grave pages show a line per cause. 0 only in an empty slot.
enum GraveCause : uint32_t {
  kCauseNone = 0,
  kCauseArrested = 1,
  kCauseDestroyed = 2,         // destroyed with no pilot to blame
  kCauseTakenByBeam = 3,       // captured by a tractor beam
  kCauseKilled = 4,            // destroyed by a killer
  kCauseLifePodPilot = 5,      // killed by a life pod's pilot
  kCauseAsteroid = 6,
  kCausePilotDiedAboard = 7,
  kCauseOwnShip = 8,
  kCauseWon = 9,               // won the quest
};
constexpr uint32_t kGraveCauseLast = kCauseWon;
constexpr uint32_t kGraveCharacterLast = 5;

constexpr uint32_t kGraveyardSize = 100;
constexpr size_t kGraveyardFileBytes = kGraveyardSize * sizeof(GraveRecord);   // 56,800

extern GraveRecord gGraveyard[kGraveyardSize];

class ByteReader;
class ByteWriter;
// One record's 568-byte image, field by field. Reading gives false, and leaves the record an
// empty slot (all zero), when fewer than 568 bytes remain or the record names a cause outside
// 0..9 or a character outside 0..5; text fields always come back ending in a NUL.
bool ReadGraveRecord(ByteReader& r, GraveRecord* out);
void WriteGraveRecord(ByteWriter& w, const GraveRecord& g);

// Files a grave when its score is strictly above entry 99's: before the first entry with a
// strictly lower score (so after every equal one), the last entry falling out. True when filed.
bool FileGrave(const GraveRecord& grave);
// Files the grave of a career that ended in this run, as FileGrave does, and keeps it for the
// next SaveGraveyard to add to the file.
bool FileNewGrave(const GraveRecord& grave);
// How many graves of this run the file is not known to hold.
size_t UnsavedGraveCount();

// Reads Data\Graveyard.dat. A missing file gives an empty graveyard. A file of any size other
// than 56,800 bytes is not used: the graveyard starts empty and the file is kept aside as
// Data\Graveyard.dat.bad (under the lock; without it the file is left for a later copy). A file
// that is there but cannot be read gives an empty graveyard and a message on stderr. Graves kept
// in files of their own (see SaveGraveyard) are merged into the file under the lock, as a save
// merges its own; while they cannot be (the lock not had, the file not read or written) they are
// shown with the rest, read and nothing changed, and stderr says once a run what keeps them.
// Forgets any unsaved graves: it begins a run.
void LoadGraveyard();
// Reads Data\Graveyard.dat again for the graveyard page that opens, so that it shows what other
// copies of the game filed meanwhile: read only, without the lock, and nothing written, set
// aside or said. A file that reads as a whole graveyard becomes the one shown, with the graves
// of this run that it may lack and those kept in files of their own filed into it; any other
// read (missing, the wrong size, unreadable) leaves the graveyard this run knows, with the
// graves in files of their own filed into it all the same.
void ReadGraveyardAgain();
// The graveyard as a new process has it before LoadGraveyard: every slot empty, no unsaved
// grave.
void ClearGraveyard();
// The parser behind it, on bytes already in memory: false, and the table empty, unless the
// bytes are exactly the 100 records. A record that cannot be a grave becomes an empty slot;
// the table is then ordered by score, best first, equal scores in file order.
bool LoadGraveyardFromBytes(const uint8_t* bytes, size_t size);
// The file image of the 100 records.
std::vector<uint8_t> GraveyardFileBytes();
// When the graveyard is written: after a game over, while the run goes on, or at shut-down, the
// last chance of this run's graves (only what is said on stderr differs).
enum class GraveyardWrite { kGameOver, kShutDown };
// Adds the graves filed in this run to the file as it is now, so that graves another copy of
// the game filed meanwhile stay: the file is read again, each new grave filed into it by score
// (one grave per game id), and the result written through a temporary file and taken as
// gGraveyard. Writes nothing when there is nothing new, or when the file would not change. In
// place of a missing file, or of one of the wrong size (set aside as Data\Graveyard.dat.bad),
// gGraveyard with the new graves is written; a file that cannot be read is left alone. The read
// and the write are made under the lock Data\Graveyard.dat.lock, so that two copies filing at
// once keep both graves. Without it (another copy holding it too long, or a file system that
// grants no lock) nothing of the graveyard is written but a new file of this copy's own: the
// graves go to Data\Graveyard-<host>-<pid>-<time>.grave (written whole and renamed into place),
// which the next copy that holds the lock (at its start, a game over or a shut-down) merges into
// the file and removes; one that is damaged or not such a file is set aside as <name>.bad, never
// merged in part. Without the lock Data\Graveyard.dat, the loose files and the .bad files are
// never written, renamed, set aside or removed. Where no lock is granted, stderr says so once a
// run. At shut-down a grave the file could not take under the lock (a failed read or write) goes
// to such a file too. Every failure is told on stderr with its reason. True when every grave of
// this run is on disk, in the file or in a file of its own; false leaves them waiting for the
// next call (said lost at shut-down).
bool SaveGraveyard(GraveyardWrite when = GraveyardWrite::kGameOver);
