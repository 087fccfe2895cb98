#include "screens/station/ship_screen_switch.h"

#include "engine/device_recovery.h"
#include "engine/engine_record.h"
#include "engine/frame.h"
#include "engine/input.h"
#include "engine/music.h"
#include "engine/render_core.h"
#include "engine/scene_drawing.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/sprite_drawing.h"
#include "engine/sprite_lists.h"
#include "engine/ui/ui_elements.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_records.h"
#include "engine/ui/ui_windows.h"
#include "flight/arcade.h"
#include "flight/flight_frame.h"
#include "flight/ships/crew.h"
#include "flight/ships/flight_globals.h"
#include "flight/ships/ship_list.h"
#include "flight/ships/ship_record.h"
#include "flight/ships/ship_sounds.h"
#include "galaxy/hyper_map.h"
#include "galaxy/player_state.h"
#include "galaxy/sector_grid.h"
#include "platform/graphics_device.h"
#include "platform/graphics_types.h"
#include "screens/station/services/crew_wages.h"
#include "screens/station/ship_windows.h"
#include "screens/title_state.h"
#include "screens/ui_systems.h"

namespace {

constexpr uint32_t kBackdropSlot = 362;
constexpr uint32_t kShipScreenMusicTrack = 3;
// The ship page's exit button (in space) and its two footer labels, one for each case.
constexpr uint32_t kShipPageExitButton = 9;
constexpr uint32_t kShipPageDockedFooter = 11;
constexpr uint32_t kShipPageSpaceFooter = 12;
constexpr uint32_t kHangarCraftSellButton = 1;
// The station page's services that differ between police stations and the others.
constexpr uint32_t kStationGoodsMarket = 4;
constexpr uint32_t kStationMostWanted = 5;
constexpr uint32_t kStationHiring = 6;
constexpr uint32_t kStationLegalStatus = 7;

void Show(UiSystem* ui, uint32_t window, uint32_t element, bool on) {
  UiElement& e = ui->windows[window].elements[element];
  e.inUse = on ? kUiYes : 0;
  e.focusable = on ? kUiYes : 0;
}

// A label is shown or hidden but never takes the focus: the keys would rest on it with nothing
// highlighted and Enter doing nothing.
void ShowLabel(UiSystem* ui, uint32_t window, uint32_t element, bool on) {
  UiElement& e = ui->windows[window].elements[element];
  e.inUse = on ? kUiYes : 0;
  e.focusable = 0;
}

// Every ship that holds sound channels or may come to: those in space, those in hangars (at
// any depth) and those for sale in the stations' markets.
void ForEachShipAnywhere(ShipRecord* list, void (*fn)(ShipRecord*), int depth = 0) {
  if (depth > 8) return;   // hangars within hangars stop somewhere
  for (ShipRecord* ship = list; ship; ship = ship->next) {
    fn(ship);
    ForEachShipAnywhere(ship->hangar, fn, depth + 1);
    if (ship->market) ForEachShipAnywhere(ship->market->shipsForSale, fn, depth + 1);
  }
}

void ChoosePages(UiSystem* ui) {
  const bool docked = ui->dockedStation != nullptr;
  if (docked) {
    ShowElementsOpeningWindow(ui, kStationPage);
    ui->currentWindow = kStationPage;
  } else {
    HideElementsOpeningWindow(ui, kStationPage);
    ui->currentWindow = kShipPage;
  }
  ui->previousWindow = ui->currentWindow;
  Show(ui, kShipPage, kShipPageExitButton, !docked);
  ShowLabel(ui, kShipPage, kShipPageSpaceFooter, !docked);
  ShowLabel(ui, kShipPage, kShipPageDockedFooter, docked);
  Show(ui, kHangarCraftPopup, kHangarCraftSellButton, docked);
  if (docked) {
    const bool police = ui->dockedStation->role == kRolePoliceStation;
    for (uint32_t e = kStationGoodsMarket; e <= kStationLegalStatus; ++e) Show(ui, kStationPage, e, true);
    Show(ui, kStationPage, police ? kStationGoodsMarket : kStationMostWanted, false);
    Show(ui, kStationPage, police ? kStationHiring : kStationLegalStatus, false);
    for (uint32_t w = kMostWantedWindow; w <= kMissionBoardWindow; ++w) RewindListRows(ui, w);
  }
  DrawCurrentWindow(ui);
  if (docked) PayCrewWagesOnDocking(ui);
}

void PauseAllSound() {
  for (SoundSlot& slot : gSoundSlots) PauseSoundSlot(&slot);
  ForEachShipAnywhere(gShipList, PauseShipSoundChannels);
}

void ResumeAllSound() {
  for (SoundSlot& slot : gSoundSlots) ResumeSoundSlot(&slot);
  ForEachShipAnywhere(gShipList, ResumeShipSoundChannels);
}

// The scene with the map open: the map covers the whole screen, so the windows under it are
// not drawn (the backdrop and the map's texts are), nor the screens' cursor, which stands still
// meanwhile: the map's own pointer, drawn over its cells, takes its place. The map through its
// own view.
void DrawShipScreenMapScene() {
  GfxBeginScene();
  for (const SpriteNode* n = gEngine.mainSprites; n; n = n->next) {
    const bool cursor = n->model == &gEngine.models[kUiCursorSlot] || n->model == &gEngine.models[kUiCursorTwinSlot];
    if (UiWindowOfTag(n->tag) == kUiWindowCount && !cursor) DrawSpriteCulled(n);
  }
  SetMapView();
  SetDestBlendDirect(kBlendInvSrcAlpha);
  DrawHyperMapSprites();
  GfxEndScene();
}

// The ship-status key in space: back to flight unless a hangar craft still waits for its pilot.
void TestShipStatusKey(UiSystem* ui) {
  if (ui->dockedStation || ui->inputState != kUiInputMenus) return;
  if (!IsKeyNewlyPressed(gControlKeys[kActionShipStatus])) return;
  if (FirstCraftAwaitingPilot(ui->shownShip)) {
    ShowMessage(ui, "[EXIT SHIP DISPLAY]", 1, 0, 0);
    // The key was read after the screens' own input of this update: primed again, it does
    // not close the message as the back key in the next one.
    PollInput();
    return;
  }
  ReturnToFlight();
}

}  // namespace

