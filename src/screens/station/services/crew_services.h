// The crew services of the ship screens: the person, hiring and hangar-craft buttons, declared
// with the other button callbacks in ship_actions.h.
#pragma once

struct ShipRecord;
struct UiSystem;

// The selected craft while it is still in the shown ship's hangar; null otherwise.
ShipRecord* SelectedCraftAboard(const UiSystem* ui);
