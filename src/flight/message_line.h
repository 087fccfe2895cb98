// The message line: one text at a time centred at the bottom of the flight screen (tag 8),
// through which the game speaks to the player. A new line fades the old one out as it fades
// in, and stays for 100 updates before it fades out too.
#pragma once
#include <cstdint>

struct PlayerState;

inline constexpr uint32_t kMessageLineTag = 8;
inline constexpr uint32_t kMessageLineShowTime = 100;
inline constexpr float kMessageLineX = 0.0f;
inline constexpr float kMessageLineY = -0.5f;
inline constexpr float kMessageLineFadeRate = 0.2f;   // five updates in or out
// For callers that play no sound of their own with the line.
inline constexpr uint32_t kMessageLineSilent = 0xFFFFFFFFu;

// Fades every tag-8 sprite out from full alpha.
void FadeOutMessageLine();
// Plays the global sound slot once from its start (kMessageLineSilent: none), fades the old line
// out, draws text centred in its place fading in and restarts player's timer (player may be
// null: then no timer runs).
void ShowMessageText(PlayerState* player, const char* text, uint32_t soundSlot);
// The same with line `line` of gTextBank, centred by its measured width.
void ShowMessageTextLine(PlayerState* player, uint32_t line, uint32_t soundSlot);
// The scratch string of gTextBank as the message line, with the message sound.
void ShowScratchMessage(PlayerState* player);
// One update of the timer: when it runs out, the line fades out.
void CountDownMessageLine(PlayerState* player);
