#include "galaxy/new_game.h"

#include <cstring>
#include <string>
#include <vector>

#include "flight/arcade.h"
#include "flight/ships/crew.h"
#include "galaxy/career_reset.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/graveyard.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/save_list.h"
#include "galaxy/sector_grid.h"
#include "platform/files.h"

uint32_t GameIdForTime(const SystemTime& t) {
  uint32_t id = static_cast<uint32_t>(t.year) * 366u + static_cast<uint32_t>(t.month) * 31u + t.day;
  id = id * 24u + t.hour;
  id = id * 60u + t.minute;
  id = id * 60u + t.second;
  return id == 0 ? 1 : id;
}

bool GameIdTaken(uint32_t gameId) {
  for (const GraveRecord& g : gGraveyard)
    if (g.cause != kCauseNone && g.gameId == gameId) return true;
  SaveSummary s;
  for (const std::string& name : FindGameFiles("Games\\*.dat")) {
    ReadSaveGameSummary(&s, name.c_str());
    if (s.gameId == gameId) return true;
  }
  return false;
}

uint32_t TakeNewGameId() {
  SystemTime now{};
  GetSeedTime(&now);
  uint32_t id = GameIdForTime(now);
  // A game of this id already has a save or a grave: the two would share their save file and
  // the graveyard would take one for the other. The next free id is taken instead.
  for (uint32_t tries = 0; tries < 100000 && (id == 0 || GameIdTaken(id)); ++tries) ++id;
  return id == 0 ? 1 : id;
}

void BeginNewPlayerBlock(uint32_t gameMode) {
  // Whatever an earlier career left (the title has already ended its flight) goes first.
  ResetCareer();
  gPlayerState.gameId = TakeNewGameId();
  // The pilot's name follows from the game id: a person of that seed who is not yet the player.
  CrewMember pilot{};
  pilot.seed = gPlayerState.gameId;
  MakePersonName(&pilot, gPlayerState.pilotName);
  gPlayerState.messageTimer = 0;
  gPlayerState.gameMode = gameMode;
}

void FillArcadeSectorGrid(SectorRecord* grid) {
  for (int32_t row = 0; row < kSectorColumns; ++row)
    for (int32_t col = 0; col < kSectorColumns; ++col) {
      SectorRecord& s = grid[SectorIndex(col, row)];
      s.flags = kSectorAsteroids;
      s.seed = 2;
      s.jitterX = 0.5f;
      s.jitterY = 0.5f;
      s.mapX = (static_cast<float>(col) + 0.5f) * 8.0f;
      s.mapY = (static_cast<float>(row) + 0.5f) * 8.0f;
    }
}

void BeginGalaxyGame(uint32_t character, bool questsOff) {
  gPlayerState.questDisabled = questsOff ? 1 : 0;
  gPlayerState.character = character;
  GenerateGalaxy();
}

void BeginArcadeGame() {
  BeginNewPlayerBlock(kGameModeArcade);
  FillArcadeSectorGrid(gSectors);
  StartArcadeFlight();
}
