/*
 * Turns the player block into its fixed-size saved image and back. One field walk serves both
 * directions, so writing and reading cannot drift apart in order or offset. Pointers are saved as
 * list positions, and a load hands those positions to the caller, who resolves them once ships and
 * sprites exist.
 */
#include "galaxy/player_image.h"

#include "engine/sprite_lists.h"
#include "flight/ships/ship_record.h"
#include "platform/byte_image.h"
#include "platform/clock.h"

namespace {

// A handle whose node is not in the list is saved as none, just like a null one.
uint32_t SpriteOrdinal(const SpriteNode* list, const SpriteNode* node) {
  if (!node) return kNoPlayerOrdinal;
  uint32_t i = 0;
  for (; list; list = list->next, ++i)
    if (list == node) return i;
  return kNoPlayerOrdinal;
}

// Io decides the direction; the writer passes a const player and refs. Each At gives the offset of
// the field after it: 17 sprite numbers of 4 bytes from 328 end at 396, where heading starts.
template <class Io, class Player, class Refs>
void PlayerFields(Io& io, Player& p, Refs& refs) {
  io(refs.playerShip);
  io.At(kPlayerImagePilotName);
  io.Text(p.pilotName);
  io.At(kPlayerImageGameMode);
  io(p.gameMode);
  io(p.character);
  io.At(kPlayerImageStartTime);
  SystemTimeFields(io, p.startTime);
  io.At(kPlayerImageSaveTime);
  SystemTimeFields(io, p.saveTime);
  io.At(kPlayerImageGameId);
  io(p.gameId);
  io(p.startCredits);
  io(p.earnings);
  io.At(kPlayerImageQuestDisabled);
  io(p.questDisabled);
  io(p.thrustLatched);
  io(p.thrustTapCounter);
  io.At(kPlayerImageFinePayments);
  io(p.finePayments);
  io.At(kPlayerImageSprites);
  io(refs.sprites);
  io.At(kPlayerImageHeading);
  io(p.heading);
  io(p.radarSweepAngle);
  io(p.radarSweepFrame);
  io.At(kPlayerImageMessageTimer);
  io(p.messageTimer);
  io(p.alertTimer);
  io(p.alertRed);
  io(p.hudActive);
  io(p.scanShown);
  io(p.radioMode);
  io.At(kPlayerImageKeyHelp);
  io(p.keyHelpShown);
  io.At(kPlayerImageSize);
}

}  // namespace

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

bool WritePlayerImage(ByteWriter& w, const PlayerState& player, const PlayerImageRefs& refs) {
  ImageOut io{w};
  PlayerFields(io, player, refs);
  return io.Ok();
}

bool ReadPlayerImage(ByteReader& r, PlayerState* player, PlayerImageRefs* refs) {
  // The summary reader passes null refs, but the walk still needs somewhere to put the numbers.
  PlayerImageRefs local{};
  PlayerImageRefs& f = refs ? *refs : local;
  f = PlayerImageRefs{};
  // Cleared before the size check, so a short image leaves a zeroed player and not the old one.
  ClearPlayerState(player);
  ByteReader in = r.Sub(kPlayerImageSize);
  if (!in.Ok()) return false;
  ImageIn io{in};
  PlayerFields(io, *player, f);
  return io.Ok();
}
