#include "galaxy/save_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "galaxy/graveyard.h"
#include "galaxy/player_image.h"
#include "galaxy/player_state.h"
#include "platform/byte_image.h"
#include "platform/files.h"

static_assert(kSaveSummaryBytes == kSaveHeadBytes + kPlayerImageSize);

SaveSummary* gSaveList;
uint32_t gSaveCount;

namespace {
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
  ByteReader file(bytes, size);
  file.Skip(kSaveHeadBytes);
  // The player image, read by the player block's own reader; the summary keeps five fields.
  PlayerState player;
  if (!ReadPlayerImage(file, &player, nullptr)) return false;
  s->gameId = player.gameId;
  std::memcpy(s->pilotName, player.pilotName, sizeof s->pilotName);
  s->questDisabled = player.questDisabled;
  s->character = player.character;
  s->saveTime = player.saveTime;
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

namespace {
// Both listings: the first pass deletes the saves the test picks and counts the others, the
// second lists what is left, never more than the first counted.
void ListSavesDeleting(bool (*doomed)(const SaveSummary& s)) {
  FreeSaveList();
  std::vector<std::string> names = FindGameFiles("Games\\*.dat");
  uint32_t count = 0;
  SaveSummary s;
  for (const std::string& name : names) {
    ReadSaveGameSummary(&s, name.c_str());
    if (doomed(s) && DeleteGameFile(s.path)) continue;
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
}  // namespace

void ListSaveGames() {
  // A save that cannot be read has no game id; it must never match an empty grave (id 0)
  // and be deleted for it.
  ListSavesDeleting([](const SaveSummary& s) { return s.gameId != 0 && InGraveyard(s.gameId); });
}

void DeleteGameSavesAndList(uint32_t gameId) {
  static uint32_t doomedId;   // the listing takes a plain function
  doomedId = gameId;
  ListSavesDeleting([](const SaveSummary& s) { return s.gameId != 0 && s.gameId == doomedId; });
}
