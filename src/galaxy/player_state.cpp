/*
 * Holds the one player block and gives numbered access to its sprite handles, so that saving,
 * loading and forgetting them can be loops.
 */
#include "galaxy/player_state.h"

#include <cstring>

PlayerState gPlayerState;

namespace {

// This order is also that of the sprite numbers in a saved game: hudRadar is entry 4, stored at
// 328 + 4 * 4 = 344. Reordering would give loaded sprites to the wrong handles.
SpriteNode* PlayerState::*const kSpriteFields[kPlayerSpriteHandles] = {
    &PlayerState::hudGyroBox,   &PlayerState::hudTargetBox,  &PlayerState::hudNavBox,
    &PlayerState::hudDockingRing, &PlayerState::hudRadar,    &PlayerState::hudRadarSweep,
    &PlayerState::hudGenerator, &PlayerState::hudHyperdrive, &PlayerState::hudAlert,
    &PlayerState::hudArmourN,   &PlayerState::hudArmourE,    &PlayerState::hudArmourS,
    &PlayerState::hudArmourW,   &PlayerState::hudShield,     &PlayerState::starLayer,
    &PlayerState::cloudLayerRear, &PlayerState::cloudLayerFront,
};

}  // namespace

SpriteNode** PlayerSpriteHandle(PlayerState* player, uint32_t k) {
  return k < kPlayerSpriteHandles ? &(player->*kSpriteFields[k]) : nullptr;
}

SpriteNode* const* PlayerSpriteHandle(const PlayerState* player, uint32_t k) {
  return k < kPlayerSpriteHandles ? &(player->*kSpriteFields[k]) : nullptr;
}

void ClearPlayerState(PlayerState* player) { std::memset(player, 0, sizeof *player); }

void ForgetPlayerFlightPointers(PlayerState* player) {
  // The pilot and career figures stay, unlike in ClearPlayerState.
  player->playerShip = nullptr;
  for (SpriteNode* PlayerState::*field : kSpriteFields) player->*field = nullptr;
}
