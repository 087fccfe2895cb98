// The popups of a ship for sale: its hull's figures with its price, and the equipment fitted
// to it. Either every ship the station sells, or only those the shown ship's hangar takes.
#pragma once
#include <cstdint>

#include "engine/ui/ui_records.h"

struct ShipRecord;

constexpr int32_t kHullEveryShip = 0;
constexpr int32_t kHullForHangar = 1;

// Nothing drawn when the chosen row shows no ship (or the ship has no hull).
void DrawHullInfoPanel(UiSystem* ui, int32_t mode);
void DrawHullEquipmentPanel(UiSystem* ui, int32_t mode);
