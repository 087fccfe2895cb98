// Arcade mode: the player in one sector against endless waves of pirates arriving out of
// hyperspace, each wave larger, quicker and in bigger hulls; between waves the countermeasure
// and the missiles are topped up. The galaxy does not live off screen meanwhile.
#pragma once
#include <cstdint>

#include "flight/arcade_wave.h"

struct PlayerState;
struct TrafficRecord;

constexpr int32_t kArcadeSectorX = 14, kArcadeSectorY = 14;
constexpr uint32_t kArcadeFirstPlayerHull = 3010;   // four hulls from here
constexpr uint32_t kArcadeBattlestationHull = 3083; // every tenth wave
constexpr uint32_t kArcadeCharacter = 2;

// The title's arcade start: the arcade player's ship in sector (14, 14), the HUD, the sector,
// the start message and the arcade frame.
void StartArcadeFlight();
// The player block and the player's galaxy record of an arcade game; a hull id the catalogue
// does not hold gives the life pod.
void InitArcadePlayer(PlayerState* player, TrafficRecord* rec, uint32_t hullId, uint32_t character);
// The player's live ship from the record with the fixed arcade outfit.
void CreateArcadePlayerShip(PlayerState* player, TrafficRecord* rec);
// The frame function of arcade flight.
void RunArcadeFrame();
// Tops up the player's countermeasure and missiles, moves on to the next wave and announces it.
void StartNextArcadeWave();
// The next wave's figures, its hull and its galaxy records (1 to the wave's size).
void AdvanceArcadeWave(ArcadeWaveState* wave);
// One update's arrival check, after the collisions; sawComputerShip tells whether the
// controller step met a computer-piloted ship.
void StepArcadeWaveSpawner(ArcadeWaveState* wave, bool sawComputerShip);
