// Buying equipment for the ship a unit at a time, selling it back and paying to repair it, at
// the station the player is docked at. The callbacks are declared with the other ship-screen
// buttons.
#include <cstdint>

#include "catalogues/hull_defs.h"
#include "catalogues/item_defs.h"
#include "engine/sound.h"
#include "engine/ui/ui_messages.h"
#include "flight/ships/item_stacks.h"
#include "flight/ships/ship_record.h"
#include "galaxy/accounts.h"
#include "galaxy/missions.h"
#include "galaxy/station_economy.h"
#include "galaxy/station_stock.h"
#include "galaxy/traffic_record.h"
#include "screens/station/panels/info_panels.h"
#include "screens/station/services/parked_radar.h"
#include "screens/station/services/service_kit.h"
#include "screens/station/ship_actions.h"
#include "screens/station/ship_windows.h"

namespace {

constexpr const char* kFitSection = "[FIT UPGRADE]";
constexpr uint32_t kLineNoRoom = 1;
constexpr uint32_t kLineCannotAfford = 2;
// Lines 3 to 31 say which slot is taken or missing: see CheckSlot.
constexpr const char* kRemoveSection = "[REMOVE UPGRADE]";
constexpr uint32_t kLineBuiltIn = 1;   // and the next
constexpr const char* kRepairSection = "[REPAIR UPGRADE]";
constexpr uint32_t kLineCannotAffordRepair = 1;   // and the next

// TrafficRecord.reveal of a mission's target.
constexpr int32_t kTargetHidden = 0;
constexpr int32_t kTargetTracked = -2;

// The lines of a refusal; line1 0 for none.
struct Refusal {
  uint32_t line1 = 0, line2 = 0, line3 = 0;
};

// The station's stack of the equipment row the overlay was opened for.
ItemStack* ChosenForSale(const UiSystem* ui) {
  if (!DockedFor(ui, {.market = true})) return nullptr;
  ItemStack* s = ChosenStack(ui, kUiListMarketEquipment);
  return s && s->item ? s : nullptr;
}

bool AnyFree(ItemStack* const* slots, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i)
    if (!slots[i]) return true;
  return false;
}

// Whether the ship has a slot for one more unit of the item, and if not which lines say so.
// Of two reasons the fitted item is named before the hull's mount or size.
Refusal CheckSlot(const ShipRecord* ship, const ItemDef* item) {
  const HullDef* hull = ship->hull;
  switch (item->type) {
    case kItemArmour:
      if (ship->armourSlot && ship->armourSlot->item && ship->armourSlot->item->id != item->id) return {30, 31};
      return {};
    case kItemForwardWeapon:
      if (ship->forwardWeaponSlot) return {3, 4};
      if (!hull || hull->forwardMount == 0) return {5, 6};
      return {};
    case kItemTurretWeapon:
      return AnyFree(ship->turretSlots, TurretCount(ship)) ? Refusal{} : Refusal{8};
    case kItemMissile: {
      const uint32_t launchers = hull ? (hull->launcherCount < kShipLauncherSlots ? hull->launcherCount : kShipLauncherSlots) : 0;
      return AnyFree(ship->launcherSlots, launchers) ? Refusal{} : Refusal{7};
    }
    case kItemHyperdrive: return ship->hyperdriveSlot ? Refusal{9, 10} : Refusal{};
    case kItemThruster:
      if (ship->thrusterSlot) return {11, 12};
      if (!hull || item->size != hull->defaultThrusterSize) return {13, 14, 15};
      return {};
    case kItemGenerator: return ship->generatorSlot ? Refusal{16, 17} : Refusal{};
    case kItemShield: return ship->shieldSlot ? Refusal{18, 19} : Refusal{};
    case kItemCountermeasure: return ship->countermeasureSlot ? Refusal{20, 21} : Refusal{};
    case kItemBeam: return ship->hooverSlot ? Refusal{22, 23} : Refusal{};
    case kItemScanner: return ship->scannerSlot ? Refusal{24, 25} : Refusal{};
    case kItemRadar: return ship->radarSlot ? Refusal{26, 27} : Refusal{};
    case kItemEscapePod: return ship->escapePodSlot ? Refusal{28, 29} : Refusal{};
    default: return {};   // robots and personal items take no slot
  }
}

bool IsTrackingScanner(const ItemDef* item) { return item->type == kItemScanner && (item->scanFlags & kScanTracking); }

// A tracking scanner marks or unmarks the people the ship's missions are after: an unknown
// target becomes tracked, and removing the scanner forgets only what it tracked.
void RetrackMissionTargets(const ShipRecord* ship, int32_t from, int32_t to) {
  for (MissionRecord* m = ship->missions; m; m = m->next) {
    if (m->kind < kMissionFreePrisoner || m->kind > kMissionKillCrew || !m->target) continue;
    if (m->target->reveal == from) m->target->reveal = to;
  }
}

