// The rows of the boards: the ship's missions, the missions a station offers and the
// most-wanted list, each a list source of the screens; and the pilot a most-wanted entry
// stands for, as its row and its panel name him.
#pragma once

#include "flight/ships/crew.h"

struct TrafficRecord;

void InstallBoardListSources();
// The player's own captain when the entry is the player's ship; otherwise the record's pilot
// by its seed (one generator step, which gGenState is left at) and bounty.
CrewMember WantedPilot(const TrafficRecord* rec);
