/*
 * Gates the docked services and carries their answers to the screen. A service first asks
 * DockedFor, then either refuses through the message box or closes its popup over a freshly drawn
 * list. Composed messages go through the one scratch string of gTextBank: the box is opened, then
 * each row is reset, appended to and drawn before the next is begun.
 */
#include "screens/station/services/service_kit.h"

#include "engine/fonts.h"
#include "engine/text_bank.h"
#include "engine/text_format.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/ships/ship_record.h"
#include "galaxy/person_names.h"
#include "screens/station/panels/info_panels.h"
#include "screens/station/ship_windows.h"

namespace {

// The rows of the message box, as its own lines stand.
constexpr float kRowY[3] = {0.125f, 0.1875f, 0.25f};

// The popups and the messages of their own come after the pages among the ship windows.
bool OverlayOpen(const UiSystem* ui) { return CurrentUiWindowIndex(ui) >= kEquipmentPopup; }

}   // namespace

bool DockedFor(const UiSystem* ui, DockedNeeds needs) {
  const ShipRecord* ship = ui->shownShip;
  const ShipRecord* station = ui->dockedStation;
  if (!ship || !station) return false;
  if (needs.hull && !ship->hull) return false;
  if (needs.market && !station->market) return false;
  return needs.role == 0 || station->role == needs.role;
}

void CloseServiceOverlay(UiSystem* ui) {
  // Closing comes first, so that clearing and drawing act on the page below and not on the popup.
  CloseCurrentWindow(ui);
  ClearCurrentWindowSprites(ui);
  DrawCurrentWindow(ui);
}

void Refuse(UiSystem* ui, const char* section, uint32_t line1, uint32_t line2, uint32_t line3) {
  if (OverlayOpen(ui)) CloseServiceOverlay(ui);
  ShowMessage(ui, section, line1, line2, line3);
}

uint32_t ServiceSection(const UiSystem* ui, const char* key) { return FindInfoPanelSection(ui, key); }

void OpenComposedMessage(UiSystem* ui) { ShowMessage(ui, nullptr, 0, 0, 0); }

void DrawComposedRow(UiSystem* ui, uint32_t row) {
  if (row >= 3) return;
  const UiWindow& win = ui->windows[0];
  if (win.font) gTextBank.font = win.font;
  DrawScratchTextCentred(&gTextBank, UiPanelTag(0), win.originX + 0.5f, win.originY - kRowY[row]);
  // The text bank is shared, so the font goes back to Tahoma rather than staying the box's own for
  // whatever is drawn next.
  gTextBank.font = &gTahomaFont;
}

void DrawAmountRow(UiSystem* ui, uint32_t row, uint32_t section, uint32_t line, int32_t amount) {
  ResetScratch(&gTextBank);
  AppendServiceLine(section, line);
  AppendSpace(&gTextBank);
  AppendMoney(&gTextBank, amount);
  AppendDot(&gTextBank);
  DrawComposedRow(ui, row);
}

void AppendServiceLine(uint32_t section, uint32_t line) {
  // The sum is taken in 64 bits: in 32 a huge line number could wrap round and pass the check.
  if (section != 0 && static_cast<uint64_t>(section) + line < gTextBank.lineCount)
    AppendTextLine(&gTextBank, section + line);
}

void AppendPersonNameAndBlank(const CrewMember* person) {
  char name[kPersonTextSize] = {};
  MakePersonName(person, name);
  AppendString(&gTextBank, name);
  AppendSpace(&gTextBank);
}
