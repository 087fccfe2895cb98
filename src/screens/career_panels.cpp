#include "screens/career_panels.h"

#include <cstring>

#include "engine/fonts.h"
#include "engine/random.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_record.h"
#include "galaxy/career.h"
#include "galaxy/graveyard.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "screens/station/panels/info_panels.h"

namespace {

constexpr uint32_t kGraveyardEntries = 100;

// A missing section is line 0: its lines are then those after the file's first line.
bool HasLine(uint32_t section, uint32_t n) { return static_cast<uint64_t>(section) + n < gTextBank.lineCount; }

void Line(uint32_t section, uint32_t n) {
  if (HasLine(section, n)) AppendTextLine(&gTextBank, section + n);
}

// Binds the Tahoma font again as a panel's last step, on every way out, so the texts drawn
// after a panel keep their font.
struct TahomaAfterPanel {
  ~TahomaAfterPanel() { gTextBank.font = &gTahomaFont; }
};

// The panel's section in the window's font; 0 when the bank holds none.
uint32_t BeginPanel(UiSystem* ui, const char* key) {
  const UiWindow& win = ui->windows[CurrentUiWindowIndex(ui)];
  if (win.font) gTextBank.font = win.font;
  return FindInfoPanelSection(ui, key);
}

// A text of a fixed field, at most its size less one, whatever the field holds.
template <size_t N>
void AppendField(const char (&field)[N]) {
  char text[N];
  std::memcpy(text, field, N);
  text[N - 1] = 0;
  AppendString(&gTextBank, text);
}

// A character's line: line `first` + character for the six characters, nothing for another.
void CharacterLine(uint32_t section, uint32_t first, uint32_t character) {
  if (character < kCharacterCount) Line(section, first + character);
}

}  // namespace

uint32_t GraveCauseLine(uint32_t cause) {
  switch (cause) {
    case kCauseArrested: return 20;
    case kCauseDestroyed: return 21;
    case kCauseTakenByBeam: return 22;
    case kCauseKilled:
    case kCauseLifePodPilot: return 23;
    case kCauseAsteroid: return 24;
    case kCausePilotDiedAboard: return 25;
    case kCauseOwnShip: return 26;
    case kCauseWon: return 27;
    default: return 0;
  }
}

uint32_t GraveKillerLine(uint32_t cause, uint32_t killerKind) {
  if (cause == kCauseLifePodPilot) return 28;
  if (cause != kCauseTakenByBeam && cause != kCauseKilled) return 0;
  switch (killerKind) {
    case kRoleTradeStation:
    case kRolePoliceStation: return 29;
    case kRolePirateBase: return 30;
    case kRolePolice: return 31;
    case kRoleTrader: return 32;
    case kRolePassengerTransport: return 33;
    case kRolePirate: return 34;
    case kRoleMiner: return 35;
    case kRoleBountyHunter: return 36;
    case kRoleCraft: return 37;
    default: return 38;
  }
}

void DrawSaveQuitInfoPanel(UiSystem* ui) {
  const TahomaAfterPanel rebind;
  const uint32_t section = BeginPanel(ui, "[SAVEQUIT INFO]");
  const PlayerState& p = gPlayerState;
  BeginLabelledValue(section, 1);
  AppendField(p.pilotName);
  DrawPanelScratchRow(ui, 0);

  ResetScratch(&gTextBank);
  CharacterLine(section, 2, p.character);
  if (p.questDisabled) {
    AppendString(&gTextBank, " (");
    Line(section, 16);
    AppendChar(&gTextBank, ')');
  }
  DrawPanelScratchRow(ui, 1);

  BeginLabelledValue(section, 17);
  AppendDate(&gTextBank, p.startTime);
  DrawPanelScratchRow(ui, 2);

  BeginLabelledValue(section, 18);
  if (p.saveTime.year != 0)
    AppendDate(&gTextBank, p.saveTime);
  else
    Line(section, 19);   // never saved
  DrawPanelScratchRow(ui, 3);

  BeginLabelledValue(section, 20);
  AppendUnsigned(&gTextBank, p.earnings);
  DrawPanelScratchRow(ui, 4);

  if (p.playerShip) {
    BeginLabelledValue(section, 21);
    AppendField(p.playerShip->name);
  } else {
    ResetScratch(&gTextBank);
    Line(section, 22);
  }
  DrawPanelScratchRow(ui, 5);
}

