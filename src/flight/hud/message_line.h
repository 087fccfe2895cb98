// The message line: one text at a time centred at the bottom of the flight screen (tag 8),
// through which the game speaks to the player. A new line fades the old one out as it fades
// in, and stays for 100 updates before it fades out too. Its calls for the rest of flight are in
// flight/hud/hud_services.h.
#pragma once
#include <cstdint>

#include "flight/hud/hud_services.h"

struct PlayerState;

inline constexpr uint32_t kMessageLineTag = 8;
inline constexpr uint32_t kMessageLineShowTime = 100;
inline constexpr float kMessageLineX = 0.0f;
inline constexpr float kMessageLineY = -0.5f;
inline constexpr float kMessageLineFadeRate = 0.2f;   // five updates in or out

// Fades every tag-8 sprite out from full alpha.
void FadeOutMessageLine();
// One update of the timer: when it runs out, the line fades out.
void CountDownMessageLine(PlayerState* player);
