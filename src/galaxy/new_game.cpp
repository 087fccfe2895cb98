#include "galaxy/new_game.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/fonts.h"
#include "engine/random.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_records.h"
#include "engine/ui/ui_windows.h"
#include "flight/arcade.h"
#include "flight/crew.h"
#include "galaxy/career_reset.h"
#include "galaxy/galaxy_generation.h"
#include "galaxy/graveyard.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/save_list.h"
#include "galaxy/sector_grid.h"
#include "platform/files.h"

namespace {

constexpr uint32_t kCharacterCount = 6;
constexpr float kRandomCharacterLineY = 0.1875f;

// The galaxy, then the new pilot's summary in place of the page that confirmed it.
void GenerateAndShowNewPilot(UiSystem* ui) {
  GenerateGalaxy();
  ReplaceCurrentWindow(ui, kNewGamePilotWindow);
}

}  // namespace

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
  GetUtcTime(&now);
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

void StartStandardGalaxyGame(UiSystem* ui) {
  BeginNewPlayerBlock(kGameModeStandard);
  ReplaceCurrentWindow(ui, kNewGameCharacterWindow);
}

void StartCustomGalaxyGame(UiSystem* ui) {
  BeginNewPlayerBlock(kGameModeCustom);
  ReplaceCurrentWindow(ui, kNewGameCustomWindow);
}

void StartArcadeGame(UiSystem* ui) {
  if (ui) ForgetCursorSprites(ui);   // the title scene goes with the main list
  BeginNewPlayerBlock(kGameModeArcade);
  FillArcadeSectorGrid(gSectors);
  StartArcadeFlight();
}

void ConfirmCharacterSelection(UiSystem* ui) {
  const UiWindow& page = ui->windows[kNewGameCharacterWindow];
  // Before the galaxy: the quest stations depend on it.
  gPlayerState.questDisabled = page.elements[kQuestChoiceElement].value == 1 ? 1 : 0;
  const uint32_t choice = page.elements[kCharacterChoiceElement].value;
  if (choice < kCharacterCount) {
    gPlayerState.character = choice;
    return GenerateAndShowNewPilot(ui);
  }
  gPlayerState.character = RanmarBelow(kCharacterCount);
  uint32_t section = 0;
  if (!FindUiSection(&gTextBank, "[CHARACTER SELECTION]", ui->sectionLine, &section))
    return GenerateAndShowNewPilot(ui);
  // The message box opens over the character page, whose sprites stay: closing it with Esc
  // comes back to the page as it was.
  OpenWindow(ui, kNewGameRandomCharacterWindow);
  const UiWindow& box = ui->windows[kNewGameRandomCharacterWindow];
  if (box.font) gTextBank.font = box.font;
  DrawTextLineCentred(&gTextBank, UiPanelTag(kNewGameRandomCharacterWindow), section + gPlayerState.character + 1,
                      box.originX + 0.5f, box.originY - kRandomCharacterLineY);
  gTextBank.font = &gTahomaFont;
}

void ContinueAfterRandomCharacter(UiSystem* ui) {
  CloseCurrentWindow(ui);
  GenerateAndShowNewPilot(ui);
}
