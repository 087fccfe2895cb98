#include "screens/station/screen_panels.h"

#include "catalogues/item_defs.h"
#include "engine/ui/ui_windows.h"
#include "screens/station/hull_panels.h"
#include "screens/station/info_panels.h"
#include "screens/station/ship_panel.h"
#include "screens/station/upgrade_panels.h"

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
void ShowRepairButton(UiSystem* ui, const ItemStack* s) {
  if (s) Enable(CurrentUiWindow(ui).elements[1], ui->dockedStation && (s->flags & kStackDamaged));
}
void UpgradePanel(UiSystem* ui) { ShowRepairButton(ui, DrawUpgradeInfoPanel(ui, kUpgradeFitted)); }
void UpgradeDescriptionPanel(UiSystem* ui) { ShowRepairButton(ui, DrawUpgradeDescriptionPanel(ui, kUpgradeFitted)); }
// Fitting and removing are always offered: the callbacks word their own refusals.
void UpgradeForSalePanel(UiSystem* ui) { DrawUpgradeInfoPanel(ui, kUpgradeForSale); }
void UpgradeForSaleDescriptionPanel(UiSystem* ui) { DrawUpgradeDescriptionPanel(ui, kUpgradeForSale); }
void HullPanel(UiSystem* ui) { DrawHullInfoPanel(ui, kHullEveryShip); }
void HullEquipmentPanel(UiSystem* ui) { DrawHullEquipmentPanel(ui, kHullEveryShip); }
void CraftHullPanel(UiSystem* ui) { DrawHullInfoPanel(ui, kHullForHangar); }
void CraftHullEquipmentPanel(UiSystem* ui) { DrawHullEquipmentPanel(ui, kHullForHangar); }

}  // namespace

void InstallScreenPanels() {
  for (UiCallback& routine : gUiPanelRoutines) routine = nullptr;
  gUiPanelRoutines[kUiPanelShip] = DrawShipInfoPanel;
  // Of the cargo popup only the buttons are set so far; its texts, and the panels of kinds 2
  // to 5, 7, 12 to 14 and 19 to 23, come with the services they describe.
  gUiPanelRoutines[kUiPanelCargo] = CargoPanel;
  gUiPanelRoutines[kUiPanelUpgrade] = UpgradePanel;
  gUiPanelRoutines[kUiPanelUpgradeDescription] = UpgradeDescriptionPanel;
  gUiPanelRoutines[kUiPanelUpgradeForSale] = UpgradeForSalePanel;
  gUiPanelRoutines[kUiPanelUpgradeForSaleDescription] = UpgradeForSaleDescriptionPanel;
  gUiPanelRoutines[kUiPanelHull] = HullPanel;
  gUiPanelRoutines[kUiPanelHullEquipment] = HullEquipmentPanel;
  gUiPanelRoutines[kUiPanelCraftHull] = CraftHullPanel;
  gUiPanelRoutines[kUiPanelCraftHullEquipment] = CraftHullEquipmentPanel;
}
