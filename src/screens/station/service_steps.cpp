/*
 * Ends a service's popup, by redrawing the page beneath or by a refusal, and rebuilds the flight
 * radar.
 */
#include "screens/station/service_steps.h"

#include "engine/sprite_lists.h"
#include "engine/ui/ui_messages.h"
#include "engine/ui/ui_windows.h"
#include "flight/hud.h"
#include "galaxy/player_state.h"

void CloseOverlayOverRebuiltPage(UiSystem* ui) {
  CloseCurrentWindow(ui);
  ClearCurrentWindowSprites(ui);
  DrawCurrentWindow(ui);
}

void RefuseInOverlay(UiSystem* ui, const char* key, uint32_t line1, uint32_t line2, uint32_t line3) {
  CloseCurrentWindow(ui);
  ShowMessage(ui, key, line1, line2, line3);
}

void RefreshParkedRadar() {
  // The swaps come in pairs: without the second, the parked scene would stay swapped in.
  SwapParkedSprites();
  RefreshRadarDisplay(&gPlayerState);
  SwapParkedSprites();
}
