/*
 * Moves an item stack in and out of a saved game through one field list for both directions, with
 * the item's id standing in for its pointer.
 */
#include "flight/ships/item_stack_image.h"

#include <cstdint>

#include "catalogues/item_defs.h"
#include "platform/byte_image.h"

namespace {

template <class Io, class Stack>
void ItemStackFields(Io& io, Stack& stack, uint32_t& itemId) {
  io(stack.count);
  io(stack.flags);
  io(stack.price);
  io(itemId);
  io.Pad(4);   // next
  io.At(kItemStackImageSize);
}

}  // namespace

bool WriteItemStackImage(ByteWriter& w, const ItemStack& stack) {
  // A stack without an item is written with id 0.
  uint32_t id = stack.item ? stack.item->id : 0;
  ImageOut io{w};
  ItemStackFields(io, stack, id);
  return io.Ok();
}

bool ReadItemStackImage(ByteReader& r, ItemStack* stack) {
  ByteReader image = r.Sub(kItemStackImageSize);
  ItemStack read{};
  uint32_t id = 0;
  ImageIn io{image};
  ItemStackFields(io, read, id);
  if (!io.Ok()) return false;
  read.item = FindItemById(id);
  // An unknown id fails before the caller's stack is touched.
  if (!read.item) return false;
  read.next = nullptr;
  *stack = read;
  return true;
}
