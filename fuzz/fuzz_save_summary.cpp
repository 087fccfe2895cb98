// The summary a save listing reads from the first bytes of each saved game: every field must
// be the one at its place in the player image, read little-endian, and a head too short for
// the image must give no game id (which would match an empty grave and delete the save).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "galaxy/player_image.h"
#include "galaxy/save_list.h"

namespace {
uint32_t U32At(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SaveSummary s;
  std::memset(&s, 0xA5, sizeof s);   // what the parser leaves unset shows
  const bool ok = ParseSaveGameSummary(&s, data, size);
  // A broken invariant must stop the run: the fuzzer ignores return values.
  if (ok != (size >= kSaveSummaryBytes)) __builtin_trap();
  if (!ok) {
    if (s.gameId != 0 || s.pilotName[0] != 0 || s.saveTime.year != 0) __builtin_trap();
    return 0;
  }
  const uint8_t* image = data + kSaveHeadBytes;
  if (s.gameId != U32At(image + kPlayerImageGameId)) __builtin_trap();
  if (s.questDisabled != U32At(image + kPlayerImageQuestDisabled)) __builtin_trap();
  if (s.character != U32At(image + kPlayerImageCharacter)) __builtin_trap();
  // The name is the image's bytes up to their first NUL, at most 255 of them.
  const char* name = reinterpret_cast<const char*>(image + kPlayerImagePilotName);
  const size_t length = strnlen(name, 255);
  if (std::strlen(s.pilotName) != length || std::memcmp(s.pilotName, name, length) != 0) __builtin_trap();
  const uint8_t* t = image + kPlayerImageSaveTime;
  const uint16_t fields[8] = {s.saveTime.year, s.saveTime.month,  s.saveTime.dayOfWeek, s.saveTime.day,
                              s.saveTime.hour, s.saveTime.minute, s.saveTime.second,    s.saveTime.milliseconds};
  for (int i = 0; i < 8; ++i)
    if (fields[i] != static_cast<uint16_t>(t[2 * i] | (t[2 * i + 1] << 8))) __builtin_trap();
  return 0;
}
