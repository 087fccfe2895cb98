// The player block: the player's ship, the pilot, the kind of game and the career's figures,
// with the flight-time state of the HUD. Its 432-byte image goes into every saved game.
#pragma once
#include <cstdint>

#include "platform/clock.h"

struct ShipRecord;
struct SpriteNode;

// PlayerState.gameMode.
enum GameMode : uint32_t {
  kGameModeNone = 0,
  kGameModeStandard = 1,
  kGameModeCustom = 2,
  kGameModeArcade = 3,
};

// The characters a pilot may be, each with its own start.
constexpr uint32_t kCharacterCount = 6;

struct PlayerState {
  ShipRecord* playerShip;
  char pilotName[256];
  uint32_t gameMode;       // 0 none, 1 standard galaxy, 2 custom galaxy, 3 arcade
  uint32_t character;      // 0..5
  SystemTime startTime;
  SystemTime saveTime;
  uint32_t gameId;         // never 0 in a game
  uint32_t startCredits;
  uint32_t earnings;
  uint32_t questDisabled;
  uint32_t thrustLatched;
  uint32_t thrustTapCounter;
  int32_t finePayments;
  SpriteNode* hudGyroBox;
  SpriteNode* hudTargetBox;
  SpriteNode* hudNavBox;
  SpriteNode* hudDockingRing;
  SpriteNode* hudRadar;
  SpriteNode* hudRadarSweep;
  SpriteNode* hudGenerator;
  SpriteNode* hudHyperdrive;
  SpriteNode* hudAlert;
  SpriteNode* hudArmourN;
  SpriteNode* hudArmourE;
  SpriteNode* hudArmourS;
  SpriteNode* hudArmourW;
  SpriteNode* hudShield;
  SpriteNode* starLayer;
  SpriteNode* cloudLayerRear;
  SpriteNode* cloudLayerFront;
  uint16_t heading;
  uint16_t radarSweepAngle;
  uint32_t radarSweepFrame;
  uint32_t messageTimer;
  uint32_t alertTimer;
  uint32_t alertRed;
  uint32_t hudActive;
  uint32_t scanShown;
  uint32_t radioMode;
  uint32_t keyHelpShown;
};


extern PlayerState gPlayerState;

// The player's ship; null is nobody's, even while the player has no ship.
inline bool IsPlayer(const ShipRecord* ship) { return ship && ship == gPlayerState.playerShip; }

// The 17 HUD and backdrop sprite handles, hudGyroBox to cloudLayerFront, in record order.
constexpr uint32_t kPlayerSpriteHandles = 17;
SpriteNode** PlayerSpriteHandle(PlayerState* player, uint32_t k);
SpriteNode* const* PlayerSpriteHandle(const PlayerState* player, uint32_t k);

// Every field zero: the state of a new game before the new-game actions fill it.
void ClearPlayerState(PlayerState* player);
// The handles into the flight's sprite lists and the player's ship, forgotten when the flight
// scene goes.
void ForgetPlayerFlightPointers(PlayerState* player);

