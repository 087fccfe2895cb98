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

// Fills the summary from the first bytes of a saved game; false when they are too few to
// hold the player image (then only the path is set and the game id is 0).
bool ParseSaveGameSummary(SaveSummary* summary, const uint8_t* bytes, size_t size);
void ReadSaveGameSummary(SaveSummary* summary, const char* fileName);
// Rebuilds the list, first deleting the saves of every career in the graveyard.
void ListSaveGames();
// Rebuilds the list, first deleting every save of the career of that game id (0 deletes none).
void DeleteGameSavesAndList(uint32_t gameId);
void FreeSaveList();
