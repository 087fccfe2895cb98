#include "galaxy/player_state.h"

#include <cstring>

#include "flight/ship_record.h"
#include "engine/sprite_lists.h"
#include "platform/byte_image.h"

PlayerState gPlayerState;

namespace {

SpriteNode* PlayerState::*const kSpriteFields[kPlayerSpriteHandles] = {
    &PlayerState::hudGyroBox,   &PlayerState::hudTargetBox,  &PlayerState::hudNavBox,
    &PlayerState::hudDockingRing, &PlayerState::hudRadar,    &PlayerState::hudRadarSweep,
    &PlayerState::hudGenerator, &PlayerState::hudHyperdrive, &PlayerState::hudAlert,
    &PlayerState::hudArmourN,   &PlayerState::hudArmourE,    &PlayerState::hudArmourS,
    &PlayerState::hudArmourW,   &PlayerState::hudShield,     &PlayerState::starLayer,
    &PlayerState::cloudLayerRear, &PlayerState::cloudLayerFront,
};

uint32_t SpriteOrdinal(const SpriteNode* list, const SpriteNode* node) {
  if (!node) return kNoPlayerOrdinal;
  uint32_t i = 0;
  for (; list; list = list->next, ++i)
    if (list == node) return i;
  return kNoPlayerOrdinal;
}

}  // namespace

SpriteNode** PlayerSpriteHandle(PlayerState* player, uint32_t k) {
  return k < kPlayerSpriteHandles ? &(player->*kSpriteFields[k]) : nullptr;
}

SpriteNode* const* PlayerSpriteHandle(const PlayerState* player, uint32_t k) {
  return k < kPlayerSpriteHandles ? &(player->*kSpriteFields[k]) : nullptr;
}

void ClearPlayerState(PlayerState* player) { std::memset(player, 0, sizeof *player); }

void ForgetPlayerFlightPointers(PlayerState* player) {
  player->playerShip = nullptr;
  for (SpriteNode* PlayerState::*field : kSpriteFields) player->*field = nullptr;
}

PlayerImageRefs PlayerImageRefsFor(const PlayerState* player, const ShipRecord* shipList,
                                   const SpriteNode* spriteList) {
  PlayerImageRefs refs{};
  // The ship's place in the list, walked here: the ship list's own walk helpers sit above the
  // player block, whose ship reference the list's teardown clears.
  refs.playerShip = kNoPlayerOrdinal;
  uint32_t place = 0;
  for (const ShipRecord* s = shipList; s && player->playerShip; s = s->next, ++place)
    if (s == player->playerShip) {
      refs.playerShip = place;
      break;
    }
  for (uint32_t k = 0; k < kPlayerSpriteHandles; ++k)
    refs.sprites[k] = SpriteOrdinal(spriteList, *PlayerSpriteHandle(player, k));
  return refs;
}

bool WritePlayerImage(const PlayerState* player, const PlayerImageRefs& refs, ByteWriter& w) {
  const PlayerState& p = *player;
  w.U32(refs.playerShip);
  w.At(kPlayerImagePilotName);
  w.Text(p.pilotName, sizeof p.pilotName);
  w.At(kPlayerImageGameMode);
  w.U32(p.gameMode);
  w.U32(p.character);
  w.At(kPlayerImageStartTime);
  WriteSystemTime(w, p.startTime);
  w.At(kPlayerImageSaveTime);
  WriteSystemTime(w, p.saveTime);
  w.At(kPlayerImageGameId);
  w.U32(p.gameId);
  w.U32(p.startCredits);
  w.U32(p.earnings);
  w.At(kPlayerImageQuestDisabled);
  w.U32(p.questDisabled);
  w.U32(p.thrustLatched);
  w.U32(p.thrustTapCounter);
  w.At(kPlayerImageFinePayments);
  w.I32(p.finePayments);
  w.At(kPlayerImageSprites);
  for (uint32_t k = 0; k < kPlayerSpriteHandles; ++k) w.U32(refs.sprites[k]);
  w.At(kPlayerImageHeading);
  w.U16(p.heading);
  w.U16(p.radarSweepAngle);
  w.U32(p.radarSweepFrame);
  w.At(kPlayerImageMessageTimer);
  w.U32(p.messageTimer);
  w.U32(p.alertTimer);
  w.U32(p.alertRed);
  w.U32(p.hudActive);
  w.U32(p.scanShown);
  w.U32(p.radioMode);
  w.At(kPlayerImageKeyHelp);
  w.U32(p.keyHelpShown);
  w.At(kPlayerImageSize);
  return w.Ok();
}

bool ReadPlayerImage(ByteReader& r, PlayerState* player, PlayerImageRefs* refs) {
  PlayerImageRefs local{};
  PlayerImageRefs& f = refs ? *refs : local;
  f = PlayerImageRefs{};
  ClearPlayerState(player);
  ByteReader in = r.Sub(kPlayerImageSize);
  if (!in.Ok()) return false;
  PlayerState& p = *player;
  f.playerShip = in.U32();
  in.Text(p.pilotName, sizeof p.pilotName);
  p.gameMode = in.U32();
  p.character = in.U32();
  ReadSystemTime(in, &p.startTime);
  ReadSystemTime(in, &p.saveTime);
  in.At(kPlayerImageGameId);
  p.gameId = in.U32();
  p.startCredits = in.U32();
  p.earnings = in.U32();
  p.questDisabled = in.U32();
  p.thrustLatched = in.U32();
  p.thrustTapCounter = in.U32();
  p.finePayments = in.I32();
  in.At(kPlayerImageSprites);
  for (uint32_t k = 0; k < kPlayerSpriteHandles; ++k) f.sprites[k] = in.U32();
  in.At(kPlayerImageHeading);
  p.heading = in.U16();
  p.radarSweepAngle = in.U16();
  p.radarSweepFrame = in.U32();
  p.messageTimer = in.U32();
  p.alertTimer = in.U32();
  p.alertRed = in.U32();
  p.hudActive = in.U32();
  p.scanShown = in.U32();
  p.radioMode = in.U32();
  p.keyHelpShown = in.U32();
  in.At(kPlayerImageSize);
  return in.Ok();
}
