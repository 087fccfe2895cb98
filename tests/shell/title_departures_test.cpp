// Each road out of the title (a new game launched, an arcade game, the extro) and out of the
// intro empties the main sprite list: the title screens, the player block and the intro must not
// keep handles of its nodes, or the next user of a recycled node would be moved by them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "engine/engine_record.h"
#include "engine/frame.h"
#include "engine/sprite_lists.h"
#include "engine/ui/ui_records.h"
#include "flight/arcade.h"
#include "flight/flight_frame.h"
#include "galaxy/career.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "galaxy/traffic_record.h"
#include "platform/clock.h"
#include "platform/input_devices.h"
#include "platform/window.h"
#include "screens/extro.h"
#include "screens/intro.h"
#include "screens/new_game_pages.h"
#include "screens/title_state.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "shell/app_shell.h"
#include "support/program_fixture.h"
#include "support/test_support.h"

namespace {

constexpr uint8_t kEnter = 28, kEsc = 1;

bool InMainList(const SpriteNode* n) {
  for (const SpriteNode* s = gEngine.mainSprites; s; s = s->next)
    if (s == n) return true;
  return false;
}

class TitleDepartures : public WholeProgramTest {
 protected:
  void SetUp() override {
    StartProgram("firstrun=false\r\n");
    ASSERT_TRUE(started);
    for (int i = 0; i < 50 && gSystemFrameFn != &RunTitleFrame; ++i) Press(kEsc);
    ASSERT_EQ(gSystemFrameFn, &RunTitleFrame);
  }
};

TEST_F(TitleDepartures, EveryRoadOutOfTheTitleForgetsItsCursorSprites) {
  struct Road {
    const char* name;
    std::function<void()> take;
    void (*frame)();
  };
  const Road kRoads[] = {
      {"the extro", [] { EnterExtro(&gTitleUi); }, &RunExtroFrame},
      {"an arcade game", [] { StartArcadeGame(&gTitleUi); }, &RunArcadeFrame},
      {"a standard game launched",
       [] {
         StartStandardGalaxyGame(&gTitleUi);
         gTitleUi.windows[kTitleCharacterWindow].elements[kCharacterChoiceElement].value = 0;
         ConfirmCharacterSelection(&gTitleUi);
         Press(kEnter);   // the new pilot's page launches
       },
       &RunFlightFrame},
  };
  for (const Road& road : kRoads) {
    SCOPED_TRACE(road.name);
    EnterTitle();
    Passes(2);
    ASSERT_NE(gTitleUi.cursorNode, nullptr);
    ASSERT_TRUE(InMainList(gTitleUi.cursorNode));
    road.take();
    Passes(2);
    ASSERT_EQ(gSystemFrameFn, road.frame);
    EXPECT_EQ(gTitleUi.cursorNode, nullptr);
    EXPECT_EQ(gTitleUi.cursorTwinNode, nullptr);
  }
  // Back in the title the cursor is there again, in the list.
  EnterTitle();
  Passes(2);
  EXPECT_TRUE(InMainList(gTitleUi.cursorNode));
  EXPECT_TRUE(InMainList(gTitleUi.cursorTwinNode));
}

// A game given up for the title (after its game over) takes its scene along: the player block
// keeps no handle of the HUD or the backdrop, whose nodes are free now.
TEST_F(TitleDepartures, AGameLeftForTheTitleLeavesNoSpriteHandleInThePlayerBlock) {
  StartArcadeGame(&gTitleUi);
  Passes(5);
  ASSERT_EQ(gSystemFrameFn, &RunArcadeFrame);
  ASSERT_NE(gPlayerState.starLayer, nullptr);
  ReturnToTitleAfterGame();
  Passes(2);
  ASSERT_EQ(gSystemFrameFn, &RunTitleFrame);
  for (uint32_t k = 0; k < kPlayerSpriteHandles; ++k) EXPECT_EQ(*PlayerSpriteHandle(&gPlayerState, k), nullptr) << k;
}

// The intro holds its flying title model from its entry until the scene fades or the title
// takes over: after that the node is recycled, and the intro must not keep its handle.
TEST_F(TitleDepartures, TheIntroLetsGoOfItsTitleModel) {
  for (const bool skip : {true, false}) {
    SCOPED_TRACE(skip ? "skipped" : "played through its fade");
    EnterIntro();
    int passes = 0;
    for (; passes < 3000 && !gIntroTitleSprite; ++passes) Passes(1);
    ASSERT_NE(gIntroTitleSprite, nullptr);
    if (skip) {
      Press(kEsc);
      ASSERT_EQ(gSystemFrameFn, &RunTitleFrame);
    } else {
      for (; passes < 3000 && gIntroTitleSprite; ++passes) Passes(1);
      ASSERT_EQ(gSystemFrameFn, &RunIntroFrame);
      EXPECT_GT(gSequenceFrame, 1000);
    }
    EXPECT_EQ(gIntroTitleSprite, nullptr);
  }
}

}  // namespace
