// The panels that put a price on a person's head: the captain's legal standing at a police
// station, and one pilot of the most-wanted board.
#pragma once

#include "engine/ui/ui_records.h"

void DrawLegalStatusPanel(UiSystem* ui);
void DrawWantedInfoPanel(UiSystem* ui);
