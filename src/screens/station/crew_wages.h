// A person's wages and treatment by level, and the wages paid each time the ship screens open
// at a station.
#pragma once
#include <cstdint>

struct CrewMember;
struct UiSystem;

// By the person's level: the wage aboard the ship, aboard a hangar craft, and the treatment.
int32_t ShipCrewWage(const CrewMember* person);
int32_t CraftCrewWage(const CrewMember* person);
int32_t TreatmentCost(const CrewMember* person);

// The shown ship's crew, then its craft crews, paid from its credits; a crew not covered
// takes every credit and may desert. The message box tells what the docking took: the armour
// patched up and the wages, or the wages not covered and what the crew did about it.
void PayCrewWagesOnDocking(UiSystem* ui);
