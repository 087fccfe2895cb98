// Each ship's own copies of the shared effect sounds (thruster, sirens, beam, sparks, guns), so
// that many ships can play one effect at once and each starts and stops its own. Channels exist
// only while a ship is in gShipList.
#pragma once
#include <cstddef>
#include <cstdint>

class ByteReader;
class ByteWriter;
struct ShipRecord;
struct SoundSlot;

constexpr uint32_t kShipSoundChannelCount = 40;
constexpr uint32_t kSparkSoundSlot = 76;

// The global slot of a sound index; null past the last slot, which then gives no channel.
SoundSlot* GlobalSoundSlot(uint32_t index);

// Copies the slots the hull and the fitted equipment need, playing nothing. A channel whose
// equipment is missing is left as it was.
void CreateShipSoundChannels(ShipRecord* ship);
// The same, then restarts the loops the ship's state says are running (after a saved game).
void RestoreShipSoundChannels(ShipRecord* ship);
// Releases every channel; a second call finds only null channels.
void ReleaseShipSoundChannels(ShipRecord* ship);
// Saves each channel's status and play cursor and stops it.
void PauseShipSoundChannels(ShipRecord* ship);
// Restarts each paused channel where it stopped; a channel that was silent stays silent.
void ResumeShipSoundChannels(ShipRecord* ship);

// The ship's channels in the order of the record image (thruster, sirens, beam, sparks, fire
// loop, fire stop, two shots, then the turrets' loops, stops and shot pairs).
// Null past the last.
SoundSlot* ShipSoundChannel(ShipRecord* ship, uint32_t index);
const SoundSlot* ShipSoundChannel(const ShipRecord* ship, uint32_t index);

// The 480-byte block of 40 channel images in the ship's saved image, at byte 0x3e0: per
// channel a buffer word, the saved status and the saved play position. A loaded ship gets new
// channels, restarted from its state, so the block is written as zeros: no address reaches a
// file, and the same ship gives the same bytes however its sounds stood.
constexpr size_t kShipSoundBlockOffset = 0x3e0;
constexpr size_t kShipSoundBlockSize = 480;
void WriteShipSoundBlock(ByteWriter& w, const ShipRecord* ship);
// Passes over the block: every channel is left empty (new channels are made for a loaded ship).
// False when the block ran short.
bool ReadShipSoundBlock(ByteReader& r, ShipRecord* ship);
