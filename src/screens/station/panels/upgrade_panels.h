// The popups that describe a piece of equipment, fitted to the shown ship or for sale at the
// station: its figures by kind, price, resale value and repair cost, and its own description.
#pragma once
#include <cstdint>

#include "engine/ui/ui_records.h"

struct ItemStack;

// Which list the stack comes from: the shown ship's equipment, or the station's.
constexpr int32_t kUpgradeFitted = 0;
constexpr int32_t kUpgradeForSale = 2;

// Each returns the stack it showed; null, and nothing drawn, when the chosen row has none.
const ItemStack* DrawUpgradeInfoPanel(UiSystem* ui, int32_t mode);
const ItemStack* DrawUpgradeDescriptionPanel(UiSystem* ui, int32_t mode);

// Shots a weapon fires in a minute at the update length; a length or reload of 0 counts as 1.
uint32_t ShotsPerMinute(uint32_t msPerFrame, int32_t reload);
// The offset of a missile's homing line: 29 for unguided, one more per 512, at most 33.
uint32_t HomingLine(float homing);
