// The wages paid each time the ship screens open at a station (a person's wage by level is
// the crew's own figure, flight/crew.h).
#pragma once

struct UiSystem;

// The shown ship's crew, then its craft crews, paid from its credits; a crew not covered
// takes every credit and may desert. The message box tells what the docking took: the armour
// patched up and the wages, or the wages not covered and what the crew did about it.
void PayCrewWagesOnDocking(UiSystem* ui);
