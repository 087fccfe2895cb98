// The panel of one mission, an offer on the station's board or one the ship has accepted: who
// pays what, what is asked, where it ends and, once accepted, what is left to do.
#pragma once
#include <cstdint>

#include "engine/ui/ui_records.h"

constexpr int32_t kMissionPanelAccepted = 0;
constexpr int32_t kMissionPanelOffers = 2;

void DrawMissionInfoPanel(UiSystem* ui, int32_t mode);
