/*
 * Shows one message at a time: StartLine plays the sound, fades out the old text and restarts the
 * timer, then the caller draws the new text fading in. CountDownMessageLine fades it out when the
 * timer ends.
 */
#include "flight/hud/message_line.h"

#include "engine/fonts.h"
#include "engine/sound.h"
#include "engine/sprite_lists.h"
#include "engine/text_bank.h"
#include "galaxy/player_state.h"

namespace {
void StartLine(PlayerState* player, uint32_t soundSlot) {
  // kMessageLineSilent lies beyond the slot count, so it plays nothing.
  if (soundSlot < kSoundSlotCount) PlaySoundOnce(&gSoundSlots[soundSlot]);
  // Must come before the new text is drawn, which bears the same tag and would fade out too.
  FadeOutMessageLine();
  if (player) player->messageTimer = kMessageLineShowTime;
}
}  // namespace

void FadeOutMessageLine() { FadeSpritesByTag(kMessageLineTag, 1.0f, -kMessageLineFadeRate); }

void ShowMessageText(PlayerState* player, const char* text, uint32_t soundSlot) {
  StartLine(player, soundSlot);
  if (text)
    DrawTextStringCentredFading(&gTextBank, kMessageLineTag, text, kMessageLineX, kMessageLineY, 0.0f,
                                kMessageLineFadeRate);
}

void ShowMessageTextLine(PlayerState* player, uint32_t line, uint32_t soundSlot) {
  StartLine(player, soundSlot);
  DrawTextLineCentredFading(&gTextBank, kMessageLineTag, line, kMessageLineX, kMessageLineY, 0.0f,
                            kMessageLineFadeRate);
}

void ShowScratchMessage(PlayerState* player) { ShowMessageText(player, gTextBank.scratch, kSoundMessageSlot); }

void CountDownMessageLine(PlayerState* player) {
  // A timer of 0 is idle; counting it down would wrap around.
  if (!player || player->messageTimer == 0) return;
  if (--player->messageTimer == 0) FadeOutMessageLine();
}
