#include "screens/station/panels/screen_panels.h"

#include "catalogues/item_defs.h"
#include "engine/ui/ui_windows.h"
#include "flight/ships/crew.h"
#include "flight/ships/ship_record.h"
#include "screens/career_panels.h"
#include "screens/station/panels/crew_cargo_panels.h"
#include "screens/station/panels/hull_panels.h"
#include "screens/station/panels/info_panels.h"
#include "screens/station/panels/legal_panels.h"
#include "screens/station/panels/mission_panel.h"
#include "screens/station/panels/ship_panel.h"
#include "screens/station/panels/upgrade_panels.h"

namespace {

void Enable(UiElement& e, bool on) {
  e.inUse = on ? kUiYes : 0;
  e.focusable = on ? kUiYes : 0;
}

// The ship's cargo: no jettison while docked, nor of mission cargo.
void CargoPanel(UiSystem* ui) {
  const ItemStack* s = DrawCargoInfoPanel(ui, kCargoPanelShip);
  Enable(CurrentUiWindow(ui).elements[0], !ui->dockedStation && !(s && s->item && s->item->type == 2));
}

void StationGoodsPanel(UiSystem* ui) { DrawCargoInfoPanel(ui, kCargoPanelStation); }

// The person popup's buttons: eject in space (never from a life pod), dismiss and heal while
// docked, the hand-overs by the station's kind, and one of the four duty buttons by state. With
// nobody on the row the buttons stay as they were.
void PersonPanel(UiSystem* ui) {
  enum { kEject, kDismiss, kImprison, kLiberate, kAssign, kRelieve, kHeal, kToPolice, kToPirates };
  const CrewMember* p = DrawCrewInfoPanel(ui, kCrewPanelShownShip);
  if (!p) return;
  UiElement* e = CurrentUiWindow(ui).elements;
  const bool docked = ui->dockedStation != nullptr;
  const bool working = p->state == kCrewOnDuty || p->state == kCrewOffDuty;
  const bool aboard = p->state == kCrewPassenger || p->state == kCrewPrisoner;
  const uint32_t role = docked ? ui->dockedStation->role : 0;
  Enable(e[kEject], !docked && !(ui->shownShip && ui->shownShip->role == kRoleLifePod));
  Enable(e[kDismiss], docked && working);
  Enable(e[kHeal], docked && (p->flags & kCrewWounded));
  Enable(e[kToPolice], aboard && role == kRolePoliceStation);
  Enable(e[kToPirates], aboard && role == kRolePirateBase);
  Enable(e[kRelieve], p->state == kCrewOnDuty);
  Enable(e[kAssign], p->state == kCrewOffDuty);
  Enable(e[kImprison], p->state == kCrewPassenger);
  Enable(e[kLiberate], p->state == kCrewPrisoner);
}

// A craft's person: on duty, only the relief; anyone else, the post and the move aboard.
void CraftPersonPanel(UiSystem* ui) {
  enum { kAssign, kRelieve, kToMotherShip };
  const CrewMember* p = DrawCrewInfoPanel(ui, kCrewPanelSelectedCraft);
  if (!p) return;
  UiElement* e = CurrentUiWindow(ui).elements;
  const bool onDuty = p->state == kCrewOnDuty;
  Enable(e[kRelieve], onDuty);
  Enable(e[kAssign], !onDuty);
  Enable(e[kToMotherShip], !onDuty);
}

// The hire button is the popup's own: the person's panel changes none of it.
void HirePanel(UiSystem* ui) { DrawCrewInfoPanel(ui, kCrewPanelForHire); }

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
  gUiPanelRoutines[kUiPanelFighter] = DrawFighterInfoPanel;
  gUiPanelRoutines[kUiPanelCrew] = PersonPanel;
  gUiPanelRoutines[kUiPanelCraftCrew] = CraftPersonPanel;
  gUiPanelRoutines[kUiPanelCrewForHire] = HirePanel;
  gUiPanelRoutines[kUiPanelCargo] = CargoPanel;
  gUiPanelRoutines[kUiPanelStationGoods] = StationGoodsPanel;
  gUiPanelRoutines[kUiPanelUpgrade] = UpgradePanel;
  gUiPanelRoutines[kUiPanelUpgradeDescription] = UpgradeDescriptionPanel;
  gUiPanelRoutines[kUiPanelUpgradeForSale] = UpgradeForSalePanel;
  gUiPanelRoutines[kUiPanelUpgradeForSaleDescription] = UpgradeForSaleDescriptionPanel;
  gUiPanelRoutines[kUiPanelHull] = HullPanel;
  gUiPanelRoutines[kUiPanelHullEquipment] = HullEquipmentPanel;
  gUiPanelRoutines[kUiPanelCraftHull] = CraftHullPanel;
  gUiPanelRoutines[kUiPanelCraftHullEquipment] = CraftHullEquipmentPanel;
  gUiPanelRoutines[kUiPanelSaveQuit] = DrawSaveQuitInfoPanel;
  gUiPanelRoutines[kUiPanelNewborn] = DrawNewbornInfoPanel;
  gUiPanelRoutines[kUiPanelGrave] = DrawChosenGraveInfoPanel;
  gUiPanelRoutines[kUiPanelLastGrave] = DrawLastGraveInfoPanel;
  gUiPanelRoutines[kUiPanelMissionOffer] = MissionOfferPanel;
  gUiPanelRoutines[kUiPanelMission] = AcceptedMissionPanel;
  gUiPanelRoutines[kUiPanelWanted] = DrawWantedInfoPanel;
  gUiPanelRoutines[kUiPanelLegalStatus] = LegalStatusPanel;
}