// The quest item is sold where it was bought: a station that sold one no longer counts, one
// that buys one back counts again, once.
void QuestItemBought(uint32_t stationSeed) {
  for (uint32_t& seed : gQuestStations)
    if (seed == stationSeed) {
      seed = 0;
      return;
    }
}
void QuestItemSold(uint32_t stationSeed) {
  for (uint32_t seed : gQuestStations)
    if (seed == stationSeed) return;
  for (uint32_t& seed : gQuestStations)
    if (seed == 0) {
      seed = stationSeed;
      return;
    }
}

}  // namespace

void FitUpgradeFromList(UiSystem* ui) {
  if (!ui) return;
  OpenWindow(ui, kEquipmentForSalePopup);
  FitUpgrade(ui);
}

void RemoveUpgradeFromList(UiSystem* ui) {
  if (!ui) return;
  OpenWindow(ui, kEquipmentForSalePopup);
  RemoveUpgrade(ui);
}

void FitUpgrade(UiSystem* ui) {
  if (!ui) return;
  ItemStack* goods = ChosenForSale(ui);
  if (!goods || goods->count == 0) return;
  ShipRecord* ship = ui->shownShip;
  ItemDef* item = goods->item;
  // Room, then money (the list price, not the market's), then the slot.
  if (ship->freeCargo < item->size) return Refuse(ui, kFitSection, kLineNoRoom);
  if (ship->credits < item->price) return Refuse(ui, kFitSection, kLineCannotAfford);
  const Refusal slot = CheckSlot(ship, item);
  if (slot.line1 != 0) return Refuse(ui, kFitSection, slot.line1, slot.line2, slot.line3);
  // A stack already at the most it counts takes no more: as good as a full hold.
  if (!AddItemUnit(ship, item)) return Refuse(ui, kFitSection, kLineNoRoom);
  ship->credits = AddCredits(ship->credits, -int64_t{item->price});
  goods->count -= 1;
  if (item->type == kItemRadar) RefreshParkedRadar();
  if (item == gQuestItem) QuestItemBought(ui->dockedStation->seed);
  if (IsTrackingScanner(item)) RetrackMissionTargets(ship, kTargetHidden, kTargetTracked);
  CloseServiceOverlay(ui);
}

void RemoveUpgrade(UiSystem* ui) {
  if (!ui) return;
  ItemStack* goods = ChosenForSale(ui);
  if (!goods) return;
  ShipRecord* ship = ui->shownShip;
  ItemDef* item = goods->item;
  ItemStack* held = HeldStackOf(ship, item);
  if (!held) return;
  if (item->flags & kItemFixed) return Refuse(ui, kRemoveSection, kLineBuiltIn, kLineBuiltIn + 1);
  const int32_t p = item->price;
  const int32_t refund = (held->flags & kStackDamaged) ? p / 2 - p / 4 : p / 2;
  if (item == gQuestItem) QuestItemSold(ui->dockedStation->seed);
  if (IsTrackingScanner(item)) RetrackMissionTargets(ship, kTargetTracked, kTargetHidden);
  ship->credits = AddCredits(ship->credits, refund);
  AddGoodsToMarket(ui->dockedStation->market, item, 1);
  RemoveItemUnit(ship, held);
  // Only once the radar is off the ship can the HUD stop showing it.
  if (item->type == kItemRadar) RefreshParkedRadar();
  CloseServiceOverlay(ui);
}

void RepairUpgrade(UiSystem* ui) {
  if (!ui || !DockedFor(ui, {.market = true})) return;
  ItemStack* stack = ChosenStack(ui, kUiListEquipment);
  // Nothing is paid for a repair that would mend nothing.
  if (!stack || !stack->item || !(stack->flags & kStackDamaged)) return;
  ShipRecord* ship = ui->shownShip;
  const ItemDef* item = stack->item;
  // One unit's quarter price mends the whole stack.
  const int32_t cost = item->price / 4;
  if (ship->credits < cost) return Refuse(ui, kRepairSection, kLineCannotAffordRepair, kLineCannotAffordRepair + 1);
  ship->credits = AddCredits(ship->credits, -int64_t{cost});
  stack->flags &= static_cast<uint16_t>(~kStackDamaged);
  switch (item->type) {
    case kItemArmour:
      for (uint32_t q = 0; q < 4; ++q) ship->armour[q] = ship->armourMax[q];
      break;
    case kItemGenerator:
      if (ship->sparkSound.buffer) StopSoundSlot(&ship->sparkSound);
      break;
    case kItemRadar: ship->scanRangeSq = item->radarRangeSq; break;
    default: break;
  }
  CloseServiceOverlay(ui);
}
