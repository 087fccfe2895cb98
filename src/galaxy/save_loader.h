// The saved-game loader, in two phases: the file's bytes are read and checked whole into a
// staging copy of the world, and only a stage that passed replaces the world. A damaged or
// foreign file is refused before anything of the game is touched.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class ByteReader;
struct ShipRecord;
struct StagedGame;

// No saved game the game writes comes near this; a bigger file is refused unread.
constexpr size_t kMaxSavedGameBytes = size_t{64} << 20;

// Phase one. Null, with nothing of the game changed, when the bytes are no saved game the game
// can have written: a block short or left over, a count past the bytes left or a sane cap, an
// ordinal, index, id, sector, effect or model out of range, a price factor the walk never
// reaches, hangars nested deeper than the file holds, the traffic order no permutation, a traffic
// record held by two ships or by a ship in space while not live, or no player ship where the
// head says. why (when given) names the first fault, for the log.
StagedGame* StageSavedGame(const uint8_t* bytes, size_t size, std::string* why = nullptr);
void FreeStagedGame(StagedGame* game);

// Where a loaded game stands: the station the player is docked at (null in space) and the
// player's ship.
struct LoadedPlace {
  ShipRecord* dockedStation;
  ShipRecord* playerShip;
};
// Phase two, on a world the caller has cleared (ResetGame): every staged record takes its
// place, the ships' links become pointers and the ships get new sound channels. The stage is
// used up (freed). The global sound effects wait for RestartSavedSoundEffects; the caller
// resumes the game.
LoadedPlace InstallStagedGame(StagedGame* game);
// Plays every global sound effect that was playing when the game was saved, from where it was;
// every other one is stopped.
void RestartSavedSoundEffects();
// A ship for sale as a loaded game brings it back: its seed and hull kept, everything else
// cleared, and the outfit drawn again from them (with its armour count and its drive's charge
// drawn from RANMAR). The install does this for every ship for sale, in the file's order.
void RebuildShipForSale(ShipRecord* ship);
