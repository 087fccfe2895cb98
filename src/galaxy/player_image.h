// The 432-byte image of the player block in a saved game, its pointers as list positions.
#pragma once
#include <cstdint>

#include "galaxy/player_state.h"

class ByteReader;
class ByteWriter;

// Byte offsets of the fields in the image.
constexpr uint32_t kPlayerImageSize = 432;
constexpr uint32_t kPlayerImageShip = 0;
constexpr uint32_t kPlayerImageGameMode = 260;
constexpr uint32_t kPlayerImageStartTime = 268;
constexpr uint32_t kPlayerImageFinePayments = 324;
constexpr uint32_t kPlayerImageSprites = 328;
constexpr uint32_t kPlayerImageHeading = 396;
constexpr uint32_t kPlayerImageMessageTimer = 404;
constexpr uint32_t kPlayerImageKeyHelp = 428;
constexpr uint32_t kPlayerImagePilotName = 4;
constexpr uint32_t kPlayerImageCharacter = 264;
constexpr uint32_t kPlayerImageSaveTime = 284;
constexpr uint32_t kPlayerImageGameId = 300;
constexpr uint32_t kPlayerImageQuestDisabled = 312;

// The numbers a saved game stores for the pointers: the player's ship as its position in the
// list that holds it (gShipList in space, the station's hangar list when docked), each sprite
// handle as its position in the flight scene's sprite list; kNoPlayerOrdinal for none.
constexpr uint32_t kNoPlayerOrdinal = 0xFFFFFFFFu;
struct PlayerImageRefs {
  uint32_t playerShip;
  uint32_t sprites[kPlayerSpriteHandles];
};
PlayerImageRefs PlayerImageRefsFor(const PlayerState* player, const ShipRecord* shipList,
                                   const SpriteNode* spriteList);
bool WritePlayerImage(ByteWriter& w, const PlayerState& player, const PlayerImageRefs& refs);
// Fills every field but the pointers (left null); false when the image is short. The pilot
// name comes back terminated whatever the image held.
bool ReadPlayerImage(ByteReader& r, PlayerState* player, PlayerImageRefs* refs);
