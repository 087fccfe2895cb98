// The saved games found in Games\: one summary per file for the load page. Listing is also
// where the saves of careers that entered the graveyard are removed.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/clock.h"

struct SaveSummary {
  uint32_t gameId;
  char pilotName[256];
  uint32_t questDisabled;
  uint32_t character;
  char path[260];
  SystemTime saveTime;
};

extern SaveSummary* gSaveList;
extern uint32_t gSaveCount;

// Bytes of a saved game read for its summary: the 30-byte head and the player image.
constexpr size_t kSaveHeadBytes = 30;
constexpr size_t kSaveSummaryBytes = kSaveHeadBytes + 432;

// Fills the summary from the first bytes of a saved game, every other field zeroed (the path
// kept); false when they are too few to hold the player image (then the game id is 0).
bool ParseSaveGameSummary(SaveSummary* summary, const uint8_t* bytes, size_t size);
// The summary of "Games\<fileName>"; false, when the name does not fit, the file is a link out
// of Games\, or its first 462 bytes cannot be read whole: no save to list, or to delete.
bool ReadSaveGameSummary(SaveSummary* summary, const char* fileName);
// Rebuilds the list, first deleting the saves of every career in the graveyard (a slot with a
// grave: cause and game id not 0). Folders, links out of Games\ and files that are not read
// whole are neither listed nor deleted.
void ListSaveGames();
// Rebuilds the list, first deleting every save of the current career: the one in play or, once
// it has ended (the player block cleared), the one whose grave the game over filled.
void DeleteCurrentGameSaveAndList();
void FreeSaveList();
