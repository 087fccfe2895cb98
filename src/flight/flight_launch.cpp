#include "flight/flight_launch.h"

#include <utility>

#include "catalogues/item_defs.h"
#include "engine/engine_record.h"
#include "engine/frame.h"
#include "engine/input.h"
#include "engine/music.h"
#include "engine/render_core.h"
#include "engine/scene_drawing.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/flight_frame.h"
#include "flight/hud/hud_services.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/sector_entry.h"
#include "flight/ships/ship_list.h"
#include "galaxy/career_ship.h"
#include "galaxy/player_state.h"
#include "galaxy/station_economy.h"
#include "galaxy/traffic_record.h"

UiSystem gGameloopUi;

namespace {

constexpr uint32_t kFlightMusicTrack = 4;
constexpr uint32_t kEscScanCode = 1;
// "[WELCOME]": the first page's two lines, the second page's three, the line after the
// popup and the greeting of a later launch.
constexpr uint32_t kWelcomeFirstPage[2] = {1, 2};
constexpr uint32_t kWelcomeSecondPage[3] = {3, 4, 5};
constexpr uint32_t kWelcomeAfterPopupLine = 6;
constexpr uint32_t kWelcomeGreetingLine = 7;

void ShowButton(UiElement& e, bool shown) {
  e.inUse = shown ? kUiYes : 0;
  e.focusable = shown ? kUiYes : 0;
}

// The popup opens on its first page whatever an earlier popup left: the page-turning button
// shown and focused, the closing one hidden, no window remembered under it.
void OpenWelcomePopup(UiSystem* ui) {
  UiWindow& win = ui->windows[0];
  ShowButton(win.elements[kWelcomeNextButton], true);
  ShowButton(win.elements[kWelcomeCloseButton], false);
  win.focus = kWelcomeNextButton;
  ui->currentWindow = ui->previousWindow = 0;
  ResetUiWindowStack(ui);
  AddCursorSprites(ui);
  ShowMessage(ui, "[WELCOME]", kWelcomeFirstPage[0], 0, kWelcomeFirstPage[1]);
}

// The welcome's words as the new message line, with the message sound.
void ShowWelcomeLine(uint32_t offset, const char* after) {
  const uint32_t section = FindTextSection(&gTextBank, "[WELCOME]", gGameloopUi.sectionLine);
  ResetScratch(&gTextBank);
  if (section != 0) AppendTextLine(&gTextBank, section + offset);
  if (after) {
    AppendSpace(&gTextBank);
    AppendString(&gTextBank, after);
  }
  ShowScratchMessage(&gPlayerState);
}

void RemoveCursorSprites(UiSystem* ui) {
  if (ui->cursorNode) RemoveSprite(ui->cursorNode);
  if (ui->cursorTwinNode) RemoveSprite(ui->cursorTwinNode);
  ui->cursorNode = nullptr;
  ui->cursorTwinNode = nullptr;
}

// The popup's part of an update: Esc leaves it for flight from either page (its window's back
// action); the other keys and the mouse work the buttons.
bool RunWelcomePopupStep() {
  if (IsKeyNewlyPressed(kEscScanCode)) PerformBackAction(&gGameloopUi);
  else UpdateGameloopUiInput(&gGameloopUi);
  return true;
}

}  // namespace

void StartFlight() {
  EmptySpriteList(&gEngine.mainSprites);
  PollInput();
  PlayMusicTrack(kFlightMusicTrack);
  gPriceWalkCursor = gFirstCommodity;
  gGameTick = 0;

  CreatePlayerShipForCareer(&gPlayerState, &gTraffic[0]);
  ShipRecord* ship = gPlayerState.playerShip;
  if (ship) ship->hyperdriveCooldown = 0;   // the hyperdrive is ready at once
  CreateHUD(&gPlayerState);
  if (ship) EnterSector(ship->sectorX, ship->sectorY);
  UpdateCameraFromPlayerShip();
  SetDestBlendDirect(kBlendInvSrcAlpha);

  if (gFirstRun) {
    OpenWelcomePopup(&gGameloopUi);
    gLastFrameTick = 0;
    gSystemFrameFn = RunGameLoopMenuFrame;
    gFirstRun = 0;
    return;
  }
  ShowWelcomeLine(kWelcomeGreetingLine, ship ? ship->name : "");
  gSystemFrameFn = RunFlightFrame;
  gLastFrameTick = 0;
}

void ShowNextWelcomePage(UiSystem* ui) {
  ClearCurrentWindowSprites(ui);
  std::swap(ui->currentWindow, ui->previousWindow);
  UiWindow& win = ui->windows[0];
  ShowButton(win.elements[kWelcomeNextButton], false);
  ShowButton(win.elements[kWelcomeCloseButton], true);
  win.focus = kWelcomeCloseButton;
  ShowMessage(ui, "[WELCOME]", kWelcomeSecondPage[0], kWelcomeSecondPage[1], kWelcomeSecondPage[2]);
}

void CloseWelcomePopup(UiSystem* ui) {
  ClearCurrentWindowSprites(ui);
  std::swap(ui->currentWindow, ui->previousWindow);
  ResetUiWindowStack(ui);
  RemoveCursorSprites(ui);
  ShowWelcomeLine(kWelcomeAfterPopupLine, nullptr);
  gSystemFrameFn = RunFlightFrame;
  gLastFrameTick = 0;
}

void RunGameLoopMenuFrame() { RunFlightPass({RunWelcomePopupStep, false, DrawMainSpriteList}); }
