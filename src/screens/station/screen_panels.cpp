#include "screens/station/screen_panels.h"

#include "catalogues/item_defs.h"
#include "engine/ui/ui_windows.h"
#include "flight/crew.h"
#include "flight/ship_record.h"
#include "screens/station/info_panels.h"
#include "screens/station/legal_panels.h"
#include "screens/station/mission_panel.h"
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

void MissionOfferPanel(UiSystem* ui) { DrawMissionInfoPanel(ui, kMissionPanelOffers); }
void AcceptedMissionPanel(UiSystem* ui) { DrawMissionInfoPanel(ui, kMissionPanelAccepted); }

// Fines are paid only by a captain who has some.
void LegalStatusPanel(UiSystem* ui) {
  const CrewMember* captain = ui->shownShip ? ui->shownShip->captain : nullptr;
  if (captain) DrawLegalStatusPanel(ui);
  Enable(CurrentUiWindow(ui).elements[0], captain && captain->finePoints > 0);
}

}  // namespace

void InstallScreenPanels() {
  for (UiCallback& routine : gUiPanelRoutines) routine = nullptr;
  gUiPanelRoutines[kUiPanelShip] = DrawShipInfoPanel;
  // Of some popups' panels only the buttons are set so far; their texts, and the panels of
  // kinds 2 to 5, 7, 10, 11 and 15 to 18 and 20 to 23, come with the services they describe.
  gUiPanelRoutines[kUiPanelCargo] = CargoPanel;
  gUiPanelRoutines[kUiPanelUpgrade] = UpgradePanel;
  gUiPanelRoutines[kUiPanelUpgradeDescription] = UpgradePanel;
  gUiPanelRoutines[kUiPanelMissionOffer] = MissionOfferPanel;
  gUiPanelRoutines[kUiPanelMission] = AcceptedMissionPanel;
  gUiPanelRoutines[kUiPanelWanted] = DrawWantedInfoPanel;
  gUiPanelRoutines[kUiPanelLegalStatus] = LegalStatusPanel;
}