void DrawNewbornInfoPanel(UiSystem* ui) {
  const TahomaAfterPanel rebind;
  const uint32_t section = BeginPanel(ui, "[NEWBORN INFO]");
  const PlayerState& p = gPlayerState;
  const UiWindow& win = ui->windows[CurrentUiWindowIndex(ui)];
  const uint32_t tag = InfoPanelTag(ui);
  auto row = [&](uint32_t n) {
    DrawScratchText(&gTextBank, tag, win.originX + 5.0f / 8, win.originY - (5.0f + static_cast<float>(n)) / 12);
  };
  BeginLabelledValue(section, 1);
  AppendField(p.pilotName);
  row(0);
  BeginLabelledValue(section, 2);
  AppendDate(&gTextBank, p.startTime);
  row(1);
  ResetScratch(&gTextBank);
  CharacterLine(section, 3, p.character);
  row(2);

  // The new pilot is a person drawn from the game id: the same position and speciality for the
  // same game, whatever drew on the generator before.
  const CrewMember pilot{p.gameId, 0, 0, 0, nullptr};
  BeginLabelledValue(section, 18);
  const uint32_t positions = FindTextSection(&gTextBank, "[CREW POSITION]", 0);
  if (positions != 0 || (gTextBank.lineCount > 0 && std::strstr(TextLine(&gTextBank, 0), "[CREW POSITION]"))) {
    const uint32_t v = CrewSpeciality(&pilot);
    if (static_cast<uint64_t>(positions) + 7 + v < gTextBank.lineCount) AppendTextLine(&gTextBank, positions + 7 + v);
  }
  row(3);

  char speciality[256] = {};
  MakeCrewSpecialityText(&pilot, speciality);
  ResetScratch(&gTextBank);
  AppendString(&gTextBank, speciality);
  row(4);

  BeginLabelledValue(section, 19);
  AppendMoney(&gTextBank, static_cast<int32_t>(p.startCredits));
  row(5);
}

void DrawGraveInfoPanel(UiSystem* ui, int32_t fromList) {
  GraveRecord grave{};
  // The arcade wave follows the score on the own grave of an arcade game only: the graveyard
  // never holds an arcade career.
  bool arcade = false;
  if (fromList == 0) {
    grave = gFinishedCareer.grave;
    arcade = gFinishedCareer.gameMode == kGameModeArcade;
  } else {
    uint32_t entry = 0;
    if (!ChosenEntryIndex(ui, &entry) || entry >= kGraveyardEntries) return;
    grave = gGraveyard[entry];
  }
  const TahomaAfterPanel rebind;
  const uint32_t section = BeginPanel(ui, "[GRAVE INFO]");
  if (grave.cause == kCauseNone) {
    DrawPanelLine(ui, section, 41, 0);
    return;
  }
  BeginLabelledValue(section, 1);
  AppendField(grave.pilotName);
  DrawPanelScratchRow(ui, 0);

  ResetScratch(&gTextBank);
  CharacterLine(section, 2, grave.character);
  DrawPanelScratchRow(ui, 1);

  BeginLabelledValue(section, 16);
  AppendDate(&gTextBank, grave.startTime);
  DrawPanelScratchRow(ui, 2);
  BeginLabelledValue(section, 17);
  AppendDate(&gTextBank, grave.deathTime);
  DrawPanelScratchRow(ui, 3);

  BeginLabelledValue(section, 18);
  AppendUnsigned(&gTextBank, grave.score);
  if (arcade) {
    AppendString(&gTextBank, " (");
    Line(section, 19);
    AppendSpace(&gTextBank);
    AppendUnsigned(&gTextBank, static_cast<uint32_t>(gFinishedCareer.wave + 1));
    AppendChar(&gTextBank, ')');
  }
  DrawPanelScratchRow(ui, 4);

  const uint32_t causeLine = GraveCauseLine(grave.cause);
  if (causeLine == 0) return;   // a cause the game never files: rows 5 and 6 stay empty
  ResetScratch(&gTextBank);
  Line(section, causeLine);
  if (const uint32_t killerLine = GraveKillerLine(grave.cause, grave.killerKind)) {
    const CrewMember killer{grave.killerPilotSeed, 0, 0, 0, nullptr};
    char name[256] = {};
    MakePersonName(&killer, name);
    AppendSpace(&gTextBank);
    AppendString(&gTextBank, name);
    Line(section, killerLine);
  }
  DrawPanelScratchRow(ui, 5);

  if (grave.cause == kCauseLifePodPilot) {
    DrawPanelLine(ui, section, 39, 6);
  } else if (grave.cause == kCauseTakenByBeam || grave.cause == kCauseKilled) {
    BeginLabelledValue(section, 40);
    AppendField(grave.killerName);
    AppendDot(&gTextBank);
    DrawPanelScratchRow(ui, 6);
  }
}

void DrawChosenGraveInfoPanel(UiSystem* ui) { DrawGraveInfoPanel(ui, -1); }
void DrawLastGraveInfoPanel(UiSystem* ui) { DrawGraveInfoPanel(ui, 0); }
