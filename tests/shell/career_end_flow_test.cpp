// The end of a career through the whole program: the game over, its countdown in flight, and the
// title's own grave page over the graveyard, read as the text its sprites spell. The career's own
// state is reset on the way to the title; the page must still show the career that ended.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/frame.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_records.h"
#include "flight/arcade.h"
#include "flight/combat/game_over.h"
#include "flight/flight_frame.h"
#include "galaxy/career.h"
#include "galaxy/graveyard.h"
#include "galaxy/player_state.h"
#include "screens/new_game_pages.h"
#include "screens/title_state.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"
#include "support/drawn_text.h"
#include "support/program_fixture.h"

namespace {

constexpr uint8_t kEnter = 28;

class CareerEnd : public WholeProgramTest {
 protected:
  static std::string TextOf(const char* section, uint32_t line) {
    return TextLine(&gTextBank, FindTextSection(&gTextBank, section, gTitleUi.sectionLine) + line);
  }
};

// A standard career that scored, one that never scored (the first career of the run to die, so
// the graveyard is empty), and an arcade game: each dies in flight, the countdown runs out, and
// the page over the graveyard names the pilot, the score (with the wave reached in arcade play)
// and the cause; closing it says so when no grave was filed.
TEST_F(CareerEnd, TheOwnGravePageShowsTheCareerThatJustEnded) {
  StartAtTitle();
  if (HasFatalFailure()) return;
  struct Case {
    const char* what;
    bool arcade;
    const char* careerLine;
    uint32_t earnings;
    uint32_t cause;
    const char* causeLine;
    bool filed;
  };
  const Case cases[] = {
      {"a career with no score", false, "Career: the Mercenary", 0, kCauseArrested, "Arrested by the police.", false},
      {"a career that scored", false, "Career: the Mercenary", 4321, kCauseArrested, "Arrested by the police.", true},
      {"an arcade game", true, "Career: the Duellist", 700, kCauseDestroyed, "Destroyed in combat.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.arcade) {
      StartArcadeGame(&gTitleUi);
    } else {
      StartStandardGalaxyGame(&gTitleUi);
      gTitleUi.windows[kTitleCharacterWindow].elements[kCharacterChoiceElement].value = 1;
      gTitleUi.windows[kTitleCharacterWindow].elements[kQuestChoiceElement].value = 0;
      ConfirmCharacterSelection(&gTitleUi);
      Press(kEnter);   // the new pilot's page launches
    }
    Passes(5);
    ASSERT_EQ(gSystemFrameFn, c.arcade ? &RunArcadeFrame : &RunFlightFrame);
    const std::string pilot = gPlayerState.pilotName;
    ASSERT_FALSE(pilot.empty());
    gPlayerState.earnings = c.earnings;
    const int32_t wave = gArcadeWave.wave;
    ASSERT_TRUE(EndCareerInFlight(c.cause, nullptr));
    for (int i = 0; i < 1000 && gSystemFrameFn != &RunTitleFrame; ++i) Passes(1);
    ASSERT_EQ(gSystemFrameFn, &RunTitleFrame);
    ASSERT_EQ(gTitleUi.currentWindow, kTitleOwnGraveWindow);
    EXPECT_EQ(gPlayerState.gameId, 0u) << "the career itself is reset by now";

    const std::vector<std::string> page = PanelText(kTitleOwnGraveWindow);
    ASSERT_EQ(page.size(), 6u);
    EXPECT_EQ(page[0], "Pilot: " + pilot);
    EXPECT_EQ(page[1], c.careerLine);
    std::string score = "Score: " + std::to_string(c.earnings);
    if (c.arcade) score += " (wave " + std::to_string(wave + 1) + ")";
    EXPECT_EQ(page[4], score);
    EXPECT_EQ(page[5], c.causeLine);
    EXPECT_EQ(gGraveyard[0].score == c.earnings && c.earnings != 0, c.filed);

    Press(kEnter);   // the page's button closes it
    if (!c.arcade && !c.filed) {
      ASSERT_EQ(gTitleUi.currentWindow, kTitleMessageWindow);
      EXPECT_EQ(PanelText(kTitleMessageWindow),
                (std::vector<std::string>{TextOf("[CLOSE PLAYER GRAVE]", 1), TextOf("[CLOSE PLAYER GRAVE]", 2)}));
      Press(kEnter);
    }
    EXPECT_EQ(gTitleUi.currentWindow, kTitleGraveyardWindow);
  }
}

}  // namespace
