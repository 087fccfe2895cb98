// The radio panel drawn over flight (its three pages of numbered calls) and the radio replies
// that come back as the message line in a radio voice.
#pragma once
#include <cstdint>

struct PlayerState;

// Shows page mode of the panel: 1 the choice, 2 general calls, 3 calls to the target; 0 (or any
// other value) only closes it. Page 3 without a player's ship or a target closes the panel and
// hands the ship back to the flight controls.
void DrawRadioPanel(PlayerState* player, uint32_t mode);
// A reply that is one text line, spoken in voice 0 or 1 (the two radio chatter sounds).
void ShowRadioReplyLine(PlayerState* player, uint32_t line, uint32_t voice);
// A reply the caller composed in the text bank's scratch string.
void ShowRadioReplyText(PlayerState* player, uint32_t voice);
