// The crew services of the ship screens: wages on docking, and the person, hiring and
// hangar-craft buttons (declared with the other button callbacks in ship_actions.h), with the
// prices of a person's work and treatment.
#pragma once
#include <cstdint>

struct CrewMember;
struct ShipRecord;
struct UiSystem;

// By the person's level: the wage aboard the ship, aboard a hangar craft, and the treatment.
int32_t ShipCrewWage(const CrewMember* person);
int32_t CraftCrewWage(const CrewMember* person);
int32_t TreatmentCost(const CrewMember* person);

// Each time the screens open at a station: the shown ship's crew, then its craft crews, paid
// from its credits; a crew not covered takes every credit and may desert.
void PayCrewWagesOnDocking(UiSystem* ui);

// The selected craft while it is still in the shown ship's hangar; null otherwise.
ShipRecord* SelectedCraftAboard(const UiSystem* ui);
