#include "galaxy/save_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "galaxy/graveyard.h"
#include "galaxy/player_state.h"
#include "platform/files.h"

SaveSummary* gSaveList;
uint32_t gSaveCount;

namespace {
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

bool InGraveyard(uint32_t gameId) {
  for (const GraveRecord& g : gGraveyard)
    if (g.gameId == gameId) return true;
  return false;
}
}  // namespace

bool ParseSaveGameSummary(SaveSummary* s, const uint8_t* bytes, size_t size) {
  s->gameId = 0;
  s->questDisabled = 0;
  s->character = 0;
  std::memset(s->pilotName, 0, sizeof s->pilotName);
  std::memset(&s->saveTime, 0, sizeof s->saveTime);
  if (size < kSaveSummaryBytes) return false;
  const uint8_t* image = bytes + 30;
  s->gameId = ReadU32(image + kPlayerImageGameId);
  s->questDisabled = ReadU32(image + kPlayerImageQuestDisabled);
  s->character = ReadU32(image + kPlayerImageCharacter);
  std::memcpy(s->pilotName, image + kPlayerImagePilotName, 255);
  s->pilotName[255] = 0;
  const uint8_t* t = image + kPlayerImageSaveTime;
  uint16_t* fields = &s->saveTime.year;
  for (int i = 0; i < 8; ++i) fields[i] = static_cast<uint16_t>(t[2 * i] | (t[2 * i + 1] << 8));
  return true;
}

void ReadSaveGameSummary(SaveSummary* s, const char* fileName) {
  std::memset(s->path, 0, sizeof s->path);
  std::snprintf(s->path, 256, "Games\\%s", fileName);
  std::vector<uint8_t> bytes;
  if (ReadFilePrefix(s->path, bytes, kSaveSummaryBytes) != FileStatus::Ok) bytes.clear();
  ParseSaveGameSummary(s, bytes.data(), bytes.size());
}

void FreeSaveList() {
  std::free(gSaveList);
  gSaveList = nullptr;
  gSaveCount = 0;
}

void ListSaveGames() {
  FreeSaveList();
  std::vector<std::string> names = FindGameFiles("Games\\*.dat");
  uint32_t count = 0;
  SaveSummary s;
  for (const std::string& name : names) {
    ReadSaveGameSummary(&s, name.c_str());
    // A save that cannot be read has no game id; it must never match an empty grave (id 0)
    // and be deleted for it.
    if (s.gameId != 0 && InGraveyard(s.gameId) && DeleteGameFile(s.path)) continue;
    ++count;
  }
  if (count == 0) return;
  gSaveList = static_cast<SaveSummary*>(std::calloc(count, sizeof(SaveSummary)));
  if (!gSaveList) return;
  for (const std::string& name : FindGameFiles("Games\\*.dat")) {
    if (gSaveCount >= count) break;
    ReadSaveGameSummary(&gSaveList[gSaveCount++], name.c_str());
  }
}
