#include "flight/target_info.h"

#include "engine/sprite_lists.h"
#include "galaxy/player_state.h"

namespace {
constexpr uint32_t kTargetTextTag = 2;
}

void ShowTargetListInfo(PlayerState* player) {
  if (!player || !player->hudActive) return;
  RemoveSpritesByTag(kTargetTextTag);
  player->scanShown = 0;
}

void ClearTargetInfo(PlayerState* player) {
  if (!player || !player->hudActive) return;
  RemoveSpritesByTag(kTargetTextTag);
  RemoveSprite(player->hudTargetBox);
  RemoveSprite(player->hudNavBox);
  player->hudTargetBox = player->hudNavBox = nullptr;
  player->scanShown = 0;
}
