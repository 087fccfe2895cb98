// The flight HUD of the player's ship: steering marker, docking ring, generator and hyperdrive
// indicators, the alert light and its siren, the radar with its sweep and blips, the armour and
// shield icons, the scrolling backdrop, and the key-help page laid over the scene. Every element
// is a main-list sprite with tag 9 (the key help: tag 7) whose handle lives in PlayerState.
// What the rest of flight calls is in flight/hud/hud_services.h; here is what the frames and the
// screens above flight call besides.
#pragma once
#include <cstdint>

#include "flight/hud/hud_models.h"
#include "flight/hud/hud_services.h"

struct PlayerState;

inline constexpr uint32_t kKeyHelpTag = 7;

// The blink alpha of an indicator at an update count: 1, 1, 0.7, 0.7, 0.4, 0.4, 0.7, 0.7.
float HudBlinkAlpha(uint32_t tick);

// One update: the message timer, then every element, then the backdrop scroll.
void UpdateHUD(PlayerState* player);
// The radar disc and sweep again after the equipment changed.
void RefreshRadarDisplay(PlayerState* player);
