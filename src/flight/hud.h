// The flight HUD of the player's ship: steering marker, docking ring, generator and hyperdrive
// indicators, the alert light and its siren, the radar with its sweep and blips, the armour and
// shield icons, the scrolling backdrop, and the key-help page laid over the scene. Every element
// is a main-list sprite with tag 9 (the key help: tag 7) whose handle lives in PlayerState.
#pragma once
#include <cstdint>

#include "flight/hud_models.h"

struct PlayerState;

inline constexpr uint32_t kKeyHelpTag = 7;

// The blink alpha of an indicator at an update count: 1, 1, 0.7, 0.7, 0.4, 0.4, 0.7, 0.7.
float HudBlinkAlpha(uint32_t tick);

// Builds the HUD for the player's current ship (nothing without one).
void CreateHUD(PlayerState* player);
// Removes every HUD element, the target marks and read-out with them.
void DestroyHUD(PlayerState* player);
// One update: the message timer, then every element, then the backdrop scroll.
void UpdateHUD(PlayerState* player);
// The radar disc and sweep again after the equipment changed.
void RefreshRadarDisplay(PlayerState* player);
// While the HUD is up: the docking ring at the approach point of the port the player's ship
// holds (PlayerState.hudDockingRing).
void ShowDockingApproachMarker(PlayerState* player);
// While the HUD is up: red alert when red is not 0, else yellow, for duration more updates. A
// yellow request never lowers a red alert; alerts add up.
void RaiseAlert(PlayerState* player, int32_t red, uint32_t duration);
// Tells of the missile now armed in the player ship's selected launcher: the markers turn red
// and the missile's name is the message line.
void ShowMissileArmed(PlayerState* player);
// Shows the key-help page when hidden, removes it when shown (PlayerState.keyHelpShown).
void ToggleKeyHelp(PlayerState* player);
