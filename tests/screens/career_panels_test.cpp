// The career panels as the text their sprites spell, with the shipped English texts: the
// save-and-quit panel, the new pilot's page, a grave for every cause, and the grave panel's
// refusal of what a damaged graveyard may hold.
#include "screens/career_panels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_record.h"
#include "engine/fonts.h"
#include "engine/model_files.h"
#include "engine/random.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_records.h"
#include "engine/ui/ui_windows.h"
#include "flight/arcade.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_record.h"
#include "galaxy/career.h"
#include "galaxy/graveyard.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "support/drawn_text.h"
#include "support/test_support.h"
#include "support/test_world.h"

namespace {

class CareerPanels : public TestWorld {
 protected:
  UiSystem* ui = nullptr;
  ShipRecord ship{};

  void SetUp() override {
    TestWorld::SetUp();
    if (HasFatalFailure()) return;
    LoadFontGlyphs(&gTahomaFont, "Fonts\\Tahoma\\", gTahomaWidths.data(), kTahomaFirstSlot, 0);
    MarkEveryModelLoaded();
    MeasureTextLines(&gTextBank, &gTahomaFont);
    std::strcpy(gPlayerState.pilotName, "Ann Lee");
    gPlayerState.character = 1;
    gPlayerState.gameId = 4321;
    gPlayerState.gameMode = kGameModeStandard;
    gPlayerState.startTime = SystemTime{2026, 12, 3, 16, 10, 4, 5, 0};
    gPlayerState.earnings = 4000000000u;
    gPlayerState.startCredits = 12500;
    std::strcpy(ship.name, "XYZ-07 Pelican");
    ui = new UiSystem;
    ResetUiSystem(ui);
    ui->currentWindow = 1;
    ui->windows[1].font = &gTahomaFont;
    ui->windows[1].originX = -0.5f;
    ui->windows[1].originY = 0.5f;
  }
  void TearDown() override {
    delete ui;
    ClearFinishedCareer();
    TestWorld::TearDown();
  }
  void InSystem(const char* key) { ui->sectionLine = FindTextSection(&gTextBank, key, 0); }
  std::vector<std::string> Drawn(void (*panel)(UiSystem*)) {
    ClearSpriteLists();
    panel(ui);
    return DrawnTexts(gEngine.mainSprites, UiPanelTag(1));
  }
  static std::string Name(uint32_t seed) {
    const CrewMember person{seed, 0, 0, 0, nullptr};
    char name[256] = {};
    MakePersonName(&person, name);
    return name;
  }
};

using Lines = std::vector<std::string>;

TEST_F(CareerPanels, TheSaveAndQuitPanelShowsTheCurrentGame) {
  InSystem("[SHIP SYSTEM]");
  gPlayerState.playerShip = &ship;
  EXPECT_EQ(Drawn(DrawSaveQuitInfoPanel),
            (Lines{"Pilot: Ann Lee", "Career: the Mercenary", "Started: 16 December 2026 10:04",
                   "Last saved: never", "Score: 4000000000", "Ship: XYZ-07 Pelican"}));
  // Saved once, quests off, and no ship.
  gPlayerState.saveTime = SystemTime{2027, 1, 5, 8, 23, 59, 0, 0};
  gPlayerState.questDisabled = 1;
  gPlayerState.playerShip = nullptr;
  EXPECT_EQ(Drawn(DrawSaveQuitInfoPanel),
            (Lines{"Pilot: Ann Lee", "Career: the Mercenary (quests off)", "Started: 16 December 2026 10:04",
                   "Last saved: 8 January 2027 23:59", "Score: 4000000000", "No ship"}));
  // A character of no career shows no career line rather than another section's line.
  gPlayerState.character = 6;
  const Lines odd = Drawn(DrawSaveQuitInfoPanel);
  ASSERT_EQ(odd.size(), 6u);
  EXPECT_EQ(odd[1], "(quests off)");
}

TEST_F(CareerPanels, TheNewPilotPageShowsThePilotDrawnFromTheGameId) {
  InSystem("[TITLE SYSTEM]");
  gPlayerState.questDisabled = 1;   // not shown on this page
  const Lines first = Drawn(DrawNewbornInfoPanel);
  ASSERT_EQ(first.size(), 6u);
  EXPECT_EQ(first[0], "Pilot: Ann Lee");
  EXPECT_EQ(first[1], "Born: 16 December 2026 10:04");
  EXPECT_EQ(first[2], "Career: the Mercenary");   // true whether the player chose it or fate did
  const uint32_t positions = FindTextSection(&gTextBank, "[CREW POSITION]", 0);
  const CrewMember pilot{4321, 0, 0, 0, nullptr};
  EXPECT_EQ(first[3], std::string("Trained as ") + TextLine(&gTextBank, positions + 7 + CrewSpeciality(&pilot)));
  char speciality[256] = {};
  MakeCrewSpecialityText(&pilot, speciality);
  EXPECT_EQ(first[4], speciality);
  EXPECT_EQ(first[5], "Starting credits: $12,500");
  // The rows stand from the window's origin, five rows down and 5/8 across.
  const std::vector<DrawnLine> lines = DrawnLines(gEngine.mainSprites, UiPanelTag(1));
  EXPECT_NEAR(lines[0].y, 0.5f - 5.0f / 12, 1e-4);
  EXPECT_NEAR(lines[5].y, 0.5f - 10.0f / 12, 1e-4);
  // Whatever drew on the generator before, the same game id gives the same pilot.
  gGenState = 0xDEADBEEF;
  EXPECT_EQ(Drawn(DrawNewbornInfoPanel), first);
}

TEST_F(CareerPanels, AGraveTellsItsCauseAndItsKiller) {
  InSystem("[TITLE SYSTEM]");
  GraveRecord g{};
  g.score = 777;
  g.gameId = 1;
  std::strcpy(g.pilotName, "Bo Dee");
  g.character = 4;
  std::strcpy(g.killerName, "ABC-12 Raven");
  g.killerPilotSeed = 99;
  g.startTime = SystemTime{2026, 1, 4, 1, 0, 0, 0, 0};
  g.deathTime = SystemTime{2026, 2, 4, 2, 12, 30, 0, 0};
  const std::string killer = Name(99);
  struct Case {
    uint32_t cause, killerKind;
    std::string row5, row6;   // empty: no row
  };
  const Case cases[] = {
      {1, 0, "Arrested by the police.", ""},
      {2, 0, "Destroyed in combat.", ""},
      {3, 7, "Beamed in by " + killer + ", police", "Ship: ABC-12 Raven."},
      {4, 12, "Killed by " + killer + ", bounty hunter", "Ship: ABC-12 Raven."},
      {4, 5, "Killed by " + killer + ", station guns", "Ship: ABC-12 Raven."},
      {4, 6, "Killed by " + killer + ", pirate base", "Ship: ABC-12 Raven."},
      {4, 13, "Killed by " + killer + ", fighter", "Ship: ABC-12 Raven."},
      {4, 99, "Killed by " + killer + ", pilot", "Ship: ABC-12 Raven."},
      {5, 10, "Killed by " + killer + ", in a life pod", "who had fled in a life pod."},
      {6, 0, "Killed in an asteroid field.", ""},
      {7, 0, "Died aboard the ship.", ""},
      {8, 0, "Killed by their own ship.", ""},
      {9, 0, "Retired a legend.", ""},
      {10, 0, "", ""},   // a cause the game never files: rows 5 and 6 stay empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cause * 100 + c.killerKind);
    g.cause = c.cause;
    g.killerKind = c.killerKind;
    gLastGrave = g;
    Lines want{"Pilot: Bo Dee", "Career: the Police Officer", "Born: 1 January 2026 00:00", "Died: 2 February 2026 12:30",
               "Score: 777"};
    if (!c.row5.empty()) want.push_back(c.row5);
    if (!c.row6.empty()) want.push_back(c.row6);
    EXPECT_EQ(Drawn(DrawLastGraveInfoPanel), want);
  }
  // The grave of an arcade game: the score is followed by the wave reached, counted from 1,
  // as the game over left them, whatever the player block and the waves hold since.
  g.cause = 2;
  gFinishedCareer.grave = g;
  gFinishedCareer.gameMode = kGameModeArcade;
  gFinishedCareer.wave = 4;
  ClearPlayerState(&gPlayerState);
  ClearArcadeWave();
  EXPECT_EQ(Drawn(DrawLastGraveInfoPanel)[4], "Score: 777 (wave 5)");
  // The player block of an arcade game beside the grave of a standard one: no wave.
  gFinishedCareer.gameMode = kGameModeStandard;
  gPlayerState.gameMode = kGameModeArcade;
  EXPECT_EQ(Drawn(DrawLastGraveInfoPanel)[4], "Score: 777");
}

TEST_F(CareerPanels, TheGraveyardListsGraveIsTheChosenOneAndOnlyAGraveIsDrawn) {
  InSystem("[TITLE SYSTEM]");
  // The list under the page: window 2, its focused row naming the entry.
  ui->previousWindow = 2;
  UiElement& row = ui->windows[2].elements[3];
  row.active = 1;
  row.listRow = 1;
  ui->windows[2].focus = 3;
  gGraveyard[7].cause = 6;
  gGraveyard[7].character = 2;
  std::memset(gGraveyard[7].pilotName, 'Z', sizeof gGraveyard[7].pilotName);   // unterminated
  row.value = 7;
  const Lines grave = Drawn(DrawChosenGraveInfoPanel);
  ASSERT_EQ(grave.size(), 6u);
  // The name is bounded by its field and by the line it is composed in.
  EXPECT_EQ(grave[0].rfind("Pilot: ZZZZ", 0), 0u);
  EXPECT_LE(grave[0].size(), 255u);
  EXPECT_EQ(grave[1], "Career: the Duellist");
  EXPECT_EQ(grave[5], "Killed in an asteroid field.");
  // An empty slot says so; an entry past the graveyard draws nothing; a character of no
  // career draws no career line.
  row.value = 8;
  EXPECT_EQ(Drawn(DrawChosenGraveInfoPanel), (Lines{"This grave is empty."}));
  for (uint32_t entry : {100u, 101u, 0xFFFFFFFFu}) {
    row.value = entry;
    EXPECT_TRUE(Drawn(DrawChosenGraveInfoPanel).empty()) << entry;
  }
  row.value = 7;
  gGraveyard[7].character = 0xFFFFFFFFu;
  EXPECT_EQ(Drawn(DrawChosenGraveInfoPanel).size(), 5u);
  // The table of the causes' lines and of the killers' kinds.
  EXPECT_EQ(GraveCauseLine(0), 0u);
  EXPECT_EQ(GraveCauseLine(5), 23u);
  EXPECT_EQ(GraveCauseLine(10), 0u);
  EXPECT_EQ(GraveKillerLine(2, 12), 0u);
  EXPECT_EQ(GraveKillerLine(5, 12), 28u);
  EXPECT_EQ(GraveKillerLine(3, 4), 29u);
  EXPECT_EQ(GraveKillerLine(4, 11), 35u);
  EXPECT_EQ(GraveKillerLine(4, 0), 38u);
}

// The longest rows the game composes stay inside their popup (16 columns wide), drawn in the
// popups' own small font.
TEST_F(CareerPanels, TheLongestRowsStayInsideTheirPopups) {
  LoadFontGlyphs(&gSubTahomaFont, "Fonts\\SubTahoma\\", gTahomaWidths.data(), kSubTahomaFirstSlot, 0);
  MeasureTextLines(&gTextBank, &gSubTahomaFont);
  ui->windows[1].font = &gSubTahomaFont;
  ui->windows[1].originX = -9.0f / 32;
  const float limit = -9.0f / 32 + 1.0f - 1.0f / 32;
  auto widest = [&](void (*panel)(UiSystem*)) {
    ClearSpriteLists();
    panel(ui);
    float end = -1.0f;
    for (const DrawnLine& l : DrawnLines(gEngine.mainSprites, UiPanelTag(1), gSubTahomaFont)) {
      EXPECT_LE(l.end, limit) << l.text;
      end = std::max(end, l.end);
    }
    return end;
  };
  InSystem("[SHIP SYSTEM]");
  std::strcpy(gPlayerState.pilotName, "Maximilian Worthington-Smythe");
  gPlayerState.character = 4;
  gPlayerState.questDisabled = 1;
  gPlayerState.startTime = SystemTime{2026, 9, 3, 28, 23, 59, 0, 0};
  gPlayerState.saveTime = gPlayerState.startTime;
  gPlayerState.earnings = 4294967295u;
  std::strcpy(ship.name, "XYZ-07 Magnificent Albatross");
  gPlayerState.playerShip = &ship;
  widest(DrawSaveQuitInfoPanel);
  InSystem("[TITLE SYSTEM]");
  GraveRecord g{};
  std::strcpy(g.pilotName, gPlayerState.pilotName);
  g.character = 4;
  g.score = 4294967295u;
  g.startTime = g.deathTime = gPlayerState.startTime;
  std::strcpy(g.killerName, ship.name);
  gFinishedCareer.gameMode = kGameModeArcade;
  gFinishedCareer.wave = 998;
  for (uint32_t cause = 1; cause <= 9; ++cause)
    for (uint32_t kind : {4u, 6u, 7u, 9u, 13u}) {
      for (uint32_t seed = 1; seed < 200; seed += 37) {
        g.cause = cause;
        g.killerKind = kind;
        g.killerPilotSeed = seed;
        gLastGrave = g;
        widest(DrawLastGraveInfoPanel);
      }
    }
}

TEST_F(CareerPanels, WithoutTheirSectionsThePanelsDrawTheFilesLinesAndGiveTheFontBack) {
  // A text file without the panels' sections: each panel draws from the file's first line
  // on, and in a window of the small font it binds Tahoma again as its last step.
  FreeTextBank(&gTextBank);
  static const std::string bare = "[TITLE SYSTEM]\nfirst\nsecond\nthird\nfourth\nfifth\nsixth\n";
  ASSERT_TRUE(LoadPlainTextBytes(&gTextBank, reinterpret_cast<const uint8_t*>(bare.data()), bare.size()));
  MeasureTextLines(&gTextBank, &gTahomaFont);
  InSystem("[TITLE SYSTEM]");
  LoadFontGlyphs(&gSubTahomaFont, "Fonts\\SubTahoma\\", gTahomaWidths.data(), kSubTahomaFirstSlot, 0);
  ui->windows[1].font = &gSubTahomaFont;
  gPlayerState.playerShip = &ship;
  GraveRecord g{};
  std::strcpy(g.pilotName, "Bo Reyes");
  g.cause = kCauseArrested;
  gLastGrave = g;
  struct Case {
    const char* what;
    void (*panel)(UiSystem*);
    const char* row;   // a row the panel must draw
  };
  const Case cases[] = {
      {"save and quit", DrawSaveQuitInfoPanel, "first Ann Lee"},
      {"new pilot", DrawNewbornInfoPanel, "first Ann Lee"},
      {"last grave", DrawLastGraveInfoPanel, "first Bo Reyes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gTextBank.font = &gHeadingFont;
    ClearSpriteLists();
    c.panel(ui);
    std::vector<std::string> rows;
    for (const DrawnLine& l : DrawnLines(gEngine.mainSprites, UiPanelTag(1), gSubTahomaFont)) rows.push_back(l.text);
    EXPECT_NE(std::find(rows.begin(), rows.end(), c.row), rows.end()) << (rows.empty() ? "" : rows[0]);
    EXPECT_EQ(gTextBank.font, &gTahomaFont);
  }
}

}  // namespace
