/*
 * Keeps the HUD's target display in step by removing the text sprites and setting scanShown, which
 * ScanTarget turns on and the other functions turn off. Without hudActive the texts and marks are
 * left alone, but ShowTargetInfo still redraws an open radio panel.
 */
#include "flight/target_info.h"

#include "engine/sprite_lists.h"
#include "flight/radio.h"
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
  // Cleared together with the sprites, so that no later call removes them a second time.
  player->hudTargetBox = player->hudNavBox = nullptr;
  player->scanShown = 0;
}

void ShowTargetInfo(PlayerState* player) {
  if (!player) return;
  if (player->hudActive) {
    RemoveSpritesByTag(kTargetTextTag);
    player->scanShown = 0;
  }
  if (player->radioMode != 0) DrawRadioPanel(player, player->radioMode);
}

void ScanTarget(PlayerState* player) {
  if (player) player->scanShown = 1;
}

void HideScanReadout(PlayerState* player) {
  if (!player || !player->hudActive) return;
  player->scanShown = 0;
  RemoveSpritesByTag(kTargetTextTag);
}
