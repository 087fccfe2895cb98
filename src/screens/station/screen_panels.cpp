#include "screens/station/screen_panels.h"

#include "catalogues/item_defs.h"
#include "engine/ui/ui_windows.h"
#include "screens/screen_lists.h"

namespace {

void Enable(UiElement& e, bool on) {
  e.inUse = on ? kUiYes : 0;
  e.focusable = on ? kUiYes : 0;
}

// The stack the popup stands for: the focused row of the window under it, counted over the
// list of that kind; null when the row has no entry (the list may have shrunk).
const ItemStack* PopupStack(const UiSystem* ui, uint32_t kind) {
  uint32_t entry = 0;
  if (!FocusedListEntry(ui, ui->previousWindow, &entry)) return nullptr;
  return ListStack(ui, kind, entry);
}

// The ship's cargo: no jettison while docked, nor of mission cargo.
void CargoPanel(UiSystem* ui) {
  const ItemStack* s = PopupStack(ui, kUiListCargo);
  Enable(CurrentUiWindow(ui).elements[0], !ui->dockedStation && !(s && s->item->type == 2));
}

// A fitted item: repair only while docked and only when it is damaged.
void UpgradePanel(UiSystem* ui) {
  const ItemStack* s = PopupStack(ui, kUiListEquipment);
  if (s) Enable(CurrentUiWindow(ui).elements[1], ui->dockedStation && (s->flags & kStackDamaged));
}

}  // namespace

void InstallScreenPanels() {
  gUiPanelRoutines[kUiPanelCargo] = CargoPanel;
  gUiPanelRoutines[kUiPanelUpgrade] = UpgradePanel;
  gUiPanelRoutines[kUiPanelUpgradeDescription] = UpgradePanel;
}
