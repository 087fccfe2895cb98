// The model slots of the HUD, for the HUD and for the code that changes the look of its markers
// (weapons, target marks); its sounds are named with the sound slots. Stands alone, so anything
// may include it.
#pragma once
#include <cstdint>

inline constexpr uint32_t kHudTag = 9;
// The target's name and the scanner's hint in the top left corner.
inline constexpr uint32_t kTargetTextTag = 2;

// The three markers in their green (nothing armed) and red (a launcher armed) looks.
inline constexpr int32_t kHudGyroBoxGreenSlot = 266;
inline constexpr int32_t kHudNavBoxGreenSlot = 267;
inline constexpr int32_t kHudTargetBoxGreenSlot = 268;
inline constexpr int32_t kHudGyroBoxRedSlot = 269;
inline constexpr int32_t kHudNavBoxRedSlot = 270;
inline constexpr int32_t kHudTargetBoxRedSlot = 271;
inline constexpr int32_t kHudDockingRingSlot = 272;
// HUDGeneratorCharge1..4: from more than three quarters full down to a quarter or less.
inline constexpr int32_t kHudGeneratorChargeFirstSlot = 273;
inline constexpr int32_t kHudHyperdriveChargeSlot = 277;
inline constexpr int32_t kHudAlertRedSlot = 278;
inline constexpr int32_t kHudAlertYellowSlot = 279;
inline constexpr int32_t kHudRadarSlot = 280;
// Sweep00..Sweep63: one full turn of the radar line.
inline constexpr int32_t kHudSweepFirstSlot = 285;
inline constexpr uint32_t kHudSweepFrames = 64;
// HUDDamage<q><k>: state k (1 no armour, 2 half or less, 3 more) of quadrant q (N, E, S, W)
// at kHudDamageFirstSlot + 4 (k - 1) + q.
inline constexpr int32_t kHudDamageFirstSlot = 349;
inline constexpr int32_t kHudDamageShieldSlot = 361;
