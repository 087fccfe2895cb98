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

// What the shown ship pays for a ship for sale when it trades itself in: the sale price less
// the trade-in value of its hull and equipment. The craft it carries stay with it, so they
// are not paid for. Below 0 the yard pays the player.
int32_t PriceAfterTradeIn(const ShipRecord* forSale, const ShipRecord* tradedIn);
