// What the rest of flight asks of the HUD: its building and removal with the player's ship,
// alerts, the missile mark, the docking ring, the key help, the message line, the target
// read-out and the radio panel with its replies. The one header of the HUD's room that the
// ships, combat, the pilots and the galaxy may include: it includes nothing of the HUD and
// declares only calls, which the HUD's modules implement.
#pragma once
#include <cstdint>

struct PlayerState;

// ---- the HUD (flight/hud/hud.cpp) ---------------------------------------------------------------

// Builds the HUD for the player's current ship (nothing without one).
void CreateHUD(PlayerState* player);
// Removes every HUD element, the target marks and read-out with them.
void DestroyHUD(PlayerState* player);
// While the HUD is up: the docking ring at the approach point of the port the player's ship
// holds (PlayerState.hudDockingRing).
void ShowDockingApproachMarker(PlayerState* player);
// While the HUD is up: red alert when red is not 0, else yellow, for duration more updates. A
// yellow request never lowers a red alert; alerts add up.
void RaiseAlert(PlayerState* player, int32_t red, uint32_t duration);
// Tells of the missile now armed in the player ship's selected launcher: the markers turn red
// and the missile's name is the message line.
void ShowMissileArmed(PlayerState* player);
// While the HUD is up: the markers back to green, no launcher being armed any more (the
// missile has left).
void ShowNoMissileArmed(PlayerState* player);
// Shows the key-help page when hidden, removes it when shown (PlayerState.keyHelpShown).
void ToggleKeyHelp(PlayerState* player);

// ---- the message line (flight/hud/message_line.cpp) ---------------------------------------------

// For callers that play no sound of their own with the line.
inline constexpr uint32_t kMessageLineSilent = 0xFFFFFFFFu;

// Plays the global sound slot once from its start (kMessageLineSilent: none), fades the old line
// out, draws text centred in its place fading in and restarts player's timer (player may be
// null: then no timer runs).
void ShowMessageText(PlayerState* player, const char* text, uint32_t soundSlot);
// The same with line `line` of gTextBank, centred by its measured width.
void ShowMessageTextLine(PlayerState* player, uint32_t line, uint32_t soundSlot);
// The scratch string of gTextBank as the message line, with the message sound.
void ShowScratchMessage(PlayerState* player);

// ---- the target read-out (flight/hud/target_info.cpp) -------------------------------------------
// Kept in step with the first entry of the player ship's target list by the callers that
// change it.

// The short text and the marks for the first target.
void ShowTargetInfo(PlayerState* player);
// The same for the second target, just before the first leaves the list, so the display
// already shows the one that moves up.
void ShowNextTargetInfo(PlayerState* player);
// No target: the texts and marks go, and a radio page that names or talks to the target is
// redrawn without it or closed.
void ClearTargetInfo(PlayerState* player);
// The scanner read-out of the first target; the scan key has checked the scanner and paid its
// energy.
void ScanTarget(PlayerState* player);
// Back from the read-out to the short text.
void HideScanReadout(PlayerState* player);

// ---- the radio panel (flight/hud/radio_panel.cpp) -----------------------------------------------

// Shows page mode of the panel: 1 the choice, 2 general calls, 3 calls to the target; 0 (or any
// other value) only closes it. Page 3 without a player's ship or a target closes the panel and
// hands the ship back to the flight controls.
void DrawRadioPanel(PlayerState* player, uint32_t mode);
// A reply that is one text line, spoken in voice 0 or 1 (the two radio chatter sounds).
void ShowRadioReplyLine(PlayerState* player, uint32_t line, uint32_t voice);
// A reply the caller composed in the text bank's scratch string.
void ShowRadioReplyText(PlayerState* player, uint32_t voice);
