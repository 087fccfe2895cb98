// The popups' panels of what a ship carries: a hangar craft (which becomes the selected
// craft), a cargo stack or a station commodity, and a person aboard, aboard the selected
// craft, or for hire. The cargo and crew panels return what they showed, null for nothing.
#pragma once
#include <cstdint>

struct CrewMember;
struct ItemStack;
struct UiSystem;

// Crew panel modes, by the list under the popup.
constexpr int32_t kCrewPanelShownShip = 0;
constexpr int32_t kCrewPanelSelectedCraft = 1;
constexpr int32_t kCrewPanelForHire = 2;
// Cargo panel modes.
constexpr int32_t kCargoPanelShip = 0;
constexpr int32_t kCargoPanelStation = 2;

void DrawFighterInfoPanel(UiSystem* ui);
const ItemStack* DrawCargoInfoPanel(UiSystem* ui, int32_t mode);
const CrewMember* DrawCrewInfoPanel(UiSystem* ui, int32_t mode);
