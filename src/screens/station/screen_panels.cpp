#include "screens/station/screen_panels.h"

#include "catalogues/item_defs.h"
#include "engine/ui/ui_windows.h"
#include "screens/station/career_panels.h"
#include "screens/station/info_panels.h"
#include "screens/station/ship_panel.h"

namespace {

void Enable(UiElement& e, bool on) {
  e.inUse = on ? kUiYes : 0;
  e.focusable = on ? kUiYes : 0;
}

// The ship's cargo: no jettison while docked, nor of mission cargo.
void CargoPanel(UiSystem* ui) {
  const ItemStack* s = ChosenStack(ui, kUiListCargo);
  Enable(CurrentUiWindow(ui).elements[0], !ui->dockedStation && !(s && s->item && s->item->type == 2));
}

// A fitted item: repair only while docked and only when it is damaged.
void UpgradePanel(UiSystem* ui) {
  const ItemStack* s = ChosenStack(ui, kUiListEquipment);
  if (s) Enable(CurrentUiWindow(ui).elements[1], ui->dockedStation && (s->flags & kStackDamaged));
}

}  // namespace

void InstallScreenPanels() {
  for (UiCallback& routine : gUiPanelRoutines) routine = nullptr;
  gUiPanelRoutines[kUiPanelShip] = DrawShipInfoPanel;
  // Of the popups' panels only the buttons are set so far; their texts, and the panels of
  // kinds 2 to 5, 7 and 10 to 19, come with the services they describe.
  gUiPanelRoutines[kUiPanelCargo] = CargoPanel;
  gUiPanelRoutines[kUiPanelUpgrade] = UpgradePanel;
  gUiPanelRoutines[kUiPanelUpgradeDescription] = UpgradePanel;
  gUiPanelRoutines[kUiPanelSaveQuit] = DrawSaveQuitInfoPanel;
  gUiPanelRoutines[kUiPanelNewborn] = DrawNewbornInfoPanel;
  gUiPanelRoutines[kUiPanelGrave] = DrawChosenGraveInfoPanel;
  gUiPanelRoutines[kUiPanelLastGrave] = DrawLastGraveInfoPanel;
}
