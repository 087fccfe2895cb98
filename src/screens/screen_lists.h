// The game lists the screen rows show, which live above the screen framework: the ship's
// equipment, cargo, crew and hangar, the selected craft's crew, the market's goods, equipment,
// ships for sale and people for hire, the graveyard and the saved games. Installed into the framework's list sources at start-up.
#pragma once
#include <cstdint>

#include "engine/ui/ui_records.h"

struct ItemStack;

void InstallScreenListSources();
// Entry k of a stack list kind (equipment, cargo, market goods or equipment); null past it.
// The stack is the game's own, for the services that trade it.
ItemStack* ListStack(const UiSystem* ui, uint32_t kind, uint32_t entry);
