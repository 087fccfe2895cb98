#include "galaxy/save_list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "galaxy/career.h"
#include "galaxy/graveyard.h"
#include "galaxy/player_image.h"
#include "galaxy/player_state.h"
#include "platform/byte_image.h"
#include "platform/files.h"

static_assert(kSaveSummaryBytes == kSaveHeadBytes + kPlayerImageSize);

SaveSummary* gSaveList;
uint32_t gSaveCount;

namespace {
// Only a slot that holds a grave names a career: an empty one (cause 0, id 0) names none.
bool InGraveyard(uint32_t gameId) {
  if (gameId == 0) return false;
  for (const GraveRecord& g : gGraveyard)
    if (g.cause != 0 && g.gameId != 0 && g.gameId == gameId) return true;
  return false;
}
}  // namespace

bool ParseSaveGameSummary(SaveSummary* s, const uint8_t* bytes, size_t size) {
  char path[sizeof s->path];
  std::memcpy(path, s->path, sizeof path);
  std::memset(s, 0, sizeof *s);
  std::memcpy(s->path, path, sizeof path);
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

bool ReadSaveGameSummary(SaveSummary* s, const char* fileName) {
  std::memset(s, 0, sizeof *s);
  const int length = std::snprintf(s->path, 256, "Games\\%s", fileName);
  // A name that does not fit would name another file; a link may lead out of Games\.
  if (length < 0 || length > 255 || GameFileLinksOutOfFolder(s->path)) return false;
  std::vector<uint8_t> bytes;
  if (ReadFilePrefix(s->path, bytes, kSaveSummaryBytes) != FileStatus::Ok) bytes.clear();
  return ParseSaveGameSummary(s, bytes.data(), bytes.size());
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
    // A file that is no save of this game (short, unreadable, a link out of the folder) is
    // neither listed nor ever deleted.
    if (!ReadSaveGameSummary(&s, name.c_str())) continue;
    if (doomed(s) && DeleteGameFile(s.path)) continue;
    ++count;
  }
  if (count == 0) return;
  gSaveList = static_cast<SaveSummary*>(std::calloc(count, sizeof(SaveSummary)));
  if (!gSaveList) return;
  for (const std::string& name : FindGameFiles("Games\\*.dat")) {
    if (gSaveCount >= count) break;
    if (ReadSaveGameSummary(&gSaveList[gSaveCount], name.c_str())) ++gSaveCount;
  }
  if (gSaveCount == 0) FreeSaveList();
}
}  // namespace

void ListSaveGames() {
  ListSavesDeleting([](const SaveSummary& s) { return InGraveyard(s.gameId); });
}

void DeleteCurrentGameSaveAndList() {
  static uint32_t doomedId;   // the listing takes a plain function
  doomedId = gPlayerState.gameId != 0 ? gPlayerState.gameId : gFinishedCareer.grave.gameId;
  ListSavesDeleting([](const SaveSummary& s) { return s.gameId != 0 && s.gameId == doomedId; });
}
