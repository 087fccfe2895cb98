// The panels that put a price on a person's head: the captain's legal standing at a police
// station, and one pilot of the most-wanted board.
#pragma once

#include <cstdint>

#include "engine/ui/ui_records.h"

// What one fine point costs to pay off, and so what the panel says is owed.
constexpr int32_t kCreditsPerFinePoint = 15;

void DrawLegalStatusPanel(UiSystem* ui);
void DrawWantedInfoPanel(UiSystem* ui);
