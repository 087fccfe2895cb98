// The 28-byte image of the arcade wave state in a saved game: its fields in order, the hull as
// its id (0 for none).
#pragma once
#include <cstdint>

#include "flight/arcade.h"

class ByteReader;
class ByteWriter;

constexpr uint32_t kArcadeWaveImageSize = 28;

bool WriteArcadeWaveImage(ByteWriter& w, const ArcadeWaveState& wave);
// False, with wave left as it was, when the image is short or is no state the game keeps: a
// wave below -1, more ships than a wave holds or more brought in than it has, a hull size
// below 0, or a hull id of no hull.
bool ReadArcadeWaveImage(ByteReader& r, ArcadeWaveState* wave);
