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

constexpr uint32_t kGraveyardSize = 100;
constexpr size_t kGraveyardFileBytes = kGraveyardSize * sizeof(GraveRecord);   // 56,800

extern GraveRecord gGraveyard[kGraveyardSize];
extern GraveRecord gLastGrave;

class ByteReader;
class ByteWriter;
// One record's 568-byte image, field by field. Reading leaves the record zero and gives false
// when fewer than 568 bytes remain; text fields always come back ending in a NUL.
bool ReadGraveRecord(ByteReader& r, GraveRecord* out);
void WriteGraveRecord(ByteWriter& w, const GraveRecord& g);

// Reads Data\Graveyard.dat: at most 56,800 bytes; what a short file does not cover, or a
// missing file, stays zero. Text fields always end in a NUL. A file that is there but cannot
// be read whole gives an empty graveyard, a message on stderr, and is never written over.
void LoadGraveyard();
// The parser behind it, on bytes already in memory.
void LoadGraveyardFromBytes(const uint8_t* bytes, size_t size);
// The file image of the 100 records.
std::vector<uint8_t> GraveyardFileBytes();
// Writes the 100 records; a failed write leaves the old file whole and says nothing. Writes
// nothing after a load that could not read the file.
bool SaveGraveyard();