namespace {
// Someone aboard the mother ship the craft crew page can send over: off duty already, or on
// duty and free to stand down (anyone but the pilot). Passengers and prisoners cannot go.
bool HasCrewToSpare(const ShipRecord* ship) {
  for (const CrewMember* c = ship->crew; c; c = c->next)
    if ((c->state == kCrewOnDuty || c->state == kCrewOffDuty) && c != ship->captain) return true;
  return false;
}
}  // namespace

// A craft nobody can be put aboard from these screens would keep the player here for good: it
// stays in the hangar instead. One with a crew post, and somebody aboard or a berth for a spare
// hand of the mother ship, waits for its pilot.
ShipRecord* FirstCraftAwaitingPilot(const ShipRecord* ship) {
  if (!ship) return nullptr;
  const bool spare = HasCrewToSpare(ship);
  for (ShipRecord* craft = ship->hangar; craft; craft = craft->next)
    if (!craft->captain && craft->hull && craft->hull->crewPosts > 0 &&
        (craft->crew || (spare && craft->freeBerths > 0)))
      return craft;
  return nullptr;
}

void EnterShipScreen() {
  if (gSystemFrameFn == RunShipScreenFrame) return;
  UiSystem* ui = &gShipUi;
  // A map left open in flight (the autopilot docking under it) closes first, while its texts
  // are still in the main list: the screens open their own map on a clean state.
  if (gHyperMap.open) {
    if (gHyperMap.ship) gHyperMap.ship->inputMode = kInputFlight;
    CloseShipScreenMap(ui);
  }
  SwapParkedSprites();
  AddSprite(&gEngine.models[kBackdropSlot], 1);
  ui->selectedCraft = nullptr;
  AddCursorSprites(ui);
  ui->inputState = kUiInputMenus;
  ResetUiWindowStack(ui);
  ChoosePages(ui);
  PauseAllSound();
  if (gMusicPlayer.current == 0) PlayMusicTrack(kShipScreenMusicTrack);
  PollInput();
  SetDestBlendDirect(kBlendInvSrcAlpha);
  gLastFrameTick = 0;
  gSystemFrameFn = RunShipScreenFrame;
}

void ReturnToFlight() {
  if (gSystemFrameFn != RunShipScreenFrame) return;
  if (gMusicPlayer.current == kShipScreenMusicTrack + 1) StopMainMusicStream();
  ResumeAllSound();
  PollInput();
  EmptySpriteList(&gEngine.mainSprites);
  ForgetCursorSprites(&gShipUi);
  SwapParkedSprites();
  EmptySpriteList(&gEngine.parkedSprites);
  // The map may have left its fixed view behind: flight draws through the ship's view.
  UpdateCameraFromPlayerShip();
  gSystemFrameFn = gPlayerState.gameMode == kGameModeArcade ? RunArcadeFrame : RunFlightFrame;
  gLastFrameTick = 0;
}

void RunShipScreenFrame() {
  if (BeginFrame()) {
    BeginUpdateStep();
    UpdateUiInput(&gShipUi);
    // A button may have left the screens; what follows belongs to the screens only then.
    const bool stayed = gSystemFrameFn == RunShipScreenFrame;
    PollInput();
    if (stayed) TestShipStatusKey(&gShipUi);
    RecoverLostDevice();
    ++gGameTick;   // also in the update that leaves for the title
  }
  FinishFrame(gHyperMap.open && gSystemFrameFn == RunShipScreenFrame ? DrawShipScreenMapScene : nullptr);
}

void OpenShipScreenMap(UiSystem* ui) {
  if (!ui->shownShip) return;
  OpenHyperMap(&gHyperMap, ui->shownShip, gSectors);
  DrawHyperMap(&gHyperMap);
  // The page's own lines say what Esc does on the page; over the map Esc does nothing, and the
  // map tells how it closes.
  DrawHyperMapCaptions(kShipScreenMapCaptions, 2);
}

void CloseShipScreenMap(UiSystem*) { CloseHyperMap(&gHyperMap); }

void UpdateShipScreenMap(UiSystem*) { UpdateHyperMapInput(&gHyperMap); }

void ToggleShipScreenMapLegend(UiSystem*) { ToggleHyperMapLegend(&gHyperMap); }
