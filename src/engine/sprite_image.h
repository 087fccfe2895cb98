// The stored image of a sprite node in a saved game: 168 bytes, little-endian, pointers as the
// 32-bit numbers the caller gives (flare list positions, effect and model numbers).
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/sprite_lists.h"

class ByteReader;
class ByteWriter;

constexpr size_t kSpriteImageBytes = 168;
struct SpriteImageNumbers {
  uint32_t flares[8];
  uint32_t effect;
  uint32_t model;
};
bool WriteSpriteImage(ByteWriter& w, const SpriteNode& node, const SpriteImageNumbers& numbers);
// Fills every non-pointer field from the next image; the pointer numbers come back in numbers.
// False when fewer than 168 bytes remain: the node is then left as a recycled one and every
// number is -1 (nothing).
bool ReadSpriteImage(ByteReader& r, SpriteNode* node, SpriteImageNumbers* numbers);
