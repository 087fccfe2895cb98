// The 16-byte image of an item stack in a saved game: count, flags, price, the item's id, and a
// next word of 0.
#pragma once
#include <cstddef>

#include "flight/ships/item_stacks.h"

class ByteReader;
class ByteWriter;

constexpr size_t kItemStackImageSize = 16;
bool WriteItemStackImage(ByteWriter& w, const ItemStack& stack);
// Reads one image into stack (next left null), the item found by id in gItemList; false when
// the image ran short or no item has that id.
bool ReadItemStackImage(ByteReader& r, ItemStack* stack);
