// The arcade's wave state: which wave an arcade game has reached and how far its arrivals have
// come. Apart from the arcade's play, so that what keeps a record of a game (the saved game,
// the career that ended) reads it without reaching into the play.
#pragma once
#include <cstdint>

struct HullDef;

struct ArcadeWaveState {
  int32_t wave;          // counted from 0; -1 before the first
  uint32_t waveSize;     // ships of the current wave, at most kArcadeMaxWaveSize
  uint32_t spawned;      // of them brought in so far
  uint32_t spawnDelay;   // updates between two arrivals
  uint32_t countdown;    // updates left to the next arrival check
  int32_t maxSize;       // the largest hull size the wave's hull may have
  HullDef* hull;         // shared by every ship of the wave; null when none was eligible
};
extern ArcadeWaveState gArcadeWave;
// All zero, as before the first arcade game: the hull forgotten with the catalogue it lies in.
void ClearArcadeWave();

constexpr uint32_t kArcadeMaxWaveSize = 5999;
