// Closing the dead pilot's own grave settles the career's saves: a career in the graveyard loses
// its save at the listing that follows, one that did not make it loses it at once, a career
// started with quests off keeps it, and no other career's save goes with any of them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/ui/ui_records.h"
#include "galaxy/career.h"
#include "galaxy/graveyard.h"
#include "galaxy/player_image.h"
#include "galaxy/player_state.h"
#include "galaxy/save_list.h"
#include "screens/title_actions.h"
#include "support/test_support.h"

namespace {

std::string SaveHead(uint32_t gameId) {
  std::string b(kSaveSummaryBytes, '\0');
  for (int i = 0; i < 4; ++i) b[kSaveHeadBytes + kPlayerImageGameId + i] = static_cast<char>((gameId >> (8 * i)) & 0xFF);
  return b;
}

TEST(GravePageSaves, ABuriedCareerLosesItsSaveAndAQuestFreeOneKeepsIt) {
  struct Case {
    const char* what;
    uint32_t questDisabled;
    bool buried;
    bool kept;
  };
  const Case cases[] = {
      {"in the graveyard", 0, true, false},
      {"quests off (never in the graveyard)", 1, false, true},
      {"not among the best", 0, false, false},
  };
  // The career itself is reset by the time its grave page closes.
  ClearPlayerState(&gPlayerState);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder dir;
    dir.Write("Games/Dead-AAAAAAA.dat", SaveHead(31));
    dir.Write("Games/Other-BBBBBBB.dat", SaveHead(32));
    ClearGraveyard();
    if (c.buried) {
      gGraveyard[3].gameId = 31;
      gGraveyard[3].cause = kCauseKilled;
    }
    ClearFinishedCareer();
    gFinishedCareer.grave.gameId = 31;
    gFinishedCareer.grave.cause = kCauseKilled;
    gFinishedCareer.gameMode = kGameModeStandard;
    gFinishedCareer.questDisabled = c.questDisabled;
    UiSystem* ui = new UiSystem;
    ResetUiSystem(ui);
    ui->currentWindow = 15;
    ui->previousWindow = 7;
    ClosePlayerGravePage(ui);
    delete ui;
    EXPECT_EQ(dir.Exists("Games/Dead-AAAAAAA.dat"), c.kept);
    EXPECT_TRUE(dir.Exists("Games/Other-BBBBBBB.dat"));
    // The listing that settled the saves lists what is left; quests off, nothing is settled.
    if (!c.questDisabled) {
      EXPECT_EQ(gSaveCount, 1u);
    }
    FreeSaveList();
  }
  ClearGraveyard();
  ClearFinishedCareer();
}

}  // namespace
