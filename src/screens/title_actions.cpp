#include "screens/title_actions.h"

#include <cstdio>

#include "engine/fonts.h"
#include "engine/game_globals.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "engine/text_bank.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/flight_launch.h"
#include "galaxy/career.h"
#include "galaxy/graveyard.h"
#include "galaxy/person_names.h"
#include "galaxy/player_state.h"
#include "galaxy/save_list.h"
#include "platform/clock.h"
#include "screens/title_windows.h"
#include "screens/ui_systems.h"

namespace {

constexpr uint32_t U = kPresetUnchanged;
constexpr uint32_t kRightShift = 54;
constexpr uint32_t kMouseButton2 = 242;

// Keyboard, mouse and joystick codes by control action. The mouse set's hoover takes the
// third mouse button only where the mouse has one.
constexpr uint32_t kPresets[kControlActionCount][3] = {
    {59, 59, 59},     {32, 32, 32},     {203, 203, 203}, {205, 205, 205}, {157, 240, 247}, {157, 240, 247},
    {200, 241, 243},  {54, 242, 248},   {U, 36, 36},     {18, 18, 18},    {50, 50, 50},    {35, 35, 35},
    {23, 23, 23},     {19, 19, 19},     {31, 31, 31},    {20, 20, 20},    {21, 21, 21},    {48, 48, 48},
    {U, U, U},        {U, U, U},        {46, 46, 46},    {1, 1, 1},       {24, 24, 24},    {45, 45, 45},
    {38, 38, 38},     {30, 30, 30},     {57, 57, 57},    {200, 200, 200}, {205, 205, 205}, {208, 208, 208},
    {203, 203, 203},  {38, 38, 38},
};

void ApplyPreset(UiSystem* ui, ControlPreset preset) {
  for (uint32_t a = 0; a < kControlActionCount; ++a) {
    const uint32_t code = ControlPresetCode(preset, a);
    if (code != kPresetUnchanged) gControlKeys[a] = code;
  }
  // Texts that name a control's key change width with the key.
  MeasureTextLines(&gTextBank, &gTahomaFont);
  MeasureTextLines(&gHeadingBank, &gHeadingFont);
  ClearCurrentWindowSprites(ui);
  DrawCurrentWindow(ui);
}

bool InGraveyard(uint32_t gameId) {
  if (gameId == 0) return false;   // empty slots hold game id 0
  for (const GraveRecord& g : gGraveyard)
    if (g.cause != kCauseNone && g.gameId == gameId) return true;
  return false;
}

// A bank of the language read from its scrambled file, in place of the one loaded. A file
// that cannot be read leaves the bank as it was, and nothing of the attempt behind.
// The language's plain file, as the translators write it, or else its scrambled twin: a
// language chosen for the first time has no twin yet, and the choice must show at once.
void ReloadBank(TextBank* bank, const char* stem, int32_t language, FontGlyphTable* font, uint32_t* fromXtx) {
  char path[64];
  std::snprintf(path, sizeof path, "Data\\%s%d.txt", stem, language);
  TextBank fresh{};
  bool plain = LoadPlainTextFile(&fresh, path);
  if (!plain) {
    FreeTextBank(&fresh);
    fresh = TextBank{};
    std::snprintf(path, sizeof path, "Data\\%s%d.xtx", stem, language);
    if (!LoadScrambledTextFile(&fresh, path)) {
      FreeTextBank(&fresh);
      return;
    }
  }
  FreeTextBank(bank);
  *bank = fresh;
  bank->language = language;
  // Read from the plain file, shut-down writes its twin; read from the twin, there is nothing
  // to write back.
  *fromXtx = plain ? 0u : 0xFFFFFFFFu;
  MeasureTextLines(bank, font);
}

}  // namespace

uint32_t ControlPresetCode(ControlPreset preset, uint32_t action) {
  if (action >= kControlActionCount || preset > kPresetJoystick) return kPresetUnchanged;
  const uint32_t code = kPresets[action][preset];
  if (code == kMouseButton2 && !gMouseHasThirdButton) return kRightShift;
  return code;
}

void OpenGraveyardPage(UiSystem* ui) {
  ReadGraveyardAgain();
  ReplaceCurrentWindow(ui, kTitleGraveyardWindow);
}

void ClosePlayerGravePage(UiSystem* ui) {
  ClearCurrentWindowSprites(ui);
  const uint32_t grave = ui->currentWindow;
  ui->currentWindow = ui->previousWindow;
  ui->previousWindow = grave;
  ResetUiWindowStack(ui);
  const FinishedCareer& career = gFinishedCareer;
  const uint32_t gameId = career.grave.gameId;
  if (career.gameMode == kGameModeArcade) {
    DeleteCurrentGameSaveAndList();
    return;
  }
  if (career.questDisabled) {
    ShowMessage(ui, "[CLOSE PLAYER GRAVE]", 3, 4, 0);
    return;
  }
  // Whether the career made the graveyard is whether its grave is there, whatever the scores
  // of the entries around it say.
  if (InGraveyard(gameId)) {
    ListSaveGames();
    return;
  }
  ShowMessage(ui, "[CLOSE PLAYER GRAVE]", 1, 2, 0);
  DeleteCurrentGameSaveAndList();
}

void ShowMoreControlHelp(UiSystem* ui) { ShowMessage(ui, "[MORE CONTROL HELP]", 1, 2, 3); }

void ApplyKeyboardControlPreset(UiSystem* ui) { ApplyPreset(ui, kPresetKeyboard); }
void ApplyMouseControlPreset(UiSystem* ui) { ApplyPreset(ui, kPresetMouse); }
void ApplyJoystickControlPreset(UiSystem* ui) { ApplyPreset(ui, kPresetJoystick); }

void BeginKeyRebind(UiSystem* ui) {
  uint32_t action = 0;
  const uint32_t w = CurrentUiWindowIndex(ui);
  if (!FocusedListEntry(ui, w, &action)) return;
  BeginKeyCapture(ui, action);
  if (ui->inputState != kUiInputKeyCapture) return;
  RemoveElementSprites(ui, ui->windows[w].focus);
  DrawUiElement(ui, ui->windows[w].focus);
}

void ApplyLanguageSelection(UiSystem* ui) {
  if (gLanguage >= 0 && gLanguage <= 3) {
    ReloadBank(&gTextBank, "Text", gLanguage, &gTahomaFont, &gTextFromXtx);
    ReloadBank(&gHeadingBank, "Heading", gLanguage, &gHeadingFont, &gHeadingFromXtx);
  }
  IndexNameLists();
  FindCachedSectionLines();
  gTitleUi.sectionLine = FindTextSection(&gTextBank, "[TITLE SYSTEM]", 0);
  gShipUi.sectionLine = FindTextSection(&gTextBank, "[SHIP SYSTEM]", 0);
  gGameloopUi.sectionLine = FindTextSection(&gTextBank, "[GAMELOOP SYSTEM]", 0);
  ReplaceCurrentWindow(ui, kTitleMainMenu);
}

void LaunchNewGame(UiSystem* ui) {
  if (ui) ForgetCursorSprites(ui);   // the title scene goes with the main list
  StartFlight();
}

void QuitGame(UiSystem*) {
  SleepMs(500);
  if (gUiHooks.requestQuit) gUiHooks.requestQuit();
}
