// Steps the docked services share: how a service's popup ends (closed over the list page it was
// opened from and the page drawn again, or a refusal told in the message box over the page),
// and the flight HUD's radar rebuilt after the ship's radar changed.
#pragma once
#include <cstdint>

#include "engine/ui/ui_records.h"

// The overlay closes and the page under it is drawn anew from the changed list.
void CloseOverlayOverRebuiltPage(UiSystem* ui);
// The overlay closes, nothing changed, and the section's lines (0 for none) are shown.
void RefuseInOverlay(UiSystem* ui, const char* key, uint32_t line1, uint32_t line2 = 0, uint32_t line3 = 0);
// The HUD's radar rebuilt in the parked flight scene from the radar the player's ship now has.
void RefreshParkedRadar();
