#include "flight/hud.h"

#include "engine/fonts.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "galaxy/player_state.h"

namespace {
constexpr uint32_t kMessageTag = 8;
constexpr uint32_t kMessageShowTime = 100;
}  // namespace

void CreateHUD(PlayerState* player) {
  if (player) player->hudActive = 1;
}

void DestroyHUD(PlayerState* player) {
  if (player) player->hudActive = 0;
}

void ShowFlightMessage(PlayerState* player) {
  PlaySoundOnce(&gSoundSlots[kSoundMessageSlot]);
  // The older lines fade out as the new one fades in.
  FadeSpritesByTag(kMessageTag, 1.0f, -0.2f);
  DrawTextStringCentredFading(&gTextBank, kMessageTag, gTextBank.scratch, 0.0f, -0.5f, 0.0f, 0.2f);
  if (player) player->messageTimer = kMessageShowTime;
}

void RaiseAlert(PlayerState* player, int32_t red, uint32_t duration) {
  if (!player || !player->hudActive) return;
  if (player->alertTimer == 0) player->alertRed = 0;
  if (red) player->alertRed = 1;
  player->alertTimer += duration;
}
