// The screen system of the popup over flight: its one window is the welcome popup of a first
// launch, two buttons on the same place, one turning the page and one closing.
#pragma once

#include "flight/flight_launch.h"   // gGameloopUi

void InitGameloopUi();
